// File ▸ Export… through to the files, as a user goes: the real File menu, three texts checked in the
// panel, a format, Next, and the folder chosen in the panel that follows. The files are read back by our
// own RTF reader, by LibreOffice when it is installed, as FDX XML by libxml2, and as Fountain by our own
// Fountain reader.

#include "../export/ExportTestSupport.h"
#include "ExportPanelWindowSupport.h"

#include "QuorvelApp/model/export/QVExportFormats.h"
#include "QuorvelApp/window/export/QXPDFBookExportController.h"
#include "QuorvelApp/model/templates/TemplateLibrary.h"

#include "QVRDF/RDFConstants.h"
#include "QVWP/converters/QVConverterRegistry.h"
#include "QVWP/converters/fountain/QXFountainReader.h"
#include "QVWP/storage/QVStyledTextStorage.h"

#include "platform/foundation/RegularFile.h"

#include <QComboBox>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>

#include <memory>

using namespace windowtest;

namespace {

// The second title holds a "/", which cannot stand in a file name, so the tests look for "Act
// 1-Scene 2" on disk while the text inside keeps the slash. The folder listings are sorted by name
// and so come in another order than this list.
const QStringList Exported { "Opening", "Act 1/Scene 2", "Ending" };

// GoogleTest builds a new fixture for each test, so each starts with an empty temporary folder and
// can compare whole folder listings, not just look for single files.
class ExportFilesWindowTest : public ExportPanelWindowFixture {
protected:
    // Three texts of two paragraphs each, and one more that stays unchecked.
    void addTexts(MainWindowController& window)
    {
        // "Notes" is what shows that only checked rows are exported: if it were written too, the
        // exact folder listings would fail.
        for (const QString& title : Exported + QStringList { "Notes" })
            exporttest::addText(projectOf(window), *projectRoot(window), title, paragraphsOf(title).join(u'\n'));
    }
    // Serves both as the text put into the project and as the text expected back, so the two
    // cannot drift apart. For "Ending" it gives "Ending begins here." and "Then Ending goes on."
    static QStringList paragraphsOf(const QString& title)
    {
        return { QStringLiteral("%1 begins here.").arg(title), QStringLiteral("Then %1 goes on.").arg(title) };
    }
    static QStringList nonEmptyLines(const QString& text)
    {
        // Makes the formats comparable: a run of line and paragraph separators counts as one
        // break, and each line loses its outer white space. "A\r\n\r\n  B" becomes "A", "B", so
        // blank lines and indents are not checked by the tests that use this.
        QStringList lines;
        for (const QString& line : text.split(QRegularExpression(QStringLiteral("[\r\n\u2029]+"))))
            if (!line.trimmed().isEmpty())
                lines.append(line.trimmed());
        return lines;
    }
    // The text of each FDX paragraph (its Text runs joined), parsed by libxml2 without network or entities.
    static QStringList fdxParagraphs(const QByteArray& data)
    {
        // A null document means the data did not parse as XML. The smart pointers free in reverse
        // order of declaration: the result, then the context, then the document that both refer
        // to. Keep them declared in this order.
        std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> document(xmlReadMemory(data.constData(), int(data.size()), nullptr, "UTF-8", XML_PARSE_NONET), xmlFreeDoc);
        EXPECT_TRUE(document);
        if (!document)
            return {};
        std::unique_ptr<xmlXPathContext, decltype(&xmlXPathFreeContext)> context(xmlXPathNewContext(document.get()), xmlXPathFreeContext);
        // Only paragraphs directly under Content count; a Paragraph elsewhere in the FDX file, or
        // nested deeper, is not collected.
        std::unique_ptr<xmlXPathObject, decltype(&xmlXPathFreeObject)> found(xmlXPathEvalExpression(BAD_CAST "/FinalDraft/Content/Paragraph", context.get()), xmlXPathFreeObject);
        QStringList paragraphs;
        // Both the result and its node set can be null, when the evaluation fails or nothing
        // matches; the list then stays empty and the caller's comparison fails instead of
        // crashing.
        for (int index = 0; found && found->nodesetval && index < found->nodesetval->nodeNr; ++index) {
            QString text;
            for (xmlNode* child = found->nodesetval->nodeTab[index]->children; child; child = child->next) {
                // White space between the elements is a text node of its own in libxml2, and other
                // child elements may stand beside the runs; neither belongs to the paragraph's
                // text.
                if (child->type != XML_ELEMENT_NODE || xmlStrcmp(child->name, BAD_CAST "Text") != 0)
                    continue;
                // libxml2 hands over an allocated copy, which has to go back through xmlFree;
                // fromUtf8 has made its own copy by then.
                xmlChar* content = xmlNodeGetContent(child);
                text += QString::fromUtf8(reinterpret_cast<const char*>(content));
                xmlFree(content);
            }
            // A paragraph without runs is added as an empty string, so a stray empty paragraph in
            // the file makes the comparison fail. The line-based checks would let it pass.
            paragraphs.append(text);
        }
        return paragraphs;
    }

    // Removed from the disk with everything in it when the fixture is destroyed, whether the test
    // passed or not.
    QTemporaryDir out;
};

TEST_F(ExportFilesWindowTest, ThreeTextsExportedAsRichTextReadBackWithTheirParagraphs)
{
    MainWindowController& window = newProject();
    addTexts(window);
    const QString folder = out.filePath(QStringLiteral("Manuscript"));
    ASSERT_TRUE(QDir().mkpath(folder));
    exportThroughTheMenu(window, Exported, QVExportFormats::formatTypeForExtension(QStringLiteral("rtf")), folder);

    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name), (QStringList { "Act 1-Scene 2.rtf", "Ending.rtf", "Opening.rtf" }));
    for (const QString& title : Exported) {
        // replace() changes the string it is called on, so it works on a copy and the title stays
        // usable for the expected paragraphs.
        const QString file = folder + u'/' + QString(title).replace(u'/', u'-') + QStringLiteral(".rtf");
        qv::Result<QVConverterRegistry::ReadResult> read = QVConverterRegistry::shared().read(QStringLiteral("public.rtf"), contentsOf(file));
        // The result is dereferenced on the next line, so a failed read has to end the test here.
        ASSERT_TRUE(read) << title.toStdString();
        EXPECT_EQ(nonEmptyLines(read->textStorage->string()), paragraphsOf(title)) << title.toStdString();
    }
}

TEST_F(ExportFilesWindowTest, ARichTextExportReadsTheSameInLibreOffice)
{
    // Looked up before a window is made, so a machine without the program skips at once.
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed; the RTF is checked by our own reader only";
    MainWindowController& window = newProject();
    addTexts(window);
    // With a single text checked the destination is the path of the file itself; the tests that
    // export three texts pass a folder.
    exportThroughTheMenu(window, { "Opening" }, QVExportFormats::formatTypeForExtension(QStringLiteral("rtf")), out.filePath(QStringLiteral("Opening.rtf")));
    ASSERT_TRUE(QFileInfo::exists(out.filePath(QStringLiteral("Opening.rtf"))));

    // A profile of its own, so a LibreOffice the user runs is neither needed nor touched.
    QProcess convert;
    // The profile option takes a URL, not a plain path. The conversion argument names the output
    // extension, the export filter and its encoding; the result takes the input's base name, hence
    // txt/Opening.txt below.
    convert.start(soffice, { QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(out.filePath(QStringLiteral("profile"))).toString(), QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("txt:Text (encoded):UTF8"), QStringLiteral("--outdir"), out.filePath(QStringLiteral("txt")), out.filePath(QStringLiteral("Opening.rtf")) });
    // Three minutes, well beyond Qt's default of 30 seconds, since LibreOffice has to set up the
    // empty profile first. The wait also returns false when the program could not be started.
    ASSERT_TRUE(convert.waitForFinished(180000)) << "LibreOffice did not finish";
    ASSERT_EQ(convert.exitCode(), 0) << convert.readAllStandardError().toStdString();
    // trimmed() does not strip a byte order mark, so one left at the start would make the first
    // line differ from the expected paragraph.
    const QString text = QString::fromUtf8(contentsOf(out.filePath(QStringLiteral("txt/Opening.txt")))).remove(QChar(0xFEFF));
    EXPECT_EQ(nonEmptyLines(text), paragraphsOf(QStringLiteral("Opening")));
}

TEST_F(ExportFilesWindowTest, ThreeTextsExportedAsFinalDraftAreXMLWithTheirParagraphs)
{
    MainWindowController& window = newProject();
    addTexts(window);
    const QString folder = out.filePath(QStringLiteral("Script"));
    ASSERT_TRUE(QDir().mkpath(folder));
    exportThroughTheMenu(window, Exported, QVExportFormats::formatTypeForExtension(QStringLiteral("fdx")), folder);

    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name), (QStringList { "Act 1-Scene 2.fdx", "Ending.fdx", "Opening.fdx" }));
    // Compared without nonEmptyLines: the number of Paragraph elements and the white space in them
    // have to match exactly.
    for (const QString& title : Exported)
        EXPECT_EQ(fdxParagraphs(contentsOf(folder + u'/' + QString(title).replace(u'/', u'-') + QStringLiteral(".fdx"))), paragraphsOf(title)) << title.toStdString();
}

TEST_F(ExportFilesWindowTest, ThreeTextsExportedAsFountainReadBackWithTheirParagraphs)
{
    MainWindowController& window = newProject();
    addTexts(window);
    const QString folder = out.filePath(QStringLiteral("Plain"));
    ASSERT_TRUE(QDir().mkpath(folder));
    exportThroughTheMenu(window, Exported, QVExportFormats::formatTypeForExtension(QStringLiteral("fountain")), folder);

    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name), (QStringList { "Act 1-Scene 2.fountain", "Ending.fountain", "Opening.fountain" }));
    for (const QString& title : Exported) {
        const QByteArray data = contentsOf(folder + u'/' + QString(title).replace(u'/', u'-') + QStringLiteral(".fountain"));
        QXFountainReader reader;
        qv::Error error;
        // A null text means the reader refused the data; the reason it left in error is printed
        // with the failure.
        const qv::RefPtr<QVStyledTextStorage> text = reader.attributedStringWithData(data, nullptr, nullptr, &error);
        ASSERT_TRUE(text) << error.localizedDescription().toStdString();
        EXPECT_EQ(nonEmptyLines(text->string()), paragraphsOf(title)) << title.toStdString();
    }
}

// The format pop-up names each format by the program whose files it writes; the screenplay pair both
// belong to Final Draft, and the one chosen by that name writes a file our FCF reader takes back.
TEST_F(ExportFilesWindowTest, FinalDraftFormatsAreNamedForFinalDraftAndTheFCFOneWritesAnFCFFile)
{
    MainWindowController& window = newProject();
    addTexts(window);
    // The panel is worked step by step here because the entries of the format pop-up have to be
    // read between opening it and choosing one.
    QVExportPanel* panel = openPanel(window);
    ASSERT_TRUE(panel);
    auto& outline = *panel->findChild<QTreeWidget*>(QStringLiteral("exportItemsOutline"));
    clickCheckBox(outline, rowOf(outline, QStringLiteral("Opening")));
    auto* format = panel->findChild<QComboBox*>(QStringLiteral("formatPopup"));
    ASSERT_TRUE(format);
    QStringList offered;
    for (int index = 0; index < format->count(); ++index)
        offered.append(format->itemText(index));
    EXPECT_TRUE(offered.contains(QStringLiteral("Final Draft (FDX)")));
    EXPECT_TRUE(offered.contains(QStringLiteral("Final Draft (FCF)"))) << offered.join(u',').toStdString();
    EXPECT_FALSE(offered.contains(QStringLiteral("Fade In (FCF)")));

    choose(*format, QStringLiteral("Final Draft (FCF)"));
    next(*panel);
    answerSavePanel(window.window(), out.filePath(QStringLiteral("Opening.fcf")));
    // No sheet on the window is the sign that the export has ended. The wait keeps the event loop
    // running, and the file is read only afterwards.
    EXPECT_TRUE(QTest::qWaitFor([&] { return qv::attachedSheet(window.window()) == nullptr; }, 5000));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    qv::Result<QVConverterRegistry::ReadResult> read = QVConverterRegistry::shared().read(QStringLiteral("com.finaldraft.fcf"), contentsOf(out.filePath(QStringLiteral("Opening.fcf"))));
    ASSERT_TRUE(read);
    EXPECT_EQ(nonEmptyLines(read->textStorage->string()), paragraphsOf(QStringLiteral("Opening")));
}

// A novel made from the Novel template, with a scene break typed after the first chapter, exported as
// Fountain: its chapters are sections, and no entry the writer never named becomes a scene heading, neither
// an empty one (".") nor the program's "Untitled Chapter" after the break.
TEST_F(ExportFilesWindowTest, ANovelExportedAsFountainHasNoSceneHeadingsItsWriterNeverGave)
{
    const std::optional<TemplateRecord> novel = TemplateLibrary::recordForBuiltInTemplate(QStringLiteral("Novel.quorv"));
    ASSERT_TRUE(novel);
    // The new project is recognised by the window count: it must grow by exactly one, and the last
    // window in the list is then taken as the new one.
    const qsizetype before = ProjectWindows::windows().size();
    ASSERT_TRUE(commands->makeProjectFromTemplate(*novel));
    ASSERT_EQ(ProjectWindows::windows().size(), before + 1);
    MainWindowController& window = *ProjectWindows::windows().last();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.window()));
    qv::RefPtr<RDFResource> manuscript;
    // The lambda calls itself, so it needs a named std::function type and captures by reference.
    // It walks the whole tree without stopping at a match; if several items bore the title, the
    // last one met would be kept.
    const std::function<void(const RDFResource&)> find = [&](const RDFResource& container) {
        for (const auto& item : container.items()) {
            if (item->title() == QStringLiteral("My Manuscript"))
                manuscript = qv::RefPtr<RDFResource>(item.ptr());
            find(*item);
        }
    };
    find(*projectRoot(window));
    ASSERT_TRUE(manuscript);

    // The first chapter's text, a break and the text after it, typed into the manuscript.
    window.navigateResource(*manuscript);
    qv::TextView* view = nullptr;
    // The pane may get its text view only after some turns of the event loop, so the condition
    // assigns view each time it is tried, for up to three seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (view = textViewOfPane(window.currentEditor())) != nullptr; }, 3000));
    // The start of the second paragraph, just after the first line break: with a break at index 9
    // this is 10. Without any break indexOf gives -1 and the sum is 0, which the assertion below
    // rejects.
    const qint64 firstBody = view->textStorage()->string().indexOf(u'\n') + 1;
    ASSERT_GT(firstBody, 0);
    view->setFocus();
    // A range of length 0 is an insertion point, so the typing adds to the text and replaces
    // nothing.
    view->setSelectedRange(qv::Range(firstBody, 0));
    QTest::keyClicks(view, QStringLiteral("The sea was quiet."));
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClicks(view, QStringLiteral("#"));
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClicks(view, QStringLiteral("Then the storm came."));
    // Lets events still queued by the typing run before the export reads the text.
    QCoreApplication::processEvents();

    exportThroughTheMenu(window, { QStringLiteral("My Manuscript") }, QVExportFormats::formatTypeForExtension(QStringLiteral("fountain")), out.filePath(QStringLiteral("Novel.fountain")));
    const QStringList lines = nonEmptyLines(QString::fromUtf8(contentsOf(out.filePath(QStringLiteral("Novel.fountain")))));
    // Both typed paragraphs must be there first; otherwise an empty or missing file would pass the
    // loop below, which only looks for lines that should be absent.
    ASSERT_TRUE(lines.contains(QStringLiteral("The sea was quiet."))) << lines.join(u'|').toStdString();
    ASSERT_TRUE(lines.contains(QStringLiteral("Then the storm came."))) << lines.join(u'|').toStdString();
    for (const QString& line : lines) {
        // In Fountain a leading "." forces a scene heading, so a heading with no name is a lone
        // ".". The lines are trimmed already, so one followed by spaces is caught as well.
        EXPECT_NE(line, QStringLiteral(".")) << lines.join(u'|').toStdString();
        EXPECT_FALSE(line.startsWith(QStringLiteral(".Untitled"))) << line.toStdString();
    }
}

TEST_F(ExportFilesWindowTest, ThreeTextsExportedAsPDFAreBooksOfTheirText)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "poppler-utils are not installed (scripts/setup installs them)";
    MainWindowController& window = newProject();
    addTexts(window);
    const QString folder = out.filePath(QStringLiteral("Books"));
    ASSERT_TRUE(QDir().mkpath(folder));
    exportThroughTheMenu(window, Exported, QVExportFormats::formatTypeForExtension(QStringLiteral("pdf")), folder);

    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name), (QStringList { "Act 1-Scene 2.pdf", "Ending.pdf", "Opening.pdf" }));
    for (const QString& title : Exported) {
        QProcess read;
        // The "-" makes pdftotext write to standard output instead of a file beside the PDF.
        read.start(pdftotext, { folder + u'/' + QString(title).replace(u'/', u'-') + QStringLiteral(".pdf"), QStringLiteral("-") });
        ASSERT_TRUE(read.waitForFinished(60000));
        ASSERT_EQ(read.exitCode(), 0) << title.toStdString();
        // pdftotext marks page ends with form feeds, which are no part of the text. Every other
        // printed line counts: a page number, a running head or a paragraph wrapped onto a second
        // line would make this fail.
        EXPECT_EQ(nonEmptyLines(QString::fromUtf8(read.readAllStandardOutput()).remove(u'\f')), paragraphsOf(title)) << title.toStdString();
    }
}

TEST_F(ExportFilesWindowTest, AFailedExportIsShownOnTheWindowAndWritesNothing)
{
    MainWindowController& window = newProject();
    // A book has no built edition to copy yet.
    qv::Ref<RDFResource> book = projectOf(window).model()->createResource(RDFResource::uniqueIDForType(QVBookClass), QVBookClass);
    book->setTitle(QStringLiteral("Proof"));
    projectRoot(window)->addItem(book);
    QVExportPanel* panel = openPanel(window);
    ASSERT_TRUE(panel);
    auto& outline = *panel->findChild<QTreeWidget*>(QStringLiteral("exportItemsOutline"));
    clickCheckBox(outline, rowOf(outline, QStringLiteral("Proof")));
    QTest::mouseClick(panel->nextButton(), Qt::LeftButton);
    // The cast gives null both when no sheet came and when another kind of sheet did, so the
    // assertion covers the two cases.
    auto* save = qobject_cast<QFileDialog*>(waitForSheet(window.window()));
    ASSERT_TRUE(save);
    // The one item's file is proposed under its title.
    EXPECT_EQ(save->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text(), QStringLiteral("Proof"));
    answerSavePanel(window.window(), out.filePath(QStringLiteral("Proof.rtf")));

    // The save panel was itself a sheet on this window; the one awaited now has to be a message
    // box, so a save panel still open would fail the assertion.
    auto* alert = qobject_cast<QMessageBox*>(waitForSheet(window.window()));
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->text(), QStringLiteral("A book could not be exported because it could not be copied to the requested folder."));
    answerAlert(window.window(), QStringLiteral("OK"));
    // Nothing else in this test puts files into the folder, so even a partly written Proof.rtf
    // would show up here.
    EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(ExportFilesWindowTest, AFailureThatStopsBeforeWritingIsShownWithItsReason)
{
    MainWindowController& window = newProject();
    // A text whose file went missing behind the project's back: there is nothing to lay out.
    qv::Ref<RDFResource> lost = exporttest::addText(projectOf(window), *projectRoot(window), QStringLiteral("Lost"), QStringLiteral("Gone."));
    // Only the file on disk goes; the item stays in the project and can still be checked in the
    // panel.
    ASSERT_TRUE(QFile::remove(lost->URL().toLocalFile()));
    beginExport(window, { QStringLiteral("Lost") }, QVExportFormats::formatTypeForExtension(QStringLiteral("pdf")), out.filePath(QStringLiteral("Lost.pdf")));

    auto* alert = qobject_cast<QMessageBox*>(waitForSheet(window.window()));
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->text(), QStringLiteral("“Lost” could not be exported as PDF."));
    // The message names the item and the format, while the cause is in the smaller text below it;
    // both are compared, so a general failure without its reason does not pass.
    EXPECT_EQ(alert->informativeText(), QStringLiteral("Its text could not be read from the project."));
    answerAlert(window.window(), QStringLiteral("OK"));
    EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(ExportFilesWindowTest, EveryFormatHasAnExporterAndOnlyFilesOfferTheFolderCheckBox)
{
    MainWindowController& window = newProject();
    addTexts(window);
    QVExportPanel* panel = openPanel(window);
    ASSERT_TRUE(panel);
    auto& outline = *panel->findChild<QTreeWidget*>(QStringLiteral("exportItemsOutline"));
    clickCheckBox(outline, rowOf(outline, QStringLiteral("Opening")));
    auto* note = panel->findChild<QWidget*>(QStringLiteral("unavailableNote"));
    auto* mirror = panel->findChild<QWidget*>(QStringLiteral("mirrorFoldersCheckBox"));
    ASSERT_TRUE(note && mirror);
    EXPECT_TRUE(panel->nextButton()->isEnabled());
    // isVisible() is true only while the parents are shown too, so these checks mean something
    // only with the panel open.
    EXPECT_FALSE(note->isVisible());
    EXPECT_TRUE(mirror->isVisible());

    // PDF editions are made by the book controller: Next leads to its steps.
    choose(*panel->findChild<QComboBox*>(QStringLiteral("exportTypePopup")), QStringLiteral("Digital Edition"));
    choose(*panel->findChild<QComboBox*>(QStringLiteral("formatPopup")), QStringLiteral("PDF"));
    ASSERT_EQ(panel->exportTypeIndex(), 1u);
    // Compares addresses: the active controller has to be the panel's own PDF controller, not
    // merely one of the same type.
    EXPECT_EQ(panel->activeController(), &panel->pdfController());
    EXPECT_TRUE(panel->nextButton()->isEnabled());
    EXPECT_FALSE(note->isVisible());
    EXPECT_FALSE(mirror->isVisible());
    panel->close();
}

} // namespace
