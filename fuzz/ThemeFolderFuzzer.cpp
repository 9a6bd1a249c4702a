// libFuzzer target for theme folders: every input is the "theme.plist" of a theme folder that also holds
// an "images" folder with one small picture, beside a file outside the folder. The theme is read, every
// setting and preference row is asked for, each background image is loaded, and the theme is saved into a
// new folder and read back. Any crash, sanitizer report, leak or hang is a finding; so is an image path
// that resolves outside the theme folder and the program's own images, and a saved theme that does not
// read back with the settings it was saved with. An unreadable list is the expected outcome.

#include "QVAppKit/views/themes/QXTheme.h"
#include "QVAppKit/views/themes/QXThemeKeys.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

void writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(data);
}

bool isInside(const QString& path, const QString& folder)
{
    const QString clean = QDir::cleanPath(path);
    const QString root = QDir::cleanPath(folder);
    return clean == root || clean.startsWith(root + u'/');
}

const QStringList imagePathKeys {
    QXThemePaperImagePathKey,
    QXThemeFullScreenPaperImagePathKey,
    QXThemePageBackgroundImagePathKey,
    QXThemeFullScreenPageBackgroundImagePathKey,
    QXThemeCollageBackgroundImagePathKey,
    QXThemeImageBackgroundImagePathKey,
    QXThemeStoryboardBackgroundImagePathKey,
};

void askForEverything(const QXTheme& theme)
{
    static_cast<void>(theme.displayName());
    static_cast<void>(theme.appAppearance());
    static_cast<void>(theme.textEditorAppearance());
    static_cast<void>(theme.fontSettings());
    static_cast<void>(theme.backgroundsSettings());
    static_cast<void>(theme.iconsSettings());
    static_cast<void>(theme.availableImagePaths());
    for (const QString& key : imagePathKeys) {
        const QString path = theme.imagePathForKey(key);
        if (!path.isEmpty() && !isInside(path, theme.filename()) && !isInside(path, QDir::cleanPath(QXTheme::builtInImagesFolder() + QStringLiteral("/.."))))
            std::abort(); // an image path from the list reached outside its homes
        static_cast<void>(theme.backgroundImageForKey(key));
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    static QApplication* application = new QApplication(*argc, *argv);
    static_cast<void>(application);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral("Fuzz.quorveltheme"));
    const QString copy = home.filePath(QStringLiteral("Copy.quorveltheme"));
    QDir(folder).removeRecursively();
    QDir(copy).removeRecursively();
    QDir().mkpath(folder + QStringLiteral("/images"));
    static const QByteArray picture = [] {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QByteArray bytes;
        QFile::remove(home.filePath(QStringLiteral("picture.png")));
        image.save(home.filePath(QStringLiteral("picture.png")));
        QFile file(home.filePath(QStringLiteral("picture.png")));
        if (file.open(QIODevice::ReadOnly))
            bytes = file.readAll();
        return bytes;
    }();
    writeFile(folder + QStringLiteral("/images/Wood.png"), picture);
    writeFile(home.filePath(QStringLiteral("outside.png")), picture);
    writeFile(folder + QStringLiteral("/theme.plist"), QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));

    const qv::RefPtr<QXTheme> theme = QXTheme::themeWithContentsOfFile(folder);
    if (!theme)
        return 0;
    askForEverything(*theme);

    // Saved and read back, the theme holds what it was saved with.
    if (!theme->writeToFile(copy))
        std::abort(); // a fresh folder in a private place must take the theme
    const qv::RefPtr<QXTheme> reread = QXTheme::themeWithContentsOfFile(copy);
    if (!reread || reread->themeSettings() != theme->themeSettings())
        std::abort(); // what was written does not read back the same
    askForEverything(*reread);
    return 0;
}
