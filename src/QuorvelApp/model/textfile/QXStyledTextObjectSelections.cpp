// Selections kept across rewrites of the text (temporary markers that follow every edit of the
// characters) and the batched update of the text's live spans.

#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QuorvelApp/model/textfile/QXTextEditPipeline.h"

#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVKVOTextSpan.h"
#include "QVWP/textobjects/QVKVOTokenSpan.h"

#include "platform/foundation/Exception.h"
#include "platform/text/TextStorage.h"

#include <QCoreApplication>
#include <QDebug>
#include <QTimer>

// Gives null when nothing is registered under the identifier.
qv::RefPtr<QXTextMarker> QXStyledTextObject::temporaryMarkerForIdentifier(const QString& identifier) const
{
    auto it = m_temporaryMarkers.constFind(identifier);
    return it == m_temporaryMarkers.cend() ? nullptr : qv::RefPtr<QXTextMarker>(it.value());
}

// A null marker takes the identifier out of the map, and a second marker under the same identifier
// replaces the first. Being registered is what makes a marker move with the text, through
// QXSelectionKeeping.
void QXStyledTextObject::setTemporaryMarker(const qv::RefPtr<QXTextMarker>& marker, const QString& identifier)
{
    if (marker)
        m_temporaryMarkers.insert(identifier, qv::Ref<QXTextMarker>(*marker));
    else
        m_temporaryMarkers.remove(identifier);
}

// Each selected range of each view becomes a marker of its own, registered so that character edits
// made before setSelectionState keep it in place. Call the two as a pair around a rewrite, since
// setSelectionState unregisters the markers it restores.
QList<QXStyledTextObject::ViewSelection> QXStyledTextObject::selectionState()
{
    QList<ViewSelection> state;
    for (QVTextViewInterface* view : textViews()) {
        if (!view)
            continue;
        ViewSelection selection { view, {} };
        for (const qv::Range range : view->selectedRanges()) {
            auto marker = QXTextMarker::textMarkerWithIdentifier(uniqueID(), range);
            setTemporaryMarker(marker, marker->identifier());
            selection.markers.append(marker);
        }
        state.append(selection);
    }
    return state;
}

// Reads the ranges where the edits have left them, not where they were recorded. Of several ranges
// in one view only the first is selected again, and a view with no usable range is left alone.
void QXStyledTextObject::setSelectionState(const QList<ViewSelection>& state)
{
    for (const auto& selection : state) {
        QList<qv::Range> ranges;
        for (const auto& marker : selection.markers) {
            if (marker->range().location == qv::NotFound)
                continue;
            ranges.append(marker->range());
            setTemporaryMarker(nullptr, marker->identifier());
        }
        if (!ranges.isEmpty() && selection.view)
            selection.view->setSelectedRange(ranges.first());
    }
}

// Maps a marker range through one edit, where `edit` is the replaced range in old coordinates and
// `delta` the change in length. It touches no state. Marker (10, 5) with (2, 3) deleted, delta -3,
// lies wholly after the edit and becomes (7, 5).
qv::Range QXStyledTextObject::temporaryMarkerRangeAfterEdit(qv::Range marker, bool canDelete, qv::Range edit, qint64 delta, qint64 textLength)
{
    const qint64 m = marker.location;
    const qint64 n = marker.length;
    const qint64 e = edit.location;
    const qint64 k = edit.length;
    qv::Range moved = marker;
    if (n > 0) {
        if (k > 0) {
            if (e >= m + n) {
                // the edit lies after the marker
            } else if (e + k <= m) {
                moved = qv::Range(m + delta, n);
            } else if (e <= m && e + k >= m + n) {
                // The edit covers the whole marker. A deletable marker keeps its range, while
                // another collapses to the start of the edit: (10, 5) under edit (8, 10) becomes
                // (8, 0).
                moved = canDelete ? marker : qv::Range(e, 0);
            } else if (e >= m && e + k <= m + n) {
                // Replaced text inside the marker stays part of it, so only the length changes:
                // (10, 5) with (11, 2) deleted becomes (10, 3).
                moved = qv::Range(m, n + delta);
            } else if (e > m) {
                moved = qv::Range(m, e - m); // starts inside, runs past the end
            } else {
                // Only the tail behind the edit survives, moved by `delta`: (10, 5) with (8, 4)
                // deleted, delta -4, keeps its last three characters as (8, 3).
                moved = qv::Range(e + k + delta, m + n - e - k); // starts before, ends inside
            }
        } else if (e <= m) {
            // Text inserted exactly at the marker's start pushes it along, so the marker doesn't
            // take that text in. Inserted at its end, the text matches neither branch and stays
            // outside too.
            moved = qv::Range(m + delta, n);
        } else if (e < m + n) {
            moved = qv::Range(m, n + delta);
        }
    } else if (e < m) {
        // A caret strictly inside replaced text has no place of its own left; one at the end of
        // that text shifts by `delta`. Caret 7 with (4, 3) deleted becomes 4. An edit starting at
        // the caret doesn't move it.
        if (k > 0 && m < e + k)
            moved = canDelete ? qv::Range(m, 0) : qv::Range(e, 0);
        else
            moved = qv::Range(m + delta, 0);
    }

    if (moved.length > 0) {
        const qv::Range fitted = qv::Range::intersection(moved, qv::Range(0, textLength));
        // The result is cut to the text, and a marker with nothing left inside falls back to the
        // start of the text.
        return fitted.length > 0 ? fitted : qv::Range(0, 0);
    }
    return qv::Range(std::min(moved.location, textLength), 0);
}

void QXStyledTextObject::edited(QVXMLStorage& storage, quint64 editedMask, qv::Range range, qint64 changeInLength)
{
    // Attribute changes move no characters, so they leave the marker ranges valid.
    if (editedMask & qv::TextStorageEditActions::EditedCharacters)
        m_pipeline->charactersEdited(storage, range, changeInLength);
}

void QXStyledTextObject::textSpanNeedsUpdate(QVTextSpan&)
{
    // Requests made while an update is pending join it, so many stale spans cost one pass.
    // Requests during an undo or redo are dropped.
    if (isUndoManagerActive() || m_updatePending)
        return;
    m_updatePending = true;
    // Runs from the event loop, after the present edit has unwound. The weak pointer covers a text
    // object destroyed before the timer fires.
    QTimer::singleShot(0, QCoreApplication::instance(), [weak = qv::WeakPtr<QXStyledTextObject>(this)] {
        if (auto self = weak.get())
            self->updateTextSpans();
    });
}

void QXStyledTextObject::updateTextSpans()
{
    if (!m_updatePending)
        return;
    // Cleared first: the rewrites below close undo groups of their own, which must not start this again.
    m_updatePending = false;
    qInfo().noquote() << QStringLiteral("updateSheetObjects");
    const QList<QVTextViewInterface*> views = textViews();
    // The spans are rewritten through the last view. Without a view or storage the request is used
    // up and nothing is rewritten.
    QVTextViewInterface* view = views.isEmpty() ? nullptr : views.last();
    if (m_textStorage && view) {
        const QList<ViewSelection> state = selectionState();
        // Collected first and rewritten afterwards, so the text doesn't change under its own
        // enumeration. The strong references keep a span alive even if its rewrite takes it out of
        // the text.
        QList<std::pair<qv::Ref<QVKVOTextSpan>, qv::Range>> stale;
        m_textStorage->enumerateAttribute(QVTextSpanAttributeName, qv::Range(0, m_textStorage->length()), 0,
            [&](const qv::Value& value, qv::Range run, bool&) {
                auto* span = dynamic_cast<QVKVOTextSpan*>(value.object<qv::Object>());
                if (span && span->needsUpdate())
                    stale.append({ qv::Ref<QVKVOTextSpan>(*span), run });
            });
        // From the end, so that a rewrite that changes the length leaves the runs still to come in place.
        for (auto it = stale.crbegin(); it != stale.crend(); ++it)
            it->first->updateRange(it->second, *view);
        setSelectionState(state);
    }
}

// An existing resource is preferred, so typing a known title again links to it instead of making a
// duplicate. Otherwise the document makes one and gives it the title; the result is null if the
// type is empty or the document can make none.
qv::RefPtr<qv::Object> QXStyledTextObject::textSpanObjectForTitle(QVTextSpan& span, const QString& title)
{
    auto* token = dynamic_cast<QVKVOTokenSpan*>(&span);
    if (!token)
        qv::failParameterAssertion("[span isKindOfClass:[QVKVOTokenSpan class]]", __FILE__, __LINE__);
    const QString type = token->propertyClass().toString();
    if (m_model && !type.isEmpty()) {
        const RDFResourceList candidates = m_model->resourcesOfType(type, title);
        if (!candidates.isEmpty())
            return qv::RefPtr<qv::Object>(candidates.first().ptr());
    }
    if (type.isEmpty() || !m_document.makeResourceOfType)
        return nullptr;
    qv::RefPtr<RDFResource> made = m_document.makeResourceOfType(type);
    if (made)
        made->setTitle(title);
    return qv::RefPtr<qv::Object>(made.get());
}

qv::ValueArray QXStyledTextObject::textSpanObjectsOfType(QVTextSpan&, const qv::Value& type, const QString& prefix)
{
    qv::ValueArray matches;
    const QString typeName = type.toString();
    if (typeName.isEmpty() || !m_model)
        return matches;
    for (const auto& resource : m_model->resourcesOfType(typeName)) {
        // The match ignores case, and an empty prefix lets every resource of the type through.
        if (resource->title().startsWith(prefix, Qt::CaseInsensitive))
            matches.append(resource);
    }
    return matches;
}
