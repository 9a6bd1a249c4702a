#pragma once

// The manuscript plug-in: section and scene sheets ("Untitled Section Sheet 1", "Untitled Scene Sheet 1",
// ... with counters of their own), never put into a container by it, shown in the section sheet
// (Section.html, Scene.html); a folder of the manuscript names the sections list (Sections.xml).

#include "plugins/StorySheetPlugin.h"

class ManuscriptPlugin final : public StorySheetPlugin {
public:
    ManuscriptPlugin();
    static QString pluginName() { return QStringLiteral("Manuscript"); }
    QString name() const override { return pluginName(); }
    QString className() const override { return QStringLiteral("ManuscriptPlugin"); }
    std::optional<QStringList> registeredRDFTypes() const override;
    // By the item's type: a folder, a section sheet or a scene sheet; none for anything else.
    QUrl urlForResource(const RDFResource& resource) const override;
    // Whatever `insert` says, the sheet is left outside every container.
    qv::RefPtr<RDFResource> makeResourceOfType(const QString& type, bool insert) override;

protected:
    QList<ItemKind> itemKinds() const override;
    void registerPages(SheetPages& pages) const override;
};
