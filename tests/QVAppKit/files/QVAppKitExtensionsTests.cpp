/*
 * Checks that the working copies and templates folders are made on demand below the data home, and
 * that a null string comes back when one cannot be made. Each test first puts a DataHome on the
 * stack, so the folders land in a temporary place.
 */
#include "QVAppKit/files/QVAppKitExtensions.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// Points the data home at a fresh folder for one test and restores it afterwards.
class DataHome {
public:
    // The old value is read in the initialiser list, before the body overwrites the variable.
    DataHome() : m_previous(qgetenv("XDG_DATA_HOME")) { qputenv("XDG_DATA_HOME", m_folder.path().toUtf8()); }
    ~DataHome() { qputenv("XDG_DATA_HOME", m_previous); }
    QString processFolder() const
    {
        // The folder is named after the running executable, so the expected path follows the test
        // program's own name.
        return m_folder.path() + u'/' + QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    }

private:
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
    // Opening for writing creates an empty file under the folder's name. Its parent must already
    // exist, which the templates call above sees to.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_TRUE(QVAppKitExtensions::processWorkingCopiesFolder().isNull());
    EXPECT_FALSE(QFileInfo(blocker.fileName()).isDir());
}

} // namespace
