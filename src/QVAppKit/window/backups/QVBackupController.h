#pragma once

// The Versions window of a project and the comment sheet of a new backup.
//
// The window lists the project's backups (date and comment, oldest first) and has a toolbar
// ("com.quorvel.quorvel.backupToolbar") to save a version, remove the selected versions, restore the
// project from the selected version and open copies of the selected versions. It lists again whenever the
// backup registry or the project says the backups changed (QXBackupRegistryDidChangeNotification from any
// sender). `backupPanel` is the sheet in which the user types a backup's comment; the comment is kept, so
// a second Save a Version from the same window starts with the first comment.
//
// The project is reached through QVBackupDocument; errors go to it to be presented. Main thread only.

#include "QVAppKit/window/backups/QXBackupInfo.h"

#include "platform/ui/document/Document.h"
#include "platform/ui/window/WindowController.h"
#include "platform/ui/Forward.h"

#include <QHash>
#include <QPointer>

#include <functional>

class QDialog;
class QLabel;
class QLineEdit;
class QVBackupDocument;
class QXBackupRegistry;

inline const QString QXMakeBackupToolbarItem = QStringLiteral("QXMakeBackupToolbarItem");
inline const QString QXTrashBackupsToolbarItem = QStringLiteral("QXTrashBackupsToolbarItem");
inline const QString QXRestoreFromBackupToolbaritem = QStringLiteral("QXRestoreFromBackupToolbaritem");
inline const QString QXOpenBackupToolbaritem = QStringLiteral("QXOpenBackupToolbaritem");
inline const QString QXBackupToolbarIdentifier = QStringLiteral("com.quorvel.quorvel.backupToolbar");

class QVBackupController final : public qv::WindowController {
public:
    QVBackupController(QVBackupDocument& document, QXBackupRegistry& registry);
    ~QVBackupController() override;

    const QList<qv::Ref<QXBackupInfo>>& availableBackups() const { return m_availableBackups; }
    qv::TableView* backupsTableView() const;
    QList<QXBackupInfo*> selectedBackups() const;
    const QString& comment() const { return m_comment; }
    void setComment(const QString& comment) { m_comment = comment; }
    // The comment sheet, made on first use.
    QDialog* backupPanel();
    QLineEdit* commentField() const;
    // The item of an identifier (made on first request, the same one after); none for unknown ones.
    qv::ToolbarItem* toolbarItem(const QString& identifier);
    static QStringList toolbarDefaultItemIdentifiers();
    static QStringList toolbarAllowedItemIdentifiers();
    // The alert of the last removal asked for, while it is up.
    qv::Alert* removalAlert() const { return m_removalAlert.get(); }

    void showWindow(QObject* sender = nullptr) override;
    QString windowTitleForDocumentDisplayName(const QString& displayName) const override;
    void reloadBackups();

    // The actions ("makeBackupAction", ...), also answered through the responder chain; "printDocument"
    // is answered (a beep) and never enabled, so the project is not printed while this window is key.
    void makeBackupAction();
    // The comment sheet on `parent`; OK backs the project up with the comment. `ended` runs after either
    // button.
    void beginBackupSheet(QWidget* parent, std::function<void()> ended = {});
    void revertToBackupAction();
    void trashSelectedBackupsAction();
    void openBackupsAction();
    bool validateAction(const QString& action) const;
    bool validateUserInterfaceItem(qv::UserInterfaceItem& item) override;

    QString className() const override { return QStringLiteral("QVBackupController"); }

protected:
    qv::Window* loadWindow() override;

private:
    QVBackupDocument& m_document;
    QXBackupRegistry& m_registry;
    QList<qv::Ref<QXBackupInfo>> m_availableBackups;
    qv::Ref<qv::TreeController> m_availableBackupsController;
    QPointer<qv::TableView> m_table;
    // Says why the list is empty when the backup log cannot be read.
    QPointer<QLabel> m_logProblem;
    QPointer<QDialog> m_backupPanel;
    QPointer<QLineEdit> m_commentField;
    QString m_comment;
    QHash<QString, qv::ToolbarItem*> m_toolbarItems;
    std::unique_ptr<qv::Alert> m_removalAlert;

    void updateToolbarItems();
};
