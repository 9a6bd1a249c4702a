// The appearance preference rows of a theme: what they show, what editing them stores, reverting.

#include "QVAppKit/views/themes/QXUITheme.h"
#include "ThemeTestSupport.h"

#include <gtest/gtest.h>

using namespace ThemeTesting;

namespace {

// Reads a theme's preference rows, edits them and hands them back, then checks the stored settings
// and the notices posted on the way. A row is a plain value: changing it does nothing until it is
// passed to an update method, which finds the setting by the row's key. Reverting works from the
// key as well, for one row or for the whole theme. The recorder is made after the setup, so the
// lists of notices hold only what the tested calls post.
QXThemeSettingRow rowWithKey(const QList<QXThemeSettingRow>& rows, const QString& key)
{
    for (const QXThemeSettingRow& row : rows)
        if (row.key == key)
            return row;
    return {};
}

} // namespace

TEST(QXThemeRows, TheRowsListTheirLabelsInOrderWithTheCurrentValues)
{
    ThemeFolder folder;
    auto theme = folder.newTheme();
    QStringList labels, keys;
    // The three lists are joined in the order fonts, backgrounds, icons: 5, 10 and 2 rows, so 17
    // labels and as many keys. Reordering rows within a list breaks this test.
    for (const QList<QXThemeSettingRow>& rows : { theme->fontSettings(), theme->backgroundsSettings(), theme->iconsSettings() })
        for (const QXThemeSettingRow& row : rows) {
            labels.append(row.displayName);
            keys.append(row.key);
        }
    EXPECT_EQ(labels,
        (QStringList { "Index Card Heading Font", "Index Card Summary Font", "Outline View Heading Font", "Outline View Summary Font", "Image Title Font",
            "Paper", "Paper (Full-Screen Mode)", "Page Background", "Page Background (Full-Screen Mode)", "Collage Background", "Image Background",
            "Outline Background", "Outline Grid", "Storyboard Background", "Text (Full Screen)", "Text File with Outlining Enabled", "Text File" }));
    EXPECT_EQ(keys,
        (QStringList { "QXThemeIndexCardTitle", "QXThemeIndexCardSummary", "QXThemeOutlineHeading", "QXThemeOutlineSummary", "QXThemeImageTitle",
            "QXThemePaperKey", "QXThemeFullScreenPaperKey", "QXThemePageBackgroundKey", "QXThemeFullScreenPageBackground", "collageBackground",
            "QXThemeImageBackground", "outlineBackgroundColor", "outlineGridColor", "QXThemeStoryboardBackground", "QXThemeFullScreenTextKey",
            "QXThemeTextFileWithOutlineImageNameKey", "QXThemeTextFileImageNameKey" }));

    const QXThemeSettingRow heading = theme->fontSettings().first();
    // Asserted, not merely expected, because both are dereferenced or compared through in what
    // follows.
    ASSERT_TRUE(heading.font && heading.color);
    EXPECT_TRUE(heading.font->isEqual(*theme->indexCardTitleFont()));
    EXPECT_DOUBLE_EQ(heading.font->pointSize(), 14.0);
    const QList<QXThemeSettingRow> backgrounds = theme->backgroundsSettings();
    // A colour that was not set leaves the entry empty, so a row can tell no colour from a chosen
    // one.
    EXPECT_FALSE(rowWithKey(backgrounds, QXThemeOutlineGridColorKey).color) << "no grid colour, no entry";
    EXPECT_FALSE(rowWithKey(backgrounds, QXThemeFullScreenTextKey).color);
    EXPECT_TRUE(rowWithKey(backgrounds, QXThemeOutlineBackgroundColorKey).path.isEmpty());
    const QXThemeSettingRow paper = rowWithKey(backgrounds, QXThemePaperKey);
    EXPECT_EQ(paper.path, theme->paperImagePath());
    // The optional holds false, which differs from holding nothing: the paper row does have the
    // switch, and it is off.
    EXPECT_EQ(paper.shouldUseImage, std::optional<bool>(false));
    EXPECT_EQ(theme->iconsSettings().first().name, QStringLiteral("Manuscript"));
}

TEST(QXThemeRows, EditedRowsStoreThroughTheirOwnWritersOnly)
{
    ThemeFolder folder;
    auto theme = folder.newTheme();
    ThemeNotices notices;

    QXThemeSettingRow icon = theme->iconsSettings().first();
    icon.name = QStringLiteral("Notebook");
    theme->updateImageNameForSetting(icon);
    EXPECT_EQ(theme->textFileWithOutlineImageName(), QStringLiteral("Notebook"));
    // Fetched again from the theme, since the edited row above is a copy whose picture is not
    // refreshed.
    const QImage shown = theme->iconsSettings().first().image;
    EXPECT_EQ(shown, QXUITheme::imageOfTextFileIcon(QStringLiteral("Notebook")).pixmap(32).toImage()) << "the row shows the chosen icon";
    EXPECT_NE(shown, theme->iconsSettings().last().image) << "the other row still shows the manuscript";

    QXThemeSettingRow outline = rowWithKey(theme->backgroundsSettings(), QXThemeOutlineBackgroundColorKey);
    outline.color = qv::Color::colorWithCalibratedRed(0, 0, 1);
    theme->updateColorForSetting(outline);
    // Colours are stored as text, so pure blue ends up as lower-case hex digits after a number
    // sign.
    EXPECT_EQ(theme->themeSettings().value(QXThemeOutlineBackgroundColorKey).toString(), QStringLiteral("#0000ff"));

    QXThemeSettingRow paper = rowWithKey(theme->backgroundsSettings(), QXThemePaperKey);
    paper.shouldUseImage = true;
    theme->updateShouldUseImageForSetting(paper);
    // An emptied path is still an edit. It is stored and announced, and it leaves the switch set
    // just before turned on.
    paper.path.clear();
    theme->updateImagePathForSetting(paper);
    theme->updateFontForSetting(paper); // a paper row has no font: nothing
    EXPECT_TRUE(theme->paperShouldUseImage());

    // Index 3 is the outline summary font, the fourth row in the order checked by the test above.
    QXThemeSettingRow summary = theme->fontSettings()[3];
    summary.font = qv::Font::userFontOfSize(20);
    theme->updateFontForSetting(summary);
    theme->updateImageNameForSetting(summary); // a font row has no icon: nothing
    EXPECT_DOUBLE_EQ(theme->outlineSummaryFont()->pointSize(), 20.0);

    // Neither an unknown key nor an empty row may store or announce anything, even when the row
    // carries a colour.
    QXThemeSettingRow stray;
    stray.key = QStringLiteral("NoSuchRow");
    stray.color = qv::Color::colorWithCalibratedRed(1, 0, 0);
    theme->updateColorForSetting(stray);
    theme->updateColorForSetting(QXThemeSettingRow());

    // Five effective edits give five notices in the order made. The mismatched and stray calls
    // between them leave no trace, and the font edit does not announce a colour although its row
    // may hold one.
    EXPECT_EQ(notices.keys,
        (QStringList { "QXThemeTextFileWithOutlineImageNameKey", "outlineBackgroundColor", "paperShouldUseImage", "paperImagePath", "outlineSummaryFont" }));
}

TEST(QXThemeRows, RevertingARowRemovesAndAnnouncesEachOfItsStoredKeys)
{
    ThemeFolder folder;
    auto theme = folder.newTheme();
    // A catalog colour is kept under three keys: the colour itself and the names of its catalog
    // and of the colour. Reverting has to remove them together, or the leftover names would still
    // describe a colour.
    theme->setColorForKey(qv::Color::colorWithCatalogName(QStringLiteral("System"), QStringLiteral("textColor"), Qt::black).ptr(), QXThemePaperColorKey);
    theme->setPaperImagePath(QXTheme::builtInImagesFolder() + QStringLiteral("/Cork.jpg"));
    theme->setPaperShouldUseImage(true);
    theme->setOutlineHeadingFont(qv::Font::userFontOfSize(9).ptr());
    theme->setOutlineHeadingColor(Qt::red);

    struct Case {
        QString rowKey;
        QStringList announced;
    };
    // The paper row stands for three settings and the heading row for a font and its colour, so
    // one revert posts several notices in a fixed order. The two catalog names go unannounced. The
    // grid and text file rows were never set here, yet their keys are announced all the same.
    const QList<Case> cases {
        { QXThemePaperKey, { "paperColor", "paperImagePath", "paperShouldUseImage" } },
        { QXThemeOutlineHeadingKey, { "outlineHeadingFont", "outlineHeadingFontName", "outlineHeadingFontSize", "outlineHeadingColor" } },
        { QXThemeOutlineGridColorKey, { "outlineGridColor" } },
        { QXThemeTextFileImageNameKey, { "QXThemeTextFileImageNameKey" } },
        { QStringLiteral("NoSuchRow"), {} },
    };
    for (const Case& c : cases) {
        // A new recorder for each case keeps the notices of one revert apart from the next.
        ThemeNotices notices;
        QXThemeSettingRow row;
        // The key alone is enough to revert a row; the other fields stay at their defaults.
        row.key = c.rowKey;
        theme->revertSettingToDefault(row);
        EXPECT_EQ(notices.keys, c.announced) << c.rowKey.toStdString();
    }
    // The loop above checks what was announced, this one what was removed, including the two
    // catalog names that had no notice.
    for (const QString gone : { "paperColor", "paperColor-CatalogName", "paperColor-ColorName", "paperImagePath", "paperShouldUseImage",
             "outlineHeadingFontName", "outlineHeadingFontSize", "outlineHeadingColor" })
        EXPECT_FALSE(theme->themeSettings().contains(gone)) << gone.toStdString();
}

TEST(QXThemeRows, RevertingTheWholeThemeKeepsOnlyItsNameWithOneNotice)
{
    ThemeFolder folder;
    // The empty name stands for a theme that was never given one, which takes the other branch in
    // the checks below.
    for (const char* name : { "Night", "" }) {
        auto theme = folder.newTheme();
        if (*name) {
            ASSERT_TRUE(theme->setDisplayName(QString::fromLatin1(name)));
        }
        theme->setPaperColor(Qt::black);
        theme->setAppAppearance(QXTheme::AppearanceDark);
        ThemeNotices notices;
        // However many settings go, there is a single notice, with the key that means everything
        // changed.
        theme->revertToDefault();
        EXPECT_EQ(notices.keys, QStringList { QXThemeAllKeysChangedKey });
        // This is a copy, so taking the version out for the comparison leaves the theme as it is.
        qv::ValueDictionary settings = theme->themeSettings();
        settings.remove(QXThemeVersionKey); // written by the save
        // A theme without a name of its own comes out with Default Theme stored as its name. Even
        // so it does not count as the default theme, as the next check shows.
        EXPECT_EQ(settings, (qv::ValueDictionary { { QStringLiteral("displayName"), *name ? QString::fromLatin1(name) : QStringLiteral("Default Theme") } }));
        EXPECT_FALSE(theme->isDefaultTheme());
    }
}
