/*
 * Runs a project's versions window against a working backup registry in a temporary folder.
 * FakeProject records what the controller asks of it and passes backups on to the registry; the
 * registry's change notice then makes the controller reload its list. A test can therefore start
 * from a window action, from the registry or from a bare notification and read the outcome in
 * availableBackups. Some tests also save pictures of the window and its panels in the render
 * folder.
 */
#include "QVAppKit/window/backups/QVBackupController.h"
#include "QVAppKit/window/backups/QVBackupDocument.h"
#include "QVAppKit/window/backups/QXBackupRegistry.h"
#include "support/RenderFolder.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/itemviews/OutlineView.h"
#include "platform/ui/panels/Alert.h"
#include "platform/ui/panels/Sheet.h"
#include "platform/ui/views/ToolbarItem.h"
#include "platform/ui/window/Window.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Records the controller's requests instead of carrying them out; only backUpWithComment does real
// work. It needs registry, a plain pointer that SetUp fills in before the controller is made.
class FakeProject final : public QVBackupDocument {
public:
    QUrl file;
    QStringList comments;
    QList<QUrl> restored;
    QList<QUrl> opened;
    QList<QByteArray> openedContents;
    QList<qv::Error> errors;
    QXBackupRegistry* registry { nullptr };

    QUrl backupFileURL() const override { return file; }
    QString backupDocumentIdentifier() override { return QStringLiteral("ID-1"); }
    QString backupDisplayName() const override { return QStringLiteral("Novel"); }
    // The registry's result is dropped on purpose, as the tests judge a backup by whether it turns
    // up in the controller's list.
    void backUpWithComment(const QString& comment) override
    {
        comments << comment;
        (void)registry->backupFile(file, comment, backupDocumentIdentifier());
    }
    void revertToBackup(const QXBackupInfo& backup) override { restored << backup.version().url; }
    // Reads the copy during the call, because the file is gone once openBackupsAction has
    // returned. A copy that cannot be read gives an empty array, which then fails the comparison
    // with "project bytes".
    void openCopyOfBackup(const QUrl& copy) override
    {
        opened << copy;
        // This local hides the member file, the project's own URL.
        QFile file(copy.toLocalFile());
        openedContents << (file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    }
    void presentBackupError(const qv::Error& error) override { errors << error; }
};

// The controller is given the project and the registry by reference, so both are declared before
// it and destroyed after it. The folder comes first and outlasts them all.
class VersionsWindowTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    qv::RefPtr<QXBackupRegistry> registry;
    FakeProject project;
    qv::RefPtr<QVBackupController> controller;
    QDateTime now { QDate(2024, 3, 5), QTime(14, 7, 9, 42) };

    void SetUp() override
    {
        registry = qv::make<QXBackupRegistry>(folder.filePath(QStringLiteral("Backup")));
        QDir().mkpath(registry->backupFolder());
        // The clock moves on by 90 seconds at each reading, so versions made in quick succession
        // still get different, rising times: the first reading is 14:08:39, the second 14:10:09.
        // The lambda works on the fixture's now, which also keeps the times independent of the
        // real date.
        registry->setClock([this] {
            now = now.addSecs(90);
            return now;
        });
        project.file = QUrl::fromLocalFile(folder.filePath(QStringLiteral("Novel.quorv")));
        QFile file(project.file.toLocalFile());
        // SetUp returns void, so ASSERT is allowed here, and a failure keeps the test body from
        // running.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("project bytes");
        // Closed before any backup is made, so that the bytes are on disk for the registry to
        // copy.
        file.close();
        project.registry = registry.get();
        controller = qv::make<QVBackupController>(project, *registry);
        controller->window()->setWindowTitle(controller->windowTitleForDocumentDisplayName(project.backupDisplayName()));
        controller->showWindow();
    }

    // Goes through the identifiers in the toolbar's default order, so a comparison checks the
    // order as well as the state. Identifiers without an item are passed over.
    QStringList enabledItems()
    {
        QStringList enabled;
        for (const QString& identifier : QVBackupController::toolbarDefaultItemIdentifiers()) {
            if (qv::ToolbarItem* item = controller->toolbarItem(identifier); item && item->isEnabled())
                enabled << identifier;
        }
        return enabled;
    }

    void render(const QString& name)
    {
        const QString renders = testsupport::renderFolder();
        EXPECT_TRUE(controller->window()->grab().save(renders + u'/' + name + QStringLiteral(".png")));
    }
};

TEST_F(VersionsWindowTest, ANeverBackedUpProjectShowsAnEmptyListAndOnlySaveAVersion)
{
    EXPECT_EQ(controller->window()->windowTitle(), QStringLiteral("Novel - Versions"));
    EXPECT_TRUE(controller->availableBackups().isEmpty());
    EXPECT_EQ(enabledItems(), QStringList { QXMakeBackupToolbarItem });
    // Asked twice, the controller must hand out the same item; with a new one each time, a state
    // set on one would not show on the other.
    EXPECT_EQ(controller->toolbarItem(QXMakeBackupToolbarItem), controller->toolbarItem(QXMakeBackupToolbarItem));
    EXPECT_EQ(controller->toolbarItem(QStringLiteral("QXUnknown")), nullptr);
    EXPECT_EQ(controller->toolbarItem(QXRestoreFromBackupToolbaritem)->label(), QStringLiteral("Restore Version"));
    EXPECT_EQ(controller->toolbarItem(QXOpenBackupToolbaritem)->toolTip(), QStringLiteral("Open a copy of the selected version."));
    EXPECT_FALSE(controller->validateAction(QStringLiteral("printDocument")));
}

TEST_F(VersionsWindowTest, SavingAVersionThroughTheSheetAddsARowWithTheComment)
{
    // The action only opens the sheet. The backup comes with Return in the comment field and runs
    // through the project to the registry, whose notice brings the new row.
    controller->makeBackupAction();
    QDialog* sheet = controller->backupPanel();
    ASSERT_TRUE(sheet->isVisible());
    QTest::keyClicks(controller->commentField(), QStringLiteral("Before the big cut"));
    render(QStringLiteral("versions-comment-sheet"));
    QTest::keyClick(controller->commentField(), Qt::Key_Return);
    EXPECT_EQ(project.comments, QStringList { QStringLiteral("Before the big cut") });
    ASSERT_EQ(controller->availableBackups().size(), 1);
    EXPECT_EQ(controller->availableBackups().first()->comment(), QStringLiteral("Before the big cut"));

    controller->makeBackupAction(); // the same window keeps the comment typed before
    EXPECT_EQ(controller->commentField()->text(), QStringLiteral("Before the big cut"));
    QTest::keyClick(controller->commentField(), Qt::Key_Escape); // Cancel makes no backup
    EXPECT_EQ(project.comments.size(), 1);
    EXPECT_EQ(controller->availableBackups().size(), 1);
}

TEST_F(VersionsWindowTest, SelectionDecidesTheActionsAndTheRemovalQuestion)
{
    // Backed up at the registry directly, without the window or the project, so the list can fill
    // only through the notice.
    for (const char* comment : { "one", "two", "three" })
        ASSERT_TRUE(registry->backupFile(project.file, QString::fromLatin1(comment), project.backupDocumentIdentifier()));
    ASSERT_EQ(controller->availableBackups().size(), 3); // the registry's notice reloaded the list
    render(QStringLiteral("versions-window"));
    const auto& backups = controller->availableBackups();

    // With one version selected all four actions are available. Restoring needs exactly one, so it
    // drops out when two are selected below, while removing and opening work on several.
    controller->backupsTableView()->selectObjects({ backups[0].ptr() });
    EXPECT_EQ(enabledItems(), (QStringList { QXMakeBackupToolbarItem, QXTrashBackupsToolbarItem, QXRestoreFromBackupToolbaritem, QXOpenBackupToolbaritem }));
    controller->revertToBackupAction();
    EXPECT_EQ(project.restored, QList<QUrl> { backups[0]->version().url });

    // The first and last of three, so the one left after the removal is "two" whether the list
    // runs from oldest to newest or the other way round.
    controller->backupsTableView()->selectObjects({ backups[0].ptr(), backups[2].ptr() });
    EXPECT_EQ(enabledItems(), (QStringList { QXMakeBackupToolbarItem, QXTrashBackupsToolbarItem, QXOpenBackupToolbaritem }));
    controller->revertToBackupAction(); // several selected: a beep, no restore
    EXPECT_EQ(project.restored.size(), 1);

    // Each selected version is handed over as a temporary copy, so two selected give two URLs and
    // two sets of contents.
    controller->openBackupsAction();
    ASSERT_EQ(project.opened.size(), 2);
    EXPECT_EQ(project.openedContents, (QList<QByteArray> { "project bytes", "project bytes" }));
    EXPECT_FALSE(QFile::exists(project.opened[0].toLocalFile())); // the temporary copy is gone again

    // Returns with the question still open, so the test can read its texts and press a button
    // itself.
    controller->trashSelectedBackupsAction();
    ASSERT_TRUE(controller->removalAlert());
    EXPECT_EQ(controller->removalAlert()->messageText(), QStringLiteral("Remove Versions?"));
    EXPECT_EQ(controller->removalAlert()->informativeText(),
        QStringLiteral("Are you sure you want to remove the selected versions from this computer?  You can't undo this operation."));
    render(QStringLiteral("versions-remove-alert"));
    // The first button is the one that confirms the removal.
    controller->removalAlert()->buttons().first()->click();
    ASSERT_EQ(controller->availableBackups().size(), 1);
    EXPECT_EQ(controller->availableBackups().first()->comment(), QStringLiteral("two"));
}

TEST_F(VersionsWindowTest, TheProjectsOwnNoticeReloadsTheList)
{
    ASSERT_TRUE(registry->backupFile(project.file, QStringLiteral("quiet"), project.backupDocumentIdentifier()));
    ASSERT_EQ(controller->availableBackups().size(), 1);
    // The file is deleted without the registry's help, so the list still holds the version. Only
    // the notice posted next makes the controller look again, and the empty list shows that it
    // goes by the files present and not by what it remembered.
    QFile::remove(controller->availableBackups().first()->version().url.toLocalFile());
    qv::NotificationCenter::defaultCenter().post(QXBackupRegistryDidChangeNotification, nullptr);
    EXPECT_TRUE(controller->availableBackups().isEmpty());
}

} // namespace
