// PDF books from the export panel, as a writer makes them: File ▸ Export… ▸ Digital Edition ▸ PDF with
// texts chosen, an option set, the choice changed on the first page, the texts put in order and one made
// the table of contents, then the book's title and the file; and File ▸ Save as Template… ▸ Book Template
// through the panel's template steps, whose template makes a new book that builds. The PDFs are judged
// with qpdf and poppler's tools, which scripts/setup installs: without them these tests fail.

#include "../pdfbook/PDFEditionBuildSupport.h"
#include "../templates/TemplateChooserSupport.h"
#include "ExportPanelWindowSupport.h"

#include "QuorvelApp/window/export/QXPDFBookExportController.h"
#include "QuorvelApp/editors/pdfeditor/QXPDFEditionEditor.h"
#include "QuorvelApp/window/templates/QXSaveAsTemplateController.h"
#include "QuorvelApp/editors/templates/QXTemplateController.h"
#include "QuorvelApp/model/templates/TemplateFiles.h"

#include "QVAppKit/model/nativeformat/QVTextStorageODFAdditions.h"
#include "QVAppKit/views/workspace/QXHistoryViewController.h"
#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/util/QVWPFileManagerAdditions.h"

#include "platform/foundation/JSONSerialization.h"
#include "platform/foundation/PropertyListSerialization.h"
#include "platform/foundation/RegularFile.h"

#include <QDir>
#include <QDoubleSpinBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace windowtest;

namespace {

// The columns of the file tables.
constexpr int RoleColumn = 1;
// Columns count from 0, where the title is. The role is a combo box set as the cell's widget,
// while this switch is the check state of the cell's item, so the two are reached in different
// ways.
constexpr int SmartQuotesColumn = 2;

// A text of the project: a first paragraph in the heading style (when given), then body paragraphs.
qv::Ref<RDFResource> addText(QuorvelDocument& document, RDFResource& container, const QString& title, const QString& heading, const QStringList& body)
{
    // The same sheet gives the paragraphs their styles and is handed to the ODF writer as a
    // document attribute, so the saved text carries the styles it uses.
    qv::Ref<QVStylesheet> sheet = QVStylesheet::defaultStylesheet();
    qv::Ref<QVStyledTextStorage> storage = QVStyledTextStorage::create();
    // With an empty heading the text has body paragraphs only. The contents texts are made this
    // way, so that they add no chapter heading of their own to the bookmarks.
    if (!heading.isEmpty())
        storage->replaceCharactersInRange(qv::Range(0, 0), heading + QLatin1Char('\n'), sheet->styleForHeaderLevel(1)->attributes());
    for (const QString& paragraph : body)
        storage->replaceCharactersInRange(qv::Range(storage->length(), 0), paragraph + QLatin1Char('\n'), sheet->styleForDisplayName(QStringLiteral("Body Text"))->attributes());
    // The range covers the whole storage. If the conversion fails the expectation records it and
    // an empty file is written, so the test goes on but is already marked as failed.
    const std::optional<QByteArray> data = OpenDocAdditions::ODFFromRange(storage, { 0, storage->length() }, qv::ValueDictionary { { QVStylesheetDocumentAttribute, qv::Value(sheet) } });
    EXPECT_TRUE(data);
    // The file's name is the title without its spaces: "The Harbour" becomes TheHarbour.xml, a
    // name the template test looks for again inside the saved template. Two titles that differ
    // only in spaces would write to the same file. The title is copied first because remove()
    // changes the string in place.
    const QString path = document.temporaryDirectory() + QStringLiteral("/notes/") + QString(title).remove(u' ') + QStringLiteral(".xml");
    projecttest::writeFile(path, data.value_or(QByteArray()));
    // The resource is found by the path of the file just written. It is then added to the
    // container, so the order of the calls gives the tree order that the file tables are expected
    // to show.
    qv::Ref<RDFResource> item = document.model()->createResource(RDFResource::URIForPath(path), QVNoteClass);
    item->setTitle(title);
    container.addItem(item);
    return item;
}

// A chapter: its heading, then enough body to fill more than a page.
qv::Ref<RDFResource> addChapter(QuorvelDocument& document, RDFResource& container, const QString& title, const QString& firstLine)
{
    // The first line is different in each chapter of the order test, which lets a search of the
    // PDF's text tell which chapters are in it. The filler is 12 paragraphs of 4 sentences; its
    // length puts the chapters on different starting pages, without which the page number checks
    // would prove little.
    QStringList body { firstLine };
    for (int p = 0; p < 12; ++p)
        body << QStringLiteral("Paragraph %1 of %2 follows the boats out past the lighthouse and back again. ").arg(p).arg(title).repeated(4);
    return addText(document, container, title, title, body);
}

// The tests drive the panel through real clicks and keys and then judge the PDF that was written.
// Several static helpers use ASSERT, which ends just the helper; callers that depend on the
// outcome wrap the call in ASSERT_NO_FATAL_FAILURE so that the test stops as well.
class ExportPDFBookWindowTest : public ExportPanelWindowFixture {
protected:
    QTemporaryDir out;

    void SetUp() override
    {
        // The base fixture is set up before the tools are looked for. A fatal failure in SetUp
        // keeps the test body from running, so a missing tool is reported once and by name instead
        // of as a row of odd PDF failures.
        ExportPanelWindowFixture::SetUp();
        // The books are judged by these tools; a machine without them cannot pass.
        ASSERT_TRUE(pdfbuildtest::haveTools()) << "qpdf and pdfinfo are needed (scripts/setup installs them)";
        ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) << "pdftotext is needed (scripts/setup installs it)";
    }

    static QStringList rowTitles(QTableWidget& table)
    {
        // Reads column 0 from the top down, so the result is the order of the texts as the table
        // has it at that moment; call it again after a move.
        QStringList titles;
        for (int row = 0; row < table.rowCount(); ++row)
            titles.append(table.item(row, 0)->text());
        return titles;
    }
    // Clicks the row's first cell, as the user selects a row.
    static void clickRow(QTableWidget& table, int row)
    {
        // Item views take mouse events on their viewport, and visualItemRect gives its rectangle
        // in the viewport's coordinates, so the click is sent there and not to the table.
        QTest::mouseClick(table.viewport(), Qt::LeftButton, Qt::NoModifier, table.visualItemRect(table.item(row, 0)).center());
    }
    // Turns a switch of the table with the keyboard: the cell made current by a click, then Space.
    static void toggleSwitch(QTableWidget& table, int row, int column)
    {
        table.setFocus();
        // A cell scrolled out of sight has a rectangle outside the viewport, and a click there
        // would miss it.
        table.scrollToItem(table.item(row, column));
        const QRect cell = table.visualItemRect(table.item(row, column));
        // The click lands two pixels inside the right edge, away from the check box at the left. A
        // click on the box could turn the switch by itself, and the Space below would turn it
        // back.
        QTest::mouseClick(table.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(cell.right() - 2, cell.center().y()));
        // Space goes to the current cell, so both coordinates are checked before the key is sent;
        // otherwise another row's switch could be turned unnoticed.
        ASSERT_EQ(table.currentRow(), row);
        ASSERT_EQ(table.currentColumn(), column);
        QTest::keyClick(&table, Qt::Key_Space);
    }
    // Types over what the field shows (no Return: in a sheet it would press the default button).
    static void typeInto(QWidget& field, const QString& text)
    {
        field.setFocus();
        // A spin box is not a QLineEdit, though it contains one, so it needs its own branch. In
        // both branches selecting everything first makes the typed text replace the old value: 9
        // typed over 0 gives 9 and not 09 or 90.
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(&field)) {
            spin->selectAll();
            QTest::keyClicks(spin, text);
            return;
        }
        auto* line = qobject_cast<QLineEdit*>(&field);
        ASSERT_TRUE(line);
        line->selectAll();
        QTest::keyClicks(line, text);
    }
    // Picks the pop-up's entry at `index` by keyboard.
    static void chooseIndex(QComboBox& popup, int index)
    {
        popup.setFocus();
        QTest::keyClick(&popup, Qt::Key_Home);
        // Home starts from the first entry and each Down moves one on, so index 1 takes a single
        // Down. The count of entries bounds the loop: an index that cannot be reached ends in the
        // assertion below and not in an endless loop.
        for (int step = 0; step < popup.count() && popup.currentIndex() != index; ++step)
            QTest::keyClick(&popup, Qt::Key_Down);
        ASSERT_EQ(popup.currentIndex(), index);
    }
    static void clickButton(QWidget& parent, const QString& name)
    {
        auto* button = parent.findChild<QPushButton*>(name);
        // A click on a hidden or disabled button would do nothing and the test would fail
        // somewhere later, so the state is checked here and the button named.
        ASSERT_TRUE(button && button->isVisible() && button->isEnabled()) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // The sheet on the window once it is of that kind.
    template<typename Sheet>
    static Sheet* waitForSheetOfKind(QWidget* window)
    {
        Sheet* sheet = nullptr;
        // One sheet can follow another on the same window, so being attached is not enough: the
        // cast gives null for no sheet and for a sheet of another kind, and the wait goes on.
        // After 3 seconds the result is null, which callers must check.
        EXPECT_TRUE(QTest::qWaitFor([&] { return (sheet = dynamic_cast<Sheet*>(qv::attachedSheet(window))) != nullptr; }, 3000));
        return sheet;
    }
    // File ▸ Export… ▸ Digital Edition ▸ PDF with the texts checked, then the book's title typed and
    // Export…, which puts the save panel on the window. A `contents` text, checked last, is moved to the
    // front and made the book's table of contents.
    void exportBook(MainWindowController& window, const QStringList& texts, const QString& bookTitle, const QString& contents = {})
    {
        QVExportPanel* panel = openPanel(window);
        ASSERT_TRUE(panel);
        choose(*panel->findChild<QComboBox*>(QStringLiteral("exportTypePopup")), QStringLiteral("Digital Edition"));
        choose(*panel->findChild<QComboBox*>(QStringLiteral("formatPopup")), QStringLiteral("PDF"));
        auto& outline = *panel->findChild<QTreeWidget*>(QStringLiteral("exportItemsOutline"));
        // The contents text is clicked last, but its place in the table comes from the project's
        // tree. Callers add it to the project after the chapters, which is why it is expected in
        // the last row below.
        for (const QString& text : contents.isEmpty() ? texts : texts + QStringList { contents })
            clickCheckBox(outline, rowOf(outline, text));
        next(*panel);
        auto* table = panel->findChild<QTableWidget*>(QStringLiteral("pdfEditionFilesTable"));
        ASSERT_TRUE(table && table->isVisible());
        if (!contents.isEmpty()) {
            clickRow(*table, table->rowCount() - 1);
            // One click for each text above it brings the last row to the top: with two texts it
            // goes from row 2 to 1 to 0. The selection has to follow the moved row, as the row is
            // clicked only once.
            for (int row = 0; row < texts.size(); ++row)
                clickButton(*panel, QStringLiteral("moveFileUpButton"));
            ASSERT_EQ(table->item(0, 0)->text(), contents);
            // Taken after the moves, so that this is the combo box of the row now at the top.
            auto* role = qobject_cast<QComboBox*>(table->cellWidget(0, RoleColumn));
            ASSERT_TRUE(role);
            choose(*role, QStringLiteral("Table of Contents"));
        }
        next(*panel);
        auto* title = panel->findChild<QLineEdit*>(QStringLiteral("bookTitleField"));
        ASSERT_TRUE(title && title->isVisible());
        ASSERT_NO_FATAL_FAILURE(typeInto(*title, bookTitle));
        // The last step puts up the save panel and returns without answering it. The caller has to
        // name the file and then call waitForTheExport.
        next(*panel);
    }
    // Once the export that was begun is over, without an error.
    void waitForTheExport(MainWindowController& window)
    {
        // The save panel must have been answered before this, or the wait runs its full 20 seconds
        // and fails. Errors are looked at after the wait because the export can report one until
        // its sheet is gone.
        EXPECT_TRUE(QTest::qWaitFor([&] { return qv::attachedSheet(window.window()) == nullptr; }, 20000));
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    }
    // The bookmarks' titles, depth first.
    static QStringList bookmarkTitles(const QJsonArray& entries)
    {
        QStringList titles;
        // A stack in place of recursion: pending holds the list being read at each level and next
        // the position in it, and the two grow and shrink together. For A with the child B,
        // followed by C, the result is A, B, C.
        std::vector<QJsonArray> pending { entries };
        std::vector<qsizetype> next { 0 };
        while (!pending.empty()) {
            if (next.back() >= pending.back().size()) {
                pending.pop_back();
                next.pop_back();
                continue;
            }
            // The position moves on before the children are pushed, so that the walk resumes at
            // the next sibling when they are done. An entry without "kids" pushes an empty list,
            // which the next turn removes.
            const QJsonObject entry = pending.back().at(next.back()++).toObject();
            titles << entry.value(QStringLiteral("title")).toString();
            pending.push_back(entry.value(QStringLiteral("kids")).toArray());
            next.push_back(0);
        }
        return titles;
    }
    // The numbers the contents give the chapters are the printed numbers of their first pages.
    static void expectContentsNumbers(const QString& text, const QList<qv::Ref<QXPDFEditionItem>>& chapters)
    {
        // The search begins at the contents heading and moves past each match, so the lines must
        // also stand in the order of the chapters given.
        qint64 from = text.indexOf(QStringLiteral("Contents"));
        ASSERT_GE(from, 0) << text.left(600).toStdString();
        for (const qv::Ref<QXPDFEditionItem>& chapter : chapters) {
            const QString title = chapter->title().value_or(QString());
            // The title is escaped to be taken literally, and any run of white space may part it
            // from the number: "The Storm   4" captures 4. That is compared with the starting page
            // the edition item holds, so this is to be called after the book has been built.
            const QRegularExpressionMatch match = QRegularExpression(QRegularExpression::escape(title) + QStringLiteral("\\s+(\\d+)")).match(text, from);
            ASSERT_TRUE(match.hasMatch()) << title.toStdString() << "\n"
                                          << text.left(800).toStdString();
            EXPECT_EQ(match.captured(1).toULongLong(), chapter->startingPDFPageNumber()) << title.toStdString();
            from = match.capturedEnd();
        }
    }
};

TEST_F(ExportPDFBookWindowTest, ThePDFFormatExportsTheChosenTextsInTheirOrderWithTheirOptionsAndContents)
{
    MainWindowController& window = newProject();
    QuorvelDocument& project = projectOf(window);
    RDFResource& root = *projectRoot(window);
    addChapter(project, root, QStringLiteral("The Harbour"), QStringLiteral("Nobody said \"stay\" that night."));
    addChapter(project, root, QStringLiteral("The Storm"), QStringLiteral("She shouted \"hold on\" to the crew."));
    addChapter(project, root, QStringLiteral("The Shore"), QStringLiteral("They called it \"low tide\" at last."));
    // No heading is passed, so "Contents" is an ordinary paragraph. The build puts the chapter
    // lines in at the two markers, and expectContentsNumbers looks for them after that paragraph.
    addText(project, root, QStringLiteral("Contents"), QString(), { QStringLiteral("Contents"), QStringLiteral("{{generated-toc-start}}"), QStringLiteral("{{generated-toc-end}}") });

    QVExportPanel* panel = openPanel(window);
    ASSERT_TRUE(panel);
    choose(*panel->findChild<QComboBox*>(QStringLiteral("exportTypePopup")), QStringLiteral("Digital Edition"));
    choose(*panel->findChild<QComboBox*>(QStringLiteral("formatPopup")), QStringLiteral("PDF"));
    EXPECT_FALSE(panel->findChild<QLabel*>(QStringLiteral("unavailableNote"))->isVisible());
    auto& outline = *panel->findChild<QTreeWidget*>(QStringLiteral("exportItemsOutline"));
    EXPECT_FALSE(panel->nextButton()->isEnabled()) << "nothing chosen yet";
    clickCheckBox(outline, rowOf(outline, QStringLiteral("The Harbour")));
    clickCheckBox(outline, rowOf(outline, QStringLiteral("The Storm")));
    next(*panel);

    // The texts, in tree order; the second one is to get typographic quotes.
    ASSERT_EQ(panel->currentPage(), 1);
    auto* table = panel->findChild<QTableWidget*>(QStringLiteral("pdfEditionFilesTable"));
    ASSERT_TRUE(table && table->isVisible());
    EXPECT_EQ(rowTitles(*table), (QStringList { "The Harbour", "The Storm" }));
    ASSERT_NO_FATAL_FAILURE(toggleSwitch(*table, 1, SmartQuotesColumn));
    QXPDFBookExportController& controller = panel->pdfController();
    // Kept as a bare pointer, without ownership, to be compared after the choice has changed: the
    // same item must still be in the list, since a new one for the same text would have lost its
    // option.
    QXPDFEditionItem* storm = controller.pdfEditionItems().at(1).ptr();
    ASSERT_TRUE(storm->useSmartQuotes());

    // Back on the first page: The Harbour unchecked, The Shore and the contents checked.
    QTest::mouseClick(panel->findChild<QPushButton*>(QStringLiteral("backButton")), Qt::LeftButton);
    ASSERT_EQ(panel->currentPage(), 0);
    // A second click unchecks the text. The Storm is not touched, so whatever happens to it comes
    // from the change of the others.
    clickCheckBox(outline, rowOf(outline, QStringLiteral("The Harbour")));
    clickCheckBox(outline, rowOf(outline, QStringLiteral("The Shore")));
    clickCheckBox(outline, rowOf(outline, QStringLiteral("Contents")));
    next(*panel);
    // The remaining text keeps its place in tree order and the new ones follow it, in the same
    // table as before.
    ASSERT_EQ(rowTitles(*table), (QStringList { "The Storm", "The Shore", "Contents" }));
    EXPECT_EQ(controller.pdfEditionItems().first().ptr(), storm);
    EXPECT_TRUE(storm->useSmartQuotes());
    // The item and the table are checked separately, since the table could show an old state while
    // the item holds the right one. The Shore starts without the option.
    EXPECT_EQ(table->item(0, SmartQuotesColumn)->checkState(), Qt::Checked);
    EXPECT_EQ(table->item(1, SmartQuotesColumn)->checkState(), Qt::Unchecked);

    // The contents go first, moved up twice; the Undo key takes back one move, Redo makes it again. They
    // are the book's table.
    clickRow(*table, 2);
    // The contents text goes from row 2 to 1 and then to 0 on one selection. Each click is an undo
    // step of its own, which the single Undo below depends on: it gives back row 1, not row 2.
    clickButton(*panel, QStringLiteral("moveFileUpButton"));
    clickButton(*panel, QStringLiteral("moveFileUpButton"));
    EXPECT_EQ(rowTitles(*table), (QStringList { "Contents", "The Storm", "The Shore" }));
    EXPECT_FALSE(panel->findChild<QPushButton*>(QStringLiteral("moveFileUpButton"))->isEnabled()) << "the first row goes no higher";
    // The shortcuts are sent to the table and must act on the arrangement of the files; the
    // project's own undo manager stays empty throughout.
    table->setFocus();
    QTest::keySequence(table, QKeySequence::Undo);
    EXPECT_EQ(rowTitles(*table), (QStringList { "The Storm", "Contents", "The Shore" }));
    QTest::keySequence(table, QKeySequence::Redo);
    EXPECT_EQ(rowTitles(*table), (QStringList { "Contents", "The Storm", "The Shore" }));
    EXPECT_FALSE(project.undoManager().canUndo()) << "arranging the export is not an edit of the project";
    auto* role = qobject_cast<QComboBox*>(table->cellWidget(0, RoleColumn));
    ASSERT_TRUE(role);
    choose(*role, QStringLiteral("Table of Contents"));
    // The pop-up shows a readable name, while the item stores the short role "toc".
    EXPECT_EQ(controller.pdfEditionItems().first()->role(), QStringLiteral("toc"));
    next(*panel);

    // The book's title names the file.
    ASSERT_EQ(panel->currentPage(), 2);
    auto* title = panel->findChild<QLineEdit*>(QStringLiteral("bookTitleField"));
    ASSERT_TRUE(title && title->isVisible());
    ASSERT_NO_FATAL_FAILURE(typeInto(*title, QStringLiteral("Sea Book")));
    ASSERT_NO_FATAL_FAILURE(typeInto(*panel->findChild<QLineEdit*>(QStringLiteral("bookAuthorField")), QStringLiteral("Ann Reed")));
    EXPECT_EQ(panel->nextButton()->text(), QStringLiteral("Export..."));
    next(*panel);
    auto* save = qobject_cast<QFileDialog*>(waitForSheet(window.window()));
    ASSERT_TRUE(save);
    // The proposed name has no extension; the path given in answer to the panel brings its own.
    EXPECT_EQ(save->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text(), QStringLiteral("Sea Book"));
    const QString path = out.filePath(QStringLiteral("Sea Book.pdf"));
    answerSavePanel(window.window(), path);
    EXPECT_TRUE(QTest::qWaitFor([&] { return qv::attachedSheet(window.window()) == nullptr; }, 20000));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();

    const QByteArray pdf = qv::RegularFile::read(path).value_or(QByteArray());
    ASSERT_FALSE(pdf.isEmpty());
    pdfbuildtest::BookFile book(pdf);
    EXPECT_TRUE(book.passesCheck());
    const QSizeF page = controller.digitalEdition().pageLayout()->pageSize();
    // No bleed was set, so the sheet and the trimmed page are the same rectangle from the origin.
    // The template test below shows the two apart.
    EXPECT_EQ(book.box(1, QStringLiteral("MediaBox")), QRectF(QPointF(0, 0), page));
    EXPECT_EQ(book.box(1, QStringLiteral("TrimBox")), QRectF(QPointF(0, 0), page));
    const QString text = book.text();
    EXPECT_FALSE(text.contains(QStringLiteral("Nobody said"))) << "a text taken off the choice is not in the book";
    EXPECT_TRUE(text.contains(QStringLiteral("She shouted “hold on” to the crew."))) << "The Storm kept its typographic quotes\n"
                                                                                     << text.left(1500).toStdString();
    // The two chapters differ in one switch, so curly quotes in one and straight quotes in the
    // other show that the option works for a single text and not for the whole book.
    EXPECT_TRUE(text.contains(QStringLiteral("They called it \"low tide\" at last."))) << "The Shore keeps the quotes as typed";
    EXPECT_LT(text.indexOf(QStringLiteral("Contents")), text.indexOf(QStringLiteral("hold on")));
    // Item 0 is the contents text, so the chapters are items 1 and 2.
    expectContentsNumbers(text, { controller.pdfEditionItems().at(1), controller.pdfEditionItems().at(2) });
    EXPECT_GT(controller.pdfEditionItems().at(2)->startingPDFPageNumber(), controller.pdfEditionItems().at(1)->startingPDFPageNumber());
    EXPECT_EQ(book.outlines().size(), 2) << "the chapters are bookmarks";
}

TEST_F(ExportPDFBookWindowTest, ABookTemplateSavedFromTheProjectMakesANewBookThatBuilds)
{
    MainWindowController& window = newProject();
    QuorvelDocument& project = projectOf(window);
    RDFResource& root = *projectRoot(window);
    addChapter(project, root, QStringLiteral("The Harbour"), QStringLiteral("The harbour wakes."));
    addChapter(project, root, QStringLiteral("The Storm"), QStringLiteral("The storm comes in."));

    // File ▸ Save as Template… (of the window the writer works in), a book template with a description.
    window.window()->activateWindow();
    // saveAsTemplate() is called without a window, so the project's window has to be the active
    // one first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.window()));
    // (The File menu's handler, as the project template's end-to-end test sends it.)
    QXSaveAsTemplateController* sheet = commands->saveAsTemplate();
    ASSERT_TRUE(sheet);
    // The sheet returned by the command and the one attached to the window must be the same
    // object, since the typing below goes to the returned one.
    ASSERT_EQ(waitForSheetOfKind<QXSaveAsTemplateController>(window.window()), sheet);
    ASSERT_NO_FATAL_FAILURE(typeInto(*sheet->nameField(), QStringLiteral("Sea Template")));
    // The kind decides what Save leads to: for a book template the export panel comes next, and
    // nothing is finished yet.
    choose(*sheet->kindPopUp(), QStringLiteral("Book Template"));
    QTest::keyClicks(sheet->descriptionField(), QStringLiteral("For stories of the sea."));
    QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);

    // The export panel in template mode: only the items to choose, then the template's steps.
    QVExportPanel* panel = waitForSheetOfKind<QVExportPanel>(window.window());
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->isTemplateMode());
    EXPECT_FALSE(panel->findChild<QComboBox*>(QStringLiteral("formatPopup"))->isVisible());
    auto& outline = *panel->findChild<QTreeWidget*>(QStringLiteral("exportItemsOutline"));
    clickCheckBox(outline, rowOf(outline, QStringLiteral("The Harbour")));
    clickCheckBox(outline, rowOf(outline, QStringLiteral("The Storm")));
    next(*panel);
    auto* files = panel->findChild<QTableWidget*>(QStringLiteral("pdfEditionTemplateFilesTable"));
    ASSERT_TRUE(files && files->isVisible());
    EXPECT_EQ(rowTitles(*files), (QStringList { "The Harbour", "The Storm" }));
    next(*panel);
    auto* sizes = panel->findChild<QListWidget*>(QStringLiteral("preferredPageSizesList"));
    ASSERT_TRUE(sizes && sizes->isVisible());
    EXPECT_EQ(sizes->count(), QXPDFEdition::defaultPreferredPageSizes().size());
    // The last offered size (A4) is not wanted.
    sizes->setCurrentRow(sizes->count() - 1);
    clickButton(*panel, QStringLiteral("removePageSizeButton"));
    // One size fewer than the defaults, counted again in the saved contents.json to show that the
    // removal reached the file.
    EXPECT_EQ(sizes->count(), QXPDFEdition::defaultPreferredPageSizes().size() - 1);
    next(*panel);
    // 6 × 9 inches (the second size offered) with a bleed of 9 points at the top and the outside.
    const QList<qv::Ref<QXPageSpecification>> offered = panel->pdfController().digitalEdition().availablePageSizes();
    // Sizes are in points, 72 to the inch: 6 × 72 = 432 and 9 × 72 = 648. Checked first because
    // the pop-up is then set by index, which would pick another size if the order changed.
    ASSERT_EQ(offered.at(1)->pageSize(), QSizeF(432, 648));
    ASSERT_NO_FATAL_FAILURE(chooseIndex(*panel->findChild<QComboBox*>(QStringLiteral("pageSizePopup")), 1));
    EXPECT_EQ(panel->pdfController().digitalEdition().pageLayout()->pageSize(), QSizeF(432, 648));
    ASSERT_NO_FATAL_FAILURE(typeInto(*panel->findChild<QDoubleSpinBox*>(QStringLiteral("topBleedField")), QStringLiteral("9")));
    ASSERT_NO_FATAL_FAILURE(typeInto(*panel->findChild<QDoubleSpinBox*>(QStringLiteral("leftBleedField")), QStringLiteral("9")));
    next(*panel);
    auto* description = panel->findChild<QPlainTextEdit*>(QStringLiteral("templateDescriptionField"));
    ASSERT_TRUE(description && description->isVisible());
    // Typed in the first sheet and not again here, so the panel must have taken it over.
    EXPECT_EQ(description->toPlainText(), QStringLiteral("For stories of the sea."));
    auto* preview = panel->findChild<QComboBox*>(QStringLiteral("previewPopup"));
    EXPECT_EQ(preview->count(), 1) << "no book was chosen, so there is no preview to offer";
    EXPECT_EQ(panel->nextButton()->text(), QStringLiteral("Save"));
    next(*panel);
    EXPECT_TRUE(QTest::qWaitFor([&] { return qv::attachedSheet(window.window()) == nullptr; }, 5000));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();

    // The template in the Fiction folder, its description beside it.
    const QString path = TemplateLibrary::templatesFolder() + QStringLiteral("/Fiction/Sea Template.qbt");
    ASSERT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
    const qv::Result<qv::Value> sidecar = qv::PropertyListSerialization::propertyListWithData(qv::RegularFile::read(TemplateFiles::sidecarPath(path)).value_or(QByteArray()));
    ASSERT_TRUE(sidecar);
    EXPECT_EQ(sidecar->toDictionary().value(QStringLiteral("description")).toString(), QStringLiteral("For stories of the sea."));
    // The template is a zip archive, so its entries are listed and read without unpacking it. The
    // two texts keep the file names that addText gave them.
    const qv::Result<QStringList> entries = QVWPAdditions::zipEntryNames(path);
    ASSERT_TRUE(entries);
    for (const char* entry : { "mimetype", "contents.json", "files/", "template/", "template/TheHarbour.xml", "template/TheStorm.xml" })
        EXPECT_TRUE(entries->contains(QString::fromLatin1(entry))) << entry << " in " << entries->join(u' ').toStdString();
    EXPECT_FALSE(entries->contains(QStringLiteral("preview.pdf")));
    EXPECT_EQ(QVWPAdditions::dataOfZipEntry(path, QStringLiteral("mimetype"), 100).value_or(QByteArray()), QByteArray("application/urn:quorvl:book"));
    const qv::Result<qv::Value> json = qv::JSONSerialization::JSONObjectWithData(QVWPAdditions::dataOfZipEntry(path, QStringLiteral("contents.json"), 1 << 20).value_or(QByteArray()));
    ASSERT_TRUE(json);
    const qv::ValueDictionary contents = json->toDictionary();
    EXPECT_FALSE(contents.contains(QStringLiteral("document")));
    const qv::ValueDictionary layout = contents.value(QStringLiteral("pageLayout")).toDictionary();
    EXPECT_EQ(layout.value(QStringLiteral("pageSize")).toString(), QStringLiteral("{432, 648}"));
    // The two typed values come first and the two untouched sides stay 0. The comparison is of
    // exact strings, so the spacing counts too: the size is written with a space after the comma,
    // the bleed without.
    EXPECT_EQ(layout.value(QStringLiteral("bleed")).toString(), QStringLiteral("{9,9,0,0}"));
    const qv::ValueDictionary bookTemplate = contents.value(QStringLiteral("template")).toDictionary();
    EXPECT_EQ(bookTemplate.value(QStringLiteral("title")).toString(), QStringLiteral("Sea Template"));
    EXPECT_FALSE(bookTemplate.contains(QStringLiteral("preview")));
    EXPECT_EQ(bookTemplate.value(QStringLiteral("preferredPageSizes")).toArray().size(), QXPDFEdition::defaultPreferredPageSizes().size() - 1);
    QStringList paths;
    for (const qv::Value& entry : bookTemplate.value(QStringLiteral("files")).toArray())
        paths << entry.toDictionary().value(QStringLiteral("path")).toString();
    // The paths are relative to the archive and in the order of the panel's table.
    EXPECT_EQ(paths, (QStringList { "template/TheHarbour.xml", "template/TheStorm.xml" }));

    // Project ▸ New Book… with it: the two texts, built on the template's pages with its bleed.
    chooseMenuItem(window, QStringLiteral("addDigitalEdition"));
    answerAlert(window.window(), QStringLiteral("Create"));
    QXTemplateController* chooser = nullptr;
    // The chooser is looked for among the window's children and must be visible, as one could
    // exist before it is shown.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (chooser = window.window()->findChild<QXTemplateController*>()) && chooser->isVisible(); }, 3000));
    bool chosen = false;
    // The category is not assumed: each is selected in turn, and the card titles are read after
    // that because they belong to the selected category. The index is -1 where the template is not
    // listed, and the loop ends once its card has been clicked and chosen.
    for (int row = 0; row < chooser->categoryList()->count() && !chosen; ++row) {
        chooser->categoryList()->setCurrentRow(row);
        const int index = int(chooser->cardTitles().indexOf(QStringLiteral("Sea Template")));
        if (index >= 0 && templatetest::clickCard(*chooser, index)) {
            QTest::mouseClick(chooser->chooseButton(), Qt::LeftButton);
            chosen = true;
        }
    }
    ASSERT_TRUE(chosen) << "the chooser lists the saved template";
    QXPDFEditionEditor* editor = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        QXHistoryViewController* pane = window.currentEditor();
        // There may be no pane yet, or one showing another kind of editor; both give null and keep
        // the wait going.
        return (editor = pane ? dynamic_cast<QXPDFEditionEditor*>(pane->selectedViewController()) : nullptr) != nullptr;
    },
        3000));
    QXPDFEdition& edition = *editor->pdfEdition();
    ASSERT_EQ(edition.items().size(), 2);
    EXPECT_EQ(edition.items().at(0)->title(), QStringLiteral("The Harbour"));
    // Both texts came from files of the template, and the first of them is the one that serves the
    // role "text".
    EXPECT_EQ(edition.templatePathForRole(QStringLiteral("text")), QStringLiteral("template/TheHarbour.xml"));
    QTest::mouseClick(editor->buildButton(), Qt::LeftButton);
    // Read straight after the click with no wait between, so the build has to finish within the
    // click's handler.
    ASSERT_TRUE(edition.pdfData()) << errors.join(u'\n').toStdString();
    pdfbuildtest::BookFile book(*edition.pdfData());
    EXPECT_TRUE(book.passesCheck());
    // The bleed of 9 points is added once to each dimension, at the top and at one side: 432 + 9 =
    // 441 and 648 + 9 = 657. The trimmed page stays 432 × 648; its size alone is compared, not
    // where it lies on the sheet.
    EXPECT_EQ(book.box(1, QStringLiteral("MediaBox")), QRectF(0, 0, 441, 657));
    EXPECT_EQ(book.box(1, QStringLiteral("TrimBox")).size(), QSizeF(432, 648));
    const QString text = book.text();
    EXPECT_TRUE(text.contains(QStringLiteral("The harbour wakes."))) << text.left(400).toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("The storm comes in.")));
}

TEST_F(ExportPDFBookWindowTest, BookmarksAndContentsLinesReadAsTitlesWhateverCaseTheHeadingsWereTypedIn)
{
    // Sets where the file panels open, before any is shown. The test accepts the proposed name
    // without giving a path, so this is what puts the book into the temporary directory.
    startPanelsIn(out.path());
    MainWindowController& window = newProject();
    QuorvelDocument& project = projectOf(window);
    RDFResource& root = *projectRoot(window);
    // Heading as typed, and as the bookmark and the contents line give it.
    const std::vector<std::pair<QString, QString>> headings {
        { QStringLiteral("chapter one of the sea"), QStringLiteral("Chapter One of the Sea") },
        { QStringLiteral("the storm and the shore"), QStringLiteral("The Storm and the Shore") },
    };
    // The typed forms are also the items' titles, needed to find their rows in the panel; the
    // titled forms are what the book must show. Small words stay lower case except at the start:
    // "the storm and the shore" gives "The Storm and the Shore".
    QStringList typed;
    QStringList titled;
    for (const auto& [heading, title] : headings) {
        addChapter(project, root, heading, QStringLiteral("It began at low tide."));
        typed << heading;
        titled << title;
    }
    addText(project, root, QStringLiteral("Contents"), QString(), { QStringLiteral("Contents"), QStringLiteral("{{generated-toc-start}}"), QStringLiteral("{{generated-toc-end}}") });
    ASSERT_NO_FATAL_FAILURE(exportBook(window, typed, QStringLiteral("Sea Book"), QStringLiteral("Contents")));
    EXPECT_EQ(acceptProposedName(window.window()), QStringLiteral("Sea Book"));
    waitForTheExport(window);

    const QByteArray pdf = qv::RegularFile::read(out.filePath(QStringLiteral("Sea Book.pdf"))).value_or(QByteArray());
    ASSERT_FALSE(pdf.isEmpty());
    pdfbuildtest::BookFile book(pdf);
    EXPECT_TRUE(book.passesCheck());
    // The whole list is compared, so a bookmark for the contents text or a nested one would fail
    // as well.
    EXPECT_EQ(bookmarkTitles(book.outlines()), titled);
    const QString text = book.text();
    // The contents list the titles, each with its page number.
    qsizetype from = text.indexOf(QStringLiteral("Contents"));
    ASSERT_GE(from, 0) << text.left(600).toStdString();
    for (const QString& title : titled) {
        // The match respects case, so a heading left as it was typed would not be found. Here a
        // number has to be present, but its value is not compared.
        const QRegularExpressionMatch line = QRegularExpression(QRegularExpression::escape(title) + QStringLiteral("\\s+\\d+")).match(text, from);
        ASSERT_TRUE(line.hasMatch()) << title.toStdString() << "\n"
                                     << text.left(800).toStdString();
        from = line.capturedEnd();
    }
}

TEST_F(ExportPDFBookWindowTest, ATitleWithQuotesAndASlashIsSavedUnderTheNameTheSavePanelShows)
{
    startPanelsIn(out.path());
    MainWindowController& window = newProject();
    addChapter(projectOf(window), *projectRoot(window), QStringLiteral("The Harbour"), QStringLiteral("The harbour wakes."));
    // With no contents text given, exportBook skips the moving and the role and goes straight on
    // to the title.
    ASSERT_NO_FATAL_FAILURE(exportBook(window, { QStringLiteral("The Harbour") }, QStringLiteral("A \"Tale\" / Part")));
    // A "/" cannot be in a file's name; the quotes can, and stay.
    EXPECT_EQ(acceptProposedName(window.window()), QStringLiteral("A \"Tale\" - Part"));
    waitForTheExport(window);
    // Lists every plain file in the directory, so this also fails if the book was written under a
    // second name or something was left beside it.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList { QStringLiteral("A \"Tale\" - Part.pdf") });
    const QByteArray pdf = qv::RegularFile::read(out.filePath(QStringLiteral("A \"Tale\" - Part.pdf"))).value_or(QByteArray());
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_TRUE(pdfbuildtest::BookFile(pdf).passesCheck());
}

} // namespace
