// The text editor as the delegate of its text views: which edits may happen (none in a read-only
// project; one that would destroy outline entries whose items carry the user's own data only after a
// warning, and then from a recorded command), what typed text carries, clicks on links and markers, and
// the selection passed on to the editor pane.

#include "QuorvelApp/texteditor/QXTextController.h"

#include "QuorvelApp/textfile/QXStyledTextObject.h"

#include "QVAppKit/editor/attachments/QXResizableTextAttachmentCell.h"
#include "QVAppKit/editor/rollover/QXRolloverTextView.h"
#include "QVAppKit/editor/styled/QVCommandInvocation.h"
#include "QVAppKit/pages/textpages/QXScalingScrollView.h"
#include "QVAppKit/window/workspace/QXHistoryViewController.h"

#include "QVRDF/RDFModel.h"
#include "QVRDF/RDFResource.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVOutline.h"
#include "QVWP/textobjects/QXTextMarker.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/UndoManager.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/TextAttachment.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/panels/Alert.h"
#include "platform/ui/textview/TextView.h"

#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

namespace {

// The order of the buttons carries meaning: runDeleteWarning goes ahead only for index 1, so the
// refusing button has to stay first.
QXTextController::Warning deleteTextWarning()
{
    return { qv::localizedString(QStringLiteral("Delete Text and Collages?")),
        qv::localizedString(QStringLiteral("The selected text is linked with one or more collages. If you delete the text, Quorvel will delete the affected collages, but leave the collage items in the project.")),
        { qv::localizedString(QStringLiteral("Don't Delete")), qv::localizedString(QStringLiteral("Delete Text and Collages")) },
        QStringLiteral("deleting-text-and-sheets") };
}

// Shown when the pending change has no replacement string, which means that only attributes
// change. The button order follows the same rule as in deleteTextWarning.
QXTextController::Warning changeStyleWarning()
{
    return { qv::localizedString(QStringLiteral("Change Style and Delete Collages?")),
        qv::localizedString(QStringLiteral("The selected text is linked with one or more collages. If you change the style, Quorvel will delete the affected collages, but leave the collage items in the project.")),
        { qv::localizedString(QStringLiteral("Cancel")), qv::localizedString(QStringLiteral("Change Style")) },
        QStringLiteral("changing-formatting-and-sheets") };
}

// Its single button has index 0, and the caller does nothing but clear the warning flag, so the
// edit stays refused.
QXTextController::Warning cannotReplaceWarning()
{
    return { qv::localizedString(QStringLiteral("Can't Replace Text")),
        qv::localizedString(QStringLiteral("The text that would be replaced is linked with one or more collages.")),
        { qv::localizedString(QStringLiteral("OK")) }, QString() };
}

} // namespace

// Compares the storage and not the view, so each view showing this editor's text counts as a main
// one.
bool QXTextController::isMainTextView(const qv::TextView& view) const { return view.textStorage() == &textStorage(); }

// Edit checks ---------------------------------------------------------------------------------------------

bool QXTextController::textViewShouldChangeTextInRanges(qv::TextView& view, const QList<qv::Range>& ranges,
    const std::optional<QStringList>& replacements)
{
    if (m_readOnly)
        return false;
    for (qsizetype i = 0; i < ranges.size(); ++i) {
        // No value means a change of attributes only, which is different from an empty string, a
        // deletion. A range without a matching string is passed on as having no value.
        std::optional<QString> replacement;
        if (replacements && i < replacements->size())
            replacement = replacements->at(i);
        if (textViewShouldChangeTextInRange(view, ranges[i], replacement))
            continue;
        // The check of a single range sets this flag when it refuses because of entries with
        // notes. The edit is turned down now in any case; if the user agrees, it is carried out
        // later from the recorded command.
        if (m_deleteWarningActive)
            runDeleteWarning(view, ranges, replacements);
        return false;
    }
    // The base class is asked only once every range has passed.
    return QVStyledPageController::textViewShouldChangeTextInRanges(view, ranges, replacements);
}

bool QXTextController::textViewShouldChangeTextInRange(qv::TextView& view, qv::Range range, const std::optional<QString>& replacement)
{
    // Raised by runDeleteWarning while it repeats an edit the user has agreed to; without this way
    // through, the same warning would come up again.
    if (internalUpdate != 0)
        return true;
    const bool main = isMainTextView(view);
    // The markers are looked up while the text is still unchanged, and before the returns below,
    // so edits made with the undo manager active have them recorded too.
    if (main && m_styledTextObject)
        m_styledTextObject->setAffectedMarkers(m_styledTextObject->markersInRange(range));
    if (isUndoManagerActive())
        return true;
    // An attribute change passes unchecked unless a text command is pending, since such a command
    // may be a style change that costs entries.
    if (!replacement && !textCommand())
        return true;
    // Plain insertions have length 0 and skip the check, as they remove no text.
    if (range.length > 0 && main && rangeDestroysEntriesWithNotes(range)) {
        m_deleteWarningActive = true;
        return false;
    }
    return true;
}

bool QXTextController::rangeDestroysEntriesWithNotes(qv::Range range)
{
    if (!m_styledTextObject)
        return false;
    const qv::TextStorage& text = textStorage();
    const qv::Range changed = range.clippedToLength(text.length());
    // Gives null outside the text, so the lookups just before and just after the change need no
    // bounds tests of their own.
    const auto entryAt = [&text](qint64 index) -> QVOutline* {
        return index >= 0 && index < text.length() ? text.attribute(QVOutlineElementAttributeName, index).object<QVOutline>() : nullptr;
    };
    // Only the entries the change meets are looked at, each by its run inside the change (typing stays
    // independent of how long the sections are): whether an entry reaches beyond the change is read
    // from the characters just outside it.
    bool first = true;
    for (qint64 index = changed.location; index < changed.end();) {
        qv::Range run;
        auto* entry = text.attribute(QVOutlineElementAttributeName, index, &run, changed).object<QVOutline>();
        // The run is limited to the change, so the loop does not leave it; the second argument
        // makes it advance even if a run comes back empty.
        index = std::max(run.end(), index + 1);
        if (!entry)
            continue;
        // A run that begins exactly where the change does may be cut off there, so the character
        // before decides. For an entry on characters 10 to 29 and a change of 10 to 14, the entry
        // starts inside but does not end inside, because character 15 still belongs to it.
        const bool startsInside = run.location > changed.location || entryAt(changed.location - 1) != entry;
        const bool endsInside = run.end() < changed.end() || entryAt(changed.end()) != entry;
        // The first entry is affected only when it lies wholly inside the change. A later one is
        // affected even in part, because the change runs over its beginning: with A on 0 to 19 and
        // B on 20 to 49, a change of 10 to 25 spares A and affects B.
        bool affected = !first || (startsInside && endsInside);
        if (!affected && first && run.location == changed.location && startsInside && entry->level() == 0 && isScreenplay()) {
            // A top-level screenplay entry is already affected once its title and one further
            // character are covered. With a 9-character title at 40 the change has to end at 50 or
            // later; with an empty title any change from its start is enough.
            const qint64 title = entry->title().isEmpty() ? 0 : entry->title().size() + 1;
            affected = changed.end() >= run.location + title;
        }
        first = false;
        // An affected entry without notes does not stop the search, since one further on may have
        // them.
        if (affected && resourceHasNotes(m_styledTextObject->resourceForIdentifier(entry->identifier()).get()))
            return true;
    }
    return false;
}

void QXTextController::runDeleteWarning(qv::TextView& view, const QList<qv::Range>& ranges, const std::optional<QStringList>& replacements)
{
    // Several ranges cannot be replayed as one recorded edit, so the user is only told, and the
    // flag is cleared when the message closes.
    if (ranges.size() != 1) {
        showWarning(cannotReplaceWarning(), [this](int) { m_deleteWarningActive = false; });
        return;
    }
    const qv::Range range = ranges.first();
    std::optional<QString> replacement;
    // A list that is present but empty still yields a value, the empty string, so it is treated as
    // a deletion and gets the delete warning.
    if (replacements)
        replacement = replacements->isEmpty() ? QString() : replacements->first();
    // A pending command already describes the edit and is kept. Otherwise the replacement is
    // recorded now, with range and string copied, because it runs only after the sheet has been
    // answered.
    if (!textCommand()) {
        if (qv::TextStorage* storage = view.textStorage()) {
            const QString string = replacement.value_or(QString());
            prepareTextCommandWithTarget(*storage).record<qv::TextStorage>([range, string](qv::TextStorage& target) {
                target.replaceCharactersInRange(range, string);
            });
        }
    }
    m_deleteWarningActive = true;
    // The view can be destroyed while the warning is open; the pointer then turns null and the
    // edit is dropped.
    QPointer<qv::TextView> guardedView(&view);
    showWarning(replacement ? deleteTextWarning() : changeStyleWarning(), [this, guardedView, range, replacement](int button) {
        if (button == 1 && guardedView) {
            // The view is asked again so that its other checks still apply, with the counter
            // raised so that this controller does not warn twice. It has to be lowered again at
            // once, or later edits would go unchecked.
            ++internalUpdate;
            const bool agreed = guardedView->shouldChangeTextInRange(range, replacement);
            --internalUpdate;
            if (agreed) {
                // The command runs between the view's agreement and didChangeText, the order a
                // text view expects for an edit.
                invokeTextCommand();
                guardedView->didChangeText();
            }
        }
        // Reached for every answer, so a refused command does not stay pending. Naming the base
        // class calls its version even if this class overrides it.
        QVStyledPageController::conditionallyReleaseTextCommand();
        m_deleteWarningActive = false;
    });
}

void QXTextController::showWarning(const Warning& warning, std::function<void(int button)> done)
{
    // A presenter takes the place of the sheet and must call done with the index of the chosen
    // button, counted from 0.
    if (m_warningPresenter) {
        m_warningPresenter(warning, std::move(done));
        return;
    }
    // Shared with the callback below, which keeps the alert alive until its sheet has ended.
    auto alert = std::make_shared<qv::Alert>();
    alert->setMessageText(warning.message);
    alert->setInformativeText(warning.informativeText);
    for (const QString& button : warning.buttons)
        alert->addButtonWithTitle(button);
    QWidget* window = scrollView() ? scrollView()->window() : nullptr;
    qv::WeakPtr<QXTextController> self(this);
    // The callback passed in may hold a plain this, so it is called only while the controller
    // still exists. Subtracting the first button's code turns the result into an index: the second
    // button gives 1.
    alert->beginSheetModalForWindow(window, [alert, self, done = std::move(done)](int code) {
        if (self.get())
            done(code - qv::AlertFirstButtonReturn);
    });
}

// Typing attributes, clicks and selection -----------------------------------------------------------------

qv::ValueDictionary QXTextController::textViewShouldChangeTypingAttributes(qv::TextView&, const qv::ValueDictionary& attributes)
{
    // Without a marker the attributes go back untouched, so a background colour of the text's own
    // is kept. It is removed only along with a marker, whose highlight it then is.
    if (!attributes.contains(QXTextMarkerAttributeName))
        return attributes;
    qv::ValueDictionary plain = attributes;
    plain.remove(QXTextMarkerAttributeName);
    plain.remove(qv::BackgroundColorAttributeName);
    return plain;
}

bool QXTextController::textViewClickedOnCell(qv::TextView& view, qint64 characterIndex)
{
    const qv::TextStorage* text = view.textStorage();
    if (text != &textStorage() || characterIndex < 0 || characterIndex >= text->length())
        return false;
    const qv::Value marker = text->attribute(QXTextMarkerAttributeName, characterIndex);
    auto* comment = marker.object<QXTextMarker>();
    // Only a comment that sits on a character of its own is handled here; one that covers a range
    // is left to the other click handling.
    if (!comment || comment->textMarkerType() != QXTextMarker::Comment || comment->textMarkerLocation() == QXTextMarker::CoversRange)
        return false;
    // The character is selected before the popover opens, so the selection and the popover refer
    // to the same place.
    view.setSelectedRange({ characterIndex, 1 });
    showPopoverForMarker(marker, { characterIndex, 1 }, true);
    return true;
}

bool QXTextController::textViewDoubleClickedOnCell(qv::TextView& view, qint64 characterIndex)
{
    const qv::TextStorage* text = view.textStorage();
    // The bounds are tested before any attribute is read; without a model the item cannot be
    // found, and without a delegate there is no pane to show it.
    if (text != &textStorage() || characterIndex < 0 || characterIndex >= text->length() || !m_model || !delegate())
        return false;
    auto* attachment = text->attribute(qv::AttachmentAttributeName, characterIndex).object<qv::TextAttachment>();
    auto* picture = attachment ? dynamic_cast<QXResizableTextAttachmentCell*>(attachment->attachmentCell().get()) : nullptr;
    if (!picture || picture->resourceIdentifier().isEmpty())
        return false;
    qv::RefPtr<RDFResource> item = m_model->findResource(picture->resourceIdentifier());
    if (!item)
        return false;
    // After the click: the pane replaces this editor's views, the one being clicked among them.
    QTimer::singleShot(0, [self = qv::WeakPtr<QXTextController>(this), item] {
        // Controller and pane are looked up again because either may have gone since the click,
        // while the item is kept alive by the reference in the capture.
        QXTextController* controller = self.get();
        if (QXHistoryViewController* pane = controller ? controller->delegate() : nullptr)
            pane->navigateResource(*item);
    });
    return true;
}

bool QXTextController::qvTextViewClickedOnLink(QXRolloverTextView&, const qv::Value& link, qint64)
{
    QUrl url;
    if (link.kind() == qv::Value::Kind::String)
        url = QUrl(link.toString());
    else if (link.kind() == qv::Value::Kind::Url)
        url = link.toUrl();
    else
        return false;
    // A link of a known kind counts as handled even when there is no pane to navigate; other kinds
    // of value are declined above.
    if (QXHistoryViewController* pane = delegate())
        pane->navigate(url);
    return true;
}

bool QXTextController::qvTextViewDoMouseDown(QXRolloverTextView& view, QMouseEvent* event)
{
    const qv::TextStorage* text = view.textStorage();
    if (!text || !event)
        return false;
    // The event's position is in viewport coordinates and has to be converted first, or the index
    // would be wrong in a scrolled view.
    const qint64 index = view.characterIndexForInsertionAtPoint(view.viewPointFromViewport(event->position()));
    // An insertion index may equal the text's length, where there is no character whose attribute
    // could be read.
    if (index >= 0 && index < text->length() && !text->attribute(QXTextMarkerAttributeName, index).isNull())
        textViewClickedOnMarker(view, index);
    // False even after a marker was hit, so the press is not claimed here.
    return false;
}

void QXTextController::textViewDidChangeSelection(qv::TextView& view)
{
    // Typing next to a marker neither extends it nor takes its highlight.
    const qv::ValueDictionary typing = view.typingAttributes();
    // The filter only removes keys, so comparing sizes is enough to see whether it changed
    // anything, and the view is written to only then.
    const qv::ValueDictionary plain = textViewShouldChangeTypingAttributes(view, typing);
    if (plain.size() != typing.size())
        view.setTypingAttributes(plain);
    QVStyledPageController::textViewDidChangeSelection(view);
    if (!isMainTextView(view))
        return;
    ensureImageResizing();
    // The pane hears of a change of the selected item, not of every caret move inside it.
    const qv::RefPtr<RDFResource> selected = selectedResource();
    // The flag separates nothing told yet from a remembered item. With no item selected the memory
    // stays, so returning to the same item is not reported again.
    if (!selected || (m_hasToldSelection && m_toldSelection.get() == selected.get()))
        return;
    // Remembered before the pane is told, so a selection change that the pane causes in turn does
    // not report the same item twice.
    m_toldSelection = selected.get();
    m_hasToldSelection = true;
    if (QXHistoryViewController* pane = delegate())
        pane->selectionDidChangeForController(*this);
}
