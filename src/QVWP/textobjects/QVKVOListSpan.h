#pragma once

// A KVO span that shows a list of objects (the value of `keyPath` on `objectValue`) as a bulleted list,
// one paragraph per object, each filled from the item template by a QVKVOListItemSpan. The list span is
// never edited itself: edits go to the one part span they fall in, and a change that touches two parts,
// or none, is refused.

#include "QVWP/textobjects/QVKVOTextSpan.h"

#include "platform/text/AttributedString.h"

class QVKVOListSpan : public QVKVOTextSpan, public QVTextSpanDelegate {
public:
    QVKVOListSpan();

    // The first run inside `range` whose part is `part`, or (NotFound, 0).
    qv::Range rangeOfTextSpanPart(const QVTextSpan& part, qv::Range range, const QVTextViewInterface& textView) const;
    qv::Ref<qv::AttributedString> attributedString();

    bool shouldChangeTextInRange(qv::Range affected, const std::optional<QString>& replacement, qv::Range range,
        QVTextViewInterface& textView) override;
    void didChangeTextInRange(qv::Range range, QVTextViewInterface& textView) override;
    void updateRange(qv::Range range, QVTextViewInterface& textView) override;
    // A list span is never edited itself: these fail a parameter assertion.
    void beginEditingAtLocation(qint64 location, qv::Range range, QVTextViewInterface& textView) override;
    void endEditingInRange(qv::Range range, QVTextViewInterface& textView) override;
    // Whole paragraphs when the selection spans parts; otherwise the part under the selection decides.
    qv::Range willChangeSelectionToRange(qv::Range proposed, qv::Range range, QVTextViewInterface& textView);
    QList<qv::Range> rolloverRangesInRange(qv::Range range, const QVTextViewInterface& textView) const override;
    // Whether a part was being edited at the last selection change.
    bool partIsEditing() const { return m_editingFromParts; }

    void textSpanNeedsUpdate(QVTextSpan& span) override;
    qv::RefPtr<qv::Object> textSpanObjectForTitle(QVTextSpan& span, const QString& title) override;
    qv::ValueArray textSpanObjectsOfType(QVTextSpan& span, const qv::Value& type, const QString& prefix) override;

    const QString& listItemVariable() const { return m_listItemVariable; }
    void setListItemVariable(const QString& variable) { m_listItemVariable = variable; }
    const QString& listItemTemplate() const { return m_listItemTemplate; }
    void setListItemTemplate(const QString& text) { m_listItemTemplate = text; }

    QString className() const override { return QStringLiteral("QVKVOListSpan"); }

private:
    QString m_listItemVariable;
    QString m_listItemTemplate;
    bool m_editingFromParts { false };
};
