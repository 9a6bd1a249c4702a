#pragma once

// The story-sheet plug-ins of one project: one object of each plug-in class, made when the document is
// made, kept by lower-case name and by the RDF types they serve, told when the model has been read, and
// asked for the sheet of an item of their type.
//
// The classes are found in the class registry by name, in the fixed order below; a class that is not
// registered (its plug-in is not part of the program yet) is left out. Main thread only.

#include "QuorvelApp/model/document/QuorvelDocumentComponent.h"

#include "QVAppKit/editors/plugins/QVPlugin.h"
#include "platform/foundation/Object.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class QuorvelDocument;

class ProjectPlugins final : public QuorvelDocumentComponent {
public:
    explicit ProjectPlugins(QuorvelDocument& document);
    ~ProjectPlugins() override;
    static ProjectPlugins& of(QuorvelDocument& document);

    // "ManuscriptPlugin", "PlotPlugin", "CharacterPlugin", "SettingPlugin".
    static QStringList orderedPluginClasses();
    // Makes the plug-ins anew (the document calls it once when it is made); a type registered by two
    // plug-ins goes to the later one.
    void instantiatePlugins();
    QList<qv::Ref<QVPlugin>> orderedPlugins() const;
    qv::RefPtr<QVPlugin> pluginForType(const QString& type) const;
    // Every plug-in learns that the document's model is ready.
    void updatePlugins();

    const QHash<QString, qv::Ref<QVPlugin>>& plugins() const { return m_plugins; }
    void setPlugins(const QHash<QString, qv::Ref<QVPlugin>>& plugins) { m_plugins = plugins; }
    const QHash<QString, qv::Ref<QVPlugin>>& rdfTypeHandlers() const { return m_rdfTypeHandlers; }
    void setRdfTypeHandlers(const QHash<QString, qv::Ref<QVPlugin>>& handlers) { m_rdfTypeHandlers = handlers; }

    void projectDidReadModels() override { updatePlugins(); }

private:
    QuorvelDocument& m_document;
    QHash<QString, qv::Ref<QVPlugin>> m_plugins;
    QHash<QString, qv::Ref<QVPlugin>> m_rdfTypeHandlers;
    QList<qv::Ref<QVPlugin>> m_ordered;
};
