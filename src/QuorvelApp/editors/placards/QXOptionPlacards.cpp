/*
 * Maps a status option to the editor's maker for its placard and builds the texts of the count and
 * shortcuts placards. The functions keep no state: the makers and the menu come from the editor,
 * and the placard returned is the one the maker gave.
 */
#include "QuorvelApp/editors/placards/QXOptionPlacards.h"

#include "QVAppKit/views/statusbar/QXPlacardView.h"
#include "QVAppKit/views/statusbar/QXStatusOptions.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/ui/menu/KeyEquivalent.h"
#include "platform/ui/menu/Menu.h"
#include "platform/ui/menu/MenuItem.h"

#include <QDebug>
#include <QLocale>

namespace QXOptionPlacards {

QXPlacardView* placardForOption(const QString& option, const Makers& makers)
{
    QXPlacardView* placard = nullptr;
    // Only the matching maker is called, so no other placard is made for the request. That maker
    // must be set, since calling an empty std::function throws.
    if (option == QXStatusOptionStats)
        placard = &makers.stats();
    else if (option == QXStatusOptionShortcuts)
        placard = &makers.shortcuts();
    else if (option == QXStatusOptionSelectionInfo)
        placard = &makers.selection();
    else if (option == QXStatusOptionKind)
        placard = &makers.kind();
    else if (option != QXStatusOptionNone)
        qWarning().noquote() << QStringLiteral("Unknown file status option %1").arg(option);
    if (placard)
        placard->sizeToFit();
    return placard;
}

QString itemCountText(qint64 count)
{
    QLocale locale;
    // Clearing the flag turns grouping on even where the locale's options leave it out.
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    const QString number = locale.toString(count);
    // Only a count of exactly 1 takes the singular, so 0 reads "0 items".
    return qv::localizedString(count == 1 ? QStringLiteral("%@ item") : QStringLiteral("%@ items")).replace(QStringLiteral("%@"), number);
}

QString shortcutsText(const qv::Menu& addMenu)
{
    QString text;
    for (const qv::MenuItem* item : addMenu.items()) {
        if (item->keyEquivalent().isEmpty())
            continue;
        // The add menus' keys are Ctrl alone; the boards and outlines answer no other.
        Q_ASSERT((item->keyEquivalentModifierMask() & (qv::EventModifierFlag::Shift | qv::EventModifierFlag::Option | qv::EventModifierFlag::Command | qv::EventModifierFlag::Control))
            == qv::EventModifierFlag::Command);
        if (!text.isEmpty())
            text += QStringLiteral("   ");
        QString key = item->keyEquivalent();
        // Return is stored as a line break, which would split the text instead of showing a key.
        if (key == u"\n" || key == u"\r")
            key = QString(QChar(0x21B5));
        text += QStringLiteral("Ctrl+") + key + u' ' + item->title();
    }
    return text.isEmpty() ? qv::localizedString(QStringLiteral("Outlining not enabled")) : text;
}

} // namespace QXOptionPlacards
