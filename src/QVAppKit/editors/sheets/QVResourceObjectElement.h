#pragma once

// The "resource" object of a story sheet: the title of one project item as a link. The item is the one
// the "resource" parameter names, or the item reached from it through the "property-keypath" parameter
// (the item a sheet is bound to, for example). The text follows the item's title, another item assigned
// under the key path and template changes of the parameters. Without an item it shows the authored
// default text, or "Unassigned"; an item without a title shows "Untitled Resource". The text is not
// editable and counts no words.
//
// Logged: "%1 No Model. Controller is probably not set.". Programming errors: "QVResourceObjectElement is
// not loaded in reflow", "%1 received unexpected event %2".

#include "QVAppKit/editors/sheets/QVObjectElement.h"

#include "QVXML/QVXMLEvent.h"

#include "platform/text/AttributedString.h"

class RDFResource;

class QVResourceObjectElement : public QVObjectElement, public QVXMLEventListener {
public:
    explicit QVResourceObjectElement(xmlNodePtr node);
    QVResourceObjectElement(const QString& qualifiedName, const QString& uri);
    ~QVResourceObjectElement() override;
    QString className() const override { return QStringLiteral("QVResourceObjectElement"); }

    void doLoad() override;
    void doUnload() override;
    // Reads the parameters again and follows the item they name.
    void updateParams();

    RDFResource* resource() const { return m_resource.get(); }
    const QString& propertyKeyPath() const { return m_propertyKeyPath; }
    RDFResource* observedObject() const { return m_observedObject.get(); }
    void setObservedObject(RDFResource* object);
    const qv::RefPtr<qv::AttributedString>& defaultContent() const { return m_defaultContent; }

    void handleEvent(QVXMLEvent& event) override;
    void observeValueForKeyPath(const QString& keyPath, qv::Object* object, const qv::KeyValueChange& change, const void* context) override;

protected:
    bool showsContent() const override { return true; }

private:
    void addObserver();
    void removeObserver();
    void updateObservedObject();
    void updateContentFromObservedObject();

    qv::RefPtr<RDFResource> m_resource;
    QString m_propertyKeyPath;
    qv::RefPtr<RDFResource> m_observedObject;
    qv::RefPtr<qv::AttributedString> m_defaultContent;
    bool m_listening { false };
};
