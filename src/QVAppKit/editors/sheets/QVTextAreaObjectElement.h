#pragma once

// The editor of a sheet's text fields and text areas: one literal value of an RDF property of a project
// item (plain, or rich as an XML literal), shown in the sheet's text as the value's text and one newline,
// and written back to the model on every edit. Without a value it shows the authored default text; the
// first character typed creates the value (over a prompt marked as default text, it replaces the prompt),
// deleting the last removes it. A text field ("text-field")
// holds one line: a newline is refused with a beep and Return selects the field.
//
// It binds when it loads, from its "resource" and "property" parameters, and again whenever a parameter's
// attributes change. Programming errors: "Model property not set in owner document", "QVTextAreaObjectElement
// is not loaded in reflow", "Unexpected results for editableRange", "Literal class should be RDFXMLLiteral",
// "%1 received unexpected event %2".

#include "QVAppKit/editors/sheets/QVObjectElement.h"

#include "QVRDF/RDFStatement.h"
#include "QVXML/QVXMLEvent.h"

#include "platform/text/AttributedString.h"

class RDFItem;
class RDFResource;

class QVTextAreaObjectElement : public QVObjectElement, public RDFStatementObserver, public QVXMLEventListener {
public:
    explicit QVTextAreaObjectElement(xmlNodePtr node);
    QVTextAreaObjectElement(const QString& qualifiedName, const QString& uri);
    ~QVTextAreaObjectElement() override;
    QString className() const override { return QStringLiteral("QVTextAreaObjectElement"); }

    using QVXMLElement::setAttribute;
    void setAttribute(const QString& qualifiedName, const QString& uri, const QString& value) override;
    bool isTextField() const { return m_isTextField; }
    bool isXMLLiteral() const { return m_isXMLLiteral; }

    void doLoad() override;
    void doUnload() override;

    // Binding.
    RDFResource* resource() const { return m_resource.get(); }
    void setResource(RDFResource* resource);
    const QString& propertyURI() const { return m_propertyURI; }
    void setPropertyURI(const QString& uri);
    RDFItem* textLiteral() const { return m_textLiteral.get(); }
    void updateParams();
    void updateTextLiteral();
    void updateContent();
    const qv::RefPtr<qv::AttributedString>& defaultContent() const { return m_defaultContent; }
    // The prompt to put back into a field the writer has just emptied: its default text, when that is
    // marked as default text and the field shows nothing and holds no value; null otherwise.
    qv::RefPtr<qv::AttributedString> promptForEmptiedField();

    // Flow.
    void updateRange(qv::Range replaced, qint64 change) override;
    void updateAttributeRanges(std::span<const qv::Range> sorted) override { updateEachAttributeRange(sorted); }
    qv::Range editableRange() override;
    QString innerText();
    using QVXMLStorageElement::setInnerXML;
    void setInnerXML(const QString& xml) override;
    bool canEditAttributes() const override { return m_isXMLLiteral; }

    // Text-view hooks.
    bool doCommand(const QString& command, QVSheetCommandTarget& target) override;
    bool shouldChangeTextInRange(qv::Range range, const QString& replacement, QVSheetCommandTarget& target) override;
    std::optional<std::vector<qv::Range>> filteredRangesForSelection(qv::Range proposed) override;
    std::vector<qv::Range> filteredRangesForUserTextChange(qv::Range proposed) override;
    // The item's title field: Return selects it; other text fields Tab on; text areas take both keys.
    QVSheetFieldKind sheetFieldKind() const override;

    // Observers.
    void observeStatement(const RDFStatement* oldStatement, const RDFStatement* newStatement) override;
    void willDeleteResource(RDFResource& resource) override;
    void handleEvent(QVXMLEvent& event) override;

protected:
    bool showsContent() const override { return true; }

private:
    void stopObserving();
    void bind();
    void writeBack(qv::Range replaced, qint64 change, qv::Range before);
    qv::Ref<qv::AttributedString> textOfEditableRange();
    bool showsDefaultText(qv::Range range);

    bool m_isTextField { false };
    bool m_isXMLLiteral { false };
    bool m_ignoreUpdates { false };
    bool m_listening { false };
    qv::RefPtr<RDFResource> m_resource;
    QString m_propertyURI;
    qv::RefPtr<RDFItem> m_textLiteral;
    qv::RefPtr<qv::AttributedString> m_defaultContent;
};
