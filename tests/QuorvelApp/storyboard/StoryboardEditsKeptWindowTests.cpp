// What a writer makes on a storyboard is kept: a card renamed in place and a summary written on the
// Characters board of a Novel project, a note and a picture added on a character's own board, and the
// pictures of a folder's board. Each edit marks the window edited (Quit asks), Undo takes the titles and
// summaries back, and after File ▸ Save, closing and opening the project from its file every board shows
// what was made.

#include "StoryboardWindowSupport.h"

#include "QuorvelApp/editors/storyboard/QXResourceStoryboardController.h"
#include "QuorvelApp/editors/storyboard/QXStoryboardFormatInspector.h"

#include "QVAppKit/editors/boards/QVCardItemContainer.h"
#include "QVAppKit/editors/boards/QVImageFileView.h"
#include "QVAppKit/editors/boards/QVImageItemContainer.h"
#include "QVAppKit/editors/boards/QVNoteItemContainer.h"
#include "QVAppKit/editors/boards/QVPhotoItemContainer.h"
#include "QVAppKit/editors/boards/QVStackCell.h"
#include "QVRDF/RDFConstants.h"

#include <QComboBox>
#include <QMimeData>
#include <QPlainTextEdit>

namespace storyboardtest {
namespace {

const QColor Harbour(40, 110, 160);
const QColor Lantern(200, 150, 30);

class StoryboardEditsKept : public StoryboardWindow {
protected:
    // File ▸ Save as `name` in the scratch folder: the project is no longer edited.
    void saveAs(MainWindowController& window, const QString& name)
    {
        chooseMenuItem(window, "saveDocument");
        answerSavePanel(window.window(), scratch.filePath(name + QStringLiteral(".quorv")));
        waitForSave(*window.quorvelDocument());
        QCoreApplication::processEvents();
        EXPECT_FALSE(window.window()->isWindowModified());
    }
    // What Quit meets: whether the window is marked edited, and so whether closing asks to save.
    static bool quitWouldAsk(MainWindowController& window)
    {
        QCoreApplication::processEvents();
        return window.window()->isWindowModified();
    }
    // Clicks the card, presses Return to edit it in place and types at the editor's caret (a photo's
    // title is all selected, a named card's caret is at the end of its summary), then ends the edit with
    // `end` (Return ends a one-line editor, Escape any).
    static void editCardInPlace(QXStoryboardController& storyboard, qint64 index, const QString& typed, Qt::Key end)
    {
        QVStackView& board = boardOf(storyboard);
        clickCard(storyboard, index);
        QTest::keyClick(&board, Qt::Key_Return);
        ASSERT_TRUE(board.isEditing()) << "no editor for card " << index;
        QTest::keyClicks(QApplication::focusWidget(), typed);
        QTest::keyClick(QApplication::focusWidget(), end);
        QCoreApplication::processEvents();
        ASSERT_FALSE(board.isEditing());
    }
    // View ▸ Inspector ▸ Format, then the Display As pop-up's item with the title, as a click picks it.
    static void displaySelectionAs(MainWindowController& window, QXStoryboardController& storyboard, const QString& title)
    {
        if (!window.inspectorVisible())
            chooseMenuItem(window, "toggleFormatInspector");
        QXStoryboardFormatInspector* inspector = storyboard.storyboardFormatInspector();
        ASSERT_TRUE(inspector);
        QComboBox& kinds = *inspector->displayAsPopup();
        const int index = kinds.findText(title);
        ASSERT_GE(index, 0) << title.toStdString();
        kinds.setCurrentIndex(index);
        emit kinds.activated(index);
        QCoreApplication::processEvents();
    }
    // The picture the board paints of the card showing the item.
    static QImage paintedCard(QXStoryboardController& storyboard, const RDFResource& item)
    {
        QVStackView& board = boardOf(storyboard);
        board.grab();
        for (const auto& stack : board.stackViewItems())
            if (&stack->representedObject() == &item)
                return stack->cell().fullImage();
        return {};
    }
    // Whether the card of the image item shows its picture: its middle has the picture's colour, where an
    // empty well would be white and grey.
    static bool showsPicture(QXStoryboardController& storyboard, const RDFResource& item, const QColor& colour)
    {
        const QImage card = paintedCard(storyboard, item);
        return !card.isNull() && card.pixelColor(card.width() / 2, card.height() / 2) == colour;
    }
    QString pictureFile(const QString& name, const QColor& colour)
    {
        QImage picture(120, 80, QImage::Format_RGB32);
        picture.fill(colour);
        const QString path = scratch.filePath(name);
        EXPECT_TRUE(picture.save(path));
        return path;
    }
    static QXResourceStoryboardController* itemBoard(QXStoryboardController* storyboard)
    {
        auto* board = dynamic_cast<QXResourceStoryboardController*>(storyboard);
        EXPECT_TRUE(board) << "the storyboard of one item";
        return board;
    }
    static QString summaryOf(const qv::Object& item) { return item.valueForKey(QStringLiteral("summary")).toString(); }
};

TEST_F(StoryboardEditsKept, ACardRenamedAndASummaryWrittenOnTheCharactersBoardAreUndoableAndComeBackFromTheFile)
{
    MainWindowController* window = newProjectFromTemplate(QStringLiteral("Novel"));
    ASSERT_TRUE(window);
    saveAs(*window, QStringLiteral("Novel"));
    QXStoryboardController* storyboard = showStoryboard(*window, QStringLiteral("Characters"));
    ASSERT_TRUE(storyboard);
    const QStringList characters { QStringLiteral("Protagonist"), QStringLiteral("Antagonist") };
    ASSERT_EQ(cardTitles(*storyboard), characters);
    const RDFResourceList items = storyboard->representedResourceContainer()->items();

    // The first character's photo renamed in place: its title is all selected, Return ends the edit.
    editCardInPlace(*storyboard, 0, QStringLiteral("Mara Quill"), Qt::Key_Return);
    const QStringList renamed { QStringLiteral("Mara Quill"), QStringLiteral("Antagonist") };
    EXPECT_EQ(cardTitles(*storyboard), renamed);
    EXPECT_TRUE(quitWouldAsk(*window)) << "the rename marks the project edited";
    chooseMenuItem(*window, "undo");
    EXPECT_EQ(cardTitles(*storyboard), characters) << "Undo takes the whole rename back";
    EXPECT_FALSE(quitWouldAsk(*window));
    chooseMenuItem(*window, "redo");
    EXPECT_EQ(cardTitles(*storyboard), renamed);
    chooseMenuItem(*window, "saveDocument");
    waitForSave(*window->quorvelDocument());
    ASSERT_FALSE(quitWouldAsk(*window));

    // The second shown as an index card (Display As), then a line written into its summary in place.
    clickCard(*storyboard, 1);
    displaySelectionAs(*window, *storyboard, QStringLiteral("Index Card"));
    EXPECT_TRUE(quitWouldAsk(*window)) << "Display As marks the project edited";
    const QString summary = summaryOf(*items[1]);
    editCardInPlace(*storyboard, 1, QStringLiteral("Lies to everyone"), Qt::Key_Escape);
    const QString written = summary + QStringLiteral("Lies to everyone");
    EXPECT_EQ(summaryOf(*items[1]), written);
    chooseMenuItem(*window, "undo");
    EXPECT_EQ(summaryOf(*items[1]), summary) << "Undo takes the whole summary back";
    chooseMenuItem(*window, "redo");
    EXPECT_EQ(summaryOf(*items[1]), written);
    quitAsksAndIsCancelled(*window);

    MainWindowController* reopened = saveCloseAndReopenFromRecent(*window);
    ASSERT_TRUE(reopened);
    QXStoryboardController* shown = showStoryboard(*reopened, QStringLiteral("Characters"));
    ASSERT_TRUE(shown);
    EXPECT_EQ(cardTitles(*shown), renamed);
    const RDFResourceList kept = shown->representedResourceContainer()->items();
    ASSERT_EQ(kept.size(), 2);
    EXPECT_EQ(summaryOf(*kept[1]), written);
    EXPECT_TRUE(dynamic_cast<QVCardItemContainer*>(shown->prototypeViewForStack(boardOf(*shown), *kept[1]))) << "still shown as a card";
    EXPECT_TRUE(dynamic_cast<QVPhotoItemContainer*>(shown->prototypeViewForStack(boardOf(*shown), *kept[0]))) << "the other still a photo";
    EXPECT_FALSE(quitWouldAsk(*reopened));
}

TEST_F(StoryboardEditsKept, ANoteAndAPictureAddedOnACharactersBoardMarkTheProjectAndComeBackFromTheFile)
{
    MainWindowController* window = newProjectFromTemplate(QStringLiteral("Novel"));
    ASSERT_TRUE(window);
    saveAs(*window, QStringLiteral("Novel"));
    QXResourceStoryboardController* storyboard = itemBoard(showStoryboard(*window, QStringLiteral("Protagonist")));
    ASSERT_TRUE(storyboard);
    QVStackView& board = boardOf(*storyboard);

    // Ctrl+Return adds a note opened for its text; Escape ends the edit.
    QTest::keyClick(&board, Qt::Key_Return, Qt::ControlModifier);
    QCoreApplication::processEvents();
    ASSERT_EQ(storyboard->relatedResources().size(), 1);
    EXPECT_TRUE(quitWouldAsk(*window)) << "the new note marks the project edited";
    qv::Ref<RDFResource> note = storyboard->relatedResources().first();
    ASSERT_TRUE(dynamic_cast<QVNoteItemContainer*>(board.editView())) << "the note is open for writing";
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Scar on left hand"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(summaryOf(*note), QStringLiteral("Scar on left hand"));
    // Undo takes back the writing, then the note; Redo brings both.
    chooseMenuItem(*window, "undo");
    EXPECT_EQ(summaryOf(*note), QString());
    chooseMenuItem(*window, "undo");
    EXPECT_TRUE(storyboard->relatedResources().isEmpty());
    EXPECT_FALSE(quitWouldAsk(*window));
    chooseMenuItem(*window, "redo");
    chooseMenuItem(*window, "redo");
    ASSERT_EQ(storyboard->relatedResources().size(), 1);
    EXPECT_EQ(storyboard->relatedResources().first().ptr(), note.ptr());
    EXPECT_EQ(summaryOf(*note), QStringLiteral("Scar on left hand"));

    // A picture file dropped on the board: a new image of the project, related and shown.
    chooseMenuItem(*window, "saveDocument");
    waitForSave(*window->quorvelDocument());
    ASSERT_FALSE(quitWouldAsk(*window));
    QMimeData files;
    files.setUrls({ QUrl::fromLocalFile(pictureFile(QStringLiteral("harbour.png"), Harbour)) });
    const QVStackDraggingInfo drop { &files, nullptr, QPointF(300, 60), QVDragOperation::Copy };
    ASSERT_EQ(board.draggingUpdated(drop), QVDragOperation::Copy);
    ASSERT_TRUE(board.performDragOperation(drop));
    QCoreApplication::processEvents();
    ASSERT_EQ(storyboard->relatedResources().size(), 2);
    qv::Ref<RDFResource> picture = storyboard->relatedResources().last();
    EXPECT_TRUE(showsPicture(*storyboard, picture, Harbour));
    quitAsksAndIsCancelled(*window);

    MainWindowController* reopened = saveCloseAndReopenFromRecent(*window);
    ASSERT_TRUE(reopened);
    QXResourceStoryboardController* shown = itemBoard(showStoryboard(*reopened, QStringLiteral("Protagonist")));
    ASSERT_TRUE(shown);
    const RDFResourceList related = shown->relatedResources();
    ASSERT_EQ(related.size(), 2) << "the note and the picture are still related";
    // The relation is read back as a set: the note and the picture are told apart by their kind.
    const qsizetype noteIndex = related[0]->hasResourceType(QVAnnotationClass) ? 0 : 1;
    ASSERT_TRUE(related[noteIndex]->hasResourceType(QVAnnotationClass)) << "the note is still a note";
    ASSERT_FALSE(related[1 - noteIndex]->hasResourceType(QVAnnotationClass));
    EXPECT_EQ(summaryOf(*related[noteIndex]), QStringLiteral("Scar on left hand"));
    EXPECT_EQ(cardTitles(*shown).size(), 3);
    EXPECT_TRUE(showsPicture(*shown, related[1 - noteIndex], Harbour)) << "the picture, not the empty well";
}

TEST_F(StoryboardEditsKept, AFoldersPicturesShowOnItsBoardAfterTheProjectIsOpenedFromItsFile)
{
    MainWindowController& window = newProject();
    qv::Ref<RDFResource> folder = folderOfTexts(window, QStringLiteral("Pictures"), {});
    // Project ▸ Import… with the folder selected, two pictures chosen in the panel.
    const QStringList names { QStringLiteral("harbour.png"), QStringLiteral("lantern.png") };
    pictureFile(names[0], Harbour);
    pictureFile(names[1], Lantern);
    QTreeView& sidebar = outlineViewOf(window);
    clickRow(sidebar, indexOfTitle(sidebar, QStringLiteral("Pictures")));
    ASSERT_TRUE(sidebarOf(window).tryToPerform(QStringLiteral("importFiles"), nullptr));
    auto* panel = qobject_cast<QFileDialog*>(waitForSheet(window.window()));
    ASSERT_TRUE(panel);
    panel->setDirectory(scratch.path());
    auto* name = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(name);
    name->setText(QStringLiteral("\"%1\" \"%2\"").arg(names[0], names[1]));
    QMetaObject::invokeMethod(panel, "accept");
    ASSERT_TRUE(QTest::qWaitFor([&] { return folder->itemCount() == 2; }, 3000)) << "the pictures join the folder";
    const QList<QColor> colours { Harbour, Lantern };

    QXStoryboardController* storyboard = showStoryboard(window, QStringLiteral("Pictures"));
    ASSERT_TRUE(storyboard);
    RDFResourceList pictures = folder->items();
    for (qsizetype i = 0; i < pictures.size(); ++i) {
        ASSERT_TRUE(pictures[i]->hasResourceType(QVImageClass));
        EXPECT_TRUE(dynamic_cast<QVImageItemContainer*>(storyboard->prototypeViewForStack(boardOf(*storyboard), *pictures[i])));
        EXPECT_TRUE(showsPicture(*storyboard, pictures[i], colours[pictures[i]->title().startsWith(QStringLiteral("lantern"))])) << i;
    }

    MainWindowController* reopened = saveCloseAndReopen(window, QStringLiteral("Pictures"));
    ASSERT_TRUE(reopened);
    QXStoryboardController* shown = showStoryboard(*reopened, QStringLiteral("Pictures"));
    ASSERT_TRUE(shown);
    pictures = shown->representedResourceContainer()->items();
    ASSERT_EQ(pictures.size(), 2);
    for (const auto& picture : pictures) {
        EXPECT_TRUE(showsPicture(*shown, picture, colours[picture->title().startsWith(QStringLiteral("lantern"))]))
            << picture->title().toStdString() << " shows the empty well";
        // The stored picture file is named where it lies now, for whatever else reads it (exports).
        const QUrl icon(picture->valueForKey(QStringLiteral("icon")).toString());
        EXPECT_TRUE(reopened->quorvelDocument()->containsURL(icon) && QFileInfo::exists(icon.toLocalFile())) << icon.toString().toStdString();
    }
}

} // namespace
} // namespace storyboardtest
