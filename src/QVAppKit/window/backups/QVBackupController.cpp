/*
 * Runs the window that lists a document's saved versions and lets the writer save, remove, restore
 * or open a copy of them. The registry supplies the list, reloadBackups puts it into the tree
 * controller the table is bound to, and selectedBackups turns the table's selection back into
 * backups for the actions. Saving, restoring and opening go through the document, removal through
 * the registry. Toolbar items send named actions to this controller, and validateAction decides
 * from the selection which are enabled. Both sheets are answered later, so their callbacks hold a
 * reference to the controller.
 */
#include "QVAppKit/window/backups/QVBackupController.h"

#include "QVAppKit/window/backups/QVBackupDocument.h"
#include "QVAppKit/window/backups/QXBackupRegistry.h"
#include "QVAppKit/views/themes/QXUITheme.h"

#include "platform/ui/panels/HelpButton.h"
#include "platform/foundation/KeyValueCoding.h"
#include "platform/ui/document/Document.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/itemviews/OutlineView.h"
#include "platform/ui/itemviews/TreeController.h"
#include "platform/ui/panels/Alert.h"
#include "platform/ui/panels/Sheet.h"
#include "platform/ui/views/ToolbarItem.h"
#include "platform/ui/window/Window.h"

#include <QApplication>
#include <QDebug>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// These names tie three places together: the handlers the constructor registers, the actions the
// toolbar items send and the tests in validateAction. An action missing from the last stays
// disabled.
const QString MakeBackupAction = QStringLiteral("makeBackupAction");
const QString TrashBackupsAction = QStringLiteral("trashSelectedBackupsAction");
const QString RevertToBackupAction = QStringLiteral("revertToBackupAction");
const QString OpenBackupsAction = QStringLiteral("openBackupsAction");
const QString PrintDocumentAction = QStringLiteral("printDocument");

// The toolbar's images: the interface's small icons, drawn in 13 x 13 points.
QIcon toolbarImage(const QString& identifier)
{
    static const QHash<QString, void (*)(QPainter&)> drawings = {
        { QXMakeBackupToolbarItem, &QXUITheme::drawAdd10 },
        { QXTrashBackupsToolbarItem, &QXUITheme::drawDelete10 },
        { QXRestoreFromBackupToolbaritem, &QXUITheme::drawRevert10 },
        { QXOpenBackupToolbaritem, &QXUITheme::drawFollowLink10 },
    };
    // An identifier that is not in the table gives a null function, which the lambda would call
    // unchecked. toolbarItem returns before it gets here for identifiers it does not describe, so
    // both tables must list the same ones.
    void (*draw)(QPainter&) = drawings.value(identifier);
    return QXUITheme::vectorIcon(QSizeF(13, 13), [draw](QPainter& painter, const QRectF&) {
        painter.setRenderHint(QPainter::Antialiasing);
        draw(painter);
    });
}

} // namespace

QVBackupController::QVBackupController(QVBackupDocument& document, QXBackupRegistry& registry)
    : m_document(document)
    , m_registry(registry)
    , m_availableBackupsController(qv::make<qv::TreeController>())
{
    m_availableBackupsController->setChildrenKeyPath(QString());
    // The registry can change before the window is loaded; reloadBackups copes with the table and
    // label not being there yet.
    qv::NotificationCenter::defaultCenter().addObserver(this, QXBackupRegistryDidChangeNotification, nullptr,
        [this](const qv::Notification&) { reloadBackups(); });
    addActionHandler(MakeBackupAction, [this](QObject*) { makeBackupAction(); });
    addActionHandler(TrashBackupsAction, [this](QObject*) { trashSelectedBackupsAction(); });
    addActionHandler(RevertToBackupAction, [this](QObject*) { revertToBackupAction(); });
    addActionHandler(OpenBackupsAction, [this](QObject*) { openBackupsAction(); });
    // A print command in this window just beeps, and validateAction refuses it too.
    addActionHandler(PrintDocumentAction, [](QObject*) { QApplication::beep(); });
}

QVBackupController::~QVBackupController()
{
    // The observer's callback captures this controller, so it must be gone before the members are.
    qv::NotificationCenter::defaultCenter().removeObserver(this);
    // The panel is created without a parent, and the toolbar does not own the actions added to it,
    // so both are deleted here.
    delete m_backupPanel.data();
    qDeleteAll(m_toolbarItems);
}

qv::Window* QVBackupController::loadWindow()
{
    auto* window = new qv::Window();
    window->setObjectName(QStringLiteral("QVBackupController"));
    auto* toolbar = new QToolBar(window);
    toolbar->setObjectName(QXBackupToolbarIdentifier);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolbar->setMovable(false);
    toolbar->setIconSize(QSize(13, 13));
    // An identifier is either one of the two spacing names handled here or one toolbarItem can
    // describe; for anything else toolbarItem returns null.
    for (const QString& identifier : toolbarDefaultItemIdentifiers()) {
        if (identifier == QStringLiteral("NSToolbarSeparatorItem"))
            toolbar->addSeparator();
        else if (identifier == QStringLiteral("NSToolbarFlexibleSpaceItem")) {
            // The expanding widget takes the toolbar's free width and so pushes the item after it
            // to the far end.
            auto* space = new QWidget(toolbar);
            space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
            toolbar->addWidget(space);
        } else
            toolbar->addAction(toolbarItem(identifier));
    }
    window->addToolBar(toolbar);

    m_table = new qv::TableView(window);
    m_table->bind(m_availableBackupsController, {
                                                    { QStringLiteral("date"), qv::localizedString(QStringLiteral("Date")), QStringLiteral("dateString"), false },
                                                    { QStringLiteral("comment"), qv::localizedString(QStringLiteral("Comment")), QStringLiteral("commentString"), false },
                                                });
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setAlternatingRowColors(true);
    m_table->header()->setStretchLastSection(true);
    m_table->setColumnWidth(0, 190);
    // Connected after bind, because an item view gets a new selection model when its model is set;
    // a connection to the earlier one would report nothing.
    QObject::connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, m_table, [this] { updateToolbarItems(); });
    auto* content = new QWidget(window);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The label sits above the table and stays hidden until reloadBackups finds that the log could
    // not be read.
    m_logProblem = new QLabel(content);
    m_logProblem->setObjectName(QStringLiteral("backupLogProblem"));
    m_logProblem->setWordWrap(true);
    m_logProblem->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_logProblem->setContentsMargins(8, 6, 8, 6);
    m_logProblem->hide();
    layout->addWidget(m_logProblem);
    // The table was created as a child of the window; it moves into the content widget, where its
    // stretch of 1 gives it the height the label leaves.
    m_table->setParent(content);
    layout->addWidget(m_table, 1);
    window->setContentView(content);
    window->resize(560, 340);
    return window;
}

qv::ToolbarItem* QVBackupController::toolbarItem(const QString& identifier)
{
    // Items are made once and kept by identifier, so a second request gets the same object and
    // updateToolbarItems reaches the one on display.
    if (qv::ToolbarItem* made = m_toolbarItems.value(identifier))
        return made;
    struct Description {
        const char* label;
        const char* toolTip;
        QString action;
    };
    static const QHash<QString, Description> descriptions = {
        { QXMakeBackupToolbarItem, { "Save a Version", "Save a version of the project.", MakeBackupAction } },
        { QXTrashBackupsToolbarItem, { "Remove Version", "Remove the selected versions from your computer.", TrashBackupsAction } },
        { QXRestoreFromBackupToolbaritem, { "Restore Version", "Restore the project from the selected version.", RevertToBackupAction } },
        { QXOpenBackupToolbaritem, { "Open a Copy", "Open a copy of the selected version.", OpenBackupsAction } },
    };
    auto found = descriptions.find(identifier);
    if (found == descriptions.end())
        return nullptr;
    auto* item = new qv::ToolbarItem(identifier, qv::localizedString(QString::fromUtf8(found->label)), found->action);
    item->setToolTip(qv::localizedString(QString::fromUtf8(found->toolTip)));
    item->setIcon(toolbarImage(identifier));
    // The item sends its action to this controller once, after validating it.
    item->setTarget(this);
    m_toolbarItems.insert(identifier, item);
    return item;
}

QStringList QVBackupController::toolbarDefaultItemIdentifiers()
{
    // A new identifier here needs an entry in toolbarItem's descriptions and in toolbarImage's
    // drawings.
    return { QXMakeBackupToolbarItem, QXTrashBackupsToolbarItem, QStringLiteral("NSToolbarSeparatorItem"), QXRestoreFromBackupToolbaritem,
        QStringLiteral("NSToolbarFlexibleSpaceItem"), QXOpenBackupToolbaritem };
}

QStringList QVBackupController::toolbarAllowedItemIdentifiers()
{
    return toolbarDefaultItemIdentifiers();
}

void QVBackupController::showWindow(QObject* sender)
{
    // Called for its effect: the table, label and toolbar items must exist before reloadBackups
    // fills and enables them.
    window();
    reloadBackups();
    qv::WindowController::showWindow(sender);
}

QString QVBackupController::windowTitleForDocumentDisplayName(const QString& displayName) const
{
    // Both values go into one arg call, so a display name that itself contains "%2" is not filled
    // in again. A document "Novel" gives "Novel - Versions" where the word is not translated.
    return QStringLiteral("%1 - %2").arg(displayName, qv::localizedString(QStringLiteral("Versions")));
}

void QVBackupController::reloadBackups()
{
    // The member list keeps the references to the backups; the rows below share the same objects,
    // so a selected row can be cast back to its QXBackupInfo.
    m_availableBackups = m_registry.backupsForURL(m_document.backupFileURL(), m_document.backupDocumentIdentifier());
    QList<qv::Ref<qv::Object>> rows;
    for (const qv::Ref<QXBackupInfo>& backup : m_availableBackups)
        rows.append(qv::Ref<qv::Object>(*backup));
    m_availableBackupsController->setContent(rows);
    // An unreadable log lists nothing: the writer is told why and what to do, not shown an empty list.
    if (m_logProblem) {
        const std::optional<qv::Error>& problem = m_registry.logReadError();
        m_logProblem->setText(problem ? problem->localizedDescription() + u' ' + problem->localizedFailureReason() : QString());
        m_logProblem->setVisible(problem.has_value());
    }
    // New content can change the selection, and with it which actions apply.
    updateToolbarItems();
}

qv::TableView* QVBackupController::backupsTableView() const
{
    return m_table;
}

QLineEdit* QVBackupController::commentField() const
{
    return m_commentField;
}

// The pointers are borrowed. A caller that needs a backup after the list may have been reloaded
// must take its own reference, as the removal does. Without a table the result is empty.
QList<QXBackupInfo*> QVBackupController::selectedBackups() const
{
    QList<QXBackupInfo*> selected;
    if (!m_table)
        return selected;
    for (qv::Object* object : m_table->selectedObjects()) {
        if (auto* backup = dynamic_cast<QXBackupInfo*>(object))
            selected.append(backup);
    }
    return selected;
}

QDialog* QVBackupController::backupPanel()
{
    // The panel is built once and reused, so beginBackupSheet sets the field's text anew each
    // time.
    if (m_backupPanel)
        return m_backupPanel;
    auto* panel = new QDialog();
    panel->setObjectName(QStringLiteral("backupPanel"));
    panel->setWindowTitle(qv::localizedString(QStringLiteral("Save a Version")));
    auto* layout = new QVBoxLayout(panel);
    auto* label = new QLabel(qv::localizedString(QStringLiteral("Comment for this version of the project:")), panel);
    m_commentField = new QLineEdit(panel);
    m_commentField->setMinimumWidth(320);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, panel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, panel, [this, panel] {
        // The text is stored before the sheet ends, because the end callback passes m_comment to
        // the document. Cancelling skips this, so the earlier comment stays and what was typed is
        // dropped.
        m_comment = m_commentField->text();
        qv::endSheet(panel, 1000);
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, panel, [panel] { qv::endSheet(panel, 1001); });
    buttons->button(QDialogButtonBox::Help)->setObjectName(QStringLiteral("helpButton"));
    qv::connectHelpButton(*buttons->button(QDialogButtonBox::Help), QStringLiteral("creating-a-backup"));
    layout->addWidget(label);
    layout->addWidget(m_commentField);
    layout->addWidget(buttons);
    m_backupPanel = panel;
    return panel;
}

void QVBackupController::makeBackupAction()
{
    beginBackupSheet(window());
}

void QVBackupController::beginBackupSheet(QWidget* parent, std::function<void()> ended)
{
    // This call comes first because it creates m_commentField on first use.
    QDialog* panel = backupPanel();
    m_commentField->setText(m_comment);
    // Keeps the controller alive until the sheet is answered, even if its window is closed
    // elsewhere.
    qv::Ref<QVBackupController> self(*this);
    qv::beginSheet(parent, panel, [self, ended = std::move(ended)](int returnCode) {
        // 1000 is the code the OK button ends the sheet with; Cancel gives 1001 and saves nothing.
        // The caller's ended function runs in both cases.
        if (returnCode == 1000)
            self->m_document.backUpWithComment(self->m_comment);
        if (ended)
            ended();
    });
}

void QVBackupController::revertToBackupAction()
{
    const QList<QXBackupInfo*> selected = selectedBackups();
    // Restoring needs exactly one version. The check repeats validateAction's rule for calls that
    // do not come through a validated item.
    if (selected.size() != 1) {
        QApplication::beep();
        return;
    }
    // The reference keeps the backup alive if the list is reloaded while the document is
    // reverting.
    qv::Ref<QXBackupInfo> backup(*selected.first());
    m_document.revertToBackup(backup);
}

void QVBackupController::trashSelectedBackupsAction()
{
    // The selection is captured now with references: the answer comes later, when the table may
    // have been reloaded or show another selection. What gets removed is what was selected when
    // the question was asked.
    QList<qv::Ref<QXBackupInfo>> selected;
    for (QXBackupInfo* backup : selectedBackups())
        selected.append(qv::Ref<QXBackupInfo>(*backup));
    // The alert is a member because it has to outlive this method, which returns before the writer
    // answers. Asking again replaces the earlier one.
    m_removalAlert = std::make_unique<qv::Alert>();
    const bool several = selected.size() >= 2;
    m_removalAlert->setMessageText(qv::localizedString(several ? QStringLiteral("Remove Versions?") : QStringLiteral("Remove Version?")));
    m_removalAlert->setInformativeText(qv::localizedString(several
            ? QStringLiteral("Are you sure you want to remove the selected versions from this computer?  You can't undo this operation.")
            : QStringLiteral("Are you sure you want to remove the selected version from this computer? You can't undo this operation.")));
    m_removalAlert->addButtonWithTitle(qv::localizedString(QStringLiteral("Remove")));
    m_removalAlert->addButtonWithTitle(qv::localizedString(QStringLiteral("Don't Remove")));
    qv::Ref<QVBackupController> self(*this);
    m_removalAlert->beginSheetModalForWindow(window(), [self, selected](int returnCode) {
        // Any other answer leaves the versions where they are.
        if (returnCode != 1000)
            return;
        qv::Error error;
        if (!self->m_registry.deleteVersions(selected, &error))
            self->m_document.presentBackupError(error);
        // Runs after a failure as well, so the table shows what the registry lists now.
        self->reloadBackups();
    });
}

void QVBackupController::openBackupsAction()
{
    // Each selected version gets a temporary folder of its own, so two versions with the same file
    // name do not collide, and a failure with one does not stop the rest.
    for (QXBackupInfo* backup : selectedBackups()) {
        auto folder = std::make_unique<QTemporaryDir>();
        // Removal is done by hand below so that a failure can be logged.
        folder->setAutoRemove(false);
        // The copy keeps the version's file name: "Novel.qvp" becomes "Novel.qvp" inside the
        // temporary folder. If the folder could not be made, the validity test comes first and
        // nothing is copied.
        const QString copy = folder->path() + u'/' + QFileInfo(backup->version().url.toLocalFile()).fileName();
        if (!folder->isValid() || !QFile::copy(backup->version().url.toLocalFile(), copy)) {
            m_document.presentBackupError(qv::Error(qv::ErrorDomain::Cocoa, qv::CocoaError::FileWriteUnknown,
                qv::localizedString(QStringLiteral("The version could not be opened.")),
                qv::localizedString(QStringLiteral("A copy of the version could not be made."))));
        } else {
            m_document.openCopyOfBackup(QUrl::fromLocalFile(copy));
        }
        // The folder goes as soon as openCopyOfBackup returns, so the copied file is there for the
        // length of that call.
        if (folder->isValid() && !folder->remove())
            qWarning().noquote() << QStringLiteral("openBackupsAction: not able to remove temporary directory at %1").arg(folder->path());
    }
}

bool QVBackupController::validateAction(const QString& action) const
{
    // With three versions selected, removing and opening are enabled and restoring is not; with
    // none, saving alone is.
    const qsizetype selected = selectedBackups().size();
    if (action == MakeBackupAction)
        return true;
    if (action == TrashBackupsAction || action == OpenBackupsAction)
        return selected >= 1;
    if (action == RevertToBackupAction)
        return selected == 1;
    return false;
}

bool QVBackupController::validateUserInterfaceItem(qv::UserInterfaceItem& item)
{
    // The platform's validation and updateToolbarItems share one rule, so an action's state is the
    // same in both.
    return validateAction(item.action());
}

void QVBackupController::updateToolbarItems()
{
    // Called after a selection change and after a reload. Before the window is loaded there may be
    // no items, and the loop does nothing.
    for (qv::ToolbarItem* item : std::as_const(m_toolbarItems))
        item->setEnabled(validateAction(item->action()));
}
