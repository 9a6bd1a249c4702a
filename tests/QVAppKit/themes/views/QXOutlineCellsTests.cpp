// Outline row cells: heading over body, editing that selects the heading, marked search matches.

#include "QVAppKit/views/themes/views/QXOutlineCells.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>

#include <gtest/gtest.h>

// Tests three outline delegates, largely without showing a view. Plain strings check where a
// heading ends. An editor is then taken through the steps a view would perform: create it, fill it
// from the model, change the text and write it back. Search-match formats are computed from index
// sets, and the popup cell is painted into transparent images so that its extent and its
// indifference to selection can be read from pixels.
TEST(QXOutlineCellDelegate, TheFirstParagraphIsTheHeadingWithItsTerminator)
{
    struct Case {
        const char* text;
        // The first offset stops before the line terminator, the second after it; without a
        // terminator both are the text length.
        qsizetype contentsEnd, end;
    };
    // For "Title\r\nSummary" the heading's contents end at 5, and the two-character terminator
    // moves the end to 7. A leading newline gives an empty heading that still owns its terminator:
    // 0 and 1.
    for (const Case& c : { Case { "One line", 8, 8 }, Case { "Title\nSummary line", 5, 6 }, Case { "Title\r\nSummary", 5, 7 },
             Case { "\nSummary", 0, 1 }, Case { "", 0, 0 } }) {
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(QXOutlineCellDelegate::headingContentsEnd(text), c.contentsEnd) << c.text;
        EXPECT_EQ(QXOutlineCellDelegate::headingEnd(text), c.end) << c.text;
    }
    const QXOutlineCellAttributes heading = QXOutlineCellDelegate::defaultHeadingAttributes();
    EXPECT_TRUE(heading.font.bold());
    EXPECT_EQ(heading.paragraphSpacing, 6);
    EXPECT_TRUE(heading.truncatesTail);
    EXPECT_FALSE(QXOutlineCellDelegate::defaultBodyAttributes().font.bold());
}

TEST(QXOutlineCellDelegate, EditingSelectsTheHeadingWithoutItsNewlineAndReadsBackOneString)
{
    QStandardItemModel model;
    model.appendRow(new QStandardItem(QStringLiteral("Chapter One\nIn which the hero leaves home.")));
    QXOutlineCellDelegate delegate;
    QWidget parent;
    QStyleOptionViewItem option;
    QWidget* editor = delegate.createEditor(&parent, option, model.index(0, 0));
    auto* text = dynamic_cast<QPlainTextEdit*>(editor);
    // The cast gives null for any other editor type, so the test has to stop before using the
    // pointer.
    ASSERT_TRUE(text);
    EXPECT_EQ(text->frameShape(), QFrame::NoFrame);
    delegate.setEditorData(editor, model.index(0, 0));
    EXPECT_EQ(text->textCursor().selectedText(), QStringLiteral("Chapter One"));
    // Inserting replaces the selected heading. The newline lies outside the selection and
    // survives, which keeps the body a separate paragraph.
    text->textCursor().insertText(QStringLiteral("Prologue"));
    delegate.setModelData(editor, &model, model.index(0, 0));
    EXPECT_EQ(model.index(0, 0).data().toString(), QStringLiteral("Prologue\nIn which the hero leaves home."));
    EXPECT_GT(delegate.sizeHint(option, model.index(0, 0)).height(), QFontMetrics(QXOutlineCellDelegate::defaultHeadingAttributes().font).height())
        << "heading and summary take two lines";
}

TEST(QXHighlightingCellDelegate, MarksEachRunOfMatchesInTheRowsColour)
{
    QPalette palette;
    palette.setColor(QPalette::HighlightedText, Qt::white);
    EXPECT_TRUE(QXHighlightingCellDelegate::highlightFormats(qv::IndexSet(), false, palette).isEmpty());
    qv::IndexSet indices;
    // Each pair is a start and a length: { 2, 3 } covers 2 to 4 and { 10, 4 } covers 10 to 13. The
    // gap between them keeps two separate formats.
    indices.addIndexesInRange({ 2, 3 });
    indices.addIndexesInRange({ 10, 4 });
    const QList<QTextLayout::FormatRange> normal = QXHighlightingCellDelegate::highlightFormats(indices, false, palette);
    ASSERT_EQ(normal.size(), 2);
    EXPECT_EQ(normal[0].start, 2);
    EXPECT_EQ(normal[0].length, 3);
    EXPECT_EQ(normal[1].start, 10);
    EXPECT_EQ(normal[1].format.underlineStyle(), QTextCharFormat::SingleUnderline);
    EXPECT_EQ(normal[1].format.underlineColor(), QColor(255, 204, 0));
    EXPECT_NEAR(normal[1].format.background().color().alphaF(), 0.2, 0.01);
    const QList<QTextLayout::FormatRange> selected = QXHighlightingCellDelegate::highlightFormats(indices, true, palette);
    // On a selected row the underline follows the palette's highlighted text, set to white above,
    // instead of the fixed yellow.
    EXPECT_EQ(selected[0].format.underlineColor(), QColor(Qt::white));
}

TEST(QXOutlinePopupCellDelegate, DrawsNineteenPointsHighWhateverTheRowAndSelection)
{
    const QRect row(0, 0, 120, 40);
    EXPECT_EQ(QXOutlinePopupCellDelegate::frameForRow(row), QRect(0, 0, 120, 19));
    QStandardItemModel model;
    model.appendRow(new QStandardItem(QStringLiteral("First Draft")));
    QXOutlinePopupCellDelegate delegate;
    // The title starts 3 points below the top of its bounds: 10 + 3 = 13.
    EXPECT_EQ(delegate.titleRectForBounds(QRect(0, 10, 120, 19), nullptr).top(), 13);
    auto render = [&](bool selected) {
        QImage image(row.size(), QImage::Format_ARGB32);
        // On a transparent ground, alpha 0 means that the delegate drew nothing there.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = row;
        option.state = QStyle::State_Enabled | (selected ? QStyle::State_Selected : QStyle::State_None);
        delegate.paint(&painter, option, model.index(0, 0));
        return image;
    };
    const QImage plain = render(false);
    EXPECT_EQ(plain, render(true)) << "selection changes nothing";
    // The 19-point frame covers y 0 to 18, and x 60 is the middle of the row.
    for (int y = 20; y < 40; ++y)
        ASSERT_EQ(qAlpha(plain.pixel(60, y)), 0) << "nothing below the 19-point frame at " << y;
}
