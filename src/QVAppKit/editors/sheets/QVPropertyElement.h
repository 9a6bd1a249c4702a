#pragma once

// One row of a sheet's property list: a label token naming an RDF property of a project item and the
// item's value for it, flowed as the two cells of one text-table row ("<label>\n<value>\n"). The user
// edits the value in place; every edit writes the typed text back as a plain literal (the last value of
// the property; deleting every character removes it), and changes made elsewhere rebuild the row (on the
// next run-loop turn while a text area of the sheet is being edited). A resource value shows its title
// ("Untitled" without one) as a link.
//
// Made only by the property list, which gives it resource, property and row index. Programming errors:
// "%1 is not loaded in reflow", "Editing resource property", an empty value range.

#include "QVAppKit/editors/sheets/QVTextTableBlock.h"
#include "QVAppKit/editors/sheets/QVTokenAttachmentCell.h"
#include "QVAppKit/editors/sheets/QVXMLStorageElement.h"

#include "QVRDF/RDFStatement.h"

#include "platform/text/AttributedString.h"

class RDFItem;
class RDFPropertyDescription;
class RDFResource;

// The element rows are appended to (the property list): it owns their text table.
class QVPropertyRowOwner {
public:
    virtual ~QVPropertyRowOwner() = default;
    virtual qv::RefPtr<QVTextTable> table() const = 0;
};

class QVPropertyElement : public QVXMLStorageElement, public RDFStatementObserver, public QVTokenAttachmentCellDelegate {
public:
    static constexpr double DefaultLabelCellWidth = 150.0;

    explicit QVPropertyElement(xmlNodePtr node);
    QVPropertyElement(const QString& qualifiedName, const QString& uri);
    ~QVPropertyElement() override;
    QString className() const override { return QStringLiteral("QVPropertyElement"); }

    RDFResource* resource() const { return m_resource.get(); }
    void setResource(RDFResource* resource);
    // The property's own resource: its URI names the property.
    RDFResource* property() const { return m_property.get(); }
    void setProperty(RDFResource* property);
    QString propertyURI() const;
    qv::RefPtr<RDFPropertyDescription> propertyDescription() const;
    RDFItem* propertyValue() const { return m_propertyValue.get(); }
    void setPropertyValue(RDFItem* value);
    virtual void updatePropertyValues();
    void updatePropertyValue(RDFItem* value);
    bool propertyValueIsLiteral() const;

    qint64 rowIndex() const { return m_rowIndex; }
    void setRowIndex(qint64 index) { m_rowIndex = index; }
    // The width the label's paragraph needs: its token and the newline ending it.
    double labelWidth() const { return m_labelWidth; }
    double defaultLabelCellWidth() const { return m_defaultLabelCellWidth; }
    void setLabelCellWidth(double width);
    const qv::RefPtr<QVTextTableBlock>& labelCell() const { return m_labelCell; }
    const qv::RefPtr<qv::AttributedString>& content() const { return m_content; }
    void setContent(const qv::AttributedString& content);
    // The parent list's text table.
    qv::RefPtr<QVTextTable> table() const;

    qv::Range labelRange() const;
    qv::Range valueRange() const;
    qv::Range editableRange() override;
    bool isEditable() const override { return true; }

    void doLoad() override;
    void doUnload() override;
    qint64 insertIntoFlow(qv::MutableAttributedString& storage, qint64 location) override;
    void removeFromFlow(qv::MutableAttributedString& storage, qint64 location) override;
    qint64 reflow(qv::MutableAttributedString& storage, qint64 location) override;
    void updateRange(qv::Range replaced, qint64 change) override;
    void updateAttributeRanges(std::span<const qv::Range> sorted) override { updateEachAttributeRange(sorted); }

    std::optional<std::vector<qv::Range>> filteredRangesForSelection(qv::Range proposed) override;
    std::vector<qv::Range> filteredRangesForUserTextChange(qv::Range proposed) override;
    bool shouldChangeTextInRange(qv::Range range, const QString& replacement, QVSheetCommandTarget& target) override;
    QVSheetFieldKind sheetFieldKind() const override { return QVSheetFieldKind::PropertyField; }

    void observeStatement(const RDFStatement* oldStatement, const RDFStatement* newStatement) override;

    // While the pointer is over the label, the value it names is shaded.
    void tokenMouseEntered(QVTokenAttachmentCell& cell, QRectF rect, qv::Range range, QVTextViewInterface& view) override;
    void tokenMouseExited(QVTokenAttachmentCell& cell, QRectF rect, qv::Range range, QVTextViewInterface& view) override;

protected:
    void updateContent();
    virtual qv::Ref<qv::AttributedString> valueRepresentation();
    // A resource's title as a not-editable link to it.
    qv::Ref<qv::AttributedString> linkedTitle(RDFResource& value, const qv::ValueDictionary& attributes) const;
    // Applies an edit to the row's lengths; true when it lay inside the value.
    bool applyEdit(qv::Range replaced, qint64 change);
    bool ignoresUpdates() const { return m_ignoreUpdates; }
    void setIgnoresUpdates(bool ignore) { m_ignoreUpdates = ignore; }
    QString editableText() const;
    void observe(RDFResource& subject, const QString& property);
    void stopObserving(RDFResource& subject, const QString& property);

private:
    qv::Ref<qv::AttributedString> labelRepresentation();
    // The label token of the current content stops calling this row.
    void releaseLabelToken();
    void writeLiteral();
    void stopObservingPair();
    void startObservingPair();

    qv::RefPtr<RDFResource> m_resource;
    qv::RefPtr<RDFResource> m_property;
    qv::RefPtr<RDFItem> m_propertyValue;
    qv::RefPtr<qv::AttributedString> m_content;
    qv::RefPtr<QVTextTableBlock> m_labelCell;
    qint64 m_rowIndex { 0 };
    double m_labelWidth { 0 };
    double m_defaultLabelCellWidth { DefaultLabelCellWidth };
    qint64 m_labelLength { 0 };
    qint64 m_valueLength { 0 };
    bool m_ignoreUpdates { false };
    // Deferred refreshes hold this; it goes when the row does.
    std::shared_ptr<bool> m_alive { std::make_shared<bool>(true) };
};
