#pragma once

// What a story-sheet document asks of a style manager: the text attributes of an element's style. The base
// makes no manager and answers nothing; the CSS manager (QVCSSStyleManager) is the working one.

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

class QVXMLElement;

class QVStyleManager : public qv::Object {
public:
    QString className() const override { return QStringLiteral("QVStyleManager"); }

    // The text attributes of the element's style; the base reports "Subclass responsibility".
    virtual qv::ValueDictionary resolveStyle(const QVXMLElement& element);
};
