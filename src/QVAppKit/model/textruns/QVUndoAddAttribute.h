#pragma once

// An undo record that adds one attribute value over a range and, when undone, puts back every attribute
// of that range as it was when the record was made. The record registers itself with the undo manager
// (which keeps it alive between undo and redo); it names no action. It holds the undo manager weakly,
// so that the manager and its actions do not keep each other alive.
//
// Use: make it, then call `redo` once to apply the change.

#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/UndoManager.h"
#include "platform/foundation/Value.h"
#include "platform/layout/Forward.h"

#include <QList>

class QVAttributeRun;

class QVUndoAddAttribute : public qv::Object {
public:
    QVUndoAddAttribute(const QString& attributeName, const qv::Value& attributeValue, qv::Range range,
        const qv::Ref<qv::LayoutManager>& layoutManager, qv::UndoManager& undoManager);
    ~QVUndoAddAttribute() override;

    void redo();
    void undo();

    qv::TextStorage* textStorage() const;
    qv::UndoManager* undoManager() const { return m_undoManager.get(); }
    qv::Range range() const { return m_range; }
    const QString& attributeName() const { return m_attributeName; }
    const qv::Value& attributeValue() const { return m_attributeValue; }

    // The attribute dictionaries of the stored range now.
    QList<qv::Ref<QVAttributeRun>> collectStyleRuns() const;

    QString className() const override { return QStringLiteral("QVUndoAddAttribute"); }

private:
    void tellTextView();

    qv::Range m_range;
    QString m_attributeName;
    qv::Value m_attributeValue;
    QList<qv::Ref<QVAttributeRun>> m_styleRuns;
    qv::Ref<qv::LayoutManager> m_layoutManager;
    qv::WeakPtr<qv::UndoManager> m_undoManager;
};
