/*
 * Gives the exporters access to an open project. Items are wrapped into trees of export items, and
 * an item to be exported goes through exportableObjectForResource, which sends it by type to the
 * text path, the image path or a provider function. Presets follow a path of their own:
 * loadedPresets fills a map from the settings folder on first use, and listing, adding and
 * removing work on that map and the files behind it. The map belongs to one project, while the
 * plug-in provider is shared by the whole process.
 */
#include "QuorvelApp/model/export/ProjectExport.h"

#include "QuorvelApp/model/goals/QXExportItemTree.h"
#include "QuorvelApp/model/document/ProjectFolders.h"
#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/model/resources/ProjectItemIcons.h"
#include "QuorvelApp/model/items/ProjectItemTypes.h"
#include "QuorvelApp/model/plugins/ProjectPlugins.h"
#include "QuorvelApp/model/textfile/QXStyledTextObject.h"
#include "QVAppKit/model/textruns/QVAttributedStringRuns.h"
#include "QVRDF/RDFConstants.h"
#include "QVWP/additions/QVWPTextAdditions.h"
#include "QVWP/converters/QVConverterDocumentAttributes.h"
#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/RegularFile.h"
#include "platform/text/TextStorage.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <algorithm>

namespace {

const QString ProjectItemsURI = QStringLiteral("urn:quorvel:projectItems");
const QString PresetBaseName = QStringLiteral("export-preset");
const QString PresetExtension = QStringLiteral("plist");

// The function-local static is built at the first call, so a library may install its provider
// while the program is still initializing its globals.
ProjectExport::PluginObjectProvider& pluginObjectProvider()
{
    static ProjectExport::PluginObjectProvider provider;
    return provider;
}

// The name is compared by its beginning and by what follows the last dot, both case-sensitive:
// "export-preset.plist" and "export-preset-2.plist" match, "Export-preset.plist" does not.
bool isPresetFileName(const QFileInfo& file)
{
    return file.fileName().startsWith(PresetBaseName) && file.suffix() == PresetExtension;
}

} // namespace

ProjectExport::ProjectExport(QuorvelDocument& document)
    : m_document(document)
{
}

// The component must already be attached to the document; asking a document without one is a
// programming error and asserts.
ProjectExport& ProjectExport::of(QuorvelDocument& document)
{
    ProjectExport* exports = document.component<ProjectExport>();
    QV_ASSERT(exports, QStringLiteral("The document has no export"));
    return *exports;
}

qv::Ref<QXExportItem> ProjectExport::exportItemForResource(RDFResource& resource) const
{
    // The document may have no item types component. Items then still get an icon, but none is
    // treated as a text fragment.
    const ProjectItemTypes* types = m_document.component<ProjectItemTypes>();
    const auto makeItem = [types](RDFResource& from) {
        qv::Ref<QXExportItem> item = qv::make<QXExportItem>(from);
        const bool isText = ProjectItemTypes::resourceIsStyledTextObject(&from);
        item->setImage(ProjectItemIcons::shared().iconForResource(from, isText, types && types->resourceIsStyledTextFragment(&from)));
        return item;
    };
    // The filter accepts every resource, so items that cannot be exported appear in the tree too;
    // that is found out when exportableObjectForResource returns nothing.
    return QXExportItemTree::make(resource, makeItem, [](const RDFResource&) { return true; });
}

QList<qv::Ref<QXExportItem>> ProjectExport::rootExportItems() const
{
    QList<qv::Ref<QXExportItem>> roots;
    qv::RefPtr<RDFModel> model = m_document.model();
    qv::RefPtr<RDFResource> container = model ? model->findResource(ProjectItemsURI) : nullptr;
    // A project without a model or without the root container offers an empty list rather than an
    // error.
    if (!container)
        return roots;
    for (const qv::Ref<RDFResource>& item : container->items())
        roots.append(exportItemForResource(*item));
    return roots;
}

// Every access to the presets that may come first goes through here. The returned reference holds
// until projectWillClose resets the map; the next call after that reads the folder again.
QMap<QString, qv::Ref<QXExportSettings>>& ProjectExport::loadedPresets()
{
    if (m_presets)
        return *m_presets;
    // The map is created before the folder is scanned, so a project with no settings folder or no
    // presets also counts as loaded and is not scanned at each call.
    m_presets.emplace();
    const QString settings = m_document.settingsDirectory();
    if (settings.isEmpty())
        return *m_presets;
    // Links are not followed: a preset is a file of the project, never one it points at.
    QDirIterator files(settings, QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QFileInfo file = files.fileInfo();
        if (file.isSymLink() || !isPresetFileName(file))
            continue;
        // A file that gives no record is passed over and stays on disk untouched.
        if (qv::RefPtr<QXExportSettings> preset = QXExportSettings::createWithContentsOfFile(path))
            m_presets->insert(path, preset.releaseNonNull());
    }
    return *m_presets;
}

QList<qv::Ref<QXExportSettings>> ProjectExport::exportPresets()
{
    // The map keeps them by path, so equal names stay in file order.
    QList<qv::Ref<QXExportSettings>> sorted;
    for (const qv::Ref<QXExportSettings>& preset : loadedPresets())
        sorted.append(preset);
    std::stable_sort(sorted.begin(), sorted.end(), [](const qv::Ref<QXExportSettings>& a, const qv::Ref<QXExportSettings>& b) {
        return a->presetName().localeAwareCompare(b->presetName()) < 0;
    });
    return sorted;
}

qv::Result<void> ProjectExport::addExportPreset(const qv::RefPtr<QXExportSettings>& preset)
{
    QV_ASSERT_PARAMETER(preset);
    // The presets are loaded before the new file is written. A first scan made afterwards would
    // find that file and build a second record for it.
    QMap<QString, qv::Ref<QXExportSettings>>& presets = loadedPresets();
    const QString settings = m_document.settingsDirectory();
    const QString path = settings.isEmpty() ? QString() : m_document.folders().uniqueFileNameForFilename(PresetBaseName + u'.' + PresetExtension, settings);
    if (path.isEmpty())
        return {};
    // Writing comes before the map and the change count are touched, so a failed write leaves both
    // as they were.
    if (qv::Result<void> written = preset->writeToFile(path); !written)
        return written;
    presets.insert(path, qv::Ref<QXExportSettings>(*preset));
    m_document.updateChangeCount(qv::DocumentChangeType::Done);
    return {};
}

// Presets are found by identity, not by name or content: an equal copy of a preset has no path
// here. Nothing is loaded either, since a preset this object handed out is already in the map.
QString ProjectExport::pathOfExportPreset(const QXExportSettings& preset) const
{
    if (!m_presets)
        return {};
    for (auto it = m_presets->cbegin(); it != m_presets->cend(); ++it) {
        if (it.value().ptr() == &preset)
            return it.key();
    }
    return {};
}

void ProjectExport::removeExportPreset(const QXExportSettings& preset)
{
    // The path is a copy of the map's key, so it outlives the entry removed below.
    const QString path = pathOfExportPreset(preset);
    if (path.isEmpty())
        return;
    // A file that is already gone counts as deleted and gives no warning.
    if (QFileInfo::exists(path) && !QFile::remove(path))
        qWarning().noquote() << "WARNING: Could not delete the export preset" << path;
    // The map may hold the last reference to the preset, so `preset` must not be used after this
    // line.
    m_presets->remove(path);
    m_document.updateChangeCount(qv::DocumentChangeType::Done);
}

// The order of the checks decides who renders an item. Texts and images are handled here and never
// reach a provider; for other items the project's own provider, when set, answers alone, even with
// nothing, and the plug-ins are not asked.
std::optional<qv::ValueDictionary> ProjectExport::exportableObjectForResource(const RDFResource& resource)
{
    if (ProjectItemTypes::resourceIsStyledTextObject(&resource))
        return exportableObjectForStyledTextResource(resource);
    if (resource.resourceType() == QVImageClass)
        return exportableObjectForImage(resource);
    if (m_objectProvider)
        return m_objectProvider(resource, m_document.temporaryDirectory());
    ProjectPlugins* plugins = m_document.component<ProjectPlugins>();
    const qv::RefPtr<QVPlugin> plugin = plugins ? plugins->pluginForType(resource.resourceType()) : nullptr;
    // Both are needed: a plug-in registered for the item's type and a provider that knows how to
    // have it render.
    if (!plugin || !pluginObjectProvider())
        return std::nullopt;
    return pluginObjectProvider()(*plugin, resource, m_document.temporaryDirectory());
}

void ProjectExport::setPluginObjectProvider(PluginObjectProvider provider)
{
    pluginObjectProvider() = std::move(provider);
}

bool ProjectExport::hasPluginObjectProvider()
{
    return bool(pluginObjectProvider());
}

std::optional<qv::ValueDictionary> ProjectExport::exportableObjectForImage(const RDFResource& resource) const
{
    const QUrl url(resource.valueForKey(QStringLiteral("icon")).toString());
    // The picture must be a file of the project: an item's value may name any path.
    if (!url.isLocalFile() || !m_document.containsPath(url.toLocalFile()))
        return std::nullopt;
    // The limit is 256 shifted left by 20 bits, 268435456 bytes, which bounds the memory one
    // picture can take.
    qv::Result<QByteArray> data = qv::RegularFile::read(url.toLocalFile(), MaximumImageFileSize);
    // The picture is decoded just to prove that it can be; the decoded image is dropped and the
    // file's original bytes are handed on.
    if (!data || QImage::fromData(*data).isNull())
        return std::nullopt;
    qv::ValueDictionary attributes;
    if (const QString title = resource.title(); !title.isEmpty())
        attributes.insert(NSTitleDocumentAttribute, title);
    return qv::ValueDictionary { { Key::image, *data }, { Key::documentAttributes, attributes }, { Key::url, url } };
}

// Works in a fixed order: flush the open text's edits, take an exportable storage from it, point
// that storage's paragraphs at a copied style sheet, then fill in missing attributes. Taking the
// storage before the flush would export text without the latest edits.
std::optional<qv::ValueDictionary> ProjectExport::exportableObjectForStyledTextResource(const RDFResource& resource)
{
    qv::Result<qv::Ref<QXStyledTextObject>> opened = m_document.textObjects().openStyledTextObject(resource.URL());
    if (!opened)
        return std::nullopt;
    QXStyledTextObject& text = **opened;
    // Pending edits reach the text storage first.
    text.willWriteToFile();
    if (!text.textStorage())
        return std::nullopt;
    qv::Ref<qv::TextStorage> storage = QVAppKitExtensions::exportableTextStorageForBasePath(*text.textStorage(), m_document.temporaryDirectory());

    qv::ValueDictionary attributes = text.documentAttributes();
    attributes.insert(QVRDFMetadataDocumentAttribute, m_document.model());
    if (QVStylesheet* stylesheet = text.stylesheet()) {
        // The exporters may rename or change styles: they get a copy, and the text refers to it.
        qv::Ref<QVStylesheet> copy = stylesheet->copy();
        // The styles in use are collected once, before the loop repoints paragraphs, so the copied
        // styles put in by earlier rounds are not visited themselves.
        for (const qv::Ref<QVStyle>& style : QVWPAdditions::stylesInUse(*storage)) {
            qv::RefPtr<QVStyle> counterpart = copy->styleForName(style->styleName());
            if (!counterpart)
                continue;
            // The ranges are collected before the first change, because the search goes by the
            // very attribute the loop replaces. A style on 0 to 10 and 40 to 50 gives two runs,
            // and both are pointed at the counterpart within one editing group.
            QList<qv::Range> runs = QVWPAdditions::rangesOfStyle(*storage, *style);
            storage->beginEditing();
            for (const qv::Range& run : runs)
                storage->addAttribute(QVParagraphStyleAttributeName, qv::Value(counterpart), run);
            storage->endEditing();
        }
        attributes.insert(QVStylesheetDocumentAttribute, copy);
    }
    // Here and below, presence decides and not content: an attribute the text already has is kept
    // even when its value is empty.
    if (!attributes.contains(NSTitleDocumentAttribute) && !resource.title().isEmpty())
        attributes.insert(NSTitleDocumentAttribute, resource.title());
    if (!attributes.contains(NSAuthorDocumentAttribute) && m_userName) {
        const UserName name = m_userName();
        // A first or last name alone gives no author. Both names go into one arg call, which
        // replaces the markers in a single pass, so a "%2" typed in the first name stays as it is.
        if (!name.first.isEmpty() && !name.last.isEmpty())
            attributes.insert(NSAuthorDocumentAttribute, QStringLiteral("%1 %2").arg(name.first, name.last));
    }
    if (const QString summary = resource.valueForKey(QStringLiteral("summary")).toString(); !attributes.contains(NSCommentDocumentAttribute) && !summary.isEmpty())
        attributes.insert(NSCommentDocumentAttribute, summary);
    return qv::ValueDictionary { { Key::textStorage, storage }, { Key::documentAttributes, attributes } };
}
