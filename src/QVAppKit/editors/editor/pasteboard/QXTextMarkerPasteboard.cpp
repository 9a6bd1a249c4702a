/*
 * Collects the text markers and project images of a copied range, writes them as attribute runs
 * through QVStyledTextPasteboard, and reads them back. Copying takes two steps, first a list of
 * MarkerRun or ImageRun and then its bytes, so a caller can look at the list in between. Reading
 * checks each record by itself and leaves out the ones that do not fit, so one bad record does not
 * cost the others. The ranges read back are not cut to a text, since none is known here.
 */
#include "QVAppKit/editors/editor/pasteboard/QXTextMarkerPasteboard.h"

#include "QVAppKit/editors/editor/attachments/QXResizableTextAttachmentCell.h"
#include "QVAppKit/editors/editor/pasteboard/QVStyledTextPasteboard.h"
#include "QVAppKit/model/textruns/QVAttributeRun.h"

#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QXTextMarker.h"

#include "platform/text/AttributeNames.h"
#include "platform/text/AttributedString.h"
#include "platform/text/TextAttachment.h"

#include <QRegularExpression>

#include <cmath>

namespace QXTextMarkerPasteboard {

namespace {

// These keys are part of the written data: imageData and imageRunsFromData must agree on them.
const QString SizeKey = QStringLiteral("size");
const QString IdentifierKey = QStringLiteral("identifier");

qv::Range clippedToText(qv::Range range, qint64 length)
{
    const qint64 start = std::clamp<qint64>(range.location, 0, length);
    return { start, std::clamp<qint64>(range.end(), start, length) - start };
}

} // namespace

// Twelve significant digits hide rounding noise, so 0.1 + 0.2 is written as 0.3. Very large values
// come out in exponent form, such as 1e+15, which sizeFromString accepts. The decimal sign is a
// point in any locale.
QString stringFromSize(QSizeF size)
{
    return QStringLiteral("{%1, %2}").arg(QString::number(size.width(), 'g', 12), QString::number(size.height(), 'g', 12));
}

std::optional<QSizeF> sizeFromString(const QString& string)
{
    // The pattern checks the shape and lets through character mixes such as "1-2"; the number
    // conversion below refuses those.
    static const QRegularExpression form(QStringLiteral(R"(^\{\s*([-+0-9.eE]+)\s*,\s*([-+0-9.eE]+)\s*\}$)"));
    const QRegularExpressionMatch match = form.match(string);
    if (!match.hasMatch())
        return std::nullopt;
    bool widthOK = false;
    bool heightOK = false;
    const double width = match.captured(1).toDouble(&widthOK);
    const double height = match.captured(2).toDouble(&heightOK);
    // Zero is a valid side, so "{0, 0}" is read, while "{-5, 10}" is refused.
    if (!widthOK || !heightOK || !std::isfinite(width) || !std::isfinite(height) || width < 0 || height < 0)
        return std::nullopt;
    return QSizeF(width, height);
}

QList<MarkerRun> markerRunsInRange(qv::Range range, const qv::AttributedString& text)
{
    range = clippedToText(range, text.length());
    QList<MarkerRun> runs;
    for (qint64 index = range.location; index < range.end();) {
        qv::Range run;
        const qv::Value value = text.attribute(QXTextMarkerAttributeName, index, &run, { 0, text.length() });
        // The run was searched over the whole text, so it equals its intersection only when the
        // marker lies wholly in the range. For the range {2, 10}, a marker at {4, 6} is kept as
        // {2, 6}; for {0, 8} it is left out.
        if (auto* marker = value.object<QXTextMarker>(); marker && qv::Range::intersection(run, range) == run)
            runs.append({ qv::Ref<QXTextMarker>(*marker), { run.location - range.location, run.length } });
        index = std::max(run.end(), index + 1);
    }
    return runs;
}

QByteArray markerData(const QList<MarkerRun>& runs)
{
    QList<qv::Ref<QVAttributeRun>> records;
    for (const MarkerRun& run : runs)
        records.append(QVAttributeRun::create(qv::Value(run.marker), run.range));
    return QVStyledTextPasteboard::archiveRuns(records);
}

QList<ImageRun> imageRunsInRange(qv::Range range, const qv::AttributedString& text)
{
    range = clippedToText(range, text.length());
    QList<ImageRun> runs;
    for (qint64 index = range.location; index < range.end();) {
        qv::Range run;
        // The search is limited to the range, unlike the one for markers, so an attachment run
        // that reaches beyond the copy still counts with the part inside.
        const qv::Value value = text.attribute(qv::AttachmentAttributeName, index, &run, range);
        // Advanced before the checks, because the `continue` below would otherwise stay on the
        // same run forever.
        index = std::max(run.end(), index + 1);
        auto* attachment = value.object<qv::TextAttachment>();
        auto* cell = attachment ? dynamic_cast<QXResizableTextAttachmentCell*>(attachment->attachmentCell().get()) : nullptr;
        if (!cell || cell->image().isNull() || cell->resourceIdentifier().isEmpty())
            continue;
        const qv::Range cut = qv::Range::intersection(run, range);
        // The size is in device-independent units: an image of 480 by 360 pixels with a pixel
        // ratio of 2 gives 240 by 180.
        runs.append({ { cut.location - range.location, cut.length }, cell->image().deviceIndependentSize(), cell->resourceIdentifier() });
    }
    return runs;
}

QByteArray imageData(const QList<ImageRun>& runs)
{
    QList<qv::Ref<QVAttributeRun>> records;
    for (const ImageRun& run : runs) {
        qv::ValueDictionary properties;
        properties.insert(SizeKey, qv::Value(stringFromSize(run.size)));
        properties.insert(IdentifierKey, qv::Value(run.identifier));
        records.append(QVAttributeRun::create(qv::Value(properties), run.range));
    }
    return QVStyledTextPasteboard::archiveRuns(records);
}

QList<MarkerRun> markerRunsFromData(const QByteArray& data)
{
    QList<MarkerRun> runs;
    // The marker class has to be named here; without it the decoder's closed list would not admit
    // the markers.
    for (const qv::Ref<QVAttributeRun>& record : QVStyledTextPasteboard::runsFromData(data, { QStringLiteral("QXTextMarker") })) {
        if (auto* marker = record->object().object<QXTextMarker>(); marker && record->range().location >= 0 && record->range().length > 0)
            runs.append({ qv::Ref<QXTextMarker>(*marker), record->range() });
    }
    return runs;
}

QList<ImageRun> imageRunsFromData(const QByteArray& data)
{
    QList<ImageRun> runs;
    for (const qv::Ref<QVAttributeRun>& record : QVStyledTextPasteboard::runsFromData(data)) {
        // The kind is checked before the value is read as a dictionary.
        if (record->object().kind() != qv::Value::Kind::Dictionary || record->range().location < 0)
            continue;
        const qv::ValueDictionary& properties = record->object().toDictionary();
        const qv::Value size = properties.value(SizeKey);
        const qv::Value identifier = properties.value(IdentifierKey);
        if (size.kind() != qv::Value::Kind::String || identifier.kind() != qv::Value::Kind::String)
            continue;
        if (std::optional<QSizeF> parsed = sizeFromString(size.toString()); parsed && !identifier.toString().isEmpty())
            runs.append({ record->range(), *parsed, identifier.toString() });
    }
    return runs;
}

} // namespace QXTextMarkerPasteboard
