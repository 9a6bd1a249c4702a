/*
 * Converts between list levels and the platform's text lists, and lays out the paragraphs that
 * carry them. The keyword inside a marker format picks the subclass through the shared keyword
 * table, and the subclass later rebuilds the format from its own fields. applyToAttributes sets
 * the indent and the two tab stops that the tabs written by preambleForItemNumber run to, so the
 * two must change together. The link to the owning list style is weak, and a level without one
 * changes no attributes.
 */
#include "QVWP/stylesheets/QVListLevelStyle.h"

#include "QVWP/stylesheets/QVListBulletLevelStyle.h"
#include "QVWP/stylesheets/QVListNumberLevelStyle.h"
#include "QVWP/stylesheets/QVListStyle.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/layout/QVCodingSupport.h"

#include "platform/foundation/Exception.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/TextTab.h"

namespace {

// Where a level's text starts: 36 pt further in per level.
constexpr double IndentPerLevel = 36.0;
// Where the marker sits, past the previous level's indent.
constexpr double MarkerOffset = 11.0;

}

static const qv::ClassRegistration<QVListLevelStyle> QVListLevelStyleRegistration(QStringLiteral("QVListLevelStyle"));

namespace {

const QString DisplayNameKey = QStringLiteral("displayName");
const QString PropertiesKey = QStringLiteral("properties");

}

QVListLevelStyle::QVListLevelStyle()
    : m_listLevelProperties(qv::make<QVListLevelProperties>())
{
}

const QHash<QString, QVListLevelStyle::LevelClass>& QVListLevelStyle::listLevelClassByKeyword()
{
    // A new bullet keyword also needs an entry in formatByKeyword and a case in
    // QVListBulletLevelStyle::keywordForBulletChar; without that case its marker format would come
    // out as "{disc}".
    static const QHash<QString, LevelClass> table {
        { QStringLiteral("box"), LevelClass::Bullet },
        { QStringLiteral("check"), LevelClass::Bullet },
        { QStringLiteral("circle"), LevelClass::Bullet },
        { QStringLiteral("diamond"), LevelClass::Bullet },
        { QStringLiteral("disc"), LevelClass::Bullet },
        { QStringLiteral("hyphen"), LevelClass::Bullet },
        { QStringLiteral("square"), LevelClass::Bullet },
        { QStringLiteral("lower-hexadecimal"), LevelClass::Number },
        { QStringLiteral("upper-hexadecimal"), LevelClass::Number },
        { QStringLiteral("octal"), LevelClass::Number },
        { QStringLiteral("lower-alpha"), LevelClass::Number },
        { QStringLiteral("lower-latin"), LevelClass::Number },
        { QStringLiteral("upper-alpha"), LevelClass::Number },
        { QStringLiteral("upper-latin"), LevelClass::Number },
        { QStringLiteral("lower-roman"), LevelClass::Number },
        { QStringLiteral("upper-roman"), LevelClass::Number },
        { QStringLiteral("decimal"), LevelClass::Number },
    };
    return table;
}

const QHash<QString, QString>& QVListLevelStyle::formatByKeyword()
{
    // The alpha and latin keywords share a format, so the way back from "a" or "A" cannot tell
    // them apart and the number level settles on the latin names.
    static const QHash<QString, QString> table {
        { QStringLiteral("box"), QStringLiteral("\u25AB") },
        { QStringLiteral("check"), QStringLiteral("\u2713") },
        { QStringLiteral("circle"), QStringLiteral("\u25E6") },
        { QStringLiteral("diamond"), QStringLiteral("\u25C6") },
        { QStringLiteral("disc"), QStringLiteral("\u2022") },
        { QStringLiteral("hyphen"), QStringLiteral("\u2043") },
        { QStringLiteral("square"), QStringLiteral("\u25AA") },
        { QStringLiteral("lower-alpha"), QStringLiteral("a") },
        { QStringLiteral("lower-latin"), QStringLiteral("a") },
        { QStringLiteral("upper-alpha"), QStringLiteral("A") },
        { QStringLiteral("upper-latin"), QStringLiteral("A") },
        { QStringLiteral("lower-roman"), QStringLiteral("i") },
        { QStringLiteral("upper-roman"), QStringLiteral("I") },
        { QStringLiteral("decimal"), QStringLiteral("1") },
    };
    return table;
}

QString QVListLevelStyle::keywordForList(const qv::TextList& list, QString* prefix, QString* suffix)
{
    QString ignoredPrefix, ignoredSuffix;
    QString& before = prefix ? *prefix : ignoredPrefix;
    QString& after = suffix ? *suffix : ignoredSuffix;
    // Cleared before parsing so that values the caller had in these strings do not survive an
    // early return.
    before = QString();
    after = QString();

    const QString& format = list.markerFormat();
    const qsizetype open = format.indexOf(QLatin1Char('{'));
    if (open < 0) {
        after = format;
        return QString();
    }
    // Searching after the "{" ignores any earlier "}", which stays part of the prefix.
    const qsizetype close = format.indexOf(QLatin1Char('}'), open + 1);
    if (close < 0)
        return QString();
    before = format.left(open);
    after = format.mid(close + 1);
    // For "Part {upper-roman}." the braces are at 5 and 17, so this takes 11 characters from 6,
    // "upper-roman", with "Part " before and "." after.
    return format.mid(open + 1, close - open - 1);
}

qv::Ref<QVListLevelStyle> QVListLevelStyle::listLevelStyleWithTextList(const qv::TextList& list)
{
    const QString keyword = keywordForList(list, nullptr, nullptr);
    // The fallback to Number covers both a format without braces, whose keyword is null, and a
    // keyword the table does not know.
    if (listLevelClassByKeyword().value(keyword, LevelClass::Number) == LevelClass::Bullet)
        return qv::make<QVListBulletLevelStyle>(list);
    return qv::make<QVListNumberLevelStyle>(list);
}

qv::Ref<QVListLevelStyle> QVListLevelStyle::copy() const
{
    qv::Ref<QVListLevelStyle> copy = qv::make<QVListLevelStyle>();
    copyLevelInto(*copy);
    return copy;
}

QString QVListLevelStyle::markerFormat() const
{
    // description calls this, and so does textList when it holds no list, so both need an instance
    // of a subclass unless, for textList, a list was set beforehand.
    QV_SUBCLASS_RESPONSIBILITY();
}

QString QVListLevelStyle::markerFormatWith(const QString& prefix, const QString& keyword, const QString& suffix)
{
    // Leaving out the braces matters: an empty pair would be read back as a keyword part instead
    // of plain text.
    if (keyword.isEmpty())
        return prefix + suffix;
    return prefix + QLatin1Char('{') + keyword + QLatin1Char('}') + suffix;
}

qv::Ref<qv::TextList> QVListLevelStyle::textList()
{
    if (!m_textList)
        m_textList = qv::TextList::create(markerFormat(), markerOptions());
    return m_textList.releaseNonNull();
}

qv::RefPtr<QVListStyle> QVListLevelStyle::listStyle() const
{
    // Takes a strong reference for the caller; the result is null once the list style is gone,
    // because the level does not keep it alive.
    return m_listStyle.strong();
}

void QVListLevelStyle::setListStyle(const QVListStyle* listStyle)
{
    m_listStyle = listStyle;
}

void QVListLevelStyle::applyToAttributes(qv::ValueDictionary& attributes)
{
    const qv::RefPtr<QVListStyle> listStyle = this->listStyle();
    const auto* current = attributes.value(qv::ParagraphStyleAttributeName).object<qv::ParagraphStyle>();
    if (!listStyle || !current)
        return;

    // Changes are made on a mutable copy, so other text sharing the paragraph style is not
    // affected.
    qv::Ref<qv::MutableParagraphStyle> style = current->mutableCopy();
    style->setTextLists(listStyle->textListsForLevel(m_level));

    // Indents and tab stops are kept in single precision, as paragraph records store them.
    const float firstLineIndent = float(style->firstLineHeadIndent());
    // At level 2 with a first-line indent of 10 the text starts at 2 x 36 + 10 = 82.
    const float headIndent = float(double(m_level) * IndentPerLevel + firstLineIndent);
    style->setHeadIndent(headIndent);

    qv::TextTabList tabs;
    for (const qv::Ref<qv::TextTab>& tab : style->tabStops()) {
        // A stop exactly at the indent is dropped too, since one is added there below. The marker
        // stop lies 25 before the indent, so applying the same level again with the same
        // first-line indent does not pile up stops.
        if (tab->location() > headIndent)
            tabs.append(tab);
    }
    style->setTabStops(tabs);
    // For the same level 2 and indent of 10 this is 36 + 10 + 11 = 57. The level becomes a double
    // before the subtraction because it is unsigned and 0 - 1 would wrap round.
    const float markerAt = float((double(m_level) - 1) * IndentPerLevel + firstLineIndent + MarkerOffset);
    style->addTabStop(qv::TextTab::create(qv::TextTab::Left, markerAt));
    style->addTabStop(qv::TextTab::create(qv::TextTab::Left, headIndent));

    // An automatic list style is not recorded in the attributes, though its text lists and indents
    // are still applied.
    if (!listStyle->isAutomaticStyle())
        attributes.insert(QVListStyleAttributeName, qv::Value(listStyle));
    attributes.insert(qv::ParagraphStyleAttributeName, qv::Value(style->copy()));
}

qv::Ref<qv::AttributedString> QVListLevelStyle::preambleForItemNumber(quint64 itemNumber, const qv::ValueDictionary& attributes)
{
    const QString marker = textList()->markerForItemNumber(qint64(itemNumber));
    // The first tab moves to the marker stop and the second to the head indent, as set by
    // applyToAttributes. A marker "3." becomes tab, "3.", tab.
    return qv::AttributedString::create(QLatin1Char('\t') + marker + QLatin1Char('\t'), attributes);
}

QString QVListLevelStyle::description() const
{
    return QStringLiteral("%1 level:%2 marker:%3").arg(Object::description()).arg(m_level).arg(markerFormat());
}

void QVListLevelStyle::encodeWithCoder(qv::KeyedArchiver& coder) const
{
    coder.encodeInteger(qint64(m_level), QStringLiteral("level"));
    // Level properties travel as their display name and their dictionary.
    qv::ValueDictionary properties { { PropertiesKey, m_listLevelProperties->properties() } };
    // A null name is left out, so that reading can tell a missing name from an empty one.
    if (!m_listLevelProperties->displayName().isNull())
        properties.insert(DisplayNameKey, m_listLevelProperties->displayName());
    coder.encodeValue(properties, QStringLiteral("listLevelProperties"));
    // Writes the member directly instead of calling textList(), so archiving does not create a
    // list that was not there.
    QVCoding::encodeTextList(coder, m_textList, QStringLiteral("textList"));
    coder.encodeObject(listStyle(), QStringLiteral("listStyle"));
}

void QVListLevelStyle::initWithCoder(qv::KeyedUnarchiver& coder)
{
    m_level = quint64(coder.decodeIntegerForKey(QStringLiteral("level")));
    const qv::ValueDictionary properties = coder.decodeDictionaryForKey(QStringLiteral("listLevelProperties"));
    // Fresh properties replace the current ones before filling, so a properties object shared with
    // another holder is not altered.
    m_listLevelProperties = qv::make<QVListLevelProperties>();
    m_listLevelProperties->properties() = properties.value(PropertiesKey).toDictionary();
    const qv::Value displayName = properties.value(DisplayNameKey);
    // Without a stored string the new properties keep the display name they were made with.
    if (displayName.kind() == qv::Value::Kind::String)
        m_listLevelProperties->setDisplayName(displayName.toString());
    m_textList = QVCoding::decodeTextList(coder, QStringLiteral("textList"));
    // Stored in a weak pointer, so something else has to own the decoded list style.
    m_listStyle = coder.decodeObjectOfClassForKey<QVListStyle>(QStringLiteral("listStyle")).get();
}
