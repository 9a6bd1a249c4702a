#pragma once

// An attachment drawn as a rounded token showing a short text: the placeholders of snippets. The text
// sits on the baseline of the line around it. A token inside the selection of the text view that shows
// it is filled with the selection colour, any other with a paler tint of it.
//
// The cell's string value is the plain token text it was made with (a saved or exported text holds it in
// place of the token); `tokenText` is what it shows, with the attributes its maker gives.

#include "QVWP/textobjects/QXPlaceholderCell.h"

#include "platform/text/AttributedString.h"
#include "platform/layout/Forward.h"

class QXTokenAttachmentCell : public QXPlaceholderCell {
public:
    // A cell showing `text` in the default attributes.
    explicit QXTokenAttachmentCell(const QString& text);
    static qv::Ref<QXTokenAttachmentCell> initTextCell(const QString& text) { return qv::make<QXTokenAttachmentCell>(text); }

    const qv::Ref<qv::AttributedString>& tokenText() const { return m_tokenText; }
    void setTokenText(const qv::Ref<qv::AttributedString>& text) { m_tokenText = text; }

    // The layout manager that measures and draws every token, one text at a time.
    static qv::LayoutManager& sharedLayoutManager();

    // The size of the laid-out token text; zero for an empty text.
    QSizeF cellSize() const override;
    // Puts the token's own baseline on the line's baseline.
    QPointF cellBaselineOffset() const override;
    void drawWithFrame(QPainter& painter, const QRectF& frame, qint64 characterIndex) const override;
    void drawWithFrameInLayout(QPainter& painter, const QRectF& frame, qint64 characterIndex,
        qv::AbstractLayoutManager& layoutManager) const override;

    QString className() const override { return QStringLiteral("QXTokenAttachmentCell"); }

private:
    struct Metrics {
        QSizeF size;
        double baseline { 0 }; // from the top of the used rectangle
    };
    Metrics measure() const;
    void draw(QPainter& painter, const QRectF& frame, bool selected, const QPalette& palette, bool hasView) const;

    qv::Ref<qv::AttributedString> m_tokenText;
};
