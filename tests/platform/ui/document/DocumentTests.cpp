/*
 * Checks a document's change count, saving, duplicating and clean-up against real files in a
 * temporary folder. Most tests use a small document whose writer can fail, run on a worker thread
 * or wait at a gate, so a test can act while a save is under way. A save calls that writer and
 * then hands its result to a completion, which the tests record and wait for before they look at
 * the file and the document's state.
 */
#include "platform/ui/document/Document.h"
#include "platform/foundation/FileMarks.h"

#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/Exception.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QThread>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <atomic>
#include <functional>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace {

// A file that can't be opened gives a marker text, so a missing file is not taken for an empty
// one.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A document whose contents are a byte string. Its writer can fail half-way, run on a worker thread, and
// hold itself back after unblocking until the test lets it go on.
class TextDocument : public qv::Document {
public:
    QByteArray text;
    bool failHalfWay { false };
    bool asynchronous { false };
    std::atomic<bool> wroteOnMainThread { false };
    // Guards gateOpen, which the test's thread sets and the writer waits for. The two atomic flags
    // are written by the writer and read by the test without this lock.
    std::mutex gateMutex;
    std::condition_variable gateChanged;
    bool gateOpen { true };
    std::atomic<bool> unblocked { false };

    bool readFromURL(const QUrl& url, const QString&, qv::Error* error) override
    {
        QFile file(url.toLocalFile());
        if (!file.open(QIODevice::ReadOnly)) {
            qv::setError(error, qv::Error(qv::ErrorDomain::Cocoa, 260, QStringLiteral("unreadable")));
            return false;
        }
        text = file.readAll();
        return true;
    }

    bool writeToURL(const QUrl& url, const QString&, qv::Error* error) override
    {
        wroteOnMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        // Taken before user interaction is unblocked. From then on the main thread may change the
        // text while this thread writes, and the file must hold what was there when the save
        // began.
        const QByteArray snapshot = text;
        unblocked = true; // before the save may return
        unblockUserInteraction();
        {
            // A closed gate needs an asynchronous save. In a synchronous one the writer would wait
            // on the very thread that has to open the gate, and the test would hang.
            std::unique_lock lock(gateMutex);
            gateChanged.wait(lock, [&] { return gateOpen; });
        }
        QFile file(url.toLocalFile());
        if (!file.open(QIODevice::WriteOnly))
            return false;
        // The failing writer leaves real bytes behind before it reports its error: of the 22 in
        // "replacement that fails" it writes the first 11.
        file.write(failHalfWay ? snapshot.left(snapshot.size() / 2) : snapshot);
        if (failHalfWay) {
            qv::setError(error, qv::Error(qv::ErrorDomain::Cocoa, 640, QStringLiteral("disk full")));
            return false;
        }
        return true;
    }

    bool canAsynchronouslyWriteToURL(const QUrl&, const QString&, qv::SaveOperationType) const override { return asynchronous; }

    // The flag changes under the mutex, so a writer about to wait can't miss it, and the waiters
    // are woken after the lock is released.
    void setGate(bool open)
    {
        {
            std::lock_guard lock(gateMutex);
            gateOpen = open;
        }
        gateChanged.notify_all();
    }

    QString className() const override { return QStringLiteral("TextDocument"); }
};

qv::ClassRegistration<TextDocument> TextDocumentRegistration(QStringLiteral("TextDocument"));

// Keeps "not completed yet" apart from "completed without an error", which an empty error alone
// could not tell.
struct SaveResult {
    bool called { false };
    std::optional<qv::Error> error;
};

// The completion refers to the result it is given, so that result has to live until the save has
// finished. This is why the tests wait for the save before they return.
qv::Document::SaveCompletion recordInto(SaveResult& result)
{
    return [&result](const std::optional<qv::Error>& error) {
        result.called = true;
        result.error = error;
    };
}

class DocumentTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    QString path(const QString& name) const { return folder.filePath(name); }
    QUrl url(const QString& name) const { return QUrl::fromLocalFile(path(name)); }
    // Overwrites an existing file of that name. The assertion in here ends the helper and not the
    // calling test.
    void writeFile(const QString& name, const QByteArray& contents)
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
};

TEST_F(DocumentTest, ChangeCountFollowsUpdatesAndTheUndoManager)
{
    auto document = qv::make<TextDocument>();
    qv::UndoManager& undo = document->undoManager();
    // Without grouping by event, groups open and close just where the test says, and the counts
    // below don't depend on the event loop.
    undo.setGroupsByEvent(false);
    EXPECT_FALSE(document->isDocumentEdited());

    // An action that registers itself again, as every mirror operation does, so undo can be redone.
    std::function<void()> flip = [&] { undo.registerUndo(document.ptr(), flip); };
    undo.beginUndoGrouping();
    undo.beginUndoGrouping();
    undo.registerUndo(document.ptr(), flip);
    undo.endUndoGrouping();
    EXPECT_EQ(document->changeCount(), 0) << "a nested group is not a change of its own";
    undo.endUndoGrouping();
    EXPECT_EQ(document->changeCount(), 1);
    EXPECT_TRUE(document->isDocumentEdited());

    undo.undo();
    EXPECT_EQ(document->changeCount(), 0) << "undo takes the change back, its own group is not a change";
    undo.redo();
    EXPECT_EQ(document->changeCount(), 1);

    // A direct update adds to what the undo manager has counted, 1 + 1 = 2, and Cleared drops the
    // count to 0 whatever it was.
    document->updateChangeCount(qv::DocumentChangeType::Done);
    EXPECT_EQ(document->changeCount(), 2);
    document->updateChangeCount(qv::DocumentChangeType::Cleared);
    EXPECT_FALSE(document->isDocumentEdited());
}

TEST_F(DocumentTest, SaveOperationsReplaceTheFileAndSetTheDocumentsState)
{
    struct Case {
        qv::SaveOperationType operation;
        bool takesURL;
        bool clearsChanges;
    };
    // SaveTo writes a copy elsewhere, so the document keeps its own URL and its unsaved changes.
    // AutosaveInPlace takes the URL, yet the document still counts as edited.
    const Case cases[] = {
        { qv::SaveOperationType::Save, true, true },
        { qv::SaveOperationType::SaveAs, true, true },
        { qv::SaveOperationType::SaveTo, false, false },
        { qv::SaveOperationType::AutosaveInPlace, true, false },
    };
    for (bool asynchronous : { false, true }) {
        for (const Case& test : cases) {
            SCOPED_TRACE(testing::Message() << "operation " << int(test.operation) << (asynchronous ? " async" : " sync"));
            // Each round starts from an existing file, so the save has to replace it and not
            // merely create one.
            writeFile(QStringLiteral("target.txt"), "old");
            auto document = qv::make<TextDocument>();
            document->asynchronous = asynchronous;
            document->text = "new contents";
            document->updateChangeCount(qv::DocumentChangeType::Done);
            SaveResult result;
            document->saveToURL(url(QStringLiteral("target.txt")), QStringLiteral("public.text"), test.operation, recordInto(result));
            // Makes the same checks work for both kinds of save: the asynchronous one has
            // completed when this returns.
            document->waitForPendingSave();
            ASSERT_TRUE(result.called);
            EXPECT_FALSE(result.error.has_value());
            EXPECT_EQ(document->wroteOnMainThread.load(), !asynchronous);
            EXPECT_EQ(readFile(path(QStringLiteral("target.txt"))), QByteArray("new contents"));
            EXPECT_EQ(document->fileURL() == url(QStringLiteral("target.txt")), test.takesURL);
            EXPECT_EQ(document->isDocumentEdited(), !test.clearsChanges);
            // Temporaries have names that begin with a dot, so hidden files must be listed too or
            // a leftover would go unseen.
            EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary file is left";
        }
    }
}

TEST_F(DocumentTest, AFailedWriteLeavesThePreviousFileAndReportsTheError)
{
    for (bool asynchronous : { false, true }) {
        writeFile(QStringLiteral("target.txt"), "precious");
        auto document = qv::make<TextDocument>();
        document->asynchronous = asynchronous;
        document->failHalfWay = true;
        document->text = "replacement that fails";
        SaveResult result;
        document->saveToURL(url(QStringLiteral("target.txt")), QStringLiteral("public.text"), qv::SaveOperationType::Save, recordInto(result));
        document->waitForPendingSave();
        ASSERT_TRUE(result.called);
        ASSERT_TRUE(result.error.has_value());
        EXPECT_EQ(result.error->localizedDescription(), QStringLiteral("disk full"));
        // The writer empties and half fills the file it opens, so the old bytes survive only if a
        // failed write doesn't reach the target. The document must not take the URL either, since
        // it has no saved file there.
        EXPECT_EQ(readFile(path(QStringLiteral("target.txt"))), QByteArray("precious"));
        EXPECT_TRUE(document->fileURL().isEmpty());
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }
}

TEST_F(DocumentTest, AnAsynchronousSaveReturnsOnceTheWriterUnblocksAndCompletesOnTheMainThread)
{
    auto document = qv::make<TextDocument>();
    document->asynchronous = true;
    document->text = "written later";
    document->setGate(false);
    SaveResult result;
    document->saveToURL(url(QStringLiteral("late.txt")), QStringLiteral("public.text"), qv::SaveOperationType::Save, recordInto(result));
    // The writer is held after unblocking: the save has returned, nothing is written or completed yet.
    EXPECT_TRUE(document->unblocked.load());
    EXPECT_TRUE(document->hasPendingSave());
    EXPECT_FALSE(result.called);
    // This edit comes after the writer took its snapshot, so the file must still get the earlier
    // text.
    document->text = "edited meanwhile";
    document->setGate(true);

    // The completion reaches the main thread through its event loop, so the test has to run that
    // loop. The gate must be open by now, or this would wait without end.
    QEventLoop loop;
    while (!result.called)
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_FALSE(document->hasPendingSave());
    EXPECT_EQ(readFile(path(QStringLiteral("late.txt"))), QByteArray("written later"));
}

// A change that comes in while the writer writes (an automatic correction arriving from its thread, say)
// is not in the file: the save may not mark it saved, or the next save skips it and it is lost.
TEST_F(DocumentTest, ChangesMadeWhileTheWriterWritesKeepTheDocumentEdited)
{
    using Change = qv::DocumentChangeType;
    struct Case {
        const char* name;
        std::vector<Change> meanwhile;
        // The count when the save has completed: what it is by then, less the 1 that stood when
        // the save began. Two edits give 1 + 2 - 1 = 2, an edit and its undo give 0. A single undo
        // gives 0 - 1 = -1, which still counts as edited, because the file holds a change that the
        // document no longer has.
        qint64 changeCountAfter;
    };
    const Case cases[] = {
        { "nothing", {}, 0 },
        { "an edit", { Change::Done }, 1 },
        { "two edits", { Change::Done, Change::Done }, 2 },
        { "an edit undone again", { Change::Done, Change::Undone }, 0 },
        { "an undo of what the file holds", { Change::Undone }, -1 },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        auto document = qv::make<TextDocument>();
        document->asynchronous = true;
        document->text = "saved";
        document->updateChangeCount(Change::Done);
        document->setGate(false);
        SaveResult result;
        document->saveToURL(url(QStringLiteral("held.txt")), QStringLiteral("public.text"), qv::SaveOperationType::Save, recordInto(result));
        // The changes below must come in while the save is still running, which the closed gate
        // ensures; otherwise the case would test plain edits after a save.
        ASSERT_TRUE(document->hasPendingSave());
        for (Change change : test.meanwhile)
            document->updateChangeCount(change);
        document->setGate(true);
        document->waitForPendingSave();
        ASSERT_TRUE(result.called);
        EXPECT_FALSE(result.error.has_value());
        EXPECT_EQ(document->changeCount(), test.changeCountAfter);
        EXPECT_EQ(document->isDocumentEdited(), test.changeCountAfter != 0);

        // The next save writes them, and then nothing is left unsaved.
        document->saveToURL(url(QStringLiteral("held.txt")), QStringLiteral("public.text"), qv::SaveOperationType::Save, {});
        document->waitForPendingSave();
        EXPECT_FALSE(document->isDocumentEdited());
    }
}

// The keys of the event that saves are in the file, though their undo step closes after the save began.
TEST_F(DocumentTest, AnUndoStepOpenWhenTheSaveBeginsIsSavedWithIt)
{
    for (bool asynchronous : { false, true }) {
        SCOPED_TRACE(asynchronous ? "async" : "sync");
        auto document = qv::make<TextDocument>();
        document->asynchronous = asynchronous;
        qv::UndoManager& undo = document->undoManager();
        undo.setGroupsByEvent(false);
        undo.beginUndoGrouping();
        undo.registerUndo(document.ptr(), [] {});
        document->text = "typed";
        document->saveToURL(url(QStringLiteral("open.txt")), QStringLiteral("public.text"), qv::SaveOperationType::Save, {});
        // Closing the outer group normally adds 1 to the change count. Here the step was open when
        // the save began and its text is in the file, so the document has to stay unedited,
        // whether the writer has finished by now or not.
        undo.endUndoGrouping();
        document->waitForPendingSave();
        EXPECT_FALSE(document->isDocumentEdited());
    }
}

TEST_F(DocumentTest, AWriterThatThrowsOnItsThreadFailsTheSave)
{
    struct ThrowingDocument : qv::Document {
        bool canAsynchronouslyWriteToURL(const QUrl&, const QString&, qv::SaveOperationType) const override { return true; }
        // It throws without having unblocked user interaction, so saveToURL must also return when
        // the writer ends early. The exception has to be caught on the writer's thread and turned
        // into the error of the save, with its reason kept.
        bool writeToURL(const QUrl&, const QString&, qv::Error*) override { throw qv::Exception(QStringLiteral("NSInternalInconsistencyException"), QStringLiteral("broken writer")); }
    };
    writeFile(QStringLiteral("target.txt"), "kept");
    auto document = qv::make<ThrowingDocument>();
    SaveResult result;
    document->saveToURL(url(QStringLiteral("target.txt")), QStringLiteral("public.text"), qv::SaveOperationType::Save, recordInto(result));
    document->waitForPendingSave();
    ASSERT_TRUE(result.called);
    ASSERT_TRUE(result.error.has_value());
    EXPECT_TRUE(result.error->localizedFailureReason().contains(QStringLiteral("broken writer")));
    EXPECT_EQ(readFile(path(QStringLiteral("target.txt"))), QByteArray("kept"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "the temporary file is gone";
}

// The base class knows nothing of the text member, so the contents can reach the copy only through
// this class's own writing and reading. The copy keeps the file type but has no URL, so saving it
// can't overwrite the original.
TEST_F(DocumentTest, DuplicateReadsACopyIntoANewUntitledDocumentOfTheSameClass)
{
    auto document = qv::make<TextDocument>();
    document->text = "original";
    document->setFileType(QStringLiteral("public.text"));
    qv::Error error;
    qv::RefPtr<qv::Document> copy = document->duplicateAndReturnError(&error);
    ASSERT_TRUE(copy) << error.message().toStdString();
    auto* text = dynamic_cast<TextDocument*>(copy.get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, QByteArray("original"));
    EXPECT_TRUE(copy->fileURL().isEmpty());
    EXPECT_EQ(copy->fileType(), QStringLiteral("public.text"));
}

TEST_F(DocumentTest, TheBaseClassLeavesReadingAndWritingToSubclasses)
{
    auto document = qv::make<qv::Document>();
    EXPECT_THROW(document->readFromURL(QUrl(), QString(), nullptr), qv::Exception);
    EXPECT_THROW(document->writeToURL(QUrl(), QString(), nullptr), qv::Exception);
}

} // namespace

namespace {

// The mask keeps the permission bits together with set-user-ID, set-group-ID and sticky. A file
// that can't be examined gives 0, which matches none of the modes expected below.
unsigned modeOf(const QString& path)
{
    struct stat status { };
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? unsigned(status.st_mode & 07777) : 0;
}

// A leftover is removed when two things hold: its name is the document's file name with a dot
// before it and a suffix behind, and it carries the mark of a save's temporary. The stranger has
// the mark but belongs to another file; the user's own file fits the name but has no mark. Both
// must stay.
TEST_F(DocumentTest, TemporariesLeftByKilledSavesGoAtTheNextOpenAndSave)
{
    writeFile(QStringLiteral("Novel.quorv"), "project");
    const QStringList leftovers { QStringLiteral(".Novel.quorv.Ab12Cd"), QStringLiteral(".Novel.quorv.zzzzzz") };
    const QString stranger = QStringLiteral(".Other.quorv.Ab12Cd");
    const QString usersOwn = QStringLiteral(".Novel.quorv.notes1"); // named like a temporary, but no save made it
    auto plant = [&] {
        for (const QString& name : leftovers) {
            writeFile(name, QByteArray(4096, 'z'));
            ASSERT_TRUE(qv::FileMarks::mark(path(name), qv::FileMarks::Kind::SaveTemporary));
        }
        writeFile(stranger, "not ours to remove");
        ASSERT_TRUE(qv::FileMarks::mark(path(stranger), qv::FileMarks::Kind::SaveTemporary));
        writeFile(usersOwn, "the user's notes");
    };
    // Sorted by name, so that the expected lists can be compared in a fixed order.
    auto hidden = [&] { return QDir(folder.path()).entryList({ QStringLiteral(".*") }, QDir::Files | QDir::Hidden, QDir::Name); };

    plant();
    auto document = qv::make<TextDocument>();
    qv::Error error;
    ASSERT_TRUE(document->initWithContentsOfURL(url(QStringLiteral("Novel.quorv")), QStringLiteral("public.text"), &error));
    EXPECT_EQ(hidden(), (QStringList { usersOwn, stranger }));

    // The opening has removed the leftovers, so they are planted again for the first save, and
    // after each round for the next one.
    plant();
    for (bool asynchronous : { false, true }) {
        document->asynchronous = asynchronous;
        SaveResult result;
        document->saveToURL(url(QStringLiteral("Novel.quorv")), QStringLiteral("public.text"), qv::SaveOperationType::Save, recordInto(result));
        document->waitForPendingSave();
        ASSERT_TRUE(result.called);
        EXPECT_FALSE(result.error.has_value());
        EXPECT_EQ(hidden(), (QStringList { usersOwn, stranger }));
        plant();
    }
}

TEST_F(DocumentTest, ASavedFileKeepsItsModeAndANewOneGetsTheUsersDefault)
{
    writeFile(QStringLiteral("shared.txt"), "old");
    // chmod sets the mode exactly, whatever the umask is, so the file really starts with group
    // write permission.
    ASSERT_EQ(::chmod(QFile::encodeName(path(QStringLiteral("shared.txt"))).constData(), 0664), 0);
    // A fixed umask makes the result predictable: a new file gets 0666 without the bits of 022,
    // which is 0644. The saved file must keep 0664 although the umask would take its group write
    // bit away. The umask belongs to the whole process, so it is put back before the checks.
    const mode_t previous = ::umask(022);
    auto document = qv::make<TextDocument>();
    document->text = "new";
    SaveResult result;
    document->saveToURL(url(QStringLiteral("shared.txt")), QStringLiteral("public.text"), qv::SaveOperationType::Save, recordInto(result));
    document->saveToURL(url(QStringLiteral("fresh.txt")), QStringLiteral("public.text"), qv::SaveOperationType::SaveAs, recordInto(result));
    document->waitForPendingSave();
    ::umask(previous);
    EXPECT_FALSE(result.error.has_value());
    EXPECT_EQ(readFile(path(QStringLiteral("shared.txt"))), QByteArray("new"));
    EXPECT_EQ(modeOf(path(QStringLiteral("shared.txt"))), 0664u);
    EXPECT_EQ(modeOf(path(QStringLiteral("fresh.txt"))), 0644u);
}

} // namespace
