// A writer makes a book in the project window: Project ▸ New Book… with a book template of a title page
// and a generated table of contents, the novel's three chapters added from the editor's add menu, the
// table of contents added in its place, and Build: the book shows in the viewer, passes qpdf's check, has
// its trim and bleed boxes and lists the chapters with their page numbers.

#include "PDFEditionBuildSupport.h"

#include "../export/ExportTestSupport.h"
#include "../window/StorySheetWindowSupport.h"

#include "QuorvelApp/itemchooser/QXProjectItemChooser.h"
#include "QuorvelApp/pdfeditor/QXPDFEditionEditor.h"
#include "QuorvelApp/pdfview/QXPDFView.h"
#include "QuorvelApp/templates/TemplateLibrary.h"

#include "QVWP/util/QVWPFileManagerAdditions.h"

#include "platform/foundation/JSONSerialization.h"

#include <QTimer>
#include <QTreeWidget>

namespace {

const QStringList Chapters { QStringLiteral("The Harbour"), QStringLiteral("The Storm"), QStringLiteral("The Shore") };

// A text of the default sheet: the heading paragraph, then the body paragraphs.
QByteArray odfText(const QString& heading, const QStringList& body)
{
    qv::Ref<QVStylesheet> sheet = QVStylesheet::defaultStylesheet();
    qv::Ref<QVStyledTextStorage> storage = QVStyledTextStorage::create();
    if (!heading.isEmpty())
        storage->replaceCharactersInRange(qv::Range(0, 0), heading + QLatin1Char('\n'), sheet->styleForHeaderLevel(1)->attributes());
    for (const QString& paragraph : body)
        storage->replaceCharactersInRange(qv::Range(storage->length(), 0), paragraph + QLatin1Char('\n'), sheet->styleForDisplayName(QStringLiteral("Body Text"))->attributes());
    return OpenDocAdditions::ODFFromRange(storage, { 0, storage->length() }, qv::ValueDictionary { { QVStylesheetDocumentAttribute, qv::Value(sheet) } })
        .value_or(QByteArray());
}

// A chapter's item in the project: its heading and enough paragraphs to fill two pages.
qv::Ref<RDFResource> addChapter(QuorvelDocument& document, RDFResource& container, const QString& title)
{
    const QString path = document.temporaryDirectory() + QStringLiteral("/notes/") + QString(title).remove(u' ') + QStringLiteral(".xml");
    QStringList body;
    for (int p = 0; p < 16; ++p)
        body << QStringLiteral("Paragraph %1 of %2 follows the boats out past the lighthouse and back again. ").arg(p).arg(title).repeated(5);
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
    projecttest::writeFile(folder.filePath(QStringLiteral("text.xml")), odfText(QString(), { QString() }));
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

TEST_F(PDFEditionEditorWindowTest, ANovelWithATitlePageAndAGeneratedTableOfContentsIsBuiltAndShownInTheViewer)
{
    if (!pdfbuildtest::haveTools() || QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "qpdf and poppler-utils are not installed (scripts/setup installs them)";
    MainWindowController& window = newProject();
    QuorvelDocument& document = projectOf(window);
    for (const QString& chapter : Chapters)
        addChapter(document, *projectRoot(window), chapter);
    const QString templates = TemplateLibrary::templatesFolder();
    ASSERT_FALSE(templates.isEmpty());
    writeBookTemplate(templates + QStringLiteral("/Novel Book.qbt"));

    QXPDFEditionEditor* editor = nullptr;
    ASSERT_NO_FATAL_FAILURE(openNewBook(window, QStringLiteral("Novel Book"), &editor));
    QXPDFEdition& edition = *editor->pdfEdition();
    EXPECT_EQ(edition.title(), QStringLiteral("Novel Book")) << "the plain template's book takes its item's title";
    ASSERT_NO_FATAL_FAILURE(addChapters(window, *editor));

    // The table of contents goes after the title page.
    Q_EMIT editor->addGeneratedItemMenu()->aboutToShow();
    auto* contents = dynamic_cast<qv::MenuItem*>(editor->addGeneratedItemMenu()->itemWithTitle(QStringLiteral("Table of Contents")));
    ASSERT_TRUE(contents);
    contents->trigger();
    QStringList titles;
    for (const qv::Ref<QXPDFEditionItem>& item : edition.items())
        titles << item->title().value_or(QString());
    EXPECT_EQ(titles, QStringList({ "Title Page", "Table of Contents" }) + Chapters);

    QTest::mouseClick(editor->buildButton(), Qt::LeftButton);
    ASSERT_TRUE(edition.pdfData()) << errors.join(u'\n').toStdString();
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
TEST_F(PDFEditionEditorWindowTest, TheShippedBlurbTemplateBuildsABookOfWholeSheetsWithBookmarks)
{
    if (!pdfbuildtest::haveTools() || QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "qpdf and poppler-utils are not installed (scripts/setup installs them)";
    MainWindowController& window = newProject();
    for (const QString& chapter : Chapters)
        addChapter(projectOf(window), *projectRoot(window), chapter);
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

} // namespace
