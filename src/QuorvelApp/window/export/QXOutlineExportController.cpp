/*
 * Writes the chosen part of the project tree as an outline, in one of two forms picked by the
 * destination's suffix. The OPML form grows a libxml2 tree straight from the items and saves its
 * bytes. The other form appends paragraphs to m_outline, with m_depth holding the current heading
 * level, and gives text and style sheet to QXActionExport. Both walk the tree with a list used as
 * a stack and change over from export items to resources at a text file. m_outline is set only
 * while textStorageRepresentation runs, so addText must be reached through it.
 */
#include "QuorvelApp/window/export/QXOutlineExportController.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/model/export/ExportErrors.h"
#include "QuorvelApp/model/export/ProjectExport.h"
#include "QuorvelApp/model/export/QXActionExport.h"
#include "QuorvelApp/window/export/QXFileExportController.h"

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFResource.h"
#include "QVWP/actions/QVActionRegistry.h"
#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/text/AttributeNames.h"

#include <QFile>
#include <QFileInfo>

#include <libxml/tree.h>

#include <algorithm>
#include <memory>

namespace {

// Marks where the walks leave the export items: from a text file down they follow RDFResource
// children, which carry no check marks.
bool isTextFile(const RDFResource& resource)
{
    return resource.resourceType() == QVNoteClass;
}

QString summaryOf(const RDFResource& resource)
{
    return resource.valueForKey(QStringLiteral("summary")).toString();
}

// Unassigned code points and attachment characters have no place in an outline.
QString cleanedForText(const QString& string)
{
    QString cleaned;
    cleaned.reserve(string.size());
    // Going by code points keeps a character outside the basic plane whole: U+1F600 is two UTF-16
    // units but is tested once and appended as both.
    for (char32_t character : string.toUcs4()) {
        if (character == qv::AttachmentCharacter || QChar::category(character) == QChar::Other_NotAssigned)
            continue;
        cleaned.append(QString::fromUcs4(&character, 1));
    }
    return cleaned;
}

// Only characters XML 1.0 allows: an attribute holding others would make the file unreadable.
QByteArray cleanedForXML(const QString& string)
{
    QString cleaned;
    for (char32_t character : string.toUcs4()) {
        // Tab, line feed and carriage return are the only characters below 0x20 that pass;
        // surrogates, U+FFFE and U+FFFF are dropped too. A title of "A", U+0001, "B" is written as
        // "AB".
        const bool allowed = character == 0x9 || character == 0xA || character == 0xD || (character >= 0x20 && character <= 0xD7FF)
            || (character >= 0xE000 && character <= 0xFFFD) || (character >= 0x10000 && character <= 0x10FFFF);
        if (allowed)
            cleaned.append(QString::fromUcs4(&character, 1));
    }
    return cleaned.toUtf8();
}

xmlNode* appendOutlineElement(xmlNode* parent)
{
    return xmlNewChild(parent, nullptr, BAD_CAST "outline", nullptr);
}

} // namespace

QXOutlineExportController::QXOutlineExportController(QuorvelDocument* document)
    : QXExportController(document)
{
}

QXOutlineExportController::~QXOutlineExportController() = default;

QString QXOutlineExportController::preferredFilename() const
{
    QuorvelDocument* project = document();
    return project ? QXFileExportController::safeBasename(project->displayName()) : QString();
}

qv::Result<void> QXOutlineExportController::exportToURL(const QString& path)
{
    if (path.isEmpty())
        return qv::failure(ExportErrors::noDestination());
    QString target = path;
    // The extension is added, not swapped: for the extension "docx", "Notes" becomes "Notes.docx"
    // and "Notes.txt" becomes "Notes.txt.docx", while "Notes.DOCX" stays as it is.
    const QString extension = exportFormatExtension();
    if (!extension.isEmpty() && QFileInfo(target).suffix().compare(extension, Qt::CaseInsensitive) != 0)
        target += u'.' + extension;
    if (QFileInfo(target).suffix().compare(QStringLiteral("opml"), Qt::CaseInsensitive) == 0)
        return exportOPMLToURL(target);

    qv::ValueDictionary attributes { { QVStylesheetDocumentAttribute, qv::Value(stylesheet()) } };
    const qv::ValueDictionary object {
        { ProjectExport::Key::textStorage, qv::Value(textStorageRepresentation()) },
        { ProjectExport::Key::documentAttributes, qv::Value(attributes) },
    };
    return QXActionExport::exportObjects(m_registry ? *m_registry : QVActionRegistry::sharedInstance(), qv::ValueArray { qv::Value(object) }, target);
}

qv::Result<void> QXOutlineExportController::exportOPMLToURL(const QString& path)
{
    // Freeing the document frees the tree below it, so the nodes need no clean-up of their own
    // once the root is set.
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> opml(xmlNewDoc(BAD_CAST "1.0"), xmlFreeDoc);
    xmlNode* root = xmlNewNode(nullptr, BAD_CAST "opml");
    xmlDocSetRootElement(opml.get(), root);
    xmlNewProp(root, BAD_CAST "version", BAD_CAST "1.0");
    xmlNode* head = xmlNewChild(root, nullptr, BAD_CAST "head", nullptr);
    xmlNode* title = xmlNewChild(head, nullptr, BAD_CAST "title", nullptr);
    // xmlNodeAddContent takes raw text, so a name such as "Salt & Sand" is escaped on saving; the
    // content argument of xmlNewChild would need it escaped already. Only the last suffix is cut:
    // "Part.1.opml" gives "Part.1".
    xmlNodeAddContent(title, BAD_CAST cleanedForXML(QFileInfo(path).completeBaseName()).constData());
    xmlNode* body = xmlNewChild(root, nullptr, BAD_CAST "body", nullptr);
    for (const qv::Ref<QXExportItem>& item : exportableItems()) {
        if (item->selectionState() == QXExportItem::On)
            addTextForItemToElement(*item, appendOutlineElement(body));
    }

    xmlChar* buffer = nullptr;
    int size = 0;
    // libxml2 allocates the buffer; a failure leaves it null with size 0, which gives empty data
    // and the error below. QByteArray copies the bytes, so the buffer can be freed at once.
    xmlDocDumpFormatMemoryEnc(opml.get(), &buffer, &size, "utf-8", 1);
    const QByteArray data(reinterpret_cast<const char*>(buffer), size);
    xmlFree(buffer);
    if (data.isEmpty())
        return qv::failure(QXActionExport::exportFailedError());
    // A link at the destination is replaced itself: the outline lands where the user chose.
    if (QFileInfo(path).isSymLink())
        QFile::remove(path);
    return qv::AtomicFile::write(path, data);
}

// An item that is not a text file contributes its own attributes whatever its state; only its fully
// checked children follow. The walks of the tree below keep their own stacks: a chain of folders may be as
// deep as its file is long. A child's element is appended when its parent is filled, so the elements
// keep the items' order.
void QXOutlineExportController::addTextForItemToElement(const QXExportItem& top, _xmlNode* element)
{
    QList<std::pair<const QXExportItem*, _xmlNode*>> pending { { &top, element } };
    while (!pending.isEmpty()) {
        // The last entry is taken first, which is why children are reversed before they are added:
        // A, B, C go on as C, B, A, and A is filled with all below it before B.
        const auto [item, into] = pending.takeLast();
        if (isTextFile(item->resource())) {
            recursivelyAddTextForResourceToElement(item->resource(), into);
            continue;
        }
        addTextForResourceToElement(item->resource(), into);
        QList<std::pair<const QXExportItem*, _xmlNode*>> children;
        for (const qv::Ref<QXExportItem>& child : item->children()) {
            if (child->selectionState() == QXExportItem::On)
                children.append({ child.ptr(), appendOutlineElement(into) });
        }
        std::reverse(children.begin(), children.end());
        pending.append(children);
    }
}

void QXOutlineExportController::recursivelyAddTextForResourceToElement(const RDFResource& top, _xmlNode* element)
{
    QList<std::pair<const RDFResource*, _xmlNode*>> pending { { &top, element } };
    while (!pending.isEmpty()) {
        const auto [resource, into] = pending.takeLast();
        addTextForResourceToElement(*resource, into);
        if (resource->isLeaf())
            continue;
        QList<std::pair<const RDFResource*, _xmlNode*>> children;
        for (const qv::Ref<RDFResource>& child : resource->items())
            children.append({ child.ptr(), appendOutlineElement(into) });
        std::reverse(children.begin(), children.end());
        pending.append(children);
    }
}

void QXOutlineExportController::addTextForResourceToElement(const RDFResource& resource, _xmlNode* element)
{
    // The text attribute is written even for an empty title. libxml2 copies the value, so the
    // temporary byte array may die with the statement.
    xmlNewProp(element, BAD_CAST "text", BAD_CAST cleanedForXML(resource.title()).constData());
    if (const QString summary = summaryOf(resource); !summary.isEmpty())
        xmlNewProp(element, BAD_CAST "_note", BAD_CAST cleanedForXML(summary).constData());
}

qv::Ref<QVStyledTextStorage> QXOutlineExportController::textStorageRepresentation()
{
    m_outline = QVStyledTextStorage::create();
    m_depth = 0;
    for (const qv::Ref<QXExportItem>& item : exportableItems())
        addTextForItem(*item);
    // The second reference keeps the storage alive when the member lets go of it.
    qv::Ref<QVStyledTextStorage> outline(*m_outline);
    m_outline = nullptr;
    return outline;
}

qv::Ref<QVStylesheet> QXOutlineExportController::stylesheet()
{
    if (!m_stylesheet)
        m_stylesheet = QVStylesheet::defaultStylesheet();
    return *m_stylesheet;
}

// A folder's own heading is written only when it is fully checked; its children are visited whatever
// its state, so its checked items show below a partly checked folder. A text file is written whole or
// not at all. Each heading is one level below the folder above it; the walk keeps its own stack.
void QXOutlineExportController::addTextForItem(const QXExportItem& top)
{
    struct Pending {
        const QXExportItem* item; // or, when null, a resource of a text file written whole
        const RDFResource* resource;
        qint64 depth; // of the folder above
    };
    const qint64 start = m_depth;
    QList<Pending> pending { { &top, nullptr, start } };
    while (!pending.isEmpty()) {
        const Pending next = pending.takeLast();
        QList<Pending> children;
        if (!next.item) {
            // Heading levels follow the walk: with a start of 0, a top folder is at level 1, a
            // text file in it at 2 and that file's first child at 3.
            m_depth = next.depth + 1;
            addTextForResource(*next.resource);
            if (!next.resource->isLeaf()) {
                for (const qv::Ref<RDFResource>& child : next.resource->items())
                    children.append({ nullptr, child.ptr(), next.depth + 1 });
            }
        } else if (isTextFile(next.item->resource())) {
            // The file goes back on the stack as a resource with the depth it had, so its heading
            // comes on the next turn and the change-over uses up no level.
            if (next.item->selectionState() == QXExportItem::On)
                children.append({ nullptr, &next.item->resource(), next.depth });
        } else {
            // A partly checked folder uses up its level although its heading is missing: a checked
            // item directly in such a top folder still gets level 2, not 1.
            m_depth = next.depth + 1;
            if (next.item->selectionState() == QXExportItem::On)
                addTextForResource(next.item->resource());
            for (const qv::Ref<QXExportItem>& child : next.item->children())
                children.append({ child.ptr(), nullptr, next.depth + 1 });
        }
        // Here the reversal decides the order of the text itself, since paragraphs are appended as
        // entries are taken; in the OPML walks the elements are already in place.
        std::reverse(children.begin(), children.end());
        pending.append(children);
    }
    m_depth = start;
}

void QXOutlineExportController::addTextForResource(const RDFResource& resource)
{
    addText(resource.title(), styleForLevel(m_depth)->attributes());
    if (const QString summary = summaryOf(resource); !summary.isEmpty())
        addText(summary, styleForLevel(0)->attributes());
}

void QXOutlineExportController::addText(const QString& string, const qv::ValueDictionary& attributes)
{
    // An empty title still gives a paragraph holding just the line break, and a string that
    // already ends in one gets no second.
    QString paragraph = cleanedForText(string);
    if (!paragraph.endsWith(u'\n'))
        paragraph += u'\n';
    m_outline->replaceCharactersInRange(qv::Range(m_outline->length(), 0), paragraph, attributes);
}

qv::Ref<QVStyle> QXOutlineExportController::styleForLevel(qint64 level)
{
    qv::Ref<QVStylesheet> sheet = stylesheet();
    if (qv::RefPtr<QVStyle> style = sheet->styleForHeaderLevel(quint64(level)))
        return *style;
    qv::RefPtr<QVStyle> model;
    // With heading styles 1 to 3 in the sheet, level 6 tries 5 and 4 and takes 3. For levels 0 and
    // 1 the loop does not run and the default paragraph style is the model.
    for (qint64 lower = level - 1; lower >= 1 && !model; --lower)
        model = sheet->styleForHeaderLevel(quint64(lower));
    qv::Ref<QVStyle> style = (model ? qv::Ref<QVStyle>(*model) : sheet->defaultParagraphStyle())->copy();
    // The copy is changed, not the model, which other headings go on using. Once it has its level
    // and is in the sheet, the lookup at the top finds it.
    style->setHeaderLevel(level);
    const QString displayName = sheet->uniqueDisplayNameForName(qv::localizedString(QStringLiteral("Heading %1")).arg(level));
    style->setDisplayName(displayName);
    style->setStyleName(QVStylesheet::styleNameForDisplayName(displayName));
    sheet->addStyle(style);
    return style;
}
