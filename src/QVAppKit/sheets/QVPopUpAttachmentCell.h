#pragma once

// A pop-up button inside a story sheet's text: 80 points wide, standing on the baseline, showing its
// selected item; a click pops its menu up from the text, and the chosen item becomes the selected one.

#include "platform/text/TextAttachmentCell.h"
#include "platform/ui/menu/Menu.h"

#include <memory>

class QVPopUpAttachmentCell : public qv::TextAttachmentCell {
public:
    static constexpr double Width = 80;
    // The height of a mini pop-up button.
    static constexpr double Height = 15;

    QVPopUpAttachmentCell();
    ~QVPopUpAttachmentCell() override;
    QString className() const override { return QStringLiteral("QVPopUpAttachmentCell"); }

    qv::Menu& menu() const { return *m_menu; }
    qsizetype indexOfSelectedItem() const { return m_selected; }
    void selectItemAtIndex(qsizetype index) { m_selected = index; }

    QSizeF cellSize() const override { return { Width, Height }; }
    // The frame's origin is the baseline offset, its size the cell's within the line fragment.
    QRectF cellFrame(const QRectF& lineFragment, const QPointF& glyphPosition, qint64 characterIndex) const override;
    bool wantsToTrackMouse() const override { return true; }
    void drawWithFrame(QPainter& painter, const QRectF& frame, qint64 characterIndex) const override;

private:
    std::unique_ptr<qv::Menu> m_menu;
    qsizetype m_selected { 0 };
};
