#pragma once

// The navigation bar of an editor pane: back and forward buttons (each with a menu of history entries),
// the project item pop-up, the outline pop-up and the three view-mode buttons (text, outline,
// storyboard). Its buttons send the pane's actions ("toolbarBack", "toolbarForward", "viewModeAction"
// with tags 0, 1, 2) to its target; the pop-ups show the menus the pane gives them. Layout changes nest:
// the bar lays itself out once when the outermost `endLayoutChanges` closes.
//
// The bar fits its pop-ups to the width between the forward button and the mode buttons (`fitBar`):
// each pop-up wants its title and image plus 28 points; what does not fit is taken from the outline
// pop-up first, then from the project item pop-up, then the mode buttons go, then everything. It draws in
// the current theme's header-bar colours and recolours when the theme's dark mode or every key changes;
// dimmed, its icons are half transparent and the lit mode at 45 %.

#include "QVAppKit/views/workspace/QXNavigationBarControls.h"

#include "platform/ui/menu/Menu.h"
#include "platform/ui/responder/Responder.h"
#include "platform/ui/Forward.h"

#include <QPointer>
#include <QWidget>

#include <array>

class QXNavigationBarView final : public QWidget {
public:
    explicit QXNavigationBarView(QWidget* parent = nullptr);
    ~QXNavigationBarView() override;

    // The responder the buttons send to (unowned).
    void setTarget(qv::Responder* target) { m_target = target; }

    quint64 historyViewMode() const { return m_historyViewMode; }
    // Only the matching mode button is on.
    void setHistoryViewMode(quint64 mode);
    void setCanGoBack(bool can);
    void setCanGoForward(bool can);

    bool isActive() const { return m_isActive; }
    // Nothing when unchanged or when no project item entry is selected.
    void setIsActive(bool active);

    // Whether a node of the editing area above the bar is split.
    bool ancestorIsSplit() const;
    // Dimmed while its window is not the active one, and in a split area while its pane is not active:
    // its titles are drawn half transparent.
    bool isDimmed() const;

    void beginLayoutChanges() { ++m_layoutChanges; }
    void endLayoutChanges();
    // How many times the bar has laid itself out.
    int layoutCount() const { return m_layoutCount; }

    // The widths the bar gives out at width W, with L the right edge of the forward button, R the room of
    // the mode buttons at the right, P and O the natural widths of the two pop-ups. A left or right of 0
    // hides the back and forward buttons or the mode buttons.
    struct Fit {
        double resource { 0 };
        double outline { 0 };
        double left { 0 };
        double right { 0 };
        friend bool operator==(const Fit&, const Fit&) = default;
    };
    static Fit fitBar(double W, double L, double R, double P, double O);
    // A pop-up's natural width: its title and image, rounded up, plus 28.
    static double naturalWidth(const QXNavigationPopUp& popUp);

    // The theme's colours as the bar uses them now (dimmed or not).
    QColor backgroundColor() const { return m_backgroundColor; }
    QColor iconColor() const { return m_iconColor; }
    QColor selectedColor() const { return m_selectedColor; }
    // The colour of the pop-up titles.
    QColor currentTextColor() const;
    void updateThemeColors();

    // The menus are owned by the bar from now on; null removes them.
    qv::Menu* resourceMenu() const { return m_resourceMenu; }
    void setResourceMenu(qv::Menu* menu);
    // Out of line, as is the outline item's: the pointers' conversion needs the complete class.
    qv::MenuItem* selectedResourceMenuItem() const;
    void setSelectedResourceMenuItem(qv::MenuItem* item);
    void setSelectedResourceMenuItemTitle(const QString& title);
    qv::Menu* outlineMenu() const { return m_outlineMenu; }
    void setOutlineMenu(qv::Menu* menu);
    qv::MenuItem* selectedOutlineMenuItem() const;
    void setSelectedOutlineMenuItem(qv::MenuItem* item);
    void setSelectedOutlineMenuItemTitle(const QString& title);
    qv::Menu* backMenu() const { return m_backMenu; }
    void setBackMenu(qv::Menu* menu);
    qv::Menu* forwardMenu() const { return m_forwardMenu; }
    void setForwardMenu(qv::Menu* menu);

    QXNavigationBarButton* backButton() const { return m_back; }
    QXNavigationBarButton* forwardButton() const { return m_forward; }
    QXNavigationBarButton* modeButton(quint64 mode) const { return mode < m_modeButtons.size() ? m_modeButtons[mode] : nullptr; }
    QXNavigationPopUp* resourceListPopUp() const { return m_resourcePopUp; }
    QXNavigationPopUp* outlinePopUp() const { return m_outlinePopUp; }
    // Whether the project item pop-up shows that an outline entry follows it.
    void setShouldShowArrows(bool show);
    bool shouldShowArrows() const { return m_shouldShowArrows; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    // A split or a closed pane resizes every pane, and the window's activation changes: both may change
    // whether the bar is dimmed.
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void send(const QString& action, QObject* sender);
    void replaceMenu(QPointer<qv::Menu>& slot, qv::Menu* menu, QToolButton* button);
    void layoutNow();
    void layoutBar();
    void themeDidChange(const QString& key);

    QXNavigationBarButton* m_back { nullptr };
    QXNavigationBarButton* m_forward { nullptr };
    QXNavigationPopUp* m_resourcePopUp { nullptr };
    QXNavigationPopUp* m_outlinePopUp { nullptr };
    std::array<QXNavigationBarButton*, 3> m_modeButtons {};
    QColor m_backgroundColor;
    QColor m_iconColor;
    QColor m_selectedColor;
    int m_layoutCount { 0 };
    QPointer<qv::Menu> m_resourceMenu;
    QPointer<qv::Menu> m_outlineMenu;
    QPointer<qv::Menu> m_backMenu;
    QPointer<qv::Menu> m_forwardMenu;
    QPointer<qv::MenuItem> m_selectedResourceItem;
    QPointer<qv::MenuItem> m_selectedOutlineItem;
    qv::WeakResponder m_target;
    quint64 m_historyViewMode { 0 };
    int m_layoutChanges { 0 };
    bool m_isActive { false };
    bool m_shouldShowArrows { false };
};
