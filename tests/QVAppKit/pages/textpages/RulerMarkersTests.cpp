// The horizontal ruler over the text pages: it shows the first-line indent, the head indent, the right
// indent and the tab stops of the paragraph at the selection where the text puts them, a dragged marker
// changes every selected paragraph in one undo step, a click adds a left tab stop and a tab stop dragged
// off the ruler goes, and the rulers take their colours from the theme.

#include "TextPagesTestSupport.h"

#include "QVAppKit/editors/editor/rollover/QVPageColors.h"
#include "QVAppKit/editors/pages/QVParagraphRulerMarkers.h"
#include "QVAppKit/editors/pages/QVRulerView.h"

#include "platform/foundation/UndoManager.h"
#include "platform/layout/TextContainer.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/TextTab.h"
#include "platform/ui/textview/TextView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

using namespace textpages;

namespace {

// A snapshot of one paragraph's indents and tab stops in points, so that a test can compare a
// whole paragraph at once. The tail indent comes last and defaults to 0, which lets the case
// tables leave it out when the right indent does not matter. Equality is exact and takes the tabs
// in order, so an expected list has to be written in ascending order, as in { 90, 144 }.
struct Indents {
    double firstLine;
    double head;
    QList<double> tabs;
    double tail { 0 };
    friend bool operator==(const Indents&, const Indents&) = default;
};

// GoogleTest finds this operator by argument-dependent lookup and prints a failed comparison with
// it, so it has to stay in the same namespace as the struct.
std::ostream& operator<<(std::ostream& out, const Indents& indents)
{
    out << "{ first " << indents.firstLine << ", head " << indents.head << ", tail " << indents.tail << ", tabs";
    for (double tab : indents.tabs)
        out << ' ' << tab;
    return out << " }";
}

// The expected numbers in the case tables are worked out from these values: changing the 36, the
// 18 or the 144 means working out the moved indents again as well.
const Indents Original { 36, 18, { 144 } };

class RulerMarkers : public ::testing::Test {
protected:
    // Three paragraphs with the original indents, pages one-up at `zoom`, the rulers shown, the first
    // two paragraphs selected.
    void open(double zoom)
    {
        StyledText text;
        // The three paragraphs share one style, so a difference between them after a drag comes
        // from the drag alone.
        const auto indented = style([](QVStyle& made) {
            made.setFirstLineHeadIndent(Original.firstLine);
            made.setHeadIndent(Original.head);
            made.setTabStops({ qv::TextTab::create(qv::TextTab::Left, Original.tabs.first()) });
        });
        text.add(QStringLiteral("First paragraph"), indented);
        second = text.add(QStringLiteral("Second paragraph"), indented);
        third = text.add(QStringLiteral("Third paragraph"), indented);
        // Tests that loop over cases open again for each one. The old controller is then
        // destroyed, and the new one starts with fresh text and no undo step; the ruler and the
        // view still point into the old one until they are set again below.
        controller = pagedController(text.storage);
        controller->scrollView()->resize(1500, 700); // the page wide enough for both its edges at 200%
        controller->setZoomFactor(zoom);
        controller->setRulerVisible(true);
        controller->scrollView()->show();
        // The show and the resize queue events; they are handled here so that the ruler and the
        // pages have their final places before a test measures them.
        QApplication::processEvents();
        ruler = dynamic_cast<QVRulerView*>(controller->scrollView()->horizontalRuler());
        ASSERT_TRUE(ruler);
        view = controller->firstTextView();
        ASSERT_TRUE(view);
        // The range is a location and a length, so the selection runs from character 3 to the end
        // of the second paragraph. It starts inside the first paragraph on purpose: the tests read
        // that paragraph at index 0, outside the selection, and so check that a partly selected
        // paragraph changes as a whole.
        view->setSelectedRange({ 3, second.end() - 3 });
        QApplication::processEvents();
    }
    Indents indentsAt(qint64 index) const
    {
        // Without a paragraph style at the index the result is zeros and no tabs, which equals
        // neither the original indents nor a moved set with a first-line indent, so the comparison
        // fails instead of crashing.
        auto* style = controller->textStorage().attribute(qv::ParagraphStyleAttributeName, index).object<qv::ParagraphStyle>();
        if (!style)
            return {};
        Indents indents { style->firstLineHeadIndent(), style->headIndent(), {}, style->tailIndent() };
        for (const auto& tab : style->tabStops())
            indents.tabs << tab->location();
        return indents;
    }
    // Gives a copy of the first marker of the kind in the ruler's order, so the location read
    // before a drag still holds after the ruler has changed its markers. With several tab stops
    // this is the first of them.
    std::optional<qvruler::Marker> marker(qvruler::Marker::Kind kind)
    {
        for (const qvruler::Marker& each : ruler->markers()) {
            if (each.kind == kind)
                return each;
        }
        return std::nullopt;
    }
    // Where a point of the text view (view coordinates) lies on the ruler.
    double onRuler(QPointF inView) const
    {
        // The text and the ruler are separate widgets, so the point goes from the view to its
        // viewport, to the screen and back into the ruler. That takes in zoom and scrolling, and
        // the result can be compared with a marker's location directly.
        return ruler->mapFromGlobal(view->viewport()->mapToGlobal(view->viewportPointFromView(inView))).x();
    }
    // Presses near the lower edge of the ruler, moves in two steps and lets go. Distances are in
    // ruler pixels: a drag by 36 moves to +18 and then to +36. With both distances 0 the moves
    // stay on the pressed point, which makes it a plain click.
    void drag(double from, double by, int down = 0)
    {
        const QPoint press(int(std::lround(from)), QVRulerView::Thickness - 4);
        const QPoint drop = press + QPoint(int(by), down);
        QTest::mousePress(ruler, Qt::LeftButton, Qt::NoModifier, press);
        for (const QPoint& at : { press + QPoint(int(by) / 2, down / 2), drop }) {
            // A move is caused by no button, but the left one is held: the first button argument
            // says the former, the second the latter. Without the held button the move would be a
            // hover and not a drag.
            QMouseEvent move(QEvent::MouseMove, at, ruler->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(ruler, &move);
        }
        QTest::mouseRelease(ruler, Qt::LeftButton, Qt::NoModifier, drop);
        QApplication::processEvents();
    }

    // Owns the scroll view with its ruler and text view; the two plain pointers below are borrowed
    // from it.
    std::unique_ptr<CountingPageController> controller;
    QVRulerView* ruler { nullptr };
    qv::TextView* view { nullptr };
    // Where the second and third paragraphs lie in the text; the second is inside the selection,
    // the third outside.
    qv::Range second, third;
};

TEST_F(RulerMarkers, TheMarkersStandWhereTheTextPutsTheParagraph)
{
    // Two zoom factors show that marker distances grow with the zoom while the paragraph's own
    // values stay in points.
    for (double zoom : { 1.0, 2.0 }) {
        SCOPED_TRACE(zoom);
        open(zoom);
        const std::optional<qvruler::Marker> first = marker(qvruler::Marker::FirstLineIndent);
        ASSERT_TRUE(first);
        // The first line starts at the first-line marker, the second paragraph's text at the same place.
        EXPECT_NEAR(first->location, onRuler(view->insertionRectForCharacterIndex(0).topLeft()), 1.0);
        const std::optional<qvruler::Marker> head = marker(qvruler::Marker::HeadIndent);
        ASSERT_TRUE(head);
        // Taking the difference of two markers drops the ruler's origin from the check. 36 - 18 =
        // 18 points make 18 pixels at 100% and 36 at 200%.
        EXPECT_NEAR(first->location - head->location, (Original.firstLine - Original.head) * zoom, 0.01);
        const std::optional<qvruler::Marker> tab = marker(qvruler::Marker::TabStop);
        ASSERT_TRUE(tab);
        EXPECT_NEAR(tab->location - head->location, (Original.tabs.first() - Original.head) * zoom, 0.01);
        EXPECT_EQ(tab->tabType, qv::TextTab::Left);
        // With no right indent, the lines end at the far side of the container, inside its padding.
        const std::optional<qvruler::Marker> tail = marker(qvruler::Marker::TailIndent);
        ASSERT_TRUE(tail);
        const qv::TextContainer& container = *view->textContainer();
        // The container's width includes the padding on both sides; measured from its left edge, a
        // line ends one padding before the right edge.
        const double lineEnd = container.containerSize().width() - container.lineFragmentPadding();
        EXPECT_NEAR(tail->location, onRuler(view->textContainerOrigin() + QPointF(lineEnd, 0)), 1.0);
        // One marker for each of the three indents and one for the single tab stop, with nothing
        // drawn twice for the second selected paragraph.
        EXPECT_EQ(ruler->markers().size(), 4u);
    }
}

TEST_F(RulerMarkers, ADraggedMarkerChangesTheSelectedParagraphsInOneUndoStep)
{
    // The drag is in pixels and the result in points, so 36 pixels at 200% add 18 points: 36 + 18
    // = 54. Dragging the head indent by -50 would give 18 - 50 = -32 and stops at 0, while the
    // first-line indent keeps its own 36. The right indent counts back from the far edge, hence
    // negative values, and stops at 0 too.
    struct Case {
        qvruler::Marker::Kind kind;
        double zoom;
        double dragBy; // ruler pixels
        Indents moved;
        const char* undoName;
    } cases[] = {
        { qvruler::Marker::FirstLineIndent, 1.0, 36, { 72, 18, { 144 } }, "First Line Indent" },
        { qvruler::Marker::FirstLineIndent, 2.0, 36, { 54, 18, { 144 } }, "First Line Indent" },
        { qvruler::Marker::HeadIndent, 1.0, -50, { 36, 0, { 144 } }, "Left Indent" }, // not past the edge
        { qvruler::Marker::TabStop, 1.0, 18, { 36, 18, { 162 } }, "Move Tab" },
        { qvruler::Marker::TailIndent, 1.0, -36, { 36, 18, { 144 }, -36 }, "Right Indent" },
        { qvruler::Marker::TailIndent, 2.0, -36, { 36, 18, { 144 }, -18 }, "Right Indent" },
        { qvruler::Marker::TailIndent, 1.0, 40, { 36, 18, { 144 }, 0 }, "Right Indent" }, // not past the edge
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.undoName + std::string(" at ") + std::to_string(test.zoom));
        open(test.zoom);
        const std::optional<qvruler::Marker> pressed = marker(test.kind);
        ASSERT_TRUE(pressed);
        drag(pressed->location, test.dragBy);
        EXPECT_EQ(indentsAt(0), test.moved);
        EXPECT_EQ(indentsAt(second.location), test.moved);
        EXPECT_EQ(indentsAt(third.location), Original) << "a paragraph outside the selection keeps its indents";
        qv::UndoManager& undo = controller->undoManager();
        ASSERT_TRUE(undo.canUndo());
        EXPECT_EQ(undo.undoActionName(), QString::fromLatin1(test.undoName));
        // One undo has to bring back both paragraphs and leave nothing more to undo; a step per
        // paragraph would fail one of these checks. The redo then shows that the step also holds
        // the new values.
        undo.undo();
        EXPECT_EQ(indentsAt(0), Original);
        EXPECT_EQ(indentsAt(second.location), Original);
        EXPECT_FALSE(undo.canUndo()) << "the drag was one step";
        undo.redo();
        EXPECT_EQ(indentsAt(second.location), test.moved);
    }
}

TEST_F(RulerMarkers, AClickWithoutADragChangesNothing)
{
    open(1.0);
    const std::optional<qvruler::Marker> first = marker(qvruler::Marker::FirstLineIndent);
    ASSERT_TRUE(first);
    // The press, two moves on the same spot and the release all reach the marker, yet no undo step
    // may be left behind.
    drag(first->location, 0);
    EXPECT_EQ(indentsAt(0), Original);
    EXPECT_FALSE(controller->undoManager().canUndo());
}

TEST_F(RulerMarkers, AClickAddsALeftTabStopAndATabStopDraggedOffTheRulerGoes)
{
    // Positions count from the head indent marker, which stands at 18 points: 90 - 18 = 72 to its
    // right is the 90 point mark, and a drag by 20 from there ends at 110. The press is 4 above
    // the ruler's thickness, so going down 4 ends right at its edge and still counts as a move, to
    // 144 + 10 = 154, while going down 40 takes the tab stop off.
    struct Case {
        const char* what;
        double from; // from the head indent marker, in points at 100%
        double by;
        int down;
        QList<double> tabs; // of the selected paragraphs afterwards; the original ones for no change
        const char* undoName; // none: no change
    } cases[] = {
        { "click", 90 - Original.head, 0, 0, { 90, 144 }, "Add Tab" },
        { "press, drag and let go", 90 - Original.head, 20, 0, { 110, 144 }, "Add Tab" },
        { "a new one let go off the ruler", 90 - Original.head, 0, 40, Original.tabs, nullptr },
        { "a click before the leading edge", -Original.head - 20, 0, 0, Original.tabs, nullptr },
        { "the tab stop dragged below", 144 - Original.head, 5, 40, {}, "Remove Tab" },
        { "the tab stop dragged above", 144 - Original.head, 0, -30, {}, "Remove Tab" },
        { "the tab stop dragged just below", 144 - Original.head, 10, 4, { 154 }, "Move Tab" },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        open(1.0);
        const std::optional<qvruler::Marker> head = marker(qvruler::Marker::HeadIndent);
        ASSERT_TRUE(head);
        drag(head->location + test.from, test.by, test.down);
        Indents expected = Original;
        expected.tabs = test.tabs;
        EXPECT_EQ(indentsAt(0), expected);
        EXPECT_EQ(indentsAt(second.location), expected);
        EXPECT_EQ(indentsAt(third.location), Original);
        // Checked before the cases part, because a drag that changes nothing must also end
        // cleanly.
        EXPECT_FALSE(ruler->draggedMarker()) << "the drag is over";
        qv::UndoManager& undo = controller->undoManager();
        if (!test.undoName) {
            EXPECT_FALSE(undo.canUndo());
            continue;
        }
        ASSERT_TRUE(undo.canUndo());
        EXPECT_EQ(undo.undoActionName(), QString::fromLatin1(test.undoName));
        // The typing attributes are kept apart from the text, so they need a check of their own;
        // the number of tab stops is enough to see that the change arrived there.
        auto* typed = view->typingAttributes().value(qv::ParagraphStyleAttributeName).object<qv::ParagraphStyle>();
        ASSERT_TRUE(typed);
        EXPECT_EQ(typed->tabStops().size(), test.tabs.size()) << "what is typed next takes the change";
        undo.undo();
        EXPECT_EQ(indentsAt(0), Original);
        EXPECT_EQ(indentsAt(second.location), Original);
        EXPECT_FALSE(undo.canUndo()) << "one step";
    }
}

TEST_F(RulerMarkers, ATabStopGoesFromEveryParagraphThatHasItAndANewOneIsAddedOnce)
{
    open(1.0);
    // The second paragraph has a right tab of its own and already one at 90.
    qv::TextStorage& storage = controller->textStorage();
    auto* own = storage.attribute(qv::ParagraphStyleAttributeName, second.location).object<qv::ParagraphStyle>();
    ASSERT_TRUE(own);
    // The style is edited in a copy and put on the second paragraph alone, so the first paragraph
    // keeps its single tab stop at 144.
    qv::Ref<qv::MutableParagraphStyle> different = own->mutableCopy();
    different->addTabStop(qv::TextTab::create(qv::TextTab::Right, 200));
    different->addTabStop(qv::TextTab::create(qv::TextTab::Left, 90));
    storage.addAttribute(qv::ParagraphStyleAttributeName, qv::Value(different->copy()), second);
    controller->undoManager().removeAllActions();
    QApplication::processEvents();

    const std::optional<qvruler::Marker> head = marker(qvruler::Marker::HeadIndent);
    ASSERT_TRUE(head);
    // A click at 90 points adds a tab stop to the first paragraph and finds one already there in
    // the second, whose list must stay at three entries.
    drag(head->location + 90 - Original.head, 0);
    EXPECT_EQ(indentsAt(0).tabs, QList<double>({ 90, 144 }));
    EXPECT_EQ(indentsAt(second.location).tabs, QList<double>({ 90, 144, 200 })) << "not twice at 90";

    // Both paragraphs now have a tab stop at 90, and it is the first one the ruler lists, so this
    // is the one dragged off.
    const std::optional<qvruler::Marker> tab = marker(qvruler::Marker::TabStop);
    ASSERT_TRUE(tab);
    drag(tab->location, 0, 40);
    EXPECT_EQ(indentsAt(0).tabs, QList<double>({ 144 }));
    EXPECT_EQ(indentsAt(second.location).tabs, QList<double>({ 144, 200 })) << "its own right tab stays";
}

TEST_F(RulerMarkers, TheRulersTakeTheThemesColours)
{
    open(1.0);
    auto* vertical = dynamic_cast<QVRulerView*>(controller->scrollView()->verticalRuler());
    ASSERT_TRUE(vertical);
    QVPageTheme theme = controller->pageColors().theme();
    // Three clearly different colours, so that a ruler that mixed up two of them would fail.
    theme.paperColor = QColor(0xfa, 0xf0, 0xe0);
    theme.pageBackgroundColor = QColor(0x20, 0x30, 0x40);
    theme.headerBarBorderColor = QColor(0x90, 0x10, 0x10);
    controller->pageColors().setTheme(theme);
    // The theme is set first and the change announced after it, so that the rulers read the new
    // colours when the notice reaches them.
    controller->pageColors().themeDidChange(QVPageColors::AllKeysChangedKey);
    for (QVRulerView* each : { ruler, vertical }) {
        EXPECT_EQ(each->pageColor(), theme.paperColor);
        EXPECT_EQ(each->backgroundColor(), theme.pageBackgroundColor);
        EXPECT_EQ(each->separatorColor(), theme.headerBarBorderColor);
    }
    // The second round announces a single key, which has to refresh the ruler just as the notice
    // for all keys did.
    theme.paperColor = QColor(0x10, 0x10, 0x10);
    controller->pageColors().setTheme(theme);
    controller->pageColors().themeDidChange(QStringLiteral("paperColor"));
    EXPECT_EQ(ruler->pageColor(), theme.paperColor);
}

} // namespace
