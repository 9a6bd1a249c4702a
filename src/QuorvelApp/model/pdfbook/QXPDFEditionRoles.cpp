// The book roles and their labels.

#include "QuorvelApp/model/pdfbook/QXPDFEditionRoles.h"

#include "platform/foundation/LocalizedString.h"

#include <array>
#include <utility>

namespace {

// Keeps one fixed table of roles with their untranslated labels and derives the lookups from it.
// The table's row order is the book order, which the lists follow and the hashes do not keep.
// Labels are translated whenever a lookup is built, while the role names are used as they stand.
struct RoleLabel {
    const char* role;
    const char* label;
};

// Moving a row changes the book order. The size has to match the rows: an extra row does not
// compile, and a missing one leaves a null entry at the end.
constexpr std::array<RoleLabel, 23> Roles { {
    { "half-title-page", "Book Half Title" },
    { "title-page", "Title Page" },
    { "copyright", "Copyright Page" },
    { "dedication", "Dedication" },
    { "epigraph", "Epigraph" },
    { "toc", "Table of Contents" },
    { "loi", "List of Illustrations" },
    { "lot", "List of Tables" },
    { "foreword", "Foreword" },
    { "preface", "Preface" },
    { "acknowledgments", "Acknowledgments" },
    { "introduction", "Introduction" },
    { "abbreviations", "Abbreviations" },
    { "chronology", "Chronology" },
    { "second-half-title-page", "Second Half Title" },
    { "text", "Book Text" },
    { "appendix", "Appendix" },
    { "notes", "Notes" },
    { "glossary", "Glossary" },
    { "bibliography", "Bibliography" },
    { "contributors", "Contributors" },
    { "illustration-credits", "Illustration Credits" },
    { "index", "Index" },
} };

} // namespace

namespace QXPDFEditionRoles {

const QStringList& preferredBookOrder()
{
    // Built once on first use and returned by reference; caching works because role names are not
    // translated.
    static const QStringList order = [] {
        QStringList roles;
        for (const RoleLabel& entry : Roles)
            roles.append(QString::fromLatin1(entry.role));
        return roles;
    }();
    return order;
}

// Labels are looked up on each call: the loaded translation tables may change after start.
QHash<QString, QString> localizedRolesByRoles()
{
    QHash<QString, QString> labels;
    for (const RoleLabel& entry : Roles)
        labels.insert(QString::fromLatin1(entry.role), qv::localizedString(QString::fromLatin1(entry.label)));
    return labels;
}

// Inverts the label lookup, so labels must stay distinct in each translation: for two roles with
// the same label, the later insert replaces the earlier.
QHash<QString, QString> rolesByLocalizedRoles()
{
    QHash<QString, QString> roles;
    const QHash<QString, QString> labels = localizedRolesByRoles();
    for (auto it = labels.cbegin(); it != labels.cend(); ++it)
        roles.insert(it.value(), it.key());
    return roles;
}

QStringList localizedRolesInBookOrder()
{
    const QHash<QString, QString> labels = localizedRolesByRoles();
    QStringList found;
    // Walks the ordered list because iterating the hash would give the labels in no defined order.
    for (const QString& role : preferredBookOrder()) {
        if (labels.contains(role))
            found.append(labels.value(role));
    }
    return found;
}

} // namespace QXPDFEditionRoles
