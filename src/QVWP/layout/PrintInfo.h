#pragma once

// The print settings a page layout is made from: paper size, orientation and the four margins, in points.
//
// Linux has no shared print settings that every document starts from, so new documents start from a
// fixed default: US Letter (612 x 792 pt), portrait, 72 pt margins on every side. A document that keeps
// its own print settings hands those in instead.

#include <QSizeF>

namespace qv {

struct PrintInfo {
    enum Orientation : qint64 { Portrait = 0,
        Landscape = 1 };

    QSizeF paperSize { 612.0, 792.0 };
    qint64 orientation { Portrait };
    double topMargin { 72.0 };
    double bottomMargin { 72.0 };
    double leftMargin { 72.0 };
    double rightMargin { 72.0 };

    static PrintInfo defaultPrintInfo() { return PrintInfo(); }
};

} // namespace qv
