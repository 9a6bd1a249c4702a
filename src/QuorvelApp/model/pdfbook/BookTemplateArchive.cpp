// Checking a book template file before it is unpacked.

#include "QuorvelApp/model/pdfbook/BookTemplateArchive.h"

#include "QVWP/util/QVWPFileManagerAdditions.h"

#include "platform/foundation/JSONSerialization.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/RegularFile.h"

#include <sys/stat.h>
#include <unistd.h>

namespace BookTemplateArchive {

namespace {

// Applies to the packed file: 256 << 20 is 268,435,456 bytes, and since checkFile() compares with
// ">", a file of exactly that size still passes.
constexpr qint64 MaximumTemplateSize = qint64(256) << 20;
constexpr qint64 MaximumContentsSize = qint64(8) << 20;
constexpr qint64 MaximumUnpackedSize = qint64(256) << 20;

// Only the last path component goes into the title, so "/a/b/My.qbt" shows as "My.qbt"; what went
// wrong travels separately as the reason.
qv::Error notABookTemplate(const QString& path, const QString& reason)
{
    return qv::Error(qv::ErrorDomain::Cocoa, qv::CocoaError::FileReadCorruptFile,
        qv::localizedString(QStringLiteral("“%1” isn’t a book template.")).arg(path.section(QLatin1Char('/'), -1)), reason);
}

// The file is opened without blocking and measured before the archive reader looks at it.
qv::Result<void> checkFile(const QString& path)
{
    const qv::Result<int> descriptor = qv::RegularFile::open(path);
    if (!descriptor)
        return std::unexpected(descriptor.error());
    struct stat status { };
    // Measured through the descriptor just opened, which is closed on both outcomes before the
    // result is judged.
    const bool measured = ::fstat(*descriptor, &status) == 0;
    ::close(*descriptor);
    if (!measured || status.st_size > MaximumTemplateSize)
        return qv::failure(notABookTemplate(path, QStringLiteral("The file is too large.")));
    return {};
}

} // namespace

QVWPAdditions::UnpackLimits unpackLimits()
{
    // The other limits keep the defaults of UnpackLimits; only the total is set here.
    QVWPAdditions::UnpackLimits limits;
    limits.maximumTotalSize = MaximumUnpackedSize;
    return limits;
}

// The checks run from the outside in and the first failure ends them: the file, the entry list,
// the unpacked total, the type, then the JSON. Nothing is written to disk on the way.
qv::Result<qv::ValueDictionary> readContents(const QString& path)
{
    if (qv::Result<void> file = checkFile(path); !file)
        return std::unexpected(file.error());
    const qv::Result<QStringList> names = QVWPAdditions::zipEntryNames(path, unpackLimits());
    if (!names)
        return qv::failure(notABookTemplate(path, names.error().localizedDescription()));
    // A template must not fill the project: what it would unpack to is held to the budget up front.
    if (const qv::Result<quint64> unpacked = QVWPAdditions::unpackedSizeOfZip(path, unpackLimits()); !unpacked)
        return qv::failure(notABookTemplate(path, unpacked.error().localizedFailureReason()));
    // The member's place is not significant: the program's own templates put it first, older ones later.
    if (!names->contains(QStringLiteral("mimetype")))
        return qv::failure(notABookTemplate(path, QStringLiteral("The archive has no type.")));
    // The type must match exactly, so a trailing newline or another letter case is refused. The
    // expected text has 27 characters, well within the 256 asked for.
    const qv::Result<QByteArray> type = QVWPAdditions::dataOfZipEntry(path, QStringLiteral("mimetype"), 256);
    if (!type || QString::fromUtf8(*type) != MIMEType)
        return qv::failure(notABookTemplate(path, QStringLiteral("The archive is of another type.")));
    const qv::Result<QByteArray> contents = QVWPAdditions::dataOfZipEntry(path, QStringLiteral("contents.json"), MaximumContentsSize);
    if (!contents)
        return qv::failure(notABookTemplate(path, contents.error().localizedDescription()));
    // Parsing alone is not enough: an array such as [1] is valid JSON but no edition, so the kind
    // is tested before the value is used as a dictionary.
    const qv::Result<qv::Value> json = qv::JSONSerialization::JSONObjectWithData(*contents);
    if (!json || json->kind() != qv::Value::Kind::Dictionary)
        return qv::failure(notABookTemplate(path, QStringLiteral("Its contents are not a book edition.")));
    qv::ValueDictionary dictionary = json->toDictionary();
    // The comparison is case-sensitive, so "pdf" is refused.
    if (dictionary.value(QStringLiteral("format")).toString() != QLatin1String("PDF"))
        return qv::failure(notABookTemplate(path, QStringLiteral("Its contents are not a PDF book edition.")));
    return dictionary;
}

} // namespace BookTemplateArchive
