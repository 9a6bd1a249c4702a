/*
 * Edits the values of one field as linked titles separated by commas. Typing changes the text and
 * marks the row; validateEditing later splits the text, finds or makes an item for each title and
 * brings the model in line. That happens on a comma, with the next change after a final
 * completion, on Tab or Return, and when the selection leaves the row. While the model is written,
 * ignoresUpdates holds back observeStatement, which would redraw the row. A validation that
 * changed something is kept as a Validation, from which undo and redo run in turn.
 */
#include "QVAppKit/editors/sheets/QVResourcePropertyElement.h"

#include "QVAppKit/editors/sheets/QVSheetCommandTarget.h"
#include "QVAppKit/editors/sheets/QVXMLStorageDocument.h"

#include "QVRDF/RDFClassDescription.h"
#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"
#include "QVRDF/RDFResource.h"
#include "QVWP/storage/QVXMLStorage.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVLinkSpan.h"

#include "platform/foundation/Exception.h"
#include "platform/foundation/UndoManager.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/MutableAttributedString.h"

QVResourcePropertyElement::~QVResourcePropertyElement()
{
    setPropertyValues({});
}

QString QVResourcePropertyElement::rangeClass() const
{
    qv::RefPtr<RDFPropertyDescription> description = propertyDescription();
    return description ? description->rdfsRange() : QString();
}

// Values ---------------------------------------------------------------------------------------------

void QVResourcePropertyElement::setPropertyValues(const QList<qv::Ref<RDFResource>>& values)
{
    // Every value's title is shown: a new title shows at once.
    for (const qv::Ref<RDFResource>& old : m_propertyValues)
        stopObserving(*old, QVTitleProperty);
    m_propertyValues = values;
    for (const qv::Ref<RDFResource>& value : m_propertyValues)
        observe(*value, QVTitleProperty);
}

void QVResourcePropertyElement::updatePropertyValues()
{
    QList<qv::Ref<RDFResource>> values;
    if (resource() && property()) {
        for (const qv::Ref<RDFItem>& item : resource()->valuesForProperty(propertyURI())) {
            auto* value = dynamic_cast<RDFResource*>(item.ptr());
            QV_ASSERT(value, QStringLiteral("The value of a resource property is not a resource"));
            values.append(qv::Ref<RDFResource>(*value));
        }
    }
    setPropertyValues(values);
}

qv::Ref<qv::AttributedString> QVResourcePropertyElement::valueRepresentation()
{
    const qv::ValueDictionary attributes = styleAttributes();
    qv::Ref<qv::MutableAttributedString> text = qv::MutableAttributedString::create(QString(), attributes);
    // Titles are joined with a comma and a space, a form validateEditing can split and trim again:
    // Anna and Bob give "Anna, Bob".
    for (qsizetype i = 0; i < m_propertyValues.size(); ++i) {
        if (i > 0)
            text->appendString(QStringLiteral(", "), attributes);
        text->appendAttributedString(*linkedTitle(*m_propertyValues[i], attributes));
    }
    return qv::Ref<qv::AttributedString>(*text);
}

void QVResourcePropertyElement::observeStatement(const RDFStatement*, const RDFStatement*)
{
    // Validation, undo and redo set this while they write several statements, and call
    // updatePropertyValues themselves afterwards.
    if (ignoresUpdates())
        return;
    updatePropertyValues();
    updateContent();
}

// Typing ---------------------------------------------------------------------------------------------

void QVResourcePropertyElement::updateRange(qv::Range replaced, qint64 change)
{
    if (applyEdit(replaced, change))
        m_needsValidation = true;
}

std::vector<qv::Range> QVResourcePropertyElement::filteredRangesForUserTextChange(qv::Range proposed)
{
    // A selection is cut down to its editable part; a caret is accepted at both ends of it. With
    // an editable range of 10 to 15, a change of 8 to 12 becomes 10 to 12, a caret at 15 passes
    // and one at 16 is refused.
    const qv::Range editable = editableRange();
    if (proposed.length != 0) {
        const qv::Range part = qv::Range::intersection(proposed, editable);
        return part.length == 0 ? std::vector<qv::Range>() : std::vector<qv::Range> { part };
    }
    if (proposed.location >= editable.location && proposed.location <= editable.end())
        return { proposed };
    return {};
}

bool QVResourcePropertyElement::shouldChangeTextInRange(qv::Range range, const QString& replacement, QVSheetCommandTarget& target)
{
    if (!QVPropertyElement::shouldChangeTextInRange(range, replacement, target))
        return false;
    QVXMLStorageDocument* document = storageDocument();
    // Completion is asked for at the end of the text being put in: "ab" typed at 12 starts the
    // timer for 14. After a final completion the timer is stopped instead.
    if (QVSheetModelSource* controller = document ? document->controller() : nullptr) {
        if (m_needsImmediateValidation)
            controller->stopCompletionTimer();
        else
            controller->startCompletionTimerAtIndex(range.location + replacement.size());
    }
    // A comma ends a title, so the titles standing in the row are linked now. Validation reads the
    // storage as it is at this call.
    if (m_needsImmediateValidation || replacement.contains(u','))
        validateEditing(target.undoManager());
    return true;
}

bool QVResourcePropertyElement::doCommand(const QString& command, QVSheetCommandTarget& target)
{
    if (command == InsertTabCommand || command == InsertBacktabCommand) {
        endEditing(target.undoManager());
        return QVPropertyElement::doCommand(command, target);
    }
    if (command == QLatin1String("insertNewline:") || command == QLatin1String("insertNewlineIgnoringFieldEditor:")) {
        // No line break goes in, as the command counts as handled. The editable range is read
        // after endEditing, because the redraw may have changed its length.
        endEditing(target.undoManager());
        target.setSelectedRange(editableRange());
        return true;
    }
    return false;
}

void QVResourcePropertyElement::didChangeSelection(qv::Range, qv::Range now, QVSheetCommandTarget& target)
{
    // An undo or redo that moves the selection gives back a state exactly: linking the row's typed
    // titles then would change the model behind the manager's back. They are linked when the user leaves.
    if (qv::UndoManager* undo = target.undoManager(); undo && (undo->isUndoing() || undo->isRedoing()))
        return;
    // Both ends count as inside: for a row from 20 to 30, a caret at 30 is still in the row and
    // one at 31 has left it. A row without pending changes is left alone.
    const qv::Range own = range();
    const bool inside = now.location >= own.location && now.end() <= own.end();
    if (m_needsValidation && !inside)
        endEditing(target.undoManager());
}

// Completion -----------------------------------------------------------------------------------------

QMap<QString, qv::Ref<RDFResource>> QVResourcePropertyElement::completionsForPartialWord(const QString& partial) const
{
    QMap<QString, qv::Ref<RDFResource>> completions;
    RDFModel* model = resource() ? resource()->model() : nullptr;
    if (!model)
        return completions;
    const QString type = rangeClass();
    // Only items whose class name equals the field's range are offered, so a subclass under
    // another name is not. An empty partial word matches each title.
    for (const qv::Ref<RDFResource>& subject : model->subjects()) {
        qv::RefPtr<RDFClassDescription> description = subject->rdfClassDescription();
        if (!description || description->name() != type)
            continue;
        const QString title = subject->title();
        if (!title.startsWith(partial, Qt::CaseSensitive))
            continue;
        // Values already in the row are left out by identity, so another item with the same title
        // can still be offered.
        const bool current = std::any_of(m_propertyValues.begin(), m_propertyValues.end(), [&](const qv::Ref<RDFResource>& value) { return value.ptr() == subject.ptr(); });
        if (!current)
            completions.insert(title, subject);
    }
    return completions;
}

std::optional<QStringList> QVResourcePropertyElement::completionsForPartialWordRange(qv::Range range)
{
    QVXMLStorage* storage = textStorage();
    if (!storage)
        return QStringList();
    // QMap keeps its keys sorted.
    return completionsForPartialWord(storage->string().mid(range.location, range.length)).keys();
}

std::optional<bool> QVResourcePropertyElement::shouldInsertCompletion(const QString& completion, qv::Range partialWordRange, bool isFinal)
{
    // A final completion as long as the partial word leaves nothing more to insert, such as
    // "Budget" over a range of 6. The next text change then validates at once instead of waiting
    // for a comma.
    if (isFinal && completion.size() == partialWordRange.length) {
        stopCompletion();
        m_needsImmediateValidation = true;
    }
    return true;
}

void QVResourcePropertyElement::stopCompletion()
{
    QVXMLStorageDocument* document = storageDocument();
    if (QVSheetModelSource* controller = document ? document->controller() : nullptr)
        controller->stopCompletionTimer();
}

// Validation -----------------------------------------------------------------------------------------

qv::RefPtr<RDFResource> QVResourcePropertyElement::representedObjectForEditingString(const QString& text) const
{
    if (text.isEmpty())
        return nullptr;
    // The row's own values are tried first: if two items are called Anna, the one already linked
    // stays linked instead of being swapped for the other. The match is exact, case included.
    for (const qv::Ref<RDFResource>& value : m_propertyValues) {
        if (value->title() == text)
            return qv::RefPtr<RDFResource>(value.ptr());
    }
    RDFModel* model = resource() ? resource()->model() : nullptr;
    if (!model)
        return nullptr;
    const QString type = rangeClass();
    for (const qv::Ref<RDFResource>& subject : model->subjects()) {
        qv::RefPtr<RDFClassDescription> description = subject->rdfClassDescription();
        if (description && description->name() == type && subject->title() == text)
            return qv::RefPtr<RDFResource>(subject.ptr());
    }
    return nullptr;
}

bool QVResourcePropertyElement::ensureToken(const QString& title, qv::Range range, RDFResource& resource)
{
    QVXMLStorage* storage = textStorage();
    QV_ASSERT(storage->string().mid(range.location, range.length) == title, QStringLiteral("The token's text is not the title it is made for"));
    qv::Range run;
    // The lookup is limited to the range, so the test passes only if one span covers the whole
    // title. False means the right link was already there, and validateEditing then records no
    // token for undo to strip.
    const qv::Value span = storage->attribute(QVTextSpanAttributeName, range.location, &run, range);
    auto* link = span.object<QVLinkSpan>();
    if (link && run.location <= range.location && run.end() >= range.end() && link->link().toString() == resource.stringValue())
        return false;
    auto token = qv::make<QVLinkSpan>(qv::Value(resource.stringValue()));
    token->setEditable(false);
    storage->beginEditing();
    storage->addAttribute(QVTextSpanAttributeName, qv::Value(token), range);
    storage->addAttribute(qv::LinkAttributeName, qv::Value(resource.stringValue()), range);
    storage->endEditing();
    return true;
}

// What one validation changed, to take it back and to do it again.
struct QVResourcePropertyElement::Validation {
    // Where a title was linked and what it read. Undo and redo touch the place only if the same
    // text is still there.
    struct Token {
        qv::Range range;
        QString title;
        qv::Ref<RDFResource> item;
    };
    QList<qv::Ref<RDFResource>> added;
    QList<qv::Ref<RDFResource>> removed;
    // Items created for titles that matched none. Undo deletes them after taking out the links in
    // added.
    QList<qv::Ref<RDFResource>> made;
    QList<Token> tokens;
    bool isEmpty() const { return added.isEmpty() && removed.isEmpty() && made.isEmpty() && tokens.isEmpty(); }
};

void QVResourcePropertyElement::registerUndo(qv::UndoManager& undo, Validation validation)
{
    // The manager runs its own actions, so they may point at it.
    qv::UndoManager* manager = &undo;
    qv::RefPtr<QVResourcePropertyElement> self(this);
    undo.registerUndo(this, [self, validation, manager] {
        RDFResource* subject = self->resource();
        if (!subject || !subject->model())
            return;
        // Held back so that the single changes do not redraw the row over the typed text. Links
        // are undone before the made items are deleted, and the statements the deletion returns
        // are kept for redo.
        self->setIgnoresUpdates(true);
        for (const qv::Ref<RDFResource>& value : validation.added)
            subject->removeValue(*value, self->propertyURI());
        for (const qv::Ref<RDFResource>& value : validation.removed)
            subject->addValue(*value, self->propertyURI());
        RDFStatementList deleted;
        for (const qv::Ref<RDFResource>& item : validation.made)
            deleted.append(subject->model()->deleteResource(*item));
        self->setIgnoresUpdates(false);
        self->updatePropertyValues();
        // The typed titles stay as text, to be linked again when the row is left.
        QVXMLStorage* storage = self->textStorage();
        if (storage && self->isInserted()) {
            storage->beginEditing();
            for (const Validation::Token& token : validation.tokens) {
                // Later typing may have moved or changed the text: a range that runs past the end
                // or reads differently is left as it is.
                if (token.range.end() > storage->length() || storage->string().mid(token.range.location, token.range.length) != token.title)
                    continue;
                storage->removeAttribute(QVTextSpanAttributeName, token.range);
                storage->removeAttribute(qv::LinkAttributeName, token.range);
            }
            storage->endEditing();
        }
        self->m_needsValidation = !validation.tokens.isEmpty() || !validation.added.isEmpty();
        manager->registerUndo(self.get(), [self, validation, manager, deleted] { self->redoValidation(*manager, validation, deleted); });
    });
}

void QVResourcePropertyElement::redoValidation(qv::UndoManager& undo, const Validation& validation, const RDFStatementList& deleted)
{
    RDFResource* subject = resource();
    if (!subject || !subject->model())
        return;
    // The items it made come back as they were, under their own URIs.
    setIgnoresUpdates(true);
    // The statements come first, because the values linked next can include the items they bring
    // back.
    subject->model()->addStatements(deleted);
    for (const qv::Ref<RDFResource>& value : validation.added)
        subject->addValue(*value, propertyURI());
    for (const qv::Ref<RDFResource>& value : validation.removed)
        subject->removeValue(*value, propertyURI());
    setIgnoresUpdates(false);
    updatePropertyValues();
    QVXMLStorage* storage = textStorage();
    if (storage && isInserted()) {
        for (const Validation::Token& token : validation.tokens) {
            if (token.range.end() <= storage->length() && storage->string().mid(token.range.location, token.range.length) == token.title)
                (void)ensureToken(token.title, token.range, *token.item);
        }
    }
    m_needsValidation = false;
    // The same record is registered again, so undo and redo can keep alternating.
    registerUndo(undo, validation);
}

void QVResourcePropertyElement::validateEditing(qv::UndoManager* undo)
{
    if (!resource() || !property() || !resource()->model() || !isInserted() || !textStorage())
        return;
    const qv::Range editable = editableRange();
    const QString text = textStorage()->string().mid(editable.location, editable.length);
    QList<qv::Ref<RDFResource>> values;
    Validation done;
    qsizetype searchFrom = 0;
    for (const QString& piece : text.split(u',')) {
        const QString title = piece.trimmed();
        if (title.isEmpty())
            continue;
        // Each search starts behind the title before, so a short title is not found inside an
        // earlier one: in "Anna, An" the second search starts at 4 and finds 6, not 0.
        const qsizetype found = text.indexOf(title, searchFrom);
        if (found >= 0)
            searchFrom = found + title.size();
        qv::RefPtr<RDFResource> item = representedObjectForEditingString(title);
        if (!item) {
            // Nothing matched, so the controller is asked for an item of the field's range, which
            // takes the typed title. If none can be made, the piece is skipped and gets no link.
            QVXMLStorageDocument* document = storageDocument();
            QVSheetModelSource* controller = document ? document->controller() : nullptr;
            item = controller ? controller->makeResourceOfType(rangeClass()) : nullptr;
            if (item) {
                item->setTitle(title);
                done.made.append(qv::Ref<RDFResource>(*item));
            }
        }
        if (!item)
            continue;
        // An item typed twice counts once: in "Anna, Bob,, Anna" the empty piece and the second
        // Anna are passed over, which leaves two values.
        const bool listed = std::any_of(values.begin(), values.end(), [&](const qv::Ref<RDFResource>& value) { return value.ptr() == item.get(); });
        if (listed)
            continue;
        values.append(qv::Ref<RDFResource>(*item));
        // The found position is relative to the editable text, while the storage counts from its
        // own start: Bob found at 6 in a field starting at 20 gives location 26 and length 3.
        const qv::Range token { editable.location + found, title.size() };
        if (found >= 0 && ensureToken(title, token, *item))
            done.tokens.append({ token, title, qv::Ref<RDFResource>(*item) });
    }
    setIgnoresUpdates(true);
    const QList<qv::Ref<RDFResource>> current = m_propertyValues;
    const auto contains = [](const QList<qv::Ref<RDFResource>>& list, const RDFResource& item) {
        return std::any_of(list.begin(), list.end(), [&](const qv::Ref<RDFResource>& value) { return value.ptr() == &item; });
    };
    // Only the difference is written: with A and B linked and B and C typed, C is added and A
    // removed. The same titles in another order write nothing.
    for (const qv::Ref<RDFResource>& value : values) {
        if (!contains(current, *value)) {
            resource()->addValue(*value, propertyURI());
            done.added.append(value);
        }
    }
    for (const qv::Ref<RDFResource>& value : current) {
        if (!contains(values, *value)) {
            resource()->removeValue(*value, propertyURI());
            done.removed.append(value);
        }
    }
    setIgnoresUpdates(false);
    updatePropertyValues();
    m_needsValidation = false;
    m_needsImmediateValidation = false;
    // A validation that changed nothing leaves no empty undo step. Without a manager the changes
    // stand, but no undo is registered.
    if (undo && !done.isEmpty())
        registerUndo(*undo, std::move(done));
}

void QVResourcePropertyElement::endEditing(qv::UndoManager* undo)
{
    // Validation has to come first: updateContent shows the row's values again, and typed titles
    // not yet linked would be lost.
    validateEditing(undo);
    updateContent();
}
