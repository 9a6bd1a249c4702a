/*
 * Cuts URIs into namespace and local name at one shared point, so the two parts join back into the
 * whole, and maps container positions to rdf:_n predicates and back.
 */
#include "QVRDF/RDFConstants.h"

namespace QVRDF {

QString mimeTypeForPasteboardType(const QString& type)
{
    return QStringLiteral("application/x-") + type;
}

static qsizetype splitPoint(const QString& uri)
{
    // A '#' wins even over a later '/', and ':' counts only when both are absent: urn:a is cut at
    // 4.
    const qsizetype hash = uri.lastIndexOf(u'#');
    if (hash >= 0)
        return hash + 1;
    const qsizetype slash = uri.lastIndexOf(u'/');
    if (slash >= 0)
        return slash + 1;
    const qsizetype colon = uri.lastIndexOf(u':');
    return colon >= 0 ? colon + 1 : 0;
}

QString localName(const QString& uri)
{
    return uri.mid(splitPoint(uri));
}

QString namespaceOf(const QString& uri)
{
    return uri.left(splitPoint(uri));
}

QString membershipProperty(qint64 position)
{
    return RDFNamespace::RDF + u'_' + QString::number(position);
}

qint64 membershipPosition(const QString& predicate)
{
    if (predicate.size() <= RDFNamespace::RDF.size() + 1 || !predicate.startsWith(RDFNamespace::RDF)
        || predicate[RDFNamespace::RDF.size()] != u'_')
        return 0;
    // Text that is no number, an overflow and rdf:_0 all end as 0.
    bool ok = false;
    const qint64 n = QStringView(predicate).mid(RDFNamespace::RDF.size() + 1).toLongLong(&ok);
    return ok && n > 0 ? n : 0;
}

} // namespace QVRDF
