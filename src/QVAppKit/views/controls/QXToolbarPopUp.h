#pragma once

// A borderless toolbar button that pops up its menu on the press, not the release: the menu opens 3
// points below the button's bottom-left corner and the button stays down until the menu closes. It may
// draw a small disclosure arrow in its bottom-right corner (never while disabled, nor without a toolbar
// item and a menu). Its image is 24 points square at the small control size and 32 at any other. Without
// a menu, or while disabled, it is a plain button. Main thread only.

#include <QPointer>
#include <QToolButton>

namespace qv {
class Menu;
class ToolbarItem;
} // namespace qv

class QXToolbarPopUp : public QToolButton {
public:
    enum class ControlSize { Regular,
        Small };

    explicit QXToolbarPopUp(QWidget* parent = nullptr);

    // Unowned: the toolbar's delegate keeps its menus.
    qv::Menu* popUpMenu() const;
    void setPopUpMenu(qv::Menu* menu);
    // The item the button serves (held weakly).
    qv::ToolbarItem* toolbarItem() const;
    void setToolbarItem(qv::ToolbarItem* item);
    bool shouldShowDisclosureImage() const { return m_showsDisclosure; }
    void setShouldShowDisclosureImage(bool shows);

    ControlSize controlSize() const { return m_controlSize; }
    void setControlSize(ControlSize size);
    // 24 by 24 at the small size, else 32 by 32.
    QSize imageSize() const;
    // Where the arrow goes: the far corner, 3 points further in at the small size.
    QRect arrowRect() const;
    // Whether the arrow is drawn now.
    bool drawsDisclosureImage() const;
    // Where the menu's top-left corner goes, in the button's coordinates.
    QPoint menuOrigin() const { return { 0, height() + 3 }; }

    static constexpr QSize ArrowSize { 7, 4 };

    // Room for the arrow on both sides, so that centred text stays clear of it.
    QSize sizeHint() const override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<qv::Menu> m_menu;
    QPointer<qv::ToolbarItem> m_toolbarItem;
    bool m_showsDisclosure { false };
    ControlSize m_controlSize { ControlSize::Regular };
};
