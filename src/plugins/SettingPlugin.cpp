/*
 * Sets up the setting kind: one type constant selects the icon, the sheet page and the registered
 * type, and registerPages pairs that page with its controller.
 */
#include "plugins/SettingPlugin.h"

#include "plugins/SettingController.h"

#include "QuorvelApp/model/resources/ProjectItemIcons.h"

#include "QVRDF/RDFConstants.h"

SettingPlugin::SettingPlugin()
{
    setResourceImage(ProjectItemIcons::shared().resourceImageForType(QVSettingClass));
    setSheetURLs({ { QVSettingClass, QStringLiteral("chrome:/global/content/Setting.html") } });
}

std::optional<QStringList> SettingPlugin::registeredRDFTypes() const
{
    return QStringList { QVSettingClass };
}

QList<StorySheetPlugin::ItemKind> SettingPlugin::itemKinds() const
{
    // Groups use the general sequence class, which is neither registered above nor given a sheet.
    return { { QVSettingClass, "Untitled Setting" }, { RDFSeqClass, "Untitled Setting Group" } };
}

void SettingPlugin::registerPages(SheetPages& pages) const
{
    pages.add<SettingController>(QStringLiteral("Setting.html"));
}
