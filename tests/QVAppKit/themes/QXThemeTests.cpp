// A theme's settings, their stored forms, its folder and its appearance.

#include "ThemeTestSupport.h"

#include "platform/foundation/PropertyListSerialization.h"

#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace ThemeTesting;

namespace {

// Parses theme.plist with the property list reader itself instead of asking a QXTheme, so a test
// sees what reached the disk and not what the theme holds in memory. A file that cannot be opened
// or parsed gives an empty dictionary, and the comparisons on it then fail without a crash.
qv::ValueDictionary storedSettings(const QString& folder)
{
    QFile file(folder + QStringLiteral("/theme.plist"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const auto list = qv::PropertyListSerialization::propertyListWithData(file.readAll());
    return list ? list->toDictionary() : qv::ValueDictionary();
}

} // namespace

// Defaults are answered by the getters and not copied into the settings when a theme is loaded.
// The first half reads them from a theme that stores only its name, the second makes one change
// and looks at the file.
TEST(QXTheme, AFolderHoldingOnlyANameReadsEveryDefaultAndAChangeWritesTheSettingWithTheVersion)
{
    ThemeFolder folder;
    // The theme stores no appearance choice, so darkMode() follows the application palette.
    // Without a light palette fixed here the result would depend on the desktop the tests run on.
    DesktopAppearance light(false);
    const QString path = folder.writeThemeFolder(QStringLiteral("Blue.quorveltheme"), plistWithEntries(QStringLiteral("<key>displayName</key><string>Blue</string>")));
    qv::RefPtr<QXTheme> theme = QXTheme::themeWithContentsOfFile(path);
    ASSERT_TRUE(theme);
    // Done before the first setter, because setPaperColor() further down saves at once and has to
    // do so within the scratch folder.
    theme->setRegistry(folder.registry.ptr());
    EXPECT_EQ(theme->displayName(), QStringLiteral("Blue"));
    EXPECT_FALSE(theme->isDefaultTheme());
    EXPECT_FALSE(theme->darkMode());

    const QString images = QXTheme::builtInImagesFolder() + u'/';
    struct ColourDefault {
        QColor actual, expected;
    };
    // An invalid QColor() as the expected value means the setting has no default at all, and
    // callers must be ready for that. The three backgrounds compared with defaultBackgroundColor()
    // have no fixed colour because that value differs between light and dark mode.
    const QList<ColourDefault> colours {
        { theme->outlineBackgroundColor(), Qt::white },
        { theme->fullScreenPageBackgroundColor(), QColor(63, 66, 71) },
        { theme->collageBackgroundColor(), QColor(220, 223, 229) },
        { theme->outlineGridColor(), QColor() },
        { theme->fullScreenTextColor(), QColor() },
        { theme->pageBackgroundColor(), theme->defaultBackgroundColor() },
        { theme->imageBackgroundColor(), theme->defaultBackgroundColor() },
        { theme->storyboardBackgoundColor(), theme->defaultBackgroundColor() },
        { theme->paperColor(), Qt::white },
        { theme->indexCardTitleColor(), Qt::black },
    };
    for (qsizetype i = 0; i < colours.size(); ++i)
        EXPECT_EQ(colours[i].actual, colours[i].expected) << "colour " << i;
    EXPECT_EQ(theme->paperImagePath(), images + QStringLiteral("Paper 1.png"));
    EXPECT_EQ(theme->fullScreenPaperImagePath(), images + QStringLiteral("Paper 1.png"));
    EXPECT_EQ(theme->pageBackgroundImagePath(), images + QStringLiteral("Fabric 1.tif"));
    EXPECT_EQ(theme->fullScreenPageBackgroundImagePath(), images + QStringLiteral("Fabric 2.png"));
    EXPECT_EQ(theme->storyboardBackgoundImagePath(), images + QStringLiteral("Cork.jpg"));
    EXPECT_FALSE(theme->paperShouldUseImage() || theme->collageBackgoundShouldUseImage() || theme->storyboardBackgoundShouldUseImage());
    EXPECT_EQ(theme->textFileImageName(), QStringLiteral("Manuscript"));
    EXPECT_EQ(theme->textFileWithOutlineImageName(), QStringLiteral("Manuscript"));
    EXPECT_EQ(theme->appAppearance(), QXTheme::AppearanceNone);
    EXPECT_DOUBLE_EQ(theme->indexCardTitleFont()->pointSize(), 14.0);
    EXPECT_TRUE(theme->indexCardTitleFont()->traits() & qv::FontTrait::Bold);
    EXPECT_DOUBLE_EQ(theme->outlineSummaryFont()->pointSize(), 11.0);
    EXPECT_EQ(theme->outlineSummaryFont()->familyName(), qv::Font::UserFontFamily);

    // No save call follows: the setter itself writes the file, which is why the settings can be
    // read back on the next line and hasUnsavedChanges() is false at the end.
    theme->setPaperColor(QColor(0x12, 0x34, 0x56));
    const qv::ValueDictionary stored = storedSettings(path);
    EXPECT_EQ(stored.value(QStringLiteral("paperColor")).toString(), QStringLiteral("#123456"));
    EXPECT_EQ(stored.value(QStringLiteral("themeVersion")).toString(), QStringLiteral("1.1"));
    EXPECT_EQ(stored.value(QStringLiteral("displayName")).toString(), QStringLiteral("Blue"));
    // The three entries are the name that was there, the version added by the save and the changed
    // colour. A larger number would mean that defaults had been written out along with the change.
    EXPECT_EQ(stored.size(), 3);
    EXPECT_FALSE(theme->hasUnsavedChanges());
}

// Accepted forms are # with three or six hex digits in either case. Three digits are doubled one
// by one, so #abc becomes aa, bb, cc. Any other length or a non-hex digit counts as no colour and
// does not yield a partly read one.
TEST(QXTheme, ColourStringsReadAsTheyAreWrittenAndOthersReadAsAbsent)
{
    auto theme = QXTheme::create();
    struct Case {
        const char* stored;
        QColor expected;
    };
    const QList<Case> cases {
        { "#abc", QColor(0xaa, 0xbb, 0xcc) },
        { "#A0b1C2", QColor(0xa0, 0xb1, 0xc2) },
        { "#abcd", QColor() },
        { "#abcde", QColor() },
        { "#ggg", QColor() },
        { "", QColor() },
    };
    // The grid colour is the key used here because its default is an invalid colour. With a key
    // such as paperColor a refused string would come back as that setting's white default and look
    // like a successful read.
    for (const Case& c : cases) {
        qv::ValueDictionary settings { { QXThemeOutlineGridColorKey, QString::fromLatin1(c.stored) } };
        theme->setThemeSettings(settings);
        EXPECT_EQ(theme->outlineGridColor(), c.expected) << c.stored;
    }
    // Writing truncates each component; a value read from a string writes back unchanged.
    EXPECT_EQ(QXTheme::colorString(*qv::Color::colorWithCalibratedRed(0.999, 0.5, 0.0)), QStringLiteral("#fe7f00"));
    // Truncation gives fe and 7f in the line above, since 0.999 * 255 = 254.745 and 0.5 * 255 =
    // 127.5; rounding would give ff and 80. A component that began as eight bits must not drop by
    // one in the same step, or a colour would darken a little with each save. 0x80, 0x01 and 0xff
    // try the middle and both ends.
    EXPECT_EQ(QXTheme::colorString(*qv::Color::colorWithQColor(QColor(0x80, 0x01, 0xff))), QStringLiteral("#8001ff"));
}

// A catalogue colour takes three entries: its hex value under the key itself, and its catalogue
// and colour names under the key with -CatalogName and -ColorName added. The names let the colour
// be looked up again when the appearance changes.
TEST(QXTheme, ANamedInterfaceColourFollowsTheAppearanceUntilAPlainColourReplacesIt)
{
    ThemeFolder folder;
    DesktopAppearance desktop(false);
    auto theme = folder.newTheme();
    const QString key = QXThemeImageTitleColorKey;
    theme->setColorForKey(qv::Color::colorWithCatalogName(QStringLiteral("System"), QStringLiteral("labelColor"), Qt::black).ptr(), key);
    EXPECT_EQ(theme->themeSettings().value(key).toString(), QStringLiteral("#000000"));
    EXPECT_EQ(theme->themeSettings().value(QStringLiteral("imageTitleColor-CatalogName")).toString(), QStringLiteral("System"));
    EXPECT_EQ(theme->themeSettings().value(QStringLiteral("imageTitleColor-ColorName")).toString(), QStringLiteral("labelColor"));

    // Changing the palette is followed by an explicit updateAppAppearance(), which makes the theme
    // look at the desktop again. The hex value stored above is black with lightness 0, so a result
    // over 200 can only have come through the names.
    desktop.set(true);
    theme->updateAppAppearance();
    ASSERT_TRUE(theme->darkMode());
    EXPECT_GT(theme->colorForKey(key)->toQColor().lightness(), 200) << "the dark appearance's label colour";

    // Writing a plain colour has to remove both name entries as well. If they stayed, the key
    // would still describe the label colour next to the new red.
    theme->setColorForKey(qv::Color::colorWithCalibratedRed(1, 0, 0).ptr(), key);
    EXPECT_FALSE(theme->themeSettings().contains(QStringLiteral("imageTitleColor-CatalogName")));
    EXPECT_FALSE(theme->themeSettings().contains(QStringLiteral("imageTitleColor-ColorName")));
    EXPECT_EQ(theme->imageTitleColor(), QColor(255, 0, 0));
    // A null colour removes the entry, which puts the setting back to its default; it does not
    // store black or an empty string.
    theme->setColorForKey(nullptr, key);
    EXPECT_FALSE(theme->themeSettings().contains(key));
}

// A font needs two entries, its name and its size, both kept as text. The size has six decimals,
// so 12.5 is stored as 12.500000. The pair counts as a font only when both are present and the
// name is known.
TEST(QXTheme, FontsAreStoredAsNameAndSixDecimalSizeAndAnUnknownNameReadsAsTheDefault)
{
    ThemeFolder folder;
    auto theme = folder.newTheme();
    qv::Ref<qv::Font> font = qv::Font::userFontOfSize(12.5);
    theme->setOutlineHeadingFont(font.ptr());
    EXPECT_EQ(theme->themeSettings().value(QStringLiteral("outlineHeadingFontSize")).toString(), QStringLiteral("12.500000"));
    EXPECT_EQ(theme->themeSettings().value(QStringLiteral("outlineHeadingFontName")).toString(), font->fontName());
    EXPECT_TRUE(theme->outlineHeadingFont()->isEqual(*font));

    // The stored size of 30 differs from the default of 12 on purpose: a fallback that replaced
    // only the unknown name and kept the size would answer 30 here.
    theme->setThemeSettings({ { QStringLiteral("outlineHeadingFontName"), QStringLiteral("No Such Font-Bold") },
        { QStringLiteral("outlineHeadingFontSize"), QStringLiteral("30.000000") } });
    EXPECT_DOUBLE_EQ(theme->outlineHeadingFont()->pointSize(), 12.0) << "the default of the setting";
    // This time the name is a real one and only the size is absent, so the fallback to 12 comes
    // from the incomplete pair.
    theme->setThemeSettings({ { QStringLiteral("outlineHeadingFontName"), font->fontName() } });
    EXPECT_DOUBLE_EQ(theme->outlineHeadingFont()->pointSize(), 12.0) << "a name without size is no font";
}

// An image is stored by its home and file name: a shipped one as -quorvel-image- plus the name,
// one of the theme's own as images/ plus the name. No absolute path is kept, so a theme folder can
// be renamed without touching these entries.
TEST(QXTheme, ImagePathsAreStoredRelativeToTheirHomeAndNeverResolveOutsideIt)
{
    ThemeFolder folder;
    auto theme = folder.newTheme();
    theme->setPaperImagePath(QXTheme::builtInImagesFolder() + QStringLiteral("/Cork.jpg"));
    EXPECT_EQ(theme->themeSettings().value(QXThemePaperImagePathKey).toString(), QStringLiteral("-quorvel-image-Cork.jpg"));
    EXPECT_EQ(theme->paperImagePath(), QXTheme::builtInImagesFolder() + QStringLiteral("/Cork.jpg"));
    ASSERT_FALSE(theme->filename().isEmpty()) << "the first change gave the theme its folder";

    QImage wood(4, 4, QImage::Format_RGB32);
    wood.fill(Qt::darkYellow);
    const QString source = folder.scratch.filePath(QStringLiteral("Wood.png"));
    ASSERT_TRUE(wood.save(source));
    // addImagePath() brings the file into the theme's images folder and returns the path there. A
    // taken name gets a number before the suffix, so the second call for the same source makes
    // Wood-1.png and leaves Wood.png, which a setting may already refer to, as it is.
    const QString first = theme->addImagePath(source);
    const QString second = theme->addImagePath(source);
    EXPECT_EQ(first, theme->imagesFolder() + QStringLiteral("/Wood.png"));
    EXPECT_EQ(second, theme->imagesFolder() + QStringLiteral("/Wood-1.png"));
    theme->setCollageBackgroundImagePath(first);
    EXPECT_EQ(theme->themeSettings().value(QXThemeCollageBackgroundImagePathKey).toString(), QStringLiteral("images/Wood.png"));
    EXPECT_EQ(theme->collageBackgroundImagePath(), first);
    EXPECT_TRUE(theme->availableImagePaths().contains(second));

    // The strings climb from the theme folder, climb after a proper images/ start, begin as an
    // absolute path, and climb behind the prefix of the shipped images. They are put in through
    // setThemeSettings(), as if read from a file, because the setter would turn a path into its
    // stored form first.
    const QList<const char*> hostile { "../../../etc/passwd", "images/../../x.png", "/etc/passwd/../../..", "-quorvel-image-../../secret.png" };
    for (const char* stored : hostile) {
        theme->setThemeSettings({ { QXThemeCollageBackgroundImagePathKey, QString::fromLatin1(stored) } });
        const QString resolved = theme->collageBackgroundImagePath();
        // The result must lie in the theme's folder or in the folder that contains the shipped
        // images. The added slash keeps a sibling whose name merely begins the same way from
        // matching. The comparison is on text, so the check for .. below is needed too: a path can
        // start with the right folder and still climb out of it.
        EXPECT_TRUE(resolved.startsWith(theme->filename() + u'/') || resolved.startsWith(QFileInfo(QXTheme::builtInImagesFolder()).path() + u'/'))
            << stored << " -> " << resolved.toStdString();
        EXPECT_FALSE(resolved.contains(QStringLiteral(".."))) << stored;
    }
}

// The new name is announced while the old folder is still in place, and the move follows. An
// observer that looks at the disk during the notice therefore finds the theme under its old path.
TEST(QXTheme, RenamingASavedThemeMovesItIntoAFolderOfTheNewNameAfterAnnouncingIt)
{
    ThemeFolder folder;
    auto theme = folder.newTheme();
    ASSERT_TRUE(theme->setDisplayName(QStringLiteral("Blue")));
    ASSERT_EQ(theme->filename(), folder.path(QStringLiteral("Blue.quorveltheme")));
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::blue);
    const QString source = folder.scratch.filePath(QStringLiteral("Sky.png"));
    ASSERT_TRUE(image.save(source));
    theme->setPaperImagePath(theme->addImagePath(source));
    // Occupies the folder name the rename would choose first. The folder then becomes
    // Night-1.quorveltheme, while the display name stays plain Night: the two need not agree, and
    // a folder already there is not reused, even when empty.
    QDir().mkpath(folder.path(QStringLiteral("Night.quorveltheme")));

    ThemeNotices notices;
    // Starts as true so that the test also fails if no notice arrives at all; only the callback
    // can set it to false.
    bool newFolderExistedAtNotice = true;
    notices.onNotice = [&] { newFolderExistedAtNotice = QFileInfo::exists(folder.path(QStringLiteral("Night-1.quorveltheme"))); };
    ASSERT_TRUE(theme->setDisplayName(QStringLiteral("Night")));
    EXPECT_EQ(notices.keys, QStringList { QStringLiteral("displayName") });
    EXPECT_FALSE(newFolderExistedAtNotice);
    EXPECT_EQ(theme->filename(), folder.path(QStringLiteral("Night-1.quorveltheme")));
    EXPECT_FALSE(QFileInfo::exists(folder.path(QStringLiteral("Blue.quorveltheme"))));
    EXPECT_EQ(storedSettings(theme->filename()).value(QStringLiteral("displayName")).toString(), QStringLiteral("Night"));
    // The picture's entry is relative, so this path is worked out from the new folder. It exists
    // only if the images were moved with the list.
    EXPECT_TRUE(QFileInfo::exists(theme->paperImagePath())) << "the theme's images moved along";

    // Setting the name the theme already has succeeds and announces nothing, so callers need not
    // compare the names first.
    notices.keys.clear();
    ASSERT_TRUE(theme->setDisplayName(QStringLiteral("Night")));
    EXPECT_TRUE(notices.keys.isEmpty());
}

// A name no folder can carry (longer than a file name may be, counted in bytes) or a Themes folder that
// cannot be written to: the rename is refused and the theme, its folder, its picture and the remembered
// path of the current theme all stay.
TEST(QXTheme, ARenameThatCannotMakeItsFolderIsRefusedAndKeepsTheThemeAndItsPictures)
{
    struct Case {
        const char* what;
        QString name;
        bool readOnlyFolder;
    };
    // File systems commonly allow 255 bytes for one name. 300 letters are too many by any count,
    // but 130 times é is only 130 characters and yet 260 bytes in UTF-8, so a limit checked in
    // characters would let it through.
    const QList<Case> cases {
        { "300 characters", QString(300, u'n'), false },
        { "130 two-byte characters", QString(130, QChar(0x00e9)), false },
        { "a read-only Themes folder", QStringLiteral("Night"), true },
    };
    for (const Case& c : cases) {
        if (c.readOnlyFolder && geteuid() == 0)
            continue; // the superuser writes into read-only folders
        // Made anew for each case, so that the listing of the Themes folder and the remembered
        // path cannot carry anything over from the case before.
        ThemeFolder folder;
        auto theme = folder.newTheme();
        ASSERT_TRUE(theme->setDisplayName(QStringLiteral("Blue")));
        const QString blue = folder.path(QStringLiteral("Blue.quorveltheme"));
        ASSERT_EQ(theme->filename(), blue);
        QImage image(2, 2, QImage::Format_RGB32);
        image.fill(Qt::blue);
        ASSERT_TRUE(image.save(folder.scratch.filePath(QStringLiteral("Sky.png"))));
        theme->setPaperImagePath(theme->addImagePath(folder.scratch.filePath(QStringLiteral("Sky.png"))));
        // Making the theme current stores its folder path in the defaults, as the next line
        // confirms. That path would point nowhere if a failed rename had moved the folder or had
        // updated the path too early.
        folder.registry->setCurrentTheme(theme);
        ASSERT_EQ(folder.defaults->stringForKey(QXThemeCurrentThemePathKey), blue);
        if (c.readOnlyFolder) {
            // Mode 0555 takes away write permission on the Themes folder alone. Creating or
            // renaming an entry needs that permission on the parent, so the rename cannot get its
            // folder although the files inside Blue.quorveltheme could still be written.
            ASSERT_EQ(chmod(QFile::encodeName(folder.themes).constData(), 0555), 0);
        }

        // Created after the setup, since the recorder hears each theme notice sent while it lives
        // and the first name and the picture are changes as well.
        ThemeNotices notices;
        const qv::Result<void> renamed = theme->setDisplayName(c.name);
        // The permission comes back before the first check: a failing ASSERT leaves the test at
        // once, and the temporary folder could then not be emptied.
        if (c.readOnlyFolder)
            chmod(QFile::encodeName(folder.themes).constData(), 0755);
        ASSERT_FALSE(renamed) << c.what;
        EXPECT_FALSE(renamed.error().localizedDescription().isEmpty()) << c.what;
        EXPECT_TRUE(notices.keys.isEmpty()) << c.what << ": nothing changed, nothing announced";
        EXPECT_EQ(theme->displayName(), QStringLiteral("Blue")) << c.what;
        EXPECT_EQ(theme->filename(), blue) << c.what;
        EXPECT_EQ(storedSettings(blue).value(QStringLiteral("displayName")).toString(), QStringLiteral("Blue")) << c.what;
        EXPECT_TRUE(QFileInfo(blue + QStringLiteral("/images/Sky.png")).isFile()) << c.what;
        EXPECT_EQ(theme->paperImagePath(), blue + QStringLiteral("/images/Sky.png")) << c.what;
        // The listing has to be exactly the old folder, which also rules out a partly made new one
        // left behind by the attempt.
        EXPECT_EQ(QDir(folder.themes).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList { QStringLiteral("Blue.quorveltheme") }) << c.what;
        EXPECT_EQ(folder.defaults->stringForKey(QXThemeCurrentThemePathKey), blue) << c.what;
        // A second registry over the same folder and defaults store stands for a new start of the
        // program. It has to find the theme from what is on disk and not from the object in
        // memory.
        EXPECT_EQ(folder.makeRegistry()->theme().displayName(), QStringLiteral("Blue")) << c.what << ": the next start finds it";
    }
}

// Sets a value through each setter listed, saves, renames, loads the folder into a second theme
// and compares the two settings dictionaries whole. A few getters are then read on the reloaded
// theme to show that the entries also turn back into values.
TEST(QXTheme, EveryKeyRoundTripsThroughMakingChangingSavingRenamingAndReloading)
{
    ThemeFolder folder;
    auto theme = folder.newTheme();
    // 17.25 is exact both in binary and with six decimals, so the font can be compared for
    // equality after its size has been through text.
    const qv::Ref<qv::Font> font = qv::Font::userFontOfSize(17.25);
    using FontSetter = void (QXTheme::*)(const qv::Font*);
    for (FontSetter set : { &QXTheme::setIndexCardTitleFont, &QXTheme::setIndexCardSummaryFont, &QXTheme::setOutlineHeadingFont,
             &QXTheme::setOutlineSummaryFont, &QXTheme::setImageTitleFont })
        (theme.ptr()->*set)(font.ptr());
    using ColourSetter = void (QXTheme::*)(const QColor&);
    // The order of this list fixes the colours given below. Setter number i, counted from 0, gets
    // (10 + i, 100 + i, 200 + i). setStoryboardBackgroundColor is number 13, hence the (23, 113,
    // 213) expected after reloading; inserting a setter ahead of it changes that number.
    const QList<ColourSetter> colourSetters { &QXTheme::setIndexCardTitleColor, &QXTheme::setIndexCardSummaryColor,
        &QXTheme::setOutlineHeadingColor, &QXTheme::setOutlineSummaryColor, &QXTheme::setOutlineBackgroundColor,
        &QXTheme::setOutlineGridColor, &QXTheme::setImageTitleColor, &QXTheme::setPaperColor, &QXTheme::setFullScreenPaperColor,
        &QXTheme::setPageBackgroundColor, &QXTheme::setFullScreenPageBackgroundColor, &QXTheme::setCollageBackgroundColor,
        &QXTheme::setImageBackgroundColor, &QXTheme::setStoryboardBackgroundColor, &QXTheme::setFullScreenTextColor };
    for (qsizetype i = 0; i < colourSetters.size(); ++i)
        (theme.ptr()->*colourSetters[i])(QColor(int(10 + i), int(100 + i), int(200 + i)));
    using FlagSetter = void (QXTheme::*)(bool);
    for (FlagSetter set : { &QXTheme::setPaperShouldUseImage, &QXTheme::setFullScreenPaperShouldUseImage, &QXTheme::setPageBackgroundShouldUseImage,
             &QXTheme::setFullScreenPageBackgroundShouldUseImage, &QXTheme::setCollageBackgroundShouldUseImage,
             &QXTheme::setImageBackgroundShouldUseImage, &QXTheme::setStoryboardBackgroundShouldUseImage })
        (theme.ptr()->*set)(true);
    theme->setStoryboardBackgroundImagePath(QXTheme::builtInImagesFolder() + QStringLiteral("/Metal 2.png"));
    theme->setTextFileImageName(QStringLiteral("Notebook"));
    theme->setTextFileWithOutlineImageName(QStringLiteral("Notebook"));
    // The choices are dark, light and dark, so the editor's differs from its neighbours and a
    // mix-up with either of them shows in the getters at the end.
    theme->setAppAppearance(QXTheme::AppearanceDark);
    theme->setTextEditorAppearance(QXTheme::AppearanceLight);
    theme->setFullScreenAppearance(QXTheme::AppearanceDark);
    // Renaming comes after the other changes, so the whole set has to survive the move into the
    // new folder. The snapshot is taken afterwards because it must hold the new name.
    ASSERT_TRUE(theme->setDisplayName(QStringLiteral("Evening")));
    const qv::ValueDictionary before = theme->themeSettings();

    qv::RefPtr<QXTheme> reloaded = QXTheme::themeWithContentsOfFile(folder.path(QStringLiteral("Evening.quorveltheme")));
    ASSERT_TRUE(reloaded);
    EXPECT_EQ(reloaded->themeSettings(), before);
    // Equality alone would not notice a setter that stored nothing, because the entry would be
    // absent on both sides. The sum is 10 + 15 + 7 + 1 + 2 + 3 + 1 + 1 = 40, and a new setting
    // needs its setter called above and its share added here.
    EXPECT_EQ(before.size(), 5 * 2 + 15 + 7 + 1 + 2 + 3 + 1 + 1) << "fonts (two keys each), colours, flags, a path, icons, appearances, name, version";
    EXPECT_TRUE(reloaded->darkMode()) << "appearance 2";
    EXPECT_TRUE(reloaded->imageTitleFont()->isEqual(*font));
    EXPECT_EQ(reloaded->storyboardBackgoundColor(), QColor(23, 113, 213));
    EXPECT_EQ(reloaded->storyboardBackgoundImagePath(), QXTheme::builtInImagesFolder() + QStringLiteral("/Metal 2.png"));
    EXPECT_TRUE(reloaded->imageBackgoundShouldUseImage());
    EXPECT_EQ(reloaded->textFileWithOutlineImageName(), QStringLiteral("Notebook"));
    EXPECT_EQ(reloaded->textEditorAppearance(), QXTheme::AppearanceLight);
    EXPECT_EQ(reloaded->fullScreenAppearance(), QXTheme::AppearanceDark);
}

// What is announced is darkMode, the outcome, and not the stored choice. The outcome depends on
// the choice and, for AppearanceNone, on the desktop palette, so a change in either may or may not
// produce a notice.
TEST(QXTheme, AppearanceChoicesDecideDarkModeAndOnlyAFlipIsAnnounced)
{
    ThemeFolder folder;
    DesktopAppearance desktop(false);
    auto theme = folder.newTheme();
    ThemeNotices notices;
    theme->setAppAppearance(QXTheme::AppearanceLight);
    EXPECT_TRUE(notices.keys.isEmpty()) << "still light";
    desktop.set(true);
    theme->updateAppAppearance();
    EXPECT_FALSE(theme->darkMode()) << "choice 1 never goes dark";
    // The desktop is dark by now, so giving up the fixed light choice turns the theme dark at
    // once, without an updateAppAppearance() call. This is the first of the two notices counted
    // below.
    theme->setAppAppearance(QXTheme::AppearanceNone);
    EXPECT_TRUE(theme->darkMode()) << "choice 0 follows the desktop";
    // The desktop turns light again and the first update sends the second notice. The repeated
    // update finds nothing changed and must stay silent, otherwise the list would have three
    // entries.
    desktop.set(false);
    theme->updateAppAppearance();
    theme->updateAppAppearance();
    EXPECT_FALSE(theme->darkMode());
    EXPECT_EQ(notices.keys, (QStringList { QStringLiteral("darkMode"), QStringLiteral("darkMode") }));

    theme->setAppAppearance(QXTheme::AppearanceDark);
    // The desktop is light at this point, so the copy can be dark only because it took over the
    // choice. Its default background is checked too, since that is worked out from the dark mode
    // and not stored.
    auto copy = QXTheme::themeWithTheme(*theme, QString(), QStringLiteral("Copy"));
    EXPECT_TRUE(copy->darkMode()) << "a copy of a dark theme is dark from the start";
    EXPECT_EQ(copy->defaultBackgroundColor(), QColor::fromRgbF(0.231f, 0.231f, 0.231f));
}

// Damage to the list as a whole means no theme. Damage to a single value or picture costs only
// that setting, and the rest of the theme still loads.
TEST(QXTheme, DamagedThemeFoldersAreRefusedOrFallBackToTheDefaults)
{
    ThemeFolder folder;
    struct Case {
        const char* name;
        QByteArray plist;
    };
    // One list cannot be parsed, one parses but has an array at its root where a dictionary is
    // needed, and one is valid but too large: the name alone is as long as the size limit, so the
    // markup around it takes the file past it.
    const QList<Case> refused {
        { "Garbage.quorveltheme", QByteArray("this is not a property list") },
        { "Array.quorveltheme", QByteArray("<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>") },
        { "Huge.quorveltheme", plistWithEntries(QStringLiteral("<key>displayName</key><string>%1</string>").arg(QString(QXTheme::MaximumSettingsFileSize, u'x'))) },
    };
    for (const Case& c : refused)
        EXPECT_FALSE(QXTheme::themeWithContentsOfFile(folder.writeThemeFolder(QString::fromLatin1(c.name), c.plist))) << c.name;
    EXPECT_FALSE(QXTheme::themeWithContentsOfFile(folder.path(QStringLiteral("Missing.quorveltheme"))));
    // A pipe in place of the list is refused at once rather than waited on.
    const QString piped = folder.path(QStringLiteral("Piped.quorveltheme"));
    QDir().mkpath(piped);
    // Nothing opens the writing end, so a plain blocking open for reading would hang the test here
    // and not just fail it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(piped + QStringLiteral("/theme.plist")).constData(), 0600), 0);
    EXPECT_FALSE(QXTheme::themeWithContentsOfFile(piped));

    // A readable list with a missing and an oversized image: the backgrounds fall back to the defaults.
    const QString path = folder.writeThemeFolder(QStringLiteral("Odd.quorveltheme"),
        plistWithEntries(QStringLiteral("<key>displayName</key><string>Odd</string><key>paperImagePath</key><string>images/gone.png</string>"
                                        "<key>collageBackgroundImagePath</key><string>images/huge.png</string>"
                                        "<key>paperColor</key><array/>")));
    QDir().mkpath(path + QStringLiteral("/images"));
    // One side over the limit is enough to be refused. A height of 1 and one bit per pixel keep
    // the file tiny although its width is beyond what is accepted.
    ASSERT_TRUE(QImage(QXTheme::MaximumImageSide + 1, 1, QImage::Format_Mono).save(path + QStringLiteral("/images/huge.png")));
    qv::RefPtr<QXTheme> theme = QXTheme::themeWithContentsOfFile(path);
    ASSERT_TRUE(theme);
    EXPECT_FALSE(theme->themeSettings().contains(QStringLiteral("paperColor"))) << "a value of the wrong kind is dropped";
    // The theme loaded although neither picture is usable, because this is found out when an image
    // is asked for. Each key falls back to its own default: the paper to Paper 1.png, the collage
    // to Fabric 1.tif.
    const QImage missing = theme->backgroundImageForKey(QXThemePaperImagePathKey);
    const QImage huge = theme->backgroundImageForKey(QXThemeCollageBackgroundImagePathKey);
    const QImage builtInFabric(QXTheme::builtInImagesFolder() + QStringLiteral("/Fabric 1.tif"));
    // Comparing sizes works with or without the shipped images, since an image that could not be
    // loaded is null and measures 0 by 0 on both sides.
    EXPECT_EQ(huge.size(), builtInFabric.size()) << "the built-in image, or none where it is not installed";
    EXPECT_EQ(missing.size(), QImage(QXTheme::builtInImagesFolder() + QStringLiteral("/Paper 1.png")).size());
}

TEST(QXTheme, TheShippedBackgroundImagesAreListedInOrderAndReadable)
{
    QStringList names;
    for (const QString& path : QXTheme::builtInImagePaths()) {
        names.append(QFileInfo(path).fileName());
        EXPECT_FALSE(QImage(path).isNull()) << path.toStdString();
    }
    // Comparing the whole lists checks order and number together. It also catches an empty list of
    // paths, for which the loop above would check nothing.
    EXPECT_EQ(names, QXTheme::builtInImageNames());
    auto theme = QXTheme::create();
    EXPECT_FALSE(theme->backgroundImageForKey(QXThemeStoryboardBackgroundImagePathKey).isNull()) << "the default cork";
    EXPECT_EQ(theme->availableImagePaths(), QXTheme::builtInImagePaths()) << "a theme without folder offers only the shipped images";
}
