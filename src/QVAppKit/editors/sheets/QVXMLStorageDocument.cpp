/*
 * Reads an XHTML sheet into a tree, flows its display element into a text storage, and writes the
 * tree back with the text as typed. A sheet is parsed first, which also gives it a style manager
 * and an empty storage; text appears once setDisplayElement has loaded and flowed an element.
 * After that, changes come from two sides, told apart by the count in m_internalEditing: at zero,
 * a storage edit is the user's and moves the element ranges; above zero it is the sheet's own, and
 * the ranges are set again by the reflow when the count returns to zero. m_inReflow keeps a reflow
 * from starting inside another. QVSheetModelSource, at the end, wraps changes to the model in
 * undoable edits.
 */
#include "QVAppKit/editors/sheets/QVXMLStorageDocument.h"

#include "QVRDF/RDFResource.h"

#include "QVAppKit/editors/sheets/QVCSSStyleManager.h"
#include "QVAppKit/editors/sheets/QVImageElement.h"
#include "QVAppKit/editors/sheets/QVLinkElement.h"
#include "QVAppKit/editors/sheets/QVListElement.h"
#include "QVAppKit/editors/sheets/QVListItemElement.h"
#include "QVAppKit/editors/sheets/QVObjectElement.h"
#include "QVAppKit/editors/sheets/QVParagraphElement.h"
#include "QVAppKit/editors/sheets/QVSelectElement.h"
#include "QVAppKit/editors/sheets/QVSheetModelEdit.h"
#include "QVAppKit/editors/sheets/QVTableCellElement.h"
#include "QVAppKit/editors/sheets/QVTableElement.h"
#include "QVAppKit/editors/sheets/QVTableRowElement.h"
#include "QVAppKit/editors/sheets/QVXMLStorageElement.h"
#include "QVAppKit/editors/sheets/QVXMLStorageSupport.h"

#include "QVXML/QVXMLText.h"

#include "platform/foundation/Exception.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/RegularFile.h"
#include "platform/foundation/UndoManager.h"

#include <QUuid>

#include <algorithm>
#include <typeinfo>
#include <utility>

QVXMLStorageDocument::QVXMLStorageDocument()
{
    setClientKind(ClientKind);
}

QVXMLStorageDocument::~QVXMLStorageDocument()
{
    setClientKind(0);
    // The storage is reference counted and may outlive the document, so it must not keep a pointer
    // to it. A delegate someone else has set since is left in place.
    if (m_textStorage && m_textStorage->delegate() == this)
        m_textStorage->setDelegate(nullptr);
}

QStringList QVXMLStorageDocument::elementClassNames()
{
    return { QStringLiteral("p"), QStringLiteral("h1"), QStringLiteral("table"), QStringLiteral("tr"), QStringLiteral("td"),
        QStringLiteral("a"), QStringLiteral("ol"), QStringLiteral("ul"), QStringLiteral("li"), QStringLiteral("img"),
        QStringLiteral("select"), QStringLiteral("object") };
}

qv::RefPtr<QVXMLElementClassMap> QVXMLStorageDocument::defaultNodeClasses() const
{
    // Built on first use and then shared by every document, so a change made to the returned map
    // would reach all of them.
    static const qv::Ref<QVXMLElementClassMap> map = [] {
        auto classes = qv::make<QVXMLElementClassMap>();
        // Every listed name first gets the general flow class, and the lines below give it its
        // own. A name added to the list without such a line still flows as a plain storage
        // element.
        for (const QString& name : elementClassNames())
            classes->setClass<QVXMLStorageElement>(XHTMLNamespace, name);
        classes->setClass<QVParagraphElement>(XHTMLNamespace, QStringLiteral("p"));
        classes->setClass<QVParagraphElement>(XHTMLNamespace, QStringLiteral("h1"));
        classes->setClass<QVTableElement>(XHTMLNamespace, QStringLiteral("table"));
        classes->setClass<QVTableRowElement>(XHTMLNamespace, QStringLiteral("tr"));
        classes->setClass<QVTableCellElement>(XHTMLNamespace, QStringLiteral("td"));
        classes->setClass<QVLinkElement>(XHTMLNamespace, QStringLiteral("a"));
        classes->setClass<QVListElement>(XHTMLNamespace, QStringLiteral("ol"));
        classes->setClass<QVListElement>(XHTMLNamespace, QStringLiteral("ul"));
        classes->setClass<QVListItemElement>(XHTMLNamespace, QStringLiteral("li"));
        classes->setClass<QVImageElement>(XHTMLNamespace, QStringLiteral("img"));
        classes->setClass<QVSelectElement>(XHTMLNamespace, QStringLiteral("select"));
        classes->setClass<QVObjectElement>(XHTMLNamespace, QStringLiteral("object"));
        // XHTML elements not listed, html and body among them, take this class. documentWithData
        // and body() both cast to it, so a sheet could not be opened without this entry.
        classes->setClass<QVXMLStorageElement>(XHTMLNamespace, DefaultElementKey);
        return classes;
    }();
    return qv::RefPtr<QVXMLElementClassMap>(map);
}

void QVXMLStorageDocument::init()
{
    QVXMLDocument::init();
    // A document made without data has no style sheets, hence no style manager.
    m_styleManager = nullptr;
    m_internalEditing = 0;
}

bool QVXMLStorageDocument::initWithData(const QByteArray& data, const QUrl& baseURL, const qv::ValueDictionary& arguments, qv::Error* error)
{
    qv::ValueDictionary withWhitespace = arguments;
    withWhitespace.insert(QVXMLDocumentSkipWhitespaceKey, true);
    if (!QVXMLDocument::initWithData(data, baseURL, withWhitespace, error))
        return false;
    // The manager is built from the parsed tree and the resolver held at this moment, so
    // setURLResolver has to be called before initWithData; a resolver set later does not reach it
    // from here.
    m_styleManager = QVCSSStyleManager::styleManagerForXMLDocument(*this, m_urlResolver);
    setTextStorage(QVXMLStorage::create());
    return true;
}

// Gives each failure to read a sheet the same code and title; only the reason tells them apart.
static qv::Error sheetError(const QString& reason)
{
    return qv::Error(qv::ErrorDomain::Cocoa, qv::CocoaError::FileReadCorruptFile, QStringLiteral("The story sheet couldn't be read."), reason);
}

qv::Result<qv::Ref<QVXMLStorageDocument>> QVXMLStorageDocument::documentWithData(const QByteArray& data, const QUrl& baseURL, const QVCSSStyleSheet::URLResolver& resolver)
{
    // Checked before any parsing. The limit is 4 << 20 = 4194304 bytes: a sheet of exactly that
    // size is read, one byte more is refused.
    if (data.size() > MaximumSheetSize)
        return std::unexpected(sheetError(QStringLiteral("The sheet is larger than %1 bytes.").arg(MaximumSheetSize)));
    auto document = qv::make<QVXMLStorageDocument>();
    document->setURLResolver(resolver);
    // A qv::Exception thrown while parsing becomes an error result here, so callers have one way
    // of failure to handle.
    try {
        if (!document->initWithData(data, baseURL, {}, nullptr))
            return std::unexpected(sheetError(QStringLiteral("The sheet holds no XML document.")));
    } catch (const qv::Exception& exception) {
        return std::unexpected(sheetError(exception.reason()));
    }
    qv::RefPtr<QVXMLElement> root = document->documentElement();
    // The cast yields null both for a missing root and for a root of another class, and the test
    // then ends before localName is asked of it. An element named html outside the XHTML namespace
    // is refused by the same cast.
    if (!dynamic_cast<QVXMLStorageElement*>(root.get()) || root->localName() != QStringLiteral("html"))
        return std::unexpected(sheetError(QStringLiteral("The sheet is not an XHTML page.")));
    return qv::Ref<QVXMLStorageDocument>(*document);
}

qv::Result<qv::Ref<QVXMLStorageDocument>> QVXMLStorageDocument::documentWithContentsOfURL(const QUrl& url, const QVCSSStyleSheet::URLResolver& resolver)
{
    QUrl fileURL = url;
    if (!url.isLocalFile()) {
        // An empty resolver counts as no answer. The resolver is asked once, and what it returns
        // must already be a local file.
        std::optional<QUrl> resolved = resolver ? resolver(url) : std::nullopt;
        if (!resolved || !resolved->isLocalFile())
            return std::unexpected(qv::Error(qv::ErrorDomain::Cocoa, qv::CocoaError::FileReadUnsupportedScheme, QStringLiteral("The story sheet couldn't be opened."), QStringLiteral("No file is known for %1.").arg(url.toString())));
        fileURL = *resolved;
    }
    // Opened without blocking and bounded: a FIFO or a device is refused rather than waited on.
    qv::Result<QByteArray> data = qv::RegularFile::read(fileURL.toLocalFile(), MaximumSheetSize);
    if (!data)
        return std::unexpected(data.error());
    // The resolved file, not the URL asked for, becomes the base, so relative links in the sheet
    // are looked up beside the file that was read.
    return documentWithData(*data, fileURL, resolver);
}

// Changes only which storage reports to this document. Nothing is flowed into the new one here;
// setDisplayElement does that.
void QVXMLStorageDocument::setTextStorage(const qv::RefPtr<QVXMLStorage>& storage)
{
    if (storage == m_textStorage)
        return;
    if (m_textStorage && m_textStorage->delegate() == this)
        m_textStorage->setDelegate(nullptr);
    m_textStorage = storage;
    if (m_textStorage)
        m_textStorage->setDelegate(this);
}

qv::RefPtr<QVXMLStorageElement> QVXMLStorageDocument::body()
{
    // Stays registered after the call, so later XPath queries on this document can use the xhtml
    // prefix too.
    registerXPathPrefix(QStringLiteral("xhtml"), XHTMLNamespace);
    // "/xhtml:html/xhtml:body" walked along the tree: the first body of the top html element.
    const ::xmlNode* body = nullptr;
    QVXMLStorageSupport::visitXHTMLChildren(xmlDoc(), "html", [&](const ::xmlNode& html) {
        QVXMLStorageSupport::visitXHTMLChildren(&html, "body", [&](const ::xmlNode& found) {
            // A body without a wrapper is passed over and the search goes on to the next one;
            // returning false ends both walks at the first that has one.
            body = QVXMLWrapperOf(&found) ? &found : nullptr;
            return !body;
        });
        return !body;
    });
    return qv::RefPtr<QVXMLStorageElement>(dynamic_cast<QVXMLStorageElement*>(QVXMLWrapperOf(body)));
}

qv::MutableAttributedString* QVXMLStorageDocument::flowText() const
{
    if (m_gathered)
        return m_gathered.get();
    return m_textStorage.get();
}

void QVXMLStorageDocument::setDisplayElement(QVXMLStorageElement& element)
{
    QV_ASSERT(m_textStorage, QStringLiteral("A story sheet needs a text storage to show an element"));
    // The words are counted once, when first asked for, and the storage processes its edits (attribute
    // fixing, its observers) once.
    const QVXMLStorage::WordCountDeferral deferral(m_textStorage.get());
    // Opened before the text is emptied: with the count above zero, edited() ignores the deletion
    // instead of moving the ranges of the element shown until now. Attribute edits still waiting
    // go to that element first.
    beginEditing();
    m_textStorage->beginEditing();
    try {
        m_textStorage->deleteCharactersInRange({ 0, m_textStorage->length() });
        m_displayElement = qv::RefPtr<QVXMLStorageElement>(&element);
        // Node by node, the flow's thousand small inserts into the storage's run tree cost more than
        // gathering a plain text and handing it over in one edit.
        m_gathered = QVGatheredText::create();
        // Loading comes after m_gathered is set, so whatever it adds through flowText lands in the
        // gathered text and not in the storage.
        doLoad();
        reflow();
        // Clearing m_gathered makes flowText name the storage again before the text is handed
        // over.
        const qv::Ref<QVGatheredText> gathered(*std::exchange(m_gathered, nullptr));
        // The storage walks the whole text again to fix paragraph styles and attachments: the gathered
        // runs are checked at their boundaries instead, and handed over as fixed when nothing needs it.
        const bool fixed = gathered->needsNoFixing();
        auto [text, runs] = gathered->take();
        if (fixed)
            m_textStorage->replaceAllWithFixedRuns(text, std::move(runs));
        else
            m_textStorage->replaceCharactersWithRuns({ 0, m_textStorage->length() }, text, std::move(runs));
    } catch (...) {
        // Nothing half flowed stays shown, and closing the brackets flows nothing again.
        m_gathered = nullptr;
        // Without a display element, the reflow that endEditing may start returns at once, so a
        // failed flow is not tried a second time.
        m_displayElement = nullptr;
        m_textStorage->endEditing();
        endEditing();
        throw;
    }
    // Closed while the document's bracket is still open, so textStorageWillProcessEditing sees a
    // change of the sheet's own and does not reflow for it.
    m_textStorage->endEditing();
    // The flow above is the reflow closing the bracket would run: nothing has changed since.
    if (m_internalEditing == 1 && !m_inReflow)
        --m_internalEditing;
    else
        endEditing();
}

static QVXMLStorageElement& storageDocumentElement(const QVXMLDocument& document)
{
    auto* element = dynamic_cast<QVXMLStorageElement*>(document.documentElement().get());
    QV_ASSERT(element, QStringLiteral("documentElement is not an QVXMLStorageElement"));
    return *element;
}

void QVXMLStorageDocument::doLoad()
{
    storageDocumentElement(*this).doLoad();
}

void QVXMLStorageDocument::doUnload()
{
    storageDocumentElement(*this).doUnload();
}

void QVXMLStorageDocument::reflow()
{
    QV_ASSERT(!m_inReflow, QStringLiteral("reflowing in reflow"));
    qv::MutableAttributedString* text = flowText();
    // Closing a bracket before anything is shown ends here, so the tree can be edited without a
    // display element or a storage.
    if (!m_displayElement || !text)
        return;
    m_inReflow = true;
    ++m_reflowCount;
    try {
        m_displayElement->reflow(*text, 0);
    } catch (...) {
        m_inReflow = false;
        throw;
    }
    // The element's length must equal the text's: 120 characters flowed into a text holding 121
    // means a stray character that no element accounts for, and every later range would be off.
    // The flag is cleared before the check, so a failure does not block the next reflow.
    const qint64 flowed = m_displayElement->range().length;
    const qint64 stored = text->length();
    m_inReflow = false;
    QV_ASSERT(flowed == stored, QStringLiteral("Inconsistent state after reflow %1-%2").arg(flowed).arg(stored));
}

void QVXMLStorageDocument::beginEditing()
{
    // The sheet's own changes move text without telling the elements edit by edit: the attribute edits
    // gathered before them go first, while their ranges still name the text the elements hold.
    if (m_internalEditing == 0)
        deliverGatheredAttributeEdits();
    ++m_internalEditing;
}

void QVXMLStorageDocument::endEditing()
{
    // Calls must pair with beginEditing. With two nested brackets the count goes from 2 to 1
    // without a flow and from 1 to 0 with one; a count that never returns to zero would make
    // edited() ignore the user's typing.
    --m_internalEditing;
    if (m_internalEditing == 0 && !m_inReflow)
        reflow();
}

void QVXMLStorageDocument::changeInOneFlow(const std::function<void()>& changes)
{
    // The brackets nest as an inserted child's do: the text's outside the document's, so that the text
    // processes its edits once, after the flow.
    qv::MutableAttributedString* text = flowText();
    // The pointer is taken once and used for both ends of the bracket, so the text that was opened
    // is the one closed even if flowText names another by then.
    if (text)
        text->beginEditing();
    beginEditing();
    ++m_flowDeferrals;
    try {
        changes();
    } catch (...) {
        // The changes made before the failure remain in the tree, so the bracket is closed and
        // flowed as usual before the exception goes on.
        --m_flowDeferrals;
        endEditing();
        if (text)
            text->endEditing();
        throw;
    }
    // Lowered before the bracket closes, so defersFlow is false again, unless an outer call still
    // defers, by the time the closing flow runs.
    --m_flowDeferrals;
    endEditing();
    if (text)
        text->endEditing();
}

qv::Ref<qv::Font> QVXMLStorageDocument::fontForStyle(const QVCSSStyle& style)
{
    const FontKey key { style.fontFamily(), style.fontSize(), style.fontWeight(), style.fontStyle() };
    if (auto found = m_fonts.constFind(key); found != m_fonts.constEnd())
        return *found;
    qv::Ref<qv::Font> font = style.font();
    m_fonts.insert(key, font);
    return font;
}

const QString& QVXMLStorageDocument::listItemStart(const qv::TextList& list, qint64 itemNumber)
{
    // Only the marker format and the number form the key, so itemStart must not come to depend on
    // anything else in the list. The reference returned points into the hash, where a later
    // insertion may move entries: copy it before asking for another.
    const std::pair<QString, qint64> key { list.markerFormat(), itemNumber };
    if (auto found = m_listItemStarts.constFind(key); found != m_listItemStarts.constEnd())
        return *found;
    return *m_listItemStarts.insert(key, QVListItemElement::itemStart(list, itemNumber));
}

const QUrl& QVXMLStorageDocument::baseURL() const
{
    // Asked for every link and image that flows: the tree's bytes are compared before any string is made.
    const char* base = xmlDoc() ? reinterpret_cast<const char*>(xmlDoc()->URL) : nullptr;
    // On the first call both sources may be null and compare equal, so the empty URL is what
    // forces the parse. A document without a base URL therefore parses again on each call.
    if (qstrcmp(m_baseURLSource, base) != 0 || m_baseURL.isEmpty()) {
        m_baseURLSource = QByteArray(base);
        m_baseURL = QUrl(baseURI());
    }
    return m_baseURL;
}

QString QVXMLStorageDocument::uniqueID()
{
    // The Id128 form has no braces or hyphens. The letters in front matter because an XML ID may
    // not begin with a digit, as a bare UUID often would.
    return QStringLiteral("id") + QUuid::createUuid().toString(QUuid::Id128).toUpper();
}

void QVXMLStorageDocument::gatherAttributeEdits(const std::function<void()>& edits)
{
    ++m_attributeEditGathering;
    try {
        edits();
    } catch (...) {
        // The edits made before the failure are already in the text, so the elements are still
        // told of them.
        --m_attributeEditGathering;
        deliverGatheredAttributeEdits();
        throw;
    }
    --m_attributeEditGathering;
    // Delivers at the end of a nested call as well, not just the outermost: the inner pass's edits
    // do not wait for the outer one.
    deliverGatheredAttributeEdits();
}

void QVXMLStorageDocument::deliverGatheredAttributeEdits()
{
    if (m_gatheredAttributeEdits.empty())
        return;
    // The list is emptied before the walk, so an edit arriving during it starts a new list and
    // none is delivered twice. Without a display element the edits are dropped, as there are no
    // ranges to update.
    std::vector<qv::Range> edits = std::exchange(m_gatheredAttributeEdits, {});
    if (!m_displayElement)
        return;
    // One forward walk needs the ranges in text order. Edits at one place keep the order they were
    // made in: {40,5}, {10,3}, {40,2} become {10,3}, {40,5}, {40,2}.
    std::stable_sort(edits.begin(), edits.end(), [](qv::Range a, qv::Range b) { return a.location < b.location; });
    m_displayElement->updateAttributeRanges(edits);
}

void QVXMLStorageDocument::edited(QVXMLStorage&, quint64 editedMask, qv::Range range, qint64 changeInLength)
{
    // During the sheet's own changes the ranges are left alone; the reflow at the end of the
    // bracket sets them.
    if (m_internalEditing != 0 || !m_displayElement)
        return;
    const bool attributesOnly = !(editedMask & qv::TextStorageEditActions::EditedCharacters) && changeInLength == 0;
    if (attributesOnly && m_attributeEditGathering > 0) {
        m_gatheredAttributeEdits.push_back(range);
        return;
    }
    // Gathered edits were made first: the ranges they name are the text's before this edit.
    deliverGatheredAttributeEdits();
    m_displayElement->updateRange(range, changeInLength);
}

void QVXMLStorageDocument::textStorageWillProcessEditing(qv::TextStorage&, quint64 editedMask, qv::Range editedRange, qint64)
{
    // Comes before the test below, so gathered edits reach the elements even when no reflow
    // follows.
    deliverGatheredAttributeEdits();
    if (m_internalEditing != 0 || m_inReflow)
        return;
    if (editedMask & qv::TextStorageEditActions::EditedCharacters)
        reflowAfterEdit(editedRange);
}

void QVXMLStorageDocument::reflowAfterEdit(qv::Range edited)
{
    // The edit has already moved every range (`edited` above): the children before and after the one
    // it touched keep their text and places, so reflowing that one child is what a whole reflow would
    // do, as long as the display element's own reflow is only the sum of its children's.
    QVXMLNode* touched = nullptr;
    QVXMLNode* last = nullptr;
    // The exact type is compared, not a cast: a subclass may add to or arrange its children's text
    // in its own reflow, which reflowing one child would miss.
    if (m_displayElement && m_textStorage && typeid(*m_displayElement) == typeid(QVXMLStorageElement)) {
        const qint64 origin = m_displayElement->range().location;
        QVXMLStorageSupport::visitChildren(*m_displayElement, false, [&](QVXMLNode& child) {
            const qv::Range range = QVXMLStorageSupport::childRange(child, origin);
            // The child must hold the whole edit. With children at 0 to 10 and 10 to 25, an edit
            // {12,1} belongs to the second. An edit {8,4} ends at 12, past the first, and the
            // second starts after 8, so the walk stops with none and everything is reflowed.
            if (range.location != qv::NotFound && range.length > 0 && range.location <= edited.location && edited.end() <= range.end())
                touched = &child;
            return !touched && (range.location == qv::NotFound || range.location <= edited.location);
        });
        QVXMLStorageSupport::visitChildren(*m_displayElement, true, [&](QVXMLNode& child) {
            if (child.rangeInParent().location != qv::NotFound)
                last = &child;
            return !last;
        });
    }
    // Holds both children through the reflow, since they are used again after it and the tree
    // might let go of them meanwhile.
    const qv::RefPtr<QVXMLNode> keptTouched(touched), keptLast(last);
    if (!touched || !last) {
        reflow();
        return;
    }
    QV_ASSERT(!m_inReflow, QStringLiteral("reflowing in reflow"));
    const qv::Range before = touched->range();
    m_inReflow = true;
    ++m_reflowCount;
    qint64 end = 0;
    try {
        end = QVXMLStorageSupport::reflow(*touched, *m_textStorage, before.location);
    } catch (...) {
        m_inReflow = false;
        throw;
    }
    m_inReflow = false;
    // A child that came out another length, or children that no longer add up to the display element
    // (an edit across two of them), take the whole reflow and its checks.
    const qv::Range display = m_displayElement->range();
    // For a child that was at {10,15}, the reflow must end at 25 again; 26 would leave every later
    // sibling one place off. The last child's end plus the element's closing text must also meet
    // the element's end, and the element must span the storage. m_inReflow is already cleared, as
    // reflow() asserts.
    if (end != before.end() || last->range().end() + m_displayElement->afterContentLength() != display.end()
        || display.length != m_textStorage->length())
        reflow();
}

QByteArray QVXMLStorageDocument::XHTMLData()
{
    if (m_displayElement && m_textStorage) {
        const QString text = m_textStorage->string();
        // Walks in document order and stops at the first node outside the display element, so text
        // elsewhere, such as in the head, is written as the tree holds it.
        for (qv::RefPtr<QVXMLNode> node = m_displayElement->firstChild(); node && node->isDescendantOfNode(m_displayElement.get()); node = node->next()) {
            auto* textNode = dynamic_cast<QVXMLText*>(node.get());
            const qv::Range range = node->range();
            // A node with no place in the flow, or whose range runs past the text, keeps its own
            // characters.
            if (!textNode || range.location == qv::NotFound || range.end() > text.size())
                continue;
            const QString typed = text.mid(range.location, range.length);
            // Nodes whose text is the same are not set, so saving leaves untouched parts of the
            // tree alone.
            if (typed != textNode->string())
                textNode->setString(typed);
        }
    }
    return XMLData();
}

qv::RefPtr<RDFResource> QVSheetModelSource::makeResourceOfType(const QString&)
{
    return nullptr;
}

qv::RefPtr<RDFResource> QVSheetModelSource::addImage(const QImage&, const QUrl&)
{
    return nullptr;
}

void QVSheetModelSource::performModelEdit(const QString& actionName, const std::function<void(QVSheetModelEdit&)>& change)
{
    RDFModel* items = model();
    if (!items)
        return;
    QVSheetModelEdit edit(*items);
    // The change runs at once, and commit is reached only if it returns: when it throws, no undo
    // step is registered here.
    change(edit);
    edit.commit(modelUndoManager(), actionName);
}

void QVSheetModelSource::undoableReplaceValue(RDFItem* oldValue, RDFItem* newValue, const QString& property, RDFResource& resource)
{
    performModelEdit(qv::localizedString(QStringLiteral("Change Value")), [&](QVSheetModelEdit& edit) {
        // The resource is named to the edit before its value is replaced, while it still holds the
        // old one.
        edit.watch(&resource);
        resource.replaceValue(oldValue, property, newValue);
    });
}
