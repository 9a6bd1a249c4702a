#include "plugins/StorySheetPlugins.h"

#include "plugins/CharacterPlugin.h"
#include "plugins/ManuscriptPlugin.h"
#include "plugins/PlotPlugin.h"
#include "plugins/SettingPlugin.h"

#include "platform/foundation/ClassRegistry.h"

namespace StorySheetPlugins {

void registerClasses()
{
    qv::ClassRegistry& registry = qv::ClassRegistry::shared();
    registry.registerClass<ManuscriptPlugin>(QStringLiteral("ManuscriptPlugin"));
    registry.registerClass<PlotPlugin>(QStringLiteral("PlotPlugin"));
    registry.registerClass<CharacterPlugin>(QStringLiteral("CharacterPlugin"));
    registry.registerClass<SettingPlugin>(QStringLiteral("SettingPlugin"));
}

namespace {
[[maybe_unused]] const bool registered = (registerClasses(), true);
}

} // namespace StorySheetPlugins
