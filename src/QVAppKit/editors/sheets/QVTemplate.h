#pragma once

// A sheet element bound to the model by template attributes in the sheet-elements namespace:
// template="for-each" repeats the element's content per value of its path, template="value-of" shows the
// path's value as the element's content, and attributes whose whole value is "{path}" are computed. A
// template evaluates "select-keypath" with a key-path controller and rewrites its element whenever the
// controller's values change; "default-content" names an element (taken out of the document) that a
// for-each shows when its path has no values.
//
// Path errors raised while processing reach the caller of `processUsingContext`. The delegate (the sheet
// page) is not held: it removes its templates before it goes.

#include "QVAppKit/editors/sheets/QVPathController.h"
#include "QVXML/QVXMLElement.h"

#include <vector>

class QVTemplateDelegate;

class QVTemplate : public qv::Object {
public:
    // Attribute names, in the sheet-elements namespace.
    static inline const QString TemplateAttribute = QStringLiteral("template");
    static inline const QString SelectKeyPathAttribute = QStringLiteral("select-keypath");
    static inline const QString SelectAttribute = QStringLiteral("select");
    static inline const QString DefaultContentAttribute = QStringLiteral("default-content");
    static inline const QString ForEachTemplateName = QStringLiteral("for-each");
    static inline const QString ValueOfTemplateName = QStringLiteral("value-of");

    // The template the element's attributes ask for, or none (an unknown template name is logged).
    static qv::RefPtr<QVTemplate> templateForElement(QVXMLElement& element, QVTemplateDelegate* delegate);

    QVTemplate(QVXMLElement& element, QVTemplateDelegate* delegate);
    ~QVTemplate() override;
    QString className() const override { return QStringLiteral("QVTemplate"); }

    qv::RefPtr<QVXMLElement> targetElement() const { return qv::RefPtr<QVXMLElement>(m_targetElement.get()); }
    const std::optional<QString>& selectPath() const { return m_selectPath; }
    QVPathController* pathController() const { return m_pathController.get(); }
    QVXMLElement* defaultElement() const { return m_defaultElement.get(); }
    const std::vector<qv::Ref<QVXMLNode>>& templateElements() const { return m_templateElements; }
    QVTemplateDelegate* delegate() const { return m_delegate; }

    // Binds (or rebinds) the path controller to `context` and the select path.
    virtual void processUsingContext(const QVPathContext& context);
    // Rewrites the element from the path's values.
    virtual void updateTargetElement() = 0;

    void observeValueForKeyPath(const QString& keyPath, qv::Object* object, const qv::KeyValueChange& change, const void* context) override;

protected:
    void setPathController(qv::RefPtr<QVPathController> controller);
    // The element's authored children again, as deep copies.
    void restoreTemplateElements(QVXMLElement& target) const;

private:
    qv::WeakPtr<QVXMLElement> m_targetElement;
    std::optional<QString> m_selectPath;
    qv::RefPtr<QVPathController> m_pathController;
    qv::RefPtr<QVXMLElement> m_defaultElement;
    std::vector<qv::Ref<QVXMLNode>> m_templateElements;
    QVTemplateDelegate* m_delegate { nullptr };
};
