/*
 * Collects the text of one RTF group and builds the attributes it is stored with. setProperty()
 * sorts incoming words into changes of the automatic style and numbers recorded by token;
 * setText() then appends text with what attributes() makes of both. startGroup() and endGroup()
 * must come in pairs, since they save and bring back that state. Attributes are cached both here
 * and in the document, so new code that changes the style or a recorded number has to drop the
 * cached result as setProperty() does. The field class marks its result text according to the
 * instruction read before it.
 */
#include "QVWP/converters/rtf/QVRTFDestination.h"

#include "QVWP/converters/rtf/QVRTFDocument.h"
#include "QVWP/converters/rtf/QVRTFPictureDestinations.h"
#include "QVWP/converters/rtf/QVStyleRTFAdditions.h"
#include "QVWP/fonts/QVFont.h"
#include "QVWP/layout/QVPageLayout.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVPageNumberField.h"

#include "platform/foundation/Exception.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/MutableAttributedString.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/TextList.h"

#include <algorithm>

namespace {

// Tokens of the words whose values the destinations record and use later.
constexpr int32_t StyleToken = 122;
constexpr int32_t ListOverrideToken = 179;
constexpr int32_t ListLevelToken = 180;
constexpr int32_t UnicodeCountToken = 117;
constexpr int32_t FontToken = 98;
constexpr int32_t TableDepthToken = 119;

constexpr char16_t LineSeparator = 0x2028;

// Picks the words that setProperty() hands to QVStyleRTFAdditions. A word missing here goes to the
// switch there and, without a case of its own, is merely recorded under its token and leaves the
// style alone.
bool appliesToStyle(int32_t property)
{
    switch (property) {
    case QVRTFBold:
    case QVRTFItalic:
    case QVRTFUnderline:
    case QVRTFUnderlineNone:
    case QVRTFFirstIndent:
    case QVRTFLeftIndent:
    case QVRTFRightIndent:
    case QVRTFWidowControlParagraph:
    case QVRTFNoWidowControlParagraph:
    case QVRTFAlignment:
    case QVRTFFontSize:
    case QVRTFOutlineLevel:
    case QVRTFKeepWithNext:
    case QVRTFTabPosition:
    case QVRTFTabRight:
    case QVRTFTabCenter:
    case QVRTFTabDecimal:
    case QVRTFSpaceAfter:
    case QVRTFSpaceBefore:
    case QVRTFLineSpacing:
    case QVRTFLineSpacingMultiple:
    case QVRTFDefaultTab:
        return true;
    default:
        return false;
    }
}

qv::Ref<QVStyle> newAutomaticStyle(QVRTFDocument* document)
{
    qv::Ref<QVStyle> style = QVStyle::defaultParagraphStyle();
    // The document passes null for itself, as its page layout does not exist yet while its base is
    // constructed; its own constructor sets the layout afterwards.
    if (document)
        QVStyleRTFAdditions::setPageLayout(*style, qv::Ref<QVPageLayout>(document->pageLayout()));
    return style;
}

// Whether two automatic styles make the same run attributes: everything `QVStyle::attributes` reads.
bool sameFormatting(const QVStyle& a, const QVStyle& b)
{
    const auto* recordA = a.paragraphStyle().get();
    const auto* recordB = b.paragraphStyle().get();
    // Anything more that QVStyle::attributes comes to read has to be compared here too, or text
    // would get another style's cached attributes. Both paragraph styles must exist: a style
    // without one matches no entry and its attributes are built again.
    return a.defines() == b.defines() && a.styleType() == b.styleType() && qv::objectsEqual(a.font().get(), b.font().get()) && a.fontSize() == b.fontSize()
        && a.hasBoldFontWeight() == b.hasBoldFontWeight() && a.hasItalicFontStyle() == b.hasItalicFontStyle()
        && qv::objectsEqual(a.foregroundColor().get(), b.foregroundColor().get()) && a.underlineStyle() == b.underlineStyle()
        && a.underlinePattern() == b.underlinePattern() && a.underlineMask() == b.underlineMask()
        && qv::objectsEqual(a.underlineColor().get(), b.underlineColor().get()) && a.textTransform() == b.textTransform()
        && a.pageBreakBefore() == b.pageBreakBefore() && a.keepWithNext() == b.keepWithNext() && a.avoidsWidowsAndOrphans() == b.avoidsWidowsAndOrphans()
        && recordA && recordB && recordA->isEqual(*recordB);
}

constexpr size_t attributeCacheSize = 16;

} // namespace

// Changes made to a shared style show in the parent's style too. They end with the group, because
// the parent saved a copy at the opening brace and its endGroup() puts that copy back.
QVRTFDestination::QVRTFDestination(qint64 type, QVRTFDocument* document, qv::RefPtr<QVStyle> sharedStyle)
    : m_type(type)
    , m_document(document)
    , m_textStorage(qv::MutableAttributedString::create())
    , m_automaticStyle(sharedStyle ? qv::Ref<QVStyle>(*sharedStyle) : newAutomaticStyle(document))
{
}

QVRTFDestination::~QVRTFDestination() = default;

void QVRTFDestination::endDestination(QVRTFDestination& child)
{
    auto* own = textStorage();
    if (!own)
        return;
    if (child.type() == QVRTFPictDestination) {
        if (auto* picture = dynamic_cast<QVRTFPict*>(&child))
            picture->appendImage(*own, attributes());
        return;
    }
    // Children other than pictures and fields leave nothing here. An override that wants their
    // text, as the document does for headers, has to take it itself.
    if (child.type() != QVRTFFieldDestination)
        return;
    auto* childText = child.textStorage();
    if (childText && childText->length() > 0)
        own->appendAttributedString(*childText);
}

void QVRTFDestination::startGroup()
{
    ++m_currentGroup;
    m_propertyStack.push_back(m_properties);
    // The copy goes on the stack and the live object stays in use, so a style shared with the
    // parent remains shared inside the group. After endGroup() the destination works on the copy
    // instead.
    m_styleStack.push_back(m_automaticStyle->copy());
    formattingChanged();
}

void QVRTFDestination::countGroupEnd()
{
    if (m_currentGroup <= 0)
        qv::raise(QStringLiteral("NSInternalInconsistencyException"), QStringLiteral("start/end mismatch"));
    --m_currentGroup;
}

void QVRTFDestination::endGroup()
{
    // Comes first, so that an unmatched end raises before any state is restored.
    countGroupEnd();
    if (!m_propertyStack.empty()) {
        m_properties = std::move(m_propertyStack.back());
        m_propertyStack.pop_back();
    }
    if (!m_styleStack.empty()) {
        m_automaticStyle = m_styleStack.back();
        m_styleStack.pop_back();
    }
    formattingChanged();
}

qint64 QVRTFDestination::recordedProperty(int32_t token, qint64 fallback) const
{
    for (const auto& [key, value] : m_properties) {
        if (key == token)
            return value;
    }
    return fallback;
}

bool QVRTFDestination::hasRecordedProperty(int32_t token) const
{
    return std::any_of(m_properties.begin(), m_properties.end(), [&](const auto& entry) { return entry.first == token; });
}

void QVRTFDestination::recordProperty(int32_t token, qint64 value)
{
    for (auto& entry : m_properties) {
        if (entry.first == token) {
            entry.second = value;
            return;
        }
    }
    m_properties.emplace_back(token, value);
}

// Forgetting differs from recording 0: afterwards hasRecordedProperty() is false and readers get
// their own fallback, for example -1 for the list override in attributes().
void QVRTFDestination::forgetProperty(int32_t token)
{
    std::erase_if(m_properties, [&](const auto& entry) { return entry.first == token; });
}

void QVRTFDestination::setProperty(const QVRTFControlWord& word, qint64 value)
{
    formattingChanged();
    if (appliesToStyle(word.index)) {
        QVStyleRTFAdditions::setProperty(*m_automaticStyle, word, value);
        return;
    }
    switch (word.index) {
    case QVRTFColorForeground:
        // An index outside the colour table yields null and leaves the current colour as it was.
        if (auto color = m_document ? m_document->colorAtIndex(value) : nullptr)
            m_automaticStyle->setForegroundColor(color);
        return;
    case QVRTFPlain:
        m_automaticStyle->resetCharacterStyle();
        return;
    case QVRTFFontNumber: {
        qv::RefPtr<QVFont> font = m_document ? m_document->fontAtIndex(value) : nullptr;
        m_automaticStyle->setFont(font ? font->nsFont() : nullptr);
        // Recorded even when no such font exists, since the document chooses the encoding of hex
        // escapes from the recorded number and not from the style.
        recordProperty(word.token, value);
        return;
    }
    // The paragraph also leaves its named style, list and table. The style number becomes 0, but
    // the list and table words are forgotten, because some of their readers test whether they are
    // recorded at all.
    case QVRTFParagraphDefault:
        m_automaticStyle->resetParagraphStyle();
        recordProperty(StyleToken, 0);
        forgetProperty(ListOverrideToken);
        forgetProperty(ListLevelToken);
        forgetProperty(QVRTFTokenInTable);
        forgetProperty(TableDepthToken);
        return;
    // The key is the token, not the index, because later readers such as uc() look the value up by
    // token.
    default:
        recordProperty(word.token, value);
        return;
    }
}

void QVRTFDestination::setText(const QString& text)
{
    if (text.isEmpty() || !textStorage())
        return;
    textStorage()->appendString(text, attributes());
}

void QVRTFDestination::paragraphBreak()
{
    auto* text = textStorage();
    // Either mark is enough: the in-table word, whatever its value, or a depth above 0.
    const bool inTable = hasRecordedProperty(QVRTFTokenInTable) || recordedProperty(TableDepthToken, 0) > 0;
    if (!text || !inTable) {
        setText(QStringLiteral("\n"));
        return;
    }
    setText(QString(QChar(LineSeparator)));
    // Measured after the separator is appended. With "ab" as the cell's text the length is now 3;
    // a cell end that follows directly finds the same length and deletes the character at 2.
    m_tableParagraphEnd = text->length();
}

void QVRTFDestination::endTableCell()
{
    auto* text = textStorage();
    if (!text)
        return;
    if (m_tableParagraphEnd == text->length() && m_tableParagraphEnd > 0)
        text->deleteCharactersInRange(qv::Range { m_tableParagraphEnd - 1, 1 });
    setText(QStringLiteral("\t"));
    // In the same example the tab brings the length back to 3. A row end that follows directly
    // deletes the tab, and the row reads "ab" and a line feed.
    m_cellEnd = text->length();
}

void QVRTFDestination::endTableRow()
{
    auto* text = textStorage();
    if (!text)
        return;
    if (m_cellEnd == text->length() && m_cellEnd > 0)
        text->deleteCharactersInRange(qv::Range { m_cellEnd - 1, 1 });
    setText(QStringLiteral("\n"));
}

// Uses the first source that fits: this destination's last result, an equal entry in the
// document's cache, or a fresh build that is then stored in both.
qv::ValueDictionary QVRTFDestination::attributes()
{
    const quint64 generation = m_document ? m_document->formattingGeneration() : 0;
    // The flag alone is not enough. A child that shares the style object can change it without
    // clearing the flag here, so the document's generation has to match as well.
    if (m_attributesValid && m_cachedGeneration == generation)
        return m_cachedAttributes;

    const qint64 styleNumber = recordedProperty(StyleToken, 0);
    // The -1 stands for no list and keeps text outside lists from matching an entry made for
    // override 0.
    const qint64 listOverride = recordedProperty(ListOverrideToken, -1);
    const qint64 listLevel = recordedProperty(ListLevelToken, 0);
    if (m_document) {
        for (const auto& entry : m_document->attributeCache()) {
            if (entry.styleNumber == styleNumber && entry.listOverride == listOverride && entry.listLevel == listLevel && sameFormatting(*entry.style, *m_automaticStyle)) {
                m_cachedAttributes = entry.attributes;
                m_cachedGeneration = generation;
                m_attributesValid = true;
                return m_cachedAttributes;
            }
        }
    }

    qv::ValueDictionary attributes = m_automaticStyle->attributes();
    if (m_document) {
        if (hasRecordedProperty(ListOverrideToken)) {
            const QList<qv::Ref<qv::TextList>> levels = m_document->listAtIndex(recordedProperty(ListOverrideToken, 0));
            const qint64 level = recordedProperty(ListLevelToken, 0);
            auto* paragraph = attributes.value(qv::ParagraphStyleAttributeName).object<qv::ParagraphStyle>();
            // An unknown list has no levels, and a level out of range is ignored; the paragraph
            // style then stays as the automatic style made it.
            if (paragraph && level >= 0 && level < levels.size()) {
                auto copy = paragraph->mutableCopy();
                // The outer levels are set along with the paragraph's own: level 1 takes the first
                // two entries.
                copy->setTextLists(levels.mid(0, level + 1));
                attributes.insert(qv::ParagraphStyleAttributeName, qv::Value(copy));
            }
        }
        // A number without a style gets the fallback style, so this attribute is set whenever
        // there is a document.
        qv::RefPtr<QVStyle> style = m_document->styleAtIndex(recordedProperty(StyleToken, 0));
        attributes.insert(QVParagraphStyleAttributeName, style ? qv::Value(style) : qv::Value(m_document->fallbackParagraphStyle()));
    }
    if (m_document) {
        auto& cache = m_document->attributeCache();
        if (cache.size() >= attributeCacheSize)
            cache.erase(cache.begin());
        // The style is copied because the live one goes on changing, which would alter the key of
        // the stored entry.
        cache.push_back({ m_automaticStyle->copy(), styleNumber, listOverride, listLevel, attributes });
    }
    m_cachedAttributes = attributes;
    m_cachedGeneration = generation;
    m_attributesValid = true;
    return attributes;
}

qint64 QVRTFDestination::uc() const
{
    // Returned as recorded, even when negative or huge; readUnicodeCharacter() limits it.
    return recordedProperty(UnicodeCountToken, 1);
}

// MARK: Fields

QVRTFField::QVRTFField(QVRTFDocument* document, qv::RefPtr<QVStyle> sharedStyle)
    : QVRTFDestination(QVRTFFieldDestination, document, std::move(sharedStyle))
{
}

QUrl QVRTFField::hyperlinkForInstruction(const QString& instruction)
{
    const QString trimmed = instruction.trimmed();
    if (!trimmed.startsWith(QLatin1String("HYPERLINK")))
        return {};
    // 9 is the length of the prefix. HYPERLINK "a/b" leaves the quoted part, and the two tests
    // below strip the quotes to give a/b; either quote may be missing.
    QString target = trimmed.mid(9).trimmed();
    if (target.startsWith(QLatin1Char('"')))
        target.remove(0, 1);
    if (target.endsWith(QLatin1Char('"')))
        target.chop(1);
    if (target.isEmpty())
        return {};
    // Strict mode rejects malformed text instead of repairing it, and the field is then not
    // treated as a link.
    QUrl url(target, QUrl::StrictMode);
    return url.isValid() ? url : QUrl();
}

// Relies on the instruction ending before the result, which is the order RTF writes them in: the
// type found in the first decides how the second is marked. The instruction's text is not appended
// and so does not show up in the document.
void QVRTFField::endDestination(QVRTFDestination& child)
{
    QVRTFDestination::endDestination(child);
    auto* childText = child.textStorage();
    if (!childText)
        return;
    if (child.type() == QVRTFFieldInstruction) {
        const QString instruction = childText->string().trimmed();
        const QUrl url = hyperlinkForInstruction(instruction);
        if (url.isValid()) {
            m_fieldValue = url;
            m_fieldType = HyperlinkField;
        } else if (instruction == QLatin1String("PAGE") || instruction.startsWith(QLatin1String("PAGE ")) || instruction.startsWith(QLatin1String("PAGE\\"))) {
            // Only the PAGE field itself: PAGEREF and its kin name other things.
            m_fieldType = PageNumberField;
        }
        return;
    }
    if (child.type() != QVRTFFieldResult)
        return;
    const qv::Range whole { 0, childText->length() };
    if (whole.length > 0) {
        if (m_fieldType == PageNumberField) {
            // toLongLong() gives 0 for text that is no number, and the object is then made with 1;
            // a result of "3" makes it with 4.
            const qint64 number = childText->string().trimmed().toLongLong();
            childText->addAttribute(QVTextSpanAttributeName, qv::make<QVPageNumberField>(number + 1), whole);
        } else if (m_fieldType == HyperlinkField) {
            childText->addAttribute(qv::LinkAttributeName, m_fieldValue, whole);
            if (document())
                document()->noteHyperlink();
        }
    }
    // Done for unrecognized instructions too, so such a field keeps its last result as unmarked
    // text.
    if (textStorage())
        textStorage()->appendAttributedString(*childText);
}
