/*
 * Turns the selected items of an export tree into a Scrivener package. The export first builds a
 * binder of three top folders; selected items go under Research, while Draft and Trash stay empty.
 * Each item becomes a binder item typed by its resource, holding RTF for texts and sheets or the
 * original bytes for pictures. Titles of those that yield no file gather in a shared list, and the
 * package is made only if that list is empty. The folders and the list are members that are
 * rebuilt on each export.
 */
#include "QuorvelApp/window/export/QXScrivenerExportController.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/model/export/ExportErrors.h"
#include "QuorvelApp/model/export/ProjectExport.h"
#include "QuorvelApp/model/export/QXActionExport.h"
#include "QuorvelApp/window/export/QXFileExportController.h"

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFResource.h"
#include "QVWP/converters/rtf/QVRTFWriter.h"
#include "QVWP/converters/scrivener/QXScrivenerProject.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QXTextMarker.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Font.h"
#include "platform/text/MutableAttributedString.h"
#include "platform/text/ParagraphStyle.h"

#include <QFileInfo>
#include <QUrl>

namespace {

// Sheets of these types are exported as text, just like notes. The walk asks this twice, once to
// choose the conversion and once to check that a file came out, so a type added here gets both.
bool isStorySheet(const QString& type)
{
    return type == QVCharacterClass || type == QVPlotPointClass || type == QVSceneSheetClass || type == QVSectionSheetClass || type == QVSettingClass;
}

// The title is looked up for translation here, so callers pass the untranslated word.
QXScrivenerBinderItem::Ptr topFolder(const QString& type, const QString& title, const QString& identifier)
{
    return QXScrivenerBinderItem::create(type, qv::localizedString(title), identifier);
}

} // namespace

QXScrivenerExportController::QXScrivenerExportController(QuorvelDocument* document)
    : QXExportController(document)
{
}

QXScrivenerExportController::~QXScrivenerExportController() = default;

QString QXScrivenerExportController::preferredFilename() const
{
    QuorvelDocument* project = document();
    return project ? QXFileExportController::safeBasename(project->displayName()) : QString();
}

qv::Result<void> QXScrivenerExportController::exportToURL(const QString& path)
{
    if (path.isEmpty())
        return qv::failure(ExportErrors::noDestination());
    QString target = path;
    // The comparison ignores case: "Novel.SCRIV" stays as it is, while "Novel.v2" becomes
    // "Novel.v2.scriv".
    if (QFileInfo(target).suffix().compare(QStringLiteral("scriv"), Qt::CaseInsensitive) != 0)
        target += QStringLiteral(".scriv");
    buildBinder();
    // All or nothing: a single text or picture without a file stops the export, and the error
    // names every one that failed.
    if (!m_unexported.isEmpty())
        return qv::failure(QXActionExport::itemsNotExportedError(m_unexported));
    QList<QXScrivenerBinderItem::Ptr> folders;
    for (const QXScrivenerBinderItem::Ptr& folder : { m_draftFolder, m_researchFolder, m_trashFolder }) {
        if (folder)
            folders.append(folder);
    }
    QXScrivenerProject project;
    if (!project.importBinderItems(folders))
        return qv::failure(ExportErrors::make(ExportErrors::ScrivenerProjectNotMade, qv::localizedString(QStringLiteral("The Scrivener project could not be made."))));
    qv::Error error;
    if (!project.saveToURL(QUrl::fromLocalFile(target), &error))
        return qv::failure(error);
    return {};
}

void QXScrivenerExportController::buildBinder()
{
    // Names left from an earlier export would otherwise make this one fail.
    m_unexported.clear();
    m_draftFolder = topFolder(QXScrivenerBinderItemDraftFolderType, QStringLiteral("Draft"), QStringLiteral("0"));
    m_researchFolder = topFolder(QXScrivenerBinderItemResearchFolderType, QStringLiteral("Research"), QStringLiteral("1"));
    for (const qv::Ref<QXExportItem>& item : exportableItems()) {
        // An item in any other state is passed over together with everything inside it.
        if (item->selectionState() == QXExportItem::On)
            addBinderItemForExportItem(*item, *m_researchFolder);
    }
    m_trashFolder = topFolder(QXScrivenerBinderItemTrashFolderType, QStringLiteral("Trash"), QStringLiteral("2"));
}

// Each item's binder item goes into its parent's before the items inside it are made, in the tree's
// order; the walk keeps its own stack, for a chain of folders may be as deep as its file is long.
void QXScrivenerExportController::addBinderItemForExportItem(const QXExportItem& top, QXScrivenerBinderItem& topParent)
{
    QList<std::pair<const QXExportItem*, QXScrivenerBinderItem*>> pending { { &top, &topParent } };
    while (!pending.isEmpty()) {
        // Taking from the end makes the walk go depth first: a folder's contents are finished
        // before its next sibling is started.
        const auto [item, parent] = pending.takeLast();
        QXScrivenerBinderItem::Ptr binderItem = QXScrivenerBinderItem::create();
        // The stack holds plain pointers, so it is the parent's list that keeps this item alive
        // once the local pointer goes out of scope. Appending later would leave the children with
        // a dangling parent.
        parent->appendChild(binderItem);
        const RDFResource& resource = item->resource();
        binderItem->setTitle(resource.title());
        binderItem->setSynopsis(item->summary());
        const QString type = resource.resourceType();
        if (type == QVNoteClass || isStorySheet(type)) {
            binderItem->setType(QXScrivenerBinderItemTextType);
            initializeBinderItemFromTextResource(*binderItem, resource);
        } else if (type == QVImageClass) {
            binderItem->setType(QXScrivenerBinderItemImageType);
            initializeBinderItemFromImageResource(*binderItem, resource);
        } else if (type == RDFSeqClass) {
            binderItem->setType(QXScrivenerBinderItemFolderType);
            const auto& children = item->children();
            // Pushed in reverse because the stack is emptied from its end: for children A, B, C
            // the pushes are C, B, A, so A is taken first and the binder keeps the order A, B, C.
            for (auto child = children.crbegin(); child != children.crend(); ++child) {
                if ((*child)->selectionState() == QXExportItem::On)
                    pending.append({ child->ptr(), binderItem.get() });
            }
        } else {
            // Such an item stays in the binder with its title and synopsis but no type or file. It
            // is not listed as unexported, so the export goes on.
            qWarning().noquote() << "Unhandled resource type" << type;
        }
        // A text, sheet or picture that gave nothing to write is named before the package is written.
        if ((type == QVNoteClass || isStorySheet(type) || type == QVImageClass) && !binderItem->fileWrapper())
            m_unexported.append(QXFileExportController::safeBasename(resource.title()));
    }
}

// The text as RTF, each comment of it a "scrivcmt://" link over its run and a comment of the item.
void QXScrivenerExportController::initializeBinderItemFromTextResource(QXScrivenerBinderItem& binderItem, const RDFResource& resource)
{
    // Every early return below leaves this null in place, and the caller takes it as the sign that
    // the item could not be exported.
    binderItem.setFileWrapper(nullptr);
    QuorvelDocument* project = document();
    std::optional<qv::ValueDictionary> object = project ? ProjectExport::of(*project).exportableObjectForResource(resource) : std::nullopt;
    auto* text = object ? object->value(ProjectExport::Key::textStorage).object<qv::MutableAttributedString>() : nullptr;
    if (!text)
        return;

    QList<QXScrivenerComment> comments;
    // A marker holds its comment as a bare string, so the font and paragraph style are supplied
    // here.
    const qv::ValueDictionary commentAttributes {
        { qv::FontAttributeName, qv::Value(qv::Font::userFontOfSize(12)) },
        { qv::ParagraphStyleAttributeName, qv::Value(qv::ParagraphStyle::defaultParagraphStyle()) },
    };
    // The links are gathered first and applied after the enumeration, since adding attributes
    // would change the text while its runs are being walked.
    QList<std::pair<qv::Range, QString>> links;
    text->enumerateAttribute(QXTextMarkerAttributeName, { 0, text->length() }, 0, [&](const qv::Value& value, qv::Range run, bool&) {
        const auto* marker = value.object<QXTextMarker>();
        // Returning skips only this run; the enumeration continues with the next one.
        if (!marker || marker->textMarkerType() != QXTextMarker::Comment || marker->representedObject().isNull())
            return;
        QXScrivenerComment comment;
        comment.setAttributedString(qv::AttributedString::create(marker->representedObject().toString(), commentAttributes));
        comment.setRange(run);
        // The link carries the identifier of the very comment appended below; that shared
        // identifier is what ties the run to its comment.
        links.append({ run, QStringLiteral("scrivcmt://%1").arg(comment.identifier()) });
        comments.append(comment);
    });
    // This has to come before the RTF is made, or the links would be missing from it.
    for (const auto& [run, link] : links)
        text->addAttribute(qv::LinkAttributeName, qv::Value(QUrl(link)), run);
    if (!comments.isEmpty())
        binderItem.setComments(comments);

    const qv::ValueDictionary attributes = object->value(ProjectExport::Key::documentAttributes).toDictionary();
    std::optional<QByteArray> rtf = QVRTFWriter::dataFromAttributedString(*text, &attributes);
    if (!rtf)
        return;
    // A note is named after its file, less the last extension: "Ideas.old.rtf" gives "Ideas.old",
    // and ".rtf" is then added again. Sheets take their name from the resource's string value.
    const QString name = resource.resourceType() == QVNoteClass ? QFileInfo(resource.URL().path()).completeBaseName() : resource.stringValue();
    binderItem.setFileWrapper(qv::FileWrapper::createRegularFile(*rtf, name + QStringLiteral(".rtf")));
}

// The picture file's own bytes under its own name; read only from inside the working copy.
void QXScrivenerExportController::initializeBinderItemFromImageResource(QXScrivenerBinderItem& binderItem, const RDFResource& resource)
{
    QuorvelDocument* project = document();
    std::optional<qv::ValueDictionary> object = project ? ProjectExport::of(*project).exportableObjectForResource(resource) : std::nullopt;
    // Leaving here gives the item no file, so the walk adds its title to the unexported list.
    if (!object || !object->contains(ProjectExport::Key::image))
        return;
    const QString name = QFileInfo(QUrl(resource.valueForKey(QStringLiteral("icon")).toString()).path()).fileName();
    binderItem.setFileWrapper(qv::FileWrapper::createRegularFile(object->value(ProjectExport::Key::image).toData(), name));
}
