#include "QVAppKit/editors/cardlist/QXCardListLabel.h"

#include "QVAppKit/views/themes/QXPathBuilders.h"

#include "platform/layout/TextLayoutFormats.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <cmath>
#include <span>

namespace {

constexpr double HighlightRadius = 6;
// Lines closer in width than this share one rounded highlight.
constexpr double SimilarWidths = 24;

} // namespace

QStringList QXCardListLabel::visibleLines(const QString& text, const QFont& font, QSizeF size)
{
    if (text.isEmpty())
        return {};
    const QPaintDevice* device = qv::TextLayoutFormats::layoutDevice();
    const double width = std::max(1.0, size.width() - 2 * Padding);
    QTextLayout layout(text, font, device);
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    QStringList lines;
    // Where the last line that fits starts; the rest of the title from there is cut to one line.
    qsizetype lastStart = 0;
    bool overflows = false;
    double y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        const double height = line.ascent() + line.descent();
        // A line fits when it lies wholly inside: a word too long for the width does not.
        if (y + height > size.height() || line.naturalTextWidth() > width) {
            overflows = true;
            break;
        }
        y += height;
        lastStart = line.textStart();
        lines.append(text.mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    if (!overflows) {
        for (QString& line : lines)
            line = line.trimmed();
        return lines;
    }
    const QFontMetricsF metrics(font, device);
    if (lines.size() <= 1)
        return { metrics.elidedText(text.simplified(), Qt::ElideRight, width) };
    lines.removeLast();
    for (QString& line : lines)
        line = line.trimmed();
    lines.append(metrics.elidedText(text.mid(lastStart).simplified(), Qt::ElideRight, width));
    return lines;
}

QPainterPath QXCardListLabel::highlightShape(const QList<QRectF>& lineRects)
{
    if (lineRects.size() == 2 && std::abs(lineRects[0].width() - lineRects[1].width()) < SimilarWidths)
        return QXPathBuilders::bezierPathWithRoundedRect(lineRects[0].united(lineRects[1]), HighlightRadius);
    // The lines stand one under another: one outline down their right sides and up their left ones.
    return QXPathBuilders::bezierPathWithRectArray(std::span<const QRectF>(lineRects.constData(), size_t(lineRects.size())), QPointF(), HighlightRadius);
}
