#pragma once

// How a document is printed: paper size, margins (points) and orientation. A value class: two print
// infos are equal when every field is. It travels through keyed archives under the class name
// "DocumentPrintInfo"; an archive with a paper size or margins that are negative, not finite, or leave no printable
// area is refused.

#include "platform/foundation/Coding.h"
#include "platform/foundation/Object.h"

#include <QMarginsF>
#include <QSizeF>

namespace qv {

enum class PrintOrientation { Portrait = 0,
    Landscape = 1 };

class DocumentPrintInfo : public Object, public Coding {
public:
    // US Letter with one-inch margins, portrait.
    DocumentPrintInfo() = default;
    DocumentPrintInfo(QSizeF paperSize, QMarginsF margins, PrintOrientation orientation);

    QSizeF paperSize() const { return m_paperSize; }
    void setPaperSize(QSizeF size) { m_paperSize = size; }
    QMarginsF margins() const { return m_margins; }
    void setMargins(QMarginsF margins) { m_margins = margins; }
    PrintOrientation orientation() const { return m_orientation; }
    void setOrientation(PrintOrientation orientation) { m_orientation = orientation; }

    Ref<DocumentPrintInfo> copy() const { return make<DocumentPrintInfo>(m_paperSize, m_margins, m_orientation); }

    bool isEqual(const Object& other) const override;
    size_t hash() const override;
    QString className() const override { return QStringLiteral("DocumentPrintInfo"); }

    void encodeWithCoder(KeyedArchiver& coder) const override;
    void initWithCoder(KeyedUnarchiver& coder) override;

private:
    QSizeF m_paperSize { 612, 792 };
    QMarginsF m_margins { 72, 72, 72, 72 };
    PrintOrientation m_orientation { PrintOrientation::Portrait };
};

} // namespace qv
