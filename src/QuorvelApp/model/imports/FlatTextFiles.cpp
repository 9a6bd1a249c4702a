/*
 * Tells flat OpenDocument texts from other XML by the root element alone. fileIsFlatText opens the
 * file, reads its head and hands the bytes to isFlatText, which parses up to the first start tag
 * and decides there.
 */
#include "QuorvelApp/model/imports/FlatTextFiles.h"

#include "platform/foundation/RegularFile.h"

#include <QFile>
#include <QXmlStreamReader>

#include <unistd.h>

namespace FlatTextFiles {

namespace {

const QString OfficeNamespace = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString TextMimeType = QStringLiteral("application/vnd.oasis.opendocument.text");

} // namespace

bool isFlatText(const QByteArray& head)
{
    QXmlStreamReader reader(head.left(HeadSize));
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.namespaceUri() != OfficeNamespace || reader.name() != QLatin1String("document"))
            return false;
        // A missing mimetype passes; one that names another kind of document does not.
        const QStringView mimeType = reader.attributes().value(OfficeNamespace, QStringLiteral("mimetype"));
        return mimeType.isEmpty() || mimeType == TextMimeType;
    }
    // No root element within the head, or no XML at all.
    return false;
}

bool fileIsFlatText(const QString& path)
{
    const qv::Result<int> descriptor = qv::RegularFile::open(path);
    if (!descriptor)
        return false;
    QFile file;
    // Once open, the QFile closes the descriptor itself; a failed open leaves that to the branch
    // below.
    if (!file.open(*descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(*descriptor);
        return false;
    }
    return isFlatText(file.read(HeadSize));
}

} // namespace FlatTextFiles
