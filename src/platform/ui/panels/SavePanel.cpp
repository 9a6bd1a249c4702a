#include "platform/ui/panels/SavePanel.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/TypeRegistry.h"
#include "platform/foundation/UserDefaults.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QStandardPaths>

#include <algorithm>
#include <functional>
#include <utility>

namespace qv {

namespace {

// Qt's own dialog reads a name holding double quotes as a list of names ('"a" "b"') and keeps the first,
// so 'A "Tale" - Part' would be saved as "Tale". A save panel chooses one file: its name field is read
// whole. A name whose folder does not exist is refused here, before the owner does any work for it.
// Qt adds the chosen type's extension only to a name without a dot, so "Vol. 2" would be saved with no
// extension at all: a name that does not end in one of the type's extensions gets the type's own.
class SavePanelDialog final : public QFileDialog {
public:
    // The file chosen from a name Qt's dialog would have split; empty otherwise.
    QUrl wholeNameURL() const { return m_wholeNameURL; }
    QLineEdit* nameField() const { return findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }

    void accept() override
    {
        m_wholeNameURL.clear();
        const QString typed = nameField() ? nameField()->text() : QString();
        // A "~" and the list of a multiple choice are Qt's to read.
        if (acceptMode() != AcceptSave || typed.isEmpty() || typed.startsWith(u'~')) {
            QFileDialog::accept();
            return;
        }
        QString path = QDir::cleanPath(directory().absoluteFilePath(typed));
        const bool splits = typed.contains(u'"');
        if (splits && QFileInfo(path).isDir()) {
            setDirectory(path);
            nameField()->clear();
            return;
        }
        if (!QFileInfo(QFileInfo(path).absolutePath()).isDir()) {
            ask(localizedString(QStringLiteral("The folder “%1” doesn’t exist. Choose another name or folder.")).arg(QFileInfo(path).absolutePath()), QMessageBox::Ok, {});
            return;
        }
        const bool lacksExtension = !defaultSuffix().isEmpty() && !hasTypeExtension(QFileInfo(path).fileName());
        if (!splits && !(lacksExtension && QFileInfo(path).fileName().contains(u'.'))) {
            QFileDialog::accept();
            return;
        }
        if (lacksExtension)
            path += u'.' + defaultSuffix();
        if (!QFileInfo::exists(path) || testOption(DontConfirmOverwrite)) {
            choose(path);
            return;
        }
        ask(localizedString(QStringLiteral("“%1” already exists. Do you want to replace it?")).arg(QFileInfo(path).fileName()), QMessageBox::Yes | QMessageBox::No,
            [this, path] { choose(path); });
    }

    // The extensions of the type the panel saves (its preferred one is the default suffix).
    void setTypeExtensions(QStringList extensions) { m_typeExtensions = std::move(extensions); }

private:
    bool hasTypeExtension(const QString& name) const
    {
        const QString suffix = QFileInfo(name).suffix();
        if (suffix.isEmpty())
            return false;
        if (suffix.compare(defaultSuffix(), Qt::CaseInsensitive) == 0)
            return true;
        return std::any_of(m_typeExtensions.begin(), m_typeExtensions.end(), [&](const QString& extension) { return suffix.compare(extension, Qt::CaseInsensitive) == 0; });
    }
    // A warning over the panel, which stays open; `onYes` runs when it is answered Yes.
    void ask(const QString& text, QMessageBox::StandardButtons buttons, std::function<void()> onYes)
    {
        auto* box = new QMessageBox(QMessageBox::Warning, windowTitle(), text, buttons, this);
        box->setObjectName(QStringLiteral("savePanelQuestion"));
        box->setAttribute(Qt::WA_DeleteOnClose);
        if (buttons.testFlag(QMessageBox::No))
            box->setDefaultButton(QMessageBox::No);
        connect(box, &QMessageBox::finished, this, [onYes = std::move(onYes)](int answer) {
            if (answer == QMessageBox::Yes && onYes)
                onYes();
        });
        box->open();
    }

    void choose(const QString& path)
    {
        m_wholeNameURL = QUrl::fromLocalFile(path);
        emit fileSelected(path);
        emit filesSelected({ path });
        QDialog::accept();
    }

    QUrl m_wholeNameURL;
    QStringList m_typeExtensions;
};

const SavePanelDialog* savePanelDialog(const QPointer<QFileDialog>& dialog)
{
    return static_cast<const SavePanelDialog*>(dialog.data());
}

} // namespace

SavePanel::SavePanel()
    : SavePanel(false) { }

SavePanel::SavePanel(bool opening)
    : m_dialog(new SavePanelDialog)
{
    m_dialog->setOption(QFileDialog::DontUseNativeDialog);
    m_dialog->setAcceptMode(opening ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    m_dialog->setFileMode(opening ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // Set before the owner's name and folder, which may change it.
    m_dialog->setDirectory(startingFolder());
}

QString SavePanel::startingFolder()
{
    const QString last = UserDefaults::standardUserDefaults().stringForKey(LastPanelFolderKey);
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

void SavePanel::rememberChosenFolder() const { rememberFolderOf(firstChosenURL()); }

void SavePanel::rememberFolderOf(const QUrl& chosen)
{
    if (chosen.isLocalFile())
        UserDefaults::standardUserDefaults().setObject(QFileInfo(chosen.toLocalFile()).absolutePath(), LastPanelFolderKey);
}

SavePanel::~SavePanel()
{
    // The panel often goes away from its own completion handler, while the dialog is still inside its key
    // or accept handling (a Return taken by the file-name completer): the dialog goes at the next turn of
    // the event loop instead, hidden at once.
    if (m_dialog) {
        m_dialog->hide();
        m_dialog->deleteLater();
    }
}

QFileDialog* SavePanel::dialog() const
{
    return m_dialog;
}

void SavePanel::setAllowedFileTypes(const QStringList& identifiers)
{
    m_allowedFileTypes = identifiers;
}

void SavePanel::setAllowsOtherFileTypes(bool allows)
{
    m_allowsOtherFileTypes = allows;
}

void SavePanel::setTitle(const QString& title)
{
    m_dialog->setWindowTitle(title);
}

void SavePanel::setMessage(const QString& message)
{
    auto* label = m_dialog->findChild<QLabel*>(QStringLiteral("qv_message"));
    if (!label) {
        label = new QLabel;
        label->setObjectName(QStringLiteral("qv_message"));
        label->setWordWrap(true);
        if (auto* grid = qobject_cast<QGridLayout*>(m_dialog->layout())) {
            // Above everything else: move the grid's rows down by adding the label in a new first row.
            auto* wrapper = new QGridLayout;
            grid->addLayout(wrapper, grid->rowCount(), 0, 1, grid->columnCount());
            wrapper->addWidget(label);
        }
    }
    label->setText(message);
}

void SavePanel::setPrompt(const QString& prompt)
{
    m_dialog->setLabelText(QFileDialog::Accept, prompt);
}

void SavePanel::setNameFieldLabel(const QString& label)
{
    m_dialog->setLabelText(QFileDialog::FileName, label);
}

void SavePanel::setNameFieldStringValue(const QString& name)
{
    m_dialog->selectFile(name);
}

QString SavePanel::nameFieldStringValue() const
{
    const QLineEdit* field = m_dialog ? savePanelDialog(m_dialog)->nameField() : nullptr;
    return field ? field->text() : QString();
}

void SavePanel::setDirectoryURL(const QUrl& url)
{
    m_dialog->setDirectoryUrl(url);
}

void SavePanel::setCanCreateDirectories(bool can)
{
    m_dialog->setOption(QFileDialog::ReadOnly, !can);
}

void SavePanel::setAccessoryView(QWidget* view)
{
    if (auto* grid = qobject_cast<QGridLayout*>(m_dialog->layout()))
        grid->addWidget(view, grid->rowCount(), 0, 1, grid->columnCount());
}

QUrl SavePanel::URL() const
{
    if (!m_dialog)
        return {};
    if (const QUrl whole = savePanelDialog(m_dialog)->wholeNameURL(); !whole.isEmpty())
        return whole;
    const QList<QUrl> urls = m_dialog->selectedUrls();
    return urls.isEmpty() ? QUrl() : urls.first();
}

QStringList SavePanel::nameFilters() const
{
    const TypeRegistry& registry = TypeRegistry::shared();
    QStringList filters;
    for (const QString& identifier : m_allowedFileTypes) {
        QStringList patterns;
        for (const QString& extension : registry.extensions(identifier))
            patterns.append(QStringLiteral("*.") + extension);
        if (patterns.isEmpty())
            continue;
        QString description = registry.localizedDescription(identifier);
        if (description.isEmpty())
            description = identifier;
        filters.append(QStringLiteral("%1 (%2)").arg(description, patterns.join(u' ')));
    }
    if (filters.isEmpty() || m_allowsOtherFileTypes)
        filters.append(localizedString("All Files") + QStringLiteral(" (*)"));
    return filters;
}

void SavePanel::prepare()
{
    m_dialog->setNameFilters(nameFilters());
    const auto chooseType = [this](qsizetype index) {
        const bool typed = index >= 0 && index < m_allowedFileTypes.size();
        const TypeRegistry& types = TypeRegistry::shared();
        m_dialog->setDefaultSuffix(typed ? types.preferredExtension(m_allowedFileTypes[index]) : QString());
        static_cast<SavePanelDialog*>(m_dialog.data())->setTypeExtensions(typed ? types.extensions(m_allowedFileTypes[index]) : QStringList());
    };
    chooseType(0);
    QObject::connect(m_dialog, &QFileDialog::filterSelected, m_dialog, [this, chooseType](const QString& filter) { chooseType(nameFilters().indexOf(filter)); });
}

int SavePanel::runModal()
{
    prepare();
    if (m_dialog->exec() != QDialog::Accepted)
        return ModalResponseCancel;
    rememberChosenFolder();
    return ModalResponseOK;
}

void SavePanel::beginSheetModalForWindow(QWidget* window, SheetCompletion completion)
{
    prepare();
    // Remembered before the owner hears of it: the owner often lets the panel go in its completion.
    beginSheet(window, m_dialog, [this, completion = std::move(completion)](int response) {
        if (response == ModalResponseOK)
            rememberChosenFolder();
        if (completion)
            completion(response);
    });
}

OpenPanel::OpenPanel()
    : SavePanel(true) { }

void OpenPanel::prepare()
{
    SavePanel::prepare();
    m_dialog->setDefaultSuffix(QString());
    if (!m_allAllowedTypesTitle.isEmpty() && m_allowedFileTypes.size() > 1) {
        QStringList patterns;
        for (const QString& identifier : std::as_const(m_allowedFileTypes)) {
            for (const QString& extension : TypeRegistry::shared().extensions(identifier)) {
                if (const QString pattern = QStringLiteral("*.") + extension; !patterns.contains(pattern))
                    patterns.append(pattern);
            }
        }
        if (!patterns.isEmpty())
            m_dialog->setNameFilters(QStringList { QStringLiteral("%1 (%2)").arg(m_allAllowedTypesTitle, patterns.join(u' ')) } + nameFilters());
    }
    if (m_canChooseDirectories && !m_canChooseFiles)
        m_dialog->setFileMode(QFileDialog::Directory);
    else
        m_dialog->setFileMode(m_allowsMultipleSelection ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    m_chosenPackage.clear();
    // The dialog enters every folder it opens (a double click, a typed path and Return): entering a
    // package of an allowed type chooses it instead.
    if (!std::exchange(m_watchesPackages, true)) {
        if (auto* folders = m_dialog->findChild<QFileSystemModel*>()) {
            QObject::connect(folders, &QFileSystemModel::rootPathChanged, m_dialog, [this](const QString& folder) {
                if (m_dialog->isVisible() && m_chosenPackage.isEmpty() && choosesPackage(folder)) {
                    m_chosenPackage = QUrl::fromLocalFile(folder);
                    static_cast<QDialog*>(m_dialog)->done(QDialog::Accepted);
                }
            });
        }
    }
}

bool OpenPanel::choosesPackage(const QString& folder) const
{
    const QFileInfo info(folder);
    if (!m_canChooseFiles || info.suffix().isEmpty() || !info.isDir())
        return false;
    const TypeRegistry& types = TypeRegistry::shared();
    const std::optional<QString> type = types.preferredIdentifierForExtension(info.suffix(), QStringLiteral("com.apple.package"));
    if (!type)
        return false;
    if (m_allowedFileTypes.isEmpty())
        return true;
    for (const QString& allowed : m_allowedFileTypes) {
        if (types.conformsTo(*type, allowed))
            return true;
    }
    return false;
}

QList<QUrl> OpenPanel::URLs() const
{
    if (!m_chosenPackage.isEmpty())
        return { m_chosenPackage };
    return m_dialog->selectedUrls();
}

} // namespace qv
