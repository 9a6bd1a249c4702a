#pragma once

// The block of label and value lines a rebuilt character or section sheet shows for some properties of
// its item: per property a right-aligned label ("\t%1:\t", ending at 90 points), and the value from 99
// points on (where wrapped lines start too) as an editable span bound to the item: plain text for a
// datatype property, linked titles separated by ", " for an object property.

#include "QVWP/textobjects/QXSheetObject.h"

#include "QVRDF/RDFPropertyDescription.h"

class QXSheetObjectPropertyList : public QXSheetObject {
public:
    static constexpr double HeadIndent = 99;
    static constexpr double LabelTabLocation = 90;
    static constexpr double ValueTabLocation = 99;

    QString className() const override { return QStringLiteral("QXSheetObjectPropertyList"); }

    // The properties listed, in order.
    const QList<qv::Ref<RDFPropertyDescription>>& properties() const { return m_properties; }
    void setProperties(const QList<qv::Ref<RDFPropertyDescription>>& properties) { m_properties = properties; }
    // The base attributes of every line (the sheet's body text).
    const qv::ValueDictionary& attributes() const { return m_attributes; }
    void setAttributes(const qv::ValueDictionary& attributes) { m_attributes = attributes; }
    // The delegate of the spans made here (not owned).
    qv::Object* delegate() const { return m_delegate; }
    void setDelegate(qv::Object* delegate) { m_delegate = delegate; }

    qv::Ref<qv::AttributedString> attributedString() const override;
    // The frame of the whole paragraphs the view's selection touches.
    QRectF selectionFrameForRange(qv::Range range, const QVTextViewInterface& textView) const override;

private:
    QList<qv::Ref<RDFPropertyDescription>> m_properties;
    qv::ValueDictionary m_attributes;
    qv::Object* m_delegate { nullptr };
};
