/*
 * Shows one model item as an editable page and connects that page to its project. setUrl finds the
 * item from the address and loads the document, and setXmlDocument then binds fields, displays the
 * body, fills templates and counts words. Right clicks reach the menus in two ways: page scripts
 * name a menu, which opens at the remembered click, while a section field opens the section menu
 * itself. Derived sheets change the item lookup and the menu names by overriding methods that this
 * code calls. Project services are reached through the plug-in and fall back to null without one.
 */
#include "plugins/StorySheetController.h"

#include "plugins/SheetSectionMenus.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/editors/factory/LinkItemImages.h"
#include "QuorvelApp/editors/fileinspectors/QXFileInspectors.h"
#include "QuorvelApp/model/items/ProjectImages.h"
#include "QuorvelApp/model/items/ProjectItemTypes.h"
#include "QuorvelApp/model/resources/ChromeResolver.h"
#include "QuorvelApp/shell/app/QuorvelAdditions.h"
#include "QuorvelApp/model/resources/QuorvelWebPages.h"

#include "QVAppKit/editors/editor/rollover/QXRolloverTextView.h"
#include "QVAppKit/editors/plugins/QVPlugin.h"
#include "QVAppKit/editors/sheets/QVPathContext.h"
#include "QVAppKit/editors/sheets/QVResourceObjectElement.h"
#include "QVAppKit/editors/sheets/QVXMLStorageElement.h"
#include "QVAppKit/views/statusbar/QXStatusOptions.h"
#include "QVAppKit/views/workspace/QXHistoryViewController.h"
#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFQuorvelObject.h"
#include "QVWP/storage/QVXMLStorage.h"
#include "platform/foundation/UndoManager.h"
#include "platform/ui/menu/Menu.h"
#include "platform/ui/menu/MenuItem.h"

#include <QDebug>
#include <QMouseEvent>
#include <QUrlQuery>

#include <algorithm>

// A string or URL link navigates the pane; a right click is remembered where page scripts open their
// menus, then goes on to the sheet.
class StorySheetController::ClickFeature final : public QVClickHandling {
public:
    explicit ClickFeature(StorySheetController& sheet)
        : m_sheet(sheet) { }
    bool clickedOnLink(QXRolloverTextView&, const qv::Value& link, qint64) override { return m_sheet.navigateToLink(link); }
    bool rightMouseDown(QXRolloverTextView& view, QMouseEvent* event) override
    {
        // A script's menu call brings no position, so the click is kept for popUpMenuAtLastClick.
        // The point is relative to this viewport, so the two must be stored together.
        m_sheet.m_clickedView = view.viewport();
        m_sheet.m_clickedPoint = event->position().toPoint();
        return false;
    }

private:
    StorySheetController& m_sheet;
};

// A right click on a section field opens the section menu.
class StorySheetController::SectionFieldFeature final : public QVClickHandling {
public:
    explicit SectionFieldFeature(StorySheetController& sheet)
        : m_sheet(sheet) { }
    bool rightMouseDown(QXRolloverTextView& view, QMouseEvent* event) override
    {
        const qv::RefPtr<QVResourceObjectElement> field = m_sheet.resourceFieldAt(view, *event);
        if (!field)
            return false;
        // This has to come before the menu opens, because the menu asks the sheet for the field's
        // section while it is opening.
        m_sheet.prepareSectionMenuForField(*field);
        m_sheet.popUpSectionMenu(view, *event);
        return true;
    }

private:
    StorySheetController& m_sheet;
};

StorySheetController::StorySheetController()
{
    // The plain pointer is kept so that the destructor can take the feature out again.
    m_clickFeature = &addFeature(std::make_unique<ClickFeature>(*this), FeaturePlace::Closing);
}

StorySheetController::~StorySheetController()
{
    // Undo must never reach the text of a closed sheet.
    if (QVPlugin* owner = m_plugin.get(); owner && owner->undoManager() && xmlDocument() && xmlDocument()->textStorage())
        owner->undoManager()->removeAllActionsWithTarget(static_cast<qv::TextStorage*>(xmlDocument()->textStorage().get()));
    m_url = QUrl();
    // The undo actions above are found through the document's text storage, so the document can be
    // dropped only after they are removed. Null takes the early return in setXmlDocument once the
    // base class has been told.
    setXmlDocument(nullptr);
    // The features refer to this sheet by reference, so they are removed while it still exists.
    // The section field feature is there only if addSectionMenus ran.
    removeFeature(*m_clickFeature);
    if (m_sectionFieldFeature)
        removeFeature(*m_sectionFieldFeature);
}

std::optional<QUrl> StorySheetController::resolveChromeURL(const QUrl& url)
{
    // Without an application delegate, the address is resolved against the installed resources
    // folder instead.
    if (QuorvelAdditions::applicationDelegate())
        return QuorvelAdditions::resolveURL(url);
    return ChromeResolver(ChromeResolver::installedResourcesFolder()).resolveURL(url);
}

qv::RefPtr<RDFResource> StorySheetController::itemForIdentifier(const QString& identifier)
{
    return m_model && !identifier.isEmpty() ? m_model->findResource(identifier) : nullptr;
}

// The item is settled before the document loads, because setXmlDocument fills the page from m_item
// and m_model. An empty address clears item, represented object and page together.
void StorySheetController::setUrl(const QUrl& url)
{
    m_url = url;
    if (url.isEmpty()) {
        m_item = nullptr;
        setRepresentedObject(qv::Value());
        setXmlDocument(nullptr);
        return;
    }
    // Full decoding turns a value such as "urn%3Ax%3A5" into "urn:x:5" before the lookup. The
    // lookup is virtual, and a derived sheet may create the item here, as the section sheet does.
    m_item = itemForIdentifier(QUrlQuery(url).queryItemValue(QStringLiteral("id"), QUrl::FullyDecoded));
    setRepresentedObject(m_item ? qv::Value(m_item) : qv::Value());
    // A sheet's fields edit the model: before the project is read there is nothing to show.
    if (!m_model) {
        setXmlDocument(nullptr);
        return;
    }
    qv::Result<qv::Ref<QVXMLStorageDocument>> loaded = QVXMLStorageDocument::documentWithContentsOfURL(url, &StorySheetController::resolveChromeURL);
    // After a failed load the item stays set and only the page is cleared, so sheetTitle still
    // gives the item's title.
    if (!loaded) {
        qWarning().noquote() << QStringLiteral("The sheet %1 could not be loaded: %2").arg(url.toString(), loaded.error().localizedDescription());
        setXmlDocument(nullptr);
        return;
    }
    (*loaded)->setController(this);
    setXmlDocument(qv::RefPtr<QVXMLStorageDocument>(loaded->ptr()));
}

void StorySheetController::setPlugin(QVPlugin* plugin)
{
    m_plugin = plugin;
    // A null plug-in, or one without an undo manager, leaves the sheet's present undo manager as
    // it is.
    if (qv::UndoManager* undo = plugin ? plugin->undoManager() : nullptr)
        setUndoManager(qv::RefPtr<qv::UndoManager>(undo));
}

std::optional<QList<QXPlacardView*>> StorySheetController::statusBarItemsForView(QXToolbarStatusView& view)
{
    return QXPlacardsForOptions(view, QXStatusOptions::defaultSheetOptions(), [this](const QString& option) { return placardForOption(option); });
}

QString StorySheetController::sheetTitle() const
{
    const QString title = m_item ? m_item->title() : QString();
    return title.isEmpty() ? untitledTitle() : title;
}

// The order of steps matters. The keys and the "resource" parameters are set before the body is
// displayed, because fields read them as they load. Templates are filled next, then links are
// processed, and the words are counted last, over the finished text. A page without a body, or one
// that displayBody refuses, stops early and leaves the stored count alone.
void StorySheetController::setXmlDocument(qv::RefPtr<QVXMLStorageDocument> document)
{
    QVXMLPageController::setXmlDocument(document);
    if (!document)
        return;
    document->setValueForUndefinedKey(m_item ? qv::Value(m_item) : qv::Value(), QStringLiteral("id"));
    document->setValueForUndefinedKey(m_model ? qv::Value(m_model) : qv::Value(), QStringLiteral("model"));
    qv::RefPtr<QVXMLStorageElement> body = document->body();
    if (!body)
        return;
    bindFieldsToItem(*document);
    if (!displayBody(*document, *body))
        return;
    // Without an item the page shows with its templates unfilled.
    if (qv::RefPtr<QVXMLElement> root = document->documentElement(); root && m_item) {
        QVPathContext context;
        // Template paths can refer to the shown item as "id".
        context.variables.insert(QStringLiteral("id"), qv::Value(m_item));
        context.rootObject = qv::Value(qv::ValueDictionary());
        processTemplates(*root, context);
    }
    processLinks();
    if (document->textStorage())
        setWordCount(document->textStorage()->wordCount());
}

void StorySheetController::bindFieldsToItem(QVXMLStorageDocument& document) const
{
    // A page names the shown item with an empty "resource" parameter: its fields read it when they load.
    if (!m_item)
        return;
    const auto params = document.nodesForXPath(QStringLiteral("//xhtml:param[@name='resource']"));
    // A query that fails is treated like one that finds nothing, so the page still loads with its
    // parameters unchanged.
    for (const qv::Ref<QVXMLNode>& node : params.value_or(std::vector<qv::Ref<QVXMLNode>>())) {
        auto* param = dynamic_cast<QVXMLElement*>(node.ptr());
        // Only empty values are filled, so a field that already names another resource keeps it.
        if (param && param->getAttribute(QStringLiteral("value")).isEmpty())
            param->setAttribute(QStringLiteral("value"), m_item->stringValue());
    }
}

void StorySheetController::setWordCount(qint64 count)
{
    QVXMLPageController::setWordCount(count);
    if (!m_item)
        return;
    const qv::RefPtr<RDFItem> stored = m_item->valueForProperty(QVWordCountProperty);
    bool ok = false;
    // Showing a sheet recounts its words, so an equal count is not written again and merely
    // opening a page leaves the model unchanged. The `ok` test is needed because text that is no
    // number parses as 0: a stored "abc" would otherwise pass for a count of 0.
    if (stored && stored->stringValue().toLongLong(&ok) == count && ok)
        return;
    m_item->setValueForKey(QString::number(count), QStringLiteral("wordCount"));
}

// A string or URL link counts as handled even when no pane encloses the sheet. Other kinds return
// false, which leaves the click to others.
bool StorySheetController::navigateToLink(const qv::Value& link)
{
    QUrl target;
    if (link.kind() == qv::Value::Kind::String)
        target = QUrl(link.toString());
    else if (link.kind() == qv::Value::Kind::Url)
        target = link.toUrl();
    else
        return false;
    if (QXHistoryViewController* pane = enclosingHistoryViewController())
        pane->navigate(target);
    return true;
}

qv::RefPtr<RDFResource> StorySheetController::makeResourceOfType(const QString& type)
{
    // A title typed into a field becomes a project item in its kind's own container.
    QuorvelDocument* document = project();
    // The kind is checked before anything is made, so without a project, or for a type it cannot
    // create, the model stays untouched and the result is null.
    if (!document || !ProjectItemTypes::of(*document).canCreateNewResourceOfType(type))
        return nullptr;
    return qv::RefPtr<RDFResource>(ProjectItemTypes::of(*document).makeResourceOfType(type, true).ptr());
}

std::optional<QIcon> StorySheetController::linkManagerImageForResource(QVLinkManager&, RDFResource& resource)
{
    return linkImageForResource(resource, enclosingHistoryViewController());
}

qv::UndoManager* StorySheetController::modelUndoManager() const
{
    QVPlugin* owner = m_plugin.get();
    return owner ? owner->undoManager() : nullptr;
}

// Null when there is no plug-in or when its document is of another class. The callers here take
// that as having no project.
QuorvelDocument* StorySheetController::project() const
{
    QVPlugin* owner = m_plugin.get();
    return owner ? dynamic_cast<QuorvelDocument*>(owner->document()) : nullptr;
}

qv::RefPtr<RDFResource> StorySheetController::addImage(const QImage& image, const QUrl& source)
{
    QuorvelDocument* document = project();
    return document ? ProjectImages::of(*document).addImage(image, source) : nullptr;
}

const QVSheetImageSource* StorySheetController::imageSource() const
{
    QuorvelDocument* document = project();
    return document ? &ProjectImages::of(*document) : nullptr;
}

void StorySheetController::showHelp(const QString& anchor)
{
    static_cast<void>(QuorvelWebPages::open(QuorvelWebPages::helpPage(anchor))); // a browser that does not start has told the user
}

qv::ViewController* StorySheetController::fileInspectorForController(QXInspectorController& panel)
{
    QuorvelDocument* document = project();
    return QXFileInspectors::inspectorForResource(panel, document, m_item.get(), document ? &document->undoManager() : nullptr, m_fileInspector);
}

// Scripts and menus ---------------------------------------------------------------------------------

qv::Value StorySheetController::valueForKey(const QString& key) const
{
    // A script that reads a menu as a property, such as "sectionMenu", gets the name itself back
    // as a string. It hands that string to popUpContextMenu, where menuNamed turns it into the
    // menu again.
    if (menuNamed(key))
        return qv::Value(key);
    return QVXMLPageController::valueForKey(key);
}

qv::Value StorySheetController::invokeUndefinedMethodFromWebScript(const QString& name, const qv::ValueArray& arguments)
{
    // Another method name, fewer than two arguments or an unknown menu gives an empty value and
    // opens nothing.
    if (name != u"popUpContextMenu" || arguments.size() < 2)
        return {};
    qv::Menu* menu = arguments.at(0).kind() == qv::Value::Kind::String ? menuNamed(arguments.at(0).toString()) : nullptr;
    if (!menu)
        return {};
    const QString uri = arguments.at(1).toString();
    // Set before the menu pops up, because menus read the clicked resource as they open. An empty
    // URI, as from a list's heading, clears the one left by an earlier click.
    m_currentMenuResource = m_model && !uri.isEmpty() ? m_model->findResource(uri) : nullptr;
    popUpMenuAtLastClick(*menu);
    return {};
}

void StorySheetController::popUpMenuAtLastClick(qv::Menu& menu)
{
    // Until a right click has been remembered there is no place to open the menu, so the call does
    // nothing.
    if (m_clickedView)
        menu.popUpContextMenu(m_clickedView, m_clickedPoint);
}

qv::Menu* StorySheetController::menuNamed(const QString& name) const
{
    // The names below are known only once addSectionMenus has run.
    if (!m_sectionMenus)
        return nullptr;
    if (name == u"sectionMenu")
        return &m_sectionMenus->sectionMenu();
    if (name == u"sectionListMenu")
        return &m_sectionMenus->sectionListMenu();
    return nullptr;
}

qv::Menu* StorySheetController::sectionMenu() const
{
    return m_sectionMenus ? &m_sectionMenus->sectionMenu() : nullptr;
}

qv::Menu* StorySheetController::sectionListMenu() const
{
    return m_sectionMenus ? &m_sectionMenus->sectionListMenu() : nullptr;
}

void StorySheetController::addSectionMenus()
{
    // Menus and feature are made together, once. A second feature would overwrite the only pointer
    // the destructor has for removing the first.
    if (m_sectionMenus)
        return;
    m_sectionMenus = std::make_unique<SheetSectionMenus>(*this);
    m_sectionFieldFeature = &addFeature(std::make_unique<SectionFieldFeature>(*this));
}

qv::RefPtr<QVResourceObjectElement> StorySheetController::resourceFieldAt(QXRolloverTextView& view, const QMouseEvent& event) const
{
    // The click is converted from viewport to view coordinates to find its character. The loop
    // then climbs from the node there through its parents, so the innermost enclosing field wins,
    // and a click outside any field gives null.
    const qint64 index = view.characterIndexForInsertionAtPoint(view.viewPointFromViewport(event.position()));
    for (qv::RefPtr<QVXMLNode> node = nodeContainingLocation(index); node; node = node->parentNode()) {
        if (auto* field = dynamic_cast<QVResourceObjectElement*>(node.get()))
            return qv::RefPtr<QVResourceObjectElement>(field);
    }
    return nullptr;
}

void StorySheetController::popUpSectionMenu(QXRolloverTextView& view, const QMouseEvent& event)
{
    if (m_sectionMenus)
        m_sectionMenus->sectionMenu().popUpContextMenu(view.viewport(), event.position().toPoint());
}

QList<qv::Ref<RDFResource>> StorySheetController::sections() const
{
    QList<qv::Ref<RDFResource>> found;
    if (!m_model)
        return found;
    for (const auto& subject : m_model->subjects()) {
        // Sections are picked by their C++ class, not by a stored type value.
        if (dynamic_cast<RDFSection*>(subject.ptr()))
            found.append(subject);
    }
    const auto order = [](const RDFResource& resource) {
        const qv::RefPtr<RDFItem> value = resource.valueForProperty(QVOrderProperty);
        // The order is compared as a number, so "10" comes after "9". A missing or unreadable
        // order counts as 0.
        return value ? value->stringValue().toDouble() : 0.0;
    };
    // The stable sort keeps sections of equal order as the model lists them. Orders 2, none and 1
    // come out as none, 1, 2.
    std::stable_sort(found.begin(), found.end(), [&](const qv::Ref<RDFResource>& a, const qv::Ref<RDFResource>& b) { return order(a) < order(b); });
    return found;
}

void StorySheetController::openItem(const RDFResource& resource)
{
    // Outside a history pane there is nowhere to show the resource, so nothing happens.
    if (QXHistoryViewController* pane = enclosingHistoryViewController())
        pane->navigateResource(resource);
}
