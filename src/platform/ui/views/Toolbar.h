#pragma once

// A window's toolbar: items made by a delegate from identifiers, in an arrangement the user may change.
//
// - The delegate (unowned) names the identifiers a toolbar allows and those it shows by default, and
//   makes the item for an identifier. The standard identifiers (flexible space, space, separator) are
//   the toolbar's own and always allowed.
// - `setDelegate` fills the toolbar with the default arrangement, or, when the toolbar autosaves its
//   configuration, with the arrangement saved under its identifier.
// - With `autosavesConfiguration`, every change of the arrangement, the display mode or the visibility
//   is written to the user defaults key "NSToolbar Configuration <identifier>" as
//   {"TB Item Identifiers": [...], "TB Display Mode": n, "TB Is Shown": bool}; identifiers the delegate
//   no longer allows are dropped when it is read back.
// - The user changes the arrangement in the customisation sheet (`runCustomizationPalette`, the action
//   "runToolbarCustomizationPalette" of its window) when `allowsUserCustomization` is set.
// - Items are validated through the responder chain like menu items (Application.h);
//   `validateVisibleItems` does it now.
//
// The toolbar owns its items; removing an item deletes it (its view with it).

#include "platform/foundation/Value.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QToolBar>

#include <memory>

namespace qv {

class ToolbarItem;
class Toolbar;

inline const QString ToolbarFlexibleSpaceItemIdentifier = QStringLiteral("NSToolbarFlexibleSpaceItem");
inline const QString ToolbarSpaceItemIdentifier = QStringLiteral("NSToolbarSpaceItem");
inline const QString ToolbarSeparatorItemIdentifier = QStringLiteral("NSToolbarSeparatorItem");

enum class ToolbarDisplayMode { Default = 0,
    IconAndLabel = 1,
    IconOnly = 2,
    LabelOnly = 3 };

class ToolbarDelegate {
public:
    virtual ~ToolbarDelegate() = default;
    // A new item for the identifier (the toolbar takes it), or null. `willBeInsertedIntoToolbar` is
    // false when the item only shows in the customisation sheet.
    virtual ToolbarItem* toolbarItemForItemIdentifier(Toolbar& toolbar, const QString& identifier, bool willBeInsertedIntoToolbar) = 0;
    virtual QStringList toolbarAllowedItemIdentifiers(Toolbar& toolbar) = 0;
    virtual QStringList toolbarDefaultItemIdentifiers(Toolbar& toolbar) = 0;
    virtual void toolbarWillAddItem(Toolbar&, ToolbarItem&) { }
    virtual void toolbarDidRemoveItem(Toolbar&, ToolbarItem&) { }
};

class Toolbar : public QToolBar {
public:
    explicit Toolbar(const QString& identifier, QWidget* parent = nullptr);
    ~Toolbar() override;

    QString identifier() const { return m_identifier; }
    ToolbarDelegate* delegate() const { return m_delegate; }
    // Fills the toolbar (see above).
    void setDelegate(ToolbarDelegate* delegate);

    // The items in order; spaces and separators are items too.
    QList<ToolbarItem*> items() const;
    QStringList itemIdentifiers() const;
    // Inserts the delegate's item for the identifier (or a standard one); false when there is none or
    // the identifier is not allowed.
    bool insertItemWithItemIdentifier(const QString& identifier, qsizetype index);
    void removeItemAtIndex(qsizetype index);
    void moveItem(qsizetype from, qsizetype to);
    // Replaces the arrangement; identifiers not allowed are left out.
    void setItemIdentifiers(const QStringList& identifiers);
    QStringList allowedItemIdentifiers() const;
    // An item that only shows the identifier's label and icon (in the customisation sheet); null when
    // there is none.
    std::unique_ptr<ToolbarItem> paletteItemForItemIdentifier(const QString& identifier);
    // Spaces and separators: the toolbar's own, allowed any number of times.
    static bool isStandardItemIdentifier(const QString& identifier);
    QStringList defaultItemIdentifiers() const;

    ToolbarDisplayMode displayMode() const { return m_displayMode; }
    void setDisplayMode(ToolbarDisplayMode mode);
    // Shown unless hidden on purpose (a toolbar of a window not yet on screen counts as shown).
    bool isShown() const { return !isHidden() || !testAttribute(Qt::WA_WState_ExplicitShowHide); }
    void setShown(bool shown);

    bool allowsUserCustomization() const { return m_allowsUserCustomization; }
    void setAllowsUserCustomization(bool allows) { m_allowsUserCustomization = allows; }
    bool autosavesConfiguration() const { return m_autosavesConfiguration; }
    // Turning it on reads the saved configuration, when there is one.
    void setAutosavesConfiguration(bool autosaves);
    ValueDictionary configurationDictionary() const;
    void setConfigurationFromDictionary(const ValueDictionary& configuration);
    static QString configurationDefaultsKey(const QString& identifier);

    // Shows the customisation sheet on the toolbar's window (one at a time).
    void runCustomizationPalette();
    bool customizationPaletteIsRunning() const;
    QWidget* customizationPalette() const;

    void validateVisibleItems();

private:
    struct Slot;
    ToolbarItem* makeItem(const QString& identifier);
    void insertSlot(ToolbarItem* item, qsizetype index);
    void configurationDidChange();
    void applyDisplayMode();

    QString m_identifier;
    ToolbarDelegate* m_delegate { nullptr };
    QList<Slot> m_slots;
    ToolbarDisplayMode m_displayMode { ToolbarDisplayMode::Default };
    bool m_allowsUserCustomization { false };
    bool m_autosavesConfiguration { false };
    bool m_restoring { false };
    QPointer<QWidget> m_palette;
};

} // namespace qv
