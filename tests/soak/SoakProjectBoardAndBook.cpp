// The storyboard and the book of the soak's project, made in its window as a writer makes them.

#include "SoakBoard.h"
#include "SoakProject.h"

#include "../QuorvelApp/window/StorySheetWindowSupport.h"

#include "QuorvelApp/editors/itemchooser/QXProjectItemChooser.h"
#include "QuorvelApp/editors/pdfeditor/QXPDFEditionEditor.h"
#include "QuorvelApp/model/pdfbook/QXPDFEdition.h"

#include <QTimer>
#include <QTreeWidget>

namespace soak {

namespace {

struct BookSteps : windowtest::StorySheetWindowFixture {
    using StorySheetWindowFixture::answerAlert;
    using StorySheetWindowFixture::chooseCard;
    using StorySheetWindowFixture::chooseMenuItem;
    using StorySheetWindowFixture::waitForSheetOf;
};

// The shipped book template the book is made of.
const QString BookTemplateTitle = QStringLiteral("PDF Edition");

// Project ▸ New Book…, Create, the book template's card and Choose: the new book's editor, or null.
QXPDFEditionEditor* newBook(MainWindowController& window)
{
    BookSteps::chooseMenuItem(window, QStringLiteral("addDigitalEdition"));
    BookSteps::answerAlert(window.window(), QStringLiteral("Create"));
    QXTemplateController* chooser = nullptr;
    if (!QTest::qWaitFor([&] { return (chooser = window.window()->findChild<QXTemplateController*>()) && chooser->isVisible(); }, 3000))
        return nullptr;
    BookSteps::chooseCard(*chooser, BookTemplateTitle);
    return BookSteps::waitForSheetOf<QXPDFEditionEditor>(window);
}

// The add menu's Project Files…, the first chapters (of those there are) selected in the chooser and OK.
bool addChapters(MainWindowController& window, QXPDFEditionEditor& editor)
{
    QStringList chapters;
    for (int n = 1; n <= BookChapters; ++n)
        chapters << QStringLiteral("Chapter %1").arg(n);
    QXPDFEdition* edition = editor.pdfEdition();
    if (!edition)
        return false;
    const qsizetype before = edition->items().size();
    qsizetype chosen = -1;
    QTimer::singleShot(0, window.window(), [&] {
        auto* files = window.window()->findChild<QXProjectItemChooser*>();
        if (!files)
            return;
        QTreeWidget* tree = files->outlineView();
        tree->expandAll();
        for (QTreeWidgetItem* row : tree->findItems(QString(), Qt::MatchContains | Qt::MatchRecursive)) {
            if (chapters.contains(row->text(0)))
                row->setSelected(true);
        }
        chosen = tree->selectedItems().size();
        QTest::mouseClick(files->okButton(), Qt::LeftButton);
    });
    Q_EMIT editor.addMenu()->aboutToShow();
    for (qv::MenuItem* entry : editor.addMenu()->items()) {
        if (entry->action() == QStringLiteral("addProjectResourceAction"))
            entry->trigger();
    }
    return QTest::qWaitFor([&] { return chosen > 0 && edition->items().size() == before + chosen; }, 3000);
}

} // namespace

bool addBoardAndBook(MainWindowController& window, QString* failure)
{
    QXStoryboardController* storyboard = BoardSteps::showStoryboard(window, BoardFolderTitle);
    if (!storyboard) {
        *failure = QStringLiteral("Ctrl+3 on the row \"%1\" showed no storyboard").arg(BoardFolderTitle);
        return false;
    }
    BoardSteps::makeFreeStyle(*storyboard);
    if (!storyboard->isFreeStyle()) {
        *failure = QStringLiteral("the storyboard's context menu did not switch it to free style");
        return false;
    }
    BoardSteps::leaveStoryboard(window);
    QXPDFEditionEditor* book = newBook(window);
    if (!book) {
        *failure = QStringLiteral("Project ▸ New Book… showed no book editor");
        return false;
    }
    if (!addChapters(window, *book)) {
        *failure = QStringLiteral("the book editor's Project Files… did not add the first %1 chapters").arg(BookChapters);
        return false;
    }
    // Built once now, the book is saved with the project from the first save on: later builds change it
    // without growing every save's work.
    QTest::mouseClick(book->buildButton(), Qt::LeftButton);
    if (!book->pdfEdition()->pdfData()) {
        *failure = QStringLiteral("the new book's Build made no PDF");
        return false;
    }
    return true;
}

} // namespace soak
