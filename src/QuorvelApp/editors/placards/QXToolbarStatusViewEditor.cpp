/*
 * Lets the user choose what the status placards show by clicking on sample bars. Each bar asks
 * this object for its placards, which are built from the kind's cached options; the cache is
 * filled from the user defaults on first use. A menu choice finds its slot through the placard
 * that owns the menu, changes the cached options, stores them and has the bar ask again. A
 * placard's position in its list serves as the slot number in the options.
 */
#include "QuorvelApp/editors/placards/QXToolbarStatusViewEditor.h"

#include "QVAppKit/views/statusbar/QXStatusOptions.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/UserDefaultsController.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using Kind = QXToolbarStatusViewEditor::Kind;

qv::UserDefaults& defaults() { return qv::UserDefaultsController::sharedUserDefaultsController().defaults(); }

// Both tables are indexed by Kind, so their order must follow the enum. The texts are plain here
// and localized where they are used.
const char* const menuTitles[] = { "File Options", "Sheet Options", "Folder Options", "Image Options" };
const char* const kindTitles[] = { "Texts", "Sheets", "Folders", "Images" };

QStringList defaultOptions(Kind kind)
{
    switch (kind) {
    case Kind::Sheet:
        return QXStatusOptions::defaultSheetOptions();
    case Kind::Folder:
        return QXStatusOptions::defaultFolderOptions();
    case Kind::Image:
        return QXStatusOptions::defaultImageOptions();
    // Kind::File ends up here.
    default:
        return QXStatusOptions::defaultFileOptions();
    }
}

// The stored choice when it counts (three options, or any list for images), else the default.
QStringList storedOptions(Kind kind)
{
    const QStringList stored = defaults().stringArrayForKey(QXToolbarStatusViewEditor::defaultsKey(kind));
    // A three-slot kind with a stored list of any other length falls back to the default as a
    // whole: two stored options are not filled up to three. For images presence decides, so even a
    // stored empty list is kept.
    const bool counts = kind == Kind::Image ? defaults().hasStoredValue(QXToolbarStatusViewEditor::defaultsKey(kind)) : stored.size() == 3;
    return counts ? stored : defaultOptions(kind);
}

} // namespace

QXToolbarStatusViewEditor::QXToolbarStatusViewEditor() = default;

QXToolbarStatusViewEditor::~QXToolbarStatusViewEditor() = default;

QStringList QXToolbarStatusViewEditor::commonOptions()
{
    return { QXStatusOptionSessionWordCount, QXStatusOptionSessionProgress, QXStatusOptionStats, QXStatusOptionKind,
        QXStatusOptionProjectProgress, QXStatusOptionProjectWordCount, QXStatusOptionShortcuts, QXStatusOptionSelectionInfo };
}

QStringList QXToolbarStatusViewEditor::allowedOptions(Kind kind)
{
    if (kind != Kind::Image)
        return commonOptions();
    // Images have no shortcuts placard, and the selection option stands third because the order
    // here is the order of the menu.
    return { QXStatusOptionSessionWordCount, QXStatusOptionSessionProgress, QXStatusOptionSelectionInfo, QXStatusOptionStats,
        QXStatusOptionKind, QXStatusOptionProjectProgress, QXStatusOptionProjectWordCount };
}

// The kind matters for two options only: stats reads "Image Size" for images, "Folder Stats" for
// folders and "File Stats" otherwise, and selection info reads "Image Kind" for images. An unknown
// option gives an empty string, which placardForOption takes as the sign to make no placard.
QString QXToolbarStatusViewEditor::labelForOption(Kind kind, const QString& option)
{
    if (option == QXStatusOptionNone)
        return QStringLiteral("None");
    if (option == QXStatusOptionKind)
        return QStringLiteral("File Kind");
    if (option == QXStatusOptionStats)
        return qv::localizedString(kind == Kind::Folder ? "Folder Stats" : kind == Kind::Image ? "Image Size"
                                                                                               : "File Stats");
    if (option == QXStatusOptionShortcuts)
        return QStringLiteral("Shortcuts");
    if (option == QXStatusOptionProjectWordCount)
        return QStringLiteral("Project Word Count");
    if (option == QXStatusOptionProjectProgress)
        return QStringLiteral("Project Progress");
    if (option == QXStatusOptionSessionWordCount)
        return QStringLiteral("Daily Word Count");
    if (option == QXStatusOptionSessionProgress)
        return QStringLiteral("Daily Progress");
    if (option == QXStatusOptionSelectionInfo)
        return qv::localizedString(kind == Kind::Image ? "Image Kind" : "Selection Info");
    return QString();
}

QString QXToolbarStatusViewEditor::defaultsKey(Kind kind)
{
    // Indexed by Kind like the title tables, so a new kind needs its key at the same position.
    const QString keys[] = { QXFileStatusOptionsKey, QXSheetStatusOptionsKey, QXFolderStatusOptionsKey, QXImageStatusOptionsKey };
    return keys[kind];
}

// Returns the cached list itself, so chooseOption edits it in place and the next rebuild sees the
// change. After the first read the defaults are not consulted again until resetToDefaults empties
// the cache.
QStringList& QXToolbarStatusViewEditor::currentOptions(Kind kind)
{
    if (!m_options[kind])
        m_options[kind] = storedOptions(kind);
    return *m_options[kind];
}

void QXToolbarStatusViewEditor::loadView()
{
    auto* pane = new QWidget;
    auto* layout = new QVBoxLayout(pane);
    layout->addWidget(new QLabel(qv::localizedString("Click a placard to choose what it shows.")));
    auto* form = new QFormLayout;
    for (int kind = 0; kind < KindCount; ++kind) {
        auto* bar = new QXToolbarStatusView;
        bar->setObjectName(defaultsKey(Kind(kind)));
        bar->setMinimumSize(560, 26);
        m_bars[kind] = bar;
        form->addRow(qv::localizedString(kindTitles[kind]) + u':', bar);
    }
    layout->addLayout(form);
    auto* reset = new QPushButton(qv::localizedString("Reset to Defaults"));
    reset->setObjectName(QStringLiteral("resetToDefaults"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(reset);
    layout->addLayout(buttons);
    QObject::connect(reset, &QPushButton::clicked, reset, [this] { resetToDefaults(); });
    setView(pane);
    // The bars get their provider after all of them are in m_bars, because statusBarItemsForView
    // recognises a bar by looking for its address there.
    for (QXToolbarStatusView* bar : m_bars) {
        bar->setCurrentStatusProvider(this, this);
        bar->updateStatusPlacards();
    }
}

std::optional<QList<QXPlacardView*>> QXToolbarStatusViewEditor::statusBarItemsForView(QXToolbarStatusView& view)
{
    for (int kind = 0; kind < KindCount; ++kind) {
        if (m_bars[kind] == &view)
            return placards(Kind(kind));
    }
    // A bar that is not one of the samples gets nullopt, which differs from an empty list of
    // placards.
    return std::nullopt;
}

QList<QXPlacardView*> QXToolbarStatusViewEditor::placards(Kind kind)
{
    // The bar lets the old placards go as it takes the new ones; they are deleted once it has.
    for (const QPointer<QXPlacardView>& old : m_placards[kind]) {
        // A choice comes from a menu that is a child of its placard. Deleting the placard at once
        // would destroy that menu and its action while their signal is still being handled.
        if (old)
            old->deleteLater();
    }
    m_placards[kind].clear();
    QList<QXPlacardView*> made;
    for (const QString& option : currentOptions(kind)) {
        if (QXPlacardView* placard = placardForOption(kind, option)) {
            made << placard;
            m_placards[kind] << placard;
        }
    }
    return made;
}

// Placards deleted since the last build read as null and are left out, so the result can be
// shorter than what was built.
QList<QXPlacardView*> QXToolbarStatusViewEditor::currentPlacards(Kind kind) const
{
    QList<QXPlacardView*> result;
    for (const QPointer<QXPlacardView>& placard : m_placards[kind]) {
        if (placard)
            result << placard;
    }
    return result;
}

QXPlacardView* QXToolbarStatusViewEditor::placardForOption(Kind kind, const QString& option)
{
    QXPlacardView* placard = nullptr;
    // Project progress is drawn as a bar for each kind, but session progress only for texts;
    // elsewhere it goes on to the last branch and shows the label "Daily Progress".
    const bool progress = option == QXStatusOptionProjectProgress || (kind == Kind::File && option == QXStatusOptionSessionProgress);
    if (progress) {
        auto* bar = new QXProgressPlacardView;
        bar->setFloatValue(0.75);
        placard = bar;
    } else if (option == QXStatusOptionNone) {
        // An empty slot still gets a placard, because without one there would be no menu from
        // which to fill it again.
        placard = new QXPlacardView;
        placard->setTitle(qv::localizedString("(None)"));
    } else {
        const QString label = labelForOption(kind, option);
        if (label.isEmpty())
            return nullptr;
        placard = new QXPlacardView;
        placard->setTitle(label);
    }
    // The name holds the option's identifier rather than its label; validateMenuItem compares it
    // with the data of the menu items.
    placard->setName(option);
    placard->sizeToFit();
    placard->resize(placard->width() + 20, placard->height());
    // The placard is the menu's parent, so the menu goes when the placard is deleted.
    placard->setMenu(optionsMenu(kind, placard));
    placard->setAction([](QXPlacardView& clicked) {
        // The point (0, height) is the placard's lower left corner, so the menu opens right
        // beneath it.
        if (QMenu* menu = clicked.menu())
            menu->popup(clicked.mapToGlobal(QPoint(0, clicked.height())));
    });
    placard->setShouldDrawArrows(true);
    return placard;
}

QMenu* QXToolbarStatusViewEditor::optionsMenu(Kind kind, QWidget* owner)
{
    auto* menu = new QMenu(qv::localizedString(menuTitles[kind]), owner);
    QFont small = menu->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    menu->setFont(small);
    const auto addItem = [this, kind, menu](const QString& option) {
        QAction* item = menu->addAction(labelForOption(kind, option));
        // The action carries the identifier because its text is a label that differs by kind and
        // cannot be turned back into an option.
        item->setData(option);
        item->setCheckable(true);
        QObject::connect(item, &QAction::triggered, menu, [this, kind, item] { chooseOption(kind, item); });
    };
    for (const QString& option : allowedOptions(kind))
        addItem(option);
    menu->addSeparator();
    // "None" is not among the allowed options, so it is added here for each kind, set apart by the
    // separator.
    addItem(QXStatusOptionNone);
    // Checks are set when the menu opens, not while it is built: at that moment the placard is not
    // yet in m_placards, and validateMenuItem would find no owner and disable each item.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [this, kind, menu] {
        for (QAction* item : menu->actions()) {
            if (!item->isSeparator())
                item->setEnabled(validateMenuItem(kind, item));
        }
    });
    return menu;
}

// The owner is found by comparing menus, since the action's parent is the menu that made it. An
// item whose placard has gone returns false and is shown disabled.
bool QXToolbarStatusViewEditor::validateMenuItem(Kind kind, QAction* item) const
{
    for (const QPointer<QXPlacardView>& placard : m_placards[kind]) {
        if (placard && placard->menu() == item->parent()) {
            item->setChecked(item->data().toString() == placard->name());
            return true;
        }
    }
    return false;
}

void QXToolbarStatusViewEditor::chooseOption(Kind kind, QAction* item)
{
    qsizetype slot = -1;
    for (qsizetype index = 0; index < m_placards[kind].size(); ++index) {
        if (m_placards[kind][index] && m_placards[kind][index]->menu() == item->parent())
            slot = index;
    }
    QStringList& options = currentOptions(kind);
    // The placard may have been deleted or the options may be fewer than the placards; then
    // nothing is changed or stored.
    if (slot < 0 || slot >= options.size())
        return;
    const QString option = item->data().toString();
    options[slot] = option;
    // An option stands in one slot at most; "None" may fill several.
    for (qsizetype other = 0; other < options.size(); ++other) {
        // With slots stats, kind, shortcuts, picking kind in the first gives kind, none,
        // shortcuts. The chosen slot is passed over, or it would empty itself.
        if (other != slot && option != QXStatusOptionNone && options[other] == option)
            options[other] = QXStatusOptionNone;
    }
    defaults().setObject(qv::Value(qv::ValueArray(options.begin(), options.end())), defaultsKey(kind));
    // Posted after the defaults are written, so whoever rebuilds on it finds the new choice
    // stored.
    qv::NotificationCenter::defaultCenter().post(QXToolbarStatusViewNeedsUpdateNotification);
    if (m_bars[kind])
        m_bars[kind]->updateStatusPlacards();
}

void QXToolbarStatusViewEditor::resetToDefaults()
{
    for (int kind = 0; kind < KindCount; ++kind) {
        defaults().removeObject(defaultsKey(Kind(kind)));
        // The cache must go along with the stored value and before the bars rebuild; otherwise
        // currentOptions would hand back the old choice.
        m_options[kind].reset();
    }
    for (QXToolbarStatusView* bar : m_bars) {
        // The bars are null until loadView has run, and a reset still clears the stored choices
        // then.
        if (bar)
            bar->updateStatusPlacards();
    }
    qv::NotificationCenter::defaultCenter().post(QXToolbarStatusViewNeedsUpdateNotification);
}
