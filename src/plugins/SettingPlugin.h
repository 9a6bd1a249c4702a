#pragma once

// The setting plug-in: settings ("Untitled Setting 1", ...) and setting groups (ordered containers,
// "Untitled Setting Group 1", ...) in the settings container, shown in the setting sheet (Setting.html).

#include "plugins/StorySheetPlugin.h"

class SettingPlugin final : public StorySheetPlugin {
public:
    SettingPlugin();
    static QString pluginName() { return QStringLiteral("Setting"); }
    QString name() const override { return pluginName(); }
    QString className() const override { return QStringLiteral("SettingPlugin"); }
    std::optional<QStringList> registeredRDFTypes() const override;
    QString rootContainerURI() const override { return QStringLiteral("urn:quorvel:settings"); }
    // Kept for the storyboard's preferences; nothing asks for it yet.
    static QString storyboardPreferenceURI() { return QStringLiteral("urn:quorvel:storyboard:setting"); }

protected:
    QList<ItemKind> itemKinds() const override;
    void registerPages(SheetPages& pages) const override;
    QString missingRootMessage() const override { return QStringLiteral("Internal error. No top level settings resource defined in model."); }
};
