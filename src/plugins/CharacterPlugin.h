/*
 * Answers the questions StorySheetPlugin leaves to its subclasses for a single item type. The
 * class has no data members: the container's URI, the names and the error text are constants, and
 * only the constructor hands anything, the icon and the sheet's address, to the base class.
 */
#pragma once

// The character plug-in: characters ("New Character 1", ...) in the cast container, shown in the
// character sheet (Character.html).

#include "plugins/StorySheetPlugin.h"

class CharacterPlugin final : public StorySheetPlugin {
public:
    CharacterPlugin();
    static QString pluginName() { return QStringLiteral("Character"); }
    QString name() const override { return pluginName(); }
    QString className() const override { return QStringLiteral("CharacterPlugin"); }
    std::optional<QStringList> registeredRDFTypes() const override;
    QString rootContainerURI() const override { return QStringLiteral("urn:quorvel:cast"); }

protected:
    QList<ItemKind> itemKinds() const override;
    void registerPages(SheetPages& pages) const override;
    QString missingRootMessage() const override { return QStringLiteral("Internal error. No top level cast resource defined in model."); }
};
