#pragma once

// The small view at the top of the format inspector's style pane: the paragraph style of the selection,
// its display name drawn in the style's own font and colour, followed by how the selection differs from
// the style (the summary) in a small grey font.
//
// The summary is the whole line as the inspector writes it ("Body Text + Bold"): the view draws only its
// characters from the length of the display name on, the name itself coming from the style. The text
// wraps between margins of 20 points on either side, is centred vertically, and the last line that fits
// ends in an ellipsis when there is more. A light theme paints a white background, a dark one none, and
// a dark theme draws the name in the desktop's label colour so that dark text stays readable.

#include "platform/foundation/Object.h"
#include "platform/ui/textview/TextView.h"
#include "platform/ui/Forward.h"

#include <QPointer>
#include <QRectF>
#include <QStringList>
#include <QWidget>

class QVStyle;

class QXStylePreviewView : public QWidget {
public:
    // The margin on the left and on the right of the text.
    static constexpr double HorizontalMargin = 20.0;

    explicit QXStylePreviewView(QWidget* parent = nullptr);
    ~QXStylePreviewView() override;

    // The text to draw: the name, then the rest of the summary.
    qv::Ref<qv::MutableAttributedString> attributedString() const;

    const qv::RefPtr<QVStyle>& style() const { return m_style; }
    void setStyle(qv::RefPtr<QVStyle> style);
    const QString& summary() const { return m_summary; }
    void setSummary(const QString& summary);
    // A text view the owner keeps here; drawing does not use it.
    qv::TextView* textView() const { return m_textView; }
    void setTextView(qv::TextView* textView) { m_textView = textView; }

    // What a redraw puts on the screen: the rectangle of the text and its lines as drawn (an elided last
    // line ends in "…"). Empty when there is nothing to draw.
    struct DrawnText {
        QRectF rect;
        QStringList lines;
        QList<double> lineWidths;
    };
    DrawnText drawnText() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qv::RefPtr<QVStyle> m_style;
    QString m_summary;
    QPointer<qv::TextView> m_textView;
};
