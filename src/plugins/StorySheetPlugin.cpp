/*
 * Creates titled story items and the sheet controllers that show them, and turns an item's sheet
 * into export text. The work rests on the model that noteDocumentUpdated takes from the document
 * or setModel supplies; without one no item is made. Showing and exporting a sheet both go through
 * makeController, which picks the controller class by page name and loads the page. Exporting also
 * keeps the rendering controllers in one list, which a zero-delay timer empties.
 */
#include "plugins/StorySheetPlugin.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/model/items/ProjectItemTypes.h"

#include "QVAppKit/editors/sheets/QVSheetContent.h"
#include "QVAppKit/model/textruns/QVAttributedStringRuns.h"
#include "QVRDF/RDFResource.h"
#include "QVWP/storage/QVXMLStorage.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/LocalizedString.h"

#include <QFileInfo>
#include <QTimer>

namespace {

QHash<QString, qint64>& titleCounters()
{
    static QHash<QString, qint64> counters;
    return counters;
}

} // namespace

// Reading does not advance the counter; the caller stores the next number itself.
qint64 StorySheetPlugin::nextTitleNumber(const QString& baseTitle)
{
    return titleCounters().value(baseTitle, 1);
}

void StorySheetPlugin::setNextTitleNumber(const QString& baseTitle, qint64 number)
{
    titleCounters().insert(baseTitle, number);
}

void StorySheetPlugin::noteDocumentUpdated()
{
    // No document, or one of another class, clears the model, so a stale one is not kept.
    auto* project = dynamic_cast<QuorvelDocument*>(document());
    m_model = project ? project->model() : nullptr;
}

qv::RefPtr<RDFResource> StorySheetPlugin::createResourceOfKind(const ItemKind& kind)
{
    // The untranslated text is the counter's key, while the title shows its translation: a first
    // item takes 1, leaves 2 stored and is titled with the number 1.
    const QString base = QString::fromUtf8(kind.baseTitle);
    const qint64 number = nextTitleNumber(base);
    setNextTitleNumber(base, number + 1);
    if (!m_model)
        return nullptr;
    qv::Ref<RDFResource> resource = m_model->createResource(QString(), kind.type);
    resource->setTitle(QStringLiteral("%1 %2").arg(qv::localizedString(base)).arg(number));
    return qv::RefPtr<RDFResource>(resource.ptr());
}

qv::RefPtr<RDFResource> StorySheetPlugin::makeResourceOfType(const QString& type, bool insert)
{
    for (const ItemKind& kind : itemKinds()) {
        if (kind.type != type)
            continue;
        qv::RefPtr<RDFResource> made = createResourceOfKind(kind);
        if (made && insert)
            insertResource(*made);
        return made;
    }
    return nullptr;
}

void StorySheetPlugin::insertResource(RDFResource& resource)
{
    const QString root = rootContainerURI();
    qv::RefPtr<RDFResource> container = m_model && !root.isEmpty() ? m_model->findResource(root) : nullptr;
    if (!container) {
        // The fallback goes by the first kind's type, whatever the new item's own type is.
        auto* project = dynamic_cast<QuorvelDocument*>(document());
        const QList<ItemKind> kinds = itemKinds();
        if (project && !kinds.isEmpty())
            container = ProjectItemTypes::of(*project).defaultContainerForItemType(kinds.first().type);
    }
    if (!container)
        qv::failAssertion(missingRootMessage(), __FILE__, __LINE__);
    container->addItem(resource);
}

qv::RefPtr<StorySheetController> StorySheetPlugin::SheetPages::make(const QString& page) const
{
    const auto found = m_makers.constFind(page);
    return found == m_makers.cend() ? nullptr : qv::RefPtr<StorySheetController>((*found)());
}

qv::RefPtr<StorySheetController> StorySheetPlugin::makeController(const QUrl& url)
{
    SheetPages pages;
    registerPages(pages);
    // Only the last path component counts, and the query is not part of it: a path ending in
    // sheets/Character.html looks up Character.html.
    const qv::RefPtr<StorySheetController> controller = pages.make(QFileInfo(url.path()).fileName());
    if (!controller)
        return nullptr;
    // The plug-in joins the project first: the page's image wells read their pictures from it as the URL
    // loads the page and finds its item in the model.
    controller->setModel(m_model);
    controller->setPlugin(this);
    controller->setUrl(url);
    return controller;
}

qv::RefPtr<QVXMLPageController> StorySheetPlugin::controllerForURL(const QUrl& url)
{
    if (!m_model && !showsSheetsWithoutModel())
        return nullptr;
    return makeController(url);
}

qv::ValueDictionary StorySheetPlugin::exportableObjectForResource(const RDFResource& resource, const QString& basePath)
{
    const QUrl url = urlForResource(resource);
    // Unlike controllerForURL, this does not ask showsSheetsWithoutModel; a missing controller,
    // sheet or text storage gives an empty result.
    const qv::RefPtr<StorySheetController> controller = url.isEmpty() ? nullptr : makeController(url);
    QVXMLStorageDocument* sheet = controller ? controller->xmlDocument() : nullptr;
    if (!sheet || !sheet->textStorage())
        return {};
    qv::ValueDictionary result;
    // What the sheet holds, in words, not the prompts it shows for empty fields and lists.
    const qv::Ref<qv::AttributedString> content = QVSheetContent::exportableText(*sheet->textStorage());
    result.insert(QStringLiteral("NSTextStorage"), qv::Value(QVAppKitExtensions::exportableTextStorageForBasePath(content, basePath)));
    result.insert(QStringLiteral("DocumentAttributes"), qv::Value(qv::ValueDictionary()));
    // A list that exists already has its release scheduled, so later exports in the same turn just
    // join it.
    if (m_exportControllers) {
        m_exportControllers->append(*controller);
        return result;
    }
    m_exportControllers.emplace(QList<qv::Ref<StorySheetController>> { *controller });
    // The plug-in may be gone before the timer fires, hence the weak pointer.
    qv::WeakPtr<StorySheetPlugin> self(this);
    QTimer::singleShot(0, [self] {
        if (StorySheetPlugin* plugin = self.get())
            plugin->releaseExportControllers();
    });
    return result;
}
