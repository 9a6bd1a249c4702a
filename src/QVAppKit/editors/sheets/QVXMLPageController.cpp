// The sheet page's document, templates, links and placards.

#include "QVAppKit/editors/sheets/QVXMLPageController.h"

#include "QVAppKit/editors/sheets/QVPathContext.h"
#include "QVAppKit/editors/sheets/QVSheetTypesetter.h"
#include "QVAppKit/editors/sheets/QVXMLStorageDocument.h"
#include "QVAppKit/editors/sheets/QVXMLStorageElement.h"

#include "QVAppKit/editors/editor/styled/QVStyledPageController.h"
#include "QVAppKit/editors/pages/choosers/QXPlacardPopovers.h"
#include "QVAppKit/editors/pages/textpages/QVPagination.h"
#include "QVAppKit/views/statusbar/QXPlacardView.h"
#include "QVAppKit/views/statusbar/QXStatusOptions.h"
#include "QVAppKit/views/workspace/QXHistoryItem.h"

#include "QVRDF/RDFModel.h"

#include "platform/foundation/Exception.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaultsController.h"
#include "platform/ui/textview/TextView.h"

#include <QDebug>

QVXMLPageController::QVXMLPageController()
    : m_binder(std::make_unique<QVSheetTemplateBinder>())
{
    setTypesetter(QVSheetTypesetter::create());
    addSheetFeature();
    // Templates change the sheet's text when their targets update, so the word count has to
    // follow.
    m_binder->setTargetUpdateHandler([this] { countWordsAgain(); });
    pagination().setPageCountHandler([this](quint64 pages) { updatePageCount(qint64(pages)); });
    // No placard's popover outlives the program.
    qv::NotificationCenter::defaultCenter().addObserver(this, QVCloseTemplatePickersNotification, nullptr, [this](const qv::Notification&) {
        if (m_placardPopovers)
            m_placardPopovers->close();
    });
    // The setting is read once here for its starting value; the observation reads it again on a
    // change.
    auto& defaults = qv::UserDefaultsController::sharedUserDefaultsController();
    m_tabStyleShortcutEnabled = defaults.valueForKeyPath(QVTabStyleShortcutEnabledKeyPath).toBool();
    m_tabStyleShortcutObservation = defaults.observe(QVTabStyleShortcutEnabledKeyPath, 0, [this](qv::Object&, const qv::KeyValueChange&) { tabStyleShortcutDidChange(); });
}

// The callbacks that capture this object are removed first, so none can arrive during the
// teardown. The popovers hold a reference to the controller and go before its parts do. The
// document is released while the binder still exists, because setXmlDocument needs it to remove
// the templates.
QVXMLPageController::~QVXMLPageController()
{
    qv::NotificationCenter::defaultCenter().removeObserver(this, QVCloseTemplatePickersNotification);
    m_tabStyleShortcutObservation.invalidate();
    m_placardPopovers.reset();
    stopCompletionTimer();
    setXmlDocument(nullptr);
    // A manager can remain if no document was set, as setXmlDocument then returns at once; it must
    // not keep this object as its delegate.
    if (QVLinkManager* links = linkManager())
        links->setDelegate(nullptr);
    removeEditorFeatures();
}

// Document --------------------------------------------------------------------------------------------

void QVXMLPageController::setXmlDocument(qv::RefPtr<QVXMLStorageDocument> document)
{
    // Setting the same document again keeps its link manager, its text storage and the last
    // selection.
    if (m_xmlDocument == document)
        return;
    m_dragTarget = nullptr;
    if (m_xmlDocument) {
        // Unloading and removing the templates both need the old document, so they come before the
        // member is replaced.
        m_xmlDocument->doUnload();
        if (qv::RefPtr<QVXMLElement> root = m_xmlDocument->documentElement())
            removeTemplates(*root);
    }
    m_xmlDocument = std::move(document);
    // A sheet's links are its own: the next link pass marks the new sheet's text with a manager of its own.
    setLinkManager(nullptr);
    m_lastSelection.clear();
    replaceTextStorage(m_xmlDocument ? qv::RefPtr<qv::TextStorage>(m_xmlDocument->textStorage()) : nullptr);
    // Counts the text as it stands now; showSheet counts again once the templates have filled in
    // their values.
    setWordCount(m_xmlDocument && m_xmlDocument->textStorage() ? m_xmlDocument->textStorage()->wordCount() : 0);
    refreshWordCountPlacard();
}

void QVXMLPageController::historyViewControllerWillNavigateToItem(QXHistoryViewController& pane, QXHistoryItem& item)
{
    // The pane's display settings first: their layout would otherwise scroll to the caret again.
    QVPageController::historyViewControllerWillNavigateToItem(pane, item);
    // Only a visit the writer left before has a state to take back.
    if (!item.state().isEmpty())
        decodeWorkspace(item.state());
}

// Shows a sheet in a fixed order: attach the document, display its body, fill the templates, mark
// the links, count the words. Links and count come after the templates because both work on the
// text these produce. The item is handed on only as a variable for the templates' paths.
bool QVXMLPageController::showSheet(qv::RefPtr<QVXMLStorageDocument> document, const qv::Value& item)
{
    // Without a body the call fails before anything has changed, so the sheet shown so far stays.
    qv::RefPtr<QVXMLStorageElement> body = document ? document->body() : nullptr;
    if (!body)
        return false;
    setXmlDocument(document);
    // By now the new document is already set, so a failure here does not bring the earlier sheet
    // back.
    if (!displayBody(*m_xmlDocument, *body))
        return false;
    if (qv::RefPtr<QVXMLElement> root = m_xmlDocument->documentElement()) {
        QVPathContext context;
        // Paths reach the shown item through the variable "id"; the root object is just an empty
        // dictionary.
        context.variables.insert(QStringLiteral("id"), item);
        context.rootObject = qv::Value(qv::ValueDictionary());
        processTemplates(*root, context);
    }
    processLinks();
    setWordCount(m_xmlDocument->textStorage()->wordCount());
    refreshWordCountPlacard();
    return true;
}

bool QVXMLPageController::displayBody(QVXMLStorageDocument& document, QVXMLStorageElement& body)
{
    // Turns the document's exception into a logged warning and false, so that showSheet can stop
    // before it processes templates.
    try {
        document.setDisplayElement(body);
        return true;
    } catch (const qv::Exception& exception) {
        qWarning().noquote() << QStringLiteral("WARNING: the sheet cannot be shown: %1").arg(exception.reason());
        return false;
    }
}

void QVXMLPageController::processTemplates(QVXMLElement& element, const QVPathContext& context)
{
    m_binder->processTemplates(element, context);
}

void QVXMLPageController::removeTemplates(QVXMLElement& element)
{
    m_binder->removeTemplates(element);
}

void QVXMLPageController::processLinks()
{
    if (!m_xmlDocument)
        return;
    // The manager is made on the first pass after a change of document and reused by later passes.
    // It gets its model, text and delegate before the link map is rebuilt.
    if (!linkManager()) {
        auto manager = qv::make<QVLinkManager>();
        manager->setModel(qv::RefPtr<RDFModel>(m_xmlDocument->valueForUndefinedKey(QStringLiteral("model")).object<RDFModel>()));
        manager->setTextStorage(qv::RefPtr<qv::TextStorage>(m_xmlDocument->textStorage()));
        manager->setDelegate(this);
        setLinkManager(manager);
    }
    // One walk of the sheet for all the runs the pass marks.
    m_xmlDocument->gatherAttributeEdits([this] { linkManager()->rebuildLinkMap(); });
}

// Look-ups ---------------------------------------------------------------------------------------------

qv::RefPtr<QVXMLNode> QVXMLPageController::nodeContainingRange(qv::Range range) const
{
    QVXMLStorageElement* display = m_xmlDocument ? m_xmlDocument->displayElement().get() : nullptr;
    return display ? display->nodeContainingRange(range) : nullptr;
}

qv::RefPtr<QVXMLNode> QVXMLPageController::elementContainingRange(qv::Range range) const
{
    qv::RefPtr<QVXMLNode> node = nodeContainingRange(range);
    // A text node gives way to its parent; other nodes, and null, are returned as they are.
    if (node && node->nodeType() == XML_TEXT_NODE)
        return node->parentNode();
    return node;
}

qv::RefPtr<QVXMLNode> QVXMLPageController::nodeContainingLocation(qint64 location) const
{
    QVXMLStorageElement* display = m_xmlDocument ? m_xmlDocument->displayElement().get() : nullptr;
    const qint64 length = m_xmlDocument && m_xmlDocument->textStorage() ? m_xmlDocument->textStorage()->length() : 0;
    // With a length of 10, locations 0 to 9 are valid and 10, the caret after the last character,
    // gives null. The check must precede the cast below, which would turn a negative location into
    // a huge positive one.
    if (!display || location < 0 || location >= length)
        return nullptr;
    return display->nodeContainingLocation(quint32(location));
}

// Placards ---------------------------------------------------------------------------------------------

QXPlacardView& QVXMLPageController::makePlacard(std::unique_ptr<QXPlacardView>& slot, const QString& name, const QString& identifier, const QString& toolTip)
{
    // The slot owns the placard and is filled once: later calls return the same one and ignore the
    // other arguments. A new placard has no width, so it stays invisible until it is sized to a
    // title. The object name is not translated, unlike the displayed name.
    if (!slot) {
        slot = std::make_unique<QXPlacardView>();
        slot->setObjectName(identifier.isEmpty() ? name : identifier);
        slot->setName(qv::localizedString(name));
        slot->setToolTip(toolTip);
        slot->resize(0, QXPlacardView::titleHeight());
    }
    return *slot;
}

QXPlacardView& QVXMLPageController::wordCountPlacard()
{
    if (!m_wordCountPlacard) {
        QXPlacardView& placard = makePlacard(m_wordCountPlacard, QStringLiteral("Word Count Placard"), {}, qv::localizedString(QStringLiteral("Displays the word count of the current selection.")));
        // Sized once for a large sample, so that ordinary counts never change the bar's layout.
        placard.setTitle(qvsheets::wordCountPlacardTitle(qvsheets::WordCountPlacardSample));
        // The popovers are made only when a placard is first clicked.
        placard.setAction([this](QXPlacardView& clicked) { placardPopovers().showTextStatistics(&clicked); });
        placard.sizeToFit();
        placard.setTitle(qvsheets::wordCountPlacardTitle(m_wordCount));
    }
    return *m_wordCountPlacard;
}

namespace {

// A title longer than the placard's room grows the placard, which asks its bar for more room: a bar
// sized for the titles it first showed never cuts a later one short.
void showPlacardTitle(QXPlacardView& placard, const QString& title)
{
    placard.setTitle(title);
    if (placard.sizeHint().width() > placard.width())
        placard.sizeToFit();
}

} // namespace

void QVXMLPageController::updateWordCountPlacard(qint64 count)
{
    // Makes the placard if there is none yet; refreshWordCountPlacard checks for it beforehand.
    showPlacardTitle(wordCountPlacard(), qvsheets::wordCountPlacardTitle(count));
}

void QVXMLPageController::refreshWordCountPlacard()
{
    // Leaves before the update, which would otherwise create a placard nobody has asked for.
    if (!m_wordCountPlacard)
        return;
    qv::TextView* view = firstTextView();
    const qv::TextStorage* storage = m_xmlDocument ? m_xmlDocument->textStorage().get() : nullptr;
    // Without a view or a text there is no selection to consider, so the sheet's total is shown.
    if (!view || !storage) {
        updateWordCountPlacard(m_wordCount);
        return;
    }
    updateWordCountPlacard(qvsheets::placardWordCount(*storage, view->selectedRange(), m_wordCount));
}

QXPlacardView& QVXMLPageController::pageCountPlacard()
{
    if (!m_pageCountPlacard) {
        QXPlacardView& placard = makePlacard(m_pageCountPlacard, QStringLiteral("Page Count Placard"), {}, qv::localizedString(QStringLiteral("Displays the page count.")));
        // Sized for a sample like the word count, then shows 0 until the pagination reports its
        // pages.
        placard.setTitle(qvsheets::pageCountPlacardTitle(qvsheets::PageCountPlacardSample, hasMultiplePages()));
        placard.setAction([this](QXPlacardView& clicked) { placardPopovers().showGoToPage(&clicked); });
        placard.sizeToFit();
        placard.setTitle(qvsheets::pageCountPlacardTitle(0, hasMultiplePages()));
    }
    return *m_pageCountPlacard;
}

void QVXMLPageController::updatePageCount(qint64 pages)
{
    // Pagination can report before a status bar asks for the placard; the first report then
    // creates it.
    showPlacardTitle(pageCountPlacard(), qvsheets::pageCountPlacardTitle(pages, hasMultiplePages()));
}

QXPlacardView& QVXMLPageController::shortcutsPlacard()
{
    if (!m_shortcutsPlacard) {
        const QString toolTip = qv::localizedString(QStringLiteral("Displays the style or snippet that will be applied when you type the tab (%1) or return (%2) key.")).arg(QChar(0x21E5), QChar(0x21B5));
        makePlacard(m_shortcutsPlacard, QStringLiteral("Tab/Return Placard"), QXStatusOptionShortcuts, toolTip);
        // The slot is filled by now, which matters because the update returns early when neither
        // selection placard exists. Without this call the title would stay empty until the
        // selection next changed.
        updatePlacardsForSelectionInTextView(firstTextView());
    }
    return *m_shortcutsPlacard;
}

QXPlacardView& QVXMLPageController::selectionPlacard()
{
    if (!m_selectionPlacard) {
        makePlacard(m_selectionPlacard, QStringLiteral("Selection Placard"), QXStatusOptionSelectionInfo, {});
        // Fills in the first title; a shortcuts placard that already exists is refreshed along
        // with it.
        updatePlacardsForSelectionInTextView(firstTextView());
    }
    return *m_selectionPlacard;
}

void QVXMLPageController::tabStyleShortcutDidChange()
{
    m_tabStyleShortcutEnabled = qv::UserDefaultsController::sharedUserDefaultsController().valueForKeyPath(QVTabStyleShortcutEnabledKeyPath).toBool();
    qv::TextView* view = activeTextView();
    // The active view may show another page's text, and its selection must not end up in this
    // page's placards.
    if (view && view->textStorage() == &textStorage())
        updatePlacardsForSelectionInTextView(view);
}

QXPlacardPopovers& QVXMLPageController::placardPopovers()
{
    // Made on first use and kept for all placards, so they share one set of popovers.
    if (!m_placardPopovers)
        m_placardPopovers = std::make_unique<QXPlacardPopovers>(*this);
    return *m_placardPopovers;
}

qv::Popover* QVXMLPageController::placardPopover() const
{
    // Only looks: asking for the popover does not create the popovers object.
    return m_placardPopovers ? m_placardPopovers->popover() : nullptr;
}

QXPlacardView* QVXMLPageController::placardForOption(const QString& option)
{
    // Returns a placard this controller owns, made on first request and fitted to its title. The
    // "none" option gives null silently, an unknown option gives null with a warning.
    QXPlacardView* placard = nullptr;
    if (option == QXStatusOptionStats) {
        placard = &wordCountPlacard();
    } else if (option == QXStatusOptionShortcuts) {
        placard = &shortcutsPlacard();
    } else if (option == QXStatusOptionSelectionInfo) {
        placard = &selectionPlacard();
    } else if (option == QXStatusOptionKind) {
        placard = &makePlacard(m_kindPlacard, QStringLiteral("Kind Placard"), QXStatusOptionKind, {});
        placard->setTitle(qv::localizedString(QStringLiteral("Story Sheet")));
    } else if (option != QXStatusOptionNone) {
        qWarning().noquote() << QStringLiteral("Unknown file status option %1").arg(option);
    }
    if (placard)
        placard->sizeToFit();
    return placard;
}

// Sorts the selection into a place, testing from the most basic condition on: no view, no
// selection, a field, a label, anything else. The field test has to precede the label test,
// because a field's text is a text node too and would otherwise count as a label.
qvsheets::ShortcutTexts QVXMLPageController::shortcutTextsForTextView(qv::TextView* view) const
{
    using qvsheets::SelectionPlace;
    if (!view)
        return qvsheets::shortcutTexts(SelectionPlace::NoView);
    const qv::Range selection = view->selectedRange();
    if (selection.location == qv::NotFound)
        return qvsheets::shortcutTexts(SelectionPlace::NoSelection);
    qv::RefPtr<QVXMLNode> node = nodeContainingRange(selection);
    // The text of a field is the field's: its kind names it.
    auto* element = dynamic_cast<QVXMLStorageElement*>(node && node->nodeType() == XML_TEXT_NODE ? node->parentNode().get() : node.get());
    qv::RefPtr<QVXMLStorageElement> field = element ? element->editableElement() : nullptr;
    // Outside an editable element the node's own element is asked for its kind. Plain sheet text
    // then reports Other and falls through to the label test below.
    if (!field && element)
        field = qv::RefPtr<QVXMLStorageElement>(element);
    if (field && field->sheetFieldKind() != QVSheetFieldKind::Other)
        return qvsheets::shortcutTexts(SelectionPlace::Field, field->sheetFieldKind());
    if (node && node->nodeType() == XML_TEXT_NODE)
        return qvsheets::shortcutTexts(SelectionPlace::SheetLabel);
    return qvsheets::shortcutTexts(SelectionPlace::Other);
}

void QVXMLPageController::updatePlacardsForSelectionInTextView(qv::TextView* view)
{
    // Both titles come from one look-up of the selection, which is skipped while neither placard
    // exists.
    if (!m_shortcutsPlacard && !m_selectionPlacard)
        return;
    const qvsheets::ShortcutTexts texts = shortcutTextsForTextView(view);
    if (m_selectionPlacard)
        showPlacardTitle(*m_selectionPlacard, texts.selection);
    if (m_shortcutsPlacard)
        showPlacardTitle(*m_shortcutsPlacard, qvsheets::shortcutsPlacardTitle(texts));
}

qv::RefPtr<RDFResource> QVXMLPageController::makeResourceOfType(const QString&)
{
    // Null for every type: this page makes no resources.
    return nullptr;
}
