// Project ▸ Import Files… as a writer uses it: the panel shows every file a program can import (texts
// of each kind and pictures) under the filter it opens with, and the chosen files become items of the
// project with their texts; a chosen file the project cannot take is named to the writer with why.

#include "ImportPanelWindowSupport.h"

#include "QuorvelApp/shell/app/DesktopDocumentPresenter.h"

#include "QVAppKit/model/nativeformat/QVTextStorageODFAdditions.h"
#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"

#include "support/PeerCorpus.h"

#include <QFileDialog>
#include <QImage>
#include <QTimer>

namespace {

// The fixture joins the window helpers to the panel steps, and its tests follow one course: put
// files on disk, open the panel on their folder, compare the listed names, import by typed name,
// then read each item's text back out of the project. The panel step gives null when no file
// dialog appears, so the tests assert on it before they use it.
class ImportFilesWindow : public windowtest::WindowFixture, protected windowtest::ImportPanelSteps {
protected:
    // The text in the program's own flat ODF, as a project keeps its texts.
    static QByteArray flatText(const QString& paragraphs)
    {
        // One stylesheet serves twice: it gives the inserted text its default paragraph
        // attributes, and it goes to the ODF writer as a document attribute, so the text and the
        // styles written with it agree.
        qv::Ref<QVStylesheet> sheet = QVStylesheet::defaultStylesheet();
        qv::Ref<QVStyledTextStorage> odf = QVStyledTextStorage::create();
        odf->replaceCharactersInRange(qv::Range(0, 0), paragraphs, sheet->defaultParagraphStyle()->attributes());
        // A failed conversion gives empty bytes instead of stopping here, so it would show later,
        // when the imported item or its text is compared.
        return OpenDocAdditions::ODFFromRange(*odf, qv::Range(0, odf->length()), { { QVStylesheetDocumentAttribute, qv::Value(sheet) } }).value_or(QByteArray());
    }
    QString write(const QString& name, const QByteArray& contents)
    {
        const QString path = scratch.filePath("drafts/" + name);
        QDir().mkpath(QFileInfo(path).path());
        projecttest::writeFile(path, contents);
        return path;
    }
};

TEST_F(ImportFilesWindow, ThePanelShowsEveryImportableFileAndImportsTextsOfEachKind)
{
    MainWindowController& window = newProject();
    write("flat.fodt", flatText("Harbour lights in flat ODF.\n"));
    write("letter.rtf", "{\\rtf1\\ansi{\\fonttbl\\f0 Times;}\\f0 Harbour lights in RTF.\\par}");
    write("page.html", "<html><body><p>Harbour lights in HTML.</p></body></html>");
    write("plain.txt", "Harbour lights in plain text.\n");
    write("notes.md", "# Notes\n\nHarbour lights in Markdown.\n");
    write("script.fountain", "INT. HARBOUR - NIGHT\n\nHarbour lights in Fountain.\n");
    write("scene.fdx", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FinalDraft DocumentType=\"Script\" Version=\"1\"><Content>"
                       "<Paragraph Type=\"Action\"><Text>Harbour lights in FDX.</Text></Paragraph></Content></FinalDraft>\n");
    // The two word files hold no real document. They count for the listing alone and are left out
    // of the names imported further down.
    write("word.docx", "listed only");
    write("word.odt", "listed only");
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    // QImage::save makes no folders, so this relies on the write() calls above having made drafts
    // already.
    ASSERT_TRUE(picture.save(scratch.filePath("drafts/harbour.png")));
    // The counter-example: this name is missing from the expected list, so a filter that lets it
    // through fails the comparison.
    write("data.zzz", "nobody reads this");

    QFileDialog* panel = openImportPanel(window, scratch.filePath("drafts"));
    ASSERT_TRUE(panel);
    // In sorted order, because listedNames sorts what it reads; a new name must be put in its
    // sorted place, as "scene.fdx" stands before "script.fountain".
    const QStringList expected { "flat.fodt", "harbour.png", "letter.rtf", "notes.md", "page.html", "plain.txt", "scene.fdx", "script.fountain", "word.docx", "word.odt" };
    // The wait ends once ten or more names are there, but the whole list is compared, so an extra
    // name fails as well as a missing one.
    EXPECT_EQ(listedNames(*panel, expected.size()), expected) << "under the filter shown first: " << panel->selectedNameFilter().toStdString();
    EXPECT_TRUE(panel->selectedNameFilter().startsWith("All Importable Files (")) << panel->selectedNameFilter().toStdString();
    // Leaves a picture of the panel in the temporary folder for a person to look at. The result of
    // the save is ignored, so a failure to write it does not fail the test.
    panel->grab().save(QDir::temp().filePath("quorvel-import-files-panel.png"));

    QuorvelDocument& project = projectOf(window);
    // The second list holds the titles to wait for, which are the file names without their
    // extensions.
    importNames(project, *panel, { "flat.fodt", "letter.rtf", "page.html", "plain.txt", "notes.md", "script.fountain", "scene.fdx", "harbour.png" },
        { "flat", "letter", "page", "plain", "notes", "script", "scene", "harbour" });
    // Each source names its own format in its words, so a text that landed under the wrong title
    // would be noticed. The picture has no row here; importNames has already waited for its title.
    const std::pair<const char*, const char*> texts[] = {
        { "flat", "in flat ODF." },
        { "letter", "in RTF." },
        { "page", "in HTML." },
        { "plain", "in plain text." },
        { "notes", "in Markdown." },
        { "script", "in Fountain." },
        { "scene", "in FDX." },
    };
    for (const auto& [title, words] : texts)
        EXPECT_TRUE(textOfItem(project, title).contains(words)) << title << ": " << textOfItem(project, title).toStdString();
    EXPECT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
}

// A project's own text file (flat OpenDocument named ".xml", say one copied out of another project) comes
// in as a text; any other XML is refused, and the writer is told which file and why in an alert.
TEST_F(ImportFilesWindow, AnXMLFileComesInWhenItIsAProjectTextAndAnyOtherIsRefusedWithWhy)
{
    // Installed before the project is made, so that the refusal below comes up as a real message
    // box, which this test reads and closes.
    const projecttest::DocumentServicesScope desktop(projecttest::servicesWithPresenter(std::make_shared<DesktopDocumentPresenter>()));
    QString told;
    QTimer closer;
    // A modal box would wait for someone to press its button. The timer keeps firing while events
    // are processed, so the box is read and accepted from here, even if it opens while importNames
    // is still waiting.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            // Text and informative text each end with a line break, and a further box would be
            // appended, so the exact comparison below also proves that there was a single alert.
            told += box->text() + u'\n' + box->informativeText() + u'\n';
            box->accept();
        }
    });
    closer.start(20);
    MainWindowController& window = newProject();
    write("chapter.xml", flatText("Harbour lights kept as a project text.\n"));
    // Well-formed XML with no OpenDocument text in it, so the refusal must come from what the file
    // holds, not from a parse error.
    write("catalogue.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<catalogue><book>Harbour lights</book></catalogue>\n");

    QFileDialog* panel = openImportPanel(window, scratch.filePath("drafts"));
    ASSERT_TRUE(panel);
    EXPECT_EQ(listedNames(*panel, 2).join(u',').toStdString(), "catalogue.xml,chapter.xml") << "both are offered: " << panel->selectedNameFilter().toStdString();
    QuorvelDocument& project = projectOf(window);
    // Only "chapter" is awaited: the other file must not become an item, and waiting for its title
    // would run out the five seconds and fail.
    importNames(project, *panel, { "chapter.xml", "catalogue.xml" }, { "chapter" });
    EXPECT_TRUE(textOfItem(project, "chapter").contains("Harbour lights kept as a project text.")) << textOfItem(project, "chapter").toStdString();
    // The alert may come after the accepted text has become an item, so it gets its own wait,
    // during which the timer goes on running.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !told.isEmpty(); }, 3000)) << "the writer is told";
    closer.stop();
    EXPECT_EQ(told.toStdString(), "The file “catalogue.xml” could not be imported.\n“catalogue.xml” holds XML but no OpenDocument text, the only XML Quorvel imports.\n");
    // The alert alone does not prove the refusal: the project must also have gained no item of
    // that title.
    EXPECT_EQ(windowtest::titlesOf(project.model()->findResource("urn:quorvel:projectItems")->items()).count("catalogue"), 0);
}

TEST_F(ImportFilesWindow, ScriptsOfOtherProgramsAreListedAndImported)
{
    const QString folder = testsupport::peerCorpusFolder("fdx");
    const QStringList scripts = testsupport::peerCorpusFiles("fdx", { "*.fdx" });
    // The corpus need not be present on a machine; without scripts the test is skipped instead of
    // failing.
    if (scripts.isEmpty())
        GTEST_SKIP() << testsupport::peerCorpusSkipReason("fdx", "Final Draft scripts");
    MainWindowController& window = newProject();
    QFileDialog* panel = openImportPanel(window, folder);
    ASSERT_TRUE(panel);
    QStringList names;
    // The names keep the order of the corpus list, and listedNames returns sorted names, so the
    // comparison below needs that list to be sorted the same way.
    for (const QString& path : scripts)
        names << QFileInfo(path).fileName();
    EXPECT_EQ(listedNames(*panel, names.size()), names);

    QStringList titles;
    // Only the last extension is dropped, so "act.one.fdx" is expected under the title "act.one".
    for (const QString& name : names)
        titles << QFileInfo(name).completeBaseName();
    importNames(projectOf(window), *panel, names, titles);
    // The scripts' words are not known here, so the check is that more than 50 characters remain
    // after trimming, which an empty or nearly empty import fails.
    for (const QString& title : titles)
        EXPECT_GT(textOfItem(projectOf(window), title).trimmed().size(), 50) << title.toStdString();
}

} // namespace
