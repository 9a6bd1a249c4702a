/*
 * Reads a style sheet out of an RTF file or project and lets the user pick paragraph styles from
 * it. The open panel's choice goes to loadStylesFromFile, which picks a reader by file extension
 * and puts the outcome, styles or an error, into the dialog before it is shown as the second
 * sheet. The rows of m_list and the entries of m_offered run in parallel, and selectedStyles turns
 * selected rows back into styles through that match, so the two must be rebuilt together.
 */
#include "QVAppKit/model/styles/import/QVImportStylesController.h"

#include "QVAppKit/model/nativeformat/ODFDocumentAttributes.h"
#include "QVAppKit/model/nativeformat/QVTextStorageODFAdditions.h"
#include "QVAppKit/model/styles/import/QVZipArchive.h"

#include "QVWP/converters/rtf/QVRTFDocument.h"
#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/text/QVAttributeNames.h"

#include "platform/ui/panels/SavePanel.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/RegularFile.h"
#include "platform/ui/panels/Sheet.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString ProjectTextMember = QStringLiteral("story.xml");

// The description names the file without its folder, and `reason` travels as the failure reason,
// which loadStylesFromFile shows after the description.
qv::Error importError(const QString& path, const QString& reason)
{
    return qv::Error(qv::ErrorDomain::Cocoa, qv::CocoaError::FileReadCorruptFile,
        qv::localizedString(QStringLiteral("The styles of “%1” couldn’t be read.")).arg(QFileInfo(path).fileName()), reason);
}

qv::Result<qv::Ref<QVStylesheet>> readRTF(const QString& path)
{
    qv::Result<QByteArray> data = qv::RegularFile::read(path);
    if (!data)
        return qv::failure(data.error());
    qv::Ref<QVRTFDocument> document = qv::make<QVRTFDocument>();
    qv::Error error;
    if (!document->initWithData(*data, &error))
        return qv::failure(error);
    qv::RefPtr<QVStylesheet> stylesheet = document->stylesheet();
    // A document can load without error and still carry no style sheet, so this is checked apart
    // from the parse error.
    if (!stylesheet)
        return qv::failure(importError(path, qv::localizedString(QStringLiteral("The file has no styles."))));
    return qv::Ref<QVStylesheet>(*stylesheet);
}

// The project's text to take styles from: "story.xml", else its first text.
QString textMemberOf(const QStringList& members)
{
    // This match is exact, while the fallback ignores case: "Story.XML" is taken only if it is the
    // first member ending in ".xml". The empty string that closes the archive's listing matches
    // neither test.
    if (members.contains(ProjectTextMember))
        return ProjectTextMember;
    for (const QString& member : members) {
        if (member.endsWith(QStringLiteral(".xml"), Qt::CaseInsensitive))
            return member;
    }
    return {};
}

qv::Result<qv::Ref<QVStylesheet>> readProject(const QString& path)
{
    const qv::Ref<QVZipArchive> archive = qv::make<QVZipArchive>(path);
    qv::Result<QStringList> members = archive->contents();
    if (!members)
        return qv::failure(members.error());
    const QString member = textMemberOf(*members);
    if (member.isEmpty())
        return qv::failure(importError(path, qv::localizedString(QStringLiteral("The project has no text to take styles from."))));
    qv::Result<QByteArray> data = archive->dataFromArchivePath(member);
    if (!data)
        return qv::failure(data.error());
    qv::Ref<QVStyledTextStorage> storage = QVStyledTextStorage::create();
    // The base URL is the project file itself, made absolute so that it does not depend on the
    // current directory.
    const qv::ValueDictionary options { { NSBaseURLDocumentOption, qv::Value(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath())) } };
    qv::ValueDictionary attributes;
    qv::Error error;
    if (!OpenDocAdditions::initWithODF(*storage, *data, options, &attributes, &error))
        return qv::failure(error);
    // The sheet comes back through the document attributes, not the storage. They are local to
    // this function, so the result is returned as a Ref of its own rather than as this plain
    // pointer.
    auto* stylesheet = attributes.value(QVStylesheetDocumentAttribute).object<QVStylesheet>();
    if (!stylesheet)
        return qv::failure(importError(path, qv::localizedString(QStringLiteral("The project’s text has no styles."))));
    return qv::Ref<QVStylesheet>(*stylesheet);
}

} // namespace

// Builds the dialog with nothing loaded, hence the disabled Import button. The member widgets are
// created without a parent; adding them to the layout makes them children of the dialog, which
// then deletes them.
QVImportStylesController::QVImportStylesController(QWidget* parent)
    : QDialog(parent)
    , m_error(new QLabel)
    , m_list(new QListWidget)
    , m_replaceSwitch(new QCheckBox(qv::localizedString(QStringLiteral("Replace styles with the same name"))))
{
    setObjectName(QStringLiteral("QVImportStylesController"));
    setWindowTitle(qv::localizedString(QStringLiteral("Import Styles")));
    auto* layout = new QVBoxLayout(this);
    auto* prompt = new QLabel(qv::localizedString(QStringLiteral("Choose the styles to import:")));
    layout->addWidget(prompt);
    m_error->setObjectName(QStringLiteral("importError"));
    m_error->setWordWrap(true);
    m_error->hide();
    layout->addWidget(m_error);
    m_list->setObjectName(QStringLiteral("availableStylesList"));
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setMinimumSize(300, 220);
    layout->addWidget(m_list);
    m_replaceSwitch->setObjectName(QStringLiteral("replaceDuplicateStylesSwitch"));
    connect(m_replaceSwitch, &QCheckBox::toggled, this, [this](bool on) { m_replaceDuplicateStyles = on; });
    layout->addWidget(m_replaceSwitch);

    auto* buttons = new QDialogButtonBox;
    m_cancelButton = buttons->addButton(QDialogButtonBox::Cancel);
    m_okButton = buttons->addButton(qv::localizedString(QStringLiteral("Import")), QDialogButtonBox::AcceptRole);
    m_okButton->setDefault(true);
    connect(m_okButton, &QPushButton::clicked, this, [this] { doOKAction(); });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { doCancelAction(); });
    // Import is available only while at least one row is selected, so OK cannot be clicked with an
    // empty choice.
    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] { m_okButton->setEnabled(!selectedStyles().isEmpty()); });
    layout->addWidget(buttons);
    m_okButton->setEnabled(false);
}

QVImportStylesController::~QVImportStylesController() = default;

qv::Result<qv::Ref<QVStylesheet>> QVImportStylesController::readStylesheetOfFile(const QString& path)
{
    // Only the last extension counts, in any case: "Notes.v2.RTF" gives "rtf". The content is not
    // looked at here; a wrongly named file fails in its reader.
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension == QStringLiteral("rtf"))
        return readRTF(path);
    if (extension == QStringLiteral("quorv"))
        return readProject(path);
    return qv::failure(importError(path, qv::localizedString(QStringLiteral("Styles can be imported from RTF files and projects only."))));
}

void QVImportStylesController::setReplaceDuplicateStyles(bool replace)
{
    // The member is set first; if the box then changes, its toggled handler stores the same value
    // again, so member and box agree whichever side the change came from.
    m_replaceDuplicateStyles = replace;
    m_replaceSwitch->setChecked(replace);
}

bool QVImportStylesController::isOffered(const QVStyle& style)
{
    return style.isParagraphStyle();
}

void QVImportStylesController::setAvailableStyles(const QVStyleList& styles)
{
    // availableStyles keeps the full list, while m_offered gets only what the user sees. With
    // styles P1, C, P2, where C is not a paragraph style, m_offered is P1, P2 and row 1 of the
    // list stands for P2.
    m_availableStyles = styles;
    m_offered.clear();
    m_list->clear();
    for (const qv::Ref<QVStyle>& style : styles) {
        if (!isOffered(*style))
            continue;
        m_offered.append(style);
        m_list->addItem(style->displayName());
    }
    m_list->selectAll();
    // An empty list has no selection to change, so no signal can be relied on here and the button
    // is set directly.
    m_okButton->setEnabled(!m_offered.isEmpty());
}

void QVImportStylesController::setStylesheet(qv::RefPtr<QVStylesheet> stylesheet)
{
    m_stylesheet = std::move(stylesheet);
}

QVStyleList QVImportStylesController::selectedStyles() const
{
    QVStyleList selected;
    // Bounded by both counts because a selection signal can call this while setAvailableStyles is
    // refilling them and their lengths differ for a moment.
    for (int row = 0; row < m_list->count() && row < m_offered.size(); ++row) {
        if (m_list->item(row)->isSelected())
            selected.append(m_offered[row]);
    }
    return selected;
}

QString QVImportStylesController::errorMessage() const
{
    // isHidden rather than !isVisible: a child of a dialog not yet on screen is not visible even
    // when it was never hidden, and the message would be lost.
    return m_error->isHidden() ? QString() : m_error->text();
}

void QVImportStylesController::showError(const QString& message)
{
    m_error->setText(message);
    m_error->setVisible(!message.isEmpty());
}

// Replaces everything from an earlier file in either case. On failure the sheet and list are
// emptied first, so styles of the previous file cannot be imported under the new file's error.
void QVImportStylesController::loadStylesFromFile(const QString& path)
{
    qv::Result<qv::Ref<QVStylesheet>> read = readStylesheetOfFile(path);
    if (!read) {
        setStylesheet(nullptr);
        setAvailableStyles({});
        const QString reason = read.error().localizedFailureReason();
        showError(reason.isEmpty() ? read.error().localizedDescription() : read.error().localizedDescription() + u' ' + reason);
        return;
    }
    setStylesheet(qv::RefPtr<QVStylesheet>(read->ptr()));
    setAvailableStyles((*read)->styles());
    // A sheet with styles but no paragraph styles is kept, yet the user gets a message, as the
    // list would otherwise be empty without a reason. An empty message hides the label.
    showError(m_offered.isEmpty() ? qv::localizedString(QStringLiteral("The file has no paragraph styles.")) : QString());
}

// Runs two sheets in turn on `window`. The callback captures `this`, so the controller must
// outlive the open panel.
void QVImportStylesController::beginImportStylesModalForWindow(QWidget* window, std::function<void(int)> completion)
{
    auto* panel = new QFileDialog(window);
    panel->setObjectName(QStringLiteral("importStylesPanel"));
    panel->setFileMode(QFileDialog::ExistingFile);
    panel->setAcceptMode(QFileDialog::AcceptOpen);
    QStringList patterns;
    for (const QString& extension : fileExtensions())
        patterns << QStringLiteral("*.") + extension;
    // With the present extensions the filter ends in "(*.rtf *.quorv)", the form QFileDialog takes
    // its patterns from.
    panel->setNameFilter(qv::localizedString(QStringLiteral("RTF Files and Projects")) + QStringLiteral(" (") + patterns.join(u' ') + u')');
    panel->setDirectory(qv::SavePanel::startingFolder());
    qv::beginSheet(window, panel, [this, panel, window, completion = std::move(completion)](int code) mutable {
        const QStringList chosen = panel->selectedFiles();
        // Deleted later, not at once, because this callback may still be running on behalf of the
        // panel.
        panel->deleteLater();
        if (code != qv::ModalResponseOK || chosen.isEmpty()) {
            if (completion)
                completion(code);
            return;
        }
        qv::SavePanel::rememberFolderOf(QUrl::fromLocalFile(chosen.first()));
        loadStylesFromFile(chosen.first());
        // `completion` is handed on to the second sheet, so it is not called here; the early
        // return above is the only place where the panel's own code reaches it. The move is why
        // the lambda is mutable.
        qv::beginSheet(window, this, std::move(completion));
    });
}

void QVImportStylesController::doOKAction()
{
    // done() closes the dialog and makes this code its result. Nothing is imported here: the
    // caller reads selectedStyles and replaceDuplicateStyles afterwards.
    done(qv::ModalResponseOK);
}

void QVImportStylesController::doCancelAction()
{
    done(qv::ModalResponseCancel);
}
