/*
 * Drives a project's backups, restores and reverts against real files in temporary folders. A test
 * saves a project to projectURL, changes the model or the files on disk, then acts through the
 * ProjectBackups component that backupsOf attaches to the document. The registry is read back to
 * see what was stored, and the shared presenter gathers errors from calls that return none. Saves
 * finish later than the call that starts them, so the helpers wait for the pending save before
 * anything is checked.
 */
#include "../document/ProjectTestSupport.h"
#include "QuorvelApp/model/document/ProjectFolders.h"

#include "QuorvelApp/model/backups/ProjectBackups.h"

#include "QVAppKit/window/backups/QXBackupRegistry.h"
#include "QuorvelApp/model/textfile/QXStyledTextObject.h"
#include "QVWP/stylesheets/QVStylesheet.h"

#include "platform/foundation/NotificationCenter.h"

using namespace projecttest;

namespace {

// Overrides just the error callback, so whatever else a document asks to have presented gets the
// base class's behaviour.
class ErrorPresenter final : public QuorvelDocumentPresenter {
public:
    QList<qv::Error> errors;
    void presentError(QuorvelDocument&, const qv::Error& error) override { errors.append(error); }
};

const QString ItemURI = QStringLiteral("urn:quorvel:test:chapter");

class ProjectBackupsTest : public ::testing::Test {
protected:
    // In place before a document exists, so the working copies counted in the failed-revert test
    // are that test's own.
    DataHome home;
    QTemporaryDir folder;
    qv::RefPtr<QXBackupRegistry> registry;
    // Shared by the documents of one test, so errors add up across them and across calls.
    std::shared_ptr<ErrorPresenter> presenter = std::make_shared<ErrorPresenter>();
    QUrl projectURL;

    void SetUp() override
    {
        registry = qv::make<QXBackupRegistry>(folder.filePath(QStringLiteral("Backup")));
        QDir().mkpath(registry->backupFolder());
        projectURL = QUrl::fromLocalFile(folder.filePath(QStringLiteral("Novel.quorv")));
    }

    // The component is attached on the first call and found again on later ones. The registry is
    // set on that first call alone, so a test that swaps in another registry keeps it through
    // further calls. The presenter is set again each time.
    ProjectBackups& backupsOf(QuorvelDocument& document)
    {
        if (!document.component<ProjectBackups>()) {
            auto backups = std::make_unique<ProjectBackups>(document);
            backups->setRegistry(registry.get());
            document.addComponent(std::move(backups));
        }
        document.setPresenter(presenter);
        return *document.component<ProjectBackups>();
    }

    // A saved project whose one item carries the title.
    qv::Ref<QuorvelDocument> savedProject(const QString& title)
    {
        qv::Ref<QuorvelDocument> document = makeEmptyProject<QuorvelDocument>(QStringLiteral("Novel"));
        addProjectItem(document, ItemURI, QVCharacterClass)->setTitle(title);
        // saveDocument returns the error if there was one, so false means the save worked. ASSERT
        // cannot stand here, because it returns without a value and this function returns a
        // document.
        EXPECT_FALSE(saveDocument(document, projectURL));
        return document;
    }

    // A missing item gives a null string, so a comparison with the expected title fails instead of
    // the test crashing.
    static QString titleIn(QuorvelDocument& document)
    {
        qv::RefPtr<RDFResource> item = document.model()->findResource(ItemURI);
        return item ? item->title() : QString();
    }

    // The wait lets a test look at the registry or the presenter's errors as soon as this returns.
    void backUp(QuorvelDocument& document, const QString& comment)
    {
        backupsOf(document).backUpWithComment(comment);
        document.waitForPendingSave();
    }
};

TEST_F(ProjectBackupsTest, RevertingAnEditedProjectLeavesOnlyTheNewWorkingCopyWithTheSavedState)
{
    qv::Ref<QuorvelDocument> document = savedProject(QStringLiteral("Saved"));
    const QUrl note = document->folders().makeNoteWithTitle(QStringLiteral("Note"), nullptr, nullptr);
    ASSERT_FALSE(note.isEmpty());
    // The first save came before the note was made. Saving again puts the note into the file,
    // without which the revert would have no note to bring back.
    ASSERT_FALSE(saveDocument(document, projectURL));
    // Asks for the note's text under the old working copy, so the later look through openURLs has
    // a stale entry to find if the revert leaves one.
    ASSERT_TRUE(document->textObjects().styledTextObjectForURL(note));
    document->model()->findResource(ItemURI)->setTitle(QStringLiteral("Edited"));
    document->updateChangeCount(qv::DocumentChangeType::Done);
    // Taken before the revert, which gives the document another directory.
    const QString oldCopy = document->temporaryDirectory();

    qv::Error error;
    ASSERT_TRUE(backupsOf(document).revertToSaved(&error)) << error.message().toStdString();
    EXPECT_NE(document->temporaryDirectory(), oldCopy);
    EXPECT_FALSE(QFileInfo::exists(oldCopy));
    EXPECT_TRUE(QFileInfo(document->temporaryDirectory()).isDir());
    EXPECT_EQ(titleIn(document), QStringLiteral("Saved"));
    EXPECT_FALSE(document->isDocumentEdited());
    // Keys are matched by the old copy's folder name, so a text left open anywhere below that
    // folder is noticed.
    for (const QString& key : document->textObjects().openURLs().keys())
        EXPECT_FALSE(key.contains(QFileInfo(oldCopy).fileName())) << key.toStdString();
    // The note is read again from the new working copy when asked for.
    EXPECT_TRUE(document->textObjects().styledTextObjectForURL(QUrl::fromLocalFile(document->folders().notesDirectory() + u'/' + note.fileName())));
}

TEST_F(ProjectBackupsTest, AFailedRevertKeepsTheDocumentAsItWas)
{
    qv::Ref<QuorvelDocument> document = savedProject(QStringLiteral("Saved"));
    document->model()->findResource(ItemURI)->setTitle(QStringLiteral("Edited"));
    document->updateChangeCount(qv::DocumentChangeType::Done);
    const QString copy = document->temporaryDirectory();
    // Holding a reference keeps the old model alive, so the comparison after the revert shows that
    // the document still has the very same object, not an equal one or a new one at a reused
    // address.
    const qv::RefPtr<RDFModel> model = document->model();
    const QString damaged = folder.filePath(QStringLiteral("damaged.quorv"));
    // The first four bytes are the signature of a ZIP entry, but no archive follows. A check of
    // the opening bytes alone would let this file through, so the failure has to come from reading
    // it. The space ends the second hex escape.
    writeFile(damaged, "PK\x03\x04 not really a zip");

    qv::Error error;
    EXPECT_FALSE(backupsOf(document).revertToContentsOfURL(QUrl::fromLocalFile(damaged), QVProjectDocumentType, &error));
    EXPECT_FALSE(error.domain().isEmpty());
    EXPECT_EQ(document->temporaryDirectory(), copy);
    EXPECT_TRUE(QFileInfo(copy).isDir());
    EXPECT_EQ(document->model(), model);
    EXPECT_EQ(titleIn(document), QStringLiteral("Edited"));
    EXPECT_TRUE(document->isDocumentEdited());
    // One folder is the document's own working copy. A second would mean that the failed revert
    // left its half-made copy behind.
    EXPECT_EQ(QDir(QVAppKitExtensions::processWorkingCopiesFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
}

TEST_F(ProjectBackupsTest, RestoringABackupBringsBackItsContentsAndKeepsTheCurrentFileAsABackup)
{
    qv::Ref<QuorvelDocument> document = savedProject(QStringLiteral("First draft"));
    backUp(document, QStringLiteral("first"));
    ASSERT_TRUE(presenter->errors.isEmpty());
    document->model()->findResource(ItemURI)->setTitle(QStringLiteral("Second draft"));
    ASSERT_FALSE(saveDocument(document, projectURL));
    // Kept as bytes because the restore replaces this file, and the backup made on the way must
    // match it exactly.
    const QByteArray secondDraft = readFile(projectURL.toLocalFile());

    QList<qv::Ref<QXBackupInfo>> listed = registry->backupsForURL(projectURL);
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0]->comment(), QStringLiteral("first"));
    // Reports nothing to its caller, so the presenter's list shows whether it failed. The message
    // below reads the first error only when the assertion fails, when there is one to read.
    backupsOf(document).revertToVersion(listed[0]);
    ASSERT_TRUE(presenter->errors.isEmpty()) << presenter->errors.first().message().toStdString();

    EXPECT_EQ(titleIn(document), QStringLiteral("First draft"));
    EXPECT_EQ(readFile(projectURL.toLocalFile()), readFile(listed[0]->version().url.toLocalFile()));
    listed = registry->backupsForURL(projectURL);
    // One backup became two: the restored one is still first, and the copy of the replaced file
    // comes after it.
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(readFile(listed[1]->version().url.toLocalFile()), secondDraft); // nothing is lost by a restore
    EXPECT_TRUE(listed[1]->comment()->startsWith(QStringLiteral("Before restoring")));
}

TEST_F(ProjectBackupsTest, ABackupThatDoesNotOpenChangesNothing)
{
    qv::Ref<QuorvelDocument> document = savedProject(QStringLiteral("First draft"));
    backUp(document, QStringLiteral("first"));
    QList<qv::Ref<QXBackupInfo>> listed = registry->backupsForURL(projectURL);
    ASSERT_EQ(listed.size(), 1);
    // Damaged after the listing, so the info in hand still names the file and the trouble shows up
    // only when the restore reads it.
    writeFile(listed[0]->version().url.toLocalFile(), "damaged");
    const QByteArray before = readFile(projectURL.toLocalFile());
    const QString copy = document->temporaryDirectory();

    backupsOf(document).revertToVersion(listed[0]);
    EXPECT_EQ(presenter->errors.size(), 1);
    EXPECT_EQ(readFile(projectURL.toLocalFile()), before);
    EXPECT_EQ(document->temporaryDirectory(), copy);
    // Still one backup: the copy that a successful restore makes of the current file is not made
    // when the chosen backup cannot be opened.
    EXPECT_EQ(registry->backupsForURL(projectURL).size(), 1);
}

TEST_F(ProjectBackupsTest, AFailedBackupIsPresented)
{
    qv::Ref<QuorvelDocument> document = savedProject(QStringLiteral("Saved"));
    auto homeless = qv::make<QXBackupRegistry>(QString());
    // backUp goes through backupsOf again, which leaves this registry in place because the
    // component is already attached.
    backupsOf(document).setRegistry(homeless.ptr());
    backUp(document, QStringLiteral("x"));
    ASSERT_EQ(presenter->errors.size(), 1);
    EXPECT_EQ(presenter->errors[0].code(), QuorvelDocumentError::BackupDirectory);
}

// Three states are compared: never saved allows neither action, saved but unedited allows a backup
// only, and saved with one counted change allows the revert too.
TEST_F(ProjectBackupsTest, BackupsNeedASavedProjectAndRevertToSavedAnEditedOne)
{
    qv::Ref<QuorvelDocument> unsaved = makeEmptyProject<QuorvelDocument>();
    EXPECT_FALSE(backupsOf(unsaved).canBackUp());
    EXPECT_FALSE(backupsOf(unsaved).canRevertToSaved());
    qv::Ref<QuorvelDocument> saved = savedProject(QStringLiteral("Saved"));
    EXPECT_TRUE(backupsOf(saved).canBackUp());
    EXPECT_FALSE(backupsOf(saved).canRevertToSaved());
    saved->updateChangeCount(qv::DocumentChangeType::Done);
    EXPECT_TRUE(backupsOf(saved).canRevertToSaved());
}

TEST_F(ProjectBackupsTest, VersionChangesAreAnnouncedOnlyWhileTheVersionsWindowIsOpen)
{
    qv::Ref<QuorvelDocument> document = savedProject(QStringLiteral("Saved"));
    int heard = 0;
    // The null filter hears every sender, and the callback counts only announcements that carry no
    // object.
    qv::NotificationCenter::defaultCenter().addObserver(this, QXBackupRegistryDidChangeNotification, nullptr,
        [&](const qv::Notification& notification) { heard += notification.object ? 0 : 1; });
    backupsOf(document).versionsDidChange();
    EXPECT_EQ(heard, 0);
    backupsOf(document).setVersionsWindowOpen(true);
    backupsOf(document).versionsDidChange();
    // The total is one, so opening the window announces nothing by itself and the change before it
    // is not made up for later.
    EXPECT_EQ(heard, 1);
    // The callback refers to the local counter and the centre outlives the test, so the observer
    // must go before the function ends. The checks above are EXPECTs, which do not return early
    // and skip this.
    qv::NotificationCenter::defaultCenter().removeObserver(this);
}

TEST_F(ProjectBackupsTest, DuplicatingBeforeAnUpgradeLeavesTheFileAsItWas)
{
    qv::Ref<QuorvelDocument> document = savedProject(QStringLiteral("Saved"));
    const QByteArray before = readFile(projectURL.toLocalFile());
    qv::Error error;
    qv::RefPtr<qv::Document> copy = backupsOf(document).duplicateDocumentAndClose(&error);
    ASSERT_TRUE(copy) << error.message().toStdString();
    // The duplicate has no file of its own yet, so saving it cannot overwrite the project that is
    // to stay as it was.
    EXPECT_TRUE(copy->fileURL().isEmpty());
    EXPECT_TRUE(document->isClosed());
    EXPECT_EQ(readFile(projectURL.toLocalFile()), before);
    copy->close();
}

} // namespace
