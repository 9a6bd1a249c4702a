/*
 * Gives the base plug-in the character type's icon, sheet address, new-item title and page
 * controller. The controller is registered under Character.html, the same file name that ends the
 * sheet's URL, so a rename has to touch both.
 */
#include "plugins/CharacterPlugin.h"

#include "plugins/CharacterController.h"

#include "QuorvelApp/model/resources/ProjectItemIcons.h"

#include "QVRDF/RDFConstants.h"

CharacterPlugin::CharacterPlugin()
{
    setResourceImage(ProjectItemIcons::shared().resourceImageForType(QVCharacterClass));
    setSheetURLs({ { QVCharacterClass, QStringLiteral("chrome:/global/content/Character.html") } });
}

std::optional<QStringList> CharacterPlugin::registeredRDFTypes() const
{
    return QStringList { QVCharacterClass };
}

QList<StorySheetPlugin::ItemKind> CharacterPlugin::itemKinds() const
{
    return { { QVCharacterClass, "New Character" } };
}

void CharacterPlugin::registerPages(SheetPages& pages) const
{
    pages.add<CharacterController>(QStringLiteral("Character.html"));
}
