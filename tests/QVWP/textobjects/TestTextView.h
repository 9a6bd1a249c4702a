#pragma once

// A small text view over a storage for the tests of objects that ride in text: it answers the change
// protocol as told, records what it is asked, and keeps temporary attributes in a plain list.

#include "QVWP/textobjects/QVTextViewInterface.h"

#include <QStringList>

class TestTextView : public QVTextViewInterface {
public:
    explicit TestTextView(qv::RefPtr<qv::TextStorage> storage)
        : storage(std::move(storage)) { }

    qv::TextStorage* textStorage() const override { return storage.get(); }

    bool shouldChangeTextInRange(qv::Range range, const std::optional<QString>& replacement) override
    {
        log.append(QStringLiteral("should change %1 to %2").arg(range.toString(), replacement.value_or(QStringLiteral("(attributes)"))));
        return allowsChanges;
    }
    void didChangeText() override { log.append(QStringLiteral("did change")); }

    qv::Range rangeForUserTextChange() const override { return userChangeRange; }
    QList<qv::Range> selectedRanges() const override { return { selection }; }
    void setSelectedRange(qv::Range range) override { selection = range; }
    qv::ValueDictionary typingAttributes() const override { return typing; }
    void setTypingAttributes(const qv::ValueDictionary& attributes) override { typing = attributes; }
    qv::UndoManager* undoManager() const override { return undo.get(); }

    void addTemporaryAttribute(const QString& name, const qv::Value& value, qv::Range range) override
    {
        temporary.append(QStringLiteral("+%1 %2").arg(name, range.toString()));
        temporaryValues.append(value);
    }
    void removeTemporaryAttribute(const QString& name, qv::Range range) override
    {
        temporary.append(QStringLiteral("-%1 %2").arg(name, range.toString()));
    }

    std::optional<QRectF> boundingRectForCharacterRange(qv::Range range) const override
    {
        if (!hasLayout)
            return std::nullopt;
        // Ten points per character on one line twenty points high.
        return QRectF(range.location * 10.0, 0.0, range.length * 10.0, 20.0);
    }
    QPointF textContainerOrigin() const override { return origin; }

    qv::RefPtr<qv::TextStorage> storage;
    bool allowsChanges { true };
    qv::RefPtr<qv::UndoManager> undo;
    bool hasLayout { true };
    QPointF origin { 5.0, 7.0 };
    qv::Range userChangeRange { 0, 0 };
    qv::Range selection { 0, 0 };
    qv::ValueDictionary typing;
    QStringList log;
    QStringList temporary;
    QList<qv::Value> temporaryValues;
};
