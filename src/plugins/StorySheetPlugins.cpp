/*
 * Makes the plug-in classes known by name and hands project export a callback that renders an item
 * through its plug-in's sheet.
 */
#include "plugins/StorySheetPlugins.h"

#include "plugins/CharacterPlugin.h"
#include "plugins/ManuscriptPlugin.h"
#include "plugins/PlotPlugin.h"
#include "plugins/SettingPlugin.h"
#include "plugins/StorySheetPlugin.h"

#include "QuorvelApp/model/export/ProjectExport.h"

#include "platform/foundation/ClassRegistry.h"

namespace StorySheetPlugins {

void registerClasses()
{
    qv::ClassRegistry& registry = qv::ClassRegistry::shared();
    registry.registerClass<ManuscriptPlugin>(QStringLiteral("ManuscriptPlugin"));
    registry.registerClass<PlotPlugin>(QStringLiteral("PlotPlugin"));
    registry.registerClass<CharacterPlugin>(QStringLiteral("CharacterPlugin"));
    registry.registerClass<SettingPlugin>(QStringLiteral("SettingPlugin"));
    ProjectExport::setPluginObjectProvider([](QVPlugin& plugin, const RDFResource& item, const QString& basePath) -> std::optional<qv::ValueDictionary> {
        auto* sheets = dynamic_cast<StorySheetPlugin*>(&plugin);
        qv::ValueDictionary object = sheets ? sheets->exportableObjectForResource(item, basePath) : qv::ValueDictionary();
        // A plug-in of another class and an item without a sheet both end up here, reported as
        // having no object rather than an empty one.
        if (object.isEmpty())
            return std::nullopt;
        return object;
    });
}

namespace {
// Initializing this constant runs the registration; the comma expression supplies the value, since
// registerClasses returns nothing.
[[maybe_unused]] const bool registered = (registerClasses(), true);
}

} // namespace StorySheetPlugins
