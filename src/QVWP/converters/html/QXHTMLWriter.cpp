/*
 * Builds an XHTML document from the styled text as a libxml2 tree and serialises it as UTF-8.
 * startEncoding makes the tree, writes the head and leaves the body open; the block and inline
 * methods then append to whichever element is on top of a stack, so each push needs its pop.
 * Formatting that no existing style describes gets an automatic style, collected in a second style
 * sheet while the body is written. endEncoding adds the rules of those styles to the head, so it
 * has to run after the last paragraph and before data(), which indents the tree and dumps it. The
 * encoding methods use the tree and both style sheets without checking them, so startEncoding
 * comes first.
 */
#include "QVWP/converters/html/QXHTMLWriter.h"

#include "QVWP/additions/QVWPParagraphStyleAdditions.h"
#include "QVWP/converters/QVConverterDocumentAttributes.h"
#include "QVWP/converters/html/QXHTMLAdditions.h"
#include "QVWP/converters/writer/QXXMLTree.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVOutline.h"
#include "QVWP/textobjects/QXMarkerIcon.h"
#include "QVWP/textobjects/QXTextMarker.h"
#include "QVWP/util/QVWPFileManagerAdditions.h"
#include "QVWP/util/QVWPURLAdditions.h"
#include "QVWP/util/QXBitmapConversion.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/AttributedString.h"
#include "platform/text/FileWrapper.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/TextAttachment.h"
#include "platform/text/TextAttachmentCell.h"
#include "platform/text/TextList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <libxml/tree.h>

#include <cmath>

namespace {

QByteArray xmlText(const QString& text)
{
    return QXXMLCleanText(text).toUtf8();
}

// Borrows the array's buffer, so the pointer is good only while the array lives. A temporary
// passed straight into a libxml2 call lasts until that call returns, by which time libxml2 has
// made its copy.
const xmlChar* xml(const QByteArray& bytes)
{
    return reinterpret_cast<const xmlChar*>(bytes.constData());
}

// Tests the leading signature bytes of PNG and JPEG, whatever the file is called.
bool isPictureData(const QByteArray& data)
{
    return data.startsWith(QByteArrayLiteral("\x89PNG\r\n\x1a\n")) || data.startsWith(QByteArrayLiteral("\xff\xd8\xff"));
}

} // namespace

// Owns the document. The stack holds borrowed nodes, which xmlFreeDoc releases along with the
// document they are linked into, so they must not be freed one by one.
struct QXHTMLWriter::Tree {
    xmlDocPtr document { nullptr };
    std::vector<xmlNodePtr> stack;
    ~Tree()
    {
        if (document)
            xmlFreeDoc(document);
    }
};

QXHTMLWriter::QXHTMLWriter(qv::Ref<qv::AttributedString> attributedString)
    : QXAttributedStringWriter(std::move(attributedString))
{
}

// Defined here, where Tree is a complete type, as the owning pointer needs that to delete it.
QXHTMLWriter::~QXHTMLWriter() = default;

// The sheet chosen in encodeHead, which may be the default one; it is not set before encoding has
// started.
qv::RefPtr<QVStylesheet> QXHTMLWriter::stylesheet()
{
    return m_stylesheet;
}

// Links the new element under the top of the stack but does not open it: a caller that wants
// children in it pushes the result, while empty elements such as img and link are left unpushed.
void* QXHTMLWriter::appendElement(const char* name)
{
    xmlNodePtr node = xmlNewDocNode(m_tree->document, nullptr, reinterpret_cast<const xmlChar*>(name), nullptr);
    xmlAddChild(m_tree->stack.back(), node);
    return node;
}

void QXHTMLWriter::pushElement(void* element)
{
    m_tree->stack.push_back(static_cast<xmlNodePtr>(element));
}

void QXHTMLWriter::popElement()
{
    // The root stays on the stack even after an unmatched pop, so appending has a parent at all
    // times after startEncoding.
    if (m_tree->stack.size() > 1)
        m_tree->stack.pop_back();
}

// Takes the raw value; libxml2 escapes quotes and ampersands when it serialises. xmlNewProp does
// not look for an existing attribute of that name, so set each one once per element.
void QXHTMLWriter::setAttribute(void* element, const char* name, const QString& value)
{
    xmlNewProp(static_cast<xmlNodePtr>(element), reinterpret_cast<const xmlChar*>(name), xml(xmlText(value)));
}

void QXHTMLWriter::appendText(const QString& text)
{
    const QByteArray bytes = xmlText(text);
    if (bytes.isEmpty())
        return;
    // libxml2 merges a text node into a text node just before it and frees the new one, so the
    // node must not be kept or used after this call.
    xmlAddChild(m_tree->stack.back(), xmlNewDocTextLen(m_tree->document, xml(bytes), int(bytes.size())));
}

void QXHTMLWriter::startEncoding()
{
    // Replacing the tree frees the one from an earlier run, so each run starts with a new document
    // and an empty stack.
    m_tree = std::make_unique<Tree>();
    m_tree->document = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
    m_tree->document->standalone = 1;
    xmlCreateIntSubset(m_tree->document, reinterpret_cast<const xmlChar*>("html"), reinterpret_cast<const xmlChar*>("-//W3C//DTD XHTML 1.1//EN"),
        reinterpret_cast<const xmlChar*>("http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd"));
    xmlNodePtr root = xmlNewDocNode(m_tree->document, nullptr, reinterpret_cast<const xmlChar*>("html"), nullptr);
    xmlNewProp(root, reinterpret_cast<const xmlChar*>("xmlns"), reinterpret_cast<const xmlChar*>("http://www.w3.org/1999/xhtml"));
    xmlDocSetRootElement(m_tree->document, root);
    // The root has to be on the stack before encodeHead, since appendElement takes its parent from
    // there.
    m_tree->stack.push_back(root);
    m_listLevel = 0;
    encodeHead();
    // The body is not popped here: it stays open to receive the blocks until endEncoding cuts the
    // stack back.
    pushElement(appendElement("body"));
}

// Called twice in a run, for the document's style sheet in encodeHead and for the automatic styles
// in endEncoding. Besides returning the rules it records the class name of each style that has a
// name.
QString QXHTMLWriter::rulesForStyles(const QList<qv::Ref<QVStyle>>& styles)
{
    QString rules;
    for (const auto& style : styles) {
        const QString name = QXHTMLAdditions::cssClassName(*style);
        if (!style->styleName().isEmpty())
            m_styleMap.insert(style->styleName(), name);
        // Both values go in through one arg() call, so a "%1" inside either would not be taken for
        // a placeholder.
        rules += QStringLiteral(".%1 { %2}\n").arg(name, QXHTMLAdditions::cssDeclarations(*style));
    }
    return rules;
}

void QXHTMLWriter::encodeHead()
{
    xmlNodePtr head = static_cast<xmlNodePtr>(appendElement("head"));
    pushElement(head);
    const qv::Value title = documentAttributes().value(NSTitleDocumentAttribute);
    // XHTML requires a title element, so a missing, empty or non-string title is replaced rather
    // than left out.
    const QString titleText = title.kind() == qv::Value::Kind::String && !title.toString().isEmpty() ? title.toString() : QStringLiteral("Untitled");
    pushElement(appendElement("title"));
    appendText(titleText);
    popElement();

    // The base class is named explicitly because this class's own stylesheet() would only return
    // the member being set here.
    m_stylesheet = QXAttributedStringWriter::stylesheet();
    if (!m_stylesheet)
        m_stylesheet = QVStylesheet::defaultStylesheet();
    // The automatic sheet and the name map start empty on each run; styles left from an earlier
    // run would otherwise be matched again and have their rules written.
    m_automaticStylesheet = qv::make<QVStylesheet>();
    m_styleMap.clear();

    const qv::Value paths = documentAttributes().value(QXHTMLStylesheetPath);
    // With an array of paths the document links to its style sheets and gets no style element,
    // which endEncoding takes as the sign to add no rules. An empty array counts too, and then
    // there are neither links nor rules.
    if (paths.kind() == qv::Value::Kind::Array) {
        for (const qv::Value& path : paths.toArray()) {
            void* link = appendElement("link");
            setAttribute(link, "rel", QStringLiteral("stylesheet"));
            setAttribute(link, "href", path.toString());
            setAttribute(link, "type", QStringLiteral("text/css"));
        }
    } else {
        void* style = appendElement("style");
        setAttribute(style, "type", QStringLiteral("text/css"));
        pushElement(style);
        appendText(rulesForStyles(m_stylesheet->styles()));
        popElement();
    }
    popElement();
}

void QXHTMLWriter::endEncoding()
{
    // The rules of the automatic styles follow the style sheet's, in the order they were made.
    xmlNodePtr root = m_tree->stack.front();
    // The style element is looked up in the tree, among the direct children of the head; its
    // absence means that the style sheets are linked.
    xmlNodePtr styleElement = nullptr;
    for (xmlNodePtr child = root->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE && xmlStrEqual(child->name, reinterpret_cast<const xmlChar*>("head"))) {
            for (xmlNodePtr inner = child->children; inner; inner = inner->next) {
                if (inner->type == XML_ELEMENT_NODE && xmlStrEqual(inner->name, reinterpret_cast<const xmlChar*>("style")))
                    styleElement = inner;
            }
        }
    }
    if (styleElement) {
        const QByteArray rules = xmlText(rulesForStyles(m_automaticStylesheet->styles()));
        if (!rules.isEmpty())
            xmlNodeAddContentLen(styleElement, xml(rules), int(rules.size()));
    }
    // Closes the body and anything still open above the root.
    m_tree->stack.resize(1);
}

// MARK: Layout and serialisation

namespace {

// Tells whether an element directly holds text that counts. A text node of exactly one white space
// character is passed over; longer runs of white space count as content, and so does a text node
// that is empty. Text deeper down is not looked at.
bool hasInlineContent(xmlNodePtr element)
{
    for (xmlNodePtr child = element->children; child; child = child->next) {
        if (child->type != XML_TEXT_NODE)
            continue;
        const xmlChar* content = child->content;
        const int length = content ? xmlStrlen(content) : 0;
        if (length != 1 || !(content[0] == ' ' || content[0] == '\t' || content[0] == '\n' || content[0] == '\r'))
            return true;
    }
    return false;
}

// Puts child elements on lines of their own, two blanks deeper per level: called with indent 0 for
// html, it sets head and body in by 2 and their children by 4. The added text is itself longer
// than one character, so hasInlineContent reports it on a second pass, and calling data() again
// does not indent the tree twice.
void prettify(xmlDocPtr document, xmlNodePtr element, int indent)
{
    if (!element->children || hasInlineContent(element))
        return;
    const QByteArray inner = "\n" + QByteArray(2 * (indent + 1), ' ');
    // Starts true so that the first child gets its line break as well. An element that follows
    // text gets none, as a break there would add white space to the text.
    bool previousIsElement = true;
    for (xmlNodePtr child = element->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE) {
            previousIsElement = false;
            continue;
        }
        // The break goes in before the child, and the loop moves on from the child, so inserted
        // nodes are not visited.
        if (previousIsElement)
            xmlAddPrevSibling(child, xmlNewDocTextLen(document, xml(inner), int(inner.size())));
        prettify(document, child, indent + 1);
        previousIsElement = true;
    }
    xmlNodePtr last = xmlGetLastChild(element);
    // Brings the closing tag onto its own line at the parent's depth, unless the element ends in
    // text.
    if (last && last->type == XML_ELEMENT_NODE) {
        const QByteArray outer = "\n" + QByteArray(2 * indent, ' ');
        xmlAddChild(element, xmlNewDocTextLen(document, xml(outer), int(outer.size())));
    }
}

} // namespace

std::optional<QByteArray> QXHTMLWriter::data()
{
    // Without startEncoding there is no tree and so no data.
    if (!m_tree || !m_tree->document)
        return std::nullopt;
    prettify(m_tree->document, xmlDocGetRootElement(m_tree->document), 0);
    xmlChar* buffer = nullptr;
    int size = 0;
    xmlDocDumpMemoryEnc(m_tree->document, &buffer, &size, "UTF-8");
    // The bytes are copied out because the buffer belongs to libxml2 and has to be released with
    // xmlFree.
    QByteArray bytes(reinterpret_cast<const char*>(buffer), size);
    xmlFree(buffer);
    return bytes;
}

// MARK: Styles to write

qv::Ref<QVStyle> QXHTMLWriter::paragraphStyleAtIndex(qint64 index, qv::Range* effectiveRange)
{
    // Finds the style whose class describes the paragraph in full. The paragraph's own style is
    // used if it matches the attributes, then an automatic style made earlier for the same
    // deviation, and only then a new one. effectiveRange is passed on to the attribute lookup and
    // may be null.
    const qv::ValueDictionary attributes = currentString().attributesAtIndex(index, effectiveRange);
    qv::Ref<QVStyle> defaultStyle = m_stylesheet->defaultParagraphStyle();
    auto* found = attributes.value(QVParagraphStyleAttributeName).object<QVStyle>();
    qv::Ref<QVStyle> style = found ? qv::Ref<QVStyle>(*found) : defaultStyle;
    // A default style that is a different object from this sheet's default is exchanged for it,
    // since the comparisons below go by pointer.
    if (style->isDefaultStyle() && style.ptr() != defaultStyle.ptr())
        style = defaultStyle;
    const bool isDefault = style.ptr() == defaultStyle.ptr();
    if (!isDefault && style->matchesParagraphStyle(attributes))
        return style;
    // Reuse needs the same parent as well as matching attributes, so equal deviations from two
    // different styles stay two automatic styles.
    for (const auto& automatic : m_automaticStylesheet->styles()) {
        if (automatic->isParagraphStyle() && automatic->parentStyle().get() == style.ptr() && automatic->matchesParagraphStyle(attributes))
            return automatic;
    }
    qv::Ref<QVStyle> derived = style->derivedParagraphOnlyStyleWithAttributes(attributes);
    // An empty difference means the named style will do. The default style is the exception: its
    // paragraphs get an automatic style even when nothing differs.
    if (derived->isEmpty() && !isDefault)
        return style;
    // The name is made unique against the sheet before the style joins it, and it follows the
    // pattern "P" plus a number, with "T" for the text styles below.
    derived->setStyleName(m_automaticStylesheet->uniqueNameForStyle(*derived, QStringLiteral("P%d")));
    m_automaticStylesheet->addStyle(derived);
    return derived;
}

// Finds the style for a run of characters; null means that the run looks just as its paragraph
// style says and needs no span. The caller uses effectiveRange to learn how far the run reaches.
qv::RefPtr<QVStyle> QXHTMLWriter::textStyleAtIndex(qint64 index, qv::Range* effectiveRange)
{
    const qv::ValueDictionary attributes = currentString().attributesAtIndex(index, effectiveRange);
    auto* characterStyle = attributes.value(QVTextStyleAttributeName).object<QVStyle>();
    if (!characterStyle) {
        auto* paragraph = attributes.value(QVParagraphStyleAttributeName).object<QVStyle>();
        qv::Ref<QVStyle> base = paragraph ? qv::Ref<QVStyle>(*paragraph) : m_stylesheet->defaultParagraphStyle();
        // Without a character style, only what differs from the paragraph style is kept, so a bold
        // word in a plain paragraph yields a style that carries just the bold.
        qv::Ref<QVStyle> diff = base->diffWithTextAttributes(attributes);
        if (diff->isEmpty())
            return nullptr;
        for (const auto& automatic : m_automaticStylesheet->styles()) {
            if (automatic->isTextStyle() && automatic->matchesTextAttributeDefinitionsInStyle(*diff))
                return automatic;
        }
        diff->setStyleName(m_automaticStylesheet->uniqueNameForStyle(*diff, QStringLiteral("T%d")));
        m_automaticStylesheet->addStyle(diff);
        return diff;
    }
    // A character style is used as it stands only if the run has no further formatting on top of
    // it; otherwise an automatic style is looked up or derived from it.
    if (characterStyle->matchesTextAttributes(attributes))
        return qv::RefPtr<QVStyle>(characterStyle);
    for (const auto& automatic : m_automaticStylesheet->styles()) {
        if (automatic->matchesTextAttributes(attributes))
            return automatic;
    }
    qv::Ref<QVStyle> derived = characterStyle->derivedTextStyleWithAttributes(attributes);
    derived->setStyleName(m_automaticStylesheet->uniqueNameForStyle(*derived, QStringLiteral("T%d")));
    m_automaticStylesheet->addStyle(derived);
    return derived;
}

// Screenplay elements get a fixed class from their pagination, whatever the style is called: a
// scene heading shown as "Slug Line" is still "sceneHeading". Other styles are named after their
// display name.
QString QXHTMLWriter::cssNameForStyle(const QVStyle& style)
{
    switch (style.paginationStyle()) {
    case QVStyle::PaginateSceneHeading: return QStringLiteral("sceneHeading");
    case QVStyle::PaginateAction: return QStringLiteral("action");
    case QVStyle::PaginateCharacter: return QStringLiteral("character");
    case QVStyle::PaginateParenthetical: return QStringLiteral("parenthetical");
    case QVStyle::PaginateDialogue: return QStringLiteral("dialogue");
    case QVStyle::PaginateShot: return QStringLiteral("shot");
    case QVStyle::PaginateTransition: return QStringLiteral("transition");
    default: return QXHTMLAdditions::cssClassName(style);
    }
}

// MARK: Blocks

qint64 QXHTMLWriter::encodeParagraphInRange(qv::Range range)
{
    const qv::ParagraphStyle* paragraph = paragraphStyleAt(range.location);
    const qint64 level = paragraph ? paragraph->headerLevel() : 0;
    // HTML has six heading levels, so level 8 becomes "h6"; level 0, or no paragraph style, gives
    // "p".
    const QByteArray name = level >= 1 ? "h" + QByteArray::number(std::min<qint64>(level, 6)) : QByteArray("p");
    void* element = appendElement(name.constData());

    qv::Range outlineRange;
    auto* outline = currentString().attribute(QVOutlineElementAttributeName, range.location, &outlineRange).object<QVOutline>();
    // Only the paragraph at which the outline entry starts gets the id. Later paragraphs of the
    // same entry carry the same attribute, and repeating the id would break its uniqueness in the
    // document.
    if (outline && outline->range().location == range.location && !outline->identifier().isEmpty())
        setAttribute(element, "id", outline->identifier());

    QString className;
    if (m_includeParagraphStyles) {
        qv::Ref<QVStyle> style = paragraphStyleAtIndex(range.location, nullptr);
        if (!style->styleName().isEmpty())
            className = cssNameForStyle(*style);
    }
    const qint64 alignment = paragraph ? paragraph->alignment() : 0;
    // Right and centred text are marked on the element itself: inline for the Kindle profile,
    // otherwise as an extra class, so "p1" becomes "p1 right". The extra class is written even
    // when paragraph styles are left out.
    if (alignment == 1 || alignment == 2) {
        const QString align = alignment == 1 ? QStringLiteral("right") : QStringLiteral("center");
        if (m_profile == KindleProfile)
            setAttribute(element, "style", QStringLiteral("text-align:%1;").arg(align));
        else
            className = className.isEmpty() ? align : className + QLatin1Char(' ') + align;
    }
    if (!className.isEmpty())
        setAttribute(element, "class", className);
    // The element must be open before the base class runs, as the content encoded there is
    // appended to the top of the stack.
    pushElement(element);
    const qint64 end = QXAttributedStringWriter::encodeParagraphInRange(range);
    popElement();
    return end;
}

// Writes one list and, by recursion, the lists nested in it. m_listLevel is the number of lists
// already open: it picks the list to look for at the start, and once raised it equals the depth of
// this list's own items. Finding no list returns before anything is written or counted.
qint64 QXHTMLWriter::encodeListInRange(qv::Range range)
{
    const std::optional<ListAt> found = listAtLevel(range, m_listLevel);
    if (!found)
        return qv::NotFound;
    const qv::TextList& list = *found->list;
    const qint64 listEnd = found->end;
    ++m_listLevel;
    pushElement(appendElement(QVWPAdditions::isOrderedList(list) ? "ol" : "ul"));
    qint64 location = range.location;
    while (location < listEnd) {
        pushElement(appendElement("li"));
        const qv::ParagraphStyle* itemStyle = paragraphStyleAt(location);
        const qint64 depth = itemStyle ? itemStyle->textLists().size() : 0;
        qint64 next = qv::NotFound;
        // An item of another depth is tried as a nested list inside the li just opened. With the
        // outer list open the level is 1, so a paragraph in two lists has depth 2 and recurses,
        // and the inner ul or ol ends up within the outer li.
        if (depth != m_listLevel)
            next = encodeListInRange(qv::Range { location, listEnd - location });
        // Covers items of this list and also a nested attempt that found nothing or did not
        // advance. The content may end before the item does, so the text is encoded up to
        // contentEnd while the loop continues from the item's end, at least one character further
        // on, which keeps it from standing still.
        if (next == qv::NotFound || next <= location) {
            qint64 contentEnd = 0;
            const qv::Range item = rangeOfItemTextInTextList(list, location, &contentEnd);
            encodeInlinesInRange(qv::Range { item.location, std::max<qint64>(0, contentEnd - item.location) });
            next = std::max(item.end(), location + 1);
        }
        location = next;
        popElement();
    }
    popElement();
    --m_listLevel;
    return location;
}

// MARK: Inline pieces

qint64 QXHTMLWriter::encodeSpanInRange(qv::Range range)
{
    qv::Range effective;
    qv::RefPtr<QVStyle> style = textStyleAtIndex(range.location, &effective);
    // The run can reach past the requested range, for example beyond the end of a link, so it is
    // cut to the range. The return value tells the caller where to go on.
    const qint64 end = std::min(effective.end(), range.end());
    const QString text = currentString().string().mid(range.location, end - range.location);
    if (m_includeTextStyles) {
        if (style) {
            void* span = appendElement("span");
            setAttribute(span, "class", cssNameForStyle(*style));
            pushElement(span);
            appendText(text);
            popElement();
        } else {
            appendText(text);
        }
        return end;
    }
    // Without text styles only bold and italic survive, as plain b and i elements. A null style
    // has neither, and its text goes straight into the parent.
    const bool bold = style && style->hasBoldFontWeight();
    const bool italic = style && style->hasItalicFontStyle();
    int pushed = 0;
    if (bold) {
        pushElement(appendElement("b"));
        ++pushed;
    }
    if (italic) {
        pushElement(appendElement("i"));
        ++pushed;
    }
    appendText(text);
    // Closes just the elements opened above, which may be none, one or two.
    while (pushed-- > 0)
        popElement();
    return end;
}

qint64 QXHTMLWriter::encodeLinkInRange(qv::Range range)
{
    qv::Range linkRange;
    const qv::Value value = currentString().attribute(qv::LinkAttributeName, range.location, &linkRange, range);
    // Values that are neither a URL nor a string leave this empty. NotFound is returned before
    // anything is appended, so a refused link leaves no trace in the tree.
    QUrl url;
    if (value.kind() == qv::Value::Kind::Url)
        url = value.toUrl();
    else if (value.kind() == qv::Value::Kind::String)
        url = QUrl(value.toString());
    if (!url.isValid() || url.isEmpty())
        return qv::NotFound;
    // Script and inline-data links would run or show content of the document's choosing in a browser.
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("javascript") || scheme == QLatin1String("vbscript") || scheme == QLatin1String("data"))
        return qv::NotFound;
    void* anchor = appendElement("a");
    // A string such as "#ch2" points into this document and is kept as written; other targets are
    // made relative to the base URL.
    const QString target = value.kind() == qv::Value::Kind::String && value.toString().startsWith(QLatin1Char('#')) ? value.toString()
                                                                                                                    : QVWPAdditions::relativePathToURL(url, baseURL());
    setAttribute(anchor, "href", target);
    pushElement(anchor);
    // A link can cover several formatting runs. Each is encoded by itself inside the one anchor,
    // so a half-bold link stays a single link.
    qint64 location = linkRange.location;
    while (location < linkRange.end()) {
        const qint64 next = encodeSpanInRange(qv::Range { location, linkRange.end() - location });
        location = next > location ? next : location + 1;
    }
    popElement();
    return linkRange.end();
}

qint64 QXHTMLWriter::encodeAttachmentsInRange(qv::Range range)
{
    // Returning the next location means the attachment character has been dealt with, which for a
    // marker's icon means writing nothing. NotFound means that no image was written; the img
    // element is appended last, so those returns leave the tree unchanged.
    auto* attachment = currentString().attribute(qv::AttachmentAttributeName, range.location).object<qv::TextAttachment>();
    if (!attachment)
        return qv::NotFound;
    // A comment's or bookmark's icon is not part of the text; a picture that carries a marker is.
    if (QXMarkerIcon::isMarkerIcon(*attachment))
        return range.location + 1;
    // A comment's or bookmark's size is its icon's, never the picture's.
    auto* marker = currentString().attribute(QXTextMarkerAttributeName, range.location).object<QXTextMarker>();
    if (marker && (marker->textMarkerType() == QXTextMarker::Comment || marker->textMarkerType() == QXTextMarker::Bookmark))
        marker = nullptr;
    const QString directory = documentAttributes().value(QXHTMLImagesDirectory).toString();
    const auto cell = attachment->attachmentCell();
    // Pictures are written only when the document attributes name an images directory and the
    // attachment has an image to draw.
    if (directory.isEmpty() || !cell || cell->image().isNull())
        return qv::NotFound;

    qv::RefPtr<qv::FileWrapper> wrapper = attachment->fileWrapper();
    QString fileName = wrapper ? wrapper->preferredFilename() : QString();
    if (fileName.isEmpty() && wrapper)
        fileName = wrapper->filename();
    // Keeps only the last path component, so folders in the attachment's name do not decide where
    // the file goes.
    fileName = QFileInfo(fileName).fileName();
    // The picture's own data when it is PNG or JPEG; anything else is written as PNG. Files named by the
    // text are never read.
    QByteArray bytes;
    const QByteArray contents = wrapper && wrapper->isRegularFile() ? wrapper->regularFileContents() : QByteArray();
    const QString extension = QFileInfo(fileName).suffix().toLower();
    // Both the signature and the extension have to fit for the original bytes to be kept. A PNG
    // called "scan.tiff" fails on its extension and is encoded again as "scan.png".
    if (isPictureData(contents) && (extension == QLatin1String("png") || extension == QLatin1String("jpg") || extension == QLatin1String("jpeg"))) {
        bytes = contents;
    } else {
        bytes = QXBitmapConversion::PNGDataWithInterlacing(cell->image(), false);
        fileName = fileName.isEmpty() ? QStringLiteral("image.png") : QFileInfo(fileName).completeBaseName() + QStringLiteral(".png");
    }
    if (bytes.isEmpty())
        return qv::NotFound;
    qv::Result<QString> path = QVWPAdditions::uniqueFileNameForFilename(fileName, directory);
    if (!path || path->isEmpty())
        return qv::NotFound;
    QFile file(*path);
    // NewOnly makes the open fail if a file of that name has appeared since the unique name was
    // chosen, so an existing file is not overwritten. A short write counts as failure too.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(bytes) != bytes.size())
        return qv::NotFound;
    file.close();
    const QString source = QVWPAdditions::relativePathToURL(QUrl::fromLocalFile(*path), baseURL());
    if (source.isEmpty())
        return qv::NotFound;
    void* image = appendElement("img");
    setAttribute(image, "src", source);
    // The alt text comes from the name the file finally received, because XHTML requires the
    // attribute on each img.
    const QString alt = QFileInfo(*path).completeBaseName();
    setAttribute(image, "alt", alt.isEmpty() ? QStringLiteral("image") : alt);
    // A size on the marker overrides the picture's own, rounded to whole numbers: 120.6 is written
    // as "121".
    if (marker && !marker->imageSize().isEmpty()) {
        setAttribute(image, "width", QString::number(int(std::lround(marker->imageSize().width()))));
        setAttribute(image, "height", QString::number(int(std::lround(marker->imageSize().height()))));
    }
    return range.location + 1;
}
