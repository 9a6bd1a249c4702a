#pragma once

// One user-editable theme: a dictionary of settings (fonts and colours of cards, outlines and image
// titles; colours and background images of the paper, the area behind pages, collages, images and
// storyboards, normal and full screen; the text-file icons; three appearance choices) kept in a theme
// folder "<name>.quorveltheme" as "theme.plist", beside an "images" folder for pictures the user added.
//
// Every setting has a value: an absent one reads as its built-in default, many of which depend on dark
// mode. A theme without "displayName" is the default theme. Every writer posts
// QXThemeDidChangeNotification (object: the theme; changeKey: the stored key) and then saves the theme
// at once; a theme without a folder gets a unique one in the Themes folder on its first change.
//
// Storage: a font as K+"Name" (PostScript name) and K+"Size" ("%f"); a colour as "#rrggbb" (components
// truncated), plus K+"-CatalogName" and K+"-ColorName" for a named interface colour, which then reads
// back in the colours of the current appearance; an image path as "-quorvel-image-<file>" for a shipped
// image or relative to the theme folder; flags as booleans; appearance choices as 0 follow, 1 light,
// 2 dark.
//
// A theme folder may come from anyone: "theme.plist" is read only up to a bounded size and number of
// settings, and image paths resolve only inside the theme folder or the program's own images.
//
// Also here: the fixed chrome colours and gradients (not stored) and the colour labels (tags 1 to 7).
//
// Main thread only.

#include "QVAppKit/views/themes/QXThemeGradient.h"
#include "QVAppKit/views/themes/QXThemeKeys.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "platform/text/Color.h"
#include "platform/text/Font.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QXThemeRegistry;

// One line of the appearance preference tables: a font with its colour, a colour with its image and
// use-image flag, or an icon name. Absent entries are null (nullptr, empty string, nullopt).
struct QXThemeSettingRow {
    QString displayName;
    QString key;
    qv::RefPtr<qv::Font> font;
    qv::RefPtr<qv::Color> color;
    QString path;
    std::optional<bool> shouldUseImage;
    QString name;
    QImage image;
};

class QXTheme : public qv::Object {
public:
    // Appearance choices.
    enum Appearance : qint64 { AppearanceNone = 0,
        AppearanceLight = 1,
        AppearanceDark = 2 };
    // Stored keys by setting name, for observers that compare a notice's changeKey.
    struct Key {
        static inline const QString darkMode = QXThemeDarkModeKey;
        static inline const QString textEditorAppearance = QXThemeTextEditorAppearanceKey;
        static inline const QString pageBackgroundColor = QXThemePageBackgroundColorKey;
        static inline const QString paperColor = QXThemePaperColorKey;
    };
    // Bounds on what a theme folder may hold.
    static constexpr qint64 MaximumSettingsFileSize = 1 << 20;
    static constexpr int MaximumSettingsCount = 512;
    static constexpr int MaximumImageSide = 8192;
    static constexpr qint64 MaximumImageFileSize = qint64(64) << 20;
    static constexpr qsizetype MaximumImageCount = 512; // pictures copied with a duplicate

    // A default theme: no settings, no folder.
    static qv::Ref<QXTheme> create();
    // The theme in that folder, or nothing when its "theme.plist" cannot be read as a dictionary (logged).
    static qv::RefPtr<QXTheme> themeWithContentsOfFile(const QString& folder);
    // A copy of the source's settings named `displayName` (the localized "My Theme" when empty), with the
    // given folder (may be empty); nothing is written.
    static qv::Ref<QXTheme> themeWithTheme(const QXTheme& source, const QString& filename, const QString& displayName);

    QXTheme();
    ~QXTheme() override;

    // The registry that gives a new theme its folder; the shared one unless set.
    void setRegistry(QXThemeRegistry* registry) { m_registry = registry; }
    QXThemeRegistry& registry() const;

    const qv::ValueDictionary& themeSettings() const { return m_settings; }
    void setThemeSettings(qv::ValueDictionary settings) { m_settings = std::move(settings); }
    QString filename() const { return m_filename; }
    void setFilename(const QString& filename) { m_filename = filename; }
    bool hasUnsavedChanges() const { return m_hasUnsavedChanges; }
    void setHasUnsavedChanges(bool unsaved) { m_hasUnsavedChanges = unsaved; }

    QString displayName() const;
    // A saved theme moves to a folder named after the new name, its pictures with it; when no such folder
    // can be made (a name too long for the file system, a Themes folder that cannot be written) the theme
    // keeps its name and folder and the answer says why.
    qv::Result<void> setDisplayName(const QString& name);
    bool isDefaultTheme() const;
    QString version() const;
    QString imagesFolder() const;

    // Saves into `folder` (made when missing, not its parents); false when it cannot.
    bool writeToFile(const QString& folder);
    // Gives a theme without folder a unique one (remembered when current) and saves.
    void syncUnsavedChanges();
    // Posts the change of `key`, then saves.
    void notifyKeyChanged(const QString& key);

    // Generic access; the setters post nothing.
    qv::RefPtr<qv::Font> fontForKey(const QString& key) const;
    void setFontForKey(const qv::Font* font, const QString& key);
    qv::RefPtr<qv::Color> colorForKey(const QString& key) const;
    void setColorForKey(const qv::Color* color, const QString& key);
    QString imagePathForKey(const QString& key) const;
    void setImagePathForKey(const QString& path, const QString& key);
    static QString catalogNameKeyForKey(const QString& key) { return key + QStringLiteral("-CatalogName"); }
    static QString colorNameKeyForKey(const QString& key) { return key + QStringLiteral("-ColorName"); }
    // The stored string of a colour: "#rrggbb", components times 255 truncated.
    static QString colorString(const qv::Color& color);

    // Appearance.
    qint64 appAppearance() const;
    void setAppAppearance(qint64 appearance);
    // The appearance of windows in full screen: 0 as the application, 1 light, 2 dark.
    qint64 fullScreenAppearance() const;
    void setFullScreenAppearance(qint64 appearance);
    qint64 textEditorAppearance() const;
    void setTextEditorAppearance(qint64 appearance);
    bool darkMode() const { return m_darkMode; }
    void setDarkMode(bool dark);
    // Re-derives dark mode from the choice and the desktop; posts "darkMode" only when it flips.
    void updateAppAppearance();
    // Whether the desktop's appearance is dark now.
    static bool systemAppearanceIsDark();

    // Fonts.
    qv::Ref<qv::Font> indexCardTitleFont() const;
    void setIndexCardTitleFont(const qv::Font* font);
    qv::Ref<qv::Font> indexCardSummaryFont() const;
    void setIndexCardSummaryFont(const qv::Font* font);
    qv::Ref<qv::Font> outlineHeadingFont() const;
    void setOutlineHeadingFont(const qv::Font* font);
    qv::Ref<qv::Font> outlineSummaryFont() const;
    void setOutlineSummaryFont(const qv::Font* font);
    qv::Ref<qv::Font> imageTitleFont() const;
    void setImageTitleFont(const qv::Font* font);

    // Colours; an invalid QColor is "none" (setting it removes the setting).
    QColor indexCardTitleColor() const;
    void setIndexCardTitleColor(const QColor& color);
    QColor indexCardSummaryColor() const;
    void setIndexCardSummaryColor(const QColor& color);
    QColor outlineHeadingColor() const;
    void setOutlineHeadingColor(const QColor& color);
    QColor outlineSummaryColor() const;
    void setOutlineSummaryColor(const QColor& color);
    QColor outlineBackgroundColor() const;
    void setOutlineBackgroundColor(const QColor& color);
    QColor outlineGridColor() const;
    void setOutlineGridColor(const QColor& color);
    QColor imageTitleColor() const;
    void setImageTitleColor(const QColor& color);
    QColor paperColor() const;
    void setPaperColor(const QColor& color);
    QColor fullScreenPaperColor() const;
    void setFullScreenPaperColor(const QColor& color);
    QColor pageBackgroundColor() const;
    void setPageBackgroundColor(const QColor& color);
    QColor fullScreenPageBackgroundColor() const;
    void setFullScreenPageBackgroundColor(const QColor& color);
    QColor collageBackgroundColor() const;
    void setCollageBackgroundColor(const QColor& color);
    QColor imageBackgroundColor() const;
    void setImageBackgroundColor(const QColor& color);
    QColor storyboardBackgoundColor() const;
    void setStoryboardBackgroundColor(const QColor& color);
    QColor fullScreenTextColor() const;
    void setFullScreenTextColor(const QColor& color);

    // Background image paths (resolved) and their use-image flags.
    QString paperImagePath() const;
    void setPaperImagePath(const QString& path);
    bool paperShouldUseImage() const;
    void setPaperShouldUseImage(bool use);
    QString fullScreenPaperImagePath() const;
    void setFullScreenPaperImagePath(const QString& path);
    bool fullScreenPaperShouldUseImage() const;
    void setFullScreenPaperShouldUseImage(bool use);
    QString pageBackgroundImagePath() const;
    void setPageBackgroundImagePath(const QString& path);
    bool pageBackgroundShouldUseImage() const;
    void setPageBackgroundShouldUseImage(bool use);
    QString fullScreenPageBackgroundImagePath() const;
    void setFullScreenPageBackgroundImagePath(const QString& path);
    bool fullScreenPageBackgroundShouldUseImage() const;
    void setFullScreenPageBackgroundShouldUseImage(bool use);
    QString collageBackgroundImagePath() const;
    void setCollageBackgroundImagePath(const QString& path);
    bool collageBackgoundShouldUseImage() const;
    void setCollageBackgroundShouldUseImage(bool use);
    QString imageBackgroundImagePath() const;
    void setImageBackgroundImagePath(const QString& path);
    bool imageBackgoundShouldUseImage() const;
    void setImageBackgroundShouldUseImage(bool use);
    QString storyboardBackgoundImagePath() const;
    void setStoryboardBackgroundImagePath(const QString& path);
    bool storyboardBackgoundShouldUseImage() const;
    void setStoryboardBackgroundShouldUseImage(bool use);
    // The image of an image-path setting: the stored image when it can be read within the bounds, else
    // the setting's built-in image (logged), else a null image.
    QImage backgroundImageForKey(const QString& imagePathKey) const;

    // Text-file icons ("Manuscript" or "Notebook").
    QString textFileImageName() const;
    void setTextFileImageName(const QString& name);
    QString textFileWithOutlineImageName() const;
    void setTextFileWithOutlineImageName(const QString& name);

    // Images.
    // The folder of the shipped background images.
    static QString builtInImagesFolder();
    static QStringList builtInImageNames();
    static QStringList builtInImagePaths();
    QStringList availableImagePaths() const;
    // Copies the image into the theme's "images" folder; the copy's path, or empty.
    QString addImagePath(const QString& path);
    // Copies the pictures of another theme's "images" folder into this saved theme's, under their names
    // (a duplicate's settings name them relative to its own folder); answers how many it copied.
    qsizetype copyImagesOf(const QXTheme& source);
    static QStringList builtInIconNames();
    QStringList availableIconNames() const { return builtInIconNames(); }

    // The default of the page, image and storyboard backgrounds.
    QColor defaultBackgroundColor() const;

    // Fixed chrome colours and gradients (not stored).
    QColor statusBorderColor() const;
    QColor splitterBorderColor() const { return statusBorderColor(); }
    QXThemeGradient headerBarGradient() const;
    QXThemeGradient statusBarGradient() const { return headerBarGradient(); }
    QXThemeGradient splitterGradient() const { return headerBarGradient(); }
    QXThemeGradient lightHeaderBarGradient() const;
    QColor headerBarBorderColor() const;
    QColor headerBarActiveBorderColor() const;
    QColor headerBarInactiveBorderColor() const;
    QColor headerBarColor() const;
    QColor headerBarButtonColor() const;
    QColor headerBarSelectedButtonColor() const;
    QColor activeSplitViewHighlightColor() const;
    QXThemeGradient commentGradient() const;
    QColor commentHighlightColor() const;
    QColor padBackgroundColor() const;
    QColor inspectorPaneHeaderBorderColor() const { return headerBarBorderColor(); }
    QXThemeGradient inspectorPaneHeaderGradient() const;
    QColor inspectorPaneHeaderBackgroundColor() const;
    QColor projectViewFooterBorderColor() const;
    QXThemeGradient projectViewFooterGradient() const;

    // Colour labels: tags 1 to 7; 0 is no label.
    QColor redColor() const;
    QColor orangeColor() const;
    QColor yellowColor() const;
    QColor greenColor() const;
    QColor blueColor() const;
    QColor purpleColor() const;
    QColor grayColor() const;
    QColor themeColorForTag(qint64 tag) const;
    static QColor systemColorForTag(qint64 tag);
    qint64 tagForThemeColor(const QColor& color) const;

    // Preference rows.
    QList<QXThemeSettingRow> fontSettings() const;
    QList<QXThemeSettingRow> backgroundsSettings() const;
    QList<QXThemeSettingRow> iconsSettings() const;
    void updateFontForSetting(const QXThemeSettingRow& row);
    void updateColorForSetting(const QXThemeSettingRow& row);
    void updateImagePathForSetting(const QXThemeSettingRow& row);
    void updateShouldUseImageForSetting(const QXThemeSettingRow& row);
    void updateImageNameForSetting(const QXThemeSettingRow& row);
    void revertSettingToDefault(const QXThemeSettingRow& row);
    void revertToDefault();

    QString className() const override { return QStringLiteral("QXTheme"); }

private:
    struct Defaults;

    // Copies one picture (a regular file of at most MaximumImageFileSize bytes) to a new file.
    static bool copyImageFile(const QString& source, const QString& destination);

    qv::Ref<qv::Font> fontOrDefault(const QString& key) const;
    QColor colorOrDefault(const QString& key) const;
    QString imagePathOrDefault(const QString& key) const;
    bool flag(const QString& key) const;
    void writeFont(const QString& key, const qv::Font* font);
    void writeColor(const QString& key, const QColor& color);
    void writeImagePath(const QString& key, const QString& path);
    void writeFlag(const QString& key, bool value);
    void writeString(const QString& key, const QString& value);
    void writeAppearance(const QString& key, qint64 appearance);
    // The named interface colour in this theme's mode.
    QColor interfaceColor(const QString& name) const;
    void deriveDarkMode();
    bool wantsDarkMode() const;

    qv::ValueDictionary m_settings;
    QString m_filename;
    bool m_darkMode { false };
    bool m_hasUnsavedChanges { false };
    QXThemeRegistry* m_registry { nullptr };
};
