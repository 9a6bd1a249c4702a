// The list of themes, the current theme remembered across starts, copies and deletion.

#include "ThemeTestSupport.h"

#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

using namespace ThemeTesting;

// Runs a theme registry on a scratch themes folder and scratch defaults, and checks three things
// against each other: the list in memory, the folders on disk and the remembered path of the
// current theme. A restart is played by making another registry on the same folder and defaults.
// Copies get a folder of their own, while deletion takes a theme off both disk and list without
// changing which one is current. Several tests drop the remembered path or begin recording notices
// just before the step they examine, so that what they find can only come from that step.
TEST(QXThemeRegistry, AFirstStartHasOnlyTheDefaultThemeAndNoFolderUntilAChange)
{
    ThemeFolder folder;
    QXTheme& current = folder.registry->theme();
    EXPECT_TRUE(current.isDefaultTheme());
    EXPECT_EQ(current.displayName(), QStringLiteral("Default Theme"));
    const QList<qv::Ref<QXTheme>> themes = folder.registry->availableThemes();
    ASSERT_EQ(themes.size(), 1);
    // The list must hold the very object that is current, not an equal one, or a change made
    // through one would not show in the other.
    EXPECT_EQ(themes.first().ptr(), &current);
    EXPECT_TRUE(QDir(folder.themes).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());

    // This first change is what saves the default theme: it gets a folder and a filename here, and
    // that path goes into the defaults.
    current.setPaperShouldUseImage(true);
    EXPECT_EQ(current.filename(), folder.path(QStringLiteral("Default Theme.quorveltheme")));
    EXPECT_TRUE(current.isDefaultTheme()) << "saving keeps no display name";
    EXPECT_EQ(folder.defaults->stringForKey(QXThemeCurrentThemePathKey), current.filename()) << "the current theme's new folder is remembered";

    // The second registry gets nothing from the first but the folder and the defaults, so the
    // picture setting it reports was read from disk.
    auto restarted = folder.makeRegistry();
    EXPECT_EQ(restarted->theme().filename(), current.filename());
    EXPECT_TRUE(restarted->theme().paperShouldUseImage());
}

TEST(QXThemeRegistry, ARememberedThemeThatCannotBeLoadedGivesTheDefaultAndIsForgotten)
{
    ThemeFolder folder;
    // Two ways to fail: a path at which nothing exists, and a folder whose property list breaks
    // off in the middle.
    const QList<QString> remembered { folder.path(QStringLiteral("Deleted.quorveltheme")),
        folder.writeThemeFolder(QStringLiteral("Broken.quorveltheme"), QByteArray("<plist><dict><key>")) };
    for (const QString& path : remembered) {
        // The path is stored before the registry is made, as it would be at a start. Afterwards
        // the key itself must be gone, so the next start does not try the same path again.
        folder.defaults->setObject(path, QXThemeCurrentThemePathKey);
        auto registry = folder.makeRegistry();
        EXPECT_TRUE(registry->theme().isDefaultTheme()) << path.toStdString();
        EXPECT_TRUE(registry->theme().filename().isEmpty());
        EXPECT_FALSE(folder.defaults->hasStoredValue(QXThemeCurrentThemePathKey));
    }
}

TEST(QXThemeRegistry, MakingAThemeCurrentAnnouncesItOnceAndRemembersItsFolder)
{
    ThemeFolder folder;
    auto night = folder.newTheme();
    ASSERT_TRUE(night->setDisplayName(QStringLiteral("Night")));
    // The key is cleared and the recorder made after the naming, so neither the stored path nor
    // the notice can be left over from setting up.
    folder.defaults->removeObject(QXThemeCurrentThemePathKey);
    ThemeNotices notices;
    folder.registry->setCurrentTheme(night);
    EXPECT_EQ(notices.keys, QStringList { QXThemeAllKeysChangedKey });
    EXPECT_EQ(notices.senders, QList<const qv::Object*> { folder.registry.ptr() });
    EXPECT_EQ(folder.defaults->stringForKey(QXThemeCurrentThemePathKey), night->filename());

    // Cleared once more so that a needless write by the second call would be visible.
    folder.defaults->removeObject(QXThemeCurrentThemePathKey);
    folder.registry->setCurrentTheme(night);
    EXPECT_EQ(notices.keys.size(), 1) << "the same theme again posts nothing";
    EXPECT_FALSE(folder.defaults->hasStoredValue(QXThemeCurrentThemePathKey)) << "and writes no default";

    // The key is still missing here, so the rename has to write it again with the new folder and
    // not just adjust an old value.
    ASSERT_TRUE(night->setDisplayName(QStringLiteral("Midnight")));
    EXPECT_EQ(folder.defaults->stringForKey(QXThemeCurrentThemePathKey), folder.path(QStringLiteral("Midnight.quorveltheme")))
        << "the default follows a renamed current theme";
}

// A copy's picture paths are relative to its own folder: the pictures are copied with the settings, so the
// copy shows the same paper, and keeps it when the original is deleted.
TEST(QXThemeRegistry, ACopyOfAThemeWithPicturesHasItsOwnCopiesOfThem)
{
    ThemeFolder folder;
    QXThemeRegistry& registry = *folder.registry;
    auto blue = folder.newTheme();
    ASSERT_TRUE(blue->setDisplayName(QStringLiteral("Blue")));
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(QColor(20, 90, 200));
    const QString sky = folder.scratch.filePath(QStringLiteral("Sky.png"));
    ASSERT_TRUE(image.save(sky));
    // The picture starts outside the themes folder. After this the paper path points into the
    // theme's own images folder, which is what a copy must reproduce for itself.
    blue->setPaperImagePath(blue->addImagePath(sky));
    blue->setPaperShouldUseImage(true);
    ASSERT_EQ(blue->paperImagePath(), blue->filename() + QStringLiteral("/images/Sky.png"));

    qv::RefPtr<QXTheme> copy = registry.themeWithTheme(*blue);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->displayName(), QStringLiteral("Blue 1"));
    const QString copied = copy->filename() + QStringLiteral("/images/Sky.png");
    EXPECT_EQ(copy->paperImagePath(), copied);
    // PNG is lossless, so the pixel can be compared exactly.
    EXPECT_EQ(QImage(copied).pixelColor(1, 1), QColor(20, 90, 200)) << "the copy's own file holds the picture";

    registry.deleteTheme(*blue);
    ASSERT_FALSE(QFileInfo::exists(blue->filename()));
    // The copy is loaded afresh once the original is gone, so its path comes from the saved
    // settings and not from the object in memory.
    qv::RefPtr<QXTheme> reloaded = QXTheme::themeWithContentsOfFile(copy->filename());
    ASSERT_TRUE(reloaded);
    EXPECT_EQ(reloaded->paperImagePath(), copied) << "the picture outlives its original";
    EXPECT_TRUE(QFileInfo(copied).isFile());
}

TEST(QXThemeRegistry, CopiesAreNamedAfterTheirSourceAndNumberedFromOne)
{
    ThemeFolder folder;
    QXThemeRegistry& registry = *folder.registry;
    qv::RefPtr<QXTheme> first = registry.themeWithTheme(registry.theme());
    qv::RefPtr<QXTheme> second = registry.themeWithTheme(registry.theme());
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->displayName(), QStringLiteral("My Theme"));
    // Two copies of the default theme share one display name. It is the folder that must differ,
    // and the second gets -1.
    EXPECT_EQ(second->displayName(), QStringLiteral("My Theme"));
    EXPECT_EQ(first->filename(), folder.path(QStringLiteral("My Theme.quorveltheme")));
    EXPECT_EQ(second->filename(), folder.path(QStringLiteral("My Theme-1.quorveltheme")));
    EXPECT_TRUE(QFileInfo::exists(second->filename() + QStringLiteral("/theme.plist")));
    EXPECT_EQ(registry.availableThemes().size(), 3) << "scanned once: the default and both copies on disk";

    // Listed sources, as the preferences list them.
    QMap<QString, qv::RefPtr<QXTheme>> sources;
    for (const char* name : { "Dark", "Chapter 12" }) {
        auto source = QXTheme::themeWithTheme(registry.theme(), QString(), QString::fromLatin1(name));
        registry.addTheme(source);
        sources.insert(QString::fromLatin1(name), source);
    }
    struct Case {
        const char* source;
        const char* copy;
    };
    // The cases build on each other, since each copy joins the list. A trailing number is dropped
    // before counting from 1: Dark 1 becomes Dark, 1 and 2 are taken, so the copy is Dark 3.
    // Chapter 12 becomes Chapter, and 1 is free.
    const QList<Case> cases { { "Dark", "Dark 1" }, { "Dark", "Dark 2" }, { "Dark 1", "Dark 3" }, { "Chapter 12", "Chapter 1" } };
    for (const Case& c : cases) {
        const QString sourceName = QString::fromLatin1(c.source);
        // Stops before the dereference below, as value() would give a null pointer for a missing
        // name. Dark 1 is there only because the first case inserted it.
        ASSERT_TRUE(sources.contains(sourceName)) << c.source;
        qv::RefPtr<QXTheme> copy = registry.themeWithTheme(*sources.value(sourceName));
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->displayName(), QString::fromLatin1(c.copy)) << c.source;
        registry.addTheme(qv::Ref<QXTheme>(*copy));
        sources.insert(copy->displayName(), copy);
    }
    // A name that is not taken comes back unchanged, without a number.
    EXPECT_EQ(registry.uniqueDisplayNameForName(QStringLiteral("Unused")), QStringLiteral("Unused"));
}

TEST(QXThemeRegistry, DeletingRemovesFromTheListAndTheDiskButLeavesTheCurrentThemeCurrent)
{
    ThemeFolder folder;
    QXThemeRegistry& registry = *folder.registry;
    qv::RefPtr<QXTheme> copy = registry.themeWithTheme(registry.theme());
    ASSERT_TRUE(copy);
    // The result is dropped on purpose: the call has the list scanned before the copy is added to
    // it.
    registry.availableThemes();
    registry.addTheme(qv::Ref<QXTheme>(*copy));
    registry.setCurrentTheme(qv::Ref<QXTheme>(*copy));
    // Taken before the deletion, so the check does not depend on what the theme answers
    // afterwards.
    const QString path = copy->filename();
    registry.deleteTheme(*copy);
    EXPECT_FALSE(QFileInfo::exists(path));
    // The registry keeps the deleted theme object as the current one. It neither falls back to the
    // default theme nor leaves the reference dangling.
    EXPECT_EQ(&registry.theme(), copy.get());
    for (const qv::Ref<QXTheme>& listed : registry.availableThemes())
        EXPECT_NE(listed.ptr(), copy.get());

    // Made with an empty path and never saved, this theme has no folder to remove. Deleting it
    // must still shorten the list by one.
    auto unsaved = QXTheme::themeWithTheme(registry.theme(), QString(), QStringLiteral("Loose"));
    registry.addTheme(unsaved);
    const qsizetype before = registry.availableThemes().size();
    registry.deleteTheme(*unsaved);
    EXPECT_EQ(registry.availableThemes().size(), before - 1);
}

TEST(QXThemeRegistry, OnlyReadableThemeFoldersAreListed)
{
    ThemeFolder folder;
    // One folder qualifies and three fail for different reasons: Bad has an unreadable property
    // list, Empty has none, and Other has a good one under the wrong suffix.
    folder.writeThemeFolder(QStringLiteral("Good.quorveltheme"), plistWithEntries(QStringLiteral("<key>displayName</key><string>Good</string>")));
    folder.writeThemeFolder(QStringLiteral("Bad.quorveltheme"), QByteArray("nonsense"));
    QDir().mkpath(folder.path(QStringLiteral("Empty.quorveltheme")));
    folder.writeThemeFolder(QStringLiteral("Other.folder"), plistWithEntries(QStringLiteral("<key>displayName</key><string>Other</string>")));
    QStringList names;
    for (const qv::Ref<QXTheme>& theme : folder.registry->availableThemes())
        names.append(theme->displayName());
    // Sorted first because the test makes no demand on the order in which folders are found.
    names.sort();
    EXPECT_EQ(names, (QStringList { QStringLiteral("Default Theme"), QStringLiteral("Good") }));
}

TEST(QXThemeRegistry, WithoutAThemesFolderNoThemeCanBeAddedButTheCurrentOneWorks)
{
    QTemporaryDir scratch;
    // An ordinary file takes the place of the themes folder, so that folder can be neither listed
    // nor created.
    QFile plain(scratch.filePath(QStringLiteral("Themes")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    auto defaults = qv::make<qv::UserDefaults>(scratch.filePath(QStringLiteral("defaults")));
    auto registry = qv::make<QXThemeRegistry>(plain.fileName(), *defaults);
    EXPECT_TRUE(registry->availableThemes().isEmpty());
    EXPECT_FALSE(registry->scanThemes().has_value());
    EXPECT_TRUE(registry->uniqueFilenameForDisplayName(QStringLiteral("A")).isEmpty());
    EXPECT_FALSE(registry->themeWithTheme(registry->theme()));
    // The change takes effect in memory although it cannot be saved, and the theme goes on
    // reporting it as unsaved.
    registry->theme().setPaperColor(Qt::red);
    EXPECT_EQ(registry->theme().paperColor(), QColor(Qt::red));
    EXPECT_TRUE(registry->theme().hasUnsavedChanges());
}

TEST(QXThemeRegistry, AThemeNameNeverLeavesTheThemesFolder)
{
    ThemeFolder folder;
    // Joined to the folder as they stand, the first name would climb out of it, the second would
    // name a subfolder and the third a hidden entry.
    for (const char* name : { "../escape", "a/b", ".hidden" }) {
        const QString path = folder.registry->uniqueFilenameForDisplayName(QString::fromLatin1(name));
        EXPECT_EQ(QFileInfo(path).path(), folder.themes) << name;
        EXPECT_FALSE(QFileInfo(path).fileName().startsWith(u'.')) << name;
    }
}
