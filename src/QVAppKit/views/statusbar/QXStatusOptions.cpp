/*
 * Reads the user's choice of status bar slots for each kind of content and falls back to a
 * built-in list when the stored value does not fit. Three kinds share threeSlotChoice, while
 * images use storedChoice directly, so an empty stored array there means no slots, not the
 * default. Identifiers are not compared with the known options.
 */
#include "QVAppKit/views/statusbar/QXStatusOptions.h"

#include "platform/foundation/UserDefaults.h"

namespace {

QStringList threeSlotDefault()
{
    return { QXStatusOptionStats, QXStatusOptionShortcuts, QXStatusOptionSelectionInfo };
}

// The stored choice under `key` when it is an array of identifiers, else nothing.
std::optional<QStringList> storedChoice(const QString& key)
{
    const qv::UserDefaults& defaults = qv::UserDefaults::standardUserDefaults();
    const qv::Value stored = defaults.objectForKey(key);
    if (stored.kind() != qv::Value::Kind::Array)
        return std::nullopt;
    QStringList options;
    for (const qv::Value& element : stored.toArray()) {
        // One element of another kind rejects the whole array; leaving it out instead would move
        // the later identifiers into the wrong slots.
        if (element.kind() != qv::Value::Kind::String)
            return std::nullopt;
        options << element.toString();
    }
    return options;
}

QStringList threeSlotChoice(const QString& key)
{
    std::optional<QStringList> stored = storedChoice(key);
    if (stored && stored->size() == 3)
        return *stored;
    return threeSlotDefault();
}

} // namespace

namespace QXStatusOptions {

QStringList defaultFileOptions()
{
    return threeSlotChoice(QXFileStatusOptionsKey);
}

QStringList defaultSheetOptions()
{
    return threeSlotChoice(QXSheetStatusOptionsKey);
}

QStringList defaultFolderOptions()
{
    return threeSlotChoice(QXFolderStatusOptionsKey);
}

QStringList defaultImageOptions()
{
    return storedChoice(QXImageStatusOptionsKey).value_or(QStringList { QXStatusOptionStats, QXStatusOptionNone, QXStatusOptionSelectionInfo });
}

bool isHostOption(const QString& option)
{
    return option == QXStatusOptionProjectWordCount || option == QXStatusOptionProjectProgress
        || option == QXStatusOptionSessionWordCount || option == QXStatusOptionSessionProgress;
}

} // namespace QXStatusOptions
