// Export settings as presets are stored: the accessors' keys, keys nobody names kept through a write and a
// read, the failure code of a write, and files that are no preset (bad contents, pipes, devices, huge
// files) giving no record without blocking.

#include "../../support/BlockingFiles.h"

#include "QuorvelApp/model/export/QXExportSettings.h"

#include "platform/foundation/PropertyListSerialization.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Writes files into a temporary folder, reads them back as export settings and compares the
// outcome with what was stored. The two helpers make the input: one serialises a value as an XML
// property list, the other puts bytes on disk. Values set through the accessors are checked
// against the raw dictionary, then once more after a write and a second read. Failures are seen in
// the returned result of a write or in the empty reference of a read.
QByteArray xmlPlist(const qv::Value& value)
{
    qv::Result<QByteArray> data = qv::PropertyListSerialization::dataWithPropertyList(value, qv::PropertyListFormat::Xml);
    // An ASSERT macro can be used only in a function returning void, so a failure is recorded here
    // and an empty array is returned below.
    EXPECT_TRUE(data);
    return data.value_or(QByteArray());
}

// A failed ASSERT leaves only this helper, not the test that called it. The file is closed when
// the QFile goes out of scope, so the contents can be read once the call returns.
void write(const QString& path, const QByteArray& contents)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

TEST(QXExportSettingsTest, AccessorsUseTheStoredKeysAndUnknownKeysSurviveAWriteAndARead)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("export-preset.plist"));
    write(path, xmlPlist(qv::ValueDictionary { { QStringLiteral("name"), QStringLiteral("Chapters") }, { QStringLiteral("future"), qv::ValueDictionary { { QStringLiteral("k"), qint64(7) } } } }));

    qv::RefPtr<QXExportSettings> read = QXExportSettings::createWithContentsOfFile(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->presetName(), QStringLiteral("Chapters"));
    read->setExportType(QStringLiteral("files"));
    read->setExportFormatExtension(QStringLiteral("rtf"));
    read->setProjectItems({ QStringLiteral("notes/a.xml"), QStringLiteral("notes/b.xml") });
    read->setMetadata({ { QStringLiteral("QXDCTitle"), QStringLiteral("Tide") } });
    read->setConfigurationOptions({ { QStringLiteral("keepSource"), true } });
    // Reading the raw dictionary pins the key names used on disk. A getter and setter that changed
    // their key together would still agree with each other, yet could no longer read older
    // presets.
    EXPECT_EQ(read->settings().value(QStringLiteral("type")).toString(), QStringLiteral("files"));
    EXPECT_EQ(read->settings().value(QStringLiteral("extension")).toString(), QStringLiteral("rtf"));
    EXPECT_EQ(read->settings().value(QStringLiteral("items")).toArray().size(), 2);
    EXPECT_TRUE(read->settings().value(QStringLiteral("metadata")).toDictionary().contains(QStringLiteral("QXDCTitle")));
    EXPECT_TRUE(read->settings().value(QStringLiteral("options")).toDictionary().value(QStringLiteral("keepSource")).toBool());
    EXPECT_EQ(read->valueForKey(QStringLiteral("future")).toDictionary().value(QStringLiteral("k")).toInteger(), 7);

    const QString again = folder.filePath(QStringLiteral("export-preset-1.plist"));
    ASSERT_TRUE(read->writeToFile(again));
    qv::RefPtr<QXExportSettings> reread = QXExportSettings::createWithContentsOfFile(again);
    ASSERT_TRUE(reread);
    // Compares the whole dictionaries, so a key lost or added on the way through the file fails
    // here even if no line names it.
    EXPECT_EQ(qv::Value(reread->settings()), qv::Value(read->settings()));
    EXPECT_EQ(reread->projectItems(), QStringList({ QStringLiteral("notes/a.xml"), QStringLiteral("notes/b.xml") }));
    EXPECT_EQ(reread->valueForKey(QStringLiteral("future")).toDictionary().value(QStringLiteral("k")).toInteger(), 7);
}

TEST(QXExportSettingsTest, AFailedWriteIsCode1066NamingThePresetAndLeavesNoFile)
{
    QTemporaryDir folder;
    qv::Ref<QXExportSettings> preset = qv::make<QXExportSettings>();
    preset->setPresetName(QStringLiteral("Manuscript"));
    // The folder "missing" is never created, so the file cannot be opened for writing.
    const QString path = folder.filePath(QStringLiteral("missing/export-preset.plist"));
    qv::Result<void> written = preset->writeToFile(path);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().domain(), QStringLiteral("com.quorvel.quorvel.ErrorDomain"));
    EXPECT_EQ(written.error().code(), 1066);
    EXPECT_TRUE(written.error().localizedDescription().contains(QStringLiteral("Manuscript")));
    EXPECT_EQ(written.error().localizedFailureReason(), QStringLiteral("Could not save export preset to disk."));
    EXPECT_FALSE(QFile::exists(path));
}

TEST(QXExportSettingsTest, FilesThatAreNoPresetDictionaryGiveNoRecord)
{
    QTemporaryDir folder;
    // Each make function prepares what its case needs at the given path and returns the path to
    // read.
    struct Case {
        const char* name;
        std::function<QString(const QString& path)> make;
    };
    // The array is a valid property list, so it must be turned down for its type and not for its
    // syntax. Opening a named pipe that has no writer can wait forever, and the zero device never
    // reaches an end, so both must be recognised before an ordinary read. The last file is one
    // byte over the limit, the smallest size that is too large.
    const std::vector<Case> cases {
        { "missing", [](const QString& path) { return path; } },
        { "empty", [](const QString& path) { write(path, {}); return path; } },
        { "not a property list", [](const QString& path) { write(path, "name = Chapters"); return path; } },
        { "an array", [](const QString& path) { write(path, xmlPlist(qv::ValueArray { QStringLiteral("name") })); return path; } },
        { "a named pipe", [](const QString& path) { return testsupport::namedPipe(path); } },
        { "the zero device", [](const QString& path) { return testsupport::linkToZeroDevice(path); } },
        { "too large", [](const QString& path) { return testsupport::sparseFile(path, QXExportSettings::MaximumPresetFileSize + 1); } },
    };
    // Counting up before use gives each case its own file name, from export-preset-1.plist on, so
    // no case meets what an earlier one left.
    int index = 0;
    for (const Case& c : cases) {
        const QString path = c.make(folder.filePath(QStringLiteral("export-preset-%1.plist").arg(++index)));
        EXPECT_FALSE(QXExportSettings::createWithContentsOfFile(path)) << c.name;
    }
}

TEST(QXExportSettingsTest, MetadataKeysWithSeveralValuesAreTheListOnes)
{
    // Comparing string lists takes order into account, so moving a key fails this as much as
    // dropping one.
    EXPECT_EQ(QXExportSettings::multipleValueKeys(), QStringList({ QStringLiteral("QXDCCreators"), QStringLiteral("QXAuthors"), QStringLiteral("QXDCSubjects"), QStringLiteral("QXDCContributors"), QStringLiteral("QXDCIdentifiers"), QStringLiteral("QXDCLanguages") }));
}

} // namespace
