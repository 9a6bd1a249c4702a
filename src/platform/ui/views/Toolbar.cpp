/*
 * Turns identifiers into toolbar items and keeps them in m_slots, whose order matches the actions
 * of the underlying QToolBar. New items pass through makeItem(), which checks and creates, and
 * insertSlot(), which places them. Changes to the arrangement, display mode or visibility end in
 * configurationDidChange(), which saves them to the user defaults unless m_restoring is set. Bulk
 * changes set that flag and put back its earlier value, so nested calls stay silent and the
 * outermost one writes once.
 */
#include "platform/ui/views/Toolbar.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/panels/Sheet.h"
#include "platform/ui/responder/Application.h"
#include "platform/ui/views/ToolbarCustomizationPanel.h"
#include "platform/ui/views/ToolbarItem.h"

#include <QWidget>

namespace qv {

namespace {

const QString identifiersKey = QStringLiteral("TB Item Identifiers");
const QString displayModeKey = QStringLiteral("TB Display Mode");
const QString isShownKey = QStringLiteral("TB Is Shown");

// Expects a standard identifier: one that is neither the separator nor the fixed space becomes a
// flexible space, so callers test isStandardItemIdentifier() first.
ToolbarItem* makeStandardItem(const QString& identifier)
{
    // A separator gets no view, because insertSlot() has the toolbar make one for it.
    if (identifier == ToolbarSeparatorItemIdentifier)
        return new ToolbarItem(identifier, localizedString("Separator"));
    auto* item = new ToolbarItem(identifier, identifier == ToolbarSpaceItemIdentifier ? localizedString("Space") : localizedString("Flexible Space"));
    auto* spacer = new QWidget;
    if (identifier == ToolbarSpaceItemIdentifier)
        spacer->setFixedWidth(16);
    else
        spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    item->setView(spacer);
    return item;
}

} // namespace

// Pairs an item with the action that stands for it in the bar. When the two differ, the shown
// action has to be deleted as well as the item.
struct Toolbar::Slot {
    ToolbarItem* item; // owned
    QAction* shown; // the item itself, or the action that shows its view or the separator
};

Toolbar::Toolbar(const QString& identifier, QWidget* parent)
    : QToolBar(parent)
    , m_identifier(identifier)
{
    setObjectName(identifier);
    setMovable(false);
    setFloatable(false);
    // Keeps a right click from going on to the parent, where a QMainWindow would offer its own
    // menu for hiding toolbars.
    setContextMenuPolicy(Qt::PreventContextMenu);
    applyDisplayMode();
}

Toolbar::~Toolbar()
{
    // The customisation panel was built on a reference to this toolbar, so it goes before the
    // items do.
    if (m_palette)
        delete m_palette.data();
    for (const Slot& slot : std::as_const(m_slots)) {
        if (slot.shown != slot.item)
            delete slot.shown;
        delete slot.item;
    }
}

void Toolbar::setDelegate(ToolbarDelegate* delegate)
{
    m_delegate = delegate;
    // The defaults are not written over a saved arrangement, which is read next.
    m_restoring = true;
    // Runs with the new delegate already set, so that one also hears of the removal of the earlier
    // items. A null delegate has no defaults and leaves the toolbar empty.
    setItemIdentifiers(defaultItemIdentifiers());
    m_restoring = false;
    if (m_autosavesConfiguration)
        setAutosavesConfiguration(true);
}

QList<ToolbarItem*> Toolbar::items() const
{
    QList<ToolbarItem*> result;
    for (const Slot& slot : m_slots)
        result.append(slot.item);
    return result;
}

QStringList Toolbar::itemIdentifiers() const
{
    QStringList result;
    for (const Slot& slot : m_slots)
        result.append(slot.item->itemIdentifier());
    return result;
}

QStringList Toolbar::allowedItemIdentifiers() const
{
    // The delegate's own order comes first, and a standard identifier it already lists is not
    // added twice. The cast is needed because the delegate takes a non-const toolbar.
    QStringList allowed = m_delegate ? m_delegate->toolbarAllowedItemIdentifiers(*const_cast<Toolbar*>(this)) : QStringList();
    for (const QString& standard : { ToolbarFlexibleSpaceItemIdentifier, ToolbarSpaceItemIdentifier, ToolbarSeparatorItemIdentifier }) {
        if (!allowed.contains(standard))
            allowed.append(standard);
    }
    return allowed;
}

QStringList Toolbar::defaultItemIdentifiers() const
{
    return m_delegate ? m_delegate->toolbarDefaultItemIdentifiers(*const_cast<Toolbar*>(this)) : QStringList();
}

bool Toolbar::isStandardItemIdentifier(const QString& identifier)
{
    return identifier == ToolbarFlexibleSpaceItemIdentifier || identifier == ToolbarSpaceItemIdentifier
        || identifier == ToolbarSeparatorItemIdentifier;
}

std::unique_ptr<ToolbarItem> Toolbar::paletteItemForItemIdentifier(const QString& identifier)
{
    // Unlike makeItem(), this does not check the allowed list and does not place the item; the
    // caller owns the result.
    if (isStandardItemIdentifier(identifier))
        return std::unique_ptr<ToolbarItem>(makeStandardItem(identifier));
    return std::unique_ptr<ToolbarItem>(m_delegate ? m_delegate->toolbarItemForItemIdentifier(*this, identifier, false) : nullptr);
}

ToolbarItem* Toolbar::makeItem(const QString& identifier)
{
    // Saved and requested identifiers both pass this test, which is how ones no longer allowed
    // drop out.
    if (!allowedItemIdentifiers().contains(identifier))
        return nullptr;
    if (isStandardItemIdentifier(identifier))
        return makeStandardItem(identifier);
    return m_delegate ? m_delegate->toolbarItemForItemIdentifier(*this, identifier, true) : nullptr;
}

// Takes the item over and places it without saving; callers report the change, so a bulk fill can
// do so once.
void Toolbar::insertSlot(ToolbarItem* item, qsizetype index)
{
    index = std::clamp<qsizetype>(index, 0, m_slots.size());
    // The neighbour is found by its shown action, since for a view or a separator the item itself
    // is not in the bar. Null means append.
    QAction* before = index < m_slots.size() ? m_slots[index].shown : nullptr;
    item->setParent(this); // sends its action from this toolbar's window
    if (m_delegate)
        m_delegate->toolbarWillAddItem(*this, *item);
    QAction* shown = item;
    if (item->itemIdentifier() == ToolbarSeparatorItemIdentifier)
        shown = insertSeparator(before);
    else if (item->view())
        shown = insertWidget(before, item->view());
    else
        insertAction(before, item);
    m_slots.insert(index, { item, shown });
}

bool Toolbar::insertItemWithItemIdentifier(const QString& identifier, qsizetype index)
{
    ToolbarItem* item = makeItem(identifier);
    if (!item)
        return false;
    insertSlot(item, index);
    configurationDidChange();
    return true;
}

void Toolbar::removeItemAtIndex(qsizetype index)
{
    if (index < 0 || index >= m_slots.size())
        return;
    // The slot leaves the list first: in toolbarDidRemoveItem the item is still alive, but items()
    // no longer holds it.
    const Slot slot = m_slots.takeAt(index);
    removeAction(slot.shown);
    if (m_delegate)
        m_delegate->toolbarDidRemoveItem(*this, *slot.item);
    if (slot.shown != slot.item)
        delete slot.shown; // a widget action deletes the view it shows
    delete slot.item;
    configurationDidChange();
}

void Toolbar::moveItem(qsizetype from, qsizetype to)
{
    if (from < 0 || from >= m_slots.size() || to < 0 || to >= m_slots.size() || from == to)
        return;
    const Slot slot = m_slots.takeAt(from);
    removeAction(slot.shown);
    // `to` is the final position, looked up after the item is taken out. Moving A from 0 to 2 in A
    // B C D leaves B C D, so A goes before D and ends at 2: B C A D. The last position finds no
    // neighbour and appends.
    QAction* before = to < m_slots.size() ? m_slots[to].shown : nullptr;
    insertAction(before, slot.shown);
    m_slots.insert(to, slot);
    configurationDidChange();
}

void Toolbar::setItemIdentifiers(const QStringList& identifiers)
{
    // The earlier value is put back below, so a call from setDelegate() or
    // setConfigurationFromDictionary() does not write.
    const bool restoring = m_restoring;
    m_restoring = true; // one write for the whole arrangement
    while (!m_slots.isEmpty())
        removeItemAtIndex(m_slots.size() - 1);
    for (const QString& identifier : identifiers) {
        // Identifiers without an item are skipped; a repeated identifier gets an item of its own
        // each time.
        if (ToolbarItem* item = makeItem(identifier))
            insertSlot(item, m_slots.size());
    }
    m_restoring = restoring;
    configurationDidChange();
    validateVisibleItems();
}

void Toolbar::setDisplayMode(ToolbarDisplayMode mode)
{
    m_displayMode = mode;
    applyDisplayMode();
    configurationDidChange();
}

void Toolbar::applyDisplayMode()
{
    switch (m_displayMode) {
    case ToolbarDisplayMode::IconOnly:
        setToolButtonStyle(Qt::ToolButtonIconOnly);
        break;
    case ToolbarDisplayMode::LabelOnly:
        setToolButtonStyle(Qt::ToolButtonTextOnly);
        break;
    case ToolbarDisplayMode::Default:
    case ToolbarDisplayMode::IconAndLabel:
        setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        break;
    }
}

void Toolbar::setShown(bool shown)
{
    setVisible(shown);
    configurationDidChange();
}

ValueDictionary Toolbar::configurationDictionary() const
{
    ValueArray identifiers;
    for (const QString& identifier : itemIdentifiers())
        identifiers.append(identifier);
    return {
        { identifiersKey, identifiers },
        { displayModeKey, qint64(m_displayMode) },
        { isShownKey, isShown() },
    };
}

// Applies the keys that are present and leaves the state behind a missing key as it is. Entries of
// the identifier array that are not strings are skipped.
void Toolbar::setConfigurationFromDictionary(const ValueDictionary& configuration)
{
    const bool restoring = m_restoring;
    m_restoring = true;
    if (configuration.contains(identifiersKey)) {
        QStringList identifiers;
        for (const Value& value : configuration.value(identifiersKey).toArray()) {
            if (value.kind() == Value::Kind::String)
                identifiers.append(value.toString());
        }
        setItemIdentifiers(identifiers);
    }
    if (configuration.contains(displayModeKey)) {
        const qint64 mode = configuration.value(displayModeKey).toInteger();
        // A number outside the enum, such as 7, becomes Default instead of an invalid enum value.
        setDisplayMode(mode >= 0 && mode <= 3 ? ToolbarDisplayMode(mode) : ToolbarDisplayMode::Default);
    }
    if (configuration.contains(isShownKey))
        setVisible(configuration.value(isShownKey).toBool());
    m_restoring = restoring;
    // With autosaving on, an outermost call writes the result back, so identifiers dropped on
    // reading also leave the saved copy.
    configurationDidChange();
}

QString Toolbar::configurationDefaultsKey(const QString& identifier)
{
    return QStringLiteral("NSToolbar Configuration ") + identifier;
}

void Toolbar::setAutosavesConfiguration(bool autosaves)
{
    // Recorded before the early return, so that a later setDelegate() knows it has to read the
    // saved configuration.
    m_autosavesConfiguration = autosaves;
    if (!autosaves || m_identifier.isEmpty() || !m_delegate)
        return; // without a delegate nothing could be made of the saved identifiers yet
    const ValueDictionary saved = UserDefaults::standardUserDefaults().dictionaryForKey(configurationDefaultsKey(m_identifier));
    if (!saved.isEmpty())
        setConfigurationFromDictionary(saved);
}

void Toolbar::configurationDidChange()
{
    // A toolbar with an empty identifier is not saved, as its key would not tell it from another
    // such toolbar.
    if (m_restoring || !m_autosavesConfiguration || m_identifier.isEmpty())
        return;
    UserDefaults::standardUserDefaults().setObject(configurationDictionary(), configurationDefaultsKey(m_identifier));
}

void Toolbar::runCustomizationPalette()
{
    // m_palette clears itself when the panel is deleted, so a closed panel still waiting for
    // deleteLater() also blocks a second one.
    if (!m_allowsUserCustomization || m_palette)
        return;
    auto* panel = new ToolbarCustomizationPanel(*this);
    m_palette = panel;
    beginSheet(window(), panel, [panel](int) { panel->deleteLater(); });
}

bool Toolbar::customizationPaletteIsRunning() const
{
    // The visibility test makes this false for a panel that is hidden but not yet deleted.
    return m_palette && m_palette->isVisible();
}

QWidget* Toolbar::customizationPalette() const
{
    return m_palette;
}

void Toolbar::validateVisibleItems()
{
    for (const Slot& slot : std::as_const(m_slots)) {
        // Items with no action, or with autovalidation off, keep their present state.
        if (!slot.item->action().isEmpty() && slot.item->autovalidates())
            Application::shared().validateItem(*slot.item);
    }
}

} // namespace qv
