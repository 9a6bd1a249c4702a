/*
 * Holds the styles of a text in separate ordered lists for paragraph and text styles, list styles,
 * graphic styles and page layouts, finds them by name, level or equality, and makes up names that
 * are still free. Lookups scan from the front and take the first match, except for header level 0,
 * so list order matters. Changes to styles and page layouts are wrapped in announcements to
 * observers that carry the affected positions. Asking for the default paragraph or graphic style
 * can add one to the sheet. Styles link to each other as parent, next and tab style, and those
 * links are cut or redirected when a style is removed or replaced.
 */
#include "QVWP/stylesheets/QVStylesheet.h"

#include "QVWP/layout/QVCodingSupport.h"
#include "QVWP/styles/QVStyleName.h"

#include "platform/foundation/KeyValueCoding.h"

#include <QHash>
#include <QSet>

namespace {

const QString OutlineLevelSettingsKey = QStringLiteral("outlineLevelSettings");

// Fills the one integer placeholder of a name format ("P%d", "Imported Default Style %d").
QString fillFormat(const QString& format, qint64 number)
{
    QString name = format;
    // Only the first placeholder is filled. A format without one gets the number at its end, so
    // different numbers still give different names, which firstFreeName needs to come to an end.
    const qsizetype at = name.indexOf(QLatin1String("%d"));
    if (at >= 0)
        name.replace(at, 2, QString::number(number));
    else
        name.append(QString::number(number));
    return name;
}

// The first "format" name from 1 up that `taken` does not hold.
QString firstFreeName(const QString& format, const QSet<QString>& taken)
{
    // Gaps are reused: with "P1" and "P3" taken, "P%d" gives "P2". The loop ends because `taken`
    // is finite.
    for (qint64 number = 1;; ++number) {
        QString candidate = fillFormat(format, number);
        if (!taken.contains(candidate))
            return candidate;
    }
}

// Collects the names that `name` reads from each member. Null names are left out, so unnamed
// styles do not take up a name; the set makes each later check cheap.
template<typename List, typename Name>
QSet<QString> namesOf(const List& list, Name name)
{
    QSet<QString> names;
    for (const auto& each : list) {
        const QString value = name(*each);
        if (!value.isNull())
            names.insert(value);
    }
    return names;
}

// The positions of `object` in `list`.
template<typename T>
qv::IndexSet positionsOf(const QList<qv::Ref<T>>& list, const T& object)
{
    // Compares addresses, not contents, so an equal but separate object is not found. The set is
    // empty when the object is not in the list.
    qv::IndexSet positions;
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list[i].ptr() == &object)
            positions.addIndex(i);
    }
    return positions;
}

template<typename T>
qv::ValueArray arrayOf(const QList<qv::Ref<T>>& list)
{
    return qv::ValueArray(list.begin(), list.end());
}

// The members of `value` that are of class T; other values are left out.
template<typename T>
QList<qv::Ref<T>> listOf(const qv::Value& value)
{
    QList<qv::Ref<T>> list;
    for (const qv::Value& element : value.toArray()) {
        if (T* object = element.object<T>())
            list.append(*object);
    }
    return list;
}

} // namespace

// Runs `change` between the two notices, with the same indexes for both. For an insertion these
// are the positions the new members will have; for a removal, those the members have before it.
// Callers must therefore work them out before the list changes.
template<typename F>
void QVStylesheet::announceChange(qv::KeyValueChangeKind kind, const qv::IndexSet& indexes, const QString& key, F&& change)
{
    willChange(kind, indexes, key);
    std::forward<F>(change)();
    didChange(kind, indexes, key);
}

const qv::KeyTable& QVStylesheet::keyTable() const
{
    using S = QVStylesheet;
    // Built once and shared by all sheets, on top of the keys of Object. Writing "styles" or
    // "pageLayoutStyles" by key goes through the setters, so observers are told, and values of
    // another class are dropped by listOf. List styles, graphic styles and properties can only be
    // read by key.
    static const qv::KeyTable table = qv::KeyTableBuilder<S>(Object::keyTable())
                                          .property(
                                              Key::styles, [](const S& sheet) { return arrayOf(sheet.styles()); },
                                              [](S& sheet, const qv::Value& value) { sheet.setStyles(listOf<QVStyle>(value)); })
                                          .property(
                                              Key::pageLayoutStyles, [](const S& sheet) { return arrayOf(sheet.pageLayoutStyles()); },
                                              [](S& sheet, const qv::Value& value) { sheet.setPageLayoutStyles(listOf<QVPageLayout>(value)); })
                                          .readOnly(Key::listStyles, [](const S& sheet) { return arrayOf(sheet.listStyles()); })
                                          .readOnly(Key::graphicStyles, [](const S& sheet) { return arrayOf(sheet.graphicStyles()); })
                                          .property(Key::displayName, &S::displayName, &S::setDisplayName)
                                          .property(Key::fontTable, &S::fontTable, &S::setFontTable)
                                          .readOnly(Key::properties, [](const S& sheet) { return sheet.properties(); })
                                          .build();
    return table;
}

void QVStylesheet::setStyles(QVStyleList styles)
{
    // Announced as a new value for the whole key, not as insertions or removals at positions.
    changeValueForKey(Key::styles, [&] { m_styles = std::move(styles); });
}

void QVStylesheet::setPageLayoutStyles(QList<qv::Ref<QVPageLayout>> layouts)
{
    changeValueForKey(Key::pageLayoutStyles, [&] { m_pageLayoutStyles = std::move(layouts); });
}

void QVStylesheet::setDisplayName(const QString& name)
{
    changeValueForKey(Key::displayName, [&] { m_displayName = name; });
}

void QVStylesheet::setFontTable(qv::RefPtr<QVFontTable> table)
{
    changeValueForKey(Key::fontTable, [&] { m_fontTable = std::move(table); });
}

static const qv::ClassRegistration<QVStylesheet> QVStylesheetRegistration(QStringLiteral("QVStylesheet"));

QVStylesheet::QVStylesheet(qv::RefPtr<QVFontTable> fontTable)
    : m_fontTable(std::move(fontTable))
{
}

QVStylesheet::~QVStylesheet()
{
    // Links between styles may form cycles; cut them so that the styles can go.
    for (const qv::Ref<QVStyle>& style : m_styles) {
        // A cycle can run through any of the three links, for instance a style that is its own
        // next style, so all of them are cut. A style that is still held elsewhere loses its links
        // too.
        style->setTabStyle(nullptr);
        style->setNextStyle(nullptr);
        style->setParentStyle(nullptr);
    }
}

QString QVStylesheet::styleNameForDisplayName(const QString& displayName)
{
    return QVStyleName::styleNameForDisplayName(displayName);
}

QStringList QVStylesheet::defaultSortDescriptors()
{
    return { QStringLiteral("outlineLevel"), QStringLiteral("isDefaultStyle"), QStringLiteral("displayName") };
}

bool QVStylesheet::requiresSpecialPagination() const
{
    for (const qv::Ref<QVStyle>& style : m_styles) {
        if (style->paginationStyle() != 0 || style->keepWithNext() || style->avoidsWidowsAndOrphans())
            return true;
    }
    return false;
}

qv::ValueDictionary QVStylesheet::defaultOutlineSettings()
{
    // The English name: texts of every language name their body style so.
    const qv::RefPtr<QVStyle> body = styleForDisplayName(QStringLiteral("Body Text"));
    // Without a body style this falls back to the default paragraph style, which may add one to
    // the sheet; that is why the method is not const.
    return outlineSettingsForStyle(body ? body.get() : defaultParagraphStyle().ptr());
}

// Gives a dictionary with one key whose array has exactly one entry, the settings of a single
// level. A style named "P1" and shown as "Body Text" gives displayName "Body Text" and
// defaultStyle "P1". Null stands for the default paragraph style.
qv::ValueDictionary QVStylesheet::outlineSettingsForStyle(const QVStyle* style)
{
    qv::RefPtr<QVStyle> named(const_cast<QVStyle*>(style));
    if (!named)
        named = defaultParagraphStyle();
    qv::ValueDictionary level;
    const QString displayName = named->displayName();
    // Without a display name the entry stays empty and the style name is not written either, but
    // the array still has its one member.
    if (!displayName.isNull()) {
        level.insert(QStringLiteral("displayName"), displayName);
        if (!named->styleName().isNull())
            level.insert(QStringLiteral("defaultStyle"), named->styleName());
    }
    return { { OutlineLevelSettingsKey, qv::ValueArray { level } } };
}

qv::Ref<QVStyle> QVStylesheet::defaultParagraphStyle()
{
    for (const qv::Ref<QVStyle>& style : m_styles) {
        if (style->isDefaultStyle() && style->isParagraphStyle())
            return style;
    }
    // No default is present, so one is made and added. Observers of the styles are told of an
    // insertion even though the caller only asked for a style, so do not call this while going
    // through m_styles.
    qv::Ref<QVStyle> style = QVStyle::defaultParagraphStyle();
    addStyle(style);
    return style;
}

qv::RefPtr<QVStyle> QVStylesheet::defaultTextStyle() const
{
    for (const qv::Ref<QVStyle>& style : m_styles) {
        if (style->isDefaultStyle() && style->isTextStyle())
            return style;
    }
    // Unlike the paragraph default, a missing text default is not created; callers must expect
    // null.
    return nullptr;
}

qv::Ref<QVListStyle> QVStylesheet::defaultListStyle() const
{
    // Each call gives a new list style that is not added to m_listStyles, so changes to it do not
    // reach the sheet.
    return QVListStyle::defaultListStyle();
}

qv::Ref<QVGraphicStyle> QVStylesheet::defaultGraphicStyle()
{
    for (const qv::Ref<QVGraphicStyle>& style : m_graphicStyles) {
        if (style->isDefaultStyle())
            return style;
    }
    // Created and added on demand, as with the default paragraph style.
    qv::Ref<QVGraphicStyle> style = QVGraphicStyle::defaultGraphicStyle();
    addGraphicStyle(style);
    return style;
}

qv::RefPtr<QVStyle> QVStylesheet::styleForOutlineLevel(quint64 level) const
{
    for (const qv::Ref<QVStyle>& style : m_styles) {
        // The cast keeps the comparison signed, so a style with a negative outline level is not
        // turned into a huge unsigned number.
        if (style->outlineLevel() == qint64(level))
            return style;
    }
    return nullptr;
}

qv::RefPtr<QVStyle> QVStylesheet::styleForHeaderLevel(quint64 level) const
{
    qv::RefPtr<QVStyle> defaultStyle;
    for (const qv::Ref<QVStyle>& style : m_styles) {
        if (style->headerLevel() != qint64(level))
            continue;
        // At level 0 a default style is only the fallback. If the list holds a default style and
        // then "Note", both at level 0, the answer is "Note"; with default styles alone, the last
        // of them is returned. At other levels the first match wins, default or not.
        if (level != 0 || !style->isDefaultStyle())
            return style;
        defaultStyle = style;
    }
    return defaultStyle;
}

qv::RefPtr<QVStyle> QVStylesheet::styleForName(const QString& name) const
{
    // Qt treats a null string as equal to an empty one, so without this check a null name would
    // find the first style that has no name.
    if (name.isNull())
        return nullptr;
    for (const qv::Ref<QVStyle>& style : m_styles) {
        if (style->styleName() == name)
            return style;
    }
    return nullptr;
}

qv::RefPtr<QVStyle> QVStylesheet::styleForDisplayName(const QString& displayName) const
{
    // The same guard as in styleForName: a null display name must not match a style without one.
    if (displayName.isNull())
        return nullptr;
    for (const qv::Ref<QVStyle>& style : m_styles) {
        if (style->displayName() == displayName)
            return style;
    }
    return nullptr;
}

qv::RefPtr<QVStyle> QVStylesheet::styleMatchingStyle(const QVStyle& style) const
{
    for (const qv::Ref<QVStyle>& each : m_styles) {
        if (each->isEqualToStyle(&style))
            return each;
    }
    return nullptr;
}

void QVStylesheet::addStyle(const qv::Ref<QVStyle>& style)
{
    // Adding a style that is already in the list does nothing and tells observers nothing.
    if (m_styles.contains(style))
        return;
    // The size before the append is the position the new style will get.
    announceChange(qv::KeyValueChangeKind::Insertion, qv::IndexSet(m_styles.size()), Key::styles, [&] { m_styles.append(style); });
}

// Adds many styles under one announcement. Nothing here checks for styles already in the list, so
// the caller must pass new ones only.
void QVStylesheet::appendNewStyles(const QVStyleList& styles)
{
    if (styles.isEmpty())
        return;
    // The range is a start and a length: three styles added to four take positions 4, 5 and 6.
    announceChange(qv::KeyValueChangeKind::Insertion, qv::IndexSet(qv::Range { m_styles.size(), styles.size() }), Key::styles,
        [&] { m_styles.append(styles); });
}

// Takes out many styles in one pass with one announcement. Links are not cut here, so no style
// that stays may have one of these as its parent, next or tab style; use removeStyle where that
// can be the case.
void QVStylesheet::removeUnlinkedStyles(const QSet<const QVStyle*>& styles)
{
    qv::IndexSet positions;
    for (qsizetype i = 0; i < m_styles.size(); ++i) {
        if (styles.contains(m_styles[i].ptr()))
            positions.addIndex(i);
    }
    if (positions.isEmpty())
        return;
    announceChange(qv::KeyValueChangeKind::Removal, positions, Key::styles,
        [&] { m_styles.removeIf([&](const qv::Ref<QVStyle>& each) { return styles.contains(each.ptr()); }); });
}

void QVStylesheet::removeStyle(const QVStyle& style)
{
    // The positions are found before the change runs, so they refer to the list with the style
    // still in it. For a style that is not in the list the set is empty, yet the announcement is
    // still made and links to the style are still cut.
    announceChange(qv::KeyValueChangeKind::Removal, positionsOf(m_styles, style), Key::styles, [&] {
        for (const qv::Ref<QVStyle>& each : m_styles) {
            // The style's own links are left alone, so a caller that keeps it still has its
            // parent, next and tab style.
            if (each.ptr() == &style)
                continue;
            if (each->parentStyle() == &style)
                each->setParentStyle(nullptr);
            if (each->nextStyle() == &style)
                each->setNextStyle(nullptr);
            if (each->tabStyle() == &style)
                each->setTabStyle(nullptr);
        }
        // This comes last because the list may hold the final reference to the style.
        m_styles.removeIf([&](const qv::Ref<QVStyle>& each) { return each.ptr() == &style; });
    });
}

// The links are moved to the new style first, since removeStyle would set those still pointing at
// the old one to null. The new style does not take over the old position: replacing the second of
// three styles puts the new one at the end. Observers see a removal and then an insertion.
void QVStylesheet::replaceStyle(const qv::Ref<QVStyle>& oldStyle, const qv::Ref<QVStyle>& newStyle)
{
    for (const qv::Ref<QVStyle>& each : m_styles) {
        if (each == oldStyle)
            continue;
        if (each->parentStyle() == oldStyle.ptr())
            each->setParentStyle(newStyle);
        if (each->nextStyle() == oldStyle.ptr())
            each->setNextStyle(newStyle);
        if (each->tabStyle() == oldStyle.ptr())
            each->setTabStyle(newStyle);
    }
    // Keep the old style alive while it is taken out: the caller's reference may be the list's.
    const qv::Ref<QVStyle> keep = oldStyle;
    removeStyle(keep);
    // If the new style is already in the sheet, it keeps its place and no insertion is announced.
    addStyle(newStyle);
}

QString QVStylesheet::uniqueNameForDisplayName(const QString& displayName) const
{
    const QString base = styleNameForDisplayName(displayName);
    const QSet<QString> taken = namesOf(m_styles, [](const QVStyle& style) { return style.styleName(); });
    // The plain name is preferred. If the base is "Note" and taken, the next tries are "Note_1",
    // "Note_2" and so on.
    if (!taken.contains(base))
        return base;
    return firstFreeName(base + QStringLiteral("_%d"), taken);
}

QString QVStylesheet::uniqueDisplayNameForName(const QString& displayName) const
{
    const QSet<QString> taken = namesOf(m_styles, [](const QVStyle& style) { return style.displayName(); });
    if (!taken.contains(displayName))
        return displayName;
    // Counting starts at 2 because the name without a number counts as the first: a second "Note"
    // becomes "Note 2".
    for (qint64 number = 2;; ++number) {
        QString candidate = QStringLiteral("%1 %2").arg(displayName).arg(number);
        if (!taken.contains(candidate))
            return candidate;
    }
}

// The style is not read; the result depends on the format and the names in m_styles. If the style
// is in the sheet, its present name counts as taken and is not given back.
QString QVStylesheet::uniqueNameForStyle(const QVStyle&, const QString& format) const
{
    return firstFreeName(format, namesOf(m_styles, [](const QVStyle& style) { return style.styleName(); }));
}

QString QVStylesheet::uniqueNameForStyle(const QVStyle& style) const
{
    // The prefix tells paragraph, text and other styles apart, but all three are checked against
    // the same list of names.
    if (style.isParagraphStyle())
        return uniqueNameForStyle(style, QStringLiteral("P%d"));
    if (style.isTextStyle())
        return uniqueNameForStyle(style, QStringLiteral("T%d"));
    return uniqueNameForStyle(style, QStringLiteral("U%d"));
}

QString QVStylesheet::uniqueNameForGraphicStyle(const QVGraphicStyle*) const
{
    // Only names of graphic styles count as taken, so a paragraph style may have the same name.
    // The argument is not read and may be null, as in the two methods below.
    return firstFreeName(QStringLiteral("fr%d"), namesOf(m_graphicStyles, [](const QVGraphicStyle& style) { return style.styleName(); }));
}

QString QVStylesheet::uniqueNameForListStyle(const QVListStyle*) const
{
    return firstFreeName(QStringLiteral("L%d"), namesOf(m_listStyles, [](const QVListStyle& style) { return style.styleName(); }));
}

QString QVStylesheet::uniqueNameForPageLayout(const QVPageLayout*) const
{
    return firstFreeName(QStringLiteral("pm%d"), namesOf(m_pageLayoutStyles, [](const QVPageLayout& layout) { return layout.name(); }));
}

QString QVStylesheet::displayNameForOutlineLevel(quint64 level) const
{
    for (const qv::Ref<QVListStyle>& listStyle : m_listStyles) {
        if (!listStyle->isOutlineStyle())
            continue;
        const qv::RefPtr<QVListLevelStyle> levelStyle = listStyle->listLevelStyleForLevel(level);
        if (levelStyle && !levelStyle->displayName().isNull())
            return levelStyle->displayName();
        // Only the first outline list style is asked. If it lacks the level, or the level has no
        // display name, the paragraph style of that outline level supplies the name, and without
        // one the result is a null string.
        break;
    }
    const qv::RefPtr<QVStyle> style = styleForOutlineLevel(level);
    return style ? style->displayName() : QString();
}

// Gives the direct children of the style that the sheet's styles lead to, not the deeper
// descendants, in the order the walks first reach them. A child that is not itself in the sheet is
// found when one of its descendants is. No children gives nullopt, not an empty list.
std::optional<QVStyleList> QVStylesheet::descendantsOfStyle(const QVStyle& style) const
{
    // Each style of the sheet leads up its parent chain to at most one child of the style. What a walk
    // found for each style it passed is kept, so a later walk stops where an earlier one went on, and
    // every style is climbed past once: linear in the styles however long the chains.
    QHash<const QVStyle*, const QVStyle*> childAbove; // a style passed -> the child above it, or null
    QList<const QVStyle*> climbed;
    QSet<const QVStyle*> onThisClimb; // stops a parent cycle
    QSet<const QVStyle*> listed;
    QVStyleList children;
    for (const qv::Ref<QVStyle>& each : m_styles) {
        climbed.clear();
        onThisClimb.clear();
        const QVStyle* child = nullptr;
        // A climb ends at a style with a known answer, at a child of the style, at the top of the
        // chain or on meeting itself again. If A is a child of the style and B a child of A, then
        // B's climb gives A, whether A was walked before or not.
        for (const QVStyle* current = each.ptr(); current && !onThisClimb.contains(current); current = current->parentStyle().get()) {
            if (const auto known = childAbove.constFind(current); known != childAbove.constEnd()) {
                // A stored null is an answer as well: this chain does not reach the style, so
                // there is no need to climb it again.
                child = known.value();
                break;
            }
            climbed.append(current);
            onThisClimb.insert(current);
            if (current->parentStyle() == &style) {
                child = current;
                break;
            }
        }
        // Every style passed on this climb shares its result, including null for a dead end or a
        // cycle.
        for (const QVStyle* passed : std::as_const(climbed))
            childAbove.insert(passed, child);
        // Many styles can lead to the same child, so it is listed once.
        if (child && !listed.contains(child)) {
            listed.insert(child);
            children.append(qv::Ref<QVStyle>(const_cast<QVStyle&>(*child)));
        }
    }
    if (children.isEmpty())
        return std::nullopt;
    return children;
}

void QVStylesheet::removeGraphicStyle(const QVGraphicStyle& style)
{
    // Matches by address, so an equal but separate style stays, and a style that is not in the
    // list changes nothing.
    m_graphicStyles.removeIf([&](const qv::Ref<QVGraphicStyle>& each) { return each.ptr() == &style; });
}

void QVStylesheet::removeListStyle(const QVListStyle& style)
{
    m_listStyles.removeIf([&](const qv::Ref<QVListStyle>& each) { return each.ptr() == &style; });
}

qv::RefPtr<QVListStyle> QVStylesheet::listStyleForName(const QString& name) const
{
    for (const qv::Ref<QVListStyle>& style : m_listStyles) {
        // The check is on the list style's own name: one without a name is passed over even when a
        // null or empty name is asked for.
        if (!style->styleName().isNull() && style->styleName() == name)
            return style;
    }
    return nullptr;
}

qv::RefPtr<QVListStyle> QVStylesheet::listStyleForDisplayName(const QString& displayName) const
{
    for (const qv::Ref<QVListStyle>& style : m_listStyles) {
        // displayName() falls back to the style name, so a list style without a display name can
        // be found here by its style name.
        if (!style->displayName().isNull() && style->displayName() == displayName)
            return style;
    }
    return nullptr;
}

void QVStylesheet::addPageLayoutStyle(const qv::Ref<QVPageLayout>& layout)
{
    // A layout already in the list is not added again, and observers hear nothing.
    if (m_pageLayoutStyles.contains(layout))
        return;
    announceChange(qv::KeyValueChangeKind::Insertion, qv::IndexSet(m_pageLayoutStyles.size()), Key::pageLayoutStyles,
        [&] { m_pageLayoutStyles.append(layout); });
}

void QVStylesheet::removePageLayoutStyle(const QVPageLayout& layout)
{
    // As in removeStyle, the positions are taken before the removal, and a layout that is not in
    // the list is still announced with an empty set.
    announceChange(qv::KeyValueChangeKind::Removal, positionsOf(m_pageLayoutStyles, layout), Key::pageLayoutStyles, [&] {
        m_pageLayoutStyles.removeIf([&](const qv::Ref<QVPageLayout>& each) { return each.ptr() == &layout; });
    });
}

qv::RefPtr<QVPageLayout> QVStylesheet::pageLayoutStyleForName(const QString& name) const
{
    // Keeps a null name from matching a layout without a name.
    if (name.isNull())
        return nullptr;
    for (const qv::Ref<QVPageLayout>& layout : m_pageLayoutStyles) {
        if (layout->name() == name)
            return layout;
    }
    return nullptr;
}

QString QVStylesheet::description() const
{
    QStringList lines;
    for (const qv::Ref<QVStyle>& style : m_styles)
        lines.append(style->description());
    // Filling both places in one arg() call keeps a "%1" or "%2" inside a style's description from
    // being replaced.
    return QStringLiteral("%1\n(%2)").arg(Object::description(), lines.join(QStringLiteral(",\n")));
}

void QVStylesheet::encodeWithCoder(qv::KeyedArchiver& coder) const
{
    // Each key here must be read under the same name and as the same type in initWithCoder.
    QVCoding::encodeOptionalString(coder, m_displayName, QStringLiteral("displayName"));
    coder.encodeObject(m_fontTable, QStringLiteral("fontTable"));
    coder.encodeValue(QVCoding::arrayOfObjects(m_styles), QStringLiteral("styles"));
    coder.encodeValue(QVCoding::arrayOfObjects(m_listStyles), QStringLiteral("listStyles"));
    coder.encodeValue(QVCoding::arrayOfObjects(m_graphicStyles), QStringLiteral("graphicStyles"));
    coder.encodeValue(QVCoding::arrayOfObjects(m_pageLayoutStyles), QStringLiteral("pageLayoutStyles"));
    coder.encodeValue(m_properties, QStringLiteral("properties"));
}

// Sets the members directly instead of through the setters, so decoding sends no change
// announcements. The lists are replaced as a whole, in their archived order, on which the
// first-match lookups depend.
void QVStylesheet::initWithCoder(qv::KeyedUnarchiver& coder)
{
    m_displayName = QVCoding::decodeOptionalString(coder, QStringLiteral("displayName"));
    m_fontTable = coder.decodeObjectOfClassForKey<QVFontTable>(QStringLiteral("fontTable"));
    m_styles = QVCoding::objectsOfArray<QVStyle>(coder.decodeArrayForKey(QStringLiteral("styles")));
    m_listStyles = QVCoding::objectsOfArray<QVListStyle>(coder.decodeArrayForKey(QStringLiteral("listStyles")));
    m_graphicStyles = QVCoding::objectsOfArray<QVGraphicStyle>(coder.decodeArrayForKey(QStringLiteral("graphicStyles")));
    m_pageLayoutStyles = QVCoding::objectsOfArray<QVPageLayout>(coder.decodeArrayForKey(QStringLiteral("pageLayoutStyles")));
    m_properties = coder.decodeDictionaryForKey(QStringLiteral("properties"));
}
