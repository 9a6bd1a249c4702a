#pragma once

// Names for the automatic objects of one written document: "P%d", "T%d", "U%d", "fr%d", "L%d" and
// "pm%d", each the first number from 1 that no object of the same list bears.
//
// The names in use are kept in a hash set per list and each format remembers where its last search
// ended. Names are only ever added while a document is written, so the first free number never goes
// down and each new name costs amortised constant time (a search from 1 each time would make naming
// thousands of styles quadratic).

#include <QHash>
#include <QSet>
#include <QString>

#include <array>

class ODFAutomaticNames {
public:
    enum List { Styles,
        GraphicStyles,
        ListStyles,
        PageLayouts,
        ListCount };

    // Records that an object of `list` bears `name` (a page layout that comes with its own name).
    void noteName(List list, const QString& name);
    bool isUsed(List list, const QString& name) const { return m_used[list].contains(name); }
    // The first free name of `prefix` followed by a number, recorded as used.
    QString nextName(List list, const QString& prefix);

private:
    std::array<QSet<QString>, ListCount> m_used;
    std::array<QHash<QString, qint64>, ListCount> m_nextNumber;
};
