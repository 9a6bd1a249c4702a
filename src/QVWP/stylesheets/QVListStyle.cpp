/*
 * Keeps a list's look as one level style per nesting depth and translates between those levels and
 * the text lists that paragraphs carry. Level numbers start at 1 while text lists are indexed from
 * 0, so list i is compared with level i + 1. Lookups take the first level style with the wanted
 * number; the stored order is the order of adding and need not follow the numbers. Matching and
 * deriving both compare marker formats, and deriving works on a copy so that the source style
 * stays as it was.
 */
#include "QVWP/stylesheets/QVListStyle.h"

#include "QVWP/styles/QVStyleName.h"
#include "QVWP/stylesheets/QVListBulletLevelStyle.h"

#include "platform/foundation/Exception.h"

#include "platform/foundation/LocalizedString.h"

#include <algorithm>

#include "QVWP/layout/QVCodingSupport.h"

static const qv::ClassRegistration<QVListStyle> QVListStyleRegistration(QStringLiteral("QVListStyle"));

namespace {

constexpr quint64 DefaultListLevels = 10;

// The prototype is never handed out; callers get copies of it.
const QVListStyle& defaultListStylePrototype()
{
    // A function-local static is built once, on the first call, and the language makes that
    // initialisation thread-safe.
    static const qv::Ref<QVListStyle> prototype = [] {
        qv::Ref<QVListStyle> style = qv::make<QVListStyle>();
        style->setDisplayName(qv::localizedString(QStringLiteral("Default List Style")));
        // The style name is computed from the display name, so the display name has to be set
        // first.
        style->setStyleName(QVStyleName::styleNameForDisplayName(style->displayName()));
        for (quint64 level = 1; level <= DefaultListLevels; ++level) {
            qv::Ref<QVListBulletLevelStyle> levelStyle = qv::make<QVListBulletLevelStyle>();
            // The number must be set before the next call, which asserts that the level style
            // already has it.
            levelStyle->setLevel(level);
            style->setListLevelStyle(levelStyle, level);
        }
        return style;
    }();
    return prototype;
}

} // namespace

qv::Ref<QVListStyle> QVListStyle::defaultListStyle()
{
    return defaultListStylePrototype().copy();
}

qv::Ref<QVListStyle> QVListStyle::copy() const
{
    qv::Ref<QVListStyle> copy = qv::make<QVListStyle>();
    copy->m_styleName = m_styleName;
    // The field is copied, not the result of displayName(), so a copy without a display name of
    // its own still falls back to its style name.
    copy->m_displayName = m_displayName;
    copy->m_consecutiveNumbering = m_consecutiveNumbering;
    copy->m_level = m_level;
    copy->m_isOutlineStyle = m_isOutlineStyle;
    copy->m_isAutomaticStyle = m_isAutomaticStyle;
    // Levels go in through addListLevelStyle, which makes the copy, not the source, their list
    // style.
    for (const qv::Ref<QVListLevelStyle>& level : m_listLevels)
        copy->addListLevelStyle(level->copy());
    return copy;
}

QList<qv::Ref<QVListLevelStyle>> QVListStyle::listLevelStyles() const
{
    QList<qv::Ref<QVListLevelStyle>> sorted = m_listLevels;
    // The stable sort keeps level styles with the same number in list order, so the first of them
    // is still the one listLevelStyleForLevel finds.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a->level() < b->level(); });
    return sorted;
}

void QVListStyle::addListLevelStyle(const qv::Ref<QVListLevelStyle>& levelStyle)
{
    m_listLevels.append(levelStyle);
    levelStyle->setListStyle(this);
}

void QVListStyle::setListLevelStyle(const qv::Ref<QVListLevelStyle>& levelStyle, quint64 level)
{
    QV_ASSERT(levelStyle->level() == level, QStringLiteral("Style level must equal level"));
    // One level style with this number is taken out at most. The new one goes to the end:
    // replacing level 2 in 1, 2, 3 leaves the order 1, 3, 2, which is why listLevelStyles sorts.
    if (const qv::RefPtr<QVListLevelStyle> present = listLevelStyleForLevel(level))
        m_listLevels.removeOne(present.releaseNonNull());
    m_listLevels.append(levelStyle);
}

qv::RefPtr<QVListLevelStyle> QVListStyle::listLevelStyleForLevel(quint64 level) const
{
    for (const qv::Ref<QVListLevelStyle>& levelStyle : m_listLevels) {
        if (levelStyle->level() == level)
            return levelStyle;
    }
    return nullptr;
}

qv::Ref<qv::TextList> QVListStyle::textListForLevel(quint64 level) const
{
    if (const qv::RefPtr<QVListLevelStyle> levelStyle = listLevelStyleForLevel(level))
        return levelStyle->textList();
    return qv::TextList::create(QStringLiteral("{decimal}"));
}

qv::TextListList QVListStyle::textListsForLevel(quint64 level) const
{
    qv::TextListList lists;
    // Level 0 gives an empty nest; level 3 gives the lists of levels 1, 2 and 3, outermost first.
    for (quint64 each = 1; each <= level; ++each)
        lists.append(textListForLevel(each));
    return lists;
}

bool QVListStyle::matchesTextLists(const qv::TextListList& lists) const
{
    for (qsizetype i = 0; i < lists.size(); ++i) {
        const qv::RefPtr<QVListLevelStyle> levelStyle = listLevelStyleForLevel(quint64(i + 1));
        // A missing level fails here, although textListForLevel would supply a decimal list for
        // it. Levels deeper than the given nest are not looked at.
        if (!levelStyle || levelStyle->textList()->markerFormat() != lists[i]->markerFormat())
            return false;
    }
    return true;
}

qv::Ref<QVListStyle> QVListStyle::derivedLevelStyleWithTextLists(const qv::TextListList& lists) const
{
    qv::Ref<QVListStyle> derived = copy();
    for (qsizetype i = 0; i < lists.size(); ++i) {
        const quint64 level = quint64(i + 1);
        const qv::RefPtr<QVListLevelStyle> present = derived->listLevelStyleForLevel(level);
        // Levels that already fit keep their copied settings. With two lists of which the second
        // differs, level 1 stays, level 2 is replaced and levels from 3 on stay as copied.
        if (present && present->textList()->markerFormat() == lists[i]->markerFormat())
            continue;
        qv::Ref<QVListLevelStyle> replacement = QVListLevelStyle::listLevelStyleWithTextList(*lists[i]);
        replacement->setLevel(level);
        derived->setListLevelStyle(replacement, level);
    }
    return derived;
}

QString QVListStyle::description() const
{
    QString name = m_isOutlineStyle ? QStringLiteral("outline-style") : m_styleName;
    if (name.isNull())
        name = QStringLiteral("?");
    // The two-argument arg() fills both places in one pass, so a "%1" inside a style name is left
    // as it is.
    return QStringLiteral("%1 - %2").arg(Object::description(), name);
}

void QVListStyle::encodeWithCoder(qv::KeyedArchiver& coder) const
{
    QVCoding::encodeOptionalString(coder, m_styleName, QStringLiteral("styleName"));
    QVCoding::encodeOptionalString(coder, m_displayName, QStringLiteral("displayName"));
    coder.encodeBool(m_consecutiveNumbering, QStringLiteral("consecutiveNumbering"));
    coder.encodeInteger(qint64(m_level), QStringLiteral("level"));
    coder.encodeBool(m_isOutlineStyle, QStringLiteral("isOutlineStyle"));
    coder.encodeBool(m_isAutomaticStyle, QStringLiteral("isAutomaticStyle"));
    qv::ValueArray levels;
    for (const qv::Ref<QVListLevelStyle>& level : m_listLevels)
        levels.append(qv::Value(level));
    coder.encodeValue(levels, QStringLiteral("listLevels"));
}

void QVListStyle::initWithCoder(qv::KeyedUnarchiver& coder)
{
    m_styleName = QVCoding::decodeOptionalString(coder, QStringLiteral("styleName"));
    m_displayName = QVCoding::decodeOptionalString(coder, QStringLiteral("displayName"));
    m_consecutiveNumbering = coder.decodeBoolForKey(QStringLiteral("consecutiveNumbering"));
    m_level = quint64(coder.decodeIntegerForKey(QStringLiteral("level")));
    m_isOutlineStyle = coder.decodeBoolForKey(QStringLiteral("isOutlineStyle"));
    m_isAutomaticStyle = coder.decodeBoolForKey(QStringLiteral("isAutomaticStyle"));
    // Decoding replaces earlier levels rather than adding to them. Array members that are not
    // level styles are skipped.
    m_listLevels.clear();
    for (const qv::Value& value : coder.decodeArrayForKey(QStringLiteral("listLevels"))) {
        if (auto* level = value.object<QVListLevelStyle>())
            m_listLevels.append(qv::Ref<QVListLevelStyle>(*level));
    }
}
