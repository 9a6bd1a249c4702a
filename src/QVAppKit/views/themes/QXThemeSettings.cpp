// The typed settings of a theme: each reads its stored value or its default, each writer stores and then
// announces and saves through notifyKeyChanged.

#include "QVAppKit/views/themes/QXTheme.h"

#include "platform/text/FontCatalog.h"

#include <QApplication>
#include <QDebug>
#include <QFont>
#include <QFileInfo>
#include <QImageReader>

namespace {

// The interface's own font family, as installed; the user font's family when the desktop names an alias.
QString interfaceFontFamily()
{
    // QApplication::font() gives the family that was asked for, which need not name an installed
    // one, so the catalog's answer is used in its place.
    const std::optional<QString> family = qv::FontCatalog::system().resolveFamily(QApplication::font().family());
    return family ? *family : qv::Font::UserFontFamily;
}

// Asks the catalog for a face of the interface family at weight 700 for bold or 400 otherwise.
// When no face is found the user font takes over; that call receives only the size, so the bold
// request is dropped there.
qv::Ref<qv::Font> systemFont(double size, bool bold)
{
    const std::optional<qv::FontFace> face = qv::FontCatalog::system().bestFace(interfaceFontFamily(), false, bold ? 700 : 400);
    return face ? qv::Font::fontWithFace(*face, size) : qv::Font::userFontOfSize(size);
}

// A named font when installed, else the system font.
qv::Ref<qv::Font> namedOrSystemFont(const QString& name, double size, bool bold)
{
    // The name carries its own weight, as in Helvetica-Bold, so bold is passed on only to the
    // fallback and has no effect on a named font that was found.
    if (qv::RefPtr<qv::Font> font = qv::Font::fontWithName(name, size))
        return qv::Ref<qv::Font>(*font);
    return systemFont(size, bold);
}

// About 59 of 255 in each channel. The outline background, the full-screen page and the collage
// share it as their dark default, so changing it moves all three.
const QColor underPageDark = QColor::fromRgbF(0.231f, 0.231f, 0.231f);

} // namespace

// Returns the stored font if there is one, else a default picked by key. The result is a Ref, so a
// caller needs no null check. A key that matches no branch ends at the 14 point user font, so a
// new font setting with another default needs its own branch here.
qv::Ref<qv::Font> QXTheme::fontOrDefault(const QString& key) const
{
    if (qv::RefPtr<qv::Font> font = fontForKey(key))
        return qv::Ref<qv::Font>(*font);
    // With nothing stored, the card title tries Helvetica-Bold at 14 points, then the bold face of
    // the interface family at 14, then the user font at 14.
    if (key == QXThemeIndexCardTitleFontKey)
        return namedOrSystemFont(QStringLiteral("Helvetica-Bold"), 14.0, true);
    if (key == QXThemeOutlineHeadingFontKey)
        return namedOrSystemFont(QStringLiteral("Helvetica"), 12.0, true);
    if (key == QXThemeIndexCardSummaryFontKey || key == QXThemeOutlineSummaryFontKey)
        return qv::Font::userFontOfSize(11.0);
    return qv::Font::userFontOfSize(14.0); // the image title
}

// The stored colour wins, and m_darkMode is consulted here only when colorForKey finds nothing.
// The defaults are worked out on each call and not written to the settings, so a colour that was
// never set can follow the appearance.
QColor QXTheme::colorOrDefault(const QString& key) const
{
    if (qv::RefPtr<qv::Color> color = colorForKey(key))
        return color->toQColor();
    if (key == QXThemeIndexCardTitleColorKey || key == QXThemeIndexCardSummaryColorKey || key == QXThemeOutlineHeadingColorKey)
        return interfaceColor(QStringLiteral("textColor"));
    if (key == QXThemeOutlineSummaryColorKey || key == QXThemeImageTitleColorKey)
        return interfaceColor(QStringLiteral("labelColor"));
    if (key == QXThemeOutlineBackgroundColorKey)
        return m_darkMode ? underPageDark : QColor(Qt::white);
    if (key == QXThemePaperColorKey || key == QXThemeFullScreenPaperColorKey)
        return interfaceColor(QStringLiteral("textBackgroundColor"));
    // These three surfaces share one default, so with nothing stored they look alike.
    if (key == QXThemePageBackgroundColorKey || key == QXThemeImageBackgroundColorKey || key == QXThemeStoryboardBackgroundColorKey)
        return defaultBackgroundColor();
    // The full-screen page is dark in both appearances: a bluish 63, 66, 71 in the light one and
    // the neutral underPageDark in the dark one.
    if (key == QXThemeFullScreenPageBackgroundColorKey)
        return m_darkMode ? underPageDark : QColor::fromRgbF(63 / 255.0f, 66 / 255.0f, 71 / 255.0f);
    if (key == QXThemeCollageBackgroundColorKey)
        return m_darkMode ? underPageDark : QColor::fromRgbF(220 / 255.0f, 223 / 255.0f, 229 / 255.0f);
    // An invalid QColor means that no colour is set, so callers of these settings must test
    // isValid() before they paint. Handing the value back to writeColor is consistent, since it
    // takes the nullptr branch there.
    return QColor(); // the outline grid and the full-screen text: none
}

// An empty stored path counts as not stored. The path returned is not checked against the disk;
// backgroundImageForKey does that when it loads the picture.
QString QXTheme::imagePathOrDefault(const QString& key) const
{
    const QString stored = imagePathForKey(key);
    if (!stored.isEmpty())
        return stored;
    // The starting value serves the keys not named below, such as the page, collage and image
    // backgrounds.
    QString name = QStringLiteral("Fabric 1.tif");
    if (key == QXThemePaperImagePathKey || key == QXThemeFullScreenPaperImagePathKey)
        name = QStringLiteral("Paper 1.png");
    else if (key == QXThemeFullScreenPageBackgroundImagePathKey)
        name = QStringLiteral("Fabric 2.png");
    else if (key == QXThemeStoryboardBackgroundImagePathKey)
        name = QStringLiteral("Cork.jpg");
    return builtInImagesFolder() + u'/' + name;
}

// A missing key yields an invalid QVariant, which converts to false, so a picture is not used
// until its flag has been set.
bool QXTheme::flag(const QString& key) const { return m_settings.value(key).toBool(); }

// The value must be stored before the notification, because a listener that reads the setting back
// in response would otherwise get the old font. The other writers keep the same order, and none of
// them compares old and new, so writing an equal value notifies again.
void QXTheme::writeFont(const QString& key, const qv::Font* font)
{
    setFontForKey(font, key);
    notifyKeyChanged(key);
}

// An invalid colour is the way to clear the setting: it is passed on as a null pointer and not as
// a colour object, so it cannot turn into black on the way.
void QXTheme::writeColor(const QString& key, const QColor& color)
{
    if (color.isValid()) {
        // Converting to calibrated RGB gives stored colours one colour space whatever the caller
        // passed. The local Ref keeps the object alive while its raw pointer is in use.
        const auto stored = qv::Color::colorWithQColor(color, qv::Color::Space::CalibratedRGB);
        setColorForKey(stored.ptr(), key);
    } else {
        setColorForKey(nullptr, key);
    }
    notifyKeyChanged(key);
}

void QXTheme::writeImagePath(const QString& key, const QString& path)
{
    setImagePathForKey(path, key);
    notifyKeyChanged(key);
}

// False is stored as a value and does not remove the key. Both read as false through flag(), but
// the key stays present in m_settings.
void QXTheme::writeFlag(const QString& key, bool value)
{
    m_settings.insert(key, value);
    notifyKeyChanged(key);
}

// An empty string removes the entry, so the settings hold no blank names and the getter goes back
// to its default.
void QXTheme::writeString(const QString& key, const QString& value)
{
    if (value.isEmpty())
        m_settings.remove(key);
    else
        m_settings.insert(key, value);
    notifyKeyChanged(key);
}

// Tries the path in force first and, if a stored picture fails to load, the built-in one. The
// result is null when both fail, so callers must be ready to paint without a picture. The matching
// ShouldUseImage flag is not consulted here, and each call reads the file again because nothing is
// cached.
QImage QXTheme::backgroundImageForKey(const QString& imagePathKey) const
{
    // Returns a null image for each kind of failure, which lets the caller below decide on the
    // fallback with a single isNull() test.
    auto load = [](const QString& path) -> QImage {
        if (path.isEmpty())
            return QImage();
        const QFileInfo info(path);
        // The file size is checked before the reader touches the contents. A file of exactly
        // MaximumImageFileSize bytes still passes.
        if (!info.isFile() || info.size() > MaximumImageFileSize) {
            qWarning().noquote() << QStringLiteral("Theme: image %1 is missing or larger than %2 bytes").arg(path).arg(MaximumImageFileSize);
            return QImage();
        }
        QImageReader reader(path);
        // QImageReader::size() takes the dimensions from the image's header without decoding the
        // pixels, so an oversized picture is turned away before memory is allocated for it. A
        // format that cannot report its size gives an invalid QSize and is refused as well.
        const QSize size = reader.size();
        if (!size.isValid() || size.width() > MaximumImageSide || size.height() > MaximumImageSide) {
            qWarning().noquote() << QStringLiteral("Theme: image %1 cannot be read or is larger than %2 pixels a side").arg(path).arg(MaximumImageSide);
            return QImage();
        }
        // Decoding can still fail on damaged data. read() then returns a null image, which leads
        // to the same fallback as a failed check, though without a warning from this function.
        return reader.read();
    };
    QImage image = load(imagePathOrDefault(imagePathKey));
    // Without an entry of its own the theme has already tried the default path, and a second
    // attempt would only repeat the failure and its warning.
    if (image.isNull() && m_settings.contains(imagePathKey)) {
        // A new theme is asked for the path because this one's imagePathOrDefault would return the
        // stored path that has just failed. The stored entry itself is left as it is.
        const auto defaults = create();
        image = load(defaults->imagePathOrDefault(imagePathKey));
    }
    return image;
}

// These accessors only bind a key to the shared helpers. Getter and setter of a pair must name the
// same key, since that key also goes out with the notification.
qv::Ref<qv::Font> QXTheme::indexCardTitleFont() const { return fontOrDefault(QXThemeIndexCardTitleFontKey); }
void QXTheme::setIndexCardTitleFont(const qv::Font* font) { writeFont(QXThemeIndexCardTitleFontKey, font); }
qv::Ref<qv::Font> QXTheme::indexCardSummaryFont() const { return fontOrDefault(QXThemeIndexCardSummaryFontKey); }
void QXTheme::setIndexCardSummaryFont(const qv::Font* font) { writeFont(QXThemeIndexCardSummaryFontKey, font); }
qv::Ref<qv::Font> QXTheme::outlineHeadingFont() const { return fontOrDefault(QXThemeOutlineHeadingFontKey); }
void QXTheme::setOutlineHeadingFont(const qv::Font* font) { writeFont(QXThemeOutlineHeadingFontKey, font); }
qv::Ref<qv::Font> QXTheme::outlineSummaryFont() const { return fontOrDefault(QXThemeOutlineSummaryFontKey); }
void QXTheme::setOutlineSummaryFont(const qv::Font* font) { writeFont(QXThemeOutlineSummaryFontKey, font); }
qv::Ref<qv::Font> QXTheme::imageTitleFont() const { return fontOrDefault(QXThemeImageTitleFontKey); }
void QXTheme::setImageTitleFont(const qv::Font* font) { writeFont(QXThemeImageTitleFontKey, font); }

QColor QXTheme::indexCardTitleColor() const { return colorOrDefault(QXThemeIndexCardTitleColorKey); }
void QXTheme::setIndexCardTitleColor(const QColor& color) { writeColor(QXThemeIndexCardTitleColorKey, color); }
QColor QXTheme::indexCardSummaryColor() const { return colorOrDefault(QXThemeIndexCardSummaryColorKey); }
void QXTheme::setIndexCardSummaryColor(const QColor& color) { writeColor(QXThemeIndexCardSummaryColorKey, color); }
QColor QXTheme::outlineHeadingColor() const { return colorOrDefault(QXThemeOutlineHeadingColorKey); }
void QXTheme::setOutlineHeadingColor(const QColor& color) { writeColor(QXThemeOutlineHeadingColorKey, color); }
QColor QXTheme::outlineSummaryColor() const { return colorOrDefault(QXThemeOutlineSummaryColorKey); }
void QXTheme::setOutlineSummaryColor(const QColor& color) { writeColor(QXThemeOutlineSummaryColorKey, color); }
QColor QXTheme::outlineBackgroundColor() const { return colorOrDefault(QXThemeOutlineBackgroundColorKey); }
void QXTheme::setOutlineBackgroundColor(const QColor& color) { writeColor(QXThemeOutlineBackgroundColorKey, color); }
// With nothing stored this is an invalid colour, as is fullScreenTextColor; the other colour
// getters have a default branch in colorOrDefault.
QColor QXTheme::outlineGridColor() const { return colorOrDefault(QXThemeOutlineGridColorKey); }
void QXTheme::setOutlineGridColor(const QColor& color) { writeColor(QXThemeOutlineGridColorKey, color); }
QColor QXTheme::imageTitleColor() const { return colorOrDefault(QXThemeImageTitleColorKey); }
void QXTheme::setImageTitleColor(const QColor& color) { writeColor(QXThemeImageTitleColorKey, color); }
QColor QXTheme::paperColor() const { return colorOrDefault(QXThemePaperColorKey); }
void QXTheme::setPaperColor(const QColor& color) { writeColor(QXThemePaperColorKey, color); }
QColor QXTheme::fullScreenPaperColor() const { return colorOrDefault(QXThemeFullScreenPaperColorKey); }
void QXTheme::setFullScreenPaperColor(const QColor& color) { writeColor(QXThemeFullScreenPaperColorKey, color); }
QColor QXTheme::pageBackgroundColor() const { return colorOrDefault(QXThemePageBackgroundColorKey); }
void QXTheme::setPageBackgroundColor(const QColor& color) { writeColor(QXThemePageBackgroundColorKey, color); }
QColor QXTheme::fullScreenPageBackgroundColor() const { return colorOrDefault(QXThemeFullScreenPageBackgroundColorKey); }
void QXTheme::setFullScreenPageBackgroundColor(const QColor& color) { writeColor(QXThemeFullScreenPageBackgroundColorKey, color); }
QColor QXTheme::collageBackgroundColor() const { return colorOrDefault(QXThemeCollageBackgroundColorKey); }
void QXTheme::setCollageBackgroundColor(const QColor& color) { writeColor(QXThemeCollageBackgroundColorKey, color); }
QColor QXTheme::imageBackgroundColor() const { return colorOrDefault(QXThemeImageBackgroundColorKey); }
void QXTheme::setImageBackgroundColor(const QColor& color) { writeColor(QXThemeImageBackgroundColorKey, color); }
QColor QXTheme::storyboardBackgoundColor() const { return colorOrDefault(QXThemeStoryboardBackgroundColorKey); }
void QXTheme::setStoryboardBackgroundColor(const QColor& color) { writeColor(QXThemeStoryboardBackgroundColorKey, color); }
QColor QXTheme::fullScreenTextColor() const { return colorOrDefault(QXThemeFullScreenTextColorKey); }
void QXTheme::setFullScreenTextColor(const QColor& color) { writeColor(QXThemeFullScreenTextColorKey, color); }

// The path and its flag are separate settings. The getter returns a built-in path even when
// nothing is stored, so a non-empty path does not mean the picture is in use; paperShouldUseImage
// tells that. The same holds for the other path and flag pairs below.
QString QXTheme::paperImagePath() const { return imagePathOrDefault(QXThemePaperImagePathKey); }
void QXTheme::setPaperImagePath(const QString& path) { writeImagePath(QXThemePaperImagePathKey, path); }
bool QXTheme::paperShouldUseImage() const { return flag(QXThemePaperShouldUseImageKey); }
void QXTheme::setPaperShouldUseImage(bool use) { writeFlag(QXThemePaperShouldUseImageKey, use); }
QString QXTheme::fullScreenPaperImagePath() const { return imagePathOrDefault(QXThemeFullScreenPaperImagePathKey); }
void QXTheme::setFullScreenPaperImagePath(const QString& path) { writeImagePath(QXThemeFullScreenPaperImagePathKey, path); }
bool QXTheme::fullScreenPaperShouldUseImage() const { return flag(QXThemeFullScreenPaperShouldUseImageKey); }
void QXTheme::setFullScreenPaperShouldUseImage(bool use) { writeFlag(QXThemeFullScreenPaperShouldUseImageKey, use); }
QString QXTheme::pageBackgroundImagePath() const { return imagePathOrDefault(QXThemePageBackgroundImagePathKey); }
void QXTheme::setPageBackgroundImagePath(const QString& path) { writeImagePath(QXThemePageBackgroundImagePathKey, path); }
bool QXTheme::pageBackgroundShouldUseImage() const { return flag(QXThemePageBackgroundShouldUseImageKey); }
void QXTheme::setPageBackgroundShouldUseImage(bool use) { writeFlag(QXThemePageBackgroundShouldUseImageKey, use); }
// Its default picture is Fabric 2.png, whereas the ordinary page falls back to Fabric 1.tif.
QString QXTheme::fullScreenPageBackgroundImagePath() const { return imagePathOrDefault(QXThemeFullScreenPageBackgroundImagePathKey); }
void QXTheme::setFullScreenPageBackgroundImagePath(const QString& path) { writeImagePath(QXThemeFullScreenPageBackgroundImagePathKey, path); }
bool QXTheme::fullScreenPageBackgroundShouldUseImage() const { return flag(QXThemeFullScreenPageBackgroundShouldUseImageKey); }
void QXTheme::setFullScreenPageBackgroundShouldUseImage(bool use) { writeFlag(QXThemeFullScreenPageBackgroundShouldUseImageKey, use); }
QString QXTheme::collageBackgroundImagePath() const { return imagePathOrDefault(QXThemeCollageBackgroundImagePathKey); }
void QXTheme::setCollageBackgroundImagePath(const QString& path) { writeImagePath(QXThemeCollageBackgroundImagePathKey, path); }
bool QXTheme::collageBackgoundShouldUseImage() const { return flag(QXThemeCollageBackgroundShouldUseImageKey); }
void QXTheme::setCollageBackgroundShouldUseImage(bool use) { writeFlag(QXThemeCollageBackgroundShouldUseImageKey, use); }
QString QXTheme::imageBackgroundImagePath() const { return imagePathOrDefault(QXThemeImageBackgroundImagePathKey); }
void QXTheme::setImageBackgroundImagePath(const QString& path) { writeImagePath(QXThemeImageBackgroundImagePathKey, path); }
bool QXTheme::imageBackgoundShouldUseImage() const { return flag(QXThemeImageBackgroundShouldUseImageKey); }
void QXTheme::setImageBackgroundShouldUseImage(bool use) { writeFlag(QXThemeImageBackgroundShouldUseImageKey, use); }
QString QXTheme::storyboardBackgoundImagePath() const { return imagePathOrDefault(QXThemeStoryboardBackgroundImagePathKey); }
void QXTheme::setStoryboardBackgroundImagePath(const QString& path) { writeImagePath(QXThemeStoryboardBackgroundImagePathKey, path); }
bool QXTheme::storyboardBackgoundShouldUseImage() const { return flag(QXThemeStoryboardBackgroundShouldUseImageKey); }
void QXTheme::setStoryboardBackgroundShouldUseImage(bool use) { writeFlag(QXThemeStoryboardBackgroundShouldUseImageKey, use); }

// A missing entry and an empty one both convert to an empty string, so either gives Manuscript.
QString QXTheme::textFileImageName() const
{
    const QString name = m_settings.value(QXThemeTextFileImageNameKey).toString();
    return name.isEmpty() ? QStringLiteral("Manuscript") : name;
}
void QXTheme::setTextFileImageName(const QString& name) { writeString(QXThemeTextFileImageNameKey, name); }
// Has a key of its own but the same default, so the two kinds of text file share one image name
// until one of them is set.
QString QXTheme::textFileWithOutlineImageName() const
{
    const QString name = m_settings.value(QXThemeTextFileWithOutlineImageNameKey).toString();
    return name.isEmpty() ? QStringLiteral("Manuscript") : name;
}
void QXTheme::setTextFileWithOutlineImageName(const QString& name) { writeString(QXThemeTextFileWithOutlineImageNameKey, name); }
