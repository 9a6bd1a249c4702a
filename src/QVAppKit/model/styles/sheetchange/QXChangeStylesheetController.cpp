/*
 * Pairs the styles a text uses with styles of a replacement sheet and converts the text by these
 * pairs. The pairs live in m_styleMap as dictionaries of display names, not style objects, so they
 * are looked up in the two sheets again whenever they are used. defaultStyleMap proposes pairs,
 * updateStyleMap fits existing ones to changed sheets or styles in use, and validateStyleMap tells
 * whether any is incomplete. The replace methods then walk the rows in order and pass over those
 * that no longer resolve.
 */
#include "QVAppKit/model/styles/sheetchange/QXChangeStylesheetController.h"

#include "QVWP/additions/QVWPTextAdditions.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/text/QVAttributeNames.h"

#include "platform/text/TextStorage.h"
#include "platform/ui/document/Document.h"
#include "platform/ui/itemviews/TreeController.h"
#include "platform/ui/textview/TextView.h"

#include <algorithm>

namespace {

qv::Value styleMapNameArray(const QStringList& strings)
{
    qv::ValueArray array;
    for (const QString& string : strings)
        array.append(string);
    return qv::Value(std::move(array));
}

// Compares identity, not names: a style of the same name from another sheet does not count.
bool isStyleAmong(const QVStyleList& styles, const QVStyle* style)
{
    return std::ranges::any_of(styles, [style](const qv::Ref<QVStyle>& candidate) { return candidate.ptr() == style; });
}

} // namespace

QXChangeStylesheetController::QXChangeStylesheetController() = default;
QXChangeStylesheetController::~QXChangeStylesheetController() = default;

// The way rows are replaced as a whole: the table is reloaded with them, so it does not go on
// showing old rows.
void QXChangeStylesheetController::setStyleMap(QList<qv::ValueDictionary> map)
{
    m_styleMap = std::move(map);
    reloadTable();
}

// Display names of the replacement sheet's styles at exactly this level, leaving out its default
// style. Empty without a replacement sheet.
QStringList QXChangeStylesheetController::availableReplacementStyleNamesForHeaderLevel(qint64 level) const
{
    if (!m_replacementStylesheet)
        return {};
    QVStyleList candidates;
    for (const qv::Ref<QVStyle>& style : m_replacementStylesheet->styles()) {
        if (style->headerLevel() == level && !style->isDefaultStyle())
            candidates.append(style);
    }
    QList<qv::SortDescriptor> descriptors;
    for (const QString& key : QVStylesheet::defaultSortDescriptors())
        descriptors.append({ key, true });
    // Stable, so styles that compare equal keep the order they have in the sheet.
    std::ranges::stable_sort(candidates, [&](const qv::Ref<QVStyle>& a, const qv::Ref<QVStyle>& b) { return qv::compareBySortDescriptors(*a, *b, descriptors) < 0; });
    QStringList names;
    for (const qv::Ref<QVStyle>& style : candidates)
        names.append(style->displayName());
    return names;
}

// Tries three sources in turn: the style named by the outline template's first entry, the sheet's
// style for level 0, then its default paragraph style. A template name the sheet does not know
// falls through to the next source. Null without a replacement sheet.
qv::RefPtr<QVStyle> QXChangeStylesheetController::defaultStyle() const
{
    if (!m_replacementStylesheet)
        return nullptr;
    if (!m_replacementOutlineTemplate.isEmpty()) {
        const QString name = m_replacementOutlineTemplate.first().toDictionary().value(QStringLiteral("defaultStyle")).toString();
        if (qv::RefPtr<QVStyle> named = m_replacementStylesheet->styleForName(name))
            return named;
    }
    if (qv::RefPtr<QVStyle> body = m_replacementStylesheet->styleForHeaderLevel(0))
        return body;
    return qv::RefPtr<QVStyle>(m_replacementStylesheet->defaultParagraphStyle());
}

// Looks for a replacement from the closest match outward. For a level 2 style that is the style of
// the same name if it is also level 2, then the one named by template entry 2, then the sheet's
// style for level 2. When all fail, the row is left without a replacement key, which
// validateStyleMap reports as incomplete.
qv::ValueDictionary QXChangeStylesheetController::defaultMapEntryForStyle(const QVStyle& style) const
{
    const qint64 level = style.headerLevel();
    qv::RefPtr<QVStyle> replacement;
    if (m_replacementStylesheet) {
        replacement = m_replacementStylesheet->styleForName(style.styleName());
        // A shared name is not enough: a body style that happens to bear a heading's name would
        // take the heading out of its level.
        if (replacement && replacement->headerLevel() != level)
            replacement = nullptr;
        if (!replacement && level >= 0 && level < m_replacementOutlineTemplate.size()) {
            const QString name = m_replacementOutlineTemplate.at(level).toDictionary().value(QStringLiteral("defaultStyle")).toString();
            replacement = m_replacementStylesheet->styleForName(name);
        }
        // The sign test guards the cast: -1 as quint64 would be a huge level.
        if (!replacement && level >= 0)
            replacement = m_replacementStylesheet->styleForHeaderLevel(quint64(level));
        // A heading level the sheet lacks stays unmapped: the user picks one, or addMissingStyles adds it.
        if (!replacement && level == 0)
            replacement = defaultStyle();
    }
    qv::ValueDictionary row;
    row.insert(QXStyleMapCurrentStyleKey, style.displayName());
    if (replacement)
        row.insert(QXStyleMapReplacementStyleKey, replacement->displayName());
    row.insert(QXStyleMapAvailableStyleKey, styleMapNameArray(availableReplacementStyleNamesForHeaderLevel(level)));
    return row;
}

QList<qv::ValueDictionary> QXChangeStylesheetController::defaultStyleMap() const
{
    QList<qv::ValueDictionary> map;
    for (const qv::Ref<QVStyle>& style : m_stylesInUse)
        map.append(defaultMapEntryForStyle(*style));
    return map;
}

// Keeps the user's choices where they still hold. Rows whose current style is gone or no longer in
// use are dropped, rows without a current style or without a replacement stay as they are, and
// styles in use that have no row yet get a default one at the end.
void QXChangeStylesheetController::updateStyleMap()
{
    QVStyleList uncovered = m_stylesInUse;
    QList<qv::ValueDictionary> kept;
    for (qv::ValueDictionary& row : m_styleMap) {
        if (!row.contains(QXStyleMapCurrentStyleKey)) {
            kept.append(row);
            continue;
        }
        const qv::RefPtr<QVStyle> current = m_currentStylesheet ? m_currentStylesheet->styleForDisplayName(row.value(QXStyleMapCurrentStyleKey).toString()) : nullptr;
        if (!current || !isStyleAmong(m_stylesInUse, current.get()))
            continue;
        // Done before the replacement is examined, so a row still waiting for a choice also covers
        // its style and no second row is added for it.
        uncovered.removeIf([&](const qv::Ref<QVStyle>& style) { return style.ptr() == current.get(); });
        if (!row.contains(QXStyleMapReplacementStyleKey)) {
            kept.append(row);
            continue;
        }
        const qv::RefPtr<QVStyle> replacement = m_replacementStylesheet ? m_replacementStylesheet->styleForDisplayName(row.value(QXStyleMapReplacementStyleKey).toString()) : nullptr;
        // A choice survives only if the replacement sheet still has that name at the same level;
        // then just the list of alternatives is renewed.
        if (replacement && replacement->headerLevel() == current->headerLevel()) {
            row.insert(QXStyleMapAvailableStyleKey, styleMapNameArray(availableReplacementStyleNamesForHeaderLevel(current->headerLevel())));
        } else {
            const qv::ValueDictionary fresh = defaultMapEntryForStyle(*current);
            // Removed first because the fresh entry may have no replacement, and the copy below
            // would then leave the outdated name in place. Merging key by key leaves other keys of
            // the row alone.
            row.remove(QXStyleMapReplacementStyleKey);
            for (auto it = fresh.begin(); it != fresh.end(); ++it)
                row.insert(it.key(), it.value());
        }
        kept.append(row);
    }
    for (const qv::Ref<QVStyle>& style : uncovered)
        kept.append(defaultMapEntryForStyle(*style));
    setStyleMap(std::move(kept));
}

bool QXChangeStylesheetController::validateStyleMap() const
{
    for (const qv::ValueDictionary& row : m_styleMap) {
        if (!row.contains(QXStyleMapCurrentStyleKey) || !row.contains(QXStyleMapReplacementStyleKey))
            return false;
    }
    // Complete rows alone do not suffice: their number must match too, so that a style in use
    // without a row is noticed. An empty map is valid when no styles are in use.
    return m_styleMap.size() == m_stylesInUse.size();
}

// Gives the replacement sheet a heading for levels in use that it lacks, made from its body style.
// It changes the sheet but not m_styleMap; a defaultStyleMap built afterwards can map to the new
// headings.
void QXChangeStylesheetController::addMissingStyles()
{
    if (!m_replacementStylesheet)
        return;
    for (const qv::Ref<QVStyle>& style : m_stylesInUse) {
        const qint64 level = style->headerLevel();
        // The sheet is asked again for each style, so two styles of level 3 add one heading: the
        // second finds what the first added.
        if (level < 0 || m_replacementStylesheet->styleForHeaderLevel(quint64(level)))
            continue;
        const qv::RefPtr<QVStyle> body = defaultStyle();
        // Works on a copy, as changing the level and names of the body style itself would alter it
        // in the sheet.
        qv::Ref<QVStyle> heading = body->copy();
        heading->setHeaderLevel(level);
        // The body style may be the sheet's default paragraph style; its heading copy must not be a second one.
        heading->setIsDefaultStyle(false);
        const QString displayName = QStringLiteral("Heading %1").arg(level);
        heading->setDisplayName(displayName);
        heading->setStyleName(QVStylesheet::styleNameForDisplayName(displayName));
        m_replacementStylesheet->addStyle(heading);
    }
}

// Answers both styles or neither, so callers need to test only the first.
std::pair<qv::RefPtr<QVStyle>, qv::RefPtr<QVStyle>> QXChangeStylesheetController::stylesOfRow(const qv::ValueDictionary& row) const
{
    if (!m_currentStylesheet || !m_replacementStylesheet || !row.contains(QXStyleMapCurrentStyleKey) || !row.contains(QXStyleMapReplacementStyleKey))
        return {};
    qv::RefPtr<QVStyle> current = m_currentStylesheet->styleForDisplayName(row.value(QXStyleMapCurrentStyleKey).toString());
    qv::RefPtr<QVStyle> replacement = m_replacementStylesheet->styleForDisplayName(row.value(QXStyleMapReplacementStyleKey).toString());
    if (!current || !replacement)
        return {};
    return { std::move(current), std::move(replacement) };
}

// For text shown in a view: each row is offered to the view as a change of the whole text and
// reported when done. The typing attributes are carried over as well, so that text typed next
// continues in the new style.
void QXChangeStylesheetController::replaceStylesInTextStorage(qv::TextStorage& storage, qv::ValueDictionary& typingAttributes, qv::TextView& view) const
{
    // The typing style is looked at before any row moves it, so that a chain of rows cannot move it twice.
    const qv::RefPtr<qv::Object> typingStyle = typingAttributes.value(QVParagraphStyleAttributeName).toObject();
    bool typingMoved = false;
    for (const qv::ValueDictionary& row : m_styleMap) {
        const auto [current, replacement] = stylesOfRow(row);
        if (!current)
            continue;
        if (view.shouldChangeTextInRange({ 0, storage.length() }, std::nullopt)) {
            QVWPAdditions::convertTextWithStyle(storage, *current, *replacement);
            view.didChangeText();
        }
        if (!typingMoved && typingStyle.get() == current.get()) {
            // The order matters: the differences from the old style are taken while the attributes
            // still hold its values, and go on top of the replacement, so local formatting wins
            // over the new style.
            const qv::Ref<QVStyle> local = current->diffWithAttributes(typingAttributes);
            replacement->applyToAttributes(typingAttributes);
            local->applyToAttributes(typingAttributes);
            // Set last, so that the attributes name the replacement whatever the two calls above
            // wrote under this key.
            typingAttributes.insert(QVParagraphStyleAttributeName, replacement);
            typingMoved = true;
        }
    }
}

// The same conversion for a storage without a view: no permission is asked, no change is reported
// and there are no typing attributes to move.
void QXChangeStylesheetController::replaceStylesInTextStorage(qv::TextStorage& storage) const
{
    for (const qv::ValueDictionary& row : m_styleMap) {
        const auto [current, replacement] = stylesOfRow(row);
        if (current)
            QVWPAdditions::convertTextWithStyle(storage, *current, *replacement);
    }
}
