/*
 * Turns a Scrivener script format, in its XML or property list form, into a stylesheet and assigns
 * those styles to the paragraphs of a text by comparing formatting. Both readers derive element
 * styles from one default style, collect completion words and note follow-on elements by title. A
 * finishing step then names the styles and turns the titles into links, which needs the full set
 * of styles. Applying the format tags paragraphs with styles and can gather the scene and
 * character words it meets. A null stylesheet stands for an unrecognized root element and turns
 * applying into a no-op.
 */
#include "QXScrivenerScriptFormat.h"

#include "QXScrivenerXML.h"

#include "QVWP/styles/QVLengthValue.h"
#include "QVWP/styles/QVLineSpacing.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"
#include "platform/foundation/PropertyListSerialization.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Font.h"
#include "platform/text/MutableAttributedString.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/TextTab.h"

#include <QDebug>
#include <QFile>

#include <libxml/tree.h>

#include <cmath>

using namespace QXScrivenerXML;

namespace {

// May stand inside paragraph text; applyToAttributedString deletes it before matching, so it
// reaches neither the styled text nor the completion words.
const QString KeepWithNextMarker = QStringLiteral("<$ScrKeepWithNext>");

// A font whose family differs from the requested name counts as not found, which rules out
// substitutes. Courier is tried next and then the user's fixed-pitch font, so callers get a font
// in every case.
qv::Ref<qv::Font> fontNamed(const QString& name, double size)
{
    qv::RefPtr<qv::Font> font = qv::Font::fontWithName(name, size);
    if (!font || font->familyName().compare(name, Qt::CaseInsensitive) != 0)
        font = qv::Font::fontWithName(QStringLiteral("Courier"), size);
    return font ? qv::Ref<qv::Font>(*font) : qv::Font::userFixedPitchFontOfSize(size);
}

// The result is the position in the table plus one: "Character" gives 3 and "Transition" gives 7.
// updateCompletions tests for 1, 3 and 7, so the titles must keep their order. Zero means no
// match, and newElementStyle then leaves the pagination style undefined.
qint64 paginationStyleForTitle(const QString& title)
{
    static const char* const titles[] = { "Scene Heading", "Action", "Character", "Parenthetical", "Dialogue", "Shot", "Transition" };
    for (int i = 0; i < 7; ++i) {
        if (title.compare(QLatin1String(titles[i]), Qt::CaseInsensitive) == 0)
            return i + 1;
    }
    return 0;
}

bool isYes(const QString& text)
{
    return text.compare(u"Yes", Qt::CaseInsensitive) == 0;
}

// Keeps the order of first appearance and skips empty words. The comparison is case-sensitive,
// which suffices because the parsers that supply the words return upper case.
void appendOnce(QStringList& list, const QString& word)
{
    if (!word.isEmpty() && !list.contains(word))
        list.append(word);
}

// What a paragraph and an element must share to match: alignment (natural counting as left), indents,
// spacings and line heights, each to the nearest point. Tab stops are not compared: texts written by
// other programs carry their own.
struct FormatKey {
    qint64 alignment;
    // Filled in the order used by of(). Exact comparison of doubles works here because the values
    // have been rounded to whole numbers.
    double values[9];
    bool operator==(const FormatKey& other) const
    {
        return alignment == other.alignment && std::equal(std::begin(values), std::end(values), std::begin(other.values));
    }

    // A template, because both a QVStyle and a paragraph style of the text are passed in and their
    // keys must be comparable. Head indents of 71.6 and 72.4 both become 72 and so match.
    template<typename Source>
    static FormatKey of(const Source& p)
    {
        const qint64 alignment = p.alignment() == qv::TextAlignment::Natural ? qv::TextAlignment::Left : p.alignment();
        return { alignment, { std::round(p.lineSpacing()), std::round(p.paragraphSpacingBefore()), std::round(p.paragraphSpacing()), std::round(p.headIndent()), std::round(p.tailIndent()), std::round(p.firstLineHeadIndent()), std::round(p.minimumLineHeight()), std::round(p.maximumLineHeight()), std::round(p.lineHeightMultiple()) } };
    }
};

} // namespace

// The starting point for both readers: a stylesheet that holds just the default style, plus the
// built-in scene intros. The intros are not replaced by a format that is read; updateCompletions
// uses them as a filter.
QXScrivenerScriptFormat::QXScrivenerScriptFormat()
    : m_stylesheet(qv::make<QVStylesheet>())
    , m_defaultStyle(QVStyle::defaultParagraphStyle())
    , m_sceneIntros({ QStringLiteral("INT"), QStringLiteral("EXT"), QStringLiteral("INT./EXT"), QStringLiteral("I/E"), QStringLiteral("FADE IN:"), QStringLiteral("FULL SHOT") })
{
    // Each value is set outright, even the zeros, because element styles take this style as parent
    // and define only what their format states.
    QVStyle& style = *m_defaultStyle;
    style.setFont(fontNamed(QStringLiteral("Courier"), 12));
    style.setFontSize(12);
    style.setAlignment(qv::TextAlignment::Left);
    style.setHeadIndent(0);
    style.setFirstLineHeadIndent(0);
    style.setTailIndent(0);
    style.setParagraphSpacingBefore(0);
    style.setParagraphSpacing(0);
    style.setDefaultTabInterval(0);
    // Exactly 12 points per line gives six lines to the inch. An element keeps this unless its
    // format sets another line height.
    style.setLineSpacingMode(QVLineSpacing::Exactly, qv::Value(12.0));
    m_stylesheet->addStyle(m_defaultStyle);
}

// Gives none only for data that is not well-formed XML. A well-formed document with an unknown
// root still gives a format, but one whose stylesheet is null.
std::optional<QXScrivenerScriptFormat> QXScrivenerScriptFormat::read(const QByteArray& data)
{
    DocumentPtr document = parse(data, "Example.scrivx");
    if (!document)
        return std::nullopt;
    QXScrivenerScriptFormat format;
    const xmlNode* root = rootElement(document.get());
    if (!root)
        return format;
    // The root's name decides the form. For a property list the XML tree has then done its work,
    // and the raw data is parsed again by the property list reader.
    if (isElementNamed(root, "ScrivenerScriptFormat"))
        format.readXMLForm(root);
    else if (isElementNamed(root, "plist"))
        format.readPropertyListForm(data);
    else
        format.m_stylesheet = nullptr;
    // finish() uses the stylesheet without a check, so it must be skipped when an unknown root has
    // cleared the pointer.
    if (format.m_stylesheet)
        format.finish();
    return format;
}

// If the resource cannot be opened or parsed, the result is a finished format whose stylesheet has
// the default paragraph style alone.
QXScrivenerScriptFormat QXScrivenerScriptFormat::defaultFormat()
{
    QFile resource(QStringLiteral(":/QVWP/DefaultScriptFormat.xml"));
    if (resource.open(QIODevice::ReadOnly)) {
        if (std::optional<QXScrivenerScriptFormat> format = read(resource.readAll()))
            return std::move(*format);
    }
    QXScrivenerScriptFormat empty;
    empty.finish();
    return empty;
}

// 1.5 inches give 108 points and 2.54 centimeters give 72; with any other unit the value is taken
// as points already. The result depends on m_units, so the units have to be read before any
// indent.
double QXScrivenerScriptFormat::toPoints(double value) const
{
    switch (m_units) {
    case QVLengthValue::Inches:
        return value * 72.0;
    case QVLengthValue::Centimeters:
        return value * 72.0 / 2.54;
    default:
        return value;
    }
}

// Makes a style that is not yet in the stylesheet; the readers fill it in and add it afterwards.
// What they leave unset comes from the default style.
qv::Ref<QVStyle> QXScrivenerScriptFormat::newElementStyle(const QString& title)
{
    qv::Ref<QVStyle> style = qv::make<QVStyle>();
    style->setParentStyle(m_defaultStyle);
    style->setDisplayName(title);
    if (const qint64 pagination = paginationStyleForTitle(title))
        style->setPaginationStyle(pagination);
    // The list is set even when empty, so the element has tab stops of its own. A shot gets one
    // left tab at 36 points, half an inch.
    qv::TextTabList tabs;
    if (title == u"Shot")
        tabs.append(qv::TextTab::create(qv::TextTab::Left, 36));
    style->setTabStops(tabs);
    return style;
}

void QXScrivenerScriptFormat::addStyle(const qv::Ref<QVStyle>& style)
{
    m_stylesheet->addStyle(style);
}

// The units are read ahead of the elements because toPoints converts the indents with them. Within
// an element the font comes before the paragraph format, since the space before is measured in
// font sizes.
void QXScrivenerScriptFormat::readXMLForm(const _xmlNode* root)
{
    if (const xmlNode* name = childOfElement(root, "Name"))
        m_stylesheet->setDisplayName(stringValueForNode(name));
    if (const xmlNode* units = childOfElement(root, "Units")) {
        const QString text = stringValueForNode(units);
        // Text other than "CM" or "Points" counts as inches. Without a "Units" element the member
        // keeps the value it had.
        m_units = text == u"CM" ? QVLengthValue::Centimeters : text == u"Points" ? QVLengthValue::Points
                                                                                 : QVLengthValue::Inches;
    }
    const xmlNode* elements = childOfElement(root, "ScriptElements");
    for (const xmlNode* element = elements ? elements->children : nullptr; element; element = element->next) {
        if (!isElementNamed(element, "Element"))
            continue;
        const QString title = stringValueForNode(childOfElement(element, "Title"));
        qv::Ref<QVStyle> style = newElementStyle(title);

        // Also the measure for "SpaceBefore" below, hence a usable value even when the element
        // names no font.
        double fontSize = 12;
        const xmlNode* character = childOfElement(element, "CharacterFormat");
        if (const xmlNode* font = childOfElement(character, "Font")) {
            const QString fontName = attributeForName("Name", font);
            const double size = attributeForName("Size", font).toDouble();
            // A missing or malformed size parses as 0. The measure then stays at 12 and no font is
            // set, so the style inherits the default one.
            fontSize = size > 0 ? size : 12;
            if (!fontName.isEmpty() && size > 0) {
                style->setFont(fontNamed(fontName, size));
                style->setFontSize(size);
            }
        }
        if (const xmlNode* underline = childOfElement(character, "UnderlineStyle")) {
            const QString text = stringValueForNode(underline);
            if (text.compare(u"Single", Qt::CaseInsensitive) == 0)
                style->setUnderlineStyle(quint64(qv::UnderlineStyle::Single));
            else if (text.compare(u"Double", Qt::CaseInsensitive) == 0)
                style->setUnderlineStyle(quint64(qv::UnderlineStyle::Double));
            else if (text.compare(u"None", Qt::CaseInsensitive) != 0)
                qWarning().noquote() << "ScrivScriptFormat: Unrecognized underline style" << text;
            // Held in the underline mask, apart from the line style, so it applies whichever style
            // was recognized above.
            if (isYes(attributeForName("ByWord", underline)))
                style->setUnderlineMask(quint64(qv::UnderlineStyle::ByWord));
        }
        if (isYes(stringValueForNode(childOfElement(character, "AllCaps"))))
            style->setTextTransform(QVStyle::TransformUpperCase);

        const xmlNode* paragraph = childOfElement(element, "ParagraphFormat");
        if (isYes(stringValueForNode(childOfElement(paragraph, "KeepWithNext"))))
            style->setKeepWithNext(true);
        if (const xmlNode* alignment = childOfElement(paragraph, "Alignment")) {
            const QString text = stringValueForNode(alignment);
            if (text == u"Left")
                style->setAlignment(qv::TextAlignment::Left);
            else if (text == u"Center")
                style->setAlignment(qv::TextAlignment::Center);
            else if (text == u"Right")
                style->setAlignment(qv::TextAlignment::Right);
            else if (text == u"Justified")
                style->setAlignment(qv::TextAlignment::Justified);
        }
        if (const xmlNode* spacing = childOfElement(paragraph, "Spacing"))
            style->setLineHeightMultiple(stringValueForNode(spacing).toDouble());
        // Counted in lines of the element's font size: 2 with a 12-point font gives 24 points.
        if (const xmlNode* before = childOfElement(paragraph, "SpaceBefore"))
            style->setParagraphSpacingBefore(stringValueForNode(before).toDouble() * fontSize);
        // The three indents are in the format's units: "1.5" in inches becomes 108 points.
        if (const xmlNode* indent = childOfElement(paragraph, "FirstLineIndent"))
            style->setFirstLineHeadIndent(toPoints(stringValueForNode(indent).toDouble()));
        if (const xmlNode* indent = childOfElement(paragraph, "Indent"))
            style->setHeadIndent(toPoints(stringValueForNode(indent).toDouble()));
        if (const xmlNode* indent = childOfElement(paragraph, "TailIndent"))
            style->setTailIndent(toPoints(stringValueForNode(indent).toDouble()));
        // Taken as points whatever the format's units are. It replaces the 12 points inherited
        // from the default style.
        if (const xmlNode* fixed = childOfElement(paragraph, "FixedLineHeight"))
            style->setLineSpacingMode(QVLineSpacing::Exactly, qv::Value(stringValueForNode(fixed).toDouble()));

        // Stored as titles, because the element named may come later in the document and have no
        // style yet; finish() resolves them. A repeated title keeps its last entry.
        if (const xmlNode* next = childOfElement(element, "NextElement"))
            m_nextStyles.insert(title, stringValueForNode(next));
        if (const xmlNode* tab = childOfElement(element, "NextElementOnEmptyLineTab"))
            m_tabStyles.insert(title, stringValueForNode(tab));
        QStringList words;
        const xmlNode* completions = childOfElement(childOfElement(element, "AutoCompleteList"), "Completions");
        for (const xmlNode* completion = completions ? completions->children : nullptr; completion; completion = completion->next) {
            if (isElementNamed(completion, "Completion"))
                words.append(stringValueForNode(completion));
        }
        // Needs the title and pagination style that newElementStyle set, since they decide which
        // list receives the words.
        updateCompletions(words, *style);
        addStyle(style);
    }
}

// Here the lengths have fixed units, inches for indents and 12-point lines for the space before,
// so m_units plays no part. If the data does not parse as a property list, the stylesheet keeps
// only its default style.
void QXScrivenerScriptFormat::readPropertyListForm(const QByteArray& data)
{
    const qv::Result<qv::Value> list = qv::PropertyListSerialization::propertyListWithData(data);
    if (!list)
        return;
    const qv::ValueDictionary& root = list->toDictionary();
    if (root.contains(QStringLiteral("SCRScriptSettingsFormatTitleKey")))
        m_stylesheet->setDisplayName(root.value(QStringLiteral("SCRScriptSettingsFormatTitleKey")).toString());
    const qv::Value elementsValue = root.value(QStringLiteral("SCRScriptSettingsElementsKey"));
    if (elementsValue.kind() != qv::Value::Kind::Array)
        return;
    const qv::ValueArray& elements = elementsValue.toArray();
    // This form refers to follow-on elements by their index in the array. The index becomes a
    // title, as in the XML form; one outside the array, such as -1, gives an empty title and no
    // link is noted.
    const auto titleAt = [&](qint64 index) {
        return index >= 0 && index < elements.size() ? elements[index].toDictionary().value(QStringLiteral("KBScriptElementTitleKey")).toString() : QString();
    };
    for (const qv::Value& value : elements) {
        const qv::ValueDictionary& element = value.toDictionary();
        const auto has = [&](const char* key) { return element.contains(QString::fromLatin1(key)); };
        const auto get = [&](const char* key) { return element.value(QString::fromLatin1(key)); };
        const QString title = get("KBScriptElementTitleKey").toString();
        qv::Ref<QVStyle> style = newElementStyle(title);
        if (has("KBScriptElementAlignmentKey")) {
            const qint64 alignment = get("KBScriptElementAlignmentKey").toInteger();
            // The number is used directly as the alignment value, so it is checked first. Outside
            // 0 to 3 the style keeps the inherited left alignment.
            if (alignment >= 0 && alignment <= 3)
                style->setAlignment(alignment);
            else
                qWarning().noquote() << "Unknown alignment" << alignment;
        }
        if (get("KBScriptElementBoldFontKey").toBool())
            style->setHasBoldFontWeight(true);
        if (get("KBScriptElementItalicFontKey").toBool())
            style->setHasItalicFontStyle(true);
        if (get("KBScriptElementAllCapsKey").toBool())
            style->setTextTransform(QVStyle::TransformUpperCase);
        // Negative numbers are raised to 0 before the unsigned conversion, which would turn -1
        // into the largest 64-bit value.
        if (has("KBScriptElementUnderlineStyleKey"))
            style->setUnderlineStyle(quint64(std::max<qint64>(get("KBScriptElementUnderlineStyleKey").toInteger(), 0)));
        if (has("KBScriptElementFirstLineHeadIndentInInchesKey"))
            style->setFirstLineHeadIndent(get("KBScriptElementFirstLineHeadIndentInInchesKey").toDouble() * 72);
        if (has("KBScriptElementHeadIndentInInchesKey"))
            style->setHeadIndent(get("KBScriptElementHeadIndentInInchesKey").toDouble() * 72);
        if (has("KBScriptElementTailIndentInInchesKey"))
            style->setTailIndent(get("KBScriptElementTailIndentInInchesKey").toDouble() * 72);
        // A minimum lets lines grow, so the mode changes from the inherited exact height to "at
        // least".
        if (has("KBScriptElementMinimumLineHeightKey"))
            style->setLineSpacingMode(QVLineSpacing::AtLeast, qv::Value(get("KBScriptElementMinimumLineHeightKey").toDouble()));
        // Counted in lines of 12 points, whatever the element's font: 2 gives 24 points.
        if (has("KBScriptElementSpacingBeforeKey"))
            style->setParagraphSpacingBefore(get("KBScriptElementSpacingBeforeKey").toDouble() * 12);
        // Both values are exact in binary, so comparing with == is reliable. Other spacings,
        // single included, leave the multiple undefined.
        const double spacing = get("KBScriptElementSpacingKey").toDouble();
        if (spacing == 1.5 || spacing == 2.0)
            style->setLineHeightMultiple(spacing);
        if (has("KBScriptElementNextElementOnReturnKey")) {
            const QString next = titleAt(get("KBScriptElementNextElementOnReturnKey").toInteger());
            if (!next.isEmpty())
                m_nextStyles.insert(title, next);
        }
        if (has("KBScriptElementNextElementOnEmptyLineTabKey")) {
            const QString next = titleAt(get("KBScriptElementNextElementOnEmptyLineTabKey").toInteger());
            if (!next.isEmpty())
                m_tabStyles.insert(title, next);
        }
        QStringList words;
        for (const qv::Value& word : get("KBScriptElementAutoCompleteListKey").toArray())
            words.append(word.toString());
        updateCompletions(words, *style);
        addStyle(style);
    }
}

// Sorts an element's words into times, extensions or transitions, and ignores those of other
// elements. The pagination number also catches titles that differ only in case: "SCENE HEADING"
// fails the title test but has the number 1.
void QXScrivenerScriptFormat::updateCompletions(const QStringList& words, const QVStyle& style)
{
    const QString title = style.storedDisplayName();
    const qint64 pagination = style.definesPaginationStyle() ? style.paginationStyle() : 0;
    if (title == u"Scene Heading" || pagination == 1) {
        m_times.append(words);
        // A scene heading's list may mix intros with times of day. Removing the built-in intros
        // leaves the times: of "INT" and "DAY" only "DAY" stays. parseSceneHeading later searches
        // headings for these words.
        m_times.removeIf([&](const QString& word) { return m_sceneIntros.contains(word); });
    } else if (title == u"Character" || pagination == 3) {
        m_extensions.append(words);
    } else if (title == u"Transition" || pagination == 7) {
        m_transitions.append(words);
    }
}

// Runs after the last style has been added, because links are looked up by display name in the
// complete stylesheet. The default style keeps its own name; the others get a unique one made from
// their display name.
void QXScrivenerScriptFormat::finish()
{
    for (const qv::Ref<QVStyle>& style : m_stylesheet->styles()) {
        if (style.ptr() != m_defaultStyle.ptr())
            style->setStyleName(m_stylesheet->uniqueNameForDisplayName(style->displayName()));
    }
    const auto link = [&](const QMap<QString, QString>& pairs, bool tab) {
        for (auto it = pairs.cbegin(); it != pairs.cend(); ++it) {
            // An element followed by itself gets no explicit link.
            if (it.key() == it.value())
                continue;
            qv::RefPtr<QVStyle> from = m_stylesheet->styleForDisplayName(it.key());
            qv::RefPtr<QVStyle> to = m_stylesheet->styleForDisplayName(it.value());
            // A title that no style carries is passed over silently, so a format with a stale
            // reference still loads.
            if (!from || !to)
                continue;
            if (tab)
                from->setTabStyle(to);
            else
                from->setNextStyle(to);
        }
    };
    link(m_nextStyles, false);
    link(m_tabStyles, true);
}

// Rounds in place the nine numbers that FormatKey compares, and the default tab interval as well.
// The style's key is the same before and after, since rounding a whole number changes nothing;
// alignment and tab stops are left alone.
void QXScrivenerScriptFormat::normalizeParagraphStyle(qv::MutableParagraphStyle& style)
{
    style.setLineSpacing(std::round(style.lineSpacing()));
    style.setParagraphSpacing(std::round(style.paragraphSpacing()));
    style.setParagraphSpacingBefore(std::round(style.paragraphSpacingBefore()));
    style.setHeadIndent(std::round(style.headIndent()));
    style.setTailIndent(std::round(style.tailIndent()));
    style.setFirstLineHeadIndent(std::round(style.firstLineHeadIndent()));
    style.setMinimumLineHeight(std::round(style.minimumLineHeight()));
    style.setMaximumLineHeight(std::round(style.maximumLineHeight()));
    style.setLineHeightMultiple(std::round(style.lineHeightMultiple()));
    style.setDefaultTabInterval(std::round(style.defaultTabInterval()));
}

// Splits a heading at its first dot and then at a dash: "INT. HOUSE - DAY" gives "INT", "HOUSE"
// and "DAY". Without a dot the intro is empty and the whole heading is searched; without a dash
// the time is empty. Results are trimmed and upper-case, and a null pointer skips that part.
void QXScrivenerScriptFormat::parseSceneHeading(const QString& heading, QString* intro, QString* location, QString* time) const
{
    QString rest = heading;
    QString introduction;
    if (const qsizetype dot = heading.indexOf(u'.'); dot >= 0) {
        introduction = heading.left(dot);
        rest = heading.mid(dot + 1);
    }
    qsizetype separator = -1;
    // Known times go first so that a dash within the location does not split it: with "DAY" known,
    // "HOUSE - KITCHEN - DAY" keeps "HOUSE - KITCHEN" as its location. The first word of the list
    // that occurs wins, wherever it stands in the heading.
    for (const QString& word : m_times) {
        separator = rest.indexOf(QStringLiteral("- ") + word, 0, Qt::CaseInsensitive);
        if (separator >= 0)
            break;
    }
    // With no known time, the first dash followed by a space divides the text: "HOUSE - DUSK"
    // still gives "DUSK".
    if (separator < 0)
        separator = rest.indexOf(u"- ");
    QString foundTime;
    if (separator >= 0) {
        // Skips the dash and its space. A further dash ends the time, so "DAY - LATER" gives
        // "DAY".
        foundTime = rest.mid(separator + 2);
        if (const qsizetype dash = foundTime.indexOf(u'-'); dash >= 0)
            foundTime.truncate(dash);
    }
    if (intro)
        *intro = introduction.trimmed().toUpper();
    if (location)
        *location = (separator >= 0 ? rest.left(separator) : rest).trimmed().toUpper();
    if (time)
        *time = foundTime.trimmed().toUpper();
}

// Splits a cue at its first parenthesis: "Guard (v.o.)" gives "GUARD" and "(V.O.)". Text after the
// closing parenthesis is dropped. The result is false only when both parts are empty, as for a
// blank cue.
bool QXScrivenerScriptFormat::parseCharacter(const QString& cue, QString* name, QString* extension)
{
    const QString text = cue.trimmed();
    const qsizetype open = text.indexOf(u'(');
    const QString foundName = (open >= 0 ? text.left(open) : text).trimmed().toUpper();
    QString foundExtension;
    if (open >= 0) {
        const qsizetype close = text.indexOf(u')', open);
        // The cut stops short of the closing parenthesis and one is then added, so an unclosed
        // "(v.o." also becomes "(V.O.)".
        foundExtension = (close >= 0 ? text.mid(open, close - open) : text.mid(open)).trimmed().toUpper() + u')';
    }
    if (name)
        *name = foundName;
    if (extension)
        *extension = foundExtension;
    return !foundName.isEmpty() || !foundExtension.isEmpty();
}

// Wraps each word in a dictionary of its own, keeping order and repeats.
qv::ValueArray QXScrivenerScriptFormat::settingsDictionaryArrayWithStrings(const QStringList& strings)
{
    qv::ValueArray array;
    for (const QString& string : strings)
        array.append(qv::Value(qv::ValueDictionary { { QStringLiteral("stringValue"), qv::Value(string) } }));
    return array;
}

// Changes the text and also the stylesheet, as matched styles take over tail indents. A null
// completions pointer turns off the gathering of words; without a stylesheet the text and the
// completions are left untouched.
void QXScrivenerScriptFormat::applyToAttributedString(qv::MutableAttributedString& text, qv::ValueDictionary* completions)
{
    if (!m_stylesheet)
        return;
    QList<std::pair<FormatKey, qv::Ref<QVStyle>>> stylesToMatch;
    for (const qv::Ref<QVStyle>& style : m_stylesheet->styles()) {
        const FormatKey formatKey = FormatKey::of(*style);
        // Styles with equal keys cannot be told apart by format, so the later one in the
        // stylesheet replaces the earlier. Keys in the list are therefore unique.
        stylesToMatch.removeIf([&](const auto& entry) { return entry.first == formatKey; });
        stylesToMatch.append({ formatKey, style });
    }
    const qv::RefPtr<QVStyle> sceneHeading = m_stylesheet->styleForDisplayName(QStringLiteral("Scene Heading"));
    const qv::RefPtr<QVStyle> characterStyle = m_stylesheet->styleForDisplayName(QStringLiteral("Character"));
    // For paragraphs that match nothing: "Action" if the format has it, else the style for outline
    // level 0, else the default paragraph style.
    qv::RefPtr<QVStyle> fallback = m_stylesheet->styleForDisplayName(QStringLiteral("Action"));
    if (!fallback)
        fallback = m_stylesheet->styleForOutlineLevel(0);
    if (!fallback)
        fallback = m_stylesheet->defaultParagraphStyle();

    QStringList foundIntros, foundLocations, foundTimes, foundCharacters, foundExtensions;
    // The loop has no early return, so this group of edits is always closed by endEditing below.
    text.beginEditing();
    qint64 start = 0;
    while (start < text.length()) {
        qv::Range paragraph = text.paragraphRangeForRange({ start, 0 });
        // The search starts afresh after each deletion because the text has shifted. The length
        // shrinks along with it; otherwise the range would reach into the next paragraph.
        for (qsizetype marker = text.string().mid(paragraph.location, paragraph.length).indexOf(KeepWithNextMarker); marker >= 0;
             marker = text.string().mid(paragraph.location, paragraph.length).indexOf(KeepWithNextMarker)) {
            text.deleteCharactersInRange({ paragraph.location + marker, KeepWithNextMarker.size() });
            paragraph.length -= KeepWithNextMarker.size();
        }
        // Happens when the marker was all the paragraph held. Stepping on by one keeps the loop
        // moving where the end of the empty range would not.
        if (paragraph.length <= 0) {
            start = paragraph.location + 1;
            continue;
        }
        // The style at the first character stands for the whole paragraph, and a paragraph without
        // one is matched as if it had the default style.
        auto* current = text.attribute(qv::ParagraphStyleAttributeName, paragraph.location).object<qv::ParagraphStyle>();
        const qv::Ref<qv::ParagraphStyle> paragraphStyle = current ? qv::Ref<qv::ParagraphStyle>(*current) : qv::ParagraphStyle::defaultParagraphStyle();
        // Kept unrounded, because the key below holds only the rounded value.
        const double tailIndent = paragraphStyle->tailIndent();
        const FormatKey key = FormatKey::of(*paragraphStyle);
        qv::RefPtr<QVStyle> matched;
        for (const auto& entry : stylesToMatch) {
            if (entry.first == key)
                matched = entry.second;
        }
        if (matched) {
            // The style takes the paragraph's exact tail indent: with 432 in the style and 431.8
            // in the text, it becomes 431.8. The last matching paragraph decides. Matching is not
            // affected, as the keys were computed before the loop.
            matched->setTailIndent(tailIndent);
            text.addAttribute(QVParagraphStyleAttributeName, qv::Value(matched), paragraph);
            if (completions) {
                const QString line = text.string().mid(paragraph.location, paragraph.length).trimmed();
                // Compares identity, not titles. If the format lacks the element the pointer is
                // null and cannot equal a match.
                if (matched == sceneHeading) {
                    QString intro, location, time;
                    parseSceneHeading(line, &intro, &location, &time);
                    appendOnce(foundIntros, intro);
                    appendOnce(foundLocations, location);
                    appendOnce(foundTimes, time);
                } else if (matched == characterStyle) {
                    QString name, extension;
                    parseCharacter(line, &name, &extension);
                    appendOnce(foundCharacters, name);
                    appendOnce(foundExtensions, extension);
                }
            }
        } else {
            // These paragraphs add no completion words, even when their text looks like a heading
            // or a cue.
            text.addAttribute(QVParagraphStyleAttributeName, qv::Value(fallback), paragraph);
        }
        start = paragraph.end();
    }
    text.endEditing();

    // Words found in the text come ahead of the format's own, and a word in both lists appears
    // twice. Transitions come from the format alone, since the loop gathers none.
    if (!completions)
        return;
    *completions = {
        { QStringLiteral("characters"), qv::Value(settingsDictionaryArrayWithStrings(foundCharacters + m_characters)) },
        { QStringLiteral("extensions"), qv::Value(settingsDictionaryArrayWithStrings(foundExtensions + m_extensions)) },
        { QStringLiteral("sceneIntros"), qv::Value(settingsDictionaryArrayWithStrings(foundIntros + m_sceneIntros)) },
        { QStringLiteral("locations"), qv::Value(settingsDictionaryArrayWithStrings(foundLocations + m_locations)) },
        { QStringLiteral("times"), qv::Value(settingsDictionaryArrayWithStrings(foundTimes + m_times)) },
        { QStringLiteral("transitions"), qv::Value(settingsDictionaryArrayWithStrings(m_transitions)) },
    };
}
