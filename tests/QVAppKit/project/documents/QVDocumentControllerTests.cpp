// The document controller: counting window restorations, swallowing one open panel, documents made
// from templates, and files only an importer reads.

#include "QVAppKit/model/documents/QVDocumentController.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/document/Document.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// Records what it was asked to read without opening the file, so the bytes on disk do not matter
// to it.
class TemplateDocument : public qv::Document {
public:
    bool readFromURL(const QUrl& url, const QString& type, qv::Error* error) override
    {
        readFrom = url;
        readType = type;
        if (failRead)
            qv::setError(error, qv::Error("test", 1, "unreadable"));
        return !failRead;
    }
    QUrl readFrom;
    QString readType;
    // Makes the read report "unreadable", a text the tests look for to see that the reader's own
    // error reaches the caller.
    bool failRead { false };
    int identityResets { 0 };
};

// The controller is shared by the whole process, so what one test sets is still there for the
// next. TearDown takes back the window restorer, the observer and the documents. The tests that
// set an open-panel runner, a document shower or an untitled-document maker clear it themselves,
// and registered document types stay.
class DocumentControllerTest : public ::testing::Test {
protected:
    QVDocumentController& controller = QVDocumentController::shared();
    // Completions are kept here instead of being run, so a test decides when, in which order and
    // with what result each restoration ends.
    QList<QVDocumentController::RestorationCompletion> pending;
    int notifications { 0 };
    QTemporaryDir folder;

    void SetUp() override
    {
        QVDocumentController::setWindowRestorer([this](const QString&, const QByteArray&, QVDocumentController::RestorationCompletion completion) {
            pending << std::move(completion);
        });
        qv::NotificationCenter::defaultCenter().addObserver(this, QVDocumentControllerRestorationNotification, &controller,
            [this](const qv::Notification&) { ++notifications; });
    }
    void TearDown() override
    {
        QVDocumentController::setWindowRestorer({});
        qv::NotificationCenter::defaultCenter().removeObserver(this);
        // The loop walks a copy of the list because removeDocument() changes the controller's own
        // while it runs.
        for (const auto& document : QList(controller.documents()))
            controller.removeDocument(document);
    }
    // Makes a real file and returns its path. Its text is never examined, but the recent-documents
    // list leaves out files that do not exist.
    QString writeTemplate(const QString& name)
    {
        const QString path = folder.path() + "/" + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("template");
        return path;
    }
};

TEST_F(DocumentControllerTest, TheLastRestorationAnnouncesItselfOnceEvenWhenOneFails)
{
    // The count is static, so a restoration left unfinished earlier in the process would shift all
    // the numbers below.
    EXPECT_EQ(QVDocumentController::numberOfDocumentsToRestore(), 0);
    QList<qint64> counts;
    // The completion adds -1 as a marker, which shows where it runs among the counts: two starts
    // give 1 and 2, the first ending gives -1 and then 1, the second gives 0.
    QVDocumentController::restoreWindowWithIdentifier("one", {}, [&](qv::Object*, const std::optional<qv::Error>&) { counts << -1; });
    counts << QVDocumentController::numberOfDocumentsToRestore();
    // An empty completion is allowed and still counts as a restoration.
    QVDocumentController::restoreWindowWithIdentifier("two", {}, {});
    counts << QVDocumentController::numberOfDocumentsToRestore();
    ASSERT_EQ(pending.size(), 2);

    // A failed restoration lowers the count like a successful one. One is still outstanding, so no
    // notice is posted until the second ends and the count reaches 0.
    pending[0](nullptr, qv::Error("test", 1, "failed"));
    counts << QVDocumentController::numberOfDocumentsToRestore();
    EXPECT_EQ(notifications, 0);
    pending[1](nullptr, std::nullopt);
    counts << QVDocumentController::numberOfDocumentsToRestore();
    EXPECT_EQ(counts, QList<qint64>({ 1, 2, -1, 1, 0 })) << "the caller's completion runs before the count drops";
    EXPECT_EQ(notifications, 1);
}

TEST_F(DocumentControllerTest, OneOpenPanelIsSwallowedAndTheNextShows)
{
    int panels = 0;
    controller.setOpenPanelRunner([&] { ++panels; });
    // The flag works once: the first openDocument() shows no panel and clears it, and the second
    // runs the panel.
    controller.setShouldAvoidOpenDocument(true);
    controller.openDocument();
    EXPECT_EQ(panels, 0);
    EXPECT_FALSE(controller.shouldAvoidOpenDocument());
    controller.openDocument();
    EXPECT_EQ(panels, 1);
    controller.setOpenPanelRunner({});
}

TEST_F(DocumentControllerTest, DocumentsFromTemplatesAreUntitledProjectsOfTheirOwn)
{
    // Keeps the concrete document at hand, since the controller returns the base type, which lacks
    // the recorded URL and type.
    qv::RefPtr<TemplateDocument> made;
    int resets = 0;
    // The second callback makes the document; the third runs on a document opened from a template,
    // once for the one opened below.
    controller.registerDocumentType(
        "com.quorvel.quorvel.document",
        [&] { made = qv::make<TemplateDocument>(); return qv::RefPtr<qv::Document>(made.get()); },
        [&](qv::Document&) { ++resets; });
    int shown = 0;
    controller.setDocumentShower([&](qv::Document&) { ++shown; });

    const QString path = writeTemplate("Novel.quorv");
    qv::Error error;
    qv::RefPtr<qv::Document> document = controller.openDocumentFromTemplate(QUrl::fromLocalFile(path), false, &error);
    ASSERT_TRUE(document);
    EXPECT_EQ(made->readFrom, QUrl::fromLocalFile(path));
    EXPECT_EQ(made->readType, "com.quorvel.quorvel.document");
    EXPECT_TRUE(document->fileURL().isEmpty()) << "untitled: the template is never written";
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(shown, 1) << "shown whatever the display flag says";
    EXPECT_EQ(controller.documents().size(), 1);

    // No type is known for this extension, so the call returns null before any document is made.
    EXPECT_FALSE(controller.openDocumentFromTemplate(QUrl::fromLocalFile(writeTemplate("unknown.qqq")), true, &error));
    made = nullptr;
    // Registering the same type again replaces its maker, so the next open gets a document whose
    // read fails.
    controller.registerDocumentType("com.quorvel.quorvel.document", [&] {
        auto failing = qv::make<TemplateDocument>();
        failing->failRead = true;
        return qv::RefPtr<qv::Document>(failing);
    });
    EXPECT_FALSE(controller.openDocumentFromTemplate(QUrl::fromLocalFile(path), true, &error));
    EXPECT_EQ(error.localizedDescription(), "unreadable");
    EXPECT_EQ(controller.documents().size(), 1) << "nothing is added when no document is made";
    EXPECT_EQ(shown, 1);
    controller.setDocumentShower({});
}

TEST_F(DocumentControllerTest, FilesOnlyAnImporterReadsGetItsTypeByTheExactExtension)
{
    // The error is filled beforehand to show that a successful lookup clears it, so callers can
    // test it without resetting it first.
    qv::Error error("test", 9, "left over");
    // The type comes from the extension alone: none of these paths needs to exist. The comparison
    // is exact, so the upper-case spelling below finds no type.
    EXPECT_EQ(controller.typeForContentsOfURL(QUrl::fromLocalFile("/x/script.fountain"), &error), "com.quoteunquoteapps.fountain");
    EXPECT_TRUE(error.domain().isEmpty()) << "the error is cleared";
    EXPECT_TRUE(controller.typeForContentsOfURL(QUrl::fromLocalFile("/x/SCRIPT.FOUNTAIN"), &error).isEmpty());
    EXPECT_FALSE(error.localizedDescription().isEmpty());
    // A null error pointer is accepted, also on failure.
    EXPECT_TRUE(controller.typeForContentsOfURL(QUrl::fromLocalFile("/x/noextension"), nullptr).isEmpty());
}

TEST_F(DocumentControllerTest, ADocumentTypeWithANameOfItsOwnIsFoundThroughTheContentTypesItReads)
{
    qv::Error error;
    // Holds as long as nothing has registered a reader for this extension earlier in the process,
    // because registrations outlive a test.
    ASSERT_TRUE(controller.typeForContentsOfURL(QUrl::fromLocalFile("/x/Book.scriv"), &error).isEmpty()) << "nothing reads it yet";
    // This name is not a content type identifier, so the link to the extension runs through the
    // content types in the last argument. The lookup then returns the registered name and not the
    // content type.
    controller.registerDocumentType("Scrivener Project", [] { return qv::RefPtr<qv::Document>(qv::make<TemplateDocument>()); }, {},
        { "com.LiteratureAndLatte.scrivener2" });
    error = qv::Error("test", 9, "left over");
    EXPECT_EQ(controller.typeForContentsOfURL(QUrl::fromLocalFile("/x/Book.scriv"), &error), "Scrivener Project") << "as registered, matched in any case";
    EXPECT_TRUE(error.domain().isEmpty());
    EXPECT_EQ(controller.typeForContentsOfURL(QUrl::fromLocalFile("/x/script.fountain"), &error), "com.quoteunquoteapps.fountain") << "other types are unchanged";
}

TEST_F(DocumentControllerTest, OpeningAFileAlreadyOpenShowsItsDocumentAgainInsteadOfReadingItTwice)
{
    int made = 0;
    controller.registerDocumentType("com.quorvel.quorvel.document", [&] {
        ++made;
        return qv::RefPtr<qv::Document>(qv::make<TemplateDocument>());
    });
    // Holds plain pointers, so the test can see that both requests showed the very same document.
    QList<qv::Document*> shown;
    controller.setDocumentShower([&](qv::Document& document) { shown << &document; });
    // The recent list belongs to the shared controller and may hold entries from an earlier test.
    controller.clearRecentDocuments();

    const QString path = writeTemplate("Novel.quorv");
    qv::Error error;
    qv::RefPtr<qv::Document> first = controller.openDocumentWithContentsOfURL(QUrl::fromLocalFile(path), true, &error);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->fileURL(), QUrl::fromLocalFile(path));
    // The same file by another spelling of its path.
    qv::RefPtr<qv::Document> again = controller.openDocumentWithContentsOfURL(QUrl::fromLocalFile(folder.path() + "/./Novel.quorv"), true, &error);
    EXPECT_EQ(again.get(), first.get());
    EXPECT_EQ(made, 1);
    EXPECT_EQ(shown, (QList<qv::Document*> { first.get(), first.get() })) << "the second request brings it forward";
    EXPECT_EQ(controller.documents().size(), 1);
    EXPECT_EQ(controller.recentDocumentURLs(), QList<QUrl> { QUrl::fromLocalFile(path) });
    controller.setDocumentShower({});
}

TEST_F(DocumentControllerTest, AFileThatCannotBeReadAddsNothingAndKeepsTheReadersError)
{
    controller.registerDocumentType("com.quorvel.quorvel.document", [] {
        auto failing = qv::make<TemplateDocument>();
        failing->failRead = true;
        return qv::RefPtr<qv::Document>(failing);
    });
    controller.clearRecentDocuments();
    qv::Error error;
    // The file does exist, so this failure comes from the reader and not from a missing file.
    // Neither the document list nor the recent list may gain an entry.
    EXPECT_FALSE(controller.openDocumentWithContentsOfURL(QUrl::fromLocalFile(writeTemplate("Damaged.quorv")), true, &error));
    EXPECT_EQ(error.localizedDescription(), "unreadable");
    EXPECT_FALSE(controller.openDocumentWithContentsOfURL(QUrl::fromLocalFile(writeTemplate("notes.qqq")), true, &error));
    EXPECT_FALSE(error.localizedDescription().isEmpty()) << "an unknown type says so";
    EXPECT_TRUE(controller.documents().isEmpty());
    EXPECT_TRUE(controller.recentDocumentURLs().isEmpty());
}

TEST_F(DocumentControllerTest, NewUntitledDocumentsComeFromTheRegisteredMaker)
{
    qv::Error error;
    controller.setUntitledDocumentMaker({});
    EXPECT_FALSE(controller.openUntitledDocumentAndDisplay(true, &error)) << "no maker, no document";
    EXPECT_FALSE(error.localizedDescription().isEmpty());

    int shown = 0;
    controller.setDocumentShower([&](qv::Document&) { ++shown; });
    controller.setUntitledDocumentMaker([](qv::Error*) { return qv::RefPtr<qv::Document>(qv::make<TemplateDocument>()); });
    qv::RefPtr<qv::Document> document = controller.openUntitledDocumentAndDisplay(true, &error);
    ASSERT_TRUE(document);
    EXPECT_TRUE(document->fileURL().isEmpty());
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(controller.documents().size(), 1);

    // This maker reports an error and returns null. Its error must reach the caller unchanged, and
    // the document made before remains the only one.
    controller.setUntitledDocumentMaker([](qv::Error* error) {
        qv::setError(error, qv::Error("test", 3, "no room"));
        return qv::RefPtr<qv::Document>();
    });
    EXPECT_FALSE(controller.openUntitledDocumentAndDisplay(true, &error));
    EXPECT_EQ(error.localizedDescription(), "no room");
    EXPECT_EQ(controller.documents().size(), 1);
    controller.setUntitledDocumentMaker({});
    controller.setDocumentShower({});
}

TEST_F(DocumentControllerTest, RecentDocumentsKeepTheLastTenExistingFilesMostRecentFirst)
{
    controller.clearRecentDocuments();
    QList<QUrl> urls;
    // Twelve files are noted in turn and the list holds ten, leaving numbers 11 down to 2. Noting
    // number 5 again moves it, giving 5, 11, 10, 9, 8, 7, 6, 4, 3, 2.
    for (int i = 0; i < 12; ++i) {
        urls << QUrl::fromLocalFile(writeTemplate(QString("Project %1.quorv").arg(i)));
        controller.noteNewRecentDocumentURL(urls.last());
    }
    controller.noteNewRecentDocumentURL(urls[5]); // opened again: moves to the front, once
    QList<QUrl> recent = controller.recentDocumentURLs();
    ASSERT_EQ(recent.size(), 10);
    EXPECT_EQ(recent.first(), urls[5]);
    EXPECT_EQ(recent[1], urls[11]);
    EXPECT_EQ(recent.count(urls[5]), 1);
    EXPECT_FALSE(recent.contains(urls[0]));

    // The file is deleted without telling the controller: the list checks for existence when it is
    // asked for.
    QFile::remove(urls[11].toLocalFile());
    recent = controller.recentDocumentURLs();
    EXPECT_FALSE(recent.contains(urls[11])) << "a deleted file is not offered";
    controller.clearRecentDocuments();
    EXPECT_TRUE(controller.recentDocumentURLs().isEmpty());
}

} // namespace
