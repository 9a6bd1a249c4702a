// The export formats: type numbers and extensions both ways, and which formats each export type offers.

#include "QuorvelApp/model/export/QVExportFormats.h"

#include <gtest/gtest.h>

namespace {

TEST(QVExportFormatsTests, TypesAndExtensionsMapBothWays)
{
    const QStringList extensions { "rtf", "txt", "pdf", "fdx", "fcf", "fountain", "docx", "doc", "odt", "rtfd", "scriv", "html", "epub", "mobi", "opml" };
    for (qint64 type = 0; type < extensions.size(); ++type) {
        EXPECT_EQ(QVExportFormats::extensionForFormatType(type), extensions.at(type)) << type;
        EXPECT_EQ(QVExportFormats::formatTypeForExtension(extensions.at(type)), type) << type;
    }
    EXPECT_TRUE(QVExportFormats::extensionForFormatType(-1).isNull());
    EXPECT_TRUE(QVExportFormats::extensionForFormatType(15).isNull());
    EXPECT_EQ(QVExportFormats::formatTypeForExtension(QStringLiteral("RTF")), -1);
    EXPECT_EQ(QVExportFormats::formatTypeForExtension(QString()), -1);
}

TEST(QVExportFormatsTests, EachExportTypeOffersItsOwnFormats)
{
    const auto typesOf = [](quint64 exportType) {
        QList<qint64> types;
        for (const QVExportFormats::Format& format : QVExportFormats::formatsOfExportType(exportType))
            types.append(format.type);
        return types;
    };
    EXPECT_EQ(typesOf(1), (QList<qint64> { 2, 12, 13 }));
    // Outlines as OPML, or as rich text with a heading per item.
    EXPECT_EQ(typesOf(2), (QList<qint64> { 14, 0 }));
    // Files offer every format but the editions and the outline; an unknown type is files.
    const QList<qint64> files = typesOf(0);
    for (qint64 type : { 12, 13, 14 })
        EXPECT_FALSE(files.contains(type)) << type;
    for (qint64 type : { 0, 1, 2, 3, 4, 5, 6, 10 })
        EXPECT_TRUE(files.contains(type)) << type;
    EXPECT_EQ(typesOf(7), files);
}

} // namespace
