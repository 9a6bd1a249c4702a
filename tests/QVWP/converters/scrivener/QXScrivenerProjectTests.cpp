/*
 * Saves projects into temporary folders and checks the package that lands on disk: its layout, the
 * numbers its document files are named by, and their contents. Binder items go in through
 * importBinderItems first, and saveToURL then writes the whole package. Both tests also list the
 * parent folder, so a leftover working file would be noticed.
 */
#include "ScrivenerTestSupport.h"

#include "QVWP/converters/scrivener/QXScrivenerProject.h"
#include "platform/text/AttributedString.h"
#include "platform/text/FileWrapper.h"

#include <QDirIterator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace scrivenertest;

namespace {

// The folders take the identifiers 0, 1 and 2, so numbering for items without one goes on at 3.
// Fresh items are made on each call, which lets a test append children without touching another
// test's tree.
QList<QXScrivenerBinderItem::Ptr> topLevelFolders()
{
    return { QXScrivenerBinderItem::create(QXScrivenerBinderItemDraftFolderType, QStringLiteral("Draft"), QStringLiteral("0")),
        QXScrivenerBinderItem::create(QXScrivenerBinderItemResearchFolderType, QStringLiteral("Research"), QStringLiteral("1")),
        QXScrivenerBinderItem::create(QXScrivenerBinderItemTrashFolderType, QStringLiteral("Trash"), QStringLiteral("2")) };
}

QStringList entriesBelow(const QString& folder)
{
    QStringList entries;
    // Hidden entries are included so that a stray dot file makes the comparison fail.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        entries.append(QDir(folder).relativeFilePath(it.next()));
    // QDirIterator promises no order, so the list is sorted before it is compared.
    entries.sort();
    return entries;
}

} // namespace

TEST(QXScrivenerProjectTests, EmptyFoldersGiveTheBareLayout)
{
    QTemporaryDir folder;
    QXScrivenerProject project;
    ASSERT_TRUE(project.importBinderItems(topLevelFolders()));
    qv::Error error;
    const QString package = folder.path() + QStringLiteral("/My Novel.scriv");
    ASSERT_TRUE(project.saveToURL(QUrl::fromLocalFile(package), &error)) << error.message().toStdString();
    // The three empty folders add nothing under Files/Docs. The .scrivx file takes its base name
    // from the package, here "My Novel".
    EXPECT_EQ(entriesBelow(package), QStringList({ QStringLiteral("Files"), QStringLiteral("Files/Docs"), QStringLiteral("Files/ProjectNotes"), QStringLiteral("Files/version.txt"), QStringLiteral("My Novel.scrivx"), QStringLiteral("QuickLook"), QStringLiteral("Settings"), QStringLiteral("Snapshots") }));
    QFile version(package + QStringLiteral("/Files/version.txt"));
    ASSERT_TRUE(version.open(QIODevice::ReadOnly));
    EXPECT_EQ(version.readAll(), QByteArray("16"));
    // Nothing is left beside the package.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList({ QStringLiteral("My Novel.scriv") }));
}

TEST(QXScrivenerProjectTests, ItemsGiveTheirFilesUnderTheirNumbers)
{
    QTemporaryDir folder;
    QList<QXScrivenerBinderItem::Ptr> items = topLevelFolders();
    // No identifier is passed for the three documents, so they are numbered in the order they are
    // appended: plain 3, commented 4, image 5.
    auto plain = QXScrivenerBinderItem::create(QXScrivenerBinderItemTextType, QStringLiteral("Plain"));
    plain->setFileWrapper(qv::FileWrapper::createRegularFile(rtf(QStringLiteral("one")), QStringLiteral("Plain.rtf")));
    auto commented = QXScrivenerBinderItem::create(QXScrivenerBinderItemTextType, QStringLiteral("Commented"));
    commented->setFileWrapper(qv::FileWrapper::createRegularFile(rtf(QStringLiteral("two")), QStringLiteral("Commented.rtf")));
    QXScrivenerComment comment;
    comment.setAttributedString(qv::AttributedString::create(QStringLiteral("note")));
    commented->setComments({ comment });
    auto image = QXScrivenerBinderItem::create(QXScrivenerBinderItemImageType, QStringLiteral("Map"));
    image->setFileWrapper(qv::FileWrapper::createRegularFile(QByteArray("\x89PNG"), QStringLiteral("map.png")));
    items[1]->appendChild(plain);
    items[1]->appendChild(commented);
    items[1]->appendChild(image);
    QXScrivenerProject project;
    project.importBinderItems(items);
    // The wrappers' own base names are dropped and the extensions stay, so "map.png" becomes
    // "5.png". The commented item gives two entries, its text and its links file, under the same
    // number 4.
    EXPECT_EQ(project.documentFileWrappers().keys(), QStringList({ QStringLiteral("3.rtf"), QStringLiteral("4.links"), QStringLiteral("4.rtf"), QStringLiteral("5.png") }));

    // Saving over an existing package replaces it whole.
    const QString package = folder.path() + QStringLiteral("/Export.scriv");
    // This file belongs to no item, so it could only survive if the save merged into the old
    // folder.
    writeFile(package + QStringLiteral("/stale.txt"), "old");
    qv::Error error;
    ASSERT_TRUE(project.saveToURL(QUrl::fromLocalFile(package), &error)) << error.message().toStdString();
    EXPECT_FALSE(QFileInfo::exists(package + QStringLiteral("/stale.txt")));
    EXPECT_TRUE(QFileInfo::exists(package + QStringLiteral("/Export.scrivx")));
    QFile text(package + QStringLiteral("/Files/Docs/3.rtf"));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    EXPECT_EQ(text.readAll(), rtf(QStringLiteral("one")));
    // Replacing a package must not leave a backup or a temporary copy next to it.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList({ QStringLiteral("Export.scriv") }));
}
