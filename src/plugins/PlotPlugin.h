#pragma once

// The plot plug-in: plot points ("Untitled Plot Point 1", ...) and plot threads (ordered containers,
// "Untitled Plot Thread 1", ...) in the plot container, shown in the plot point sheet (PlotPoint.html).
// It shows no sheet before the project's model has been read.

#include "plugins/StorySheetPlugin.h"

class PlotPlugin final : public StorySheetPlugin {
public:
    PlotPlugin();
    static QString pluginName() { return QStringLiteral("Plot"); }
    QString name() const override { return pluginName(); }
    QString className() const override { return QStringLiteral("PlotPlugin"); }
    std::optional<QStringList> registeredRDFTypes() const override;
    QString rootContainerURI() const override { return QStringLiteral("urn:quorvel:plot"); }

protected:
    QList<ItemKind> itemKinds() const override;
    void registerPages(SheetPages& pages) const override;
    QString missingRootMessage() const override { return QStringLiteral("Internal error. No top level plot threads resource defined in model."); }
    bool showsSheetsWithoutModel() const override { return false; }
};
