#pragma once

// template="value-of": the element shows the last value of its path as its content (parsed as XML; a
// value that is not text by its description) or, without a value, its authored content again. Edits
// inside the element (a subtree-modified event) write its inner text back through the path; while it
// writes, and while it rewrites the element itself, it neither rewrites nor writes back.

#include "QVAppKit/editors/sheets/QVTemplate.h"

#include "QVXML/QVXMLEvent.h"

class QVValueOfTemplate : public QVTemplate, public QVXMLEventListener {
public:
    QVValueOfTemplate(QVXMLElement& element, QVTemplateDelegate* delegate);
    ~QVValueOfTemplate() override;
    QString className() const override { return QStringLiteral("QVValueOfTemplate"); }

    bool isEditing() const { return m_editing; }
    void updateTargetElement() override;
    void handleEvent(QVXMLEvent& event) override;

private:
    bool m_editing { false };
    bool m_updating { false };
};
