#pragma once

// The layout part of the opening benchmarks' floors: Qt's QTextLayout laying out the paragraphs of a text
// from its start until they fill one screen, in one font, as any program must before it paints a text.

#include <QFont>
#include <QString>
#include <QTextLayout>
#include <QTextLine>

namespace qvbench {

// Lays out the paragraphs of `text` (separated by line feeds) at `width` pixels until `height` pixels
// are filled or the text ends; the number of lines made.
inline int layOutOneScreen(const QString& text, const QFont& font, qreal width, qreal height)
{
    int lines = 0;
    qreal y = 0;
    for (qsizetype start = 0; start < text.size() && y < height;) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        QTextLayout layout(text.mid(start, end - start), font);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid() && y < height; line = layout.createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, y));
            y += line.height();
            ++lines;
        }
        layout.endLayout();
        start = end + 1;
    }
    return lines;
}

} // namespace qvbench
