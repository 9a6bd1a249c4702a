/*
 * Draws an image with either a selection border over it or a shadow under it. The layout entry
 * point works out whether the character is selected and hands the answer to drawWithFrame. That
 * method paints the decoration and leaves the image itself to the base class.
 */
#include "QVAppKit/editors/sheets/QVImageWellAttachmentCell.h"

#include "platform/layout/LayoutManager.h"
#include "platform/layout/TextContainer.h"
#include "platform/ui/textview/TextView.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

void QVImageWellAttachmentCell::drawWithFrameInLayout(QPainter& painter, const QRectF& frame, qint64 characterIndex, qv::AbstractLayoutManager& layoutManager) const
{
    bool selected = false;
    if (auto* layout = dynamic_cast<qv::LayoutManager*>(&layoutManager)) {
        for (const qv::Ref<qv::TextContainer>& container : layout->textContainers()) {
            auto* view = dynamic_cast<qv::TextView*>(container->textView());
            // A caret is no selection: for index 5, a range at 5 of length 1 counts and one of
            // length 0 does not. One matching text view of the layout is enough.
            if (view && view->selectedRange().location <= characterIndex && characterIndex < view->selectedRange().end())
                selected = true;
        }
    }
    drawWithFrame(painter, frame, characterIndex, selected);
}

void QVImageWellAttachmentCell::drawWithFrame(QPainter& painter, const QRectF& frame, qint64 characterIndex, bool selected) const
{
    if (selected) {
        qv::TextAttachmentCell::drawWithFrame(painter, frame, characterIndex);
        painter.save();
        painter.setPen(QPen(QGuiApplication::palette().color(QPalette::Highlight), 1));
        painter.setBrush(Qt::NoBrush);
        // One-point lines centred 0.5 and 1.5 points inside the edge together fill a border of 2
        // points.
        painter.drawRect(frame.adjusted(0.5, 0.5, -0.5, -0.5));
        painter.drawRect(frame.adjusted(1.5, 1.5, -1.5, -1.5));
        painter.restore();
        return;
    }
    // A shadow one point below, blurred over two points: the image's frame drawn fainter as it spreads.
    painter.save();
    // Wider and fainter first: alpha 24 at spread 2, then 48 at spread 1 on top.
    for (int spread = 2; spread >= 1; --spread) {
        painter.fillRect(frame.translated(0, 1).adjusted(-spread, -spread, spread, spread), QColor(0, 0, 0, 24 * (3 - spread)));
    }
    painter.restore();
    qv::TextAttachmentCell::drawWithFrame(painter, frame, characterIndex);
}
