// The token cell of property rows: its colours by type and mouse, its capsule geometry, the value it
// keeps, and what clicks and the mouse passing over tell its delegate.

#include "QVAppKit/editors/sheets/QVTextTableBlock.h"
#include "QVAppKit/editors/sheets/QVTokenAttachmentCell.h"

#include "QVWP/textobjects/TestTextView.h"

#include "platform/layout/LayoutManager.h"
#include "platform/layout/TextContainer.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Color.h"
#include "platform/text/Font.h"
#include "platform/text/MutableAttributedString.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/TextAttachment.h"
#include "platform/text/TextStorage.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

qv::Ref<QVTokenAttachmentCell> token(const QString& text, int type = QVTokenAttachmentCell::ValueToken)
{
    auto cell = qv::make<QVTokenAttachmentCell>(*qv::MutableAttributedString::create(text));
    cell->setTokenType(type);
    return cell;
}

class TokenRecorder : public QVTokenAttachmentCellDelegate {
public:
    void textViewClickedOnCell(QVTextViewInterface&, QVTokenAttachmentCell& cell, QRectF, qint64 index) override
    {
        clicks.push_back(index);
        highlightedWhenClicked = cell.isHighlighted();
    }
    void tokenMouseEntered(QVTokenAttachmentCell&, QRectF, qv::Range range, QVTextViewInterface&) override { entered.push_back(range); }
    void tokenMouseExited(QVTokenAttachmentCell&, QRectF, qv::Range range, QVTextViewInterface&) override { exited.push_back(range); }
    std::vector<qint64> clicks;
    bool highlightedWhenClicked { false };
    std::vector<qv::Range> entered;
    std::vector<qv::Range> exited;
};

QImage drawn(const QVTokenAttachmentCell& cell, const QRectF& frame)
{
    QImage image(int(frame.right()) + 4, int(frame.bottom()) + 4, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    cell.drawWithFrame(painter, frame, 0);
    return image;
}

// Remembers where it was asked to draw each cell.
class CellFrameRecorder : public qv::LayoutManager {
public:
    void showAttachmentCell(qv::TextAttachmentCell& cell, const QRectF& rect, qint64 characterIndex, QPainter& painter) override
    {
        frames[characterIndex] = rect;
        qv::LayoutManager::showAttachmentCell(cell, rect, characterIndex, painter);
    }
    std::map<qint64, QRectF> frames;
};

} // namespace

// Laid out in text, a token is drawn at its own character, not at the text's origin, and the text after
// it starts past its rounded end.
TEST(SheetTokenCell, DrawnAtItsCharacter)
{
    qv::Ref<QVTokenAttachmentCell> cell = token(QStringLiteral("Wren"));
    qv::Ref<qv::TextAttachment> attachment = qv::TextAttachment::create();
    attachment->setAttachmentCell(qv::RefPtr<qv::TextAttachmentCell>(cell.ptr()));
    auto text = qv::MutableAttributedString::create(QStringLiteral("First line\nAllies "));
    text->appendAttributedString(*qv::TextAttachment::attributedStringWithAttachment(attachment));
    text->appendAttributedString(*qv::MutableAttributedString::create(QStringLiteral("x")));
    qv::Ref<qv::TextStorage> storage = qv::TextStorage::create();
    storage->setAttributedString(*text);
    auto layout = qv::make<CellFrameRecorder>();
    storage->addLayoutManager(layout);
    layout->addTextContainer(qv::TextContainer::create(QSizeF(400, 200)));
    const qint64 index = 18;
    ASSERT_EQ(storage->string().at(index), QChar(0xFFFC));

    QImage image(400, 200, QImage::Format_ARGB32);
    QPainter painter(&image);
    layout->drawGlyphsForGlyphRange({ 0, storage->length() }, QPointF(5, 7), painter);
    ASSERT_EQ(layout->frames.count(index), 1u);
    const QRectF drawn = layout->frames[index];
    const QRectF line = layout->lineFragmentRectForGlyphAtIndex(index);
    const QPointF glyph = line.topLeft() + layout->locationForGlyphAtIndex(index) + QPointF(5, 7);
    EXPECT_GT(line.y(), 0) << "the token's line is the second";
    EXPECT_DOUBLE_EQ(drawn.left(), glyph.x());
    EXPECT_DOUBLE_EQ(drawn.bottom(), glyph.y() + 4);
    EXPECT_EQ(drawn.size(), cell->cellSize());
    const QPointF after = line.topLeft() + layout->locationForGlyphAtIndex(index + 1) + QPointF(5, 7);
    EXPECT_GE(after.x(), drawn.right() - 0.5);
}

// A token's text is as large as the same text laid out around it, measured and drawn alike on any
// screen: the text view lays out at 72 dots per inch, a screen font would be a third larger.
TEST(SheetTokenCell, TextSizedLikeTheTextAroundIt)
{
    const QString word = QStringLiteral("Lighthouse");
    auto text = qv::MutableAttributedString::create(word);
    text->addAttribute(qv::FontAttributeName, qv::Font::userFontOfSize(24), { 0, text->length() });
    qv::Ref<qv::TextStorage> storage = qv::TextStorage::create();
    storage->setAttributedString(*text);
    storage->appendString(QStringLiteral(" and after"), storage->attributesAtIndex(0));
    auto layout = qv::make<qv::LayoutManager>();
    storage->addLayoutManager(layout);
    layout->addTextContainer(qv::TextContainer::create(QSizeF(800, 200)));
    const double laidOut = layout->locationForGlyphAtIndex(word.size()).x() - layout->locationForGlyphAtIndex(0).x();

    qv::Ref<QVTokenAttachmentCell> cell = qv::make<QVTokenAttachmentCell>(*text);
    cell->setMode(QVTokenAttachmentCell::NoShape);
    EXPECT_NEAR(cell->textSize().width(), laidOut, 0.01);
    const QImage image = drawn(*cell, QRectF(QPointF(2, 2), cell->cellSize()));
    int left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    ASSERT_GE(right, left) << "the text is drawn";
    EXPECT_LE(right - left + 1, laidOut + 2);
    EXPECT_GE(right - left + 1, laidOut * 0.85);
}

// Colours by type and mouse; a label token takes mode 1.
TEST(SheetTokenCell, ColoursAndModes)
{
    const struct {
        int type;
        bool mouseOver;
        QColor background;
        QColor border;
        int mode;
    } cases[] = {
        { QVTokenAttachmentCell::ValueToken, false, QColor(222, 231, 248), QColor(164, 189, 236), 3 },
        { QVTokenAttachmentCell::ValueToken, true, QColor(187, 206, 241), QColor(109, 149, 224), 3 },
        { QVTokenAttachmentCell::LabelToken, false, QColor(187, 206, 241), QColor(164, 189, 236), 1 },
        { QVTokenAttachmentCell::LabelToken, true, QColor(187, 206, 241), QColor(109, 149, 224), 1 },
    };
    TestTextView view(qv::TextStorage::create(QStringLiteral("a\uFFFC")));
    for (const auto& test : cases) {
        SCOPED_TRACE(test.type * 10 + int(test.mouseOver));
        qv::Ref<QVTokenAttachmentCell> cell = token(QStringLiteral("Mara"), test.type);
        if (test.mouseOver)
            cell->mouseEntered(nullptr, {}, { 1, 1 }, view);
        EXPECT_EQ(cell->backgroundColor(), test.background);
        EXPECT_EQ(cell->borderColor(), test.border);
        EXPECT_EQ(cell->mode(), test.mode);
        EXPECT_EQ(cell->cellBaselineOffset(), QPointF(0, 4));
    }
    // Another type leaves the mode alone.
    qv::Ref<QVTokenAttachmentCell> cell = token(QStringLiteral("x"));
    cell->setMode(2);
    cell->setTokenType(QVTokenAttachmentCell::ValueToken);
    EXPECT_EQ(cell->mode(), 2);
}

// A value token is a capsule: text width plus its height wide, the text inset by half the height at each
// end; a label token rounds (and insets) its leading end only; mode 0 is the text alone.
TEST(SheetTokenCell, Geometry)
{
    const struct {
        int type;
        int mode;
        double extraWidthInHeights;
        double textInsetInHeights;
        double textNarrowerInHeights;
    } cases[] = {
        { QVTokenAttachmentCell::ValueToken, 3, 1.0, 0.5, 1.0 },
        { QVTokenAttachmentCell::LabelToken, 1, 0.5, 0.5, 0.5 },
        { QVTokenAttachmentCell::ValueToken, 0, 0.0, 0.0, 0.0 },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.mode);
        qv::Ref<QVTokenAttachmentCell> cell = token(QStringLiteral("Lighthouse"), test.type);
        cell->setMode(test.mode);
        const QSizeF text = cell->textSize();
        const QSizeF size = cell->cellSizeForBounds({ 0, 0, 4000, 20 });
        EXPECT_EQ(cell->cellSize(), size) << "the text makes room for the rounded ends";
        EXPECT_DOUBLE_EQ(size.width(), text.width() + text.height() * test.extraWidthInHeights);
        EXPECT_DOUBLE_EQ(size.height(), text.height());
        const QRectF bounds(10, 5, size.width(), size.height());
        const QRectF drawing = cell->drawingRectForBounds(bounds);
        EXPECT_DOUBLE_EQ(drawing.x(), 10 + size.height() * test.textInsetInHeights);
        EXPECT_DOUBLE_EQ(drawing.width(), size.width() - size.height() * test.textNarrowerInHeights);
        // At the glyph, reaching 4 points below the baseline.
        EXPECT_EQ(cell->cellFrame({ 0, 0, 300, 20 }, { 30, 15 }, 0), QRectF(QPointF(30, 19 - size.height()), size));
    }
}

// A paragraph style with table text blocks is kept without them; a plain value is kept as it is; an
// alternate text colour colours the whole text.
TEST(SheetTokenCell, ValueLosesTableBlocksAndTakesTheAlternateColour)
{
    auto style = qv::MutableParagraphStyle::create();
    style->setTextBlocks({ qv::make<QVTextTableBlock>(qv::make<QVTextTable>(2), 0, 1, 0, 1) });
    auto value = qv::MutableAttributedString::create(QStringLiteral("Harbour"), { { qv::ParagraphStyleAttributeName, qv::Value(style) } });
    qv::Ref<QVTokenAttachmentCell> cell = qv::make<QVTokenAttachmentCell>(*value);
    auto* kept = cell->objectValue().attributesAtIndex(0).value(qv::ParagraphStyleAttributeName).object<qv::ParagraphStyle>();
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(kept->textBlocks().isEmpty());
    EXPECT_EQ(style->textBlocks().size(), 1);
    EXPECT_EQ(cell->objectValue().string(), QStringLiteral("Harbour"));

    qv::Ref<QVTokenAttachmentCell> plain = token(QStringLiteral("Mara"));
    EXPECT_TRUE(plain->objectValue().attributesAtIndex(0).isEmpty());
    plain->setAlternateTextColor(QColor(Qt::red));
    // The shown string is made on each call: the colour is read from one kept string.
    const auto shown = plain->attributedStringValue();
    auto* colour = shown->attributesAtIndex(3).value(qv::ForegroundColorAttributeName).object<qv::Color>();
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(colour->toQColor().rgb(), QColor(Qt::red).rgb());
    plain->setAlternateTextColor(std::nullopt);
    EXPECT_TRUE(plain->attributedStringValue()->attributesAtIndex(3).isEmpty());
}

// A value token highlights while its click is reported; a label token is highlighted by the mouse over
// it, not by the click, and shows its background only then.
TEST(SheetTokenCell, ClicksAndRollover)
{
    TestTextView view(qv::TextStorage::create(QStringLiteral("ab\uFFFC")));
    TokenRecorder delegate;
    qv::Ref<QVTokenAttachmentCell> value = token(QStringLiteral("Mara"));
    value->setDelegate(&delegate);
    EXPECT_TRUE(value->wantsToTrackMouse());
    EXPECT_TRUE(value->trackMouse(view, { 0, 0, 40, 16 }, 2, true));
    EXPECT_TRUE(delegate.highlightedWhenClicked);
    EXPECT_FALSE(value->isHighlighted());

    qv::Ref<QVTokenAttachmentCell> label = token(QStringLiteral("Role"), QVTokenAttachmentCell::LabelToken);
    label->setDelegate(&delegate);
    const QRectF frame(2, 2, 60, 18);
    const QPoint inside(6, 11); // inside the rounded end, clear of the text
    EXPECT_EQ(drawn(*label, frame).pixelColor(inside), QColor(Qt::white));
    label->mouseEntered(nullptr, frame, { 2, 1 }, view);
    EXPECT_TRUE(label->isHighlighted());
    EXPECT_NE(drawn(*label, frame).pixelColor(inside), QColor(Qt::white));
    EXPECT_FALSE(label->trackMouse(view, frame, 2, false));
    EXPECT_TRUE(delegate.highlightedWhenClicked);
    EXPECT_TRUE(label->isHighlighted());
    EXPECT_EQ(delegate.clicks, (std::vector<qint64> { 2, 2 }));
    label->mouseExited(nullptr, frame, { 2, 1 }, view);
    EXPECT_FALSE(label->isHighlighted());
    EXPECT_EQ(delegate.entered, (std::vector<qv::Range> { { 2, 1 } }));
    EXPECT_EQ(delegate.exited, (std::vector<qv::Range> { { 2, 1 } }));

    // A value token draws its own background and border; mode 0 draws neither.
    qv::Ref<QVTokenAttachmentCell> shaped = token(QString());
    EXPECT_EQ(drawn(*shaped, frame).pixelColor(inside), QColor(222, 231, 248));
    shaped->setMode(QVTokenAttachmentCell::NoShape);
    EXPECT_EQ(drawn(*shaped, frame).pixelColor(inside), QColor(Qt::white));
}
