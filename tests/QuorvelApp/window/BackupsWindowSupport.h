#pragma once

// What the window tests of backups share, over any window fixture: projects as the program makes them
// (they keep backups in a registry of the test's own, over its Backup folder, and what they present is
// written down), saved as "Novel.quorv" through File ▸ Save, File ▸ Back Up… with its comment sheet
// answered, and the project's Versions window with its rows and toolbar.

#include "WindowTestSupport.h"

#include "QuorvelApp/model/backups/ProjectBackups.h"
#include "QuorvelApp/shell/app/ApplicationServices.h"

#include "QVAppKit/window/backups/QVBackupController.h"
#include "QVAppKit/window/backups/QXBackupRegistry.h"

#include "platform/ui/itemviews/OutlineView.h"
#include "platform/ui/views/ToolbarItem.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>

namespace backupstest {

template<typename Base>
class BackupsFixture : public Base {
protected:
    std::shared_ptr<ApplicationServices> programServices()
    {
        QDir().mkpath(registry.backupFolder());
        auto services = projecttest::servicesWithPresenter(presented);
        services->addComponentMaker([this](QuorvelDocument& document) {
            auto backups = std::make_unique<ProjectBackups>(document);
            backups->setRegistry(&registry);
            return backups;
        });
        return services;
    }
    // The project saved as "Novel.quorv" in the scratch folder through File ▸ Save.
    void saveAsNovel(MainWindowController& window)
    {
        QuorvelDocument& project = this->projectOf(window);
        ASSERT_TRUE(project.template component<ProjectBackups>());
        Base::chooseMenuItem(window, "saveDocument");
        Base::answerSavePanel(window.window(), novelPath());
        Base::waitForSave(project);
        ASSERT_EQ(project.fileURL(), QUrl::fromLocalFile(novelPath()));
    }
    QString novelPath() const { return this->scratch.filePath(QStringLiteral("Novel.quorv")); }
    QString backupFolder() const { return this->scratch.filePath(QStringLiteral("Backup")); }
    QStringList copies() const { return QDir(backupFolder()).entryList({ QStringLiteral("*.quorv") }, QDir::Files, QDir::Name); }

    // The comment sheet over `parent`, answered: the comment typed and OK, or Cancel.
    void answerBackupSheet(QWidget* parent, const QString& comment, bool ok, QuorvelDocument& project)
    {
        auto* sheet = qobject_cast<QDialog*>(Base::waitForSheet(parent));
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->objectName(), "backupPanel");
        auto* field = sheet->template findChild<QLineEdit*>();
        ASSERT_TRUE(field);
        sheetStartedWith = field->text();
        field->selectAll();
        QTest::keyClicks(field, comment);
        auto* buttons = sheet->template findChild<QDialogButtonBox*>();
        ASSERT_TRUE(buttons);
        QTest::mouseClick(buttons->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel), Qt::LeftButton);
        Base::waitForSave(project);
        QCoreApplication::processEvents();
    }
    // File ▸ Back Up… with the comment.
    void backUp(MainWindowController& window, const QString& comment, bool ok = true)
    {
        Base::chooseMenuItem(window, "backupDocument");
        answerBackupSheet(window.window(), comment, ok, this->projectOf(window));
    }
    // File ▸ Revert to Backup…: the project's Versions window, once it is up.
    QVBackupController* versionsOf(MainWindowController& window)
    {
        Base::chooseMenuItem(window, "revertToBackup");
        QVBackupController* versions = this->projectOf(window).template component<ProjectBackups>()->versionsWindow();
        EXPECT_TRUE(versions);
        if (versions) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(versions->window()));
        }
        return versions;
    }
    static QStringList comments(QVBackupController& versions)
    {
        QStringList shown;
        QAbstractItemModel* rows = versions.backupsTableView()->model();
        for (int row = 0; row < rows->rowCount(); ++row)
            shown << rows->index(row, 1).data().toString();
        return shown;
    }
    // Clicks the row, with Ctrl to add it to the selection.
    static void clickRow(QVBackupController& versions, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        qv::TableView& table = *versions.backupsTableView();
        const QModelIndex index = table.model()->index(row, 0);
        ASSERT_TRUE(index.isValid());
        QTest::mouseClick(table.viewport(), Qt::LeftButton, modifiers, table.visualRect(index).center());
        QCoreApplication::processEvents();
    }
    // Clicks the toolbar item, as the user does.
    static void clickToolbarItem(QVBackupController& versions, const QString& identifier)
    {
        qv::ToolbarItem* item = versions.toolbarItem(identifier);
        ASSERT_TRUE(item);
        ASSERT_TRUE(item->isEnabled()) << identifier.toStdString();
        item->trigger();
        QCoreApplication::processEvents();
    }
    // The only version's row selected and Restore Version clicked.
    void restoreOnlyVersion(MainWindowController& window)
    {
        QVBackupController* versions = versionsOf(window);
        ASSERT_TRUE(versions);
        ASSERT_EQ(comments(*versions).size(), 1);
        clickRow(*versions, 0);
        clickToolbarItem(*versions, QXRestoreFromBackupToolbaritem);
        QCoreApplication::processEvents();
    }

    QXBackupRegistry registry { this->scratch.filePath(QStringLiteral("Backup")) };
    std::shared_ptr<projecttest::RecordingPresenter> presented = std::make_shared<projecttest::RecordingPresenter>();
    projecttest::DocumentServicesScope documentServices { programServices() };
    QString sheetStartedWith;
};

} // namespace backupstest
