#pragma once

// The property row of an object property: every item the property points to, as comma-separated titles,
// each a link to its item. Typing completes titles of items of the property's range class; a comma,
// Tab, Return or leaving the row validates: each typed title becomes a link to the item of that title
// or, when there is none, to a new item of the range class (made by the sheet's controller), and the
// model then holds exactly the typed items, in order. Leaving, Tab and Return rebuild the text from the
// model.

#include "QVAppKit/editors/sheets/QVPropertyElement.h"

#include <QMap>

class QVResourcePropertyElement : public QVPropertyElement {
public:
    using QVPropertyElement::QVPropertyElement;
    ~QVResourcePropertyElement() override;
    QString className() const override { return QStringLiteral("QVResourcePropertyElement"); }

    const QList<qv::Ref<RDFResource>>& propertyValues() const { return m_propertyValues; }
    void updatePropertyValues() override;
    bool needsValidation() const { return m_needsValidation; }
    // The name of the property's range class.
    QString rangeClass() const;

    void updateRange(qv::Range replaced, qint64 change) override;
    std::vector<qv::Range> filteredRangesForUserTextChange(qv::Range proposed) override;
    bool shouldChangeTextInRange(qv::Range range, const QString& replacement, QVSheetCommandTarget& target) override;
    bool doCommand(const QString& command, QVSheetCommandTarget& target) override;
    void didChangeSelection(qv::Range old, qv::Range now, QVSheetCommandTarget& target) override;
    void observeStatement(const RDFStatement* oldStatement, const RDFStatement* newStatement) override;

    // Completion: items of the range class whose titles start with `partial` (exactly), not already
    // values, by title (a later item with a title replaces an earlier one).
    QMap<QString, qv::Ref<RDFResource>> completionsForPartialWord(const QString& partial) const;
    std::optional<QStringList> completionsForPartialWordRange(qv::Range range) override;
    // A final completion that is the whole typed title validates at the next edit.
    std::optional<bool> shouldInsertCompletion(const QString& completion, qv::Range partialWordRange, bool isFinal) override;

    // The value or item of the range class with exactly that title.
    qv::RefPtr<RDFResource> representedObjectForEditingString(const QString& text) const;
    // Links the typed titles. With `undo`, undoing takes back what this did: the values it added or
    // removed, the items it made and the tokens it marked (the typed text stays).
    void validateEditing(qv::UndoManager* undo = nullptr);
    void endEditing(qv::UndoManager* undo = nullptr);

protected:
    qv::Ref<qv::AttributedString> valueRepresentation() override;

private:
    void setPropertyValues(const QList<qv::Ref<RDFResource>>& values);
    // False when the range already was that item's token.
    bool ensureToken(const QString& title, qv::Range range, RDFResource& resource);
    struct Validation;
    // Undo of a validation takes it back and registers its redo, which does it again exactly.
    void registerUndo(qv::UndoManager& undo, Validation validation);
    void redoValidation(qv::UndoManager& undo, const Validation& validation, const RDFStatementList& deleted);
    void stopCompletion();

    QList<qv::Ref<RDFResource>> m_propertyValues;
    bool m_needsValidation { false };
    bool m_needsImmediateValidation { false };
};
