/*
 * Supplies the plot's types, titles and page to the base plug-in. Two kinds of item can be made,
 * plot points and ordered containers, but only the plot point type is registered here and given a
 * sheet address.
 */
#include "plugins/PlotPlugin.h"

#include "plugins/PlotPointController.h"

#include "QuorvelApp/model/resources/ProjectItemIcons.h"

#include "QVRDF/RDFConstants.h"

PlotPlugin::PlotPlugin()
{
    setResourceImage(ProjectItemIcons::shared().resourceImageForType(QVPlotPointClass));
    setSheetURLs({ { QVPlotPointClass, QStringLiteral("chrome:/global/content/PlotPoint.html") } });
}

std::optional<QStringList> PlotPlugin::registeredRDFTypes() const
{
    return QStringList { QVPlotPointClass };
}

QList<StorySheetPlugin::ItemKind> PlotPlugin::itemKinds() const
{
    return { { QVPlotPointClass, "Untitled Plot Point" }, { RDFSeqClass, "Untitled Plot Thread" } };
}

void PlotPlugin::registerPages(SheetPages& pages) const
{
    pages.add<PlotPointController>(QStringLiteral("PlotPoint.html"));
}
