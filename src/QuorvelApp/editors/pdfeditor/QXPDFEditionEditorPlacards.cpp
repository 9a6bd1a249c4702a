// The edition editor's placards in the window's status bar: the built book's page count, whether the
// book is up to date, the selected item, and the kind of item shown.

#include "QuorvelApp/editors/pdfeditor/QXPDFEditionEditor.h"

#include "QVAppKit/views/statusbar/QXPlacardView.h"
#include "QVAppKit/views/statusbar/QXStatusOptions.h"

#include "platform/foundation/LocalizedString.h"

#include <QDebug>
#include <QLocale>

namespace {

// The size is fitted after the title is set, since it depends on the new text.
void retitle(QXPlacardView& placard, const QString& title)
{
    placard.setTitle(title);
    placard.sizeToFit();
}

} // namespace

std::optional<QList<QXPlacardView*>> QXPDFEditionEditor::statusBarItemsForView(QXToolbarStatusView& view)
{
    return QXPlacardsForOptions(view, QXStatusOptions::defaultFolderOptions(), [this](const QString& option) { return placardForOption(option); });
}

// Creates the placard on first request and returns the same one afterwards. The QPointer turns
// null when the view is destroyed, so a later request makes a new one.
QXPlacardView* QXPDFEditionEditor::keptPlacard(QPointer<QXPlacardView>& placard, const QString& option, void (QXPDFEditionEditor::*fill)())
{
    if (!placard) {
        placard = new QXPlacardView;
        placard->setName(option);
        // The fill method runs only for a new placard, and only after the member is set, because
        // the update methods reach the placard through that member.
        if (fill)
            (this->*fill)();
    }
    return placard;
}

QXPlacardView* QXPDFEditionEditor::placardForOption(const QString& option)
{
    if (option == QXStatusOptionStats)
        return statsPlacard();
    if (option == QXStatusOptionShortcuts)
        return shortcutsPlacard();
    if (option == QXStatusOptionSelectionInfo)
        return selectionPlacard();
    if (option == QXStatusOptionKind) {
        // The kind has no fill method; its title is simply set again at each request.
        QXPlacardView* kind = keptPlacard(m_kindPlacard, option);
        retitle(*kind, qv::localizedString(QStringLiteral("PDF Book")));
        return kind;
    }
    // The "none" option gives no placard and no warning; only an option not handled above is
    // logged.
    if (option != QXStatusOptionNone)
        qWarning().noquote() << QStringLiteral("Unknown file status option %1").arg(option);
    return nullptr;
}

QXPlacardView* QXPDFEditionEditor::statsPlacard()
{
    return keptPlacard(m_statsPlacard, QXStatusOptionStats, &QXPDFEditionEditor::updateStatsPlacard);
}

QXPlacardView* QXPDFEditionEditor::shortcutsPlacard()
{
    return keptPlacard(m_shortcutsPlacard, QXStatusOptionShortcuts, &QXPDFEditionEditor::updateShortcutsPlacard);
}

QXPlacardView* QXPDFEditionEditor::selectionPlacard()
{
    return keptPlacard(m_selectionPlacard, QXStatusOptionSelectionInfo, &QXPDFEditionEditor::updateSelectionPlacard);
}

// Does nothing until statsPlacard has made the placard, which then fills itself through this
// method.
void QXPDFEditionEditor::updateStatsPlacard()
{
    if (!m_statsPlacard)
        return;
    // A book that is missing or cannot be read counts no pages.
    const qsizetype pages = pdfDocument() ? pdfDocument()->pageCount() : 0;
    // Only exactly one page takes the singular, so an empty count reads "0 pages". The number
    // follows the user's locale: 1234 shows as "1,234 pages" in US English.
    const QString format = qv::localizedString(pages == 1 ? QStringLiteral("%@ page") : QStringLiteral("%@ pages"));
    retitle(*m_statsPlacard, QString(format).replace(QStringLiteral("%@"), QLocale().toString(qlonglong(pages))));
}

void QXPDFEditionEditor::updateShortcutsPlacard()
{
    // Unlike the other two updates, this one makes the placard if it is not there yet. No fill
    // method is passed, as that would call this method again from within itself.
    QXPlacardView& placard = *keptPlacard(m_shortcutsPlacard, QXStatusOptionShortcuts);
    // Without an edition nothing counts as stale, so the placard then reads as up to date.
    const bool stale = m_pdfEdition && m_pdfEdition->needsBuild();
    retitle(placard, qv::localizedString(stale ? QStringLiteral("PDF is out-of-date") : QStringLiteral("PDF is up-to-date")));
}

// One selected row shows its item's title, which may be empty. A row beyond the edition's items,
// or a missing edition, keeps the "No Selection" text instead of reading outside the list.
void QXPDFEditionEditor::updateSelectionPlacard()
{
    if (!m_selectionPlacard)
        return;
    const QList<qsizetype> rows = selectedRows();
    QString title = qv::localizedString(QStringLiteral("No Selection"));
    if (rows.size() > 1)
        title = qv::localizedString(QStringLiteral("Multiple Selection"));
    else if (rows.size() == 1 && m_pdfEdition && rows.first() < m_pdfEdition->items().size())
        title = m_pdfEdition->items()[rows.first()]->title().value_or(QString());
    retitle(*m_selectionPlacard, title);
}
