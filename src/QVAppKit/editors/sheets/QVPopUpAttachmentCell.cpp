/*
 * Turns a list of titles into a menu on demand and draws the closed button by hand with QPainter.
 * The stored titles are the lasting state: popUpMenu builds a fresh menu from them, wires its
 * items to the caller's callback and hands it to the target. The selection index is read for the
 * check mark and the drawn title but is not changed here.
 */
#include "QVAppKit/editors/sheets/QVPopUpAttachmentCell.h"

#include "QVAppKit/editors/sheets/QVSheetCommandTarget.h"

#include "platform/ui/menu/Menu.h"
#include "platform/ui/menu/MenuItem.h"

#include <QPainter>
#include <QPainterPath>

QVPopUpAttachmentCell::QVPopUpAttachmentCell() = default;

QVPopUpAttachmentCell::~QVPopUpAttachmentCell() = default;

std::unique_ptr<qv::Menu> QVPopUpAttachmentCell::makeMenu() const
{
    auto menu = std::make_unique<qv::Menu>(m_menuTitle);
    for (const Item& item : m_items) {
        if (item.isSeparator)
            menu->addSeparatorItem();
        else
            menu->addItem(item.title);
    }
    return menu;
}

void QVPopUpAttachmentCell::popUpMenu(QVSheetCommandTarget& target, std::function<void(qsizetype)> chosen)
{
    // The menu that is showing may be the one replaced: it goes once control is back in the event loop.
    if (m_shownMenu)
        m_shownMenu.release()->deleteLater();
    m_shownMenu = makeMenu();
    const QList<qv::MenuItem*> items = m_shownMenu->items();
    // Menu items and stored items run in step because makeMenu adds one menu entry per stored
    // item, separators included; with the entries A, separator, B, choosing B reports 2.
    for (qsizetype index = 0; index < items.size() && index < m_items.size(); ++index) {
        if (m_items[index].isSeparator)
            continue;
        if (index == m_selected)
            items[index]->setState(qv::ControlState::On);
        QObject::connect(items[index], &QAction::triggered, items[index], [chosen, index] { chosen(index); });
    }
    target.popUpMenu(*m_shownMenu);
}

QRectF QVPopUpAttachmentCell::cellFrame(const QRectF& lineFragment, const QPointF& glyphPosition, qint64) const
{
    const QSizeF size = cellSize();
    // The cell shrinks to fit a narrow line: in a fragment 50 wide and 20 high, 80 by 15 becomes
    // 50 by 15.
    const QSizeF fitted(std::min(size.width(), lineFragment.width()), std::min(size.height(), lineFragment.height()));
    const QPointF offset = cellBaselineOffset();
    // Standing on the baseline at the glyph.
    return QRectF(QPointF(glyphPosition.x() + offset.x(), glyphPosition.y() + offset.y() - fitted.height()), fitted);
}

void QVPopUpAttachmentCell::drawWithFrame(QPainter& painter, const QRectF& frame, qint64) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.addRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    painter.fillPath(outline, isHighlighted() ? QColor(210, 210, 210) : QColor(250, 250, 250));
    painter.setPen(QColor(160, 160, 160));
    painter.drawPath(outline);
    // An index outside the list, as in a cell without items, draws an empty title.
    const QString selected = m_selected >= 0 && m_selected < m_items.size() ? m_items[m_selected].title : QString();
    QFont font = painter.font();
    font.setPointSizeF(9);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(frame.adjusted(4, 0, -14, 0), Qt::AlignVCenter | Qt::AlignLeft, selected);
    painter.drawText(frame.adjusted(0, 0, -4, 0), Qt::AlignVCenter | Qt::AlignRight, QStringLiteral("▾"));
    painter.restore();
}
