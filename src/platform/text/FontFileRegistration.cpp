#include "platform/text/FontFileRegistration.h"

#include "platform/foundation/RegularFile.h"
#include "platform/text/FontCatalog.h"
#include "platform/text/SfntFaceNames.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>

#include <mutex>

namespace qv::FontFileRegistration {

namespace {

// Font files are far smaller; a larger one is no font of ours to copy.
constexpr qint64 MaximumFontFileSize = qint64(64) << 20;

bool registerCopy(const FontFace& face)
{
    const Result<QByteArray> data = RegularFile::read(face.file, MaximumFontFileSize);
    if (!data)
        return false;
    const std::optional<QByteArray> renamed
        = sfntWithFaceNames(*data, { face.family, face.style, face.fullName, face.postScriptName, face.isBold(), face.isItalic() });
    return renamed && QFontDatabase::addApplicationFontFromData(*renamed) >= 0;
}

struct Registry {
    // Qt tells the application when its fonts change, and whatever answers may ask for a font again:
    // the same thread may come back in, and finds the files it is registering already taken.
    std::recursive_mutex mutex;
    bool systemFacesDone { false };
    QHash<QString, bool> registeredByFile;

    bool registerOnce(const FontFace& face)
    {
        if (const auto found = registeredByFile.constFind(face.file); found != registeredByFile.constEnd())
            return *found;
        registeredByFile.insert(face.file, false);
        const bool registered = registerCopy(face);
        registeredByFile.insert(face.file, registered);
        return registered;
    }

    static Registry& shared()
    {
        static Registry registry;
        return registry;
    }
};

} // namespace

bool ensureRegistered(const FontFace& face)
{
    if (!face.namedByFile || face.file.isEmpty() || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    Registry& registry = Registry::shared();
    std::lock_guard lock(registry.mutex);
    // All at once: each registration makes Qt drop its font caches.
    if (!std::exchange(registry.systemFacesDone, true)) {
        for (const FontFace& installed : FontCatalog::system().faces()) {
            if (installed.namedByFile)
                static_cast<void>(registry.registerOnce(installed)); // a face that fails is drawn by name
        }
    }
    return registry.registerOnce(face);
}

} // namespace qv::FontFileRegistration
