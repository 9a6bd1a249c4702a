// Applying a paragraph style to a text view's selection, and the deferred text commands it goes through.

#include "QVAppKit/editors/editor/styled/QVStyledPageController.h"

#include "QVAppKit/editors/editor/styled/QVCommandInvocation.h"
#include "QVAppKit/editors/editor/styled/QVOutlineUpkeepFeature.h"

#include "QVWP/additions/QVWPTextAdditions.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVOutline.h"

#include "platform/foundation/Exception.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/UndoManager.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/textview/TextView.h"

#include <QGuiApplication>
#include <QPointer>

namespace {

// A missing paragraph style counts as level 0, the same as one without a heading level, so the
// comparison with a style's own level needs no special case.
qint64 typingHeaderLevel(const qv::ValueDictionary& attributes)
{
    const auto* style = attributes.value(qv::ParagraphStyleAttributeName).object<qv::ParagraphStyle>();
    return style ? style->headerLevel() : 0;
}

} // namespace

qv::Range QVStyledPageController::rangeForUserParagraphAttributeChange(const qv::TextView& view)
{
    // A view that has no text or can't be edited yields a location of NotFound, which callers must
    // test before using the range.
    const qv::TextStorage* storage = view.textStorage();
    if (!storage || !view.isEditable())
        return { qv::NotFound, 0 };
    // Several selected ranges are treated as one stretch, including the text between them: {5, 3}
    // and {20, 4} become 5 to 24, then widen to whole paragraphs. Clamping the end to no less than
    // the start keeps the length from going negative.
    const QList<qv::Range> ranges = view.selectedRanges();
    const qint64 start = std::clamp<qint64>(ranges.first().location, 0, storage->length());
    const qint64 end = std::clamp<qint64>(ranges.last().end(), start, storage->length());
    return storage->paragraphRangeForRange({ start, end - start });
}

quint64 QVStyledPageController::preservedTraitsForModifiers(Qt::KeyboardModifiers modifiers)
{
    return modifiers.testFlag(Qt::AltModifier) ? 0 : PreservedTraits;
}

void QVStyledPageController::doApplyStyle(QVStyle* style)
{
    QV_ASSERT_PARAMETER(style);
    if (qv::TextView* view = activeTextView())
        applyStyle(*style, *view);
}

void QVStyledPageController::applyStyle(QVStyle& style, qv::TextView& view)
{
    const qv::Range range = rangeForUserParagraphAttributeChange(view);
    if (range.location == qv::NotFound)
        return;
    // A range starting at the end of the text holds no characters to carry attributes, as in an
    // empty text or an empty last paragraph. The style can then only go into the typing
    // attributes.
    if (range.location >= view.textStorage()->length())
        applyStyleToTypingAttributes(style, view, range);
    else
        applyStyleToParagraphs(style, view, range);
}

void QVStyledPageController::applyStyleToTypingAttributes(QVStyle& style, qv::TextView& view, qv::Range range)
{
    const qv::ValueDictionary old = view.typingAttributes();
    qv::ValueDictionary attributes = old;
    if (!attributes.contains(qv::ParagraphStyleAttributeName))
        attributes.insert(qv::ParagraphStyleAttributeName, qv::ParagraphStyle::defaultParagraphStyle());
    style.applyToAttributes(attributes);
    // The paragraph to come starts an outline entry of its own.
    if (typingHeaderLevel(old) != style.headerLevel() || QVOutlineUpkeepFeature::styleStartsSection(style))
        attributes.insert(QVOutlineElementAttributeName, entryWithRange(range, style.headerLevel()));
    setTypingAttributes(attributes, view);
}

void QVStyledPageController::applyStyleToParagraphs(QVStyle& style, qv::TextView& view, qv::Range range)
{
    // The selection is registered for undo on both sides of the text change. Undo replays steps in
    // reverse and redo turns them round again, so in either direction one selection step runs
    // after the text has changed.
    const qv::Range selection = view.selectedRange();
    setSelection(selection, view);
    QVCommandInvocation& command = prepareTextCommandWithTarget(*this);
    // The command holds the style by reference count but the view only by a guarded pointer, so a
    // view deleted before the command runs turns it into a no-op.
    QPointer<qv::TextView> target(&view);
    command.record<QVStyledPageController>([style = qv::Ref<QVStyle>(style), range, target](QVStyledPageController& controller) {
        if (target)
            controller.applyStyle(*style, range, *target);
    });
    undoManager().setActionName(qv::localizedString(QStringLiteral("Style Change")));
    // Passing no replacement string announces a change of attributes alone. If the view refuses,
    // the command never runs and didChangeText is not sent.
    if (view.shouldChangeTextInRange(range, std::nullopt)) {
        invokeTextCommand();
        view.didChangeText();
    }
    // After a successful invoke the slot is already empty and this does nothing; after a refusal
    // it drops the unused command, which would otherwise trigger the warning at the next prepare.
    conditionallyReleaseTextCommand();
    setSelection(selection, view);
}

void QVStyledPageController::applyStyle(QVStyle& style, qv::Range range, qv::TextView& view)
{
    _applyStyle(style, range, view);
    view.scrollRangeToVisible(range);
}

void QVStyledPageController::_applyStyle(QVStyle& style, qv::Range range, qv::TextView& view)
{
    qv::TextStorage& storage = *view.textStorage();
    storage.beginEditing();
    // Features hear only about the main text, before its attributes change; a view on another
    // storage is styled without telling them.
    if (&storage == &textStorage())
        tellEditorFeatures([&](QVStyledEditorEvents& feature) { feature.willApplyStyle(style, range, storage); });
    // The modifier keys are read at the moment the style is applied, not when it was chosen.
    QVWPAdditions::applyStyle(storage, style, preservedTraitsForModifiers(QGuiApplication::keyboardModifiers()), range);
    // Typing continues in the new style: with range {10, 20}, a selection starting at 14 takes the
    // attributes at 14, while one starting at 40 falls back to 10. The length test covers a range
    // that starts at the end of the text.
    const qint64 selectionStart = view.selectedRange().location;
    const qint64 source = range.contains(selectionStart) ? selectionStart : range.location;
    if (source < storage.length())
        view.setTypingAttributes(storage.attributesAtIndex(source));
    storage.endEditing();
}

void QVStyledPageController::setTypingAttributes(const qv::ValueDictionary& attributes, qv::TextView& view)
{
    // Undo calls this same method with the old attributes, which registers the opposite step and
    // so provides redo. The old value must be captured before the view is changed below.
    qv::WeakPtr<QVStyledPageController> controller(this);
    QPointer<qv::TextView> target(&view);
    undoManager().registerUndo(this, [controller, target, old = view.typingAttributes()] {
        if (controller && target)
            controller->setTypingAttributes(old, *target);
    });
    view.setTypingAttributes(attributes);
    updateStuff(view);
}

void QVStyledPageController::setSelection(qv::Range range, qv::TextView& view)
{
    qv::WeakPtr<QVStyledPageController> controller(this);
    QPointer<qv::TextView> target(&view);
    undoManager().registerUndo(this, [controller, target, old = view.selectedRange()] {
        if (controller && target)
            controller->setSelection(old, *target);
    });
    view.setSelectedRange(range);
}

// Deferred text commands ----------------------------------------------------------------------------------

QVCommandInvocation& QVStyledPageController::prepareTextCommandWithTarget(qv::Object& target)
{
    // There is a single slot, so an unfinished command is destroyed by the next one after this
    // warning. The returned reference is valid only until the command is invoked or released.
    if (m_textCommand)
        qWarning().noquote() << QStringLiteral("WARNING: Leaking text commands");
    m_textCommand = std::make_unique<QVCommandInvocation>(&target);
    return *m_textCommand;
}

void QVStyledPageController::invokeTextCommand()
{
    // Moving the command out first leaves the slot free while it runs, so the command may prepare
    // another one; it is destroyed on return.
    std::unique_ptr<QVCommandInvocation> command = std::move(m_textCommand);
    if (command)
        command->invoke();
}

void QVStyledPageController::conditionallyReleaseTextCommand() { m_textCommand.reset(); }
