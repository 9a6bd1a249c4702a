/*
 * Finds the inline markers with one regular expression and turns each match into a range, a kind,
 * a digit and an end flag, leaving the text itself unchanged.
 */
#include "QXScrivenerStyleMarkers.h"

#include "platform/foundation/RegularExpression.h"

namespace QXScrivenerStyleMarkers {

QList<QXScrivenerStyleMarker> find(const QString& text)
{
    static const qv::Result<qv::RegularExpression> expression = qv::RegularExpression::create(QStringLiteral("<([!]?)\\$Scr_(H|Ps|Cs)::(\\d)>"));
    QList<QXScrivenerStyleMarker> markers;
    // The plain search spares texts without markers the cost of the expression.
    if (!expression || !text.contains(u"$Scr_"))
        return markers;
    const qv::Result<QList<qv::TextCheckingResult>> matches = expression->matchesInString(text);
    if (!matches)
        return markers;
    for (const qv::TextCheckingResult& match : *matches) {
        if (match.numberOfRanges() < 4)
            continue;
        const qv::Range kindRange = match.rangeAtIndex(2);
        const qv::Range digitRange = match.rangeAtIndex(3);
        const QStringView kind = QStringView(text).mid(kindRange.location, kindRange.length);
        QXScrivenerStyleMarker marker;
        marker.range = match.range();
        // For "<!$Scr_Ps::3>" the groups hold "!", "Ps" and "3", giving an end marker of a
        // paragraph style with digit 3; without the "!" the first group is empty and the marker is
        // a start.
        marker.isEnd = match.rangeAtIndex(1).length > 0;
        marker.kind = kind == u"H" ? QXScrivenerStyleMarker::Kind::Heading
            : kind == u"Ps"        ? QXScrivenerStyleMarker::Kind::ParagraphStyle
                                   : QXScrivenerStyleMarker::Kind::CharacterStyle;
        marker.digit = text.at(digitRange.location).digitValue();
        if (marker.digit < 0)
            continue;
        markers.append(marker);
    }
    return markers;
}

} // namespace QXScrivenerStyleMarkers
