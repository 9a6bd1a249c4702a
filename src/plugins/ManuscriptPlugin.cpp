/*
 * Maps the manuscript's item types to pages and makes new sheets through the base class. Unlike a
 * plug-in with one sheet, it picks the page itself from the resource's type, and both sheet pages
 * get the same controller class.
 */
#include "plugins/ManuscriptPlugin.h"

#include "plugins/SectionController.h"

#include "QuorvelApp/model/resources/ProjectItemIcons.h"

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFResource.h"

ManuscriptPlugin::ManuscriptPlugin()
{
    setResourceImage(ProjectItemIcons::shared().resourceImageForType(QVSectionSheetClass));
    setSheetURLs({ { QVSceneSheetClass, QStringLiteral("chrome:/global/content/Scene.html") } });
}

std::optional<QStringList> ManuscriptPlugin::registeredRDFTypes() const
{
    return QStringList { QVSectionSheetClass, QVSceneSheetClass };
}

QUrl ManuscriptPlugin::urlForResource(const RDFResource& resource) const
{
    static const QHash<QString, QString> pages {
        { RDFSeqClass, QStringLiteral("chrome:/global/content/Sections.xml") },
        { QVSectionSheetClass, QStringLiteral("chrome:/global/content/Section.html") },
        { QVSceneSheetClass, QStringLiteral("chrome:/global/content/Scene.html") },
    };
    // An unlisted type gives an empty page name and so an empty URL.
    const QString page = pages.value(resource.resourceType());
    if (page.isEmpty())
        return {};
    QUrl url(page);
    // The identifier can be a URI with reserved characters, so it is encoded before it joins the
    // query: "urn:a&b" becomes "urn%3Aa%26b", and its "&" cannot start a second parameter. Strict
    // mode takes the text as already encoded.
    url.setQuery(QStringLiteral("id=") + QString::fromLatin1(QUrl::toPercentEncoding(resource.stringValue())), QUrl::StrictMode);
    return url;
}

qv::RefPtr<RDFResource> ManuscriptPlugin::makeResourceOfType(const QString& type, bool)
{
    // The flag is fixed at false, so a caller that asks for insertion still gets a loose sheet.
    return StorySheetPlugin::makeResourceOfType(type, false);
}

QList<StorySheetPlugin::ItemKind> ManuscriptPlugin::itemKinds() const
{
    return { { QVSectionSheetClass, "Untitled Section Sheet" }, { QVSceneSheetClass, "Untitled Scene Sheet" } };
}

void ManuscriptPlugin::registerPages(SheetPages& pages) const
{
    pages.add<SectionController>(QStringLiteral("Section.html"));
    pages.add<SectionController>(QStringLiteral("Scene.html"));
}
