/*
 * Gives the theme code one shared spelling for the strings it stores, announces and looks rows up
 * by. The constants are inline, so the source files that include them share one definition. Two
 * kinds of key meet here: stored keys, under which a theme keeps a setting, and row keys, which
 * name a line of the preference tables and are translated to stored keys by the tables in
 * QXThemeRows.cpp. A few strings serve as both. Changing the text of a stored key cuts existing
 * themes off from the value saved under the old text.
 */
#pragma once

// The names a theme is stored and announced under: the user-information key of its notice
// (QXThemeDidChangeNotification, platform/foundation/ProcessWideNotices.h), the stored keys of
// "theme.plist" and the keys of the appearance preference rows.

#include <QString>

// User information of the notice: the stored key that changed, or QXThemeAllKeysChangedKey.
inline const QString QXThemeChangedKeyKey = QStringLiteral("changeKey");
// Sent in place of a single stored key when the current theme is replaced or a theme is reverted
// as a whole. A listener that compares the changed key with one setting must accept this value
// too, or it misses those changes.
inline const QString QXThemeAllKeysChangedKey = QStringLiteral("QXThemeAllKeysChangedKey");

// Written without the dot, because the folder scan compares it with `QFileInfo::suffix()`, which
// leaves the dot out. Code that builds a file name adds the dot itself.
inline const QString QXThemeExtension = QStringLiteral("quorveltheme");
inline const QString QXThemeVersionKey = QStringLiteral("themeVersion");
// The version is text and not a number.
inline const QString QXThemeVersion = QStringLiteral("1.1");
// The one setting that `revertToDefault` carries over, so a reverted theme keeps its name.
inline const QString QXThemeDisplayNameKey = QStringLiteral("displayName");
inline const QString QXThemeBuiltInImagePathPrefix = QStringLiteral("-quorvel-image-");
// The user default that remembers the current theme's folder.
inline const QString QXThemeCurrentThemePathKey = QStringLiteral("QXThemeCurrentThemePath");
// The user default holding the colour string of the active split view's highlight.
inline const QString QXThemeActiveSplitViewHighlightColorKey = QStringLiteral("QXThemeActiveSplitViewHighlightColor");

// No preference row edits the four appearance keys, so reverting a single row leaves them as they
// are.
inline const QString QXThemeAppAppearanceKey = QStringLiteral("appearance");
inline const QString QXThemeFullScreenAppearanceKey = QStringLiteral("fullScreenAppearance");
inline const QString QXThemeTextEditorAppearanceKey = QStringLiteral("textEditorAppearance");
inline const QString QXThemeDarkModeKey = QStringLiteral("darkMode");

// A font setting is a family of three keys, and the endings matter: reverting a row appends "Name"
// and "Size" to this text to find the other two. "indexCardTitleFont" thus leads to
// "indexCardTitleFontName" and "indexCardTitleFontSize", and a key that broke the pattern would be
// left behind.
inline const QString QXThemeIndexCardTitleFontKey = QStringLiteral("indexCardTitleFont");
inline const QString QXThemeIndexCardTitleFontNameKey = QStringLiteral("indexCardTitleFontName");
inline const QString QXThemeIndexCardTitleFontSizeKey = QStringLiteral("indexCardTitleFontSize");
// The text colour is a separate key outside the font family, but it shares a row with the font, so
// the two are reverted together.
inline const QString QXThemeIndexCardTitleColorKey = QStringLiteral("indexCardTitleColor");
inline const QString QXThemeIndexCardSummaryFontKey = QStringLiteral("indexCardSummaryFont");
inline const QString QXThemeIndexCardSummaryFontNameKey = QStringLiteral("indexCardSummaryFontName");
inline const QString QXThemeIndexCardSummaryFontSizeKey = QStringLiteral("indexCardSummaryFontSize");
inline const QString QXThemeIndexCardSummaryColorKey = QStringLiteral("indexCardSummaryColor");
inline const QString QXThemeOutlineHeadingFontKey = QStringLiteral("outlineHeadingFont");
inline const QString QXThemeOutlineHeadingFontNameKey = QStringLiteral("outlineHeadingFontName");
inline const QString QXThemeOutlineHeadingFontSizeKey = QStringLiteral("outlineHeadingFontSize");
inline const QString QXThemeOutlineHeadingColorKey = QStringLiteral("outlineHeadingColor");
inline const QString QXThemeOutlineSummaryFontKey = QStringLiteral("outlineSummaryFont");
inline const QString QXThemeOutlineSummaryFontNameKey = QStringLiteral("outlineSummaryFontName");
inline const QString QXThemeOutlineSummaryFontSizeKey = QStringLiteral("outlineSummaryFontSize");
inline const QString QXThemeOutlineSummaryColorKey = QStringLiteral("outlineSummaryColor");
// Serves as both stored key and row key, as does the grid colour below. These two rows have a
// colour and no picture.
inline const QString QXThemeOutlineBackgroundColorKey = QStringLiteral("outlineBackgroundColor");
inline const QString QXThemeOutlineGridColorKey = QStringLiteral("outlineGridColor");
inline const QString QXThemeImageTitleFontKey = QStringLiteral("imageTitleFont");
inline const QString QXThemeImageTitleFontNameKey = QStringLiteral("imageTitleFontName");
inline const QString QXThemeImageTitleFontSizeKey = QStringLiteral("imageTitleFontSize");
inline const QString QXThemeImageTitleColorKey = QStringLiteral("imageTitleColor");

// A background with a picture takes three keys: the colour, the picture's path and the flag that
// chooses the picture.
inline const QString QXThemePaperColorKey = QStringLiteral("paperColor");
inline const QString QXThemePaperImagePathKey = QStringLiteral("paperImagePath");
// The flag is stored apart from the path, so turning the picture off does not discard which
// picture was chosen.
inline const QString QXThemePaperShouldUseImageKey = QStringLiteral("paperShouldUseImage");
// Full-screen mode has its own three keys, so editing the ordinary paper row does not write to
// these.
inline const QString QXThemeFullScreenPaperColorKey = QStringLiteral("fullScreenPaperColor");
inline const QString QXThemeFullScreenPaperImagePathKey = QStringLiteral("fullScreenPaperImagePath");
inline const QString QXThemeFullScreenPaperShouldUseImageKey = QStringLiteral("fullScreenPaperShouldUseImage");
inline const QString QXThemePageBackgroundColorKey = QStringLiteral("pageBackgroundColor");
inline const QString QXThemePageBackgroundImagePathKey = QStringLiteral("pageBackgroundImagePath");
inline const QString QXThemePageBackgroundShouldUseImageKey = QStringLiteral("pageBackgroundShouldUseImage");
inline const QString QXThemeFullScreenPageBackgroundColorKey = QStringLiteral("fullScreenPageBackgroundColor");
inline const QString QXThemeFullScreenPageBackgroundImagePathKey = QStringLiteral("fullScreenPageBackgroundImagePath");
inline const QString QXThemeFullScreenPageBackgroundShouldUseImageKey = QStringLiteral("fullScreenPageBackgroundShouldUseImage");
inline const QString QXThemeCollageBackgroundColorKey = QStringLiteral("collageBackgroundColor");
inline const QString QXThemeCollageBackgroundImagePathKey = QStringLiteral("collageBackgroundImagePath");
inline const QString QXThemeCollageBackgroundShouldUseImageKey = QStringLiteral("collageBackgroundShouldUseImage");
inline const QString QXThemeImageBackgroundColorKey = QStringLiteral("imageBackgroundColor");
inline const QString QXThemeImageBackgroundImagePathKey = QStringLiteral("imageBackgroundImagePath");
inline const QString QXThemeImageBackgroundShouldUseImageKey = QStringLiteral("imageBackgroundShouldUseImage");
inline const QString QXThemeStoryboardBackgroundColorKey = QStringLiteral("storyboardBackgroundColor");
inline const QString QXThemeStoryboardBackgroundImagePathKey = QStringLiteral("storyboardBackgroundImagePath");
inline const QString QXThemeStoryboardBackgroundShouldUseImageKey = QStringLiteral("storyboardBackgroundShouldUseImage");
// A colour without a picture or a font. Its row stands among the backgrounds all the same.
inline const QString QXThemeFullScreenTextColorKey = QStringLiteral("fullScreenTextColor");
// The two icon settings are stored under the same text that identifies their rows, so a change
// here affects the stored theme and the row lookup together.
inline const QString QXThemeTextFileImageNameKey = QStringLiteral("QXThemeTextFileImageNameKey");
inline const QString QXThemeTextFileWithOutlineImageNameKey = QStringLiteral("QXThemeTextFileWithOutlineImageNameKey");

// Keys of the appearance preference rows (outline background, outline grid and the two icon rows use the
// stored keys above).
inline const QString QXThemeIndexCardTitleKey = QStringLiteral("QXThemeIndexCardTitle");
// Row keys must differ from one another across the three tables, because the lookup stops at the
// first match.
inline const QString QXThemeIndexCardSummaryKey = QStringLiteral("QXThemeIndexCardSummary");
inline const QString QXThemeOutlineHeadingKey = QStringLiteral("QXThemeOutlineHeading");
inline const QString QXThemeOutlineSummaryKey = QStringLiteral("QXThemeOutlineSummary");
inline const QString QXThemeImageTitleKey = QStringLiteral("QXThemeImageTitle");
inline const QString QXThemePaperKey = QStringLiteral("QXThemePaperKey");
inline const QString QXThemeFullScreenPaperKey = QStringLiteral("QXThemeFullScreenPaperKey");
inline const QString QXThemePageBackgroundKey = QStringLiteral("QXThemePageBackgroundKey");
// The row key texts do not follow one pattern: some end in "Key" and this one does not. Refer to
// the constant and do not build the text from its name.
inline const QString QXThemeFullScreenPageBackgroundKey = QStringLiteral("QXThemeFullScreenPageBackground");
// Close to the stored "collageBackgroundColor" but a different string: this one finds the row, and
// that one finds the colour.
inline const QString QXThemeCollageBackgroundKey = QStringLiteral("collageBackground");
inline const QString QXThemeImageBackgroundKey = QStringLiteral("QXThemeImageBackground");
inline const QString QXThemeStoryboardBackgroundKey = QStringLiteral("QXThemeStoryboardBackground");
inline const QString QXThemeFullScreenTextKey = QStringLiteral("QXThemeFullScreenTextKey");
