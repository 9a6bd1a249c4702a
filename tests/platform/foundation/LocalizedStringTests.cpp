/*
 * Checks that looking up a text falls back to the text itself when no table holds it. The tests
 * fill tables through loadFile or setTable and read them back with localizedString. Tables outlive
 * a single test, so the fixture clears them after each one.
 */
#include "platform/foundation/LocalizedString.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace qv;

namespace {

class LocalizedStringTest : public ::testing::Test {
protected:
    void TearDown() override { LocalizationTables::removeAllTables(); }

    QString writeFile(const QByteArray& json)
    {
        QString path = m_folder.filePath(QStringLiteral("Localizable.json"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(json);
        // The local QFile closes as it goes out of scope here, so the JSON is on disk before the
        // caller passes the path to loadFile.
        return path;
    }
    QTemporaryDir m_folder;
};

} // namespace

TEST_F(LocalizedStringTest, EnglishIsTheKeyAndTheFallback)
{
    EXPECT_EQ(localizedString(QStringLiteral("Untitled Note")), QStringLiteral("Untitled Note"));

    ASSERT_TRUE(LocalizationTables::loadFile(writeFile(R"({"Untitled Note": "Notiz ohne Titel", "Count": 3})")).has_value());
    EXPECT_EQ(localizedString(QStringLiteral("Untitled Note")), QStringLiteral("Notiz ohne Titel"));
    EXPECT_EQ(localizedString(QStringLiteral("Count")), QStringLiteral("Count")); // not a text: skipped
    EXPECT_EQ(localizedString(QStringLiteral("Missing")), QStringLiteral("Missing"));
    // Tables are separate.
    EXPECT_EQ(localizedString(QStringLiteral("Untitled Note"), QStringLiteral("Other")), QStringLiteral("Untitled Note"));
}

TEST_F(LocalizedStringTest, MalformedFileKeepsTheTable)
{
    LocalizationTables::setTable(DefaultLocalizationTable, { { QStringLiteral("Save"), QStringLiteral("Sichern") } });
    // One input is cut-off JSON, the other is valid JSON whose top level is an array instead of an
    // object.
    for (QByteArray bad : { QByteArray("{\"Save\": "), QByteArray("[\"Save\"]") }) {
        EXPECT_FALSE(LocalizationTables::loadFile(writeFile(bad)).has_value());
        EXPECT_EQ(localizedString(QStringLiteral("Save")), QStringLiteral("Sichern"));
    }
    EXPECT_FALSE(LocalizationTables::loadFile(m_folder.filePath(QStringLiteral("none.json"))).has_value());
}
