// Selecting with the mouse, dropping onto the view, and the lazy layout behind what the view shows.

#include "TextViewTestSupport.h"

#include <QMimeData>
#include <QScrollBar>

using namespace qv;
using namespace qv::test;

TEST(TextViewMouseTests, ClicksDragsAndMultipleClicksSelect)
{
    ShownTextView shown(QStringLiteral("alpha beta gamma\nsecond paragraph here"));
    // Mouse events go to the viewport, and the points from pointOfCharacter are used in its
    // coordinates.
    QWidget* surface = shown.view->viewport();
    QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, shown.pointOfCharacter(7));
    EXPECT_EQ(shown.selection(), (Range { 7, 0 }));

    // Shift-click extends from the insertion point.
    QTest::mouseClick(surface, Qt::LeftButton, Qt::ShiftModifier, shown.pointOfCharacter(12));
    EXPECT_EQ(shown.selection(), (Range { 7, 5 }));

    // A drag from one character to another.
    QTest::mousePress(surface, Qt::LeftButton, Qt::NoModifier, shown.pointOfCharacter(17));
    // The move is built by hand to say that no button changed while the left one is held, which is
    // how Qt reports a drag.
    QMouseEvent move(QEvent::MouseMove, shown.pointOfCharacter(23), surface->mapToGlobal(shown.pointOfCharacter(23)), Qt::NoButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(surface, &move);
    QTest::mouseRelease(surface, Qt::LeftButton, Qt::NoModifier, shown.pointOfCharacter(23));
    EXPECT_EQ(shown.selection(), (Range { 17, 6 }));

    // Double click: the word; triple click: the paragraph.
    QTest::mouseDClick(surface, Qt::LeftButton, Qt::NoModifier, shown.pointOfCharacter(8));
    // Character 8 lies in "beta", which covers 6 to 9.
    EXPECT_EQ(shown.selection(), (Range { 6, 4 }));
    // Coming right after the double click, this single click counts as the third. The paragraph it
    // selects includes its newline: 16 characters and the break make 17.
    QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, shown.pointOfCharacter(8));
    EXPECT_EQ(shown.selection(), (Range { 0, 17 }));

    // Ctrl adds a second range.
    QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, shown.pointOfCharacter(0), 600);
    QTest::mouseClick(surface, Qt::LeftButton, Qt::ShiftModifier, shown.pointOfCharacter(5));
    QTest::mousePress(surface, Qt::LeftButton, Qt::ControlModifier, shown.pointOfCharacter(11));
    // No move is sent between press and release, so the release point alone must end the second
    // range, and the first range has to survive it.
    QTest::mouseRelease(surface, Qt::LeftButton, Qt::ControlModifier, shown.pointOfCharacter(16));
    EXPECT_EQ(shown.view->selectedRanges(), (QList<Range> { { 0, 5 }, { 11, 5 } }));
}

TEST(TextViewMouseTests, AClickPastTheTextsEndPutsTheInsertionPointAtTheEnd)
{
    ShownTextView shown(QStringLiteral("short\n"));
    // This point is far below the text, so the insertion point goes behind the newline, to the
    // empty last line at 6.
    QTest::mouseClick(shown.view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 250));
    EXPECT_EQ(shown.selection(), (Range { 6, 0 }));
    // Right of the first line the insertion point stays before the newline, at 5, not at the start
    // of the next line. The delay keeps this from being taken for a double click.
    QTest::mouseClick(shown.view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 8), 600);
    EXPECT_EQ(shown.selection(), (Range { 5, 0 }));
}

TEST(TextViewMouseTests, DroppedTextGoesWhereItIsDroppedAsOneUndoStep)
{
    ShownTextView shown(QStringLiteral("drop here"));
    // The events only point to this data, so it has to outlive them.
    QMimeData data;
    data.setText(QStringLiteral("X"));
    // Character 5 is the "h" of "here". A blank already stands before it, so only the one after
    // the "X" is added.
    const QPoint at = shown.pointOfCharacter(5);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(shown.view->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(shown.view->viewport(), &drop);
    EXPECT_EQ(shown.text(), QStringLiteral("drop X here")) << "Smart Copy/Paste keeps the words apart";
    // Lets whatever the drop left in the event queue run before the undo is asked for.
    turnEventLoop();
    shown.view->doCommandBySelector(QStringLiteral("undo:"));
    EXPECT_EQ(shown.text(), QStringLiteral("drop here"));

    // Files arrive as their paths.
    QMimeData files;
    files.setUrls({ QUrl::fromLocalFile(QStringLiteral("/tmp/notes.txt")) });
    QDragEnterEvent fileEnter(shown.pointOfCharacter(0), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(shown.view->viewport(), &fileEnter);
    QDropEvent fileDrop(shown.pointOfCharacter(0), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(shown.view->viewport(), &fileDrop);
    // Unlike the dropped word, the path is joined to "drop" without a blank.
    EXPECT_EQ(shown.text(), QStringLiteral("/tmp/notes.txtdrop here"));

    // A read-only view takes nothing.
    shown.view->setEditable(false);
    QDragEnterEvent refused(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(shown.view->viewport(), &refused);
    EXPECT_FALSE(refused.isAccepted());
}

TEST(TextViewMouseTests, OnlyTheShownPartOfALongTextIsLaidOut)
{
    QString text;
    // The paragraphs add up to roughly 300,000 characters, so the bound of a twentieth below is
    // about the first 200 paragraphs.
    for (int i = 0; i < 4000; ++i)
        text += QStringLiteral("Paragraph %1 of a long text with enough words to wrap once or twice here.\n").arg(i);
    ShownTextView shown(text);
    // repaint() paints at once instead of queueing an update, so the layout that painting needs is
    // done before it is measured.
    shown.view->viewport()->repaint();
    LayoutManager& layout = *shown.view->layoutManager();
    EXPECT_LT(layout.firstUnlaidGlyphIndex(), text.size() / 20);
    // The scroll range must already allow for the paragraphs not yet laid out, at more than 10
    // pixels each on average.
    EXPECT_GT(shown.view->verticalScrollBar()->maximum(), 4000 * 10);
    // Going to the end lays the text out to there and shows its end.
    shown.key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(shown.selection(), (Range { text.size(), 0 }));
    QRectF caret = shown.view->insertionRectForCharacterIndex(text.size());
    // The selection alone would not show that the view scrolled; the caret's centre has to lie in
    // the visible part.
    EXPECT_TRUE(shown.view->visibleRect().contains(caret.center()));
}
