// A writer makes a book in the project window: Project ▸ New Book… with a book template of a title page
// and a generated table of contents, the novel's three chapters added from the editor's add menu, the
// table of contents added in its place, and Build: the book shows in the viewer, passes qpdf's check, has
// its trim and bleed boxes and lists the chapters with their page numbers.

#include "PDFEditionBuildSupport.h"

#include "../export/ExportTestSupport.h"
#include "../window/StorySheetWindowSupport.h"

#include "QuorvelApp/model/document/ProjectTextObjects.h"
#include "QuorvelApp/editors/itemchooser/QXProjectItemChooser.h"
#include "QuorvelApp/model/items/ProjectItemEdits.h"
#include "QuorvelApp/model/items/ProjectItemTypes.h"
#include "QuorvelApp/editors/pdfeditor/QXPDFEditionEditor.h"
#include "QuorvelApp/editors/pdfeditor/QXPDFEditionFileInspector.h"
#include "QuorvelApp/editors/pdfeditor/QXPDFEditionFormatInspector.h"
#include "QuorvelApp/editors/pdfeditor/QXPDFEditionStyleMapTable.h"
#include "QuorvelApp/editors/pdfview/QXPDFView.h"
#include "QuorvelApp/model/templates/TemplateLibrary.h"
#include "QuorvelApp/model/textfile/QXStyledTextObject.h"
#include "QuorvelApp/window/main/MainWindowController.h"

#include "QVAppKit/views/themes/views/QXInspectorPane.h"
#include "QVAppKit/window/inspectors/QXInspectorController.h"

#include "QVWP/styles/QVStyle.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/util/QVWPFileManagerAdditions.h"

#include "platform/foundation/JSONSerialization.h"
#include "platform/foundation/RegularFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>

namespace {

const QStringList Chapters { QStringLiteral("The Harbour"), QStringLiteral("The Storm"), QStringLiteral("The Shore") };

// A text of the sheet (the default one when none): the heading paragraph, then the body paragraphs.
QByteArray odfText(const QString& heading, const QStringList& body, qv::RefPtr<QVStylesheet> givenSheet = nullptr)
{
    qv::Ref<QVStylesheet> sheet = givenSheet ? qv::Ref<QVStylesheet>(*givenSheet) : QVStylesheet::defaultStylesheet();
    qv::Ref<QVStyledTextStorage> storage = QVStyledTextStorage::create();
    if (!heading.isEmpty())
        storage->replaceCharactersInRange(qv::Range(0, 0), heading + QLatin1Char('\n'), sheet->styleForHeaderLevel(1)->attributes());
    for (const QString& paragraph : body)
        storage->replaceCharactersInRange(qv::Range(storage->length(), 0), paragraph + QLatin1Char('\n'), sheet->styleForDisplayName(QStringLiteral("Body Text"))->attributes());
    return OpenDocAdditions::ODFFromRange(storage, { 0, storage->length() }, qv::ValueDictionary { { QVStylesheetDocumentAttribute, qv::Value(sheet) } })
        .value_or(QByteArray());
}

// A chapter's item in the project: its heading and the body, else enough paragraphs to fill two pages.
qv::Ref<RDFResource> addChapter(QuorvelDocument& document, RDFResource& container, const QString& title, QStringList body = {})
{
    const QString path = document.temporaryDirectory() + QStringLiteral("/notes/") + QString(title).remove(u' ') + QStringLiteral(".xml");
    if (body.isEmpty()) {
        for (int p = 0; p < 16; ++p)
            body << QStringLiteral("Paragraph %1 of %2 follows the boats out past the lighthouse and back again. ").arg(p).arg(title).repeated(5);
    }
    projecttest::writeFile(path, odfText(title, body));
    qv::Ref<RDFResource> item = document.model()->createResource(RDFResource::URIForPath(path), QVNoteClass);
    item->setTitle(title);
    container.addItem(item);
    return item;
}

// A user's book template: a title page already in the book, a generated table of contents and the text
// template, on 6 × 9 inch pages with a 9 pt bleed.
void writeBookTemplate(const QString& archive)
{
    QTemporaryDir folder;
    projecttest::writeFile(folder.filePath(QStringLiteral("title.xml")), odfText(QString(), { QStringLiteral("{{Title}} by {{author}}") }));
    projecttest::writeFile(folder.filePath(QStringLiteral("toc.xml")),
        odfText(QString(), { QStringLiteral("Contents"), QStringLiteral("{{generated-toc-start}}"), QStringLiteral("{{generated-toc-end}}") }));
    // The text template's sheet has a body style of the book's own.
    qv::Ref<QVStylesheet> bookSheet = QVStylesheet::defaultStylesheet();
    qv::Ref<QVStyle> bookBody = bookSheet->styleForDisplayName(QStringLiteral("Body Text"))->copy();
    bookBody->setDisplayName(QStringLiteral("Book Body"));
    bookBody->setStyleName(QVStylesheet::styleNameForDisplayName(QStringLiteral("Book Body")));
    bookSheet->addStyle(bookBody);
    projecttest::writeFile(folder.filePath(QStringLiteral("text.xml")), odfText(QString(), { QString() }, qv::RefPtr<QVStylesheet>(bookSheet.ptr())));
    projecttest::writeFile(folder.filePath(QStringLiteral("mimetype")), "application/urn:quorvl:book");
    projecttest::writeFile(folder.filePath(QStringLiteral("contents.json")), R"({"format": "PDF", "version": "1.0", "title": "Basic PDF", "author": "Ann Reed",
        "pageLayout": {"pageSize": "{432, 648}", "margins": "{54,54,54,54}", "bleed": "{9,9,9,9}", "mirrorPages": "true"},
        "files": [{"role": "title-page", "title": "Title Page", "generated": true, "templatePath": "title.xml", "includeInTOC": false}],
        "template": {"title": "Novel Book", "files": [
            {"path": "title.xml", "role": "title-page", "title": "Title Page", "generated": true, "includeInTOC": false},
            {"path": "toc.xml", "role": "toc", "title": "Table of Contents", "generated": true, "includeInTOC": false},
            {"path": "text.xml", "role": "text", "title": "Text"}]}})");
    qv::Error error;
    ASSERT_TRUE(QVWPAdditions::zipItemAtPath(folder.path(), archive, &error)) << error.message().toStdString();
}

class PDFEditionEditorWindowTest : public windowtest::StorySheetWindowFixture {
protected:
    // Project ▸ New Book…, the question answered, the template of that title chosen; the book's editor.
    void openNewBook(MainWindowController& window, const QString& templateTitle, QXPDFEditionEditor** editor)
    {
        chooseMenuItem(window, QStringLiteral("addDigitalEdition"));
        answerAlert(window.window(), QStringLiteral("Create"));
        QXTemplateController* chooser = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (chooser = window.window()->findChild<QXTemplateController*>()) && chooser->isVisible(); }, 3000));
        chooseCard(*chooser, templateTitle);
        *editor = waitForSheetOf<QXPDFEditionEditor>(window);
        ASSERT_TRUE(*editor) << "the new book opens in its editor";
    }

    // The chapters, chosen in the add menu's project files.
    void addChapters(MainWindowController& window, QXPDFEditionEditor& editor)
    {
        const qsizetype before = editor.pdfEdition()->items().size();
        QXProjectItemChooser* files = nullptr;
        QTimer::singleShot(0, window.window(), [&] {
            files = window.window()->findChild<QXProjectItemChooser*>();
            if (!files)
                return;
            QTreeWidget* tree = files->outlineView();
            for (QTreeWidgetItem* row : tree->findItems(QString(), Qt::MatchContains | Qt::MatchRecursive)) {
                if (Chapters.contains(row->text(0)))
                    row->setSelected(true);
            }
            QTest::mouseClick(files->okButton(), Qt::LeftButton);
        });
        qv::MenuItem* projectFiles = nullptr;
        for (qv::MenuItem* entry : editor.addMenu()->items()) {
            if (entry->action() == QStringLiteral("addProjectResourceAction"))
                projectFiles = entry;
        }
        ASSERT_TRUE(projectFiles);
        Q_EMIT editor.addMenu()->aboutToShow();
        projectFiles->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return editor.pdfEdition()->items().size() == before + Chapters.size(); }, 3000))
            << editor.pdfEdition()->items().size();
        ASSERT_TRUE(files);
    }

    // The novel's three chapters at the top of the project, of `chapterBody` when it is set.
    void addProjectChapters(MainWindowController& window)
    {
        for (const QString& chapter : Chapters)
            addChapter(projectOf(window), *projectRoot(window), chapter, chapterBody);
    }

    QStringList chapterBody;

    // The novel's chapters put in the project and made into a new "Novel Book" of the user's template:
    // its title page, then the chapters; not built.
    void openNovelBook(MainWindowController& window, QXPDFEditionEditor** editor)
    {
        addProjectChapters(window);
        const QString templates = TemplateLibrary::templatesFolder();
        ASSERT_FALSE(templates.isEmpty());
        ASSERT_NO_FATAL_FAILURE(writeBookTemplate(templates + QStringLiteral("/Novel Book.qbt")));
        ASSERT_NO_FATAL_FAILURE(openNewBook(window, QStringLiteral("Novel Book"), editor));
        ASSERT_NO_FATAL_FAILURE(addChapters(window, **editor));
    }

    // The "Novel Book" with the contents added after its title page, built.
    void buildNovelBook(MainWindowController& window, QXPDFEditionEditor** built)
    {
        QXPDFEditionEditor* editor = nullptr;
        ASSERT_NO_FATAL_FAILURE(openNovelBook(window, &editor));
        // The table of contents goes after the title page.
        Q_EMIT editor->addGeneratedItemMenu()->aboutToShow();
        auto* contents = dynamic_cast<qv::MenuItem*>(editor->addGeneratedItemMenu()->itemWithTitle(QStringLiteral("Table of Contents")));
        ASSERT_TRUE(contents);
        contents->trigger();
        QTest::mouseClick(editor->buildButton(), Qt::LeftButton);
        ASSERT_TRUE(editor->pdfEdition()->pdfData()) << errors.join(u'\n').toStdString();
        *built = editor;
    }

    // An entry of the editor's action menu, validated as the menu opens.
    static qv::MenuItem* actionEntry(QXPDFEditionEditor& editor, const QString& action)
    {
        Q_EMIT editor.actionMenu()->aboutToShow();
        for (qv::MenuItem* entry : editor.actionMenu()->items()) {
            if (entry->action() == action)
                return entry;
        }
        return nullptr;
    }

    // Types the text over what the field (a line edit, or a box holding one) shows and presses Return, as
    // the writer does.
    static void typeOver(QWidget& field, const QString& text)
    {
        auto* line = qobject_cast<QLineEdit*>(&field);
        if (!line)
            line = field.findChild<QLineEdit*>();
        ASSERT_TRUE(line);
        field.setFocus();
        line->selectAll();
        QTest::keyClicks(line, text);
        QTest::keyClick(line, Qt::Key_Return);
    }

    // The contents list each chapter (items from `firstChapter` on) with the printed number of its first page.
    static void expectContentsNumbers(const QString& text, QXPDFEdition& edition, qsizetype firstChapter)
    {
        qint64 from = text.indexOf(QStringLiteral("Contents"));
        ASSERT_GE(from, 0) << text.left(600).toStdString();
        for (qsizetype c = 0; c < Chapters.size(); ++c) {
            const QRegularExpressionMatch match = QRegularExpression(QRegularExpression::escape(Chapters[c]) + QStringLiteral("\\s+(\\d+)")).match(text, from);
            ASSERT_TRUE(match.hasMatch()) << Chapters[c].toStdString() << "\n"
                                          << text.left(800).toStdString();
            EXPECT_EQ(match.captured(1).toULongLong(), edition.items()[firstChapter + c]->startingPDFPageNumber()) << Chapters[c].toStdString();
            from = match.capturedEnd();
        }
    }
};

// The tests that read the built book back need qpdf and poppler's tools.
class PDFEditionBookWindowTest : public PDFEditionEditorWindowTest {
protected:
    void SetUp() override
    {
        PDFEditionEditorWindowTest::SetUp();
        if (!pdfbuildtest::haveTools() || QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            GTEST_SKIP() << "qpdf and poppler-utils are not installed (scripts/setup installs them)";
    }
};

TEST_F(PDFEditionBookWindowTest, ANovelWithATitlePageAndAGeneratedTableOfContentsIsBuiltAndShownInTheViewer)
{
    MainWindowController& window = newProject();
    QXPDFEditionEditor* editor = nullptr;
    ASSERT_NO_FATAL_FAILURE(buildNovelBook(window, &editor));
    QXPDFEdition& edition = *editor->pdfEdition();
    EXPECT_EQ(edition.title(), QStringLiteral("Novel Book")) << "the plain template's book takes its item's title";
    QStringList titles;
    for (const qv::Ref<QXPDFEditionItem>& item : edition.items())
        titles << item->title().value_or(QString());
    EXPECT_EQ(titles, QStringList({ "Title Page", "Table of Contents" }) + Chapters);
    ASSERT_TRUE(editor->pdfDocument());
    EXPECT_EQ(editor->pdfView()->document(), editor->pdfDocument());
    EXPECT_GE(editor->pdfDocument()->pageCount(), 8) << "title, contents and three chapters of two pages or more";

    // With QV_SCREENSHOT_DIR set, the editor with its guides and the book are saved there to be looked at.
    if (const QString shots = qEnvironmentVariable("QV_SCREENSHOT_DIR"); !shots.isEmpty()) {
        editor->togglePageGuides();
        QDir().mkpath(shots);
        QFile pdf(shots + QStringLiteral("/pdf-edition-book.pdf"));
        EXPECT_TRUE(pdf.open(QIODevice::WriteOnly) && pdf.write(*edition.pdfData()) == edition.pdfData()->size());
        EXPECT_TRUE(window.window()->grab().save(shots + QStringLiteral("/pdf-edition-editor.png")));
    }

    pdfbuildtest::BookFile book(*edition.pdfData());
    EXPECT_TRUE(book.passesCheck());
    EXPECT_EQ(book.box(1, QStringLiteral("MediaBox")), QRectF(0, 0, 450, 666));
    EXPECT_EQ(book.box(1, QStringLiteral("TrimBox")), QRectF(9, 9, 432, 648));
    EXPECT_EQ(book.box(1, QStringLiteral("BleedBox")), QRectF(0, 0, 450, 666));
    const QString text = book.text();
    EXPECT_TRUE(text.contains(QStringLiteral("Novel Book by Ann Reed"))) << text.left(300).toStdString();
    expectContentsNumbers(text, edition, 2);
}

// The shipped Blurb trade book: its title page and table of contents come with it, the chapters go after
// them, and the built book has its bleed, bookmarks for the chapters and whole sheets of six pages.
TEST_F(PDFEditionBookWindowTest, TheShippedBlurbTemplateBuildsABookOfWholeSheetsWithBookmarks)
{
    MainWindowController& window = newProject();
    addProjectChapters(window);
    QXPDFEditionEditor* editor = nullptr;
    ASSERT_NO_FATAL_FAILURE(openNewBook(window, QStringLiteral("Blurb Trade Book (Classic)"), &editor));
    QXPDFEdition& edition = *editor->pdfEdition();
    ASSERT_EQ(edition.items().size(), 2);
    ASSERT_NO_FATAL_FAILURE(addChapters(window, *editor));
    QStringList roles;
    for (const qv::Ref<QXPDFEditionItem>& item : edition.items())
        roles << item->role().value_or(QString());
    EXPECT_EQ(roles, QStringList({ "title-page", "toc", "text", "text", "text" }));

    QTest::mouseClick(editor->buildButton(), Qt::LeftButton);
    ASSERT_TRUE(edition.pdfData()) << errors.join(u'\n').toStdString();
    pdfbuildtest::BookFile book(*edition.pdfData());
    EXPECT_TRUE(book.passesCheck());
    EXPECT_EQ(book.pageCount() % 6, 0) << book.pageCount();
    EXPECT_EQ(book.box(1, QStringLiteral("MediaBox")), QRectF(0, 0, 450, 666));
    EXPECT_EQ(book.box(1, QStringLiteral("TrimBox")), QRectF(9, 9, 432, 648));
    expectContentsNumbers(book.text(), edition, 2);
    const QJsonArray bookmarks = book.outlines();
    ASSERT_EQ(bookmarks.size(), Chapters.size());
    for (qsizetype c = 0; c < Chapters.size(); ++c) {
        EXPECT_EQ(bookmarks[c].toObject().value(QStringLiteral("title")).toString(), Chapters[c]);
        EXPECT_EQ(bookmarks[c].toObject().value(QStringLiteral("destpageposfrom1")).toInteger(), qint64(edition.items()[c + 2]->startingPDFPageIndex() + 1));
    }
}

// The built book's contents beside the items: each chapter's entry opens its page; the whole spread fits
// a narrow window.
TEST_F(PDFEditionBookWindowTest, TheContentsOutlineOpensEachChapterAndTheSpreadFitsANarrowWindow)
{
    MainWindowController& window = newProject();
    QXPDFEditionEditor* editor = nullptr;
    ASSERT_NO_FATAL_FAILURE(buildNovelBook(window, &editor));
    QXPDFEdition& edition = *editor->pdfEdition();

    QTreeWidget* contents = editor->contentsOutline();
    ASSERT_TRUE(contents);
    EXPECT_TRUE(contents->isVisible());
    ASSERT_EQ(contents->topLevelItemCount(), Chapters.size());
    QXPDFView& pages = *editor->pdfView();
    for (const qsizetype chapter : { 2, 0, 1 }) {
        QTreeWidgetItem* row = contents->topLevelItem(int(chapter));
        EXPECT_EQ(row->text(0), Chapters[chapter]);
        const QRect rect = contents->visualItemRect(row);
        QTest::mouseClick(contents->viewport(), Qt::LeftButton, {}, rect.center());
        const qsizetype page = qsizetype(edition.items()[chapter + 2]->startingPDFPageIndex());
        // The chapter's page is at the top of the view.
        EXPECT_NEAR(pages.pageRect(page).top(), 0, 30) << Chapters[chapter].toStdString();
    }
    // Clicking the selected entry again goes back to it after the pages moved on.
    pages.scrollToPoint(QPoint(0, 0));
    QTest::mouseClick(contents->viewport(), Qt::LeftButton, {}, contents->visualItemRect(contents->topLevelItem(1)).center());
    EXPECT_NEAR(pages.pageRect(qsizetype(edition.items()[3]->startingPDFPageIndex())).top(), 0, 30);

    for (const int width : { 1400, 880 }) {
        window.window()->resize(width, 800);
        QCoreApplication::processEvents();
        EXPECT_EQ(pages.horizontalScrollBar()->maximum(), 0) << width;
        // Both pages of a spread lie inside the view.
        EXPECT_LE(pages.pageRect(2).right(), pages.viewport()->width()) << width;
        EXPECT_GE(pages.pageRect(1).left(), 0) << width;
        EXPECT_LE(pages.mapTo(window.window(), QPoint(pages.width(), 0)).x(), window.window()->width()) << width;
        if (const QString shots = qEnvironmentVariable("QV_SCREENSHOT_DIR"); !shots.isEmpty()) {
            QDir().mkpath(shots);
            EXPECT_TRUE(window.window()->grab().save(shots + QStringLiteral("/pdf-edition-editor-%1.png").arg(width)));
        }
    }
}

// The action menu's commands: the book exported without its bookmarks (the editor keeps its contents),
// opened in the desktop's viewer, and the items and the template copied into the project, undoably.
TEST_F(PDFEditionBookWindowTest, TheActionMenuExportsTheBookAndImportsItsItemsAndTemplate)
{
    MainWindowController& window = newProject();
    QXPDFEditionEditor* editor = nullptr;
    ASSERT_NO_FATAL_FAILURE(buildNovelBook(window, &editor));
    QuorvelDocument& document = projectOf(window);
    QXPDFEdition& edition = *editor->pdfEdition();

    // Export Book…, bookmarks removed.
    for (const bool removeBookmarks : { false, true }) {
        SCOPED_TRACE(removeBookmarks ? "without bookmarks" : "with bookmarks");
        qv::MenuItem* exportEntry = actionEntry(*editor, QStringLiteral("exportBookAction"));
        ASSERT_TRUE(exportEntry);
        ASSERT_TRUE(exportEntry->isEnabled());
        const QString target = scratch.filePath(removeBookmarks ? QStringLiteral("bare.pdf") : QStringLiteral("full.pdf"));
        exportEntry->trigger();
        auto* panel = qobject_cast<QFileDialog*>(waitForSheet(window.window()));
        ASSERT_TRUE(panel);
        auto* checkbox = panel->findChild<QCheckBox*>(QStringLiteral("removeBookmarksOnExport"));
        ASSERT_TRUE(checkbox);
        EXPECT_EQ(panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text(), QStringLiteral("Novel Book"));
        checkbox->setChecked(removeBookmarks);
        ASSERT_NO_FATAL_FAILURE(answerSavePanel(window.window(), target));
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(target); }, 3000));
        QFile written(target);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const pdfbuildtest::BookFile book(written.readAll());
        EXPECT_TRUE(book.passesCheck());
        EXPECT_EQ(book.outlines().size(), removeBookmarks ? 0 : Chapters.size());
        EXPECT_EQ(editor->contentsOutline()->topLevelItemCount(), Chapters.size());
        EXPECT_EQ(editor->pdfDocument()->outline().size(), Chapters.size());
    }

    // Open in PDF Viewer: a file named after the book's item, in a new folder each time.
    QStringList opened;
    QXPDFEditionEditor::setFileOpener([&opened](const QString& path) {
        opened << path;
        return true;
    });
    for (int time = 0; time < 2; ++time) {
        qv::MenuItem* open = actionEntry(*editor, QStringLiteral("openInPreview"));
        ASSERT_TRUE(open && open->isEnabled());
        open->trigger();
    }
    QXPDFEditionEditor::setFileOpener({});
    ASSERT_EQ(opened.size(), 2);
    EXPECT_NE(QFileInfo(opened[0]).absolutePath(), QFileInfo(opened[1]).absolutePath());
    for (const QString& path : opened) {
        EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("Novel Book.pdf"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), editor->pdfDocument()->dataRepresentation());
        QDir(QFileInfo(path).absolutePath()).removeRecursively();
    }

    // Import Items: a folder with a text per item, in order, the contents filled in.
    // The new folders go at the end of the container that takes new text files.
    qv::RefPtr<RDFResource> container = ProjectItemTypes::of(document).defaultContainerForItemType(QVNoteClass);
    ASSERT_TRUE(container);
    RDFResource& root = *container;
    const qint64 before = root.itemCount();
    qv::MenuItem* importItems = actionEntry(*editor, QStringLiteral("importItemsAction"));
    ASSERT_TRUE(importItems && importItems->isEnabled());
    importItems->trigger();
    QCoreApplication::processEvents();
    QStringList rootTitles;
    for (const qv::Ref<RDFResource>& item : root.items())
        rootTitles << item->title();
    ASSERT_EQ(root.itemCount(), before + 1) << rootTitles.join(u',').toStdString();
    RDFResource& files = *root.items().last();
    EXPECT_EQ(files.title(), QStringLiteral("Novel Book Files"));
    QStringList titles;
    for (const qv::Ref<RDFResource>& text : files.items())
        titles << text->title();
    EXPECT_EQ(titles, QStringList({ "Title Page", "Table of Contents" }) + Chapters);
    ASSERT_EQ(files.itemCount(), 5);
    for (const qv::Ref<RDFResource>& text : files.items())
        EXPECT_TRUE(QFileInfo(text->URL().toLocalFile()).isFile()) << text->title().toStdString();
    qv::RefPtr<QXStyledTextObject> table = document.textObjects().makeStyledTextObjectForURL(files.items()[1]->URL());
    ASSERT_TRUE(table && table->textStorage());
    const QString tableText = table->textStorage()->string();
    EXPECT_FALSE(tableText.contains(QStringLiteral("{{generated-toc-start}}"))) << tableText.toStdString();
    expectContentsNumbers(tableText, edition, 2);
    // The chapters' texts came from the chapters.
    qv::RefPtr<QXStyledTextObject> storm = document.textObjects().makeStyledTextObjectForURL(files.items()[3]->URL());
    ASSERT_TRUE(storm && storm->textStorage());
    EXPECT_TRUE(storm->textStorage()->string().startsWith(QStringLiteral("The Storm\n")));

    // Import Template: the template's three files; undo moves the folder to the trash.
    qv::MenuItem* importTemplate = actionEntry(*editor, QStringLiteral("importTemplateAction"));
    ASSERT_TRUE(importTemplate && importTemplate->isEnabled());
    importTemplate->trigger();
    QCoreApplication::processEvents();
    ASSERT_EQ(root.itemCount(), before + 2);
    qv::Ref<RDFResource> templateFolder = root.items().last();
    EXPECT_EQ(templateFolder->title(), QStringLiteral("Novel Book Template"));
    QStringList templateTitles;
    for (const qv::Ref<RDFResource>& text : templateFolder->items()) {
        templateTitles << text->title();
        EXPECT_TRUE(text->URL().toLocalFile().startsWith(document.temporaryDirectory() + QStringLiteral("/notes/"))) << text->URL().toString().toStdString();
    }
    EXPECT_EQ(templateTitles, QStringList({ "Title Page", "Table of Contents", "Text" }));
    document.undoManager().undo();
    EXPECT_EQ(root.itemCount(), before + 1);
    qv::RefPtr<RDFResource> trash = ProjectItemEdits::of(document).trash();
    ASSERT_TRUE(trash);
    EXPECT_TRUE(trash->items().contains(templateFolder));
}

// The Styles pane of the format inspector: a chapter's styles beside the template styles that replace
// them; choosing another is one undo step, the book is made with it and the project keeps it.
TEST_F(PDFEditionEditorWindowTest, TheStylesPaneMapsAChaptersStylesOntoTheTemplatesAndTheProjectKeepsTheChoice)
{
    MainWindowController& window = newProject();
    QXPDFEditionEditor* editor = nullptr;
    ASSERT_NO_FATAL_FAILURE(openNovelBook(window, &editor));
    chooseMenuItem(window, QStringLiteral("toggleInspectors"));
    ASSERT_TRUE(editor->formatInspector());
    QXPDFEditionFormatInspector& format = *editor->formatInspector();
    ASSERT_TRUE(format.inspectorView()->paneWithIdentifier(QStringLiteral("com.quorvel.inspector.pdf-edition.format.stylesPane")));
    QXPDFEditionStyleMapTable& rows = *format.styleMapTable();
    EXPECT_TRUE(rows.isVisible());
    EXPECT_EQ(rows.rowCount(), 0) << "no item chosen";

    // The second chapter, chosen in the list: a row per style it uses.
    QVTableView& table = *editor->filesTable();
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, table.visualRect(table.model()->index(2, 0)).center());
    QXPDFEditionItem& storm = *editor->pdfEdition()->items()[2];
    ASSERT_EQ(storm.title(), QStringLiteral("The Storm"));
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.item(0, 0)->text(), QStringLiteral("Heading 1"));
    EXPECT_EQ(rows.item(1, 0)->text(), QStringLiteral("Body Text"));
    QComboBox* body = rows.replacementBox(1);
    ASSERT_TRUE(body);
    EXPECT_EQ(body->currentText(), QStringLiteral("Body Text"));
    const int bookBody = body->findText(QStringLiteral("Book Body"));
    ASSERT_GE(bookBody, 0) << "the template's body styles are offered";
    if (const QString shots = qEnvironmentVariable("QV_SCREENSHOT_DIR"); !shots.isEmpty()) {
        QDir().mkpath(shots);
        EXPECT_TRUE(window.window()->grab().save(shots + QStringLiteral("/pdf-edition-styles-pane.png")));
    }

    body->setCurrentIndex(bookBody);
    Q_EMIT body->activated(bookBody);
    EXPECT_EQ(storm.replacementStyleForStyle(QStringLiteral("Body Text")), QStringLiteral("Book Body"));
    EXPECT_EQ(editor->pdfEdition()->items()[3]->replacementStyleForStyle(QStringLiteral("Body Text")), std::nullopt) << "only the chosen chapter";
    qv::UndoManager& undo = projectOf(window).undoManager();
    QCoreApplication::processEvents();
    undo.undo();
    EXPECT_EQ(storm.replacementStyleForStyle(QStringLiteral("Body Text")), QStringLiteral("Body Text"));
    EXPECT_EQ(rows.replacementBox(1)->currentText(), QStringLiteral("Body Text")) << "the pane follows undo";
    undo.redo();
    EXPECT_EQ(rows.replacementBox(1)->currentText(), QStringLiteral("Book Body"));

    // Without the template's styles the chapter keeps its own, and there is nothing to map.
    auto* apply = format.view()->findChild<QCheckBox*>(QStringLiteral("applyTemplateStyles"));
    ASSERT_TRUE(apply && apply->isChecked());
    QTest::mouseClick(apply, Qt::LeftButton);
    EXPECT_FALSE(storm.shouldReplaceStyles());
    EXPECT_FALSE(rows.isEnabled());
    QTest::mouseClick(apply, Qt::LeftButton);
    EXPECT_TRUE(rows.isEnabled());

    // Saved with the project and read back with it.
    MainWindowController* reopened = saveCloseAndReopen(window, QStringLiteral("Styles.quorv"));
    ASSERT_TRUE(reopened) << errors.join(u'\n').toStdString();
    auto* again = openRow<QXPDFEditionEditor>(*reopened, QStringLiteral("Novel Book"));
    ASSERT_TRUE(again);
    ASSERT_EQ(again->pdfEdition()->items().size(), 4);
    QXPDFEditionItem& kept = *again->pdfEdition()->items()[2];
    EXPECT_EQ(kept.replacementStyleForStyle(QStringLiteral("Body Text")), QStringLiteral("Book Body"));
    // The book is made with the choice: the chapter's body is set in the template's "Book Body".
    ASSERT_TRUE(again->rebuildPDFEdition()) << errors.join(u'\n').toStdString();
    ASSERT_TRUE(kept.styledTextObject());
    const qv::TextStorage& prepared = *kept.styledTextObject()->textStorage();
    const qint64 paragraph = prepared.string().indexOf(QStringLiteral("Paragraph 1"));
    ASSERT_GE(paragraph, 0);
    const auto* style = prepared.attribute(QVParagraphStyleAttributeName, paragraph).object<QVStyle>();
    ASSERT_TRUE(style);
    EXPECT_EQ(style->displayName(), QStringLiteral("Book Body"));
    EXPECT_EQ(style, kept.templateTextObject()->stylesheet()->styleForDisplayName(QStringLiteral("Book Body")).get());
}

// The built book is part of the project: Build marks the project edited, so Quit asks before it goes, and
// File ▸ Save keeps the book for the next opening, which shows it again.
TEST_F(PDFEditionEditorWindowTest, ABuiltBookMarksTheProjectEditedAndIsThereAfterSavingAndReopening)
{
    MainWindowController& window = newProject();
    QXPDFEditionEditor* editor = nullptr;
    ASSERT_NO_FATAL_FAILURE(openNovelBook(window, &editor));
    chooseMenuItem(window, "saveDocument");
    answerSavePanel(window.window(), scratch.filePath(QStringLiteral("Built.quorv")));
    waitForSave(*window.quorvelDocument());
    ASSERT_FALSE(window.quorvelDocument()->isDocumentEdited());

    QTest::mouseClick(editor->buildButton(), Qt::LeftButton);
    ASSERT_TRUE(editor->pdfEdition()->pdfData()) << errors.join(u'\n').toStdString();
    const QByteArray built = *editor->pdfEdition()->pdfData();
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.quorvelDocument()->isDocumentEdited());
    EXPECT_TRUE(window.window()->isWindowModified());
    ASSERT_NO_FATAL_FAILURE(quitAsksAndIsCancelled(window));

    MainWindowController* reopened = saveCloseAndReopenFromRecent(window);
    ASSERT_TRUE(reopened) << errors.join(u'\n').toStdString();
    // The window opens on the book it showed, as it does on a text.
    auto* again = waitForSheetOf<QXPDFEditionEditor>(*reopened);
    ASSERT_TRUE(again) << "the pane did not come back to the book";
    EXPECT_TRUE(again->pdfDocument()) << "the kept book shows in the viewer";
    const QUrl kept = again->pdfEdition()->pdfDocumentURL();
    ASSERT_TRUE(kept.isLocalFile());
    EXPECT_EQ(qv::RegularFile::read(kept.toLocalFile()).value_or(QByteArray()), built) << "the book was not kept";
}

// The book's inspectors in the project window's inspector column: the format inspector edits the
// selected item and the book's margins, the file inspector the book's title and bleed, each change one
// undo step; every pane starts open.
TEST_F(PDFEditionEditorWindowTest, TheInspectorsEditTheSelectedItemAndTheBookUndoably)
{
    MainWindowController& window = newProject();
    QXPDFEditionEditor* editor = nullptr;
    ASSERT_NO_FATAL_FAILURE(openNovelBook(window, &editor));
    QXPDFEdition& edition = *editor->pdfEdition();
    qv::UndoManager& undo = projectOf(window).undoManager();
    const auto undoOnce = [&] {
        QCoreApplication::processEvents();
        ASSERT_TRUE(undo.canUndo());
        undo.undo();
        QCoreApplication::processEvents();
    };

    // View > Show Inspectors: the format inspector of the book.
    chooseMenuItem(window, QStringLiteral("toggleInspectors"));
    ASSERT_TRUE(window.inspectorVisible());
    auto& panel = *dynamic_cast<QXInspectorController*>(window.partController(MainWindowInspectorPart));
    ASSERT_TRUE(editor->formatInspector());
    ASSERT_EQ(panel.currentInspector(), editor->formatInspector());
    QXPDFEditionFormatInspector& format = *editor->formatInspector();
    for (QXInspectorPane* pane : format.inspectorView()->panes())
        EXPECT_FALSE(pane->isCollapsed());
    EXPECT_EQ(format.inspectorView()->panes().size(), 5);

    // The second chapter, selected in the list, starts on an odd page; undo puts it back.
    QVTableView& table = *editor->filesTable();
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, table.visualRect(table.model()->index(2, 0)).center());
    QXPDFEditionItem& storm = *edition.items()[2];
    ASSERT_EQ(storm.title(), QStringLiteral("The Storm"));
    auto* role = format.view()->findChild<QComboBox*>(QStringLiteral("role"));
    ASSERT_TRUE(role);
    EXPECT_EQ(role->currentText(), storm.undoableLocalizedRole());
    auto* starting = format.view()->findChild<QComboBox*>(QStringLiteral("startingPage"));
    ASSERT_TRUE(starting);
    const QString before = storm.undoableStartingPage();
    const int odd = starting->findData(QStringLiteral("odd"));
    ASSERT_GE(odd, 0);
    starting->setCurrentIndex(odd);
    Q_EMIT starting->activated(odd);
    EXPECT_EQ(storm.undoableStartingPage(), QStringLiteral("odd"));
    EXPECT_EQ(edition.items()[3]->undoableStartingPage(), before) << "only the selected item changes";
    undoOnce();
    EXPECT_EQ(storm.undoableStartingPage(), before);

    // The substitutions the build makes are offered as switches.
    for (const char* name : { "hyphenateText", "flushFirstParagraph", "useSmartQuotes", "useSmartDashes", "replaceSectionSeparator" })
        EXPECT_TRUE(format.view()->findChild<QCheckBox*>(QString::fromLatin1(name))) << name;

    // The top margin, typed in points.
    auto* top = format.view()->findChild<QDoubleSpinBox*>(QStringLiteral("topMargin"));
    ASSERT_TRUE(top);
    const double topBefore = edition.undoableTopMargin();
    ASSERT_NO_FATAL_FAILURE(typeOver(*top, QStringLiteral("81")));
    EXPECT_DOUBLE_EQ(edition.undoableTopMargin(), 81);
    undoOnce();
    EXPECT_DOUBLE_EQ(edition.undoableTopMargin(), topBefore);

    // The file inspector: the title and a bleed in points.
    QTest::mouseClick(panel.buttonForType(QXFileInspectorType), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_TRUE(editor->fileInspector());
    ASSERT_EQ(panel.currentInspector(), editor->fileInspector());
    QXPDFEditionFileInspector& file = *editor->fileInspector();
    EXPECT_EQ(file.inspectorView()->panes().size(), 3);
    auto* title = file.view()->findChild<QLineEdit*>(QStringLiteral("title"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), QStringLiteral("Novel Book"));
    ASSERT_NO_FATAL_FAILURE(typeOver(*title, QStringLiteral("Tides")));
    EXPECT_EQ(edition.title(), QStringLiteral("Tides"));
    QCoreApplication::processEvents();
    auto* bleed = file.view()->findChild<QDoubleSpinBox*>(QStringLiteral("leftBleed"));
    ASSERT_TRUE(bleed);
    ASSERT_NO_FATAL_FAILURE(typeOver(*bleed, QStringLiteral("12")));
    EXPECT_DOUBLE_EQ(edition.undoableLeftBleed(), 12);
    undoOnce();
    EXPECT_DOUBLE_EQ(edition.undoableLeftBleed(), 9);
    EXPECT_EQ(edition.title(), QStringLiteral("Tides")) << "the bleed was its own undo step";
    undoOnce();
    EXPECT_EQ(edition.title(), QStringLiteral("Novel Book"));
    EXPECT_EQ(title->text(), QStringLiteral("Novel Book")) << "the inspector follows undo";
    if (const QString shots = qEnvironmentVariable("QV_SCREENSHOT_DIR"); !shots.isEmpty()) {
        EXPECT_TRUE(window.window()->grab().save(shots + QStringLiteral("/pdf-edition-file-inspector.png")));
    }
}

// A narrow page of long words: with the format inspector's Hyphenate switch on (a new item's choice),
// the built book breaks words at line ends with a hyphen; switched off for the chapters, lines break only
// between words. The choice is saved with the book.
TEST_F(PDFEditionBookWindowTest, TheHyphenateSwitchBreaksTheLongWordsOfANarrowPageWithAHyphen)
{
    const QStringList longWords { QStringLiteral("incomprehensibilities"), QStringLiteral("extraordinarily"), QStringLiteral("uncharacteristically"),
        QStringLiteral("disproportionately"), QStringLiteral("telecommunications") };
    for (int p = 0; p < 6; ++p)
        chapterBody << (longWords.join(u' ') + u' ').repeated(3).trimmed();
    MainWindowController& window = newProject();
    QXPDFEditionEditor* editor = nullptr;
    ASSERT_NO_FATAL_FAILURE(openNovelBook(window, &editor));
    QXPDFEdition& edition = *editor->pdfEdition();
    chooseMenuItem(window, QStringLiteral("toggleInspectors"));
    ASSERT_TRUE(editor->formatInspector());
    QXPDFEditionFormatInspector& format = *editor->formatInspector();
    // A narrow page: 432 points less two margins of 126.
    for (const char* side : { "leftMargin", "rightMargin" }) {
        auto* margin = format.view()->findChild<QDoubleSpinBox*>(QString::fromLatin1(side));
        ASSERT_TRUE(margin) << side;
        ASSERT_NO_FATAL_FAILURE(typeOver(*margin, QStringLiteral("126")));
    }
    ASSERT_DOUBLE_EQ(edition.undoableLeftMargin(), 126);

    // The chapters, selected in the list: the first clicked, the last shift-clicked.
    QVTableView& table = *editor->filesTable();
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, table.visualRect(table.model()->index(1, 0)).center());
    QTest::mouseClick(table.viewport(), Qt::LeftButton, Qt::ShiftModifier, table.visualRect(table.model()->index(3, 0)).center());
    auto* hyphenate = format.view()->findChild<QCheckBox*>(QStringLiteral("hyphenateText"));
    ASSERT_TRUE(hyphenate);
    EXPECT_TRUE(hyphenate->isChecked());

    // Each long word as often as the chapters hold it, whole; a line ending in a word's first part and a hyphen.
    const auto built = [&] {
        QTest::mouseClick(editor->buildButton(), Qt::LeftButton);
        return edition.pdfData() ? pdfbuildtest::BookFile(*edition.pdfData()).text() : QString();
    };
    const qsizetype written = Chapters.size() * 6 * 3;
    const QRegularExpression hyphenatedBreak(QStringLiteral("\\p{L}-[ \\t]*\\n\\s*\\p{Ll}"));
    const QString on = built();
    ASSERT_FALSE(on.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_TRUE(on.contains(hyphenatedBreak)) << on.left(1200).toStdString();
    qsizetype whole = 0;
    for (const QString& word : longWords)
        whole += on.count(word);
    EXPECT_LT(whole, longWords.size() * written) << "some long words are broken";

    // The switch's box clicked where the inspector's column shows it.
    auto* column = qobject_cast<QScrollArea*>(format.view());
    ASSERT_TRUE(column);
    column->ensureWidgetVisible(hyphenate);
    QCoreApplication::processEvents();
    QTest::mouseClick(hyphenate, Qt::LeftButton, {}, QPoint(8, hyphenate->height() / 2));
    EXPECT_FALSE(hyphenate->isChecked());
    for (qsizetype c = 1; c <= Chapters.size(); ++c)
        EXPECT_FALSE(edition.items()[c]->hyphenateText()) << c;
    const QString off = built();
    ASSERT_FALSE(off.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_FALSE(off.contains(hyphenatedBreak)) << off.left(1200).toStdString();
    EXPECT_FALSE(off.contains(u'-')) << off.left(1200).toStdString();
    for (const QString& word : longWords)
        EXPECT_EQ(off.count(word), written) << word.toStdString();

    // Saved with the book: the reopened book's chapters keep it off, and so does the switch.
    // With QV_SCREENSHOT_DIR set, the project is copied there once saved, to be opened in the program.
    const QString shots = qEnvironmentVariable("QV_SCREENSHOT_DIR");
    MainWindowController* reopened = saveCloseAndReopenFromRecent(window, QStringLiteral("Hyphenated"));
    if (!shots.isEmpty()) {
        EXPECT_EQ(QProcess::execute(QStringLiteral("cp"), { QStringLiteral("-r"), scratch.filePath(QStringLiteral("Hyphenated.quorv")), shots }), 0);
    }
    ASSERT_TRUE(reopened) << errors.join(u'\n').toStdString();
    auto* again = waitForSheetOf<QXPDFEditionEditor>(*reopened);
    ASSERT_TRUE(again);
    QXPDFEdition& kept = *again->pdfEdition();
    ASSERT_EQ(kept.items().size(), Chapters.size() + 1);
    EXPECT_TRUE(kept.items()[0]->hyphenateText()) << "only the chapters were switched off";
    for (qsizetype c = 1; c <= Chapters.size(); ++c)
        EXPECT_FALSE(kept.items()[c]->hyphenateText()) << c;
    if (!reopened->inspectorVisible())
        chooseMenuItem(*reopened, QStringLiteral("toggleInspectors"));
    QVTableView& keptTable = *again->filesTable();
    QTest::mouseClick(keptTable.viewport(), Qt::LeftButton, {}, keptTable.visualRect(keptTable.model()->index(2, 0)).center());
    ASSERT_TRUE(again->formatInspector());
    auto* keptSwitch = again->formatInspector()->view()->findChild<QCheckBox*>(QStringLiteral("hyphenateText"));
    ASSERT_TRUE(keptSwitch);
    EXPECT_FALSE(keptSwitch->isChecked());
}

} // namespace
