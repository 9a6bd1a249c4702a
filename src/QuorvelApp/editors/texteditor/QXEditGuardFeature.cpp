/*
 * Decides whether a proposed change to the project text may go ahead, and holds back one that
 * would destroy outline entries whose items have notes until the user agrees. shouldChangeText
 * tests the ranges in turn; a refusal for such an entry raises the shared warning flag and leads
 * to runDeleteWarning, which records a text command if none is pending and asks through
 * showWarning. The answer comes back in a callback: on consent the same change is offered again as
 * an internal update, which passes the entry check, and then the command is invoked. The flag
 * stays up from the refusal until the answer.
 */
#include "QuorvelApp/editors/texteditor/QXEditGuardFeature.h"

#include "QuorvelApp/editors/texteditor/QXTextController.h"
#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVAppKit/editors/editor/styled/QVCommandInvocation.h"
#include "QVAppKit/editors/pages/textpages/QXScalingScrollView.h"

#include "QVRDF/RDFResource.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVOutline.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/panels/Alert.h"
#include "platform/ui/textview/TextView.h"

#include <QPointer>

namespace {

using Warning = QXEditGuardFeature::Warning;

// The order of the buttons matters here and in changeStyleWarning: runDeleteWarning goes ahead
// only on index 1, so the harmless choice has to stay first.
Warning deleteTextWarning()
{
    return { qv::localizedString(QStringLiteral("Delete Text and Collages?")),
        qv::localizedString(QStringLiteral("The selected text is linked with one or more collages. If you delete the text, Quorvel will delete the affected collages, but leave the collage items in the project.")),
        { qv::localizedString(QStringLiteral("Don't Delete")), qv::localizedString(QStringLiteral("Delete Text and Collages")) },
        QStringLiteral("deleting-text-and-sheets") };
}

Warning changeStyleWarning()
{
    return { qv::localizedString(QStringLiteral("Change Style and Delete Collages?")),
        qv::localizedString(QStringLiteral("The selected text is linked with one or more collages. If you change the style, Quorvel will delete the affected collages, but leave the collage items in the project.")),
        { qv::localizedString(QStringLiteral("Cancel")), qv::localizedString(QStringLiteral("Change Style")) },
        QStringLiteral("changing-formatting-and-sheets") };
}

Warning cannotReplaceWarning()
{
    return { qv::localizedString(QStringLiteral("Can't Replace Text")),
        qv::localizedString(QStringLiteral("The text that would be replaced is linked with one or more collages.")),
        { qv::localizedString(QStringLiteral("OK")) }, QString() };
}

} // namespace

QXEditGuardFeature::QXEditGuardFeature(QXTextController& controller)
    : m_text(controller)
{
}

bool QXEditGuardFeature::shouldChangeText(qv::TextView& view, const QList<qv::Range>& ranges, const std::optional<QStringList>& replacements)
{
    if (m_text.isReadOnly())
        return false;
    for (qsizetype i = 0; i < ranges.size(); ++i) {
        std::optional<QString> replacement;
        if (replacements && i < replacements->size())
            replacement = replacements->at(i);
        if (shouldChangeTextInRange(view, ranges[i], replacement))
            continue;
        // One refused range refuses the whole change, and the warning is given all the ranges, not
        // just the refused one.
        if (m_deleteWarningActive)
            runDeleteWarning(view, ranges, replacements);
        return false;
    }
    return true;
}

bool QXEditGuardFeature::shouldChangeTextInRange(qv::TextView& view, qv::Range range, const std::optional<QString>& replacement)
{
    // A confirmed change comes through here a second time as an internal update; without this exit
    // it would raise the same warning again.
    if (m_text.isInternalUpdate())
        return true;
    const bool main = m_text.isMainTextView(view);
    QXStyledTextObject* text = m_text.styledTextObject();
    if (main && text)
        text->setAffectedMarkers(text->markersInRange(range));
    if (m_text.isUndoManagerActive())
        return true;
    // No replacement means that only attributes change. Such a change is checked only while a text
    // command is pending, because that command may be what restyles the entries.
    if (!replacement && !m_text.textCommand())
        return true;
    if (range.length > 0 && main && rangeDestroysEntriesWithNotes(range)) {
        m_deleteWarningActive = true;
        return false;
    }
    return true;
}

// The first entry met counts only if the change covers all of it; a later one counts as soon as
// its beginning is reached. With entry A at 0 to 10 and B at 10 to 20, a change of 5 to 12 leaves
// A alone, since character 4 is also A's, but affects B. A change of 0 to 10 affects A, since
// nothing precedes it and character 10 is B's.
bool QXEditGuardFeature::rangeDestroysEntriesWithNotes(qv::Range range) const
{
    QXStyledTextObject* object = m_text.styledTextObject();
    if (!object)
        return false;
    const qv::TextStorage& text = m_text.textStorage();
    const qv::Range changed = range.clippedToLength(text.length());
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
        // Moves on by at least one character, so the loop ends even if a run comes back empty.
        index = std::max(run.end(), index + 1);
        if (!entry)
            continue;
        const bool startsInside = run.location > changed.location || entryAt(changed.location - 1) != entry;
        const bool endsInside = run.end() < changed.end() || entryAt(changed.end()) != entry;
        bool affected = !first || (startsInside && endsInside);
        // In a screenplay, a top-level entry is also affected once its title and one more
        // character are covered from its start. With a title of 10 characters at 40, a change from
        // 40 to 51 is enough; with an empty title, any change starting there is.
        if (!affected && first && run.location == changed.location && startsInside && entry->level() == 0 && m_text.isScreenplay()) {
            const qint64 title = entry->title().isEmpty() ? 0 : entry->title().size() + 1;
            affected = changed.end() >= run.location + title;
        }
        first = false;
        if (affected && m_text.resourceHasNotes(object->resourceForIdentifier(entry->identifier()).get()))
            return true;
    }
    return false;
}

void QXEditGuardFeature::runDeleteWarning(qv::TextView& view, const QList<qv::Range>& ranges, const std::optional<QStringList>& replacements)
{
    if (ranges.size() != 1) {
        showWarning(cannotReplaceWarning(), [this](int) { m_deleteWarningActive = false; });
        return;
    }
    const qv::Range range = ranges.first();
    std::optional<QString> replacement;
    // An empty list becomes an empty string rather than no replacement, so it is still treated as
    // a deletion and gets the delete warning.
    if (replacements)
        replacement = replacements->isEmpty() ? QString() : replacements->first();
    // Plain typing or deleting arrives without a command. The replacement is recorded with copies
    // of its range and string, so that consent has something to invoke after this call has
    // returned.
    if (!m_text.textCommand()) {
        if (qv::TextStorage* storage = view.textStorage()) {
            const QString string = replacement.value_or(QString());
            m_text.prepareTextCommandWithTarget(*storage).record<qv::TextStorage>([range, string](qv::TextStorage& target) {
                target.replaceCharactersInRange(range, string);
            });
        }
    }
    // Has to be set before showWarning: a presenter may answer at once, and the callback's reset
    // would otherwise be overwritten, leaving the flag up.
    m_deleteWarningActive = true;
    // The view can be destroyed while the sheet is open; the pointer then turns null and the
    // change is dropped.
    QPointer<qv::TextView> guardedView(&view);
    showWarning(replacement ? deleteTextWarning() : changeStyleWarning(), [this, guardedView, range, replacement](int button) {
        QVStyledPageController& styled = m_text;
        if (button == 1 && guardedView) {
            bool agreed = false;
            {
                // Limited to the question itself; the command is invoked after this scope has
                // ended.
                const QVStyledPageController::InternalUpdate confirmed(styled);
                agreed = guardedView->shouldChangeTextInRange(range, replacement);
            }
            if (agreed) {
                styled.invokeTextCommand();
                guardedView->didChangeText();
            }
        }
        // The editor keeps a command while a warning is active; this one is answered.
        styled.QVStyledPageController::conditionallyReleaseTextCommand();
        // Lowered after any answer, also a cancelled one, and only once the command has been
        // released.
        m_deleteWarningActive = false;
    });
}

void QXEditGuardFeature::showWarning(const Warning& warning, std::function<void(int button)> done)
{
    if (m_warningPresenter) {
        m_warningPresenter(warning, std::move(done));
        return;
    }
    // The completion callback holds a share of the alert, which keeps it alive after this method
    // returns.
    auto alert = std::make_shared<qv::Alert>();
    alert->setMessageText(warning.message);
    alert->setInformativeText(warning.informativeText);
    for (const QString& button : warning.buttons)
        alert->addButtonWithTitle(button);
    QWidget* window = m_text.scrollView() ? m_text.scrollView()->window() : nullptr;
    // The callback uses the controller and this feature, so an answer that arrives after the
    // controller is gone is ignored.
    qv::WeakPtr<QXTextController> self(&m_text);
    alert->beginSheetModalForWindow(window, [alert, self, done = std::move(done)](int code) {
        if (self.get())
            done(code - qv::AlertFirstButtonReturn);
    });
}
