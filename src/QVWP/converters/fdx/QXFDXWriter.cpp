/*
 * Turns a styled text and its document attributes into an FDX element tree, which is then
 * serialised on request. An encoding run starts the tree with its root, puts the script into
 * Content, and then adds the document-level elements to the root. The base writer walks the text
 * while the overrides here append to the element on top of a stack, so each push needs its pop.
 * Headers, footers, notes, summaries and the title page run through the same paragraph code as
 * nested strings, and a nesting count switches off what belongs to the script alone. An open
 * dual-dialogue group is remembered from one paragraph to the next.
 */
#include "QVWP/converters/fdx/QXFDXWriter.h"

#include "QVWP/converters/QVConverterDocumentAttributes.h"
#include "QVWP/converters/QXScreenplayAttributes.h"
#include "QVWP/converters/fdx/QXFDXFormat.h"
#include "QVWP/converters/writer/QXXMLTree.h"
#include "QVWP/layout/QVMasterPage.h"
#include "QVWP/layout/QVPageLayout.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVOutline.h"
#include "QVWP/textobjects/QVPageNumberField.h"
#include "QVWP/textobjects/QXTextMarker.h"

#include "QVRDF/RDFModel.h"
#include "QVRDF/RDFResource.h"

#include "platform/text/AttributeNames.h"
#include "platform/text/AttributedString.h"
#include "platform/text/Color.h"
#include "platform/text/Font.h"
#include "platform/text/FontManager.h"
#include "platform/text/ParagraphStyle.h"

namespace {

// Scene colours reach the writer either as colour objects or as hex strings. A value of another
// kind, null included, gives no colour.
qv::RefPtr<qv::Color> colorOfValue(const qv::Value& value)
{
    if (auto* color = value.object<qv::Color>())
        return qv::RefPtr<qv::Color>(color);
    if (value.kind() == qv::Value::Kind::String)
        return qv::Color::colorWithHexString(value.toString());
    return nullptr;
}

} // namespace

QXFDXWriter::QXFDXWriter(qv::Ref<qv::AttributedString> attributedString)
    : QXAttributedStringWriter(std::move(attributedString))
{
}

QXFDXWriter::~QXFDXWriter() = default;

QString QXFDXWriter::colorStringForColor(const qv::Color* color)
{
    return QXFDXFormat::colorStringForColor(color);
}

// Attributes for text the writer makes up from plain strings: notes, summaries and the empty line
// of a missing header or footer. They name no QVStyle, so the paragraphs of such text get no Type.
qv::ValueDictionary QXFDXWriter::defaultAttributes()
{
    return {
        { qv::FontAttributeName, qv::Font::userFontOfSize(12) },
        { qv::ParagraphStyleAttributeName, qv::ParagraphStyle::defaultParagraphStyle() },
    };
}

std::optional<QByteArray> QXFDXWriter::data()
{
    // There is no tree before startEncoding, and then the result is empty rather than a document
    // without content.
    if (!m_root)
        return std::nullopt;
    return m_root->documentData(false);
}

// FDX measures indents from the edge of the page, the styles from the left margin, so this is
// added on writing: a margin of 108 points and a head indent of 36 give 144 points, or 2 inches.
// Without a master page or layout it is 0.
double QXFDXWriter::pageLeftMargin() const
{
    const qv::RefPtr<QVMasterPage> page = masterPage();
    return page && page->pageLayout() ? page->pageLayout()->leftMargin() : 0.0;
}

// Position of the right margin from the left edge of the page: 612 points of width less a margin
// of 72 give 540. Tail indents of zero or less count back from it.
double QXFDXWriter::pageWidthMinusRightMargin() const
{
    const qv::RefPtr<QVMasterPage> page = masterPage();
    return page && page->pageLayout() ? page->pageLayout()->pageWidth() - page->pageLayout()->rightMargin() : 0.0;
}

void QXFDXWriter::startEncoding()
{
    // All state of an earlier run is reset, so one writer can encode again. The stack goes first,
    // since it refers to elements of the old tree, which is released when m_root is replaced
    // below.
    m_elementStack.clear();
    m_model = qv::RefPtr<RDFModel>(documentAttributes().value(QVRDFMetadataDocumentAttribute).object<RDFModel>());
    m_stylesheet = stylesheet();
    m_nesting = 0;
    m_inHeaderFooter = false;
    m_dualDialogueGroup = nullptr;
    m_dualDialogueSide = 0;
    m_root = std::make_unique<QXXMLElement>(QStringLiteral("FinalDraft"));
    m_root->setAttribute(QStringLiteral("DocumentType"), QStringLiteral("Script"));
    m_root->setAttribute(QStringLiteral("Version"), QStringLiteral("1"));
    // The root stays on the stack for the whole run; the last pop in endEncoding removes it.
    pushElement(*m_root);
}

void QXFDXWriter::encodeBodyInRange(qv::Range range)
{
    pushElement(currentElement().appendElement(QStringLiteral("Content")));
    QXAttributedStringWriter::encodeBodyInRange(range);
    // The text may end inside a group, which leaves two more elements on the stack. They must go
    // before the pop below, which is meant for Content.
    closeDualDialogue();
    popElement();
}

// MARK: Dual dialogue

void QXFDXWriter::openDualDialogue()
{
    // The frame has no words of its own, so the reader drops it and takes the inner paragraphs in
    // its place. A closing paragraph of side 3 may later add its words to this same element.
    QXXMLElement& group = currentElement().appendElement(QStringLiteral("Paragraph"));
    group.setAttribute(QStringLiteral("Type"), QStringLiteral("General"));
    // The frame and its DualDialogue element are both pushed, and closeDualDialogue relies on
    // finding exactly these two levels. Paragraphs of the group are then appended to the inner
    // one.
    pushElement(group);
    pushElement(group.appendElement(QStringLiteral("DualDialogue")));
    m_dualDialogueGroup = &group;
}

void QXFDXWriter::closeDualDialogue()
{
    // Without an open group this does nothing, so encodeBodyInRange can call it whatever the text
    // ended with.
    if (!m_dualDialogueGroup)
        return;
    popElement();
    popElement();
    m_dualDialogueGroup = nullptr;
    m_dualDialogueSide = 0;
}

// The paragraph element for a paragraph of the given dual-dialogue side: a new one inside the group (opened
// when a group starts), or the group's own paragraph, which ends the group.
QXXMLElement& QXFDXWriter::paragraphElementForSide(qint64 side)
{
    // A group also ends when the side drops, which separates two groups that follow each other
    // directly. In 1, 1, 2, 2, 1 the last paragraph closes the first group and, a few lines below,
    // opens a second one.
    if (m_dualDialogueGroup && (side == 0 || side < m_dualDialogueSide))
        closeDualDialogue();
    if (side == 3 && m_dualDialogueGroup) {
        popElement(); // the DualDialogue element; the group's paragraph stays on the stack for closeDualDialogue
        // The frame takes the place of the DualDialogue element on the stack, so the depth stays
        // at two as closeDualDialogue expects. The words then land in the frame after the group.
        pushElement(*m_dualDialogueGroup);
        return *m_dualDialogueGroup;
    }
    // Only sides 1 and 2 open a group. A paragraph of side 3 without an open group falls through
    // and is written as an ordinary one.
    if ((side == 1 || side == 2) && !m_dualDialogueGroup)
        openDualDialogue();
    if (m_dualDialogueGroup)
        m_dualDialogueSide = side;
    // The element on top is the DualDialogue while a group is open and otherwise the element that
    // holds the script's paragraphs.
    return currentElement().appendElement(QStringLiteral("Paragraph"));
}

void QXFDXWriter::endEncoding()
{
    // The body has popped Content by now, so the root is on top and each of these steps appends to
    // it. Each step must leave the stack as it found it, or the next would write into the wrong
    // element.
    encodeHeaderFooter();
    encodePageLayout();
    encodeWindowState();
    encodeTextState();
    encodeStylesheet();
    encodeScriptNoteDefinitions();
    encodeTitlePage();
    encodeSmartType();
    popElement();
}

void QXFDXWriter::encodeTitlePage()
{
    qv::AttributedString* page = documentAttributes().value(QXFDXTitlePageDocumentAttribute).object<qv::AttributedString>();
    // A document without a title page, or with an empty one, gets no TitlePage element at all.
    if (!page || page->length() == 0)
        return;
    QXXMLElement& element = currentElement().appendElement(QStringLiteral("TitlePage"));
    // Only the inner Content is pushed, hence the single pop below.
    pushElement(element.appendElement(QStringLiteral("Content")));
    encodeNestedString(qv::Ref<qv::AttributedString>(*page), false);
    popElement();
}

// Writes another string into the current element by making it the current string for a while. The
// raised nesting count keeps its paragraphs from joining a dual-dialogue group, writing scene
// properties, falling back to the "Action" type or adding the left margin to their indents. With
// firstParagraphOnly one paragraph is encoded and the rest of the string is not written.
void QXFDXWriter::encodeNestedString(const qv::Ref<qv::AttributedString>& string, bool firstParagraphOnly)
{
    pushAttributedString(string);
    ++m_nesting;
    if (firstParagraphOnly)
        encodeParagraphInRange(qv::Range { 0, string->length() });
    else
        encodeBlocksInRange(qv::Range { 0, string->length() });
    --m_nesting;
    popAttributedString();
}

// MARK: Paragraphs and runs

qint64 QXFDXWriter::encodeParagraphInRange(qv::Range range)
{
    // Chooses the paragraph's element, writes its type and any layout that differs from the style,
    // then has the base class write the runs into it. Returns the position the base class reached,
    // from which the caller goes on.
    const qint64 location = range.location;
    const qv::AttributedString& text = currentString();
    // The first character speaks for the whole paragraph. A paragraph that starts at the very end
    // of the text has no character, so it goes on with no attributes instead of reading past the
    // end.
    const qv::ValueDictionary attributes = location < text.length() ? text.attributesAtIndex(location) : qv::ValueDictionary();
    // Values outside the known sides are forced into range: 7 counts as 3 and -1 as 0. Nested text
    // is always side 0.
    const qint64 side = m_nesting == 0 ? std::clamp<qint64>(attributes.value(QXDualDialogueAttributeName).toInteger(), 0, 3) : 0;
    const bool endsGroup = side == 3 && m_dualDialogueGroup;
    QXXMLElement& paragraph = m_nesting == 0 ? paragraphElementForSide(side) : currentElement().appendElement(QStringLiteral("Paragraph"));
    // For a closing paragraph of side 3 this puts the frame on the stack a third time. The pop
    // below takes one level off and closeDualDialogue the other two.
    pushElement(paragraph);

    qv::RefPtr<QVStyle> style(attributes.value(QVParagraphStyleAttributeName).object<QVStyle>());
    // Script text without a style counts as "Action", if the sheet has a style of that name.
    // Nested text is left without a type.
    if (!style && m_nesting == 0 && m_stylesheet)
        style = m_stylesheet->styleForDisplayName(QStringLiteral("Action"));
    // The default style is no element type: its paragraphs go without one, as other programs write them.
    if (style && !style->isDefaultStyle())
        paragraph.setAttribute(QStringLiteral("Type"), style->displayName());

    const auto* record = attributes.value(qv::ParagraphStyleAttributeName).object<qv::ParagraphStyle>();
    // Layout is written only where it says more than the type does: when the paragraph departs
    // from its style, or when no style could be found.
    if (record && (!style || !style->derivedParagraphOnlyStyleWithAttributes(attributes)->isEmpty())) {
        const double left = m_nesting == 0 ? pageLeftMargin() : 0.0;
        paragraph.setAttribute(QStringLiteral("Alignment"), QXFDXFormat::alignmentStringForAlignment(record->alignment()));
        paragraph.setAttribute(QStringLiteral("Spacing"), QXFDXFormat::spacingStringForLineHeightMultiple(float(record->lineHeightMultiple())));
        paragraph.setAttribute(QStringLiteral("SpaceBefore"), QXFDXFormat::spaceBeforeStringForSpacing(float(record->paragraphSpacingBefore())));
        paragraph.setAttribute(QStringLiteral("LeftIndent"), QXFDXFormat::inchString(left + record->headIndent()));
        // The record holds the absolute position of the first line, FDX its distance from the left
        // indent: a first line at 18 with a head indent of 36 gives -18 points, a quarter of an
        // inch to the left. The reader adds the head indent back.
        paragraph.setAttribute(QStringLiteral("FirstIndent"), QXFDXFormat::inchString(record->firstLineHeadIndent() - record->headIndent()));
        // A positive tail indent is taken as it stands. Zero or less counts from the right margin:
        // -36 with the margin at 540 gives 504 points, or 7 inches.
        const double tail = record->tailIndent() > 0 ? record->tailIndent() : record->tailIndent() + pageWidthMinusRightMargin();
        paragraph.setAttribute(QStringLiteral("RightIndent"), QXFDXFormat::inchString(tail));
        paragraph.setAttribute(QStringLiteral("StartsNewPage"), QStringLiteral("No"));
    }

    // This is the internal style name, with the space coded as _20_, and not the display name. The
    // properties are written only where the outline entry starts, so another heading paragraph
    // within the same scene does not repeat them.
    if (style && style->styleName() == QLatin1String("Scene_20_Heading") && m_nesting == 0) {
        const auto* outline = attributes.value(QVOutlineElementAttributeName).object<QVOutline>();
        if (outline && outline->range().location == location)
            encodeScenePropertiesForScene(outline->identifier());
    }

    // The base class comes back to the overrides below for spans, fields and comments. They append
    // to the paragraph pushed above, so it must still be on top here.
    const qint64 end = QXAttributedStringWriter::encodeParagraphInRange(range);
    // The stops follow the runs because the reader applies them to the text it has read before
    // them.
    if (m_inHeaderFooter && record)
        encodeTabstops(record->tabStops());
    popElement();
    // The group can be closed only now, since its frame was the element that took the words of
    // this paragraph.
    if (endsGroup)
        closeDualDialogue();
    return end;
}

// Serves both a text run and the FontSpec of a style, and writes the full set of attributes, not
// just the differences. Callers decide whether it is needed. The reference style contributes only
// its upper-case transform; font, colour and underline come from the dictionary.
void QXFDXWriter::encodeTextAttributes(QXXMLElement& element, const qv::ValueDictionary& attributes, const QVStyle& referenceStyle)
{
    element.setAttribute(QStringLiteral("Background"), QStringLiteral("#FFFFFFFFFFFF"));
    element.setAttribute(QStringLiteral("Color"), QXFDXFormat::colorStringForColor(attributes.value(qv::ForegroundColorAttributeName).object<qv::Color>()));
    QStringList style;
    if (const auto* font = attributes.value(qv::FontAttributeName).object<qv::Font>()) {
        element.setAttribute(QStringLiteral("Font"), font->familyName());
        element.setAttribute(QStringLiteral("Size"), QXFDXFormat::pointString(font->pointSize()));
        const quint64 traits = qv::FontManager::sharedFontManager().traitsOfFont(*font);
        if (traits & qv::FontTrait::Bold)
            style.append(QStringLiteral("Bold"));
        if (traits & qv::FontTrait::Italic)
            style.append(QStringLiteral("Italic"));
    }
    const qint64 underline = attributes.value(qv::UnderlineStyleAttributeName).toInteger();
    // The low byte says whether there is an underline at all; the higher bits only refine it and
    // count for nothing without it. The value 0x8101 gives
    // "Underline+WordUnderline+DottedUnderline".
    if (underline & 0xff) {
        style.append(QStringLiteral("Underline"));
        if (underline & 0x8000)
            style.append(QStringLiteral("WordUnderline"));
        if (underline & 0x100)
            style.append(QStringLiteral("DottedUnderline"));
    }
    // The transform is written as a style word, and the characters of the run stay as they are in
    // the text.
    if (referenceStyle.textTransform() == QVStyle::TransformUpperCase)
        style.append(QStringLiteral("AllCaps"));
    element.setAttribute(QStringLiteral("Style"), style.join(QLatin1Char('+')));
}

qint64 QXFDXWriter::encodeSpanInRange(qv::Range range)
{
    const qv::AttributedString& text = currentString();
    qv::Range effective;
    const qv::ValueDictionary attributes = text.attributesAtIndex(range.location, &effective);
    // One call writes one run: it stops where the attributes change or where the range ends,
    // whichever comes first. For the range 10 to 30 with attributes that hold up to 17 it returns
    // 17, and the caller continues there.
    const qint64 end = std::min(effective.end(), range.end());
    QXXMLElement& run = currentElement().appendElement(QStringLiteral("Text"));

    qv::RefPtr<QVStyle> reference(attributes.value(QVParagraphStyleAttributeName).object<QVStyle>());
    // The same fallback as for paragraphs, so that text without a style is compared with "Action".
    if (!reference && m_stylesheet)
        reference = m_stylesheet->styleForDisplayName(QStringLiteral("Action"));
    // A run that looks just like its style is written as a bare Text element and takes its look
    // from the paragraph's type.
    if (reference && !reference->derivedTextStyleWithAttributes(attributes)->isEmpty())
        encodeTextAttributes(run, attributes, *reference);
    run.appendText(text.string().mid(range.location, end - range.location));
    return end;
}

qint64 QXFDXWriter::encodeFieldsInRange(qv::Range range)
{
    // NotFound tells the caller that no field starts here. Labels belong to header and footer, so
    // in all other text no span is treated as a field.
    if (!m_inHeaderFooter)
        return qv::NotFound;
    qv::Range effective;
    const qv::Value span = currentString().attribute(QVTextSpanAttributeName, range.location, &effective, range);
    if (!span.object<QVPageNumberField>())
        return qv::NotFound;
    // The label stands for the whole span, and the returned end skips the characters under the
    // field. Its placeholder digit is thus not written as text; the reader puts a "1" back.
    QXXMLElement& label = currentElement().appendElement(QStringLiteral("DynamicLabel"));
    label.setAttribute(QStringLiteral("Type"), QStringLiteral("Page #"));
    return std::min(effective.end(), range.end());
}

// Positions go out in inches, and the reader multiplies them by 72 again. An empty list still
// gives an empty Tabstops element, which the reader ignores.
void QXFDXWriter::encodeTabstops(const qv::TextTabList& tabs)
{
    QXXMLElement& list = currentElement().appendElement(QStringLiteral("Tabstops"));
    for (const qv::Ref<qv::TextTab>& tab : tabs) {
        QXXMLElement& stop = list.appendElement(QStringLiteral("Tabstop"));
        stop.setAttribute(QStringLiteral("Position"), QXFDXFormat::inchString(tab->location()));
        const char* type = tab->tabStopType() == qv::TextTab::Right ? "Right" : tab->tabStopType() == qv::TextTab::Center ? "Center"
            : tab->tabStopType() == qv::TextTab::Decimal                                                                  ? "Decimal"
                                                                                                                          : "Left";
        stop.setAttribute(QStringLiteral("Type"), QLatin1String(type));
    }
}

// MARK: Notes and scenes

void QXFDXWriter::writeScriptNote(QXTextMarker& marker)
{
    // A note may be a plain or an attributed string; of the latter only the characters are kept. A
    // marker with a null object, with an object of another kind or with empty text writes nothing.
    const qv::Value& object = marker.representedObject();
    if (object.isNull())
        return;
    const QString note = object.kind() == qv::Value::Kind::String ? object.toString()
        : object.object<qv::AttributedString>()                   ? object.object<qv::AttributedString>()->string()
                                                                  : QString();
    if (note.isEmpty())
        return;
    // A note closed after the last paragraph belongs to that paragraph.
    QXXMLElement* target = &currentElement();
    if (target->name() != QLatin1String("Paragraph")) {
        // Only the last child is considered, and it must be a paragraph; otherwise there is
        // nothing to hang the note on and it is not written. The list hands out const pointers,
        // hence the cast before appending.
        const QList<const QXXMLElement*> children = target->elements();
        if (children.isEmpty() || children.last()->name() != QLatin1String("Paragraph"))
            return;
        target = const_cast<QXXMLElement*>(children.last());
    }
    QXXMLElement& scriptNote = target->appendElement(QStringLiteral("ScriptNote"));
    // Every note gets the same ID, which is that of the first row in encodeScriptNoteDefinitions.
    scriptNote.setAttribute(QStringLiteral("ID"), QStringLiteral("1"));
    pushElement(scriptNote);
    // Notes that came through the reader already end with a line end, so one is added only when it
    // is missing; a second would risk an extra empty paragraph.
    const QString text = note.endsWith(QLatin1Char('\n')) ? note : note + QLatin1Char('\n');
    encodeNestedString(qv::AttributedString::create(text, defaultAttributes()), false);
    popElement();
}

// This and encodeComment write the same element: a ScriptNote hangs on a paragraph and carries no
// range, so a comment's extent is not recorded.
void QXFDXWriter::encodeCommentStart(QXTextMarker& marker)
{
    writeScriptNote(marker);
}

void QXFDXWriter::encodeComment(QXTextMarker& marker)
{
    writeScriptNote(marker);
}

void QXFDXWriter::encodeScenePropertiesForScene(const QString& identifier)
{
    qv::RefPtr<qv::Color> color;
    QString summary;
    bool found = false;
    // The RDF model has precedence. When there is one, the references are not consulted, even if
    // it holds nothing on this scene.
    if (m_model) {
        // The scene is looked up as a fragment of the base URL: the identifier "scene12" is
        // resolved as "#scene12".
        const QString uri = baseURL().resolved(QUrl(QStringLiteral("#%1").arg(identifier))).toString();
        const qv::RefPtr<RDFResource> resource = m_model->findResource(uri);
        if (!resource)
            return;
        found = true;
        color = colorOfValue(resource->valueForKey(QStringLiteral("color")));
        const qv::Value value = resource->valueForKey(QStringLiteral("summary"));
        // The summary may be stored as attributed text or as a plain value; both are reduced to a
        // string.
        summary = value.object<qv::AttributedString>() ? value.object<qv::AttributedString>()->string() : value.toString();
    } else if (references().kind() == qv::Value::Kind::Dictionary) {
        const auto* marker = references().toDictionary().value(identifier).object<QXTextMarker>();
        // The references hold comments and bookmarks as well, so the type is checked besides the
        // identifier. These are the markers the reader makes for headings with scene properties.
        if (marker && marker->textMarkerType() == QXTextMarker::Scene) {
            found = true;
            const qv::ValueDictionary properties = marker->representedObject().toDictionary();
            color = colorOfValue(properties.value(QStringLiteral("color")));
            summary = properties.value(QStringLiteral("summary")).toString();
        }
    }
    // A scene that neither source knows gets no SceneProperties element. A known one gets it even
    // with no colour and no summary.
    if (!found)
        return;
    QXXMLElement& properties = currentElement().appendElement(QStringLiteral("SceneProperties"));
    const QString fdxColor = QXFDXFormat::mappedColorStringForColor(color.get());
    // A null string means that there is no colour to write, and the attribute is then left out.
    if (!fdxColor.isNull())
        properties.setAttribute(QStringLiteral("Color"), fdxColor);
    pushElement(properties);
    // The Summary element is there even when the text is empty; only its paragraphs depend on the
    // text. Both elements are on the stack, so two pops follow.
    pushElement(properties.appendElement(QStringLiteral("Summary")));
    if (!summary.isEmpty())
        encodeNestedString(qv::AttributedString::create(summary, defaultAttributes()), false);
    popElement();
    popElement();
}

// MARK: End of the document

void QXFDXWriter::encodeHeaderFooter()
{
    // While this flag is set, page number fields become labels and paragraphs write their tab
    // stops. It is cleared at the end so that notes, the title page and later text are not treated
    // that way.
    m_inHeaderFooter = true;
    const qv::RefPtr<QVMasterPage> page = masterPage();
    QXXMLElement& element = currentElement().appendElement(QStringLiteral("HeaderAndFooter"));
    element.setAttribute(QStringLiteral("HeaderVisible"), QStringLiteral("Yes"));
    element.setAttribute(QStringLiteral("FooterVisible"), QStringLiteral("Yes"));
    element.setAttribute(QStringLiteral("StartingPage"), QStringLiteral("Yes"));
    // The sense is reversed: a master page with a different first header does not show the common
    // one on the first page. Without a master page the answer is Yes.
    element.setAttribute(QStringLiteral("HeaderFirstPage"), page && page->differentFirstHeader() ? QStringLiteral("No") : QStringLiteral("Yes"));
    element.setAttribute(QStringLiteral("FooterFirstPage"), page && page->differentFirstFooter() ? QStringLiteral("No") : QStringLiteral("Yes"));
    const auto writePart = [&](const QString& name, const QVMasterPage::Text& text) {
        pushElement(element.appendElement(name));
        // A missing or empty part is replaced by a single line end, so that Header and Footer
        // still get a paragraph. Only the first paragraph of a longer text is written.
        qv::Ref<qv::AttributedString> string = text && text->length() > 0 ? qv::Ref<qv::AttributedString>(*text) : qv::AttributedString::create(QStringLiteral("\n"), defaultAttributes());
        encodeNestedString(string, true);
        popElement();
    };
    writePart(QStringLiteral("Header"), page ? page->header() : nullptr);
    writePart(QStringLiteral("Footer"), page ? page->footer() : nullptr);
    m_inHeaderFooter = false;
}

void QXFDXWriter::encodePageLayout()
{
    const qv::RefPtr<QVMasterPage> page = masterPage();
    // Without a master page or layout the four margins go out as 0. Page width and side margins
    // are not written here; they show only in the indents of paragraphs and styles, which are
    // measured from the edge of the page.
    const QVPageLayout* layout = page ? page->pageLayout().get() : nullptr;
    QXXMLElement& element = currentElement().appendElement(QStringLiteral("PageLayout"));
    element.setAttribute(QStringLiteral("BackgroundColor"), QStringLiteral("#FFFFFFFFFFFF"));
    element.setAttribute(QStringLiteral("BottomMargin"), QXFDXFormat::pointString(layout ? layout->contentBottomMargin() : 0));
    element.setAttribute(QStringLiteral("DocumentLeading"), QStringLiteral("Normal"));
    element.setAttribute(QStringLiteral("FooterMargin"), QXFDXFormat::pointString(layout ? layout->footerSpacing() : 0));
    element.setAttribute(QStringLiteral("ForegroundColor"), QStringLiteral("#000000000000"));
    element.setAttribute(QStringLiteral("HeaderMargin"), QXFDXFormat::pointString(layout ? layout->headerSpacing() : 0));
    element.setAttribute(QStringLiteral("InvisiblesColor"), QStringLiteral("#808080808080"));
    element.setAttribute(QStringLiteral("TopMargin"), QXFDXFormat::pointString(layout ? layout->contentTopMargin() : 0));
    element.setAttribute(QStringLiteral("UseSmartQuotes"), QStringLiteral("No"));
}

void QXFDXWriter::encodeWindowState()
{
    // Fixed values that do not depend on the document.
    QXXMLElement& element = currentElement().appendElement(QStringLiteral("WindowState"));
    element.setAttribute(QStringLiteral("Height"), QStringLiteral("865"));
    element.setAttribute(QStringLiteral("Mode"), QStringLiteral("Normal"));
    element.setAttribute(QStringLiteral("Width"), QStringLiteral("678"));
}

void QXFDXWriter::encodeTextState()
{
    // The selection is saved as a string within the document settings. If a level of the settings
    // is missing, the value is null and no TextState is written.
    const qv::Value selected = documentAttributes().value(QXSettingsDocumentAttribute).toDictionary().value(QStringLiteral("documentSettings")).toDictionary().value(QStringLiteral("selectedRange"));
    if (selected.kind() != qv::Value::Kind::String)
        return;
    const qv::Range range = qv::Range::fromString(selected.toString());
    const qint64 length = currentString().length();
    // The nested strings have been popped, so the length is that of the script. A caret right at
    // the end is valid: in a text of 100 characters location 100 with length 0 passes, while
    // location 98 with length 5 does not.
    if (range.location < 0 || range.length < 0 || range.location > length || range.end() > length)
        return;
    QXXMLElement& element = currentElement().appendElement(QStringLiteral("TextState"));
    element.setAttribute(QStringLiteral("Scaling"), QStringLiteral("100"));
    // FDX takes start and end, not start and length: location 10 with length 5 is written as
    // "10,15".
    element.setAttribute(QStringLiteral("Selection"), QStringLiteral("%1,%2").arg(range.location).arg(range.end()));
    element.setAttribute(QStringLiteral("ShowInvisibles"), QStringLiteral("No"));
}

void QXFDXWriter::encodeStylesheet()
{
    // Without a style sheet the file gets no element settings, and its paragraphs still name their
    // types.
    if (!m_stylesheet)
        return;
    for (const qv::Ref<QVStyle>& style : m_stylesheet->styles())
        encodeStyle(*style);
}

void QXFDXWriter::encodeStyle(QVStyle& style)
{
    QXXMLElement& settings = currentElement().appendElement(QStringLiteral("ElementSettings"));
    // Paragraphs name their type by the display name too, and this equality is what links them to
    // these settings. The two must stay the same.
    settings.setAttribute(QStringLiteral("Type"), style.displayName());

    // The style is its own reference here, so its upper-case transform reaches the FontSpec as
    // AllCaps.
    encodeTextAttributes(settings.appendElement(QStringLiteral("FontSpec")), style.attributes(), style);

    QXXMLElement& paragraph = settings.appendElement(QStringLiteral("ParagraphSpec"));
    paragraph.setAttribute(QStringLiteral("Alignment"), QXFDXFormat::alignmentStringForAlignment(style.alignment()));
    paragraph.setAttribute(QStringLiteral("Spacing"), QXFDXFormat::spacingStringForLineHeightMultiple(float(style.lineHeightMultiple())));
    paragraph.setAttribute(QStringLiteral("SpaceBefore"), QXFDXFormat::spaceBeforeStringForSpacing(float(style.paragraphSpacingBefore())));
    const float head = float(style.headIndent());
    // The same conversion as for paragraphs, but with the margin always added: a margin of 108
    // points and a head indent of 72 give 180 points, or 2.5 inches. The first indent is again
    // relative to the head indent.
    paragraph.setAttribute(QStringLiteral("LeftIndent"), QXFDXFormat::inchString(float(pageLeftMargin()) + head));
    paragraph.setAttribute(QStringLiteral("FirstIndent"), QXFDXFormat::inchString(float(style.firstLineHeadIndent()) - head));
    const float tail = float(style.tailIndent());
    paragraph.setAttribute(QStringLiteral("RightIndent"), QXFDXFormat::inchString(tail > 0 ? tail : tail + float(pageWidthMinusRightMargin())));
    paragraph.setAttribute(QStringLiteral("StartsNewPage"), style.pageBreakBefore() ? QStringLiteral("Yes") : QStringLiteral("No"));

    QXXMLElement& behavior = settings.appendElement(QStringLiteral("Behavior"));
    behavior.setAttribute(QStringLiteral("PaginateAs"), QXFDXFormat::typeForPagination(style.paginationStyle()));
    // Names the style that follows on Return by its display name, as Type does. A style without a
    // next style gets no ReturnKey.
    if (style.nextStyle())
        behavior.setAttribute(QStringLiteral("ReturnKey"), style.nextStyle()->displayName());
}

void QXFDXWriter::encodeScriptNoteDefinitions()
{
    QXXMLElement& definitions = currentElement().appendElement(QStringLiteral("ScriptNoteDefinitions"));
    definitions.setAttribute(QStringLiteral("Active"), QStringLiteral("1"));
    // The columns are ID, marker sign and name. The rows are fixed, and writeScriptNote refers to
    // the first one by its ID.
    static const char* const rows[][3] = { { "1", "!", "Important" }, { "2", "?", "Information" }, { "3", "*", "Suggestion" } };
    for (const auto& row : rows) {
        QXXMLElement& definition = definitions.appendElement(QStringLiteral("ScriptNoteDefinition"));
        definition.setAttribute(QStringLiteral("Color"), QStringLiteral("#000000000000"));
        definition.setAttribute(QStringLiteral("ID"), QLatin1String(row[0]));
        definition.setAttribute(QStringLiteral("Marker"), QLatin1String(row[1]));
        definition.setAttribute(QStringLiteral("Name"), QLatin1String(row[2]));
    }
}

void QXFDXWriter::encodeSmartType()
{
    QXXMLElement& smartType = currentElement().appendElement(QStringLiteral("SmartType"));
    // Each missing level of the settings turns into an empty dictionary, so a document without
    // completions needs no special case.
    const qv::ValueDictionary completions = documentAttributes().value(QXSettingsDocumentAttribute).toDictionary().value(QStringLiteral("documentSettings")).toDictionary().value(QStringLiteral("completions")).toDictionary();
    // The columns are the list element, the element of one item, the key in the completions and
    // the separator, which is null where a list has none. The keys need not resemble the element
    // names: TimesOfDay is filled from "times".
    static const char* const lists[][4] = {
        { "Characters", "Character", "characters", nullptr },
        { "Extensions", "Extension", "extensions", nullptr },
        { "SceneIntros", "SceneIntro", "sceneIntros", ". " },
        { "Locations", "Location", "locations", nullptr },
        { "TimesOfDay", "TimeOfDay", "times", " - " },
        { "Transitions", "Transition", "transitions", nullptr },
    };
    for (const auto& list : lists) {
        // Each list element is written even when it stays empty, as the loop runs over the table
        // and not over the completions.
        QXXMLElement& element = smartType.appendElement(QLatin1String(list[0]));
        if (list[3])
            element.setAttribute(QStringLiteral("Separator"), QLatin1String(list[3]));
        for (const qv::Value& item : completions.value(QLatin1String(list[2])).toArray()) {
            // An item is a dictionary, of which only "stringValue" is written. Items without it
            // are skipped.
            const qv::Value value = item.toDictionary().value(QStringLiteral("stringValue"));
            if (!value.isNull())
                element.appendElement(QLatin1String(list[1])).appendText(value.toString());
        }
    }
}
