// Importing files into the project through the importers the converter preferences choose: texts of
// every kind an importer reads copied in as flat ODF under free names, the project's style conventions,
// images and items of other kinds, and files that nobody reads or that break their reader, which change
// nothing.

#include "ItemsTestSupport.h"

#include "QuorvelApp/model/document/QuorvelDocumentPresenter.h"
#include "QuorvelApp/model/imports/ProjectImports.h"
#include "QuorvelApp/model/items/ProjectItemTypes.h"

#include "QVAppKit/model/nativeformat/QVTextStorageODFAdditions.h"
#include "QVWP/actions/QVActionRegistry.h"
#include "QVWP/converters/QVConverterDocumentAttributes.h"
#include "QVWP/converters/QVConverterRegistry.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/text/FileWrapper.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/ParagraphStyle.h"

#include "support/PeerCorpus.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

using itemstest::titles;

// Each \par ends a paragraph, so a correct import reads back as "Hello world.\nSecond line.\n",
// the string that several tests compare with.
const QByteArray SimpleRTF = "{\\rtf1\\ansi{\\fonttbl\\f0 Times;}\\f0 Hello world.\\par Second line.\\par}";

// Collects the errors the document would show, in the order they arrive, so that a test can count
// them and read their codes and messages.
class ErrorPresenter : public QuorvelDocumentPresenter {
public:
    QList<qv::Error> errors;
    void presentError(QuorvelDocument&, const qv::Error& error) override { errors << error; }
};

// The installed importers over defaults of their own, so that no other test's choice leaks in.
struct Importers {
    // The order of these members matters: the defaults need the folder's path and the registry
    // needs the defaults, and members are initialised in the order they are declared and destroyed
    // in reverse.
    QTemporaryDir folder;
    qv::Ref<qv::UserDefaults> defaults = qv::make<qv::UserDefaults>(folder.filePath(QStringLiteral("defaults.plist")));
    QVActionRegistry registry;

    // The default search path is found relative to the test binary, where the program's own
    // importer actions lie. A test that brings its own actions passes another folder.
    explicit Importers(const QVConverterRegistry& converters, const QString& searchPath = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../lib/Automator")))
        : registry(converters, searchPath, *defaults) { }
};

// Imports run against a real project document whose presenter and importer registry are replaced
// by the fixture's. Source files are made in the outside folder, so a test can tell changes to the
// sources from changes to the project.
class ImportsTest : public itemstest::ProjectFixture {
protected:
    ProjectImports& imports = ProjectImports::of(*document);
    std::shared_ptr<ErrorPresenter> presenter = std::make_shared<ErrorPresenter>();
    QTemporaryDir outside;
    Importers installed { QVConverterRegistry::shared() };

    void SetUp() override
    {
        ProjectFixture::SetUp();
        document->setPresenter(presenter);
        document->services().setActions(&installed.registry);
    }
    // The document holds a pointer to the registry inside this fixture. As a member of the base
    // fixture it outlives that registry, so the pointer is cleared while both still exist.
    void TearDown() override { document->services().setActions(nullptr); }
    QUrl file(const QString& name, const QByteArray& contents)
    {
        const QString path = outside.path() + "/" + name;
        projecttest::writeFile(path, contents);
        return QUrl::fromLocalFile(path);
    }
    // Every file of a folder with its size: a change anywhere shows.
    static QStringList tree(const QString& folder)
    {
        QStringList files;
        // Folders and hidden entries are listed too, so an empty folder or a dot file left behind
        // by a failed import also shows.
        QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            // The folder's own path is cut off, which leaves entries such as "/a.rtf:12".
            files << it.filePath().mid(folder.size()) + ":" + QString::number(it.fileInfo().size());
        }
        // QDirIterator promises no order, and two listings are compared as they stand.
        files.sort();
        return files;
    }
};

TEST_F(ImportsTest, TextsAreCopiedIntoTheNotesUnderFreeNamesAndUndoMovesThemToTheTrash)
{
    const QUrl source = file("chapter.rtf", SimpleRTF);
    qv::Ref<RDFResource> part = folder("Part");
    qv::RefPtr<RDFResource> first;
    // The two imports are separate steps, so that the single undo further down takes back the
    // second and leaves the first.
    step([&] { first = imports.addURL(source, part.ptr(), 0, QVNoteClass); });
    qv::RefPtr<RDFResource> second;
    step([&] { second = imports.addURL(source, part.ptr(), 1, QVNoteClass); });
    ASSERT_TRUE(first && second);

    // The source is the same both times. The first import finds chapter.xml free, and the second
    // has to give way with chapter-1.xml.
    EXPECT_EQ(first->URL().toLocalFile(), document->folders().notesDirectory() + "/chapter.xml");
    EXPECT_EQ(second->URL().toLocalFile(), document->folders().notesDirectory() + "/chapter-1.xml");
    EXPECT_EQ(first->title(), "chapter");
    EXPECT_TRUE(static_cast<RDFNote&>(*first).showOutline());
    EXPECT_EQ(textOf(*first)->textStorage()->string(), "Hello world.\nSecond line.\n");
    EXPECT_TRUE(QFileInfo(source.toLocalFile()).isFile()) << "the source is copied, never moved";

    EXPECT_EQ(second->title(), "chapter-1") << "titled after the new file";

    // Undoing an import does not delete the item: it leaves the folder and turns up in the trash.
    undo.undo();
    EXPECT_EQ(titles(part->items()), QStringList({ "chapter" }));
    EXPECT_EQ(titles(trash().items()), QStringList({ "chapter-1" }));
}

TEST_F(ImportsTest, AManuscriptGoesIntoTheWorkingCopyFolderAndBecomesTheManuscript)
{
    // A manuscript is written straight into the working copy folder, not into the notes directory
    // where imported notes go, and the call also sets it as the document's manuscript.
    const QUrl imported = imports.importManuscriptURLToProject(file("novel.rtf", SimpleRTF));
    EXPECT_EQ(imported.toLocalFile(), document->temporaryDirectory() + "/novel.xml");
    EXPECT_EQ(document->manuscriptURL(), imported);
    EXPECT_EQ(document->importManuscriptURLToProject(file("other.rtf", SimpleRTF), 0).toLocalFile(), document->temporaryDirectory() + "/other.xml")
        << "the document's importer of manuscripts is this one";
    // The second import did write other.xml, yet the manuscript is still novel.xml.
    EXPECT_EQ(document->manuscriptURL(), imported);
}

TEST_F(ImportsTest, FilesNobodyReadsOrThatBreakTheirReaderChangeNothing)
{
    QDir().mkpath(outside.path() + "/folder.rtf");
    // Opening a pipe for reading normally blocks until somebody opens it for writing. Nobody does
    // here, so an importer that simply opened it would hang the test instead of failing it.
    const QString fifo = outside.path() + "/pipe.rtf";
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    QByteArray garbage;
    // The bytes are the same in each run: 0x00, 0xEF, 0xDE and so on. Because 7919 is odd, 256
    // consecutive steps give every byte value once, and the 4096 bytes hold 16 such rounds without
    // starting like RTF.
    for (int i = 0; i < 4096; ++i)
        garbage += char((i * 7919) & 0xff);

    struct Case {
        const char* name;
        QUrl url;
        qint64 expectedCode; // 0: no text, no error shown
    };
    // The codes follow how far the import gets. The first two files match no importer by extension
    // or contents; the others are named .rtf, which is enough to find one, so they fail when they
    // are read, even the file that does not exist.
    const Case cases[] = {
        { "a type nobody reads", file("data.zzz", "whatever"), QuorvelImportError::NoImporter },
        { "no extension and no known contents", file("README", QByteArray("\x01\x02\x03", 3)), QuorvelImportError::NoImporter },
        { "binary garbage as RTF", file("garbage.rtf", garbage), QuorvelImportError::ImportFailed },
        { "a folder named like a file", QUrl::fromLocalFile(outside.path() + "/folder.rtf"), QuorvelImportError::ImportFailed },
        { "a pipe, which must not be waited on", QUrl::fromLocalFile(fifo), QuorvelImportError::ImportFailed },
        { "a missing file", QUrl::fromLocalFile(outside.path() + "/missing.rtf"), QuorvelImportError::ImportFailed },
    };
    const QString wc = document->temporaryDirectory();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so that the count of one below belongs to this file alone.
        presenter->errors.clear();
        const QStringList before = tree(wc);
        // The files alone would not be enough: a failed import could leave an item in the model
        // that points to nothing, so the model's statements are compared as well.
        const QStringList statementsBefore = itemstest::statements(model);
        const QStringList outsideBefore = tree(outside.path());

        step([&] { EXPECT_FALSE(imports.addURL(c.url, &root(), 0, QVNoteClass)); });
        EXPECT_EQ(tree(wc), before);
        EXPECT_EQ(itemstest::statements(model), statementsBefore);
        EXPECT_EQ(tree(outside.path()), outsideBefore);
        ASSERT_EQ(presenter->errors.size(), 1);
        EXPECT_EQ(presenter->errors.first().domain(), "com.quorvel.quorvel.ErrorDomain");
        EXPECT_EQ(presenter->errors.first().code(), c.expectedCode);
    }
    // The list was last cleared at the start of the final case, so this is the message for the
    // missing file.
    EXPECT_EQ(presenter->errors.first().localizedDescription(), "Import failed.");

    qv::Error error;
    // Here the caller passes an error to fill, and the test reads the message from it instead of
    // from the presenter.
    EXPECT_FALSE(imports.importURL(file("x.unknownformat", "x"), nullptr, &error));
    EXPECT_EQ(error.localizedDescription(), "An importer for this format is not registered with Quorvel.");
}

TEST_F(ImportsTest, HostileFilesHandedToTheReadersNeverCrashOrWriteOutsideTheProject)
{
    QByteArray deep = "{\\rtf1 ";
    // With 100000 groups inside each other, a reader that calls itself for each group would run
    // out of stack.
    deep += QByteArray(100000, '{') + "text" + QByteArray(100000, '}');
    QByteArray bigParameter = "{\\rtf1\\fs99999999999999999999 big\\u-99999999999? \\bin999999999 x}";
    // The length is given because a QByteArray made from a plain C string would stop at the first
    // NUL. The 13 bytes run up to the closing brace.
    QByteArray nul("{\\rtf1 a\0b\0c}", 13);
    QByteArray fountainGarbage = "Title: \xff\xfe\n\n";
    // The note and the comment are opened and never closed. 0xC3 starts a two-byte UTF-8 sequence,
    // so 3000 of them in a row are invalid UTF-8, as are the 0xFF and 0xFE in the title.
    fountainGarbage += QByteArray(5000, '*') + "\n[[" + QByteArray(5000, '_') + "\n/*\n" + QByteArray(3000, '\xc3');
    const std::pair<const char*, QUrl> cases[] = {
        { "empty RTF", file("empty.rtf", "") },
        { "truncated RTF", file("cut.rtf", "{\\rtf1{\\fonttbl{\\f0") },
        { "deeply nested RTF", file("deep.rtf", deep) },
        { "huge parameters", file("big.rtf", bigParameter) },
        { "NUL bytes", file("nul.rtf", nul) },
        { "broken Fountain", file("script.fountain", fountainGarbage) },
        { "empty Fountain", file("empty.fountain", "") },
    };
    const QString wc = document->temporaryDirectory();
    for (const auto& [name, url] : cases) {
        SCOPED_TRACE(name);
        const QStringList outsideBefore = tree(outside.path());
        qv::RefPtr<RDFResource> item;
        step([&] { item = imports.addURL(url, &root(), 0, QVNoteClass); });
        EXPECT_EQ(tree(outside.path()), outsideBefore);
        // The test does not fix which of these files import. If an item comes back, it must lie in
        // the project and its text must read back from the file that was written.
        if (item) {
            EXPECT_TRUE(document->containsURL(item->URL()));
            EXPECT_TRUE(textOf(*item)->textStorage()) << "what was written reads back";
        } else {
            EXPECT_FALSE(presenter->errors.isEmpty()) << "a failed import says so";
        }
    }
}

TEST_F(ImportsTest, TextsWithoutStyleSheetTakeTheDefaultStylesAndHeadingStyles)
{
    // The text carries its heading level in the paragraph style alone and has no QVStyle yet.
    // Finding the style from that level is the work of applyDefaultStyles.
    auto heading = [](qint64 level) {
        qv::Ref<qv::MutableParagraphStyle> style = qv::MutableParagraphStyle::create();
        style->setHeaderLevel(level);
        return qv::ValueDictionary { { qv::ParagraphStyleAttributeName, qv::Value(style) } };
    };
    // The paragraphs begin at 0, 6 and 11, so the indexes checked below fall as follows: 0 and 5
    // are the start and the terminator of "Title", 7 lies in "Body" and 12 in "Deep".
    qv::Ref<QVStyledTextStorage> html = QVStyledTextStorage::create();
    html->replaceCharactersInRange(qv::Range(0, 0), "Title\n", heading(1));
    html->replaceCharactersInRange(qv::Range(html->length(), 0), "Body\n", {});
    html->replaceCharactersInRange(qv::Range(html->length(), 0), "Deep\n", heading(4));
    qv::Ref<QVStylesheet> htmlSheet = QVStylesheet::defaultStylesheet();
    // The later check that the style was added means something only if the sheet lacks it
    // beforehand.
    ASSERT_FALSE(htmlSheet->styleForDisplayName("Heading 4"));
    ProjectImports::applyDefaultStyles(htmlSheet, html, { { NSFileTypeDocumentAttribute, QStringLiteral("public.html") } });

    auto styleAt = [](const QVStyledTextStorage& text, qint64 index) {
        const auto* style = text.attributesAtIndex(index).value(QVParagraphStyleAttributeName).object<QVStyle>();
        return style ? style->displayName() : QStringLiteral("(none)");
    };
    // Paragraphs without a heading level should take the sheet's style for level 0 or, where it
    // has none, its default paragraph style. The name is worked out here so that the test does not
    // depend on what the sheet calls it.
    const QString defaultName = (htmlSheet->styleForHeaderLevel(0) ? *htmlSheet->styleForHeaderLevel(0) : *htmlSheet->defaultParagraphStyle()).displayName();
    EXPECT_EQ(styleAt(html, 0), "Heading 1");
    EXPECT_EQ(styleAt(html, 5), "Heading 1") << "the paragraph's terminator too";
    EXPECT_EQ(styleAt(html, 7), defaultName);
    EXPECT_EQ(styleAt(html, 12), "Heading 4");
    ASSERT_TRUE(htmlSheet->styleForDisplayName("Heading 4")) << "a missing heading style is made and added";
    EXPECT_EQ(htmlSheet->styleForDisplayName("Heading 4")->styleName(), QVStylesheet::styleNameForDisplayName("Heading 4"));

    qv::Ref<QVStyledTextStorage> plain = QVStyledTextStorage::create();
    plain->replaceCharactersInRange(qv::Range(0, 0), "One\nTwo\n", {});
    ProjectImports::applyDefaultStyles(htmlSheet, plain, { { NSFileTypeDocumentAttribute, QStringLiteral("public.plain-text") } });
    // In "One\nTwo\n" these are the first letter of each paragraph and the last terminator. Plain
    // text has no heading levels, so all three take the default style.
    for (qint64 i : { 0, 4, 7 })
        EXPECT_EQ(styleAt(plain, i), defaultName) << i;
}

TEST_F(ImportsTest, ImportedTextsLearnWhetherToHideBodyEntries)
{
    // The test relies on defaultStylesheet() giving a new sheet at each call. If both variables
    // shared one, the scene heading added below would also be in plainSheet and the second case
    // would fail.
    qv::Ref<QVStylesheet> withScenes = QVStylesheet::defaultStylesheet();
    qv::Ref<QVStyle> scene = withScenes->defaultParagraphStyle()->derivedParagraphStyleWithAttributes({});
    scene->setDisplayName("Scene Heading");
    scene->setStyleName("Scene_20_Heading");
    withScenes->addStyle(scene);
    qv::Ref<QVStylesheet> plainSheet = QVStylesheet::defaultStylesheet();

    struct Case {
        const char* name;
        qv::Ref<QVStylesheet> sheet;
        // No value means that the document says nothing about the setting, which is not the same
        // as a stored false.
        std::optional<bool> stored;
        bool expected;
    };
    // The body entries are to be hidden unless the sheet has scene headings. The third case would
    // give true by that rule, but the false stored in the document wins.
    const Case cases[] = {
        { "a sheet with scene headings", withScenes, std::nullopt, false },
        { "a sheet without them", plainSheet, std::nullopt, true },
        { "a value already set stays", plainSheet, false, false },
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qv::ValueDictionary attributes { { QVStylesheetDocumentAttribute, c.sheet } };
        // The setting lies two dictionaries deep, under "settings" and then "documentSettings".
        // The whole branch is left out when there is nothing stored.
        if (c.stored)
            attributes.insert("settings", qv::ValueDictionary { { "documentSettings", qv::ValueDictionary { { "shouldHideBodyTextEntriesInOutline", *c.stored } } } });
        qv::Ref<QVStyledTextStorage> text = styledText({ { "Body Text", "Words.\n" } });
        // No such .rtf exists: the text is passed in memory and the URL supplies the name, t0 to
        // t2, for the file that gets written.
        const QUrl url = imports.importTextStorage(text, attributes, document->folders().notesDirectory(), QUrl::fromLocalFile(outside.path() + QStringLiteral("/t%1.rtf").arg(n++)));
        ASSERT_FALSE(url.isEmpty());
        // The setting is read back through the written file's URL, so it must have been saved with
        // the text and not just set in memory.
        EXPECT_EQ(textOf(*model.createResource(url.toString(QUrl::FullyEncoded), QVNoteClass))->shouldHideBodyTextEntriesInOutline(), c.expected);
    }
    // The target folder lies outside the working copy, so the call returns an empty URL, and the
    // check below confirms that no file was left there.
    EXPECT_TRUE(imports.importTextStorage(*styledText({ { "Body Text", "x\n" } }), {}, outside.path(), QUrl::fromLocalFile(outside.path() + "/x.rtf")).isEmpty())
        << "nothing is written outside the working copy";
    EXPECT_FALSE(QFileInfo::exists(outside.path() + "/x.xml"));
}

TEST_F(ImportsTest, DroppedFilesKeepTheirOrderAndKinds)
{
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString jpeg = outside.path() + "/photo.jpg";
    ASSERT_TRUE(picture.save(jpeg, "JPEG"));
    const QUrl text = file("notes.rtf", SimpleRTF);
    const QUrl unknown = file("blob.zzz", "?");
    qv::Ref<RDFResource> board = folder("Board");

    // The unreadable file stands in the middle on purpose. It is left out, and the text behind it
    // moves up to index 1, so no gap appears and the order of the others holds.
    RDFResourceList items;
    step([&] { items = imports.addURLs({ QUrl::fromLocalFile(jpeg), unknown, text }, board.ptr(), 0); });
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->resourceType(), QVImageClass);
    EXPECT_EQ(items[0]->title(), "photo");
    EXPECT_TRUE(document->containsURL(items[0]->URL())) << "the picture is copied in";
    EXPECT_EQ(items[1]->resourceType(), QVNoteClass);
    EXPECT_EQ(titles(board->items()), QStringList({ "photo", "notes" }));

    qv::RefPtr<RDFResource> character;
    // A character keeps the imported words in its summary instead of in a text file of its own, so
    // its URL does not point to a file although the source is the same RTF.
    step([&] { character = imports.addURL(text, board.ptr(), 2, QVCharacterClass); });
    ASSERT_TRUE(character);
    EXPECT_FALSE(character->URL().isLocalFile());
    EXPECT_EQ(character->valueForKey("summary").toString(), "Hello world.\nSecond line.\n");
}

// A short script as the program's own FCF writer makes one.
QByteArray fcfScript()
{
    qv::Ref<QVStyledTextStorage> text = QVStyledTextStorage::create();
    text->replaceCharactersInRange(qv::Range(0, 0), "INT. HARBOUR - NIGHT\nRain falls on the boats.\n", {});
    qv::Result<qv::Ref<qv::FileWrapper>> file = QVConverterRegistry::shared().write(QStringLiteral("com.finaldraft.fcf"), *text, {});
    EXPECT_TRUE(file);
    // The ASSERT macros return without a value and cannot be used in a function that returns one.
    // After a failed write the empty bytes are passed on, and the FCF case fails in its turn.
    return file ? (*file)->regularFileContents() : QByteArray();
}

// A text with a heading in the program's own flat ODF, as another copy of the program saves it.
QByteArray flatODFText()
{
    qv::Ref<QVStylesheet> sheet = QVStylesheet::defaultStylesheet();
    qv::Ref<QVStyledTextStorage> text = QVStyledTextStorage::create();
    text->replaceCharactersInRange(qv::Range(0, 0), "Harbour\nThe lights came on.\n", sheet->defaultParagraphStyle()->attributes());
    // The style sheet is passed as a document attribute so that the styles are written along with
    // the text.
    const std::optional<QByteArray> data = OpenDocAdditions::ODFFromRange(*text, qv::Range(0, text->length()), { { QVStylesheetDocumentAttribute, qv::Value(sheet) } });
    EXPECT_TRUE(data);
    return data.value_or(QByteArray());
}

TEST_F(ImportsTest, EveryKindOfTextAnImporterReadsBecomesAProjectText)
{
    const QByteArray fdx = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n<FinalDraft DocumentType=\"Script\" Template=\"No\" Version=\"1\"><Content>"
                           "<Paragraph Type=\"Scene Heading\"><Text>INT. HARBOUR - NIGHT</Text></Paragraph>"
                           "<Paragraph Type=\"Action\"><Text>Rain falls on the boats.</Text></Paragraph></Content></FinalDraft>\n";
    struct Case {
        const char* kind;
        QUrl url;
        QString words;
    };
    // The words come from the body of each sample and are searched for, not compared whole,
    // because the readers treat the rest differently; Markdown, for example, is read as plain
    // text. The last two files have the same contents, so the .xml name alone must not keep a text
    // from being recognised.
    const Case cases[] = {
        { "RTF", file("a.rtf", SimpleRTF), "Hello world." },
        { "HTML", file("b.html", "<html><body><h1>Harbour</h1><p>The lights came on.</p></body></html>"), "The lights came on." },
        { "plain text", file("c.txt", "Rain on the harbour.\n"), "Rain on the harbour." },
        { "Markdown, read as plain text", file("d.md", "# Harbour\n\nRain again.\n"), "Rain again." },
        { "Fountain", file("e.fountain", "INT. HARBOUR - NIGHT\n\nRain falls on the boats.\n"), "Rain falls on the boats." },
        { "FDX", file("f.fdx", fdx), "Rain falls on the boats." },
        { "FCF", file("g.fcf", fcfScript()), "Rain falls on the boats." },
        { "flat OpenDocument text", file("h.fodt", flatODFText()), "The lights came on." },
        { "a project's own text: flat OpenDocument named .xml", file("i.xml", flatODFText()), "The lights came on." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        presenter->errors.clear();
        // Asked before the import and without changing anything in the project, this must agree
        // with what addURL then accepts.
        EXPECT_EQ(imports.itemTypeForURL(c.url), QVNoteClass) << "a drop takes it as a text";
        qv::RefPtr<RDFResource> item;
        step([&] { item = imports.addURL(c.url, &root(), 0, QVNoteClass); });
        ASSERT_TRUE(item) << (presenter->errors.isEmpty() ? std::string() : presenter->errors.first().localizedFailureReason().toStdString());
        EXPECT_TRUE(document->containsURL(item->URL()));
        EXPECT_TRUE(textOf(*item)->textStorage()->string().contains(c.words)) << textOf(*item)->textStorage()->string().toStdString();
        EXPECT_TRUE(presenter->errors.isEmpty());
    }
    // The types the Import Files panel offers hold each of them, and pictures.
    const QStringList offered = imports.importableTypes();
    // Not the complete list: other types may be offered as well. Some named here, such as the
    // zipped OpenDocument and Word formats, have no sample among the cases above.
    for (const char* type : { "public.rtf", "public.html", "public.plain-text", "net.daringfireball.markdown", "com.quoteunquoteapps.fountain", "com.finaldraft.fdx",
             "com.finaldraft.fcf", "org.oasis-open.opendocument.text-flat-xml", "public.xml", "org.oasis-open.opendocument.text", "org.openxmlformats.wordprocessingml.document", "public.png", "public.jpeg" })
        EXPECT_TRUE(offered.contains(QString::fromLatin1(type))) << type;
    // Importer actions declare this type as what they provide, so a list gathered from both ends
    // of the actions would wrongly contain it.
    EXPECT_FALSE(offered.contains("com.quorvel.quorvel.styled-text-object")) << "what importers give is no file type";
}

// Chosen files the project takes nothing from are named to the writer, each with why, in one alert; the
// others are imported and nothing is made of the refused ones.
TEST_F(ImportsTest, ChosenFilesThatAreNoTextOrPictureAreRefusedWithWhy)
{
    // The root element and namespace are those of OpenDocument, but the mimetype and body are a
    // spreadsheet's. Looking at the root alone would take it for a text.
    const QByteArray spreadsheet = R"(<?xml version="1.0"?><office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" )"
                                   R"(office:mimetype="application/vnd.oasis.opendocument.spreadsheet"><office:body><office:spreadsheet/></office:body></office:document>)";
    const QUrl catalogue = file("catalogue.xml", "<?xml version=\"1.0\"?><catalogue><book>Harbour lights</book></catalogue>");
    const QUrl sheet = file("sums.xml", spreadsheet);
    const QUrl blob = file("blob.zzz", "?");
    const QString wc = document->temporaryDirectory();
    RDFResourceList added;
    // The readable file stands between the refused ones, so the import has to carry on after a
    // refusal.
    step([&] { added = imports.importChosenFiles({ catalogue, file("notes.rtf", SimpleRTF), sheet, blob }, &root(), 0); });
    EXPECT_EQ(titles(added), QStringList { "notes" });
    for (const QString& made : tree(wc))
        EXPECT_FALSE(made.contains(QStringLiteral("catalogue")) || made.contains(QStringLiteral("sums")) || made.contains(QStringLiteral("blob")))
            << "nothing is made of a refused file: " << made.toStdString();
    // Three refused files make one error: its description gives the count and its reason has a
    // line for each file, in the order they were chosen. XML files are told apart from formats
    // that have no importer at all.
    ASSERT_EQ(presenter->errors.size(), 1);
    const qv::Error& told = presenter->errors.first();
    EXPECT_EQ(told.code(), QuorvelImportError::NoImporter);
    EXPECT_EQ(told.localizedDescription(), "3 files could not be imported.");
    EXPECT_EQ(told.localizedFailureReason().split(u'\n'),
        QStringList({ "“catalogue.xml” holds XML but no OpenDocument text, the only XML Quorvel imports.",
            "“sums.xml” holds XML but no OpenDocument text, the only XML Quorvel imports.",
            "“blob.zzz”: an importer for this format is not registered with Quorvel." }));

    presenter->errors.clear();
    step([&] { added = imports.importChosenFiles({ catalogue }, &root(), 0); });
    EXPECT_TRUE(added.isEmpty());
    ASSERT_EQ(presenter->errors.size(), 1);
    // With a single refused file the description names it instead of giving a count.
    EXPECT_EQ(presenter->errors.first().localizedDescription(), "The file “catalogue.xml” could not be imported.");

    presenter->errors.clear();
    // The same extension as the refused catalogue, but with flat OpenDocument text inside: the
    // contents decide, not the name.
    step([&] { added = imports.importChosenFiles({ file("chapter.xml", flatODFText()) }, &root(), 0); });
    EXPECT_EQ(titles(added), QStringList { "chapter" });
    EXPECT_TRUE(presenter->errors.isEmpty());
}

TEST_F(ImportsTest, TheImporterChosenInThePreferencesReadsTheFile)
{
    // A second importer of RTF: it reads every file with a reader that only says who read it.
    QVConverterRegistry converters;
    // A registry of the test's own is filled with the standard converters, so that the extra
    // reader does not end up in the shared one that other tests use.
    QVConverterRegistry::registerStandardConverters(converters);
    // The bytes are ignored. The fixed sentence in the result proves which importer ran.
    converters.registerReader("com.example.signed", [](const QByteArray&) -> qv::Result<QVConverterRegistry::ReadResult> {
        qv::Ref<QVStyledTextStorage> text = QVStyledTextStorage::create();
        text->replaceCharactersInRange(qv::Range(0, 0), "Read by the chosen importer.\n", {});
        return QVConverterRegistry::ReadResult { text, {}, {} };
    });
    QTemporaryDir actions;
    QDir().mkpath(actions.filePath("Signed.action"));
    // The action accepts public.rtf beside its own type, which makes it a second candidate for RTF
    // files. Its own type is the one the reader above is registered under.
    projecttest::writeFile(actions.filePath("Signed.action/description.json"), R"({"CFBundleIdentifier": "com.example.SignedImport",
        "NSPrincipalClass": "QVConverterImportAction", "AMName": "Signed Import",
        "AMAccepts": {"Types": ["com.example.signed", "public.rtf"]}, "AMProvides": {"Types": ["com.quorvel.quorvel.styled-text-object"]}})");
    Importers importers(converters, actions.path());
    document->services().setActions(&importers.registry);

    const QUrl source = file("chapter.rtf", SimpleRTF);
    qv::RefPtr<RDFResource> item;
    step([&] { item = imports.addURL(source, &root(), 0, QVNoteClass); });
    ASSERT_TRUE(item);
    // Both importers accept RTF at this point, and with no preference stored the standard one is
    // used.
    EXPECT_EQ(textOf(*item)->textStorage()->string(), "Hello world.\nSecond line.\n") << "the standard choice: the RTF importer";

    // The choice is stored per file type, and the next import of the same source must follow it
    // without the registry being built again.
    importers.registry.setPreferredImporterIdentifier("com.example.SignedImport", "public.rtf");
    step([&] { item = imports.addURL(source, &root(), 0, QVNoteClass); });
    ASSERT_TRUE(item);
    EXPECT_EQ(textOf(*item)->textStorage()->string(), "Read by the chosen importer.\n");
    EXPECT_EQ(imports.importManuscriptURLToProject(source).isEmpty(), false);
    EXPECT_EQ(textOf(*model.createResource(document->manuscriptURL().toString(QUrl::FullyEncoded), QVNoteClass))->textStorage()->string(), "Read by the chosen importer.\n")
        << "a file opened as a new project's manuscript too";
    // The local registry ends with this test, so the document is given back the fixture's, which
    // lives until after TearDown.
    document->services().setActions(&installed.registry);
}

TEST_F(ImportsTest, ScriptsAndRichTextsOfOtherProgramsImportAsProjectTexts)
{
    QList<QUrl> files;
    for (const QString& path : testsupport::peerCorpusFiles(QString(), { "*.fdx", "*.fountain", "*.rtf" }))
        files << QUrl::fromLocalFile(path);
    // The sample files are optional, so a machine without them reports a skipped test instead of a
    // failure.
    if (files.isEmpty())
        GTEST_SKIP() << testsupport::peerCorpusSkipReason(QString(), "scripts or rich texts");
    // Scrivener packages hold RTF files of their own; only loose files are the writer's imports here.
    files.removeIf([](const QUrl& url) { return url.path().contains(".scriv/"); });
    qv::Ref<RDFResource> board = folder("Imported");
    RDFResourceList items;
    step([&] { items = imports.addURLs(files, board.ptr(), 0); });
    // The loop below pairs items and files by index. One file left out would shift all the pairs
    // after it, so a difference in number ends the test here.
    ASSERT_EQ(items.size(), files.size()) << (presenter->errors.isEmpty() ? std::string() : presenter->errors.first().localizedFailureReason().toStdString());
    for (qsizetype i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(files[i].toLocalFile().toStdString());
        EXPECT_EQ(items[i]->resourceType(), QVNoteClass);
        // The contents of these files are not known to the test, so it asks for more than 20
        // characters after trimming, which an empty or nearly empty import does not reach.
        EXPECT_GT(textOf(*items[i])->textStorage()->string().trimmed().size(), 20) << "the text came in";
    }
    EXPECT_TRUE(presenter->errors.isEmpty());
}

} // namespace
