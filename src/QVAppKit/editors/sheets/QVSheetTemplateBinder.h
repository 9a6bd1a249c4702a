#pragma once

// Binds the templates of a shown sheet: walks a subtree, loading what is not loaded, and gives each
// element its template (kept in the element's user data under "template") without descending into it;
// the template's own copies and children come back through the same walk. Removing a subtree's
// templates stops their observation. Elements of other namespaces hold no text and are passed over.
//
// Templates do not hold their binder, so a binder that goes first removes the templates it bound
// (a template must not outlive into its own element's teardown, where it would reach the dying element).
// A template that rebuilt its part of the sheet for values that changed is announced to the handler.

#include "QVAppKit/editors/sheets/QVTemplateDelegate.h"

#include "platform/foundation/Object.h"

#include <QString>

#include <functional>
#include <vector>

class QVXMLStorageElement;

class QVSheetTemplateBinder : public QVTemplateDelegate {
public:
    static inline const QString TemplateKey = QStringLiteral("template");

    QVSheetTemplateBinder() = default;
    ~QVSheetTemplateBinder() override;
    QVSheetTemplateBinder(const QVSheetTemplateBinder&) = delete;
    QVSheetTemplateBinder& operator=(const QVSheetTemplateBinder&) = delete;

    void processTemplates(QVXMLElement& element, const QVPathContext& context) override;
    void removeTemplates(QVXMLElement& element) override;
    void templateDidUpdateTarget(QVTemplate&) override
    {
        if (m_targetUpdateHandler)
            m_targetUpdateHandler();
    }
    void setTargetUpdateHandler(std::function<void()> handler) { m_targetUpdateHandler = std::move(handler); }

private:
    static constexpr size_t MinimumForgetGoneAt = 64;

    std::vector<qv::WeakPtr<QVXMLStorageElement>> m_bound;
    size_t m_forgetGoneAt { MinimumForgetGoneAt };
    std::function<void()> m_targetUpdateHandler;
};
