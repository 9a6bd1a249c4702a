// Bringing styles of another sheet into this one (`importStyles`).

#include "QVWP/stylesheets/QVStylesheet.h"

#include "QVWP/styles/QVStyleStrings.h"

#include <QHash>
#include <QSet>

#include <vector>

namespace {

// Appends the style (unless listed) and then, depth first, its parent, next and tab styles; iterative, so
// that a long chain of links cannot run out of stack.
void appendFamily(QVStyle* style, QVStyleList& styles, QSet<const QVStyle*>& listed)
{
    std::vector<QVStyle*> pending { style };
    while (!pending.empty()) {
        QVStyle* next = pending.back();
        pending.pop_back();
        if (!next || listed.contains(next))
            continue;
        listed.insert(next);
        styles.append(qv::Ref<QVStyle>(*next));
        pending.push_back(next->tabStyle().get());
        pending.push_back(next->nextStyle().get());
        pending.push_back(next->parentStyle().get());
    }
}

} // namespace

// One import. What each style's import asks of the sheet is kept beside it, so that an import of many
// styles does not search the sheet for each: the sheet's styles by internal name in list order (a match
// has the same name, and `styleForName` takes the first), the styles linking to each style (for a
// replacement), the display names in use with where the numbering of each one stopped, and the styles
// still to import. The import keeps them up to date as it adds and replaces styles; nothing else renames
// or relinks the sheet's styles while it runs.
//
// The sheet's list itself changes only when the import is done (or before it asks the sheet for its
// default style): the styles replaced go in one pass and the styles added are appended together, so that
// the sheet announces two changes rather than two per style and nobody reads the whole list per style.
class QVStylesheet::Import {
public:
    Import(QVStylesheet& sheet, bool replaceDuplicates, const QVStyleList& remaining)
        : m_sheet(sheet), m_replaceDuplicates(replaceDuplicates)
    {
        for (const qv::Ref<QVStyle>& style : sheet.m_styles)
            noteAdded(style);
        for (const qv::Ref<QVStyle>& style : remaining)
            m_remaining.insert(style.ptr());
    }

    bool isRemaining(const QVStyle& style) const { return m_remaining.contains(&style); }
    void passOver(const QVStyle& style) { m_remaining.remove(&style); }

    qv::RefPtr<QVStyle> importStyle(const qv::Ref<QVStyle>& style)
    {
        if (!m_remaining.remove(style.ptr()))
            return importedStyleNamed(style->styleName());

        if (const qv::RefPtr<QVStyle> match = styleMatchingStyle(*style)) {
            m_map.insert(style->styleName(), qv::Value(match.releaseNonNull()));
            return match;
        }

        const qv::RefPtr<QVStyle> parent = style->parentStyle() ? importStyle(style->parentStyle().releaseNonNull()) : nullptr;
        qv::Ref<QVStyle> imported = style->copy();
        imported->setParentStyle(parent);

        if (imported->isDefaultStyle()) {
            // The other sheet's default style becomes a child of this sheet's default holding the differences.
            imported->setIsDefaultStyle(false);
            applyPendingChanges();
            const qsizetype count = m_sheet.m_styles.size();
            const qv::Ref<QVStyle> base = m_sheet.defaultParagraphStyle();
            if (m_sheet.m_styles.size() != count)
                noteAdded(base);
            imported = base->diffWithAttributes(imported->attributes());
            imported->setParentStyle(base);
            m_sheet.addStyle(imported);
            const QString name = m_sheet.uniqueNameForStyle(*imported, QVStyleStrings::localized("Imported Default Style %d"));
            imported->setDisplayName(m_sheet.uniqueDisplayNameForName(name));
            imported->setStyleName(styleNameForDisplayName(imported->displayName()));
            noteAdded(imported);
        } else if (const qv::RefPtr<QVStyle> existing = styleForName(imported->styleName())) {
            if (m_replaceDuplicates) {
                replace(existing.releaseNonNull(), imported);
            } else {
                imported->setDisplayName(uniqueDisplayName(imported->displayName()));
                imported->setStyleName(styleNameForDisplayName(imported->displayName()));
                add(imported);
            }
        } else {
            add(imported);
        }

        m_map.insert(style->styleName(), qv::Value(imported));
        return imported;
    }

    // The first of the sheet's styles with the internal name.
    qv::RefPtr<QVStyle> styleForName(const QString& name) const
    {
        if (name.isNull())
            return nullptr;
        const auto found = m_stylesByName.constFind(name);
        return found == m_stylesByName.cend() || found->isEmpty() ? nullptr : qv::RefPtr<QVStyle>(found->first());
    }

    qv::RefPtr<QVStyle> importedStyleNamed(const QString& sourceName) const
    {
        return qv::RefPtr<QVStyle>(m_map.value(sourceName).object<QVStyle>());
    }

    const qv::ValueDictionary& map() const { return m_map; }

    // Puts the additions and removals so far into the sheet's list: first the removals, at their positions
    // there, then the additions at the end.
    void applyPendingChanges()
    {
        m_sheet.removeUnlinkedStyles(m_pendingRemovals);
        m_pendingRemovals.clear();
        m_sheet.appendNewStyles(m_pendingAdditions);
        m_pendingAdditions.clear();
        m_pendingAdded.clear();
    }

private:
    // The first style equal to `style`: equal styles have the same internal name.
    qv::RefPtr<QVStyle> styleMatchingStyle(const QVStyle& style) const
    {
        if (style.styleName().isNull())
            return nullptr;
        for (QVStyle* each : m_stylesByName.value(style.styleName())) {
            if (each->isEqualToStyle(&style))
                return qv::RefPtr<QVStyle>(each);
        }
        return nullptr;
    }

    // As `uniqueDisplayNameForName`. Names are only added between removals, so the numbers found taken
    // for a name stay taken and its next search starts where the last one stopped.
    QString uniqueDisplayName(const QString& displayName)
    {
        if (!m_displayNames.contains(displayName))
            return displayName;
        for (qint64 number = m_nextNumbers.value(displayName, 2);; ++number) {
            QString candidate = QStringLiteral("%1 %2").arg(displayName).arg(number);
            if (!m_displayNames.contains(candidate)) {
                m_nextNumbers.insert(displayName, number);
                return candidate;
            }
        }
    }

    void add(const qv::Ref<QVStyle>& style)
    {
        m_pendingAdditions.append(style);
        m_pendingAdded.insert(style.ptr());
        noteAdded(style);
    }

    // As `replaceStyle`, with the styles that link to the old one taken from the index rather than by
    // walking the sheet.
    void replace(const qv::Ref<QVStyle>& old, const qv::Ref<QVStyle>& replacement)
    {
        for (QVStyle* each : m_linkingStyles.take(old.ptr())) {
            if (each == old.ptr() || !m_members.contains(each))
                continue;
            bool linked = false;
            if (each->parentStyle() == old.ptr()) {
                each->setParentStyle(replacement);
                linked = true;
            }
            if (each->nextStyle() == old.ptr()) {
                each->setNextStyle(replacement);
                linked = true;
            }
            if (each->tabStyle() == old.ptr()) {
                each->setTabStyle(replacement);
                linked = true;
            }
            if (linked)
                m_linkingStyles[replacement.ptr()].append(each);
        }
        // No style of the sheet but the old one itself links to it any more.
        noteRemoved(*old);
        if (m_pendingAdded.remove(old.ptr()))
            m_pendingAdditions.removeIf([&](const qv::Ref<QVStyle>& each) { return each == old; });
        else
            m_pendingRemovals.insert(old.ptr());
        add(replacement);
    }

    void noteAdded(const qv::Ref<QVStyle>& style)
    {
        ++m_members[style.ptr()];
        for (const QVStyle* linked : { style->parentStyle().get(), style->nextStyle().get(), style->tabStyle().get() }) {
            if (linked)
                m_linkingStyles[linked].append(style.ptr());
        }
        m_stylesByName[style->styleName()].append(style.ptr());
        const QString displayName = style->displayName();
        if (!displayName.isNull())
            ++m_displayNames[displayName];
    }

    // Before the style leaves the sheet (every occurrence of it).
    void noteRemoved(const QVStyle& style)
    {
        m_members.remove(&style);
        const auto found = m_stylesByName.find(style.styleName());
        const qsizetype occurrences = found == m_stylesByName.end() ? 0 : found->removeAll(&style);
        const auto name = m_displayNames.find(style.displayName());
        if (name != m_displayNames.end() && (*name -= occurrences) <= 0)
            m_displayNames.erase(name);
        m_nextNumbers.clear();
    }

    QVStylesheet& m_sheet;
    const bool m_replaceDuplicates;
    QSet<const QVStyle*> m_remaining;
    qv::ValueDictionary m_map;
    // The sheet's styles (with how often each is listed), and the styles that link to each one. Links
    // change only through the import until it ends; an entry that no longer links is passed over.
    QHash<const QVStyle*, qsizetype> m_members;
    QHash<const QVStyle*, QList<QVStyle*>> m_linkingStyles;
    QHash<QString, QList<QVStyle*>> m_stylesByName;
    QHash<QString, qsizetype> m_displayNames;
    QHash<QString, qint64> m_nextNumbers;
    // What is still to change in the sheet's list: the styles to remove (the list holds them meanwhile),
    // and the styles to append, in order and as a set.
    QSet<const QVStyle*> m_pendingRemovals;
    QVStyleList m_pendingAdditions;
    QSet<const QVStyle*> m_pendingAdded;
};

qv::ValueDictionary QVStylesheet::importStyles(const QVStyleList& styles, bool replaceDuplicates)
{
    QVStyleList all;
    QSet<const QVStyle*> listed;
    for (const qv::Ref<QVStyle>& style : styles)
        appendFamily(style.ptr(), all, listed);
    Import run(*this, replaceDuplicates, all);
    // Only paragraph styles come in; character styles are passed over. A style imported as another's
    // parent is not imported again.
    for (const qv::Ref<QVStyle>& style : all) {
        if (!run.isRemaining(*style))
            continue;
        if (style->isParagraphStyle())
            run.importStyle(style);
        else
            run.passOver(*style);
    }

    // Next and tab links of the listed styles point at what now stands for their targets here.
    for (const qv::Ref<QVStyle>& style : styles) {
        const qv::RefPtr<QVStyle> here = run.styleForName(style->styleName());
        if (!here)
            continue;
        const qv::RefPtr<QVStyle>& next = style->nextStyle();
        here->setNextStyle(next ? run.importedStyleNamed(next->styleName()) : nullptr);
        const qv::RefPtr<QVStyle>& tab = style->tabStyle();
        here->setTabStyle(tab ? run.importedStyleNamed(tab->styleName()) : nullptr);
    }
    run.applyPendingChanges();
    return run.map();
}

void QVStylesheet::addStylesForStyle(const qv::RefPtr<QVStyle>& style, QVStyleList& styles)
{
    QSet<const QVStyle*> listed;
    for (const qv::Ref<QVStyle>& each : styles)
        listed.insert(each.ptr());
    appendFamily(style.get(), styles, listed);
}
