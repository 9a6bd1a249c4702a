/*
 * Creates a project's plug-in objects from class names and finds them by RDF type.
 * instantiatePlugins puts the same objects into three containers: by lower-case name, by type and
 * in class order. updatePlugins walks the ordered list, which only instantiatePlugins fills, so
 * that call has to come first.
 */
#include "QuorvelApp/model/plugins/ProjectPlugins.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"

#include "QVAppKit/editors/plugins/QVPlugin.h"
#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/Exception.h"

ProjectPlugins::ProjectPlugins(QuorvelDocument& document)
    : m_document(document) { }
ProjectPlugins::~ProjectPlugins() = default;

ProjectPlugins& ProjectPlugins::of(QuorvelDocument& document)
{
    ProjectPlugins* plugins = document.component<ProjectPlugins>();
    QV_ASSERT(plugins, QStringLiteral("The document has no plug-ins"));
    return *plugins;
}

QStringList ProjectPlugins::orderedPluginClasses()
{
    return { QStringLiteral("ManuscriptPlugin"), QStringLiteral("PlotPlugin"), QStringLiteral("CharacterPlugin"), QStringLiteral("SettingPlugin") };
}

// Empties all three containers first, so a second call replaces the plug-ins instead of adding to
// them.
void ProjectPlugins::instantiatePlugins()
{
    m_plugins.clear();
    m_rdfTypeHandlers.clear();
    m_ordered.clear();
    for (const QString& className : orderedPluginClasses()) {
        qv::RefPtr<qv::Object> object = qv::ClassRegistry::shared().create(className);
        qv::RefPtr<QVPlugin> plugin(dynamic_cast<QVPlugin*>(object.get()));
        // Covers both a class that could not be created and an object that is not a QVPlugin.
        if (!plugin)
            continue;
        // Each plug-in gets its document before it is asked for its name and types.
        plugin->initWithDocument(m_document);
        m_plugins.insert(plugin->name().toLower(), *plugin);
        m_ordered.append(*plugin);
        if (const std::optional<QStringList> types = plugin->registeredRDFTypes()) {
            for (const QString& type : *types)
                m_rdfTypeHandlers.insert(type, *plugin);
        }
    }
}

QList<qv::Ref<QVPlugin>> ProjectPlugins::orderedPlugins() const
{
    return m_ordered;
}

qv::RefPtr<QVPlugin> ProjectPlugins::pluginForType(const QString& type) const
{
    const auto it = m_rdfTypeHandlers.constFind(type);
    // A type that no plug-in registered gives null.
    return it == m_rdfTypeHandlers.cend() ? nullptr : qv::RefPtr<QVPlugin>(it.value().ptr());
}

void ProjectPlugins::updatePlugins()
{
    for (const qv::Ref<QVPlugin>& plugin : m_ordered)
        plugin->noteDocumentUpdated();
}
