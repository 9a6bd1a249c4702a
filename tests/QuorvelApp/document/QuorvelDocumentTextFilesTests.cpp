// The project's texts by URL: one shared object per file of the working copy, private copies, other
// formats through importers, forgetting and writing back.

#include "ProjectTestSupport.h"

#include "QuorvelApp/model/document/ProjectStylesheets.h"
#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVAppKit/model/nativeformat/ODFDocumentAttributes.h"
#include "QVRDF/RDFConstants.h"
#include "QVAppKit/model/nativeformat/QVTextStorageODFAdditions.h"
#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVListBulletLevelStyle.h"
#include "QVWP/stylesheets/QVListStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"

#include <QTemporaryDir>

#include <sys/stat.h>

using namespace projecttest;

namespace {

// The type the importer test registers under. Its file is named X.FOUNTAIN, so the way from file
// name to this type has to ignore the case of the extension.
const QString FountainType = QStringLiteral("com.quoteunquoteapps.fountain");

// Members are initialised from top to bottom and destroyed in reverse: notePath is built from the
// document and noteURL from notePath, so their order must stay. Each test gets a project of its
// own with one note on disk and no text open yet.
class TextFilesTest : public ::testing::Test {
protected:
    DataHome home;
    // A folder that is no part of the working copy. Tests put foreign texts and saved project
    // files here, and QTemporaryDir removes it with its contents when the fixture goes.
    QTemporaryDir outside;
    qv::Ref<QuorvelDocument> document = makeEmptyProject<QuorvelDocument>(QStringLiteral("Novel"));
    QString notePath = document->temporaryDirectory() + "/notes/chapter.xml";
    QUrl noteURL = QUrl::fromLocalFile(notePath);

    void SetUp() override { writeFile(notePath, flatODF(QStringLiteral("It rained all day.\n"))); }

    // A text file as the program writes it: body paragraphs with the default style sheet.
    static QByteArray flatODF(const QString& text)
    {
        // One sheet serves twice: it gives the paragraph its attributes and goes along as a
        // document attribute, so the style the text uses is in the sheet that is written with it.
        qv::Ref<QVStylesheet> sheet = QVStylesheet::defaultStylesheet();
        qv::Ref<QVStyledTextStorage> storage = QVStyledTextStorage::create();
        storage->replaceCharactersInRange(qv::Range(0, 0), text, sheet->styleForDisplayName(QStringLiteral("Body Text"))->attributes());
        std::optional<QByteArray> data = OpenDocAdditions::ODFFromRange(*storage, qv::Range(0, storage->length()),
            qv::ValueDictionary { { QVStylesheetDocumentAttribute, sheet } });
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and this
        // function has to return one. A failed conversion is recorded here and the caller goes on
        // with empty bytes.
        EXPECT_TRUE(data);
        return data.value_or(QByteArray());
    }

    // Inserts straight into the object's storage. The new characters take the attributes of the
    // first character, so the storage must not be empty. The range (at, 0) replaces nothing: at 0,
    // "Edited. " goes in front of the whole text.
    static void insertText(QXStyledTextObject& object, qint64 at, const QString& text)
    {
        QVStyledTextStorage& storage = *object.textStorage();
        storage.replaceCharactersInRange(qv::Range(at, 0), text, storage.attributesAtIndex(0));
    }
};

TEST_F(TextFilesTest, TheFileAndItsHeadingsAndSearchHitsShareOneObjectWiredToTheDocument)
{
    QUrl heading = noteURL;
    heading.setFragment(QStringLiteral("h1234"));
    QUrl hit = noteURL;
    hit.setQuery(QStringLiteral("range={3, 6}"));

    // The first request comes through a heading: the object still names the file, not the heading.
    qv::RefPtr<QXStyledTextObject> shared = document->textObjects().styledTextObjectForURL(heading);
    ASSERT_TRUE(shared);
    // Plain, with a query and with a fragment, the URL has to lead to the same pointer; equal
    // contents would not be enough, since edits in one editor must show in the others.
    for (const QUrl& url : { noteURL, hit, heading })
        EXPECT_EQ(document->textObjects().styledTextObjectForURL(url), shared) << url.toString().toStdString();
    // There is one entry for all the requests, and its key is the file's URI without "#h1234",
    // although the heading was asked for first.
    EXPECT_EQ(document->textObjects().openURLs().keys(), QStringList { RDFResource::URIForPath(notePath) });

    EXPECT_EQ(shared->baseURL(), noteURL);
    EXPECT_EQ(shared->textStorage()->string(), QStringLiteral("It rained all day.\n"));
    // Compares addresses: edits to the text have to land in the undo manager of the document
    // itself, not in one like it.
    EXPECT_EQ(shared->undoManager().get(), &document->undoManager());
    EXPECT_EQ(shared->model(), document->model());
    EXPECT_TRUE(shared->stylesheet()) << "the file's document attributes reach the object";
}

// Texts with the same head read their named styles once; each still has a sheet of its own.
TEST_F(TextFilesTest, TextsWithTheSameStylesShareTheirReadingButNotTheirSheets)
{
    const QString otherPath = document->temporaryDirectory() + "/notes/other.xml";
    // Written by the same helper as the fixture's note, so only the body text differs and the
    // styles in front of it match.
    writeFile(otherPath, flatODF(QStringLiteral("The sea was calm.\n")));
    const ProjectStylesheets* stylesheets = document->component<ProjectStylesheets>();
    ASSERT_TRUE(stylesheets);
    qv::RefPtr<QXStyledTextObject> first = document->textObjects().styledTextObjectForURL(noteURL);
    qv::RefPtr<QXStyledTextObject> other = document->textObjects().styledTextObjectForURL(QUrl::fromLocalFile(otherPath));
    ASSERT_TRUE(first && other && first->stylesheet() && other->stylesheet());
    // The first text finds nothing in the cache and the second finds its styles there, which makes
    // one hit. The count holds only while no other text is read earlier in this test.
    EXPECT_EQ(stylesheets->cache()->hits(), 1) << "the second text takes the sheet the first one read";
    EXPECT_EQ(other->textStorage()->string(), QStringLiteral("The sea was calm.\n"));
    ASSERT_NE(first->stylesheet(), other->stylesheet());

    qv::RefPtr<QVStyle> firstBody = first->stylesheet()->styleForDisplayName(QStringLiteral("Body Text"));
    qv::RefPtr<QVStyle> otherBody = other->stylesheet()->styleForDisplayName(QStringLiteral("Body Text"));
    ASSERT_TRUE(firstBody && otherBody);
    const double spacing = otherBody->paragraphSpacing();
    // Moves the spacing in one sheet by 30. If both texts had been handed the cached sheet itself,
    // the other style would now report spacing + 30 as well.
    firstBody->setParagraphSpacing(spacing + 30);
    EXPECT_EQ(otherBody->paragraphSpacing(), spacing);
}

TEST_F(TextFilesTest, NothingOutsideTheWorkingCopyIsOpenedEvenWhenTheFileExists)
{
    const QString root = document->temporaryDirectory();
    // With a working copy at /tmp/abc this is /tmp/abcx/chapter.xml. A comparison of path
    // beginnings without the closing slash would take it for a file of the project.
    const QString sibling = root + "x/chapter.xml"; // shares the working copy's name as a prefix
    const QString elsewhere = outside.path() + "/chapter.xml";
    for (const QString& path : { sibling, elsewhere })
        writeFile(path, flatODF(QStringLiteral("Not ours.\n")));
    // Begins with the working copy's path and a slash, yet the two ".." steps climb to its parent
    // and end at the sibling file above. Only a check on the resolved path turns it down.
    const QString escaping = root + "/notes/../../" + QFileInfo(root).fileName() + "x/chapter.xml";

    // The https URL carries the path of a note that does exist, so its scheme and host alone must
    // rule it out. The last entry is an empty URL, which has to be refused like the rest.
    const QUrl outsiders[] = { QUrl::fromLocalFile(sibling), QUrl::fromLocalFile(elsewhere), QUrl::fromLocalFile(escaping),
        QUrl(QStringLiteral("https://example.com") + notePath), QUrl() };
    for (const QUrl& url : outsiders) {
        EXPECT_FALSE(document->containsURL(url)) << url.toString().toStdString();
        EXPECT_FALSE(document->textObjects().styledTextObjectForURL(url)) << url.toString().toStdString();
    }
    EXPECT_TRUE(document->textObjects().openURLs().isEmpty());
    // The counterpart: the same check accepts the fixture's note, so the refusals above do not
    // come from a check that refuses everything.
    EXPECT_TRUE(document->containsURL(noteURL));
}

TEST_F(TextFilesTest, AMissingOrUnreadableFileStoresNothingAndIsReadOnceItCanBe)
{
    const QString laterPath = document->temporaryDirectory() + "/notes/later.xml";
    const QUrl later = QUrl::fromLocalFile(laterPath);
    // Asked twice on purpose: the first failure must not leave anything behind that changes the
    // second answer, or that would keep the file from being read once it exists.
    EXPECT_FALSE(document->textObjects().styledTextObjectForURL(later));
    EXPECT_FALSE(document->textObjects().styledTextObjectForURL(later));

    // Now the file exists but its contents do not parse, which is a different failure from a
    // missing file and must leave just as little behind.
    writeFile(laterPath, "<office:document this is not flat ODF");
    EXPECT_FALSE(document->textObjects().styledTextObjectForURL(later));
    EXPECT_TRUE(document->textObjects().openURLs().isEmpty()) << "a failed read leaves no entry";

    writeFile(laterPath, flatODF(QStringLiteral("Now it exists.\n")));
    qv::RefPtr<QXStyledTextObject> object = document->textObjects().styledTextObjectForURL(later);
    ASSERT_TRUE(object);
    EXPECT_EQ(object->textStorage()->string(), QStringLiteral("Now it exists.\n"));
}

TEST_F(TextFilesTest, OtherFormatsGoThroughTheImporterOfTheirType)
{
    const QString screenplayPath = document->temporaryDirectory() + "/notes/X.FOUNTAIN";
    writeFile(screenplayPath, "INT. HOUSE - DAY\n");
    QStringList importedPaths;
    // A plain storage, as an importer may answer: the text object gets a styled copy of it.
    document->services().setTextImporter(FountainType, [&](const QString& path) -> qv::Result<ProjectTextObjects::ImportedText> {
        // Notes each call, so the test can tell that the importer was asked, how often and with
        // which path.
        importedPaths << path;
        qv::Ref<qv::TextStorage> storage = qv::make<qv::TextStorage>();
        storage->replaceCharactersInRange(qv::Range(0, 0), QStringLiteral("INT. HOUSE - DAY\n"), {});
        // The attributes travel next to the storage. The "imported" flag stands for whatever an
        // importer reports about the document, and it has to come out of readURL unchanged.
        return ProjectTextObjects::ImportedText { storage, { { QStringLiteral("imported"), true } } };
    });

    qv::Result<ProjectTextObjects::ReadText> storage = document->textObjects().readURL(QUrl::fromLocalFile(screenplayPath));
    ASSERT_TRUE(storage);
    // Checked before the shared object is requested, so one entry means that one readURL made one
    // call, with the path spelled as it is on disk.
    EXPECT_EQ(importedPaths, QStringList { screenplayPath });
    EXPECT_EQ(storage->textStorage->string(), QStringLiteral("INT. HOUSE - DAY\n"));
    EXPECT_TRUE(storage->documentAttributes.value(QStringLiteral("imported")).toBool());
    qv::RefPtr<QXStyledTextObject> object = document->textObjects().styledTextObjectForURL(QUrl::fromLocalFile(screenplayPath));
    ASSERT_TRUE(object);
    EXPECT_EQ(object->textStorage()->string(), QStringLiteral("INT. HOUSE - DAY\n"));

    // Without an importer the converter registry's reader of the type reads the file.
    const QString rtfPath = document->temporaryDirectory() + "/notes/letter.rtf";
    // In RTF the space after a control word only ends that word, so the text read is "Dear"
    // without a leading space.
    writeFile(rtfPath, "{\\rtf1 Dear}");
    qv::Result<ProjectTextObjects::ReadText> letter = document->textObjects().readURL(QUrl::fromLocalFile(rtfPath));
    ASSERT_TRUE(letter);
    EXPECT_EQ(letter->textStorage->string(), QStringLiteral("Dear"));

    // A type nobody reads: error 262, for the caller of the reader alone.
    const QString unknownPath = document->temporaryDirectory() + "/notes/letter.qqunknown";
    writeFile(unknownPath, "Dear");
    // readURL tells its caller why there is no text. styledTextObjectForURL, asked for the same
    // file below, has only a null pointer to answer with.
    qv::Result<ProjectTextObjects::ReadText> unknown = document->textObjects().readURL(QUrl::fromLocalFile(unknownPath));
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error().domain(), qv::ErrorDomain::Quorvel);
    EXPECT_EQ(unknown.error().code(), 262);
    EXPECT_EQ(unknown.error().localizedDescription(), QStringLiteral("An importer for this format is not registered with Quorvel."));
    EXPECT_FALSE(document->textObjects().styledTextObjectForURL(QUrl::fromLocalFile(unknownPath)));

    // A failing importer's own error reaches the caller, under one that names the file.
    document->services().setTextImporter(QStringLiteral("public.rtf"), [](const QString&) -> qv::Result<ProjectTextObjects::ImportedText> {
        // The description and the reason go different ways: the reason is repeated by the error
        // the caller gets, while the description there is a new one that names the file.
        return qv::failure(qv::Error(qv::ErrorDomain::Quorvel, qv::QuorvelError::ImporterFailed, QStringLiteral("Import failed."), QStringLiteral("The ruler is damaged.")));
    });
    // The same letter.rtf was read as "Dear" above and has not changed, so this failure shows that
    // a registered importer comes before the converter registry's reader.
    qv::Result<ProjectTextObjects::ReadText> failed = document->textObjects().readURL(QUrl::fromLocalFile(rtfPath));
    ASSERT_FALSE(failed);
    EXPECT_TRUE(failed.error().localizedDescription().contains(QStringLiteral("letter.rtf")));
    EXPECT_EQ(failed.error().localizedFailureReason(), QStringLiteral("The ruler is damaged."));
    ASSERT_TRUE(failed.error().underlyingError());
    // The importer's error is kept whole underneath: its code is QuorvelError::ImporterFailed,
    // fixed here as 10002.
    EXPECT_EQ(failed.error().underlyingError()->code(), 10002);
}

// Reading a file that gives no text answers why, naming the file, in every format: a FIFO is refused
// without waiting for a writer, a missing file and damaged contents say so.
TEST_F(TextFilesTest, AFileThatGivesNoTextSaysWhichAndWhy)
{
    const QString notes = document->temporaryDirectory() + "/notes/";
    // Broken in two ways: the tag is never closed, and the bytes FF FE cannot occur in UTF-8, the
    // encoding XML assumes when none is declared.
    writeFile(notes + "damaged.xml", QByteArray("<office:document \xff\xfe not xml"));
    writeFile(notes + "damaged.rtf", QByteArray("not rtf"));
    // Opening a FIFO for reading normally blocks until someone opens it for writing, and nobody
    // does so here. A reader that simply opened the file would hang the test instead of failing
    // it.
    for (const char* fifo : { "pipe.xml", "pipe.rtf" })
        ASSERT_EQ(::mkfifo(QFile::encodeName(notes + fifo).constData(), 0600), 0);
    // Each kind of failure comes once as XML and once as RTF, because the two formats are read by
    // different readers. The two "gone" files are never created.
    for (const char* name : { "damaged.xml", "damaged.rtf", "pipe.xml", "pipe.rtf", "gone.xml", "gone.rtf" }) {
        qv::Result<ProjectTextObjects::ReadText> read = document->textObjects().readURL(QUrl::fromLocalFile(notes + name));
        ASSERT_FALSE(read) << name;
        EXPECT_TRUE(read.error().localizedDescription().contains(QString::fromUtf8(name))) << read.error().message().toStdString();
        EXPECT_FALSE(read.error().localizedFailureReason().isEmpty()) << name;
    }
}

TEST_F(TextFilesTest, BaseURLsDropQueryAndFragment)
{
    // The first URL loses its query and fragment but keeps %20. "file:/work" comes back in the
    // form with three slashes, and the https URL also loses its user and the port 8080. The
    // relative URL and "mailto:" come back as they were, so "#h1" stays on "notes/a.xml#h1".
    const struct {
        QString url;
        QString base;
    } cases[] = {
        { "file:///work/a%20b.xml?range=%7B1,%202%7D#h12", "file:///work/a%20b.xml" },
        { "file:/work/a.xml#outline", "file:///work/a.xml" },
        { "https://user@example.com:8080/x/y?q=1#f", "https://example.com/x/y" },
        { "notes/a.xml#h1", "notes/a.xml#h1" },
        { "mailto:", "mailto:" },
    };
    // Compared fully encoded; in Qt's default form %20 would be shown as a space and the first row
    // would not match.
    for (const auto& c : cases)
        EXPECT_EQ(ProjectTextObjects::baseURLForURL(QUrl(c.url)).toString(QUrl::FullyEncoded), c.base) << c.url.toStdString();
}

TEST_F(TextFilesTest, APrivateCopyCarriesUnsavedEditsAndChangesNothingShared)
{
    qv::RefPtr<QXStyledTextObject> shared = document->textObjects().styledTextObjectForURL(noteURL);
    ASSERT_TRUE(shared);
    // From here on the shared text and the file differ, so the copy's contents show which of the
    // two it was made from.
    insertText(*shared, 0, QStringLiteral("Unsaved. "));

    qv::RefPtr<QXStyledTextObject> copy = document->textObjects().makeStyledTextObjectForURL(noteURL);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, shared);
    // The storage must be another one, while the undo manager and the model checked below are the
    // same as the shared object's.
    EXPECT_NE(copy->textStorage(), shared->textStorage());
    EXPECT_EQ(copy->textStorage()->string(), QStringLiteral("Unsaved. It rained all day.\n"));
    EXPECT_EQ(copy->undoManager(), shared->undoManager());
    EXPECT_EQ(copy->model(), shared->model());

    // The other direction: an edit to the copy must not reach the shared text.
    insertText(*copy, 0, QStringLiteral("Copy only. "));
    EXPECT_EQ(shared->textStorage()->string(), QStringLiteral("Unsaved. It rained all day.\n"));
    // Still one entry, the shared object's. The copy was not entered, and it did not take the
    // shared object's place either.
    EXPECT_EQ(document->textObjects().openURLs().size(), 1);
    EXPECT_EQ(document->textObjects().styledTextObjectForURL(noteURL), shared);

    // Without a shared object the copy comes from the file and stays private.
    const QString otherPath = document->temporaryDirectory() + "/notes/other.xml";
    // No object is open for this file, so the copy has to be read from disk, and the count of open
    // texts must stay at 1 afterwards.
    writeFile(otherPath, flatODF(QStringLiteral("Other.\n")));
    qv::RefPtr<QXStyledTextObject> fromFile = document->textObjects().makeStyledTextObjectForURL(QUrl::fromLocalFile(otherPath));
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(fromFile->textStorage()->string(), QStringLiteral("Other.\n"));
    EXPECT_EQ(document->textObjects().openURLs().size(), 1);
    EXPECT_FALSE(document->textObjects().makeStyledTextObjectForURL(QUrl()));
}

TEST_F(TextFilesTest, ClosingAnOpenURLForgetsUnsavedEditsAndReadsTheFileAgain)
{
    qv::RefPtr<QXStyledTextObject> first = document->textObjects().styledTextObjectForURL(noteURL);
    ASSERT_TRUE(first);
    insertText(*first, 0, QStringLiteral("Lost. "));

    QUrl heading = noteURL;
    heading.setFragment(QStringLiteral("h1"));
    // Closing by the URL of a heading closes the whole file, because closing drops the fragment
    // just as opening does.
    document->textObjects().closeOpenURL(heading);
    EXPECT_TRUE(document->textObjects().openURLs().isEmpty());
    EXPECT_TRUE(first->resourceMap().isEmpty()) << "the object let go forgets its resources";
    // The expected bytes come from a fresh run of flatODF, so the comparison relies on the writer
    // giving the same bytes for the same text and styles.
    EXPECT_EQ(readFile(notePath), flatODF(QStringLiteral("It rained all day.\n"))) << "closing writes nothing";

    qv::RefPtr<QXStyledTextObject> again = document->textObjects().styledTextObjectForURL(noteURL);
    ASSERT_TRUE(again);
    // The test still holds the first object, so its address cannot have been reused: a different
    // pointer really is a new object.
    EXPECT_NE(again, first);
    EXPECT_EQ(again->textStorage()->string(), QStringLiteral("It rained all day.\n"));
}

TEST_F(TextFilesTest, ClosingTheProjectLetsEveryOpenTextGo)
{
    qv::RefPtr<QXStyledTextObject> text = document->textObjects().styledTextObjectForURL(noteURL);
    ASSERT_TRUE(text);
    // Only asks whether the callback is set; it is not called. The same check after close() has to
    // find it empty.
    ASSERT_TRUE(text->document().updateProjectWordCount) << "a shared text reports its counts to the project";
    // The test keeps its own reference to the text across the close, as an editor might, so the
    // object outlives its entry in the document.
    document->close();
    EXPECT_TRUE(document->textObjects().openURLs().isEmpty());
    EXPECT_FALSE(text->document().updateProjectWordCount) << "a text of a closed project reaches back into nothing";
}

TEST_F(TextFilesTest, EditedTextsAreSavedAndNeverOpenedTextsTravelUnchanged)
{
    // Bytes no reader would keep as they are: only an untouched file comes back identical.
    const QByteArray untouched = "<?xml version=\"1.0\"?>\n<!-- never opened -->\n<text/>\n";
    writeFile(document->temporaryDirectory() + "/notes/untouched.xml", untouched);
    qv::RefPtr<QXStyledTextObject> text = document->textObjects().styledTextObjectForURL(noteURL);
    ASSERT_TRUE(text);
    insertText(*text, 0, QStringLiteral("Edited. "));

    // Saved outside the working copy, so the reopened project has to be built from the saved file
    // and not from the folder being edited.
    const QUrl projectURL = QUrl::fromLocalFile(outside.path() + "/Novel.quorv");
    std::optional<qv::Error> error = saveDocument(*document, projectURL);
    // An empty optional means success. The message after << is evaluated only when the assertion
    // fails, so the error is not dereferenced when there is none.
    ASSERT_FALSE(error) << error->message().toStdString();
    document->close();

    qv::RefPtr<QuorvelDocument> reopened = openProject<QuorvelDocument>(projectURL);
    ASSERT_TRUE(reopened);
    // The reopened project unpacks into a folder of its own. Paths have to be built from it, since
    // notePath and noteURL still point into the first document's working copy.
    const QString folder = reopened->temporaryDirectory();
    EXPECT_EQ(readFile(folder + "/notes/untouched.xml"), untouched);
    qv::RefPtr<QXStyledTextObject> back = reopened->textObjects().styledTextObjectForURL(QUrl::fromLocalFile(folder + "/notes/chapter.xml"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->textStorage()->string(), QStringLiteral("Edited. It rained all day.\n"));
    reopened->close();
}

TEST_F(TextFilesTest, WritingFailsWithTheConversionOrFileError)
{
    // An object of the program's base type with no text in it. The writer takes it at compile time
    // and has to turn it down when it runs.
    struct NotAText : qv::Object { };
    auto stranger = qv::make<NotAText>();
    qv::Error error;
    EXPECT_FALSE(document->textObjects().writeStyledTextObject(*stranger, noteURL, &error));
    EXPECT_EQ(error.code(), 9);

    qv::RefPtr<QXStyledTextObject> text = document->textObjects().styledTextObjectForURL(noteURL);
    ASSERT_TRUE(text);
    // The folder "gone" does not exist and the writer does not create it, so the text converts but
    // its file cannot be written.
    const QUrl intoMissingFolder = QUrl::fromLocalFile(document->temporaryDirectory() + "/gone/chapter.xml");
    // Cleared so that the checks below cannot be met by what the first failure left in the
    // variable.
    error = qv::Error();
    EXPECT_FALSE(document->textObjects().writeStyledTextObject(*text, intoMissingFolder, &error));
    EXPECT_EQ(error.domain(), qv::ErrorDomain::Cocoa);
    EXPECT_EQ(error.code(), 512);
    EXPECT_FALSE(error.localizedFailureReason().isEmpty());

    insertText(*text, 0, QStringLiteral("Written. "));
    ASSERT_TRUE(document->textObjects().writeStyledTextObject(*text, noteURL, &error));
    // Without closing, the next request would answer with the object in memory, which has the edit
    // anyway. Only a fresh read shows that the file was written.
    document->textObjects().closeOpenURL(noteURL);
    qv::RefPtr<QXStyledTextObject> reread = document->textObjects().styledTextObjectForURL(noteURL);
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->textStorage()->string(), QStringLiteral("Written. It rained all day.\n"));
}

// A text the writer cannot write (its sheet holds a level style the format has no form for) does not
// stop the save: the other texts and the project file are saved, the error names the text, the project
// stays edited, and the text keeps its last saved version.
TEST_F(TextFilesTest, ATextThatCannotBeWrittenIsNamedAndTheRestOfTheProjectIsSaved)
{
    const QString otherPath = document->temporaryDirectory() + "/notes/other.xml";
    writeFile(otherPath, flatODF(QStringLiteral("The sea was calm.\n")));
    qv::RefPtr<QXStyledTextObject> stuck = document->textObjects().styledTextObjectForURL(noteURL);
    qv::RefPtr<QXStyledTextObject> other = document->textObjects().styledTextObjectForURL(QUrl::fromLocalFile(otherPath));
    ASSERT_TRUE(stuck && other && stuck->stylesheet());
    insertText(*stuck, 0, QStringLiteral("Lost? "));
    insertText(*other, 0, QStringLiteral("Kept. "));
    // Kept in a local variable because the end of the test finds this very style by its address
    // and takes it out of the sheet again.
    auto outline = qv::make<QVListStyle>();
    outline->setIsOutlineStyle(true);
    outline->addListLevelStyle(qv::make<QVListBulletLevelStyle>());
    stuck->stylesheet()->addListStyle(outline);
    // Marks the document as edited explicitly, so that the check after the failed save does not
    // depend on whether the inserts above did so.
    document->updateChangeCount(qv::DocumentChangeType::Done);

    const QUrl projectURL = QUrl::fromLocalFile(outside.path() + "/Novel.quorv");
    std::optional<qv::Error> error = saveDocument(*document, projectURL);
    // An error here does not mean that nothing was saved. Callers have to expect a written project
    // file and an error from the same save.
    ASSERT_TRUE(error) << "the writer hears of the text that was not saved";
    EXPECT_TRUE(error->localizedDescription().contains(QStringLiteral("“chapter.xml”"))) << error->localizedDescription().toStdString();
    EXPECT_TRUE(error->localizedFailureReason().contains(QStringLiteral("The rest of the project was saved"))) << error->localizedFailureReason().toStdString();
    EXPECT_TRUE(document->isDocumentEdited()) << "its edits are not given up";
    // The document has taken on the new location in spite of the error.
    EXPECT_EQ(document->fileURL(), projectURL);

    // Opened next to the first document, which stays open because its stuck text is repaired and
    // saved again below. Each has its own working copy, so they do not disturb each other.
    qv::RefPtr<QuorvelDocument> saved = openProject<QuorvelDocument>(projectURL);
    ASSERT_TRUE(saved) << "the project file was written";
    const QString folder = saved->temporaryDirectory();
    qv::RefPtr<QXStyledTextObject> otherBack = saved->textObjects().styledTextObjectForURL(QUrl::fromLocalFile(folder + "/notes/other.xml"));
    qv::RefPtr<QXStyledTextObject> stuckBack = saved->textObjects().styledTextObjectForURL(QUrl::fromLocalFile(folder + "/notes/chapter.xml"));
    ASSERT_TRUE(otherBack && stuckBack);
    EXPECT_EQ(otherBack->textStorage()->string(), QStringLiteral("Kept. The sea was calm.\n"));
    // "Lost? " is missing: the saved project holds the file as SetUp wrote it to the working copy,
    // not an empty or half-written one.
    EXPECT_EQ(stuckBack->textStorage()->string(), QStringLiteral("It rained all day.\n")) << "the last saved version";
    saved->close();

    // Once the text can be written again, the next save takes it and the project is saved whole.
    stuck->stylesheet()->listStyles().removeIf([&](const qv::Ref<QVListStyle>& style) { return style.ptr() == outline.ptr(); });
    error = saveDocument(*document, projectURL);
    EXPECT_FALSE(error) << error->message().toStdString();
    EXPECT_FALSE(document->isDocumentEdited());
}

TEST_F(TextFilesTest, SyncingTheOutlineOfATextMirrorsItsHeadingsInTheStoryModel)
{
    qv::Ref<QVStylesheet> sheet = QVStylesheet::defaultStylesheet();
    qv::Ref<QVStyledTextStorage> storage = QVStyledTextStorage::create();
    storage->replaceCharactersInRange(qv::Range(0, 0), QStringLiteral("Arrival\n"), sheet->styleForDisplayName(QStringLiteral("Heading 1"))->attributes());
    // "Arrival" and its line break are 8 characters, so index 8 is the end of the storage and this
    // paragraph follows the heading.
    storage->replaceCharactersInRange(qv::Range(8, 0), QStringLiteral("It rained.\n"), sheet->styleForDisplayName(QStringLiteral("Body Text"))->attributes());
    // Replaces the fixture's note before anything has opened it, so the outline is made from this
    // text and not from the one SetUp wrote.
    writeFile(notePath, OpenDocAdditions::ODFFromRange(*storage, qv::Range(0, storage->length()), { { QVStylesheetDocumentAttribute, sheet } }).value_or(QByteArray()));
    document->model()->createResource(RDFResource::URIForPath(notePath), QVNoteClass);

    document->syncOutlineOfTextAtURL(noteURL);
    qv::RefPtr<RDFResource> outline = document->model()->findResource(RDFResource::URIForPath(notePath) + "#outline");
    ASSERT_TRUE(outline);
    // Two paragraphs but one item: the one in Body Text is no heading and does not appear in the
    // outline.
    ASSERT_EQ(outline->itemCount(), 1);
    EXPECT_EQ(outline->objectInItemsAtIndex(0)->title(), QStringLiteral("Arrival"));
    // Syncing opened the text as a shared object, and it stays open under one entry.
    EXPECT_EQ(document->textObjects().openURLs().size(), 1);
}

TEST_F(TextFilesTest, ResourcesAreNamedRelativeToTheWorkingCopy)
{
    const qv::Ref<RDFResource> note = document->model()->createResource(RDFResource::URIForPath(notePath), QVNoteClass);
    // The result has no leading slash and no trace of the working copy's own path.
    EXPECT_EQ(document->relativePathForResource(note), QStringLiteral("notes/chapter.xml"));
}

} // namespace
