// The text ruler of the real project window, driven with the mouse: the right-indent marker sets the
// right indent of the selected paragraphs, a click where no marker is adds a left tab stop, a dragged tab
// stop moves and one dragged off the ruler goes. Each change is one undo step that marks the project
// edited, and what the ruler set is in the text after the project is saved and opened again.

#include "TextEditorWindowSupport.h"

#include "QVAppKit/editors/pages/QVRulerView.h"
#include "QVAppKit/editors/pages/textpages/QXScalingScrollView.h"

#include "platform/foundation/UndoManager.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/TextTab.h"

#include <QMouseEvent>

namespace {

// What the ruler sets of a paragraph.
struct Paragraph {
    double tail { 0 };
    QList<std::pair<int, double>> tabs; // type, location
    friend bool operator==(const Paragraph&, const Paragraph&) = default;
};

// GoogleTest prints compared values through this, so a failed comparison shows for instance { tail
// -48, tabs 0@36 } instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Paragraph& paragraph)
{
    out << "{ tail " << paragraph.tail << ", tabs";
    for (const auto& [type, location] : paragraph.tabs)
        out << ' ' << type << '@' << location;
    return out << " }";
}

// Reads the style at a single character, and a paragraph without one gives the default Paragraph.
// Results are plain copies, so a test can hold them across undo, redo and the closing of the
// window.
Paragraph paragraphAt(const qv::TextStorage& text, qint64 index)
{
    Paragraph paragraph;
    if (auto* style = text.attribute(qv::ParagraphStyleAttributeName, index).object<qv::ParagraphStyle>()) {
        paragraph.tail = style->tailIndent();
        for (const auto& tab : style->tabStops())
            paragraph.tabs.append({ int(tab->tabStopType()), tab->location() });
    }
    return paragraph;
}

// Each test calls open() first, as the pointers below are null until then. The helpers reach the
// ruler only through its markers and mouse events, while the checks read the result from the text
// storage.
class RulerWindow : public windowtest::TextEditorWindowFixture {
protected:
    // A new text of three paragraphs, the rulers shown from the View menu, the first two paragraphs
    // selected.
    void open()
    {
        window = &newProject();
        window->window()->resize(1400, 900); // the page's both edges on the ruler
        view = newText(*window);
        ASSERT_TRUE(view);
        QTest::keyClicks(view, "First paragraph");
        QTest::keyClick(view, Qt::Key_Return);
        QTest::keyClicks(view, "Second paragraph");
        QTest::keyClick(view, Qt::Key_Return);
        QTest::keyClicks(view, "Third paragraph");
        chooseMenuItem(*window, "toggleRuler");
        QXTextController* editor = editorOf(*window);
        ASSERT_TRUE(editor);
        ASSERT_TRUE(editor->isRulerVisible());
        ruler = dynamic_cast<QVRulerView*>(editor->scrollView()->horizontalRuler());
        ASSERT_TRUE(ruler);
        ASSERT_TRUE(ruler->isVisible());
        for (const qvruler::Marker& marker : ruler->markers())
            ASSERT_LT(marker.location, ruler->width()) << "every marker can be reached";
        const QString string = view->textStorage()->string();
        third = string.indexOf("Third");
        // The range is a start and a length, and both ends fall inside a paragraph. "Second"
        // begins at 16, so the length is 17 and the selection runs from 3 up to 20, after "Seco".
        // What the ruler sets must therefore spread to the whole of both paragraphs.
        view->setSelectedRange({ 3, string.indexOf("Second") + 4 - 3 });
        QCoreApplication::processEvents();
    }
    const qv::TextStorage& text() const { return *view->textStorage(); }
    std::vector<qvruler::Marker> markersOf(qvruler::Marker::Kind kind) const
    {
        // Copies, in the ruler's order, so they stay usable after a drag changes the ruler's own
        // markers.
        std::vector<qvruler::Marker> found;
        for (const qvruler::Marker& marker : ruler->markers()) {
            if (marker.kind == kind)
                found.push_back(marker);
        }
        return found;
    }
    // A press at `from` on the ruler, the mouse moved by `by` in two steps, and let go there.
    void drag(double from, QPoint by)
    {
        // Mouse positions are whole pixels, so the marker's place is rounded. The press lands 4
        // pixels above the ruler's lower edge.
        const QPoint press(int(std::lround(from)), QVRulerView::Thickness - 4);
        const QPoint drop = press + by;
        QTest::mousePress(ruler, Qt::LeftButton, Qt::NoModifier, press);
        for (const QPoint& at : { press + by / 2, drop }) {
            // A move has no button of its own; the held left button is what makes it a drag. For a
            // shift of -72 the two moves are at -36 and -72.
            QMouseEvent move(QEvent::MouseMove, at, ruler->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(ruler, &move);
        }
        // The release goes straight to the ruler even when the drop lies outside it, as when a tab
        // stop is pulled 40 pixels down.
        QTest::mouseRelease(ruler, Qt::LeftButton, Qt::NoModifier, drop);
        QCoreApplication::processEvents();
    }
    // A place on the ruler over the text, more than 20 points from every marker.
    double freePlace() const
    {
        const std::vector<qvruler::Marker> all = ruler->markers();
        double head = 0, tail = 0;
        for (const qvruler::Marker& marker : all) {
            if (marker.kind == qvruler::Marker::HeadIndent)
                head = marker.location;
            if (marker.kind == qvruler::Marker::TailIndent)
                tail = marker.location;
        }
        // Takes the first fit from the left. With the indents at 100 and 700 and a tab stop at
        // 136, the search starts at 130 and returns 157, the first place more than 20 away. It
        // gives -1 when nothing fits, which callers must check.
        for (double x = head + 30; x < tail - 30; x += 1) {
            if (std::all_of(all.begin(), all.end(), [&](const qvruler::Marker& marker) { return std::abs(marker.location - x) > 20; }))
                return x;
        }
        return -1;
    }

    MainWindowController* window { nullptr };
    qv::TextView* view { nullptr };
    QVRulerView* ruler { nullptr };
    // Character index where the third, unselected paragraph starts. The ruler changes attributes
    // and no characters, so it stays right through a test.
    qint64 third { 0 };
};

TEST_F(RulerWindow, TheRulerSetsTheRightIndentAndAddsMovesAndRemovesTabStopsOfTheSelectedParagraphs)
{
    open();
    // An ASSERT inside open() leaves only open(), so the test has to stop itself here.
    ASSERT_FALSE(HasFatalFailure());
    const Paragraph original = paragraphAt(text(), 0);
    // Both paragraphs start out alike, so one value serves as the starting point for the selected
    // text and for the text outside it.
    ASSERT_EQ(paragraphAt(text(), third), original);
    ASSERT_EQ(markersOf(qvruler::Marker::TailIndent).size(), 1u) << "the right indent has its marker";
    const double scale = view->scale() > 0 ? view->scale() : 1.0;
    qv::UndoManager& undo = *view->undoManager();

    struct Step {
        const char* undoName;
        std::function<void()> act;
        std::function<void(const Paragraph&)> check; // of each selected paragraph afterwards
    };
    // Set by the Add Tab step and read by the later ones through the captured reference, so the
    // steps must run in the order listed: the move starts at this place and the removal 30 pixels
    // to its right.
    double added = -1; // where the new tab stop is on the ruler
    const Step steps[] = {
        { "Right Indent",
            [&] { drag(markersOf(qvruler::Marker::TailIndent).front().location, { -72, 0 }); },
            [&](const Paragraph& changed) {
                // The drag is in ruler pixels and the indent in text units. At a scale of 1.5, 72
                // pixels make an indent of -48, give or take 1 for rounding.
                EXPECT_NEAR(changed.tail, -std::round(72 / scale), 1.0) << "back from the trailing edge";
                EXPECT_EQ(changed.tabs, original.tabs);
            } },
        { "Add Tab",
            [&] {
                added = freePlace();
                ASSERT_GT(added, 0);
                // The click drops the fraction of the place, so the checks compare with int(added)
                // as well.
                QTest::mouseClick(ruler, Qt::LeftButton, Qt::NoModifier, QPoint(int(added), QVRulerView::Thickness - 4));
                QCoreApplication::processEvents();
            },
            [&](const Paragraph& changed) {
                ASSERT_EQ(changed.tabs.size(), original.tabs.size() + 1);
                std::vector<qvruler::Marker> tabs = markersOf(qvruler::Marker::TabStop);
                EXPECT_TRUE(std::any_of(tabs.begin(), tabs.end(), [&](const qvruler::Marker& tab) {
                    return std::abs(tab.location - int(added)) <= 1.0 && tab.tabType == qv::TextTab::Left;
                })) << "a left tab stop where the click was";
            } },
        { "Move Tab",
            [&] { drag(int(added), { 30, 0 }); },
            [&](const Paragraph& changed) {
                std::vector<qvruler::Marker> tabs = markersOf(qvruler::Marker::TabStop);
                EXPECT_EQ(changed.tabs.size(), original.tabs.size() + 1);
                EXPECT_TRUE(std::any_of(tabs.begin(), tabs.end(), [&](const qvruler::Marker& tab) { return std::abs(tab.location - (int(added) + 30)) <= 1.0; }));
                // Together with the unchanged count this tells a move from a second tab stop added
                // at the drop.
                EXPECT_TRUE(std::none_of(tabs.begin(), tabs.end(), [&](const qvruler::Marker& tab) { return std::abs(tab.location - int(added)) <= 1.0; }));
            } },
        { "Remove Tab",
            [&] { drag(int(added) + 30, { 0, 40 }); },
            [&](const Paragraph& changed) { EXPECT_EQ(changed.tabs, original.tabs) << "the tab stop dragged off is gone"; } },
    };
    Paragraph before = original;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.undoName);
        // Cleared before each step, so that the edited mark found afterwards comes from this step
        // and not from an earlier one.
        window->document()->updateChangeCount(qv::DocumentChangeType::Cleared);
        step.act();
        ASSERT_FALSE(HasFatalFailure());
        // Index 0 lies before the selection's start at 3, yet belongs to a selected paragraph.
        const Paragraph changed = paragraphAt(text(), 0);
        step.check(changed);
        EXPECT_EQ(paragraphAt(text(), text().string().indexOf("Second")), changed) << "both selected paragraphs";
        EXPECT_EQ(paragraphAt(text(), third), original) << "a paragraph outside the selection keeps its own";
        EXPECT_TRUE(window->document()->isDocumentEdited());
        ASSERT_TRUE(undo.canUndo());
        EXPECT_EQ(undo.undoActionName(), QString::fromLatin1(step.undoName));
        // One undo must lead back to the state before this step, not to the original. A drag
        // recorded as several undo steps would stop partway and fail here.
        undo.undo();
        EXPECT_EQ(paragraphAt(text(), 0), before) << "one undo step";
        // The next step builds on this change, so it is put back.
        undo.redo();
        EXPECT_EQ(paragraphAt(text(), 0), changed);
        before = changed;
    }
}

TEST_F(RulerWindow, WhatTheRulerSetIsInTheTextOpenedAgain)
{
    open();
    ASSERT_FALSE(HasFatalFailure());
    drag(markersOf(qvruler::Marker::TailIndent).front().location, { -50, 0 });
    const double place = freePlace();
    ASSERT_GT(place, 0);
    QTest::mouseClick(ruler, Qt::LeftButton, Qt::NoModifier, QPoint(int(place), QVRulerView::Thickness - 4));
    QCoreApplication::processEvents();
    // Read before the window closes, since text() goes through the view of that window.
    const Paragraph first = paragraphAt(text(), 0);
    const Paragraph outside = paragraphAt(text(), third);
    // Makes sure that the ruler did change the paragraph; otherwise the comparisons after
    // reopening could pass with nothing set.
    ASSERT_LT(first.tail, 0);
    ASSERT_EQ(first.tabs.size(), outside.tabs.size() + 1);

    MainWindowController* reopened = saveCloseAndReopen(*window, "Ruler");
    ASSERT_TRUE(reopened);
    const qv::TextStorage& back = *editorOf(*reopened)->firstTextView()->textStorage();
    ASSERT_TRUE(back.string().startsWith("First paragraph\nSecond paragraph\nThird paragraph")) << back.string().toStdString();
    // Paragraphs compare exactly, without tolerance, so the indent and the tab places must come
    // back from the saved project unchanged.
    EXPECT_EQ(paragraphAt(back, 0), first);
    EXPECT_EQ(paragraphAt(back, back.string().indexOf("Second")), first);
    EXPECT_EQ(paragraphAt(back, back.string().indexOf("Third")), outside);
}

} // namespace
