// The folders a test runs with are its own (tests/support/TestMain.cpp): HOME, the XDG base folders and so
// the user's defaults and the program's data folder all lie inside QV_TEST_HOME, and what a test stores
// in the shared defaults lands there.

#include "platform/foundation/UserDefaults.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

// Both paths are cleaned first, so ".." parts and doubled slashes cannot mislead the comparison.
// The added slash keeps "/tmp/ab" from passing as inside "/tmp/a", and also means that the root is
// not inside itself.
bool liesInside(const QString& path, const QString& root)
{
    return QDir::cleanPath(path).startsWith(QDir::cleanPath(root) + QLatin1Char('/'));
}

TEST(TestFolders, HomeAndEveryXDGFolderLieInTheTestsOwnFolder)
{
    const QString root = qEnvironmentVariable("QV_TEST_HOME");
    ASSERT_FALSE(root.isEmpty()) << "every test executable runs with a folder of its own";
    EXPECT_TRUE(liesInside(QDir::homePath(), root)) << QDir::homePath().toStdString();
    for (const char* variable : { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME" }) {
        const QString value = qEnvironmentVariable(variable);
        // An unset variable is fine: the XDG base folders then default to places under HOME, which
        // was checked above.
        EXPECT_TRUE(value.isEmpty() || liesInside(value, root)) << variable << "=" << value.toStdString();
    }
    // These are the folders Qt really answers with, whichever variables they were derived from.
    for (const auto location : { QStandardPaths::GenericConfigLocation, QStandardPaths::AppDataLocation, QStandardPaths::GenericDataLocation,
             QStandardPaths::CacheLocation, QStandardPaths::AppLocalDataLocation }) {
        const QString path = QStandardPaths::writableLocation(location);
        EXPECT_TRUE(liesInside(path, root)) << path.toStdString();
    }
}

TEST(TestFolders, WhatATestStoresInTheSharedDefaultsLandsInItsOwnFolder)
{
    const QString root = qEnvironmentVariable("QV_TEST_HOME");
    ASSERT_FALSE(root.isEmpty());
    // Asserted before anything is stored, so a wrong location ends the test before it can write to
    // somebody's real defaults.
    ASSERT_TRUE(liesInside(qv::UserDefaults::standardFilePath(), root)) << qv::UserDefaults::standardFilePath().toStdString();
    qv::UserDefaults& defaults = qv::UserDefaults::standardUserDefaults();
    defaults.setObject(QStringLiteral("stored by a test"), QStringLiteral("QVTestFoldersProbe"));
    // The value has to reach the file before the checks below look there.
    ASSERT_TRUE(defaults.synchronize());
    EXPECT_TRUE(QFileInfo(qv::UserDefaults::standardFilePath()).isFile());
    // A separate instance made on the same path does the reading, so the answer does not rest on
    // the shared object's own memory.
    EXPECT_EQ(qv::make<qv::UserDefaults>(qv::UserDefaults::standardFilePath())->stringForKey(QStringLiteral("QVTestFoldersProbe")), QStringLiteral("stored by a test"));
    // The shared defaults outlive this test, so the probe is removed and the removal written out
    // too.
    defaults.removeObject(QStringLiteral("QVTestFoldersProbe"));
    EXPECT_TRUE(defaults.synchronize());
}

} // namespace
