#pragma once

// The navigation bar of an editor pane: back and forward buttons (each with a menu of history entries),
// the project item pop-up, the outline pop-up and the three view-mode buttons (text, outline,
// storyboard). Its buttons send the pane's actions ("toolbarBack", "toolbarForward", "viewModeAction"
// with tags 0, 1, 2) to its target; the pop-ups show the menus the pane gives them. Layout changes nest:
// the bar lays itself out once when the outermost `endLayoutChanges` closes.

#include "platform/ui/menu/Menu.h"
#include "platform/ui/responder/Responder.h"
#include "platform/ui/Forward.h"

#include <QPointer>
#include <QWidget>

#include <array>

class QToolButton;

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

    QToolButton* backButton() const { return m_back; }
    QToolButton* forwardButton() const { return m_forward; }
    QToolButton* modeButton(quint64 mode) const { return mode < m_modeButtons.size() ? m_modeButtons[mode] : nullptr; }
    QToolButton* resourceListPopUp() const { return m_resourcePopUp; }
    QToolButton* outlinePopUp() const { return m_outlinePopUp; }
    // Whether the project item pop-up shows that an outline entry follows it.
    void setShouldShowArrows(bool show);
    bool shouldShowArrows() const { return m_shouldShowArrows; }

protected:
    void paintEvent(QPaintEvent* event) override;
    // A split or a closed pane resizes every pane, and the window's activation changes: both may change
    // whether the bar is dimmed.
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void send(const QString& action, QObject* sender);
    void replaceMenu(QPointer<qv::Menu>& slot, qv::Menu* menu, QToolButton* button);
    void layoutNow();
    void updateColors();

    QToolButton* m_back { nullptr };
    QToolButton* m_forward { nullptr };
    QToolButton* m_resourcePopUp { nullptr };
    QToolButton* m_outlinePopUp { nullptr };
    std::array<QToolButton*, 3> m_modeButtons {};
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
