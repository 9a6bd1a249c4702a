/*
 * Drives a layout manager through a small text system and checks what it adds to plain layout:
 * marks for invisible characters, alternate attributes for black or uncoloured text, colours lent
 * to attachment cells, and ruler markers. The alternates lie over the text as temporary
 * attributes, so the storage keeps its own colours and the overlay has to follow later edits. A
 * recording subclass logs calls before passing them on, and the delegate notes how much was laid
 * out when an edit reached it. Pixel comparisons rely on drawing the same text twice into equal
 * white images.
 */
#include "QVWP/layout/QVLayoutManager.h"

#include "platform/text/AttributeNames.h"
#include "platform/text/Font.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/TextAttachment.h"
#include "platform/text/TextStorage.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace qv;

namespace {

struct DrawnMark {
    char16_t mark;
    QPointF position;
};

// Records the marks it draws and the temporary-attribute calls it gets, besides doing them.
class RecordingLayoutManager : public QVLayoutManager {
public:
    // Logged as location+length, so 0+9 means nine characters from the start. The base call still
    // does the work, which lets a test check both the calls and their effect.
    void addTemporaryAttributes(const ValueDictionary& attributes, Range range) override
    {
        calls << QStringLiteral("add %1+%2").arg(range.location).arg(range.length);
        QVLayoutManager::addTemporaryAttributes(attributes, range);
    }
    // Logs the name without the range, so a test can tell which key was removed but not from
    // where.
    void removeTemporaryAttribute(const QString& name, Range range) override
    {
        calls << QStringLiteral("remove %1").arg(name);
        QVLayoutManager::removeTemporaryAttribute(name, range);
    }
    void drawInvisibleMark(char16_t mark, const QPointF& position, QPainter& painter) override
    {
        marks.push_back({ mark, position });
        QVLayoutManager::drawInvisibleMark(mark, position, painter);
    }
    QStringList calls;
    std::vector<DrawnMark> marks;
};

// Counts processed edits and samples the layout state at the moment it is told of one. The layout
// manager drops layout only after this call, so the sample shows what was still laid out from
// before the edit.
class CountingController : public QVLayoutManagerDelegate {
public:
    qint32 layoutPass() const override { return pass; }
    void processEditingForTextStorage(TextStorage&, quint64, Range, qint64, Range) override
    {
        ++pass;
        unlaidWhenTold.push_back(layoutManager->firstUnlaidGlyphIndex());
    }
    qint32 pass = 0;
    LayoutManager* layoutManager = nullptr;
    std::vector<qint64> unlaidWhenTold;
};

struct Editor {
    Ref<TextStorage> storage;
    Ref<RecordingLayoutManager> layoutManager = make<RecordingLayoutManager>();
    Ref<TextContainer> container = TextContainer::create(QSizeF(400, 400));
    CountingController controller;
    std::vector<Range> redrawn;

    // The delegate's back pointer is set before the storage is attached, so no edit can reach it
    // unset. The display handler comes last, which keeps requests made during the wiring out of
    // redrawn.
    explicit Editor(const QString& text)
        : storage(TextStorage::create(text, { { FontAttributeName, Font::fontWithName(QStringLiteral("Liberation Mono"), 12) } }))
    {
        controller.layoutManager = layoutManager.ptr();
        layoutManager->setDelegate(&controller);
        storage->addLayoutManager(layoutManager);
        layoutManager->addTextContainer(container);
        layoutManager->setDisplayInvalidationHandler([this](Range range) { redrawn.push_back(range); });
    }
    // The handler captures this, so it is taken off in case the reference-counted layout manager
    // outlives the editor.
    ~Editor() { layoutManager->setDisplayInvalidationHandler(nullptr); }

    // Renders on white so that any other colour counts as ink. The character count doubles as the
    // glyph count, which holds while each character yields one glyph.
    QImage draw()
    {
        QImage image(200, 40, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        layoutManager->drawGlyphsForGlyphRange({ 0, storage->length() }, QPointF(0, 0), painter);
        return image;
    }
    // The glyph's baseline origin in the container.
    QPointF origin(qint64 glyph)
    {
        return layoutManager->lineFragmentRectForGlyphAtIndex(glyph).topLeft() + layoutManager->locationForGlyphAtIndex(glyph);
    }
};

// Looks for a single pixel that is not pure white; the right and bottom edges are excluded. The
// box has to lie inside the image, since pixelColor gives an invalid colour outside it, which
// would count as ink.
bool hasInk(const QImage& image, const QRectF& box)
{
    for (int y = int(box.top()); y < int(box.bottom()); ++y) {
        for (int x = int(box.left()); x < int(box.right()); ++x) {
            if (image.pixelColor(x, y) != QColor(Qt::white))
                return true;
        }
    }
    return false;
}

} // namespace

TEST(QVLayoutManagerTests, EachInvisibleCharacterGetsItsMarkWhenShown)
{
    // Glyph indices below equal string indices: the space is 1, the tab 3, the line separator 5,
    // the form feed 7, the no-break space 9, CR and LF 13 and 14, the paragraph separator 16.
    Editor editor(QStringLiteral("a b\tc\u2028d\fe\u00A0f\u000Bg\r\nh\u2029i"));
    EXPECT_FALSE(editor.layoutManager->showsInvisibles());
    editor.draw();
    EXPECT_TRUE(editor.layoutManager->marks.empty());

    editor.layoutManager->setShowsInvisibles(true);
    editor.draw();
    struct Expected {
        qint64 glyph;
        char16_t mark;
    };
    // The vertical tab at 11 has no entry because it gets no mark. CR and LF form one line break
    // yet are marked one by one, both with the pilcrow.
    const std::vector<Expected> expected {
        { 1, 0x2022 }, { 3, 0x2192 }, { 5, 0x21B5 }, { 7, 0x21A1 }, { 9, 0x02FD }, { 13, 0x00B6 }, { 14, 0x00B6 }, { 16, 0x00B6 }
    };
    ASSERT_EQ(editor.layoutManager->marks.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const DrawnMark& drawn = editor.layoutManager->marks[i];
        EXPECT_EQ(drawn.mark, expected[i].mark) << i;
        QPointF origin = editor.origin(expected[i].glyph);
        double offset = 0;
        if (drawn.mark == 0x2022 || drawn.mark == 0x02FD) {
            // Centred across the glyph's box.
            double width = drawn.mark == 0x2022 ? editor.layoutManager->spaceCharBounds().width()
                                                : editor.layoutManager->nonBreakingSpaceCharBounds().width();
            EXPECT_GT(width, 0);
            double glyphWidth = editor.layoutManager->boundingRectForGlyphRange({ expected[i].glyph, 1 }, *editor.container).width();
            // Half the spare width goes to the left: a mark 4 wide on a glyph 7 wide would shift
            // by 1.5. The other marks start at the glyph's origin.
            offset = (glyphWidth - width) / 2;
        }
        EXPECT_NEAR(drawn.position.x(), origin.x() + offset, 0.01) << i;
        EXPECT_NEAR(drawn.position.y(), origin.y(), 0.01) << i;
    }
}

TEST(QVLayoutManagerTests, ShowingInvisiblesDrawsMarksAndOnlyRedraws)
{
    Editor editor(QStringLiteral("a b\n"));
    const QImage plain = editor.draw();
    const QRectF space = editor.layoutManager->boundingRectForGlyphRange({ 1, 1 }, *editor.container);
    const QRectF newline = editor.layoutManager->boundingRectForGlyphRange({ 3, 1 }, *editor.container);
    EXPECT_FALSE(hasInk(plain, space));
    EXPECT_FALSE(hasInk(plain, newline));
    const qint64 unlaidBefore = editor.layoutManager->firstUnlaidGlyphIndex();

    // Drops requests made while laying out and drawing, so that what follows comes from the switch
    // alone.
    editor.redrawn.clear();
    editor.layoutManager->setShowsInvisibles(true);
    // The switch asks for all 4 characters to be redrawn; no glyph moves, so the layout can stay
    // as it is.
    EXPECT_EQ(editor.redrawn, (std::vector<Range> { { 0, 4 } }));
    EXPECT_EQ(editor.controller.pass, 0); // no edit, no layout pass
    EXPECT_EQ(editor.layoutManager->firstUnlaidGlyphIndex(), unlaidBefore);
    const QImage marked = editor.draw();
    EXPECT_TRUE(hasInk(marked, space));
    EXPECT_TRUE(hasInk(marked, newline.adjusted(0, 0, 12, 0))); // the pilcrow is wider than the space it stands on
    // The glyphs themselves are drawn as before.
    const QRectF a = editor.layoutManager->boundingRectForGlyphRange({ 0, 1 }, *editor.container);
    EXPECT_EQ(marked.copy(a.toAlignedRect()), plain.copy(a.toAlignedRect()));
}

TEST(QVLayoutManagerTests, AlternateAttributesCoverBlackAndUncolouredTextOnly)
{
    // "black " calibrated black, "device " device black, "plain " no colour, "red" red, "srgb" sRGB grey.
    Editor editor(QStringLiteral("black device plain red grey"));
    // Runs by index: black 0 to 5, device black 6 to 12, uncoloured 13 to 18, red 19 to 22, grey
    // 23 to 26. The cases below probe one character in each.
    editor.storage->addAttribute(ForegroundColorAttributeName, Color::blackColor(), { 0, 6 });
    editor.storage->addAttribute(ForegroundColorAttributeName, Color::colorWithDeviceRed(0, 0, 0, 1), { 6, 7 });
    editor.storage->addAttribute(ForegroundColorAttributeName, Color::colorWithCalibratedRed(1, 0, 0), { 19, 4 });
    editor.storage->addAttribute(ForegroundColorAttributeName, Color::colorWithSRGBRed(0.5, 0.5, 0.5), { 23, 4 });
    const QImage before = editor.draw();
    const ValueDictionary theme { { ForegroundColorAttributeName, Color::colorWithCalibratedRed(0, 0.6, 0) } };

    editor.layoutManager->applyAlternateTextAttributes(theme);
    EXPECT_EQ(editor.layoutManager->alternateTextAttributes(), theme);
    struct Case {
        qint64 index;
        bool alternate;
    };
    for (const Case& c : { Case { 0, true }, Case { 8, true }, Case { 15, true }, Case { 20, false }, Case { 24, false } }) {
        EXPECT_EQ(editor.layoutManager->temporaryAttributesAtCharacterIndex(c.index) == theme, c.alternate) << c.index;
        // The storage must not have taken the alternate colour over, or removing the alternates
        // could not bring the old colours back.
        EXPECT_NE(editor.storage->attribute(ForegroundColorAttributeName, c.index), theme.value(ForegroundColorAttributeName));
    }
    EXPECT_NE(editor.draw(), before);

    // Typing goes on in the alternate attributes.
    editor.storage->replaceCharactersInRange({ 13, 0 }, QStringLiteral("new "));
    EXPECT_EQ(editor.layoutManager->temporaryAttributesAtCharacterIndex(14), theme);
    // Text coloured meanwhile shows its own colour; coloured black again, it takes the alternate again.
    editor.storage->addAttribute(ForegroundColorAttributeName, Color::colorWithCalibratedRed(1, 0, 0), { 13, 4 });
    // Red does not qualify, so the overlay leaves the recoloured run while its neighbour at 12
    // keeps it.
    EXPECT_TRUE(editor.layoutManager->temporaryAttributesAtCharacterIndex(14).isEmpty());
    EXPECT_EQ(editor.layoutManager->temporaryAttributesAtCharacterIndex(12), theme);
    // Taking the colour away leaves the run uncoloured, which qualifies just as black does.
    editor.storage->removeAttribute(ForegroundColorAttributeName, { 13, 4 });
    EXPECT_EQ(editor.layoutManager->temporaryAttributesAtCharacterIndex(14), theme);

    editor.layoutManager->applyAlternateTextAttributes(std::nullopt);
    EXPECT_FALSE(editor.layoutManager->alternateTextAttributes());
    // Without the inserted word the text equals the one first drawn, which the pixel comparison
    // needs.
    editor.storage->replaceCharactersInRange({ 13, 4 }, QString());
    EXPECT_EQ(editor.draw(), before); // the display is restored exactly
    for (qint64 i = 0; i < editor.storage->length(); ++i)
        EXPECT_TRUE(editor.layoutManager->temporaryAttributesAtCharacterIndex(i).isEmpty()) << i;
}

TEST(QVLayoutManagerTests, TheSameDictionaryStaysAndAnotherReplacesItsKeysFirst)
{
    Editor editor(QStringLiteral("some text"));
    const ValueDictionary green { { ForegroundColorAttributeName, Color::colorWithCalibratedRed(0, 1, 0) } };
    const ValueDictionary blue { { BackgroundColorAttributeName, Color::colorWithCalibratedRed(0, 0, 1) } };
    editor.layoutManager->applyAlternateTextAttributes(green);
    // Forgets the first application, so the log holds only what a second call with an equal
    // dictionary does: it may add again but must not remove.
    editor.layoutManager->calls.clear();
    editor.layoutManager->applyAlternateTextAttributes(green);
    EXPECT_FALSE(editor.layoutManager->calls.join(QLatin1Char(',')).contains(QStringLiteral("remove")));

    editor.layoutManager->calls.clear();
    editor.layoutManager->applyAlternateTextAttributes(blue);
    // The foreground key is not in blue, so merely adding blue would leave the green behind;
    // removal has to come first. 0+9 is the whole of the nine-character text.
    EXPECT_EQ(editor.layoutManager->calls, (QStringList { QStringLiteral("remove NSColor"), QStringLiteral("add 0+9") }));
    EXPECT_EQ(editor.layoutManager->temporaryAttributesAtCharacterIndex(3), blue);

    editor.layoutManager->calls.clear();
    editor.layoutManager->removeAlternateTextAttributes();
    EXPECT_EQ(editor.layoutManager->calls, (QStringList { QStringLiteral("remove NSBackgroundColor") }));
}

TEST(QVLayoutManagerTests, AlternateAttributesFollowTheLayoutManagerOntoAnotherStorage)
{
    Editor editor(QStringLiteral("first"));
    const ValueDictionary green { { ForegroundColorAttributeName, Color::colorWithCalibratedRed(0, 1, 0) } };
    editor.layoutManager->applyAlternateTextAttributes(green);
    auto other = TextStorage::create(QStringLiteral("second text"));
    // No apply call follows the switch, so the layout manager itself has to lay its alternates
    // over the new storage. All 11 characters are uncoloured and form one run, hence the effective
    // range below.
    editor.layoutManager->replaceTextStorage(*other);
    Range effective;
    EXPECT_EQ(editor.layoutManager->temporaryAttributesAtCharacterIndex(0, &effective), green);
    EXPECT_EQ(effective, (Range { 0, 11 }));
}

TEST(QVLayoutManagerTests, EditsReachTheDelegateBeforeTheLayoutManagerProcessesThem)
{
    Editor editor(QStringLiteral("one\ntwo\nthree"));
    editor.layoutManager->ensureLayoutForCharacterRange({ 0, 13 });
    editor.storage->beginEditing();
    editor.storage->replaceCharactersInRange({ 4, 0 }, QStringLiteral("x"));
    editor.storage->replaceCharactersInRange({ 9, 0 }, QStringLiteral("y"));
    editor.storage->endEditing();
    editor.storage->replaceCharactersInRange({ 0, 0 }, QStringLiteral("z"));
    EXPECT_EQ(editor.controller.pass, 2); // once per processed edit
    // The first edit found the whole text laid out still; the second found the layout dropped from line 2 on.
    EXPECT_EQ(editor.controller.unlaidWhenTold, (std::vector<qint64> { 13, 4 }));
}

namespace {

class ColourableCell : public TextAttachmentCell, public QVAlternateTextColorCell {
public:
    ColourableCell()
        : TextAttachmentCell(QImage(10, 10, QImage::Format_ARGB32)) { }
    void setAlternateTextColor(RefPtr<Color> color) override { current = color; }
    // Drawing is const, so the colour seen is kept in a mutable member; current alone would not
    // show it once it has been reset.
    void drawWithFrame(QPainter&, const QRectF&, qint64) const override { colourWhileDrawing = current; }
    RefPtr<Color> current;
    mutable RefPtr<Color> colourWhileDrawing;
};

} // namespace

TEST(QVLayoutManagerTests, AColourableCellDrawsInTheAlternateColourOnlyWhileDrawn)
{
    Editor editor(QStringLiteral("a\uFFFCb"));
    auto cell = make<ColourableCell>();
    auto attachment = TextAttachment::create();
    attachment->setAttachmentCell(cell);
    editor.storage->addAttribute(AttachmentAttributeName, attachment, { 1, 1 });
    editor.draw();
    EXPECT_FALSE(cell->colourWhileDrawing);

    const Ref<Color> green = Color::colorWithCalibratedRed(0, 1, 0);
    editor.layoutManager->applyAlternateTextAttributes(ValueDictionary { { ForegroundColorAttributeName, green } });
    editor.draw();
    ASSERT_TRUE(cell->colourWhileDrawing);
    EXPECT_TRUE(cell->colourWhileDrawing->isEqual(*green));
    // Back to null after drawing, so a later draw without alternates does not inherit the green.
    EXPECT_FALSE(cell->current);
}

TEST(QVLayoutManagerTests, ANegativeTailIndentMarkerSitsFromTheContainersRightEdge)
{
    Editor editor(QStringLiteral("x"));
    struct Case {
        double tailIndent;
        double expected;
    };
    // A negative indent counts from the right edge of the 400 wide container: 400 - 36 = 364. A
    // positive one counts from the left, and 0 gives 0, not the right edge.
    for (const Case& c : { Case { -36, 364 }, Case { 100, 100 }, Case { 0, 0 } }) {
        auto style = MutableParagraphStyle::create();
        style->setTailIndent(c.tailIndent);
        style->setHeadIndent(12);
        int tails = 0;
        for (const auto& marker : editor.layoutManager->rulerMarkersForParagraphStyle(*style, editor.container.ptr())) {
            if (marker.representedObject == Value(TailIndentRulerMarkerTag)) {
                EXPECT_DOUBLE_EQ(marker.markerLocation, c.expected) << c.tailIndent;
                ++tails;
            } else if (marker.representedObject == Value(HeadIndentRulerMarkerTag)) {
                EXPECT_DOUBLE_EQ(marker.markerLocation, 12);
            }
        }
        // Without this count the loop would also pass if it met no tail marker.
        EXPECT_EQ(tails, 1);
    }
}
