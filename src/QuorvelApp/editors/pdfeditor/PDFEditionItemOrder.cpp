/*
 * Turns roles into positions in the preferred book order and uses these ranks to find the row for
 * a new item. It also words the menu entry that removes items.
 */
#include "QuorvelApp/editors/pdfeditor/PDFEditionItemOrder.h"

#include "QuorvelApp/model/pdfbook/QXPDFEdition.h"
#include "QuorvelApp/model/pdfbook/QXPDFEditionRoles.h"

#include "platform/foundation/LocalizedString.h"

namespace PDFEditionItemOrder {

std::optional<qsizetype> rankOfRole(const QString& role)
{
    const qsizetype rank = QXPDFEditionRoles::preferredBookOrder().indexOf(role);
    return rank >= 0 ? std::optional<qsizetype>(rank) : std::nullopt;
}

std::optional<qsizetype> insertionIndexForRole(const QList<qv::Ref<QXPDFEditionItem>>& items, const QString& role)
{
    const std::optional<qsizetype> newRank = rankOfRole(role);
    if (!newRank)
        return std::nullopt;
    // With rows ranked 0, 2, 5 a new rank of 2 gives index 2, after its equal. With rows ranked 0,
    // 5, 1 it gives 1, since the row after the 5 is not looked at.
    qsizetype index = 0;
    for (const qv::Ref<QXPDFEditionItem>& item : items) {
        const std::optional<qsizetype> rank = rankOfRole(item->role().value_or(QString()));
        // Unknown roles rank after every role.
        if (!rank || *rank > *newRank)
            break;
        ++index;
    }
    return index;
}

QString removeEntryTitle(const QList<QXPDFEditionItem*>& selected)
{
    if (selected.size() == 1) {
        const QString title = selected.first()->title().value_or(QString());
        // The placeholder is replaced as one piece after the lookup, so a translation must keep it
        // unchanged for the title to appear.
        return qv::localizedString(QStringLiteral("Remove %C%@%C from Book"))
            .replace(QStringLiteral("%C%@%C"), QStringLiteral("\u201C%1\u201D").arg(title));
    }
    return qv::localizedString(QStringLiteral("Remove Selected Items from Book"));
}

} // namespace PDFEditionItemOrder
