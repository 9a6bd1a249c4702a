// The book editor: generated items put in their place in book order through the add menu, the remove
// entry's title and its undo, the page or page-with-bleed choice kept for the next editor, the plain
// template's title, items whose texts leave with the trash, building with the progress window, its
// Cancel keeping the old book, the status bar's placards and the dividers kept in the workspace.

#include "PDFEditionBuildSupport.h"
#include "../document/ProjectTestSupport.h"

#include "QuorvelApp/model/pdfbook/QXPDFEditionRoles.h"
#include "QuorvelApp/editors/pdfeditor/QXPDFEditionEditor.h"
#include "QuorvelApp/editors/pdfview/QXPDFView.h"
#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVAppKit/views/statusbar/QXPlacardView.h"
#include "QVAppKit/views/statusbar/QXStatusOptions.h"
#include "QVAppKit/views/workspace/QXSplitView.h"

#include "QVWP/storage/QVStyledTextStorage.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/UserName.h"
#include "platform/ui/itemviews/Pasteboard.h"
#include "platform/ui/menu/MenuItem.h"

#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// The tests lean on these values. "Contents" and "Odd" are looked up by title in the add menu, and
// toc.xml is checked as the path of the added item. The role "no-such-role" has to stay one that
// the book order lacks. The 432 by 648 page with 9 of bleed on each side gives 450 by 666, the
// size the one-page book at the end is made with.
const QByteArray editionWithTemplates = R"({"format": "PDF", "title": "Sea Road", "author": "Ann Reed",
    "pageLayout": {"pageSize": "{432, 648}", "margins": "{54,54,54,54}", "bleed": "{9,9,9,9}"},
    "template": {"title": "Plain", "files": [
        {"path": "text.xml", "role": "text", "title": "Text"},
        {"path": "toc.xml", "role": "toc", "title": "Contents", "generated": true},
        {"path": "odd.xml", "role": "no-such-role", "title": "Odd", "generated": true}]}})";

// Each test gets its own project, edition and defaults. Members are constructed in the order
// written, and edition is opened through project, so it has to stay below it.
class PDFEditionEditorTest : public ::testing::Test {
protected:
    // Holds the defaults file for one test. Editors opened in the same test share it, which is how
    // a choice made in one reaches the next, and nothing carries over to another test.
    QTemporaryDir defaultsFolder;
    PDFEditionTestProject project;
    qv::Ref<QXPDFEdition> edition = project.openEdition(project.folderURL(QStringLiteral("books/Sea Road")), editionWithTemplates);

    void SetUp() override
    {
        // Replaces the process-wide defaults, so the tests neither read nor change the user's own.
        // The fixture's members are constructed before SetUp runs, so the project and edition
        // already exist when the swap happens.
        qv::UserDefaults::setStandardUserDefaults(qv::make<qv::UserDefaults>(defaultsFolder.filePath(QStringLiteral("test.defaults"))));
    }
    // Runs before the fixture's members are destroyed, so the standard defaults are unset while
    // the temporary folder still exists.
    void TearDown() override { qv::UserDefaults::setStandardUserDefaults(nullptr); }

    // The item knows its edition but is not yet in the edition's list; the caller has to put it
    // there with setItems.
    qv::Ref<QXPDFEditionItem> item(const QString& title, const QString& role)
    {
        qv::Ref<QXPDFEditionItem> made = qv::make<QXPDFEditionItem>();
        made->setTitle(title);
        made->setRole(role);
        made->setPdfEdition(edition.ptr());
        return made;
    }
    // Replaces the whole list with one item per role. The role doubles as the title, so tests can
    // pass plain letters and read them back either as roles or as the titles in the list.
    void setRoles(const QStringList& roles)
    {
        QList<qv::Ref<QXPDFEditionItem>> items;
        for (const QString& role : roles)
            items.append(item(role, role));
        edition->setItems(items);
    }
    // The project item, when there is one, is handed over before the edition, so the editor
    // already has it when the edition arrives. The view gets a fixed size but is not shown; tests
    // that need it visible call show() themselves.
    qv::Ref<QXPDFEditionEditor> openEditor(qv::RefPtr<RDFResource> resource = nullptr)
    {
        qv::Ref<QXPDFEditionEditor> editor = qv::make<QXPDFEditionEditor>();
        if (resource)
            editor->setRepresentedObject(qv::Value(resource));
        editor->setPdfEdition(edition.ptr());
        editor->view()->resize(900, 600);
        return editor;
    }
    static QStringList roles(QXPDFEdition& edition)
    {
        QStringList list;
        // An item without a role is listed as an empty string, so positions here match positions
        // in the edition's items.
        for (const qv::Ref<QXPDFEditionItem>& entry : edition.items())
            list << entry->role().value_or(QString());
        return list;
    }
    // The menu entry with the title, the menu opened (filled and validated) as a click opens it.
    static qv::MenuItem* openedEntry(qv::Menu& menu, const QString& title)
    {
        // Emitting the signal by hand runs what opening the menu would run, without a popup that
        // would wait for input.
        Q_EMIT menu.aboutToShow();
        return dynamic_cast<qv::MenuItem*>(menu.itemWithTitle(title));
    }
    // A negative tag matches an entry of any tag; the tag is needed where several entries share
    // one action, as the two displayBoxAction entries do. The menu is opened anew on every call,
    // so titles, states and enabling reflect the editor at that moment.
    static qv::MenuItem* entryWithAction(qv::Menu& menu, const QString& action, qint64 tag = -1)
    {
        Q_EMIT menu.aboutToShow();
        for (qv::MenuItem* entry : menu.items()) {
            if (entry->action() == action && (tag < 0 || entry->tag() == tag))
                return entry;
        }
        return nullptr;
    }
};

TEST_F(PDFEditionEditorTest, AGeneratedItemChosenFromTheAddMenuGoesAfterTheRowsBeforeItInBookOrder)
{
    struct Case {
        QStringList before;
        QStringList after;
    };
    // The new row's place is the number of leading rows that come before a table of contents. In
    // the first case title-page counts and text ends the count, so toc goes in at 1. In the fourth
    // all three rows count, so it goes in at 3, the end.
    const QList<Case> cases {
        { { "title-page", "text", "text" }, { "title-page", "toc", "text", "text" } },
        // Counting stops at the first row that comes after a table of contents.
        { { "text", "toc" }, { "toc", "text", "toc" } },
        { {}, { "toc" } },
        { { "half-title-page", "title-page", "dedication" }, { "half-title-page", "title-page", "dedication", "toc" } },
        // A row of a role the book order lacks comes after every role.
        { { "title-page", "made-up", "text" }, { "title-page", "toc", "made-up", "text" } },
    };
    for (const Case& c : cases) {
        setRoles(c.before);
        qv::Ref<QXPDFEditionEditor> editor = openEditor();
        qv::MenuItem* contents = openedEntry(*editor->addGeneratedItemMenu(), QStringLiteral("Contents"));
        ASSERT_TRUE(contents);
        // The trigger runs inside one undo step, so the single undo below takes back all it did
        // and leaves the edition as it was before.
        project.undoable([&] { contents->trigger(); });
        EXPECT_EQ(roles(*edition), c.after) << c.before.join(u',').toStdString();
        EXPECT_EQ(editor->filesTable()->model()->rowCount(), c.after.size());
        // In the second case the expected list holds toc twice, at 0 and 2. indexOf finds the
        // first, which is the new one, because it lands ahead of the one already there.
        const qsizetype added = c.after.indexOf(QStringLiteral("toc"));
        EXPECT_TRUE(edition->items()[added]->isGeneratedFile());
        EXPECT_EQ(edition->items()[added]->templatePath(), QStringLiteral("toc.xml"));
        EXPECT_TRUE(edition->needsBuild());
        project.undo->undo();
        EXPECT_EQ(roles(*edition), c.before) << "undo takes it out again";
    }
}

TEST_F(PDFEditionEditorTest, AGeneratedTemplateOfARoleNoBookHasAddsNothing)
{
    setRoles({ "title-page", "text" });
    qv::Ref<QXPDFEditionEditor> editor = openEditor();
    qv::MenuItem* odd = openedEntry(*editor->addGeneratedItemMenu(), QStringLiteral("Odd"));
    // The entry is offered in the menu even though its role has no place in the book order; it is
    // choosing it that has no effect.
    ASSERT_TRUE(odd);
    project.undoable([&] { odd->trigger(); });
    EXPECT_EQ(roles(*edition), QStringList({ "title-page", "text" }));
    // A choice that adds nothing must not leave an empty step, which would make the user's next
    // Undo appear to do nothing.
    EXPECT_FALSE(project.undo->canUndo());
}

TEST_F(PDFEditionEditorTest, TheRemoveEntryNamesTheOneSelectedItemAndUndoPutsTheSameItemsBack)
{
    edition->setItems({ item("Title", "title-page"), item("Chapter One", "text"), item("Chapter Two", "text"), item("Chapter Three", "text") });
    // Keeps a reference to each item, so removed ones stay alive. The pointer comparisons below
    // then prove that the same object came back, not a new one at a reused address.
    const QList<qv::Ref<QXPDFEditionItem>> original = edition->items();
    qv::Ref<QXPDFEditionEditor> editor = openEditor();
    struct Case {
        QList<qsizetype> rows;
        QString title;
        bool enabled;
    };
    // The item's title appears only when exactly one row is selected. None and several share the
    // general wording, and enabling is what tells those two apart.
    const QList<Case> cases {
        { {}, QStringLiteral("Remove Selected Items from Book"), false },
        { { 2 }, QStringLiteral("Remove \u201CChapter Two\u201D from Book"), true },
        { { 1, 3 }, QStringLiteral("Remove Selected Items from Book"), true },
    };
    for (const Case& c : cases) {
        editor->selectRows(c.rows);
        // The menu is opened again after every change of selection, since the entry's title and
        // enabling are worked out when it opens.
        qv::MenuItem* remove = entryWithAction(*editor->actionMenu(), QStringLiteral("deleteAction"));
        ASSERT_TRUE(remove);
        EXPECT_EQ(remove->title(), c.title);
        EXPECT_EQ(remove->isEnabled(), c.enabled) << c.title.toStdString();
    }

    // The two selected go in one step; undo puts the same objects back where they were.
    editor->selectRows({ 1, 3 });
    // Rows 1 and 3 go together, leaving the former rows 0 and 2. If they were removed one at a
    // time from the top, row 3 would have shifted to 2 after the first removal.
    project.undoable([&] { entryWithAction(*editor->actionMenu(), QStringLiteral("deleteAction"))->trigger(); });
    ASSERT_EQ(edition->items().size(), 2);
    EXPECT_EQ(edition->items()[0].ptr(), original[0].ptr());
    EXPECT_EQ(edition->items()[1].ptr(), original[2].ptr());
    project.undo->undo();
    ASSERT_EQ(edition->items().size(), 4);
    for (qsizetype row = 0; row < 4; ++row)
        EXPECT_EQ(edition->items()[row].ptr(), original[row].ptr()) << row;

    // The Delete key in the list does the same.
    editor->selectRows({ 0 });
    editor->filesTable()->setFocus();
    // The undo above brought back all four items, so deleting row 0 leaves three, with the former
    // row 1 now first.
    project.undoable([&] { QTest::keyClick(editor->filesTable(), Qt::Key_Delete); });
    EXPECT_EQ(edition->items().size(), 3);
    EXPECT_EQ(edition->items()[0].ptr(), original[1].ptr());
}

TEST_F(PDFEditionEditorTest, ThePageOrThePageWithBleedChoiceIsKeptForTheNextEditor)
{
    // These are the defaults SetUp installed. Every editor of this test reads and writes them,
    // which is how the choice gets from one to the next.
    qv::UserDefaults& defaults = qv::UserDefaults::standardUserDefaults();
    qv::Ref<QXPDFEditionEditor> first = openEditor();
    EXPECT_EQ(first->pdfView()->displayBox(), QXPDFDisplayBox::Trim) << "unset shows the trimmed page";
    EXPECT_EQ(entryWithAction(*first->actionMenu(), QStringLiteral("displayBoxAction"), QXPDFEditionEditor::TrimBoxTag)->state(), qv::ControlState::On);

    // Tag 1 is the entry for the page with bleed. Choosing it shows the media box, stores
    // "page+bleed" and moves the check mark away from the trimmed page's entry.
    entryWithAction(*first->actionMenu(), QStringLiteral("displayBoxAction"), 1)->trigger();
    EXPECT_EQ(defaults.stringForKey(QXPDFEditionControllerDisplayModeKey), QStringLiteral("page+bleed"));
    EXPECT_EQ(first->pdfView()->displayBox(), QXPDFDisplayBox::Media);
    EXPECT_EQ(entryWithAction(*first->actionMenu(), QStringLiteral("displayBoxAction"), QXPDFEditionEditor::TrimBoxTag)->state(), qv::ControlState::Off);
    EXPECT_EQ(entryWithAction(*first->actionMenu(), QStringLiteral("displayBoxAction"), 1)->state(), qv::ControlState::On);
    // A newly opened editor starts from the stored choice. The temporary editor lives until the
    // end of the statement, long enough for its view to be read.
    EXPECT_EQ(openEditor()->pdfView()->displayBox(), QXPDFDisplayBox::Media);

    entryWithAction(*first->actionMenu(), QStringLiteral("displayBoxAction"), QXPDFEditionEditor::TrimBoxTag)->trigger();
    EXPECT_EQ(defaults.stringForKey(QXPDFEditionControllerDisplayModeKey), QStringLiteral("page"));
    EXPECT_EQ(openEditor()->pdfView()->displayBox(), QXPDFDisplayBox::Trim);
}

TEST_F(PDFEditionEditorTest, AnEditionOfThePlainTemplateTakesTheTitleOfItsProjectItem)
{
    qv::Ref<RDFResource> book = project.model->createResource(project.folderURL(QStringLiteral("books/Sea Road")).toString(), QVBookClass);
    book->setTitle(QStringLiteral("My Novel"));
    // A book still titled "Basic PDF" takes the title of its project item, "My Novel". With any
    // other title, here "Sea Road", the book keeps its own although the item is named differently.
    for (const auto& [title, shown] : { std::pair { QStringLiteral("Basic PDF"), QStringLiteral("My Novel") }, std::pair { QStringLiteral("Sea Road"), QStringLiteral("Sea Road") } }) {
        edition->setTitle(title);
        // Opening the editor is what changes the title, so the returned editor is not kept.
        openEditor(qv::RefPtr<RDFResource>(book.ptr()));
        EXPECT_EQ(edition->title(), shown);
    }
}

// A book without an author is signed with the user's name (the shipped templates leave it empty); one
// that names its author keeps it.
TEST_F(PDFEditionEditorTest, ABookWithoutAnAuthorTakesTheUsersNameAndOneWithAnAuthorKeepsIt)
{
    // With an empty user name, the case of the empty author below would pass even if the editor
    // did nothing.
    ASSERT_FALSE(qv::fullUserName().isEmpty());
    // An author that was never set and one set to an empty string are different values of the
    // optional; both have to count as no author.
    for (const std::optional<QString>& author : { std::optional<QString>(), std::optional<QString>(QString()) }) {
        edition->setAuthor(author);
        openEditor();
        EXPECT_EQ(edition->author(), qv::fullUserName());
    }
    edition->setAuthor(QStringLiteral("Ann Reed"));
    openEditor();
    EXPECT_EQ(edition->author(), QStringLiteral("Ann Reed"));
}

// The list's own rows dropped into a gap land there together in their order (the gap counted without
// the dragged rows above it); a drop into the gap just before or after the block changes nothing, and
// one undo step puts the rows back.
TEST_F(PDFEditionEditorTest, MovedRowsLandTogetherInTheirOrderAndOneUndoStepPutsThemBack)
{
    struct Case {
        QList<qsizetype> dragged;
        qsizetype gap;
        QStringList expected;
    };
    // In the first case rows 0 and 2 both lie above gap 4, so the block goes in at 4 - 2 = 2 among
    // the remaining B, D, E, giving B, D, A, C, E. For rows 1 and 2 dropped at gap 3 the place is
    // 3 - 2 = 1 among A, D, E, which is where they already were.
    const QList<Case> cases {
        { { 0, 2 }, 4, { "B", "D", "A", "C", "E" } },
        { { 3, 4 }, 0, { "D", "E", "A", "B", "C" } },
        { { 1, 3 }, 5, { "A", "C", "E", "B", "D" } },
        { { 0 }, -1, { "B", "C", "D", "E", "A" } }, // past the last row
        { { 1, 2 }, 1, { "A", "B", "C", "D", "E" } },
        { { 1, 2 }, 3, { "A", "B", "C", "D", "E" } },
    };
    const QStringList letters { "A", "B", "C", "D", "E" };
    qv::Ref<QXPDFEditionEditor> editor = openEditor();
    for (const Case& test : cases) {
        setRoles(letters);
        // One editor serves all the cases, so its list is read again once the edition has its new
        // items.
        editor->reloadItems();
        qv::Pasteboard pasteboard;
        editor->writeRows(test.dragged, pasteboard);
        // A move needs both the record on the pasteboard and the rows noted as being dragged. The
        // record alone is refused, as the end of this test shows.
        editor->setIndexesOfFilesBeingDragged(test.dragged);
        EXPECT_EQ(editor->validateDrop(pasteboard), QXPDFEditionEditor::DropOperation::Move);
        project.undo->beginUndoGrouping();
        EXPECT_TRUE(editor->acceptDrop(pasteboard, test.gap));
        project.undo->endUndoGrouping();
        // Ends the drag as the list would. It comes after acceptDrop, which still needs the
        // dragged rows to recognise the drop as its own.
        editor->setIndexesOfFilesBeingDragged({});
        EXPECT_EQ(roles(*edition), test.expected) << test.gap;
        EXPECT_TRUE(edition->needsBuild());
        project.undo->undo();
        EXPECT_EQ(roles(*edition), letters) << test.gap;
    }
    // The record of rows alone, once the list's drag is over, is no move.
    qv::Pasteboard stale;
    editor->writeRows({ 0 }, stale);
    EXPECT_EQ(editor->validateDrop(stale), QXPDFEditionEditor::DropOperation::None);
    EXPECT_FALSE(editor->acceptDrop(stale, 3));
    EXPECT_EQ(roles(*edition), letters);
}

// Two panes showing one book: what one editor does to the items the other lists at once, undo included.
TEST_F(PDFEditionEditorTest, AnotherEditorOfTheSameBookListsItsItemsAsTheyChange)
{
    const QStringList letters { "A", "B", "C" };
    setRoles(letters);
    qv::Ref<QXPDFEditionEditor> first = openEditor();
    qv::Ref<QXPDFEditionEditor> second = openEditor();
    // Reads the titles from the list's model and not from the edition, so it shows whether the
    // editor really refreshed its rows.
    const auto listed = [](QXPDFEditionEditor& editor) {
        QStringList titles;
        QAbstractItemModel& model = *editor.filesTable()->model();
        for (int row = 0; row < model.rowCount(); ++row)
            titles << model.index(row, 0).data().toString();
        return titles;
    };
    const QStringList before = listed(*second);
    ASSERT_EQ(before.size(), letters.size());

    qv::Pasteboard pasteboard;
    first->writeRows({ 0 }, pasteboard);
    first->setIndexesOfFilesBeingDragged({ 0 });
    project.undo->beginUndoGrouping();
    // A gap of -1 means past the last row, so row 0 goes to the end and A, B, C becomes B, C, A.
    ASSERT_TRUE(first->acceptDrop(pasteboard, -1));
    project.undo->endUndoGrouping();
    first->setIndexesOfFilesBeingDragged({});
    EXPECT_EQ(listed(*second), listed(*first));
    // The comparison above would also hold if neither list had changed, so the new order is
    // checked against the titles noted before the move.
    EXPECT_EQ(listed(*second), (QStringList { before[1], before[2], before[0] }));

    project.undo->undo();
    EXPECT_EQ(listed(*second), before);
}

TEST_F(PDFEditionEditorTest, EmptyingTheTrashRemovesTheItemsOfItsTextsInOneStep)
{
    qv::Ref<RDFResource> one = project.addText(QStringLiteral("One.xml"));
    qv::Ref<RDFResource> two = project.addText(QStringLiteral("Two.xml"));
    qv::Ref<RDFResource> kept = project.addText(QStringLiteral("Kept.xml"));
    // The kept text sits between the two that are deleted, and the trash later names them in the
    // opposite order. The items therefore have to be found by their text, not by position.
    QList<qv::Ref<QXPDFEditionItem>> items { item("One", "text"), item("Kept", "text"), item("Two", "text") };
    items[0]->setResource(qv::RefPtr<RDFResource>(one.ptr()));
    items[1]->setResource(qv::RefPtr<RDFResource>(kept.ptr()));
    items[2]->setResource(qv::RefPtr<RDFResource>(two.ptr()));
    edition->setItems(items);
    qv::Ref<QXPDFEditionEditor> editor = openEditor();
    qv::Ref<RDFResource> elsewhere = project.addText(QStringLiteral("Elsewhere.xml"));
    // The book's project announces what its trash deletes; another project's trash is not the book's.
    projecttest::DataHome home;
    qv::Ref<QuorvelDocument> document = projecttest::makeEmptyProject<QuorvelDocument>(QStringLiteral("Sea Road"));
    qv::Ref<QuorvelDocument> otherProject = projecttest::makeEmptyProject<QuorvelDocument>(QStringLiteral("Other"));
    // The editor takes trash announcements from the document set here, so this has to come before
    // the first one is sent.
    editor->setDocument(document.ptr());

    // The other project names texts that are in this book. Nothing may go, because what counts is
    // which project announces the deletion, not just which texts it names.
    project.undoable([&] { otherProject->trashWillEmpty().send({ two, one }); });
    EXPECT_EQ(edition->items().size(), 3) << "another project's trash removes nothing";
    project.undoable([&] { document->trashWillEmpty().send({ elsewhere }); });
    EXPECT_EQ(edition->items().size(), 3) << "another text's trash removes nothing";
    project.undoable([&] { document->trashWillEmpty().send({ two, one }); });
    ASSERT_EQ(edition->items().size(), 1);
    EXPECT_EQ(edition->items()[0].ptr(), items[1].ptr());
    project.undo->undo();
    EXPECT_EQ(edition->items().size(), 3) << "one step";
}

// A novel of a title page and three chapters whose texts are in place.
class PDFEditionEditorBuildTest : public PDFEditionEditorTest {
protected:
    void SetUp() override
    {
        // The base SetUp installs the test's defaults and has to run here too, since this override
        // replaces it.
        PDFEditionEditorTest::SetUp();
        QList<qv::Ref<QXPDFEditionItem>> items;
        for (const QString& title : { QStringLiteral("Title"), QStringLiteral("Chapter One"), QStringLiteral("Chapter Two"), QStringLiteral("Chapter Three") }) {
            qv::Ref<QXStyledTextObject> text = qv::make<QXStyledTextObject>();
            text->setTextStorage(QVStyledTextStorage::create());
            // The text is put straight into an empty storage in memory, so the build has a source
            // for every item without any text files in the project.
            text->textStorage()->replaceCharactersInRange(qv::Range(0, 0), title + QStringLiteral(" tells of the sea.\n"));
            items.append(item(title, title == QStringLiteral("Title") ? QStringLiteral("title-page") : QXPDFEditionRoles::TextRole));
            items.last()->setStyledTextObject(text);
        }
        edition->setItems(items);
    }
};

TEST_F(PDFEditionEditorBuildTest, TheBuildButtonBuildsTheBookIntoTheViewerWithAProgressWindow)
{
    if (!pdfbuildtest::haveTools())
        GTEST_SKIP() << "qpdf and poppler-utils are not installed (scripts/setup installs them)";
    qv::Ref<QXPDFEditionEditor> editor = openEditor();
    editor->view()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor->view()));
    EXPECT_EQ(editor->pdfDocument(), nullptr) << "nothing built yet";
    edition->setNeedsBuild(true);

    bool sawProgress = false;
    // The click below does not return until the build is over. The zero timer fires when the build
    // lets events run, while the progress window is up; if it fired later, sawProgress would stay
    // false.
    QTimer::singleShot(0, editor->view(), [&] { sawProgress = editor->progressWindow() && editor->progressWindow()->isVisible(); });
    QTest::mouseClick(editor->buildButton(), Qt::LeftButton);
    EXPECT_TRUE(sawProgress);
    EXPECT_EQ(editor->progressWindow(), nullptr) << "gone once built";
    ASSERT_TRUE(editor->pdfDocument());
    // Four short items make one page each, so page index and row index are the same in the checks
    // below.
    EXPECT_EQ(editor->pdfDocument()->pageCount(), 4);
    EXPECT_EQ(editor->pdfView()->document(), editor->pdfDocument());
    EXPECT_FALSE(edition->needsBuild());
    // The pages carry the guides of the edition's layout.
    EXPECT_EQ(editor->pdfDocument()->pageAtIndex(1).bodyRect(), edition->pageFramesForPage(1).bodyRect);

    // A click on a page selects the item that made it.
    QXPDFView& view = *editor->pdfView();
    view.scrollToPoint(QPoint(0, 0));
    // The view's click callback is called directly with page index 2, so no mouse position has to
    // be worked out. That page came from row 2.
    editor->pdfViewWillClickOnPage(view, 2, QPointF());
    EXPECT_EQ(editor->selectedRows(), QList<qsizetype>({ 2 }));
}

TEST_F(PDFEditionEditorBuildTest, CancelInTheProgressWindowKeepsTheOldBook)
{
    if (!pdfbuildtest::haveTools())
        GTEST_SKIP() << "qpdf and poppler-utils are not installed (scripts/setup installs them)";
    qv::Ref<QXPDFEditionEditor> editor = openEditor();
    editor->view()->show();
    ASSERT_TRUE(editor->rebuildPDFEdition());
    // Holds the bytes of the first build on their own, to compare with what the edition and the
    // viewer have after the cancelled one.
    const QByteArray oldBook = *edition->pdfData();
    // The book changes: the chapters drop their pages.
    for (const qv::Ref<QXPDFEditionItem>& entry : edition->items())
        entry->invalidateLayout();

    // Cancel is pressed as soon as the window is up; the build ends at the next item.
    QTimer::singleShot(0, editor->view(), [&] {
        // A failed assertion here leaves just the lambda. The build would then run to its end, and
        // the check below that it returns false would fail as well.
        ASSERT_TRUE(editor->progressWindow());
        auto* cancel = editor->progressWindow()->findChild<QPushButton*>();
        ASSERT_TRUE(cancel);
        QTest::mouseClick(cancel, Qt::LeftButton);
    });
    EXPECT_FALSE(editor->rebuildPDFEdition());
    // Both the edition's data and the document in the viewer must still be the earlier book; a
    // cancelled build replaces neither.
    EXPECT_EQ(*edition->pdfData(), oldBook);
    ASSERT_TRUE(editor->pdfDocument());
    EXPECT_EQ(editor->pdfDocument()->dataRepresentation(), oldBook);
}

TEST_F(PDFEditionEditorTest, TheDividersAreKeptInTheWorkspaceAndComeBackWhenTheEditorAppears)
{
    setRoles({ "title-page", "text" });
    qv::Ref<QXPDFEditionEditor> first = openEditor();
    // The view is shown first so that the panes have their laid-out sizes, which the new positions
    // are worked out from.
    first->view()->show();
    for (const auto& [split, position] : { std::pair { first->mainSplitView(), 300 }, std::pair { first->tableSplitView(), 150 } }) {
        const QList<int> sizes = split->sizes();
        // The sum of the two sizes stays the same, so the first pane gets exactly the wanted
        // width. Sizes of 400 and 490, for example, become 300 and 590.
        split->setSizes({ position, sizes[0] + sizes[1] - position });
    }
    qv::ValueDictionary workspace;
    first->encodeWorkspace(workspace);
    EXPECT_EQ(workspace.value(QXPDFEditionMainSplitPositionKey).toDouble(), 300);
    EXPECT_EQ(workspace.value(QXPDFEditionTableSplitPositionKey).toDouble(), 150);

    // Handed in before the view appears, the workspace waits for it.
    qv::Ref<QXPDFEditionEditor> second = openEditor();
    second->decodeWorkspace(workspace);
    second->view()->show();
    EXPECT_EQ(second->mainSplitView()->positionOfDividerAtIndex(0), 300);
    EXPECT_EQ(second->tableSplitView()->positionOfDividerAtIndex(0), 150);

    // A missing or zero position leaves its divider where it is.
    const int table = second->tableSplitView()->positionOfDividerAtIndex(0);
    // The two keys are handled separately: 250 moves the main divider, while the zero for the
    // table leaves that one at its earlier place.
    second->decodeWorkspace({ { QXPDFEditionMainSplitPositionKey, 250.0 }, { QXPDFEditionTableSplitPositionKey, 0.0 } });
    EXPECT_EQ(second->mainSplitView()->positionOfDividerAtIndex(0), 250);
    EXPECT_EQ(second->tableSplitView()->positionOfDividerAtIndex(0), table);
    // Neither pane goes below its least size.
    second->decodeWorkspace({ { QXPDFEditionMainSplitPositionKey, 20.0 } });
    // The requested 20 is less than the pane may have, so the divider stops at the least column
    // width.
    EXPECT_EQ(second->mainSplitView()->positionOfDividerAtIndex(0), QXPDFEditionEditor::MinimumColumnWidth);
}

TEST_F(PDFEditionEditorBuildTest, ThePlacardsShowThePageCountWhetherTheBookIsUpToDateAndTheSelection)
{
    if (!pdfbuildtest::haveTools())
        GTEST_SKIP() << "qpdf and poppler-utils are not installed (scripts/setup installs them)";
    // Set before the editor opens, so the state placard starts as out-of-date.
    edition->setNeedsBuild(true);
    qv::Ref<QXPDFEditionEditor> editor = openEditor();
    // These pointers are kept for the whole test. The editor changes the titles of the same
    // placards in place, so each check below reads the current text.
    QXPlacardView* pages = editor->placardForOption(QXStatusOptionStats);
    QXPlacardView* state = editor->placardForOption(QXStatusOptionShortcuts);
    QXPlacardView* selection = editor->placardForOption(QXStatusOptionSelectionInfo);
    ASSERT_TRUE(pages && state && selection);
    EXPECT_EQ(pages->title(), QStringLiteral("0 pages")) << "nothing built yet";
    EXPECT_EQ(state->title(), QStringLiteral("PDF is out-of-date"));
    EXPECT_EQ(selection->title(), QStringLiteral("No Selection"));
    EXPECT_EQ(editor->placardForOption(QXStatusOptionKind)->title(), QStringLiteral("PDF Book"));
    // Both the empty choice and a name the editor does not know give null, so callers have to
    // check the result.
    EXPECT_EQ(editor->placardForOption(QXStatusOptionNone), nullptr);
    EXPECT_EQ(editor->placardForOption(QStringLiteral("QXStatusOptionMadeUp")), nullptr);
    EXPECT_EQ(editor->placardForOption(QXStatusOptionStats), pages) << "the editor keeps its placards";

    // The selection, by rows and by a click on a page.
    editor->selectRows({ 1 });
    EXPECT_EQ(selection->title(), QStringLiteral("Chapter One"));
    editor->selectRows({ 1, 3 });
    EXPECT_EQ(selection->title(), QStringLiteral("Multiple Selection"));

    editor->view()->show();
    ASSERT_TRUE(editor->rebuildPDFEdition());
    EXPECT_EQ(pages->title(), QStringLiteral("4 pages"));
    EXPECT_EQ(state->title(), QStringLiteral("PDF is up-to-date"));
    // A click on page index 3 replaces the selection of rows 1 and 3 with the one item that made
    // the page, and the placard follows.
    editor->pdfViewWillClickOnPage(*editor->pdfView(), 3, QPointF());
    EXPECT_EQ(selection->title(), QStringLiteral("Chapter Three"));

    // While shown, the editor looks for changes every 2 seconds; a change of an item shows at the next look.
    ASSERT_TRUE(editor->modificationTimer());
    EXPECT_EQ(editor->modificationTimer()->timeInterval(), 2.0);
    EXPECT_TRUE(editor->modificationTimer()->repeats());
    edition->items()[2]->invalidateSourceFile();
    // Firing the timer by hand does the next look at once, so the test need not wait out the two
    // seconds.
    editor->modificationTimer()->fire();
    EXPECT_EQ(state->title(), QStringLiteral("PDF is out-of-date"));
    editor->view()->hide();
    EXPECT_FALSE(editor->modificationTimer()) << "no looking while hidden";
}

// A book of one page reads "1 page".
TEST_F(PDFEditionEditorTest, ABookOfOnePageSaysSo)
{
    // The finished data is put into the edition directly, so the page count comes from the PDF
    // itself and no build is run.
    edition->setPdfData(pdfbuildtest::pdfWithPages(QStringLiteral("Title"), 1, QSizeF(450, 666)));
    qv::Ref<QXPDFEditionEditor> editor = openEditor();
    EXPECT_EQ(editor->statsPlacard()->title(), QStringLiteral("1 page"));
}

} // namespace
