/*
 * Keeps the fixed table of export formats and answers lookups on it. The type number links the
 * functions: formatsOfExportType picks rows by it, and the two extension lookups translate between
 * it and a file extension.
 */
#include "QuorvelApp/model/export/QVExportFormats.h"

namespace QVExportFormats {

const QList<Format>& all()
{
    // A format's type must equal its position, because the lookups use the type as an index. New
    // formats go at the end; inserting or reordering rows would make the lookups return the wrong
    // ones.
    static const QList<Format> formats {
        { 0, QStringLiteral("rtf"), QStringLiteral("Rich Text (RTF)") },
        { 1, QStringLiteral("txt"), QStringLiteral("Plain Text") },
        { 2, QStringLiteral("pdf"), QStringLiteral("PDF") },
        { 3, QStringLiteral("fdx"), QStringLiteral("Final Draft (FDX)") },
        { 4, QStringLiteral("fcf"), QStringLiteral("Final Draft (FCF)") },
        { 5, QStringLiteral("fountain"), QStringLiteral("Fountain") },
        { 6, QStringLiteral("docx"), QStringLiteral("Word (DOCX)") },
        { 7, QStringLiteral("doc"), QStringLiteral("Word 97 (DOC)") },
        { 8, QStringLiteral("odt"), QStringLiteral("OpenDocument Text") },
        { 9, QStringLiteral("rtfd"), QStringLiteral("Rich Text with Attachments (RTFD)") },
        { 10, QStringLiteral("scriv"), QStringLiteral("Scrivener Project") },
        { 11, QStringLiteral("html"), QStringLiteral("Web Page (HTML)") },
        { 12, QStringLiteral("epub"), QStringLiteral("ePub") },
        { 13, QStringLiteral("mobi"), QStringLiteral("Kindle") },
        { 14, QStringLiteral("opml"), QStringLiteral("OPML") },
    };
    return formats;
}

QList<Format> formatsOfExportType(quint64 exportTypeIndex)
{
    QList<qint64> types;
    if (exportTypeIndex == 1)
        types = { 2, 12, 13 };
    else if (exportTypeIndex == 2)
        types = { 14, 0 };
    else
        types = { 0, 9, 6, 7, 8, 11, 1, 2, 3, 4, 5, 10 };
    // The result keeps the order of the numbers above: index 1 gives PDF, ePub and Kindle.
    QList<Format> formats;
    for (qint64 type : types)
        formats.append(all().at(type));
    return formats;
}

QString extensionForFormatType(qint64 type)
{
    // Type 14 gives "opml"; -1 and 15 are outside the table and give a null string.
    return type >= 0 && type < all().size() ? all().at(type).extension : QString();
}

qint64 formatTypeForExtension(const QString& extension)
{
    // The comparison is exact: "pdf" gives 2, while "PDF" or ".pdf" gives -1.
    for (const Format& format : all()) {
        if (format.extension == extension)
            return format.type;
    }
    return -1;
}

} // namespace QVExportFormats
