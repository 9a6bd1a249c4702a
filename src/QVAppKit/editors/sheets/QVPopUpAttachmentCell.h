#pragma once

// A pop-up button inside a story sheet's text: 80 points wide, standing on the baseline, showing its
// selected item; a click pops its menu up from the text, and the chosen item becomes the selected one.
// The cell keeps its menu as titles and separators, so flowing a sheet needs no widgets; the menu itself
// is made when it pops up and lives until the next pop-up.

#include "platform/text/TextAttachmentCell.h"

#include <QList>

#include <functional>
#include <memory>

class QVSheetCommandTarget;

namespace qv {
class Menu;
}

class QVPopUpAttachmentCell : public qv::TextAttachmentCell {
public:
    static constexpr double Width = 80;
    // The height of a mini pop-up button.
    static constexpr double Height = 15;

    struct Item {
        QString title;
        bool isSeparator { false };
    };

    QVPopUpAttachmentCell();
    ~QVPopUpAttachmentCell() override;
    QString className() const override { return QStringLiteral("QVPopUpAttachmentCell"); }

    const QString& menuTitle() const { return m_menuTitle; }
    void setMenuTitle(const QString& title) { m_menuTitle = title; }
    const QList<Item>& items() const { return m_items; }
    void addItem(const QString& title) { m_items.append({ title, false }); }
    void addSeparatorItem() { m_items.append({ QString(), true }); }
    qsizetype indexOfSelectedItem() const { return m_selected; }
    void selectItemAtIndex(qsizetype index) { m_selected = index; }
    // The menu to pop up: one item per title (no action, no key equivalent), separators in place.
    std::unique_ptr<qv::Menu> makeMenu() const;
    // Pops the menu up where the target was clicked, the selected item checked; choosing an item hands
    // its index (separators counted) to `chosen`, which decides what becomes of the choice.
    void popUpMenu(QVSheetCommandTarget& target, std::function<void(qsizetype)> chosen);
    // The menu popped up last (null before the first pop-up).
    qv::Menu* shownMenu() const { return m_shownMenu.get(); }

    QSizeF cellSize() const override { return { Width, Height }; }
    // The frame's origin is the baseline offset, its size the cell's within the line fragment.
    QRectF cellFrame(const QRectF& lineFragment, const QPointF& glyphPosition, qint64 characterIndex) const override;
    bool wantsToTrackMouse() const override { return true; }
    void drawWithFrame(QPainter& painter, const QRectF& frame, qint64 characterIndex) const override;

private:
    QString m_menuTitle;
    QList<Item> m_items;
    qsizetype m_selected { 0 };
    std::unique_ptr<qv::Menu> m_shownMenu;
};
