/*
 * Turns the arranged items into an EPUB, or into a Kindle book by handing the finished EPUB data
 * to KindleGen. The chosen format decides the list of steps, and the step on show together with
 * the state of the KindleGen path decides whether the user may go on. Roles are stored on the
 * items themselves, while title, author, description and further metadata live here and are merged
 * into document attributes when settings are saved or a book is written. Both export methods go
 * through epubData, which refuses to write a book that lacks one of the arranged items. Presets
 * pass through currentSettings and setCurrentSettings, which must stay each other's inverse.
 */
#include "QuorvelApp/window/export/QXEPubExportController.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/model/export/ProjectExport.h"
#include "QuorvelApp/model/export/QXActionExport.h"
#include "QuorvelApp/model/export/QXKindleGen.h"
#include "QuorvelApp/model/resources/ChromeResolver.h"
#include "QuorvelApp/window/export/QXFileExportController.h"

#include "QVAppKit/views/controls/QVLinkOpening.h"
#include "QVAppKit/model/files/QVAppKitExtensions.h"

#include "QVRDF/RDFConstants.h"
#include "QVWP/converters/QVConverterDocumentAttributes.h"
#include "QVWP/converters/epub/QVEPubWriter.h"

#include "platform/foundation/Exception.h"
#include "platform/foundation/FolderMove.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/text/AttributedString.h"
#include "platform/ui/workspace/Workspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// The first two keys form the dictionary kept on an item as its role; the two save keys go into
// the configuration options of a preset. They are used for both writing and reading, so values
// stored under a changed key would no longer be found.
const QString LabelKey = QStringLiteral("label");
const QString OPFRoleKey = QStringLiteral("opfRole");
const QString SaveHTMLFilesKey = QStringLiteral("saveHTMLFiles");
const QString SaveKindleGenLogKey = QStringLiteral("saveKindleGenLog");
const QString ExportWorkflowsFolder = QStringLiteral("Workflows/Export");
const QString WorkflowSuffix = QStringLiteral("workflow");
// Deep enough for any folder a person arranges; a deeper tree is not searched further.
constexpr int MaximumWorkflowFolderDepth = 16;

QString untitled()
{
    return qv::localizedString(QStringLiteral("Untitled"));
}

// QSaveFile writes to a temporary file and replaces the target only in commit, so a failed or
// short write leaves an existing file as it was.
qv::Result<void> writeData(const QString& path, const QByteArray& data)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit())
        return {};
    return qv::failure(qv::Error(qv::ErrorDomain::Cocoa, qv::CocoaError::FileWriteUnknown, qv::localizedString(QStringLiteral("The file “%1” could not be saved.")).arg(QFileInfo(path).fileName()), file.errorString()));
}

bool isWorkflow(const QFileInfo& entry)
{
    return entry.suffix() == WorkflowSuffix;
}

// The workflows in `folder` by name, then those of its sub-folders (real folders only, not workflows).
void collectWorkflows(const QString& folder, int depth, QStringList& found)
{
    // Two passes over the same entries put a folder's own workflows ahead of those found deeper. A
    // workflow may itself be a folder, so the second pass must not descend into it.
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (isWorkflow(entry))
            found.append(entry.filePath());
    }
    // The search starts at depth 0, so the start folder and up to 16 levels below it are read.
    // Links are not followed, which keeps a link back to a parent folder from being walked again
    // and again.
    if (depth >= MaximumWorkflowFolderDepth)
        return;
    for (const QFileInfo& entry : entries) {
        if (entry.isDir() && !entry.isSymLink() && !isWorkflow(entry))
            collectWorkflows(entry.filePath(), depth + 1, found);
    }
}

} // namespace

// The localized default title also serves as the mark of an unnamed book: willDisplayStep replaces
// it as long as it is unchanged.
QXEPubExportController::QXEPubExportController(QuorvelDocument* document)
    : QXDigitalEditionExportController(document)
    , m_publicationTitle(untitled())
    , m_publicationAuthor(qv::localizedString(QStringLiteral("Anonymous")))
{
}

// Views already destroyed by their parent read as null here, and deleting null does nothing. The
// arrange view is left to the base class.
QXEPubExportController::~QXEPubExportController()
{
    for (const QPointer<QWidget>& view : { m_metadataView, m_kindleSetupView, m_kindleOptionsView })
        delete view.data();
}

// The order matters beyond the menu: ensureContentsDefaults takes the first entry as the cover and
// the one at index 6 as the book body. The labels are localized once, on the first call, and
// setRoleLabelOfItem finds a role by its label, so labels must differ.
const QList<QXEPubExportController::Role>& QXEPubExportController::publicationRoles()
{
    static const QList<Role> roles {
        { qv::localizedString(QStringLiteral("Cover")), QXCoverPublicationRole },
        { qv::localizedString(QStringLiteral("Title Page")), QXTitlePagePublicationRole },
        { qv::localizedString(QStringLiteral("Dedication")), QXDedicationPublicationRole },
        { qv::localizedString(QStringLiteral("Foreword")), QXForewordPublicationRole },
        { qv::localizedString(QStringLiteral("Preface")), QXPrefacePublicationRole },
        { qv::localizedString(QStringLiteral("Acknowledgement")), QXAcknowledgementsPublicationRole },
        { qv::localizedString(QStringLiteral("Book Body")), QXTextPublicationRole },
        { qv::localizedString(QStringLiteral("Glossary")), QXGlossaryPublicationRole },
        { qv::localizedString(QStringLiteral("Bibliography")), QXBibliographyPublicationRole },
    };
    return roles;
}

// The last field says whether the attribute is stored as an array or as a single value. The
// display name links a metadata element to its key, so names must be unique; the entry without a
// name is not offered to the user and yields no values.
const QList<QXEPubExportController::MetadataKey>& QXEPubExportController::availableMetadataKeys()
{
    static const QList<MetadataKey> keys {
        { QXDCSubjectsDocumentAttribute, qv::localizedString(QStringLiteral("Subject")), true },
        { QXDCPublisherDocumentAttribute, qv::localizedString(QStringLiteral("Publisher")), false },
        { QXAuthorsDocumentAttribute, qv::localizedString(QStringLiteral("Author")), true },
        { QXDCContributorsDocumentAttribute, qv::localizedString(QStringLiteral("Contributor")), true },
        { QXDCIdentifiersDocumentAttribute, qv::localizedString(QStringLiteral("ISBN")), true },
        { QXDCTypeDocumentAttribute, qv::localizedString(QStringLiteral("Type")), false },
        { QXDCFormatDocumentAttribute, qv::localizedString(QStringLiteral("Format")), false },
        { QXDCSourceDocumentAttribute, qv::localizedString(QStringLiteral("Source")), false },
        { QXDCLanguagesDocumentAttribute, qv::localizedString(QStringLiteral("Language")), true },
        { QXDCRelationDocumentAttribute, QString(), false },
        { QXDCRightsDocumentAttribute, qv::localizedString(QStringLiteral("Rights")), false },
    };
    return keys;
}

QStringList QXEPubExportController::availableMetadataDisplayNames()
{
    QStringList names;
    for (const MetadataKey& key : availableMetadataKeys()) {
        if (!key.displayName.isEmpty())
            names.append(key.displayName);
    }
    return names;
}

// Announced because this switch, like the one for the log, can change the answer of
// wantsDirectoryURL.
void QXEPubExportController::setSaveIntermediateHTMLFiles(bool save)
{
    m_saveIntermediateHTMLFiles = save;
    announceChange();
}

void QXEPubExportController::setSaveKindleGenLog(bool save)
{
    m_saveKindleGenLog = save;
    announceChange();
}

// The path is kept by QXKindleGen rather than by this controller, so the cached warning has to be
// worked out again after it is set.
void QXEPubExportController::setKindleGenPath(const QString& path)
{
    QXKindleGen::setPath(path);
    checkKindleGenPath();
}

// An empty warning means the path is accepted. The change is announced because canGoForward
// depends on the outcome.
void QXEPubExportController::checkKindleGenPath()
{
    m_kindleGenWarning = QXKindleGen::warningForPath(QXKindleGen::path());
    m_isKindleGenPathInvalid = !m_kindleGenWarning.isEmpty();
    refreshKindleSetupView();
    announceChange();
}

bool QXEPubExportController::downloadKindleGen()
{
    return QVLinkOpening::openWebURL(QXKindleGen::downloadURL());
}

bool QXEPubExportController::showKindleGenInFinder()
{
    return qv::Workspace::revealFile(QXKindleGen::path());
}

// Built from the log of the last conversion that succeeded; a failed one leaves the earlier
// results in place.
qv::Ref<qv::AttributedString> QXEPubExportController::preflightLogFromKindleGenResults() const
{
    return QXKindleGen::preflightLog(m_kindleGenResults);
}

QStringList QXEPubExportController::availableWorkflows() const
{
    return availableWorkflows(ChromeResolver::installedResourcesFolder(), QVAppKitExtensions::processApplicationSupportFolder());
}

// Built-in workflows come first and are taken from the top folder only, without hidden entries;
// the support folder is searched with its sub-folders. An empty folder name is skipped because
// QDir would read it as the current directory.
QStringList QXEPubExportController::availableWorkflows(const QString& resourcesFolder, const QString& supportFolder)
{
    QStringList workflows;
    if (!resourcesFolder.isEmpty()) {
        const QDir builtIn(QDir(resourcesFolder).filePath(ExportWorkflowsFolder));
        for (const QFileInfo& entry : builtIn.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name)) {
            if (isWorkflow(entry))
                workflows.append(entry.filePath());
        }
    }
    if (!supportFolder.isEmpty())
        collectWorkflows(QDir(supportFolder).filePath(ExportWorkflowsFolder), 0, workflows);
    return workflows;
}

// Both tests count: the flag only reflects the latest check, and an empty path is never usable
// whatever that check said.
bool QXEPubExportController::kindleGenIsUsable() const
{
    return !QXKindleGen::path().isEmpty() && !m_isKindleGenPathInvalid;
}

void QXEPubExportController::setPublicationMetadata(const QList<MetadataElement>& elements)
{
    m_publicationMetadata = elements;
}

// The new element gets the first display name not yet in use: with Subject and Author taken, that
// is Publisher. Once all names are used it is added with an empty name, and metadataValuesForKey
// then passes over it until a name is chosen.
void QXEPubExportController::addMetadataElement()
{
    MetadataElement element;
    for (const QString& name : availableMetadataDisplayNames()) {
        if (std::none_of(m_publicationMetadata.begin(), m_publicationMetadata.end(), [&](const MetadataElement& used) { return used.displayName == name; })) {
            element.displayName = name;
            break;
        }
    }
    m_publicationMetadata.append(element);
}

// An item without the property gives a role with two empty strings; an empty opfRole is the test
// for "no role" throughout this class.
QXEPubExportController::Role QXEPubExportController::roleOfItem(const QXExportItem& item)
{
    const qv::ValueDictionary role = item.properties().value(PublicationRoleKey).toDictionary();
    return { role.value(LabelKey).toString(), role.value(OPFRoleKey).toString() };
}

// A role without an opfRole is written as an empty value instead of a dictionary, so roleOfItem
// reads it back as no role.
void QXEPubExportController::setRoleOfItem(QXExportItem& item, const Role& role)
{
    item.setValueForUndefinedKey(role.opfRole.isEmpty() ? qv::Value() : qv::Value(qv::ValueDictionary { { LabelKey, role.label }, { OPFRoleKey, role.opfRole } }), PublicationRoleKey);
}

// The result keeps the order of the book, which willDisplayStep relies on when it takes the first
// text.
QList<qv::Ref<QXExportItem>> QXEPubExportController::itemsWithOPFRole(const QString& role) const
{
    QList<qv::Ref<QXExportItem>> found;
    for (const qv::Ref<QXExportItem>& item : contents()) {
        if (roleOfItem(*item).opfRole == role)
            found.append(item);
    }
    return found;
}

QStringList QXEPubExportController::roleLabels() const
{
    QStringList labels;
    for (const Role& role : publicationRoles())
        labels.append(role.label);
    return labels;
}

void QXEPubExportController::setRoleLabelOfItem(QXExportItem& item, const QString& label)
{
    // publicationRoles returns the same static list on each call, so iterators from separate calls
    // can be compared. A label that is not in the list clears the item's role.
    const auto found = std::find_if(publicationRoles().begin(), publicationRoles().end(), [&](const Role& role) { return role.label == label; });
    setRoleOfItem(item, found == publicationRoles().end() ? Role() : *found);
}

// Only items without a role are touched, so repeated passes keep what the user picked. Given
// image, text, image with no roles, the first becomes the cover, the text becomes book body and
// the last image stays without a role; if that last image were already the cover, the first would
// stay plain.
void QXEPubExportController::ensureContentsDefaults()
{
    // One cover at most: an image the user (or an earlier pass) made the cover keeps it alone.
    bool coverTaken = !itemsWithOPFRole(QXCoverPublicationRole).isEmpty();
    for (const qv::Ref<QXExportItem>& item : contents()) {
        if (!roleOfItem(*item).opfRole.isEmpty())
            continue;
        if (item->resource().resourceType() == QVImageClass) {
            // Only the first image without a role becomes the cover; the others stay plain pictures.
            if (!coverTaken)
                setRoleOfItem(*item, publicationRoles().first());
            coverTaken = true;
        } else {
            // Index 6 is "Book Body" in publicationRoles; reordering that list changes this
            // default.
            setRoleOfItem(*item, publicationRoles().at(6));
        }
    }
}

// Goes from the key to its display name and collects the elements carrying that name, in the order
// they were entered. An unknown or nameless key gives an empty list, and elements without a value
// are left out.
QStringList QXEPubExportController::metadataValuesForKey(const QString& key) const
{
    const auto found = std::find_if(availableMetadataKeys().begin(), availableMetadataKeys().end(), [&](const MetadataKey& known) { return known.key == key; });
    if (found == availableMetadataKeys().end() || found->displayName.isEmpty())
        return {};
    QStringList values;
    for (const MetadataElement& element : m_publicationMetadata) {
        if (element.displayName == found->displayName && !element.value.isEmpty())
            values.append(element.value);
    }
    return values;
}

qv::ValueDictionary QXEPubExportController::metadataDocumentAttributes() const
{
    qv::ValueDictionary attributes;
    // Only a null title or description is left out; one that is empty but not null is still
    // stored.
    if (!m_publicationTitle.isNull())
        attributes.insert(QXDCTitleDocumentAttribute, m_publicationTitle);
    if (!m_publicationDescription.isNull())
        attributes.insert(QXDCDescriptionDocumentAttribute, m_publicationDescription);
    for (const MetadataKey& key : availableMetadataKeys()) {
        QStringList values = metadataValuesForKey(key.key);
        // The main author leads the list because setCurrentSettings takes the first author back as
        // the main one. With main author X and an extra Author element Y the stored list is X, Y.
        if (key.key == QXAuthorsDocumentAttribute && !m_publicationAuthor.isEmpty())
            values.prepend(m_publicationAuthor);
        if (values.isEmpty())
            continue;
        if (key.isList) {
            qv::ValueArray list;
            for (const QString& value : std::as_const(values))
                list.append(value);
            attributes.insert(key.key, list);
        } else {
            // A key that holds a single value keeps the first element entered and drops further
            // ones.
            attributes.insert(key.key, values.first());
        }
    }
    return attributes;
}

// Title, description and author go in under the general attribute names as well, and here even
// when null or empty, unlike in metadataDocumentAttributes. The author can thus appear twice:
// alone under the general name and at the head of the authors list.
qv::ValueDictionary QXEPubExportController::epubDocumentAttributes() const
{
    qv::ValueDictionary attributes { { NSTitleDocumentAttribute, m_publicationTitle }, { NSCommentDocumentAttribute, m_publicationDescription }, { NSAuthorDocumentAttribute, m_publicationAuthor } };
    const qv::ValueDictionary metadata = metadataDocumentAttributes();
    for (auto entry = metadata.begin(); entry != metadata.end(); ++entry)
        attributes.insert(entry.key(), entry.value());
    return attributes;
}

// Items the project cannot export are left out of the result and their titles added to `skipped`,
// which may be null if the caller does not care. Without a document the list is empty and
// `skipped` stays untouched.
QList<QVEPubItem> QXEPubExportController::epubItems(QStringList* skipped) const
{
    QList<QVEPubItem> items;
    QuorvelDocument* project = document();
    if (!project)
        return items;
    for (const qv::Ref<QXExportItem>& item : contents()) {
        std::optional<qv::ValueDictionary> object = ProjectExport::of(*project).exportableObjectForResource(item->resource());
        if (!object) {
            if (skipped)
                skipped->append(item->title());
            continue;
        }
        QVEPubItem writerItem;
        writerItem.documentAttributes = object->value(ProjectExport::Key::documentAttributes).toDictionary();
        if (const QString role = roleOfItem(*item).opfRole; !role.isEmpty())
            writerItem.documentAttributes.insert(QXPublicationRoleDocumentAttribute, role);
        // Text takes precedence over an image; an object with neither still gives an item, with
        // only its attributes and URL.
        if (auto* text = object->value(ProjectExport::Key::textStorage).object<qv::AttributedString>())
            writerItem.text = QVEPubWriter::ensureOutlineForAttributedString(*text);
        else if (object->contains(ProjectExport::Key::image))
            writerItem.image = QImage::fromData(object->value(ProjectExport::Key::image).toData());
        writerItem.url = object->value(ProjectExport::Key::url).toUrl();
        items.append(writerItem);
    }
    return items;
}

// With either option a Kindle export yields more than the book file, so it needs a folder and goes
// through exportToDirectory.
bool QXEPubExportController::wantsDirectoryURL() const
{
    return m_isKindleExport && (m_saveIntermediateHTMLFiles || m_saveKindleGenLog);
}

// Whatever follows the last dot is cut as if it were an extension: "Notes.v2.txt" gives
// "Notes.v2", and a title without a dot is used whole.
QString QXEPubExportController::preferredFilename() const
{
    const qsizetype dot = m_publicationTitle.lastIndexOf(u'.');
    // Cleaned as every exported file's name is ("Untitled" when nothing is left).
    return QXFileExportController::safeBasename(dot < 0 ? m_publicationTitle : m_publicationTitle.left(dot));
}

bool QXEPubExportController::canExportItem(const QXExportItem& item) const
{
    return item.resource().resourceType() != QVBookClass;
}

void QXEPubExportController::willDisplayStep(quint64 index)
{
    // Stored one higher than the step's index, so that 0 can stand for the page before the first
    // step; canGoForward subtracts the 1 again.
    m_currentStep = index == FirstPageStep ? 0 : index + 1;
    if (m_isKindleExport)
        checkKindleGenPath();
    // Leaving the arrange step: the first book body names the book unless the user named it.
    if (index == 1 && m_publicationTitle == untitled()) {
        // A title equal to the localized "Untitled" counts as not given. The first book body in
        // arranged order supplies the name, and without one the title stays as it is.
        const QList<qv::Ref<QXExportItem>> texts = itemsWithOPFRole(QXTextPublicationRole);
        if (!texts.isEmpty())
            m_publicationTitle = texts.first()->title();
    }
    refreshMetadataView();
    announceChange();
}

// An empty book blocks each step. Beyond that only the two KindleGen steps hold the user back,
// until the path is usable, so arranging and metadata stay open while it is still wrong.
bool QXEPubExportController::canGoForward() const
{
    if (contents().isEmpty())
        return false;
    if (!m_isKindleExport || m_currentStep == 0)
        return true;
    // The steps may have been rebuilt since the last display; a number past the end gives no view
    // and therefore does not block.
    const QWidget* shown = m_currentStep <= quint64(m_steps.size()) ? m_steps.at(qsizetype(m_currentStep - 1)).data() : nullptr;
    if (shown && (shown == m_kindleSetupView.data() || shown == m_kindleOptionsView.data()))
        return kindleGenIsUsable();
    return true;
}

void QXEPubExportController::setExportFormatExtension(const QString& extension)
{
    QXDigitalEditionExportController::setExportFormatExtension(extension);
    // The path must be checked before the steps are built, since buildSteps reads the result to
    // decide whether the setup step is needed.
    m_isKindleExport = extension == QStringLiteral("mobi");
    if (m_isKindleExport)
        checkKindleGenPath();
    buildSteps();
}

// The list is built once and then kept until the format is set again. A path corrected in the
// setup step therefore does not pull that step away from under the user.
QList<QWidget*> QXEPubExportController::steps()
{
    if (m_steps.isEmpty())
        buildSteps();
    QList<QWidget*> views;
    for (const QPointer<QWidget>& view : std::as_const(m_steps))
        views.append(view.data());
    return views;
}

// The positions here are the indexes willDisplayStep receives. An EPUB has two steps, arrange and
// metadata; a Kindle book adds its options at the end and, if KindleGen is not usable, the setup
// in front, which moves the others up by one.
void QXEPubExportController::buildSteps()
{
    m_steps.clear();
    if (m_isKindleExport && !kindleGenIsUsable())
        m_steps.append(kindleSetupView());
    m_steps.append(arrangeItemsView());
    m_steps.append(metadataView());
    if (m_isKindleExport)
        m_steps.append(kindleOptionsView());
    announceChange();
}

// Extends the settings of the base class. The Kindle options are added for that format only, and
// setCurrentSettings reads them under the same condition.
qv::Ref<QXExportSettings> QXEPubExportController::currentSettings() const
{
    qv::Ref<QXExportSettings> settings = QXDigitalEditionExportController::currentSettings();
    settings->setMetadata(metadataDocumentAttributes());
    if (m_isKindleExport)
        settings->setConfigurationOptions({ { SaveHTMLFilesKey, m_saveIntermediateHTMLFiles }, { SaveKindleGenLogKey, m_saveKindleGenLog } });
    return settings;
}

// Puts the chosen items into the order of the preset. Paths that match nothing are ignored, and
// chosen items the preset does not mention follow at the end, so applying a preset neither adds
// nor drops an item.
void QXEPubExportController::setCurrentSettings(const QXExportSettings& settings)
{
    Items remaining = itemsToExport();
    Items arranged;
    for (const QString& path : settings.projectItems()) {
        // A preset path matches when the resource's string ends with it. The test for an empty
        // path is needed because any string ends with an empty one. A matched item leaves
        // `remaining`, so it cannot be placed twice.
        const auto found = std::find_if(remaining.begin(), remaining.end(), [&](const qv::Ref<QXExportItem>& item) { return !path.isEmpty() && item->resource().stringValue().endsWith(path); });
        if (found == remaining.end())
            continue;
        arranged.append(*found);
        remaining.erase(found);
    }
    arranged.append(remaining);
    setContents(arranged);

    const qv::ValueDictionary metadata = settings.metadata();
    m_publicationTitle = metadata.value(QXDCTitleDocumentAttribute).toString();
    m_publicationDescription = metadata.value(QXDCDescriptionDocumentAttribute).toString();
    QList<MetadataElement> elements;
    for (const MetadataKey& key : availableMetadataKeys()) {
        if (!metadata.contains(key.key) || key.displayName.isEmpty())
            continue;
        const qv::Value stored = metadata.value(key.key);
        QStringList values;
        if (stored.kind() == qv::Value::Kind::Array) {
            for (const qv::Value& value : stored.toArray())
                values.append(value.toString());
        } else {
            values.append(stored.toString());
        }
        // Reverses the prepend in metadataDocumentAttributes: the first author becomes the main
        // one and the others turn into elements. A preset without authors leaves the current
        // author alone.
        if (key.key == QXAuthorsDocumentAttribute && !values.isEmpty())
            m_publicationAuthor = values.takeFirst();
        for (const QString& value : std::as_const(values))
            elements.append({ key.displayName, value });
    }
    m_publicationMetadata = elements;
    // For other formats the two switches keep their present values.
    if (settings.exportFormatExtension() == QStringLiteral("mobi")) {
        const qv::ValueDictionary options = settings.configurationOptions();
        m_saveIntermediateHTMLFiles = options.value(SaveHTMLFilesKey).toBool();
        m_saveKindleGenLog = options.value(SaveKindleGenLogKey).toBool();
    }
    // The step views show what the preset brought back.
    refreshMetadataView();
    refreshKindleOptionsView();
    announceChange();
}

// The writer belongs to the caller, who sets the profile and options beforehand and can ask it for
// its folders afterwards, as exportToDirectory does.
qv::Result<QByteArray> QXEPubExportController::epubData(QVEPubWriter& writer) const
{
    if (QuorvelDocument* project = document())
        writer.setResourceDirectory(project->temporaryDirectory());
    qv::Error error;
    QStringList skipped;
    const QList<QVEPubItem> items = epubItems(&skipped);
    // A book without some of the chosen items is not the book the writer asked for: say which, write nothing.
    if (!skipped.isEmpty())
        return qv::failure(QXActionExport::itemsNotExportedError(skipped));
    std::optional<QByteArray> data = writer.dataFromItems(items, epubDocumentAttributes(), &error);
    if (!data)
        return qv::failure(error);
    return *data;
}

// An empty book counts as success and writes nothing. An EPUB is saved directly; for Kindle the
// same data goes to the converter along with the target path.
qv::Result<void> QXEPubExportController::exportToURL(const QString& path)
{
    if (contents().isEmpty())
        return {};
    QVEPubWriter writer;
    writer.setUseKindleProfile(m_isKindleExport);
    qv::Result<QByteArray> data = epubData(writer);
    if (!data)
        return qv::failure(data.error());
    if (!m_isKindleExport)
        return writeData(path, *data);
    qv::Result<QString> log = QXKindleGen::convert(QXKindleGen::path(), *data, QFileInfo(path).completeBaseName(), path, m_kindleGenTimeLimit);
    if (!log)
        return qv::failure(log.error());
    m_kindleGenResults = *log;
    return {};
}

qv::Result<void> QXEPubExportController::exportToDirectory(const QString& path)
{
    QV_ASSERT(m_isKindleExport, QStringLiteral("self.isKindleExport"));
    if (contents().isEmpty())
        return {};
    const QDir folder(path);
    // The folder's name also names its contents: a folder "Novel" receives "Novel.mobi",
    // "Novel.log" and "Novel-Source".
    const QString base = QFileInfo(path).completeBaseName();
    QVEPubWriter writer;
    writer.setUseKindleProfile(true);
    // Has to be set before epubData runs, because the files are produced there and are picked up
    // further down.
    writer.setPreserveIntermediateFiles(m_saveIntermediateHTMLFiles);
    qv::Result<QByteArray> data = epubData(writer);
    if (!data)
        return qv::failure(data.error());
    // Starts out as success. The later steps set an error only while it still is one, so the first
    // failure is what the caller gets.
    qv::Result<void> result;
    qv::Result<QString> log = QXKindleGen::convert(QXKindleGen::path(), *data, base, folder.filePath(base + QStringLiteral(".mobi")));
    if (log)
        m_kindleGenResults = *log;
    else
        result = qv::failure(log.error());
    // The sources and the log are kept even when the conversion failed; the first failure is reported.
    if (m_saveKindleGenLog && log && !log->isEmpty()) {
        if (qv::Result<void> written = writeData(folder.filePath(base + QStringLiteral(".log")), log->toUtf8()); !written && result)
            result = written;
    }
    if (m_saveIntermediateHTMLFiles && !writer.OPSDirectory().isEmpty()) {
        const QString sources = folder.filePath(base + QStringLiteral("-Source"));
        // The working folder is often on another file system (a tmpfs), where the move copies.
        if (!qv::moveFolder(writer.OPSDirectory(), sources) && result)
            result = qv::failure(QXKindleGen::errorForCode(QXKindleGen::FileNotCreatedError, qv::localizedString(QStringLiteral("The HTML sources could not be moved to “%1”.")).arg(QFileInfo(sources).fileName())));
        QDir(writer.workingDirectory()).removeRecursively();
    }
    return result;
}
