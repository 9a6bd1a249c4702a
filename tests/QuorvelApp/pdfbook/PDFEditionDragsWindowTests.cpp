// Drags in the book editor of the project window: the book's rows dragged to another place in its list,
// and texts dragged in from the sidebar. With the pointer (press, move, let go), the drags run under a
// display (ctest runs them under Xvfb); the sidebar's drops are also delivered through the list's own drag
// events, which the offscreen platform runs. A new book of a shipped template is signed by the user.

#include "PDFEditionBuildSupport.h"

#include "../export/ExportTestSupport.h"
#include "../window/StorySheetWindowSupport.h"

#include "QuorvelApp/editors/outline/QXProjectOutlineController.h"
#include "QuorvelApp/editors/pdfeditor/QXPDFEditionEditor.h"
#include "QuorvelApp/window/main/MainWindowController.h"

#include "QVAppKit/views/workspace/QXHistoryViewController.h"

#include "platform/foundation/UserName.h"
#include "platform/ui/itemviews/OutlineView.h"

#include "support/MouseDrag.h"

#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <memory>

namespace {

class BookEditorDrags : public windowtest::StorySheetWindowFixture {
protected:
    // Project ▸ New Book…, the question answered and the shipped Blurb template chosen: the book's
    // editor, its list holding the template's title page and table of contents.
    QXPDFEditionEditor* openNewBook(MainWindowController& window)
    {
        chooseMenuItem(window, QStringLiteral("addDigitalEdition"));
        answerAlert(window.window(), QStringLiteral("Create"));
        QXTemplateController* chooser = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (chooser = window.window()->findChild<QXTemplateController*>()) && chooser->isVisible(); }, 3000));
        if (!chooser)
            return nullptr;
        chooseCard(*chooser, QStringLiteral("Blurb Trade Book (Classic)"));
        EXPECT_TRUE(waitForSheetOf<QXPDFEditionEditor>(window));
        // View ▸ Split Editor Vertically: the book stays in the other pane while the sidebar shows
        // the texts it is pressed on in the current one.
        chooseMenuItem(window, "splitViewVertically");
        const QList<QXHistoryViewController*> panes = window.visiblePanes();
        EXPECT_EQ(panes.size(), 2);
        QXPDFEditionEditor* editor = nullptr;
        for (QXHistoryViewController* pane : panes) {
            if (pane != window.currentEditor())
                editor = dynamic_cast<QXPDFEditionEditor*>(pane->selectedViewController());
        }
        EXPECT_TRUE(editor && editor->pdfEdition()) << "the other pane shows the book";
        if (editor) {
            editor->filesTable()->window()->activateWindow();
            QCoreApplication::processEvents();
        }
        return editor;
    }

    // Texts of those titles at the top of the project, in that order.
    RDFResourceList addTexts(MainWindowController& window, const QStringList& titles)
    {
        RDFResourceList texts;
        for (const QString& title : titles)
            texts.append(exporttest::addText(projectOf(window), *projectRoot(window), title, title + QStringLiteral(" is where the boats come in.")));
        QCoreApplication::processEvents();
        return texts;
    }

    // The titles the book's list shows, top down.
    static QStringList rows(QXPDFEditionEditor& editor)
    {
        QStringList titles;
        QAbstractItemModel& model = *editor.filesTable()->model();
        for (int row = 0; row < model.rowCount(); ++row)
            titles << model.index(row, 0).data().toString();
        return titles;
    }
    static QRect rowRect(QXPDFEditionEditor& editor, int row)
    {
        QTableView& table = *editor.filesTable();
        return table.visualRect(table.model()->index(row, 0)) | table.visualRect(table.model()->index(row, 1));
    }
    // In the list's viewport: the gap just above the row, and the middle of the row.
    static QPoint gapBefore(QXPDFEditionEditor& editor, int row) { return rowRect(editor, row).topLeft() + QPoint(rowRect(editor, row).width() / 2, 1); }
    static QPoint onRow(QXPDFEditionEditor& editor, int row) { return rowRect(editor, row).center(); }

    // The sidebar's row of the item, as shown.
    static QRect sidebarRect(MainWindowController& window, const RDFResource& item)
    {
        qv::OutlineView& view = *sidebarOf(window).outlineView();
        const QModelIndex index = view.itemModel()->indexForObject(&item);
        EXPECT_TRUE(index.isValid()) << item.title().toStdString();
        view.scrollTo(index);
        return view.visualRect(index);
    }
    // The items chosen in the sidebar by clicks, the first plain and the others with Ctrl.
    static void selectInSidebar(MainWindowController& window, const RDFResourceList& items)
    {
        qv::OutlineView& view = *sidebarOf(window).outlineView();
        for (qsizetype i = 0; i < items.size(); ++i)
            QTest::mouseClick(view.viewport(), Qt::LeftButton, i == 0 ? Qt::NoModifier : Qt::ControlModifier, sidebarRect(window, *items[i]).center());
        QCoreApplication::processEvents();
        EXPECT_EQ(sidebarOf(window).selectedObjects().size(), items.size());
    }

    static bool isEdited(MainWindowController& window)
    {
        QCoreApplication::processEvents();
        return window.document()->isDocumentEdited() && window.window()->isWindowModified();
    }
    // As after a save: what was done before counts as saved (the undo step of the last event closed first).
    static void markSaved(MainWindowController& window)
    {
        QCoreApplication::processEvents();
        window.document()->updateChangeCount(qv::DocumentChangeType::Cleared);
        QCoreApplication::processEvents();
        EXPECT_FALSE(window.document()->isDocumentEdited());
    }

    // What each of the texts became in the book: a text item of the book's text template that takes its
    // styles, made from that text.
    static void expectTextItems(QXPDFEditionEditor& editor, qsizetype first, const RDFResourceList& texts)
    {
        QXPDFEdition& edition = *editor.pdfEdition();
        const std::optional<qv::ValueDictionary> textTemplate = edition.templateForRole(QStringLiteral("text"));
        ASSERT_TRUE(textTemplate);
        ASSERT_GE(edition.items().size(), first + texts.size());
        for (qsizetype i = 0; i < texts.size(); ++i) {
            const QXPDFEditionItem& item = *edition.items()[first + i];
            EXPECT_EQ(item.resource().get(), texts[i].ptr()) << i;
            EXPECT_EQ(item.title(), texts[i]->title());
            EXPECT_EQ(item.role(), QStringLiteral("text"));
            EXPECT_EQ(item.templatePath(), textTemplate->value(QStringLiteral("path")).toString());
            EXPECT_TRUE(item.shouldReplaceStyles()) << i;
        }
    }
};

// The same with the pointer: a display runs the drag.
class BookEditorDragsOnADisplay : public BookEditorDrags {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() == QLatin1String("offscreen"))
            GTEST_SKIP() << "drag and drop needs a display (the offscreen platform ends every drag at once)";
    }

    // Pressed on the sidebar's item and let go at `target` in the book's list.
    static bool dragFromSidebar(MainWindowController& window, QXPDFEditionEditor& editor, const RDFResource& pressed, QPoint target)
    {
        QWidget& sidebar = *sidebarOf(window).outlineView()->viewport();
        QWidget& list = *editor.filesTable()->viewport();
        return testsupport::dragWithMouse(sidebar, sidebarRect(window, pressed).center(), sidebar.mapFromGlobal(list.mapToGlobal(target)));
    }
};

TEST_F(BookEditorDragsOnADisplay, RowsDraggedToAGapLandThereInTheirOrderAndOneUndoPutsThemBack)
{
    MainWindowController& window = newProject();
    const RDFResourceList texts = addTexts(window, { QStringLiteral("Harbour"), QStringLiteral("Storm"), QStringLiteral("Shore") });
    QXPDFEditionEditor* editor = openNewBook(window);
    ASSERT_TRUE(editor);
    editor->addProjectResources(texts);
    const QStringList before { "Title Page", "Table of Contents", "Harbour", "Storm", "Shore" };
    ASSERT_EQ(rows(*editor), before);
    markSaved(window);

    // Rows 0 and 2 chosen with clicks, then dragged to the gap before row 4.
    QWidget& list = *editor->filesTable()->viewport();
    QTest::mouseClick(&list, Qt::LeftButton, Qt::NoModifier, onRow(*editor, 0));
    QTest::mouseClick(&list, Qt::LeftButton, Qt::ControlModifier, onRow(*editor, 2));
    ASSERT_EQ(editor->selectedRows(), (QList<qsizetype> { 0, 2 }));
    ASSERT_TRUE(testsupport::dragWithMouse(list, onRow(*editor, 0), gapBefore(*editor, 4)));
    const QStringList moved { "Table of Contents", "Storm", "Title Page", "Harbour", "Shore" };
    EXPECT_EQ(rows(*editor), moved);
    QStringList inBook;
    for (const qv::Ref<QXPDFEditionItem>& item : editor->pdfEdition()->items())
        inBook << item->title().value_or(QString());
    EXPECT_EQ(inBook, moved) << "the book's items follow the list";
    EXPECT_EQ(editor->selectedRows(), (QList<qsizetype> { 2, 3 })) << "the moved rows stay chosen";
    EXPECT_TRUE(editor->indexesOfFilesBeingDragged().isEmpty()) << "the drag is over";
    EXPECT_TRUE(editor->pdfEdition()->needsBuild());
    EXPECT_TRUE(isEdited(window)) << "the move marks the project edited";
    // With QV_SCREENSHOT_DIR set, the window after the drop is saved there to be looked at.
    if (const QString shots = qEnvironmentVariable("QV_SCREENSHOT_DIR"); !shots.isEmpty()) {
        QDir().mkpath(shots);
        EXPECT_TRUE(window.window()->grab().save(shots + QStringLiteral("/book-editor-rows-dragged.png")));
    }

    // Edit ▸ Undo once: the old order.
    chooseMenuItem(window, "undo");
    EXPECT_EQ(rows(*editor), before);
    chooseMenuItem(window, "redo");
    EXPECT_EQ(rows(*editor), moved);

    // Let go in the middle of a row: refused, nothing moves.
    markSaved(window);
    QTest::mouseClick(&list, Qt::LeftButton, Qt::NoModifier, onRow(*editor, 4));
    ASSERT_TRUE(testsupport::dragWithMouse(list, onRow(*editor, 4), onRow(*editor, 1)));
    EXPECT_EQ(rows(*editor), moved);
    EXPECT_FALSE(isEdited(window));
}

TEST_F(BookEditorDragsOnADisplay, SidebarTextsDraggedAboveARowAreAddedThereAndAFolderOrARowRefusesThem)
{
    MainWindowController& window = newProject();
    const RDFResourceList texts = addTexts(window, { QStringLiteral("North"), QStringLiteral("East"), QStringLiteral("West") });
    qv::Ref<RDFResource> folder = exporttest::addFolder(projectOf(window), *projectRoot(window), QStringLiteral("Drafts"));
    QXPDFEditionEditor* editor = openNewBook(window);
    ASSERT_TRUE(editor);
    const QStringList before { "Title Page", "Table of Contents" };
    ASSERT_EQ(rows(*editor), before);
    markSaved(window);

    // The three texts chosen in the sidebar, pressed on the middle one and let go above row 1.
    selectInSidebar(window, texts);
    ASSERT_TRUE(dragFromSidebar(window, *editor, *texts[1], gapBefore(*editor, 1)));
    EXPECT_EQ(rows(*editor), (QStringList { "Title Page", "North", "East", "West", "Table of Contents" }));
    expectTextItems(*editor, 1, texts);
    EXPECT_TRUE(isEdited(window)) << "the drop marks the project edited";
    for (const qv::Ref<RDFResource>& text : texts)
        EXPECT_TRUE(std::any_of(projectRoot(window)->items().cbegin(), projectRoot(window)->items().cend(), [&](const qv::Ref<RDFResource>& item) { return item.ptr() == text.ptr(); }))
            << "the texts stay in the project";

    // Edit ▸ Undo once takes all three out.
    chooseMenuItem(window, "undo");
    EXPECT_EQ(rows(*editor), before);

    // Let go on a row, or with a folder among the texts: refused.
    markSaved(window);
    selectInSidebar(window, texts);
    ASSERT_TRUE(dragFromSidebar(window, *editor, *texts[0], onRow(*editor, 1)));
    EXPECT_EQ(rows(*editor), before) << "dropped onto a row";
    selectInSidebar(window, { texts[0], folder });
    ASSERT_TRUE(dragFromSidebar(window, *editor, *texts[0], gapBefore(*editor, 1)));
    EXPECT_EQ(rows(*editor), before) << "a folder among the texts";
    EXPECT_FALSE(isEdited(window));
}

// The sidebar's drag data delivered to the book's list through its own drag events (enter, move, drop),
// as a drag session does: texts go in where let go, a row, a folder or another project's texts refuse
// the whole drop.
class BookEditorDrops : public BookEditorDrags {
protected:
    // The drag data the sidebar makes of its chosen items.
    static std::unique_ptr<QMimeData> sidebarDragData(MainWindowController& window)
    {
        QTreeView& view = *sidebarOf(window).outlineView();
        return std::unique_ptr<QMimeData>(view.model()->mimeData(view.selectionModel()->selectedIndexes()));
    }
    // Whether the list took the drop at `at`, and with what action.
    static Qt::DropAction drop(QXPDFEditionEditor& editor, const QMimeData& data, QPoint at)
    {
        QWidget* target = editor.filesTable()->viewport();
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
        QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        if (!enter.isAccepted())
            return Qt::IgnoreAction;
        QDragMoveEvent move(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        if (!move.isAccepted()) {
            QDragLeaveEvent leave;
            QApplication::sendEvent(target, &leave);
            return Qt::IgnoreAction;
        }
        QDropEvent dropped(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropped);
        QCoreApplication::processEvents();
        return dropped.isAccepted() ? dropped.dropAction() : Qt::IgnoreAction;
    }
};

TEST_F(BookEditorDrops, SidebarTextsAreCopiedIntoTheGapAndRowsFoldersAndOtherProjectsRefuseThem)
{
    MainWindowController& window = newProject();
    const RDFResourceList texts = addTexts(window, { QStringLiteral("North"), QStringLiteral("East"), QStringLiteral("West") });
    qv::Ref<RDFResource> folder = exporttest::addFolder(projectOf(window), *projectRoot(window), QStringLiteral("Drafts"));
    QXPDFEditionEditor* editor = openNewBook(window);
    ASSERT_TRUE(editor);
    const QStringList before { "Title Page", "Table of Contents" };
    markSaved(window);

    selectInSidebar(window, texts);
    std::unique_ptr<QMimeData> three = sidebarDragData(window);
    ASSERT_TRUE(three);
    EXPECT_EQ(drop(*editor, *three, onRow(*editor, 0)), Qt::IgnoreAction) << "onto a row";
    EXPECT_EQ(rows(*editor), before);
    EXPECT_FALSE(isEdited(window));

    // Past the last row: at the end, as a copy (the sidebar keeps its texts).
    const QPoint belowRows = rowRect(*editor, 1).bottomLeft() + QPoint(20, 20);
    ASSERT_LT(belowRows.y(), editor->filesTable()->viewport()->height());
    EXPECT_EQ(drop(*editor, *three, belowRows), Qt::CopyAction);
    EXPECT_EQ(rows(*editor), (QStringList { "Title Page", "Table of Contents", "North", "East", "West" }));
    expectTextItems(*editor, 2, texts);
    EXPECT_TRUE(isEdited(window));
    chooseMenuItem(window, "undo");
    EXPECT_EQ(rows(*editor), before) << "one undo step";

    selectInSidebar(window, { texts[2], folder });
    std::unique_ptr<QMimeData> withFolder = sidebarDragData(window);
    ASSERT_TRUE(withFolder);
    EXPECT_EQ(drop(*editor, *withFolder, gapBefore(*editor, 1)), Qt::IgnoreAction) << "a folder among the texts";
    EXPECT_EQ(rows(*editor), before);

    // The texts of another project's sidebar, dropped into this book.
    MainWindowController& other = newProject();
    const RDFResourceList foreign = addTexts(other, { QStringLiteral("Elsewhere") });
    selectInSidebar(other, foreign);
    std::unique_ptr<QMimeData> fromOther = sidebarDragData(other);
    ASSERT_TRUE(fromOther);
    EXPECT_EQ(drop(*editor, *fromOther, gapBefore(*editor, 1)), Qt::IgnoreAction) << "another project's text";
    EXPECT_EQ(rows(*editor), before);
}

// Project ▸ New Book… of a shipped template, whose author is left empty: the book is signed with the
// user's name, and its built title page prints it.
TEST_F(BookEditorDrags, ANewBookOfAShippedTemplateIsSignedWithTheUsersName)
{
    if (!pdfbuildtest::haveTools() || QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "qpdf and poppler-utils are not installed (scripts/setup installs them)";
    MainWindowController& window = newProject();
    const RDFResourceList texts = addTexts(window, { QStringLiteral("Harbour") });
    QXPDFEditionEditor* editor = openNewBook(window);
    ASSERT_TRUE(editor);
    const QString name = qv::fullUserName();
    ASSERT_FALSE(name.isEmpty());
    EXPECT_EQ(editor->pdfEdition()->author(), name);
    editor->addProjectResources(texts);
    QTest::mouseClick(editor->buildButton(), Qt::LeftButton);
    ASSERT_TRUE(editor->pdfEdition()->pdfData()) << errors.join(u'\n').toStdString();
    const QString text = pdfbuildtest::BookFile(*editor->pdfEdition()->pdfData()).text();
    EXPECT_FALSE(text.contains(QStringLiteral("{{author}}"), Qt::CaseInsensitive)) << text.left(400).toStdString();
    EXPECT_TRUE(text.simplified().contains(name)) << text.left(400).toStdString();
}

} // namespace
