/*
 * Compares, hashes and archives a document's paper size, margins and orientation. Decoding reads
 * all three keys into locals, checks them, and copies them to the fields only when every check
 * passes, so a refused archive leaves the object's values as they were. Encoder and decoder share
 * key names and the packing of the margins, and must change together.
 */
#include "platform/ui/document/DocumentPrintInfo.h"

#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"

#include <QHash>

#include <cmath>

namespace qv {

static const ClassRegistration<DocumentPrintInfo> DocumentPrintInfoRegistration(QStringLiteral("DocumentPrintInfo"));

DocumentPrintInfo::DocumentPrintInfo(QSizeF paperSize, QMarginsF margins, PrintOrientation orientation)
    : m_paperSize(paperSize)
    , m_margins(margins)
    , m_orientation(orientation)
{
}

bool DocumentPrintInfo::isEqual(const Object& other) const
{
    const auto* info = dynamic_cast<const DocumentPrintInfo*>(&other);
    return info && info->m_paperSize == m_paperSize && info->m_margins == m_margins && info->m_orientation == m_orientation;
}

size_t DocumentPrintInfo::hash() const
{
    // The right and bottom margins are left out: infos that differ only there share a hash, and
    // isEqual tells them apart.
    return qHashMulti(0, m_paperSize.width(), m_paperSize.height(), m_margins.left(), m_margins.top(), int(m_orientation));
}

void DocumentPrintInfo::encodeWithCoder(KeyedArchiver& coder) const
{
    coder.encodeSize(m_paperSize, QStringLiteral("paperSize"));
    // The rectangle is only a carrier for four numbers: x is left, y top, width right and height
    // bottom.
    coder.encodeRect(QRectF(m_margins.left(), m_margins.top(), m_margins.right(), m_margins.bottom()), QStringLiteral("margins"));
    coder.encodeInt32(qint32(m_orientation), QStringLiteral("orientation"));
}

void DocumentPrintInfo::initWithCoder(KeyedUnarchiver& coder)
{
    const QSizeF paper = coder.decodeSizeForKey(QStringLiteral("paperSize"));
    const QRectF margins = coder.decodeRectForKey(QStringLiteral("margins"));
    const qint32 orientation = coder.decodeInt32ForKey(QStringLiteral("orientation"));
    const double values[] = { paper.width(), paper.height(), margins.x(), margins.y(), margins.width(), margins.height() };
    for (double value : values) {
        // NaN has to be caught here, since each comparison with it below would be false and let it
        // through.
        if (!std::isfinite(value) || value < 0) {
            coder.failWithError(KeyedUnarchiver::corruptError(QStringLiteral("The print information holds an impossible length.")));
            return;
        }
    }
    // A page of zero width or height is refused too: margins of 306 and 306 on paper 612 wide give
    // 612 >= 612. Orientation is checked before the cast to the enum.
    if (margins.x() + margins.width() >= paper.width() || margins.y() + margins.height() >= paper.height()
        || (orientation != 0 && orientation != 1)) {
        coder.failWithError(KeyedUnarchiver::corruptError(QStringLiteral("The print information leaves no page to print on.")));
        return;
    }
    m_paperSize = paper;
    m_margins = QMarginsF(margins.x(), margins.y(), margins.width(), margins.height());
    m_orientation = PrintOrientation(orientation);
}

} // namespace qv
