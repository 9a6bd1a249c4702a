/*
 * Tests the choice of a free file name in a folder, against real files in a temporary directory.
 * The first test fills the folder with taken names and checks the numbered suffixes; the second
 * checks what happens to the folder itself: made when only its last level is missing, reported as
 * an error when its parent is missing, and answered with an exception when a plain file stands in
 * its place.
 */
#include "ZipFixture.h"

#include "QVWP/util/QVWPFileManagerAdditions.h"

#include "platform/foundation/Exception.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace QVWPAdditions;

TEST(QVWPFileManagerAdditions, UniqueFileNames)
{
    QTemporaryDir scratch;
    const QDir dir(scratch.path());
    ASSERT_TRUE(writeFile(dir.filePath("notes.txt"), ""));
    ASSERT_TRUE(writeFile(dir.filePath("notes-1.txt"), ""));
    ASSERT_TRUE(writeFile(dir.filePath("README"), ""));

    struct Case {
        const char* name;
        const char* expected;
    };
    // The number goes before the extension and counts up past names in use: notes.txt and
    // notes-1.txt exist, so notes-2.txt is next. A free name comes back unchanged.
    const Case cases[] = {
        { "notes.txt", "notes-2.txt" },
        { "README", "README-1" },
        { "fresh.png", "fresh.png" },
        { "../../etc/notes.txt", "notes-2.txt" }, // only the last component counts
        { "/somewhere/else/README", "README-1" },
        { "archive.tar.gz", "archive.tar.gz" },
    };
    for (const Case& c : cases) {
        qv::Result<QString> path = uniqueFileNameForFilename(c.name, scratch.path());
        ASSERT_TRUE(path) << c.name;
        EXPECT_EQ(*path, dir.filePath(c.expected)) << c.name;
    }
    // The last component of ".." names no file, so the call fails instead of building a path.
    EXPECT_FALSE(uniqueFileNameForFilename("..", scratch.path()));
}

TEST(QVWPFileManagerAdditions, UniqueFileNameMakesTheFolderOrReportsWhyNot)
{
    QTemporaryDir scratch;
    const QString folder = scratch.filePath("Images");
    qv::Result<QString> path = uniqueFileNameForFilename("a.png", folder);
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, folder + "/a.png");
    EXPECT_TRUE(QFileInfo(folder).isDir());

    qv::Result<QString> nested = uniqueFileNameForFilename("a.png", scratch.filePath("missing/parent"));
    ASSERT_FALSE(nested) << "parents are not made: an error, not a crash";
    EXPECT_EQ(nested.error().localizedDescription(), "Could not create directory");

    ASSERT_TRUE(writeFile(scratch.filePath("plain"), ""));
    try {
        // The call is expected to throw, so its result is cast away; reaching the next line means
        // that no exception came.
        static_cast<void>(uniqueFileNameForFilename("a.png", scratch.filePath("plain")));
        ADD_FAILURE() << "expected a programming error";
    } catch (const qv::Exception& exception) {
        EXPECT_EQ(exception.reason(), "Plain file at directory path");
    }
}
