/*
 * Checks how the application's support folders are found and made beneath the XDG data home, and
 * how temporary paths are formed. The folder tests first create a DataHome, which points
 * XDG_DATA_HOME at an empty temporary folder. That variable belongs to the whole process, so its
 * destructor has to put the old value back before the next test. Folders are made when asked for,
 * and a plain file standing in the way gives a null string and is left as it is.
 */
#include "QVAppKit/model/files/QVAppKitExtensions.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// Points the data home at a fresh folder for one test and restores it afterwards.
class DataHome {
public:
    // The old value is saved in the initializer list, before the body overwrites the variable.
    DataHome()
        : m_previous(qgetenv("XDG_DATA_HOME")) { qputenv("XDG_DATA_HOME", m_folder.path().toUtf8()); }
    ~DataHome() { qputenv("XDG_DATA_HOME", m_previous); }
    // The folder is named after the running executable, so the expected paths stay right if the
    // test program is renamed.
    QString processFolder() const
    {
        return m_folder.path() + u'/' + QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    }

private:
    // Lives as long as the object, and its folder is deleted from disk together with what the test
    // made in it.
    QTemporaryDir m_folder;
    QByteArray m_previous;
};

TEST(ApplicationSupportFolders, AreMadeInTheProcessFolderOnFirstUse)
{
    DataHome home;
    const QString workingCopies = QVAppKitExtensions::processWorkingCopiesFolder();
    EXPECT_EQ(workingCopies, home.processFolder() + QStringLiteral("/WorkingCopies"));
    EXPECT_TRUE(QFileInfo(workingCopies).isDir());
    EXPECT_EQ(QVAppKitExtensions::processWorkingCopiesFolder(), workingCopies); // found again
    const QString templates = QVAppKitExtensions::processTemplatesFolder();
    EXPECT_EQ(templates, home.processFolder() + QStringLiteral("/Templates"));
    EXPECT_TRUE(QFileInfo(templates).isDir());
}

TEST(ApplicationSupportFolders, APlainFileInTheWayGivesNothing)
{
    DataHome home;
    ASSERT_FALSE(QVAppKitExtensions::processTemplatesFolder().isNull()); // makes the process folder
    QFile blocker(home.processFolder() + QStringLiteral("/WorkingCopies"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_TRUE(QVAppKitExtensions::processWorkingCopiesFolder().isNull());
    EXPECT_FALSE(QFileInfo(blocker.fileName()).isDir());
}

TEST(ApplicationSupportFolders, EverySubfolderHasItsNameAndIsMadeOnDemand)
{
    DataHome home;
    const struct {
        // The operations are static and take no arguments, so plain function pointers let one loop
        // cover the four folders.
        QString (*operation)();
        const char* name;
    } cases[] = {
        { QVAppKitExtensions::processBackupFolder, "Backup" },
        { QVAppKitExtensions::processThemesFolder, "Themes" },
        { QVAppKitExtensions::processTemplatesFolder, "Templates" },
        { QVAppKitExtensions::processWorkingCopiesFolder, "WorkingCopies" },
    };
    EXPECT_EQ(QVAppKitExtensions::processApplicationSupportFolder(), home.processFolder());
    for (const auto& folder : cases) {
        SCOPED_TRACE(folder.name);
        const QString expected = home.processFolder() + u'/' + QLatin1String(folder.name);
        EXPECT_EQ(folder.operation(), expected);
        EXPECT_TRUE(QFileInfo(expected).isDir());
    }
}

TEST(ApplicationSupportFolders, APlainBackupFileLeavesTheOtherFoldersAlone)
{
    DataHome home;
    // Makes the process folder, without which the blocking file could not be created inside it.
    ASSERT_FALSE(QVAppKitExtensions::processApplicationSupportFolder().isNull());
    QFile blocker(home.processFolder() + QStringLiteral("/Backup"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.write("keep");
    blocker.close();
    EXPECT_TRUE(QVAppKitExtensions::processBackupFolder().isNull());
    EXPECT_TRUE(QVAppKitExtensions::processBackupFolder().isNull()); // on every call
    // One blocked subfolder must not keep its neighbours from being made.
    EXPECT_EQ(QVAppKitExtensions::processThemesFolder(), home.processFolder() + QStringLiteral("/Themes"));
    ASSERT_TRUE(blocker.open(QIODevice::ReadOnly));
    EXPECT_EQ(blocker.readAll(), "keep"); // never removed or replaced
}

TEST(ApplicationSupportFolders, TemporaryPathsKeepTheStemAndNameNoFile)
{
    const QString first = QVAppKitExtensions::temporaryPathWithFileNameTemplate(QStringLiteral("book-XXXX"));
    const QString second = QVAppKitExtensions::temporaryPathWithFileNameTemplate(QStringLiteral("book-XXXX"));
    ASSERT_FALSE(first.isNull());
    const QString name = QFileInfo(first).fileName();
    EXPECT_TRUE(name.startsWith(QStringLiteral("book-")));
    // The stem "book-" has five characters and the four X are replaced one for one, giving nine.
    EXPECT_EQ(name.size(), 9);
    EXPECT_FALSE(name.endsWith(QStringLiteral("XXXX")));
    EXPECT_FALSE(QFileInfo::exists(first));
    EXPECT_NE(first, second);
    // The folder is private to this user and process.
    EXPECT_EQ(QFileInfo(QFileInfo(first).path()).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), 0);
    // A template that climbs with "../" is refused, since the path would otherwise leave the
    // private folder.
    EXPECT_TRUE(QVAppKitExtensions::temporaryPathWithFileNameTemplate(QStringLiteral("../escapeXXXX")).isNull());
}

} // namespace
