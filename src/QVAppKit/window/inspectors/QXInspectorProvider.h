#pragma once

// What the inspector panel asks of the content controller it follows (the provider). The panel only
// asks for the inspector of the chosen type, puts its view in place and tells the provider before an
// inspector is shown or replaced; the provider makes and configures its inspectors (it may return the
// same object every time, or the panel's shared ones, `textFormatInspector` and `textFileInspector`).

#include "platform/ui/Forward.h"

#include <QtGlobal>

class QXInspectorController;

// Inspector types are single bits, so that a provider can offer a set of them.
enum QXInspectorType : quint64 {
    QXFileInspectorType = 1,
    QXFormatInspectorType = 2,
    QXCommentInspectorType = 4,
};

class QXInspectorProvider {
public:
    virtual ~QXInspectorProvider() = default;

    // The inspectors of the two standard types, or null when the provider has none.
    virtual qv::ViewController* fileInspectorForController(QXInspectorController& panel) = 0;
    virtual qv::ViewController* formatInspectorForController(QXInspectorController& panel) = 0;
    // Before every showing of an inspector (also of the one shown already): point it at the content.
    virtual void willShowInspector(qv::ViewController& inspector) = 0;
    // Before the shown inspector (null when none) is replaced, and before the provider loses the panel.
    virtual void willHideInspector(qv::ViewController* inspector) = 0;
    // The types offered; File and Format unless the provider says otherwise.
    virtual quint64 supportedInspectorTypes() const { return QXFileInspectorType | QXFormatInspectorType; }
    // The inspector of any other type; none by default.
    virtual qv::ViewController* inspectorForType(QXInspectorController& panel, quint64 type) { return nullptr; }
};
