// Comments and bookmarks in a project text: adding them, their two forms (an icon character in the text,
// or the marker resting on a character of the writer's text) switched undoably per kind, the comment
// popover with its previous/next steps and deletion, and the comment inspector kept informed.
//
// Every change is asked of the text view first (`shouldChangeTextInRange`) and closed with
// `didChangeText`, so it is undoable and reaches the text object, which keeps the markers' project
// resources in step; a refused change is skipped and the steps around it go on.

#include "QuorvelApp/editors/texteditor/QXCommentsFeature.h"

#include "QuorvelApp/editors/texteditor/QXTextController.h"

#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVAppKit/editors/editor/commentpopover/QXCommentController.h"
#include "QVAppKit/editors/editor/attachments/QXMarkerIcons.h"
#include "QVAppKit/window/inspectors/QXCommentInspector.h"
#include "QVAppKit/editors/editor/rollover/QXRolloverTextView.h"
#include "QVAppKit/views/themes/views/QXSmallThemedViews.h"
#include "QVAppKit/views/themes/QXThemeRegistry.h"
#include "QVAppKit/views/workspace/QXHistoryViewController.h"

#include "QVWP/additions/QVWPParagraphStyleAdditions.h"
#include "QVWP/additions/QVWPTextAdditions.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QXMarkerIcon.h"
#include "QVWP/textobjects/QXTextMarker.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/UndoManager.h"
#include "platform/layout/LayoutManager.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Color.h"
#include "platform/text/FileWrapper.h"
#include "platform/text/MutableAttributedString.h"
#include "platform/text/TextAttachment.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/responder/Application.h"
#include "platform/ui/textview/TextView.h"

#include <QDateTime>
#include <QMouseEvent>

namespace {

constexpr QSizeF MarkerImageSize { 12.0, 12.0 };

// Returns null outside the text, so callers may pass an index at the very end; `run` is then left
// untouched. With `run`, the stretch is looked for across the whole text, and it is filled in for
// a stretch without a marker too, which lets a caller jump over it.
QXTextMarker* markerAt(const qv::TextStorage& text, qint64 index, qv::Range* run = nullptr)
{
    if (index < 0 || index >= text.length())
        return nullptr;
    if (run)
        return text.attribute(QXTextMarkerAttributeName, index, run, { 0, text.length() }).object<QXTextMarker>();
    return text.attribute(QXTextMarkerAttributeName, index).object<QXTextMarker>();
}

} // namespace

QXCommentsFeature::QXCommentsFeature(QXTextEditorContext& editor)
    : m_text(editor)
{
}

QXCommentsFeature::~QXCommentsFeature() = default;

QXStyledTextObject* QXCommentsFeature::textObject() const { return m_text.styledTextObject(); }

// Accepts null, so the focused view can be passed straight in even when nothing has the focus.
bool QXCommentsFeature::ownsText(const qv::TextView* view) const { return view && m_text.isMainTextView(*view); }

// Visibility --------------------------------------------------------------------------------------------

bool QXCommentsFeature::commentInspectorIsShowing() const
{
    // Asks whether the view is loaded before touching it, so that a mere question about visibility
    // does not go through an inspector that was never opened.
    auto* inspector = dynamic_cast<QXCommentInspector*>(m_text.currentInspector());
    return inspector && inspector->isViewLoaded() && inspector->view()->isVisible();
}

void QXCommentsFeature::toggleComments()
{
    if (!textObject())
        return;
    // Hiding comments while the comment inspector shows them turns the panel to the format inspector.
    if (!textObject()->commentsHidden() && commentInspectorIsShowing())
        qv::Application::shared().sendAction(QStringLiteral("showFormatInspector"), nullptr, nullptr);
    toggleCommentsInternal();
}

// Flips the flag first and then brings the text in line with its new value, so the branch below
// reads the state after the change. The group ties the flag and every marker edit together: one
// undo takes back all of them, never the icons without the flag.
void QXCommentsFeature::toggleCommentsInternal()
{
    if (!textObject())
        return;
    qv::UndoManager& undo = m_text.undoManager();
    // A group closed while nothing is registered would still count as a change of the project.
    const bool registering = undo.isUndoRegistrationEnabled();
    if (registering)
        undo.beginUndoGrouping();
    undoableToggleCommentVisibility();
    if (textObject()->commentsHidden())
        hideMarkerAttachmentsOfType(QXTextMarker::Comment);
    else
        showMarkerAttachmentsOfType(QXTextMarker::Comment);
    if (registering)
        undo.endUndoGrouping();
}

void QXCommentsFeature::toggleBookmarks()
{
    if (!textObject())
        return;
    undoableToggleBookmarkVisibility();
    if (textObject()->bookmarksHidden())
        hideMarkerAttachmentsOfType(QXTextMarker::Bookmark);
    else
        showMarkerAttachmentsOfType(QXTextMarker::Bookmark);
}

// Brings both flags to the given values, touching only a kind that differs: asked to hide comments
// that are already hidden, it does nothing for them. The text edits are the same as for a switch
// made by the user; what varies is whether they are recorded.
void QXCommentsFeature::restoreVisibility(bool hideComments, bool hideBookmarks)
{
    QXStyledTextObject* text = textObject();
    if (!text)
        return;
    const bool comments = hideComments != text->commentsHidden();
    const bool bookmarks = hideBookmarks != text->bookmarksHidden();
    if (!comments && !bookmarks)
        return;
    qv::UndoManager& undo = m_text.undoManager();
    // Recorded undo steps refer to positions in the text. Taking icons out or putting them in
    // without recording it would shift the text under those steps, so with any history present the
    // switch goes through the ordinary undoable path.
    if (undo.canUndo() || undo.canRedo()) {
        if (comments)
            toggleComments();
        if (bookmarks)
            toggleBookmarks();
        return;
    }
    // Icons in or out leave the file's text as it is: its modification date stays too.
    const bool keptDates = text->disableModificationDateChanges();
    // The earlier date setting is kept and put back at the end rather than simply cleared, so a
    // caller that had already switched date changes off finds them still off.
    text->disableModificationDateUpdates();
    undo.disableUndoRegistration();
    // The internal form leaves the inspector panel alone, and as registration is off it opens no
    // undo group.
    if (comments)
        toggleCommentsInternal();
    if (bookmarks)
        toggleBookmarks();
    undo.enableUndoRegistration();
    text->setDisableModificationDateChanges(keptDates);
}

// Registers itself as its own undo: when the undo runs, the same method registers again, and that
// becomes the redo. It reads the current flag instead of storing a value, since flipping twice
// restores the start. Only the flags are handled here; the icons and highlights come back through
// the text view's own recorded edits.
void QXCommentsFeature::undoableToggleCommentVisibility()
{
    qv::UndoManager& undo = m_text.undoManager();
    // The action captures `this` and may still be in the undo stack after the editor has gone, so
    // the weak editor is tested before anything is called.
    undo.registerUndo(&m_text.viewController(), [this, alive = m_text.weakEditor()] {
        if (alive)
            undoableToggleCommentVisibility();
    });
    undo.setActionName(qv::localizedString(QStringLiteral("Change Comment Visibility")));
    const bool hidden = !textObject()->commentsHidden();
    textObject()->setCommentsHidden(hidden);
    m_text.setShouldHideComments(hidden);
}

// The bookmark twin of `undoableToggleCommentVisibility`, with the same self-registering undo and
// the same guard on the editor.
void QXCommentsFeature::undoableToggleBookmarkVisibility()
{
    qv::UndoManager& undo = m_text.undoManager();
    undo.registerUndo(&m_text.viewController(), [this, alive = m_text.weakEditor()] {
        if (alive)
            undoableToggleBookmarkVisibility();
    });
    undo.setActionName(qv::localizedString(QStringLiteral("Change Bookmarks Visibility")));
    const bool hidden = !textObject()->bookmarksHidden();
    textObject()->setBookmarksHidden(hidden);
    m_text.setShouldHideBookmarks(hidden);
}

// Builds the icon text that stands for a marker, dressed in the attributes of its surroundings so
// that it does not break the formatting of the line. The marker object itself is attached, not a
// copy, so the icon and whoever holds the marker see the same state.
qv::Ref<qv::MutableAttributedString> QXCommentsFeature::attachmentWithMarker(QXTextMarker& marker, const qv::ValueDictionary& attributes)
{
    const bool bookmark = marker.textMarkerType() == QXTextMarker::Bookmark;
    auto attachment = qv::TextAttachment::create(QXMarkerIcon::fileWrapperForMarker(marker));
    attachment->setAttachmentCell(qv::TextAttachmentCell::createImageCell(bookmark ? QXMarkerIcons::bookmarkIcon() : QXMarkerIcons::annotationIcon()));
    qv::Ref<qv::MutableAttributedString> icon = qv::TextAttachment::attributedStringWithAttachment(attachment)->mutableCopy();
    const qv::Range all { 0, icon->length() };
    qv::ValueDictionary given = attributes;
    // The given attributes are laid over the finished icon, so an attachment among them, say from
    // a neighbouring picture, would replace the icon's own. A background is dropped so that a
    // highlight beside the icon does not spread onto it.
    given.remove(qv::AttachmentAttributeName);
    given.remove(qv::BackgroundColorAttributeName);
    icon->addAttributes(given, all);
    // Added after the given attributes, so that this marker wins over one that came along with
    // them.
    icon->addAttribute(QXTextMarkerAttributeName, qv::Ref<QXTextMarker>(marker), all);
    return icon;
}

// Walks the live text from the start, because each removed icon moves what follows. A highlighted
// range loses only its background and keeps its marker. An icon is deleted, and its marker moves
// to a neighbouring character with a location that tells `showMarkerAttachmentsOfType` on which
// side to put the icon back.
void QXCommentsFeature::hideMarkerAttachmentsOfType(quint64 type)
{
    qv::TextView* view = m_text.firstTextView();
    qv::TextStorage* text = view ? view->textStorage() : nullptr;
    if (!text)
        return;
    qint64 index = 0;
    while (index < text->length()) {
        qv::Range run;
        QXTextMarker* marker = markerAt(*text, index, &run);
        if (!marker || marker->textMarkerType() != type) {
            // Taking at least one step keeps the loop moving even if the run were empty.
            index = std::max(run.end(), index + 1);
            continue;
        }
        // Holds the marker while its icon is deleted; the text's reference goes with the icon, and
        // the same object is put back on a neighbour below.
        const qv::Ref<QXTextMarker> keep(*marker);
        if (marker->textMarkerLocation() == QXTextMarker::CoversRange) {
            if (view->shouldChangeTextInRange(run, std::nullopt)) {
                text->removeAttribute(qv::BackgroundColorAttributeName, run);
                view->didChangeText();
            }
            index = run.end();
            continue;
        }
        // Already hidden: the marker rests on a character of the text (a picture among them).
        if (!QXMarkerIcon::isMarkerIconAt(*text, index)) {
            index = std::max(run.end(), index + 1);
            continue;
        }
        // The icon goes; the marker rests on the character before it (or, at the start, after it).
        qv::Range icon;
        // The search is limited to the marker's run, so the range found cannot reach into an
        // attachment beyond it.
        text->attribute(qv::AttachmentAttributeName, index, &icon, run);
        if (!view->shouldChangeTextInRange(icon, QString())) {
            index = icon.end();
            continue;
        }
        text->replaceCharactersInRange(icon, QString());
        view->didChangeText();
        // Once the icon is out, the text behind it starts at the icon's old place, so the walk
        // goes on from there.
        qint64 next = icon.location;
        if (icon.location > 0) {
            // With "ab", an icon at 2 and then "cd", the icon is removed and the marker rests on
            // "b" at 1 as `IconAfter`. The walk continues at 2, now "c". Showing later finds the
            // marker at 1 and inserts the icon at 1 + 1 = 2, where it was.
            keep->setTextMarkerLocation(QXTextMarker::IconAfter);
            const qv::Range rest { icon.location - 1, 1 };
            if (view->shouldChangeTextInRange(rest, std::nullopt)) {
                text->addAttribute(QXTextMarkerAttributeName, keep, rest);
                view->didChangeText();
            }
            next = rest.end();
        } else if (text->length() > 0) {
            // An icon at 0 has no character before it, so the marker rests on the new first
            // character, and `IconBefore` makes showing insert the icon at 0 again.
            keep->setTextMarkerLocation(QXTextMarker::IconBefore);
            const qv::Range rest { 0, 1 };
            if (view->shouldChangeTextInRange(rest, std::nullopt)) {
                text->addAttribute(QXTextMarkerAttributeName, keep, rest);
                view->didChangeText();
            }
            next = rest.end();
        }
        index = next;
    }
}

// The reverse of `hideMarkerAttachmentsOfType`: highlighted ranges get their background back, and
// a marker resting on a character moves onto a new icon beside it. Markers that already have their
// icon are left out, so running it twice adds no second icon.
void QXCommentsFeature::showMarkerAttachmentsOfType(quint64 type)
{
    qv::TextView* view = m_text.firstTextView();
    qv::TextStorage* text = view ? view->textStorage() : nullptr;
    if (!text)
        return;
    // The runs first: showing inserts icons, which moves the runs after them. A run that starts with an
    // icon shows already; one that starts with a picture gets its icon beside the picture.
    struct Run {
        // A counted reference, since the marker is taken off its character before it is put on the
        // icon.
        qv::Ref<QXTextMarker> marker;
        qv::Range range;
    };
    QList<Run> runs;
    text->enumerateAttribute(QXTextMarkerAttributeName, { 0, text->length() }, 0, [&](const qv::Value& value, qv::Range run, bool&) {
        auto* marker = value.object<QXTextMarker>();
        if (marker && marker->textMarkerType() == type && !QXMarkerIcon::isMarkerIconAt(*text, run.location))
            runs.append({ qv::Ref<QXTextMarker>(*marker), run });
    });
    // Counts the characters inserted so far, as the ranges were collected before any insertion.
    // With `IconAfter` markers resting at 3 and 8, the first icon goes in at 4 and the shift
    // becomes 1; the second marker is then at 9 and its icon goes in at 10.
    qint64 shift = 0;
    for (const Run& found : runs) {
        const qv::Range run { found.range.location + shift, found.range.length };
        QXTextMarker& marker = *found.marker;
        if (marker.textMarkerLocation() == QXTextMarker::CoversRange) {
            if (view->shouldChangeTextInRange(run, std::nullopt)) {
                text->addAttribute(qv::BackgroundColorAttributeName, QXStyledTextObject::commentHighlightColor(), run);
                view->didChangeText();
            }
            continue;
        }
        const qint64 l = run.location;
        const bool before = marker.textMarkerLocation() == QXTextMarker::IconBefore;
        const qint64 at = before ? l : l + 1;
        qv::ValueDictionary attributes;
        // The icon takes the attributes of the character now at its place, which it will push
        // along. At the end of the text it takes those of the last character instead.
        if (at < text->length())
            attributes = text->attributesAtIndex(at);
        else if (at > 0)
            attributes = text->attributesAtIndex(before ? at - 1 : l);
        else
            attributes = view->typingAttributes();
        attributes.remove(QXTextMarkerAttributeName);
        const qv::Range carrier { l, 1 };
        // One edit moves the marker from its carrier onto its icon: were the carrier's edit processed
        // alone, the marker would be gone for a moment and its item made again at the end of the project.
        text->beginEditing();
        if (view->shouldChangeTextInRange(carrier, std::nullopt)) {
            text->removeAttribute(QXTextMarkerAttributeName, carrier);
            view->didChangeText();
        }
        const qv::Ref<qv::MutableAttributedString> icon = attachmentWithMarker(marker, attributes);
        if (view->shouldChangeTextInRange({ at, 0 }, icon->string())) {
            text->replaceCharactersInRange({ at, 0 }, *icon);
            view->didChangeText();
            // Grows only when the icon really went in; after a refused insertion the later ranges
            // have not moved.
            shift += icon->length();
        }
        text->endEditing();
    }
}

// Adding ------------------------------------------------------------------------------------------------

void QXCommentsFeature::addNote()
{
    qv::TextView* view = m_text.focusedTextView();
    if (!ownsText(view) || !textObject())
        return;
    // Comes before the range is read, because showing comments inserts icons and moves the text
    // behind them.
    if (textObject()->commentsHidden())
        toggleComments();
    auto* rollover = dynamic_cast<QXRolloverTextView*>(view);
    qv::TextStorage& text = *view->textStorage();
    // A rollover text view has its own rule for which range a comment applies to; other views give
    // their ordinary editing range.
    qv::Range range = rollover ? QVWPAdditions::rangeForUserCommentChange(*rollover) : view->rangeForUserTextChange();
    if (range.location == qv::NotFound)
        return;

    // A selection that is exactly one marker opens that marker.
    if (range.location < text.length()) {
        qv::Range run;
        // The selection must match the marker's run exactly. A bare insertion point has length 0
        // and never equals a run, so typing position alone inside a comment leads to a new
        // comment.
        if (QXTextMarker* existing = markerAt(text, range.location, &run); existing && run == range) {
            openMarker(*existing, range);
            return;
        }
    }

    // The comments met live on in the new one.
    QString collected;
    // Joins the texts of the comments in the range, one per line. "First" and "Second" with a line
    // break of its own give "First", a break, "Second" and a break; the final break is then cut,
    // leaving two lines. Markers whose content is not a string add nothing.
    text.enumerateAttribute(QXTextMarkerAttributeName, range.clippedToLength(text.length()), 0, [&](const qv::Value& value, qv::Range, bool&) {
        auto* marker = value.object<QXTextMarker>();
        if (!marker || marker->textMarkerType() != QXTextMarker::Comment || marker->representedObject().kind() != qv::Value::Kind::String)
            return;
        QString part = marker->representedObject().toString();
        collected += part;
        if (!part.endsWith(u'\n'))
            collected += u'\n';
    });
    if (collected.endsWith(u'\n'))
        collected.chop(1);

    qv::Ref<QXTextMarker> marker = QXTextMarker::textMarkerWithIdentifier(textObject()->uniqueCommentID(), range);
    marker->setTextMarkerType(QXTextMarker::Comment);
    marker->setImageSize(MarkerImageSize);
    marker->setDate(QDateTime::currentDateTime());
    // Without collected text the content stays a null value, not an empty string, so a comment
    // that was never written is passed over when comments are joined.
    marker->setRepresentedObject(collected.isEmpty() ? qv::Value() : qv::Value(collected));

    if (range.length > 0) {
        if (view->shouldChangeTextInRange(range, std::nullopt)) {
            // Setting the attribute replaces the markers already in the range, which is why their
            // texts were gathered first.
            text.addAttribute(QXTextMarkerAttributeName, marker, range);
            view->didChangeText();
        }
    } else {
        // With nothing selected there is no text to carry the marker, so an icon is inserted at
        // the insertion point.
        marker->setTextMarkerLocation(QXTextMarker::IconAfter);
        qv::ValueDictionary attributes = view->typingAttributes();
        attributes.remove(qv::AttachmentAttributeName);
        const qv::Ref<qv::MutableAttributedString> icon = attachmentWithMarker(marker, attributes);
        if (view->shouldChangeTextInRange({ range.location, 0 }, icon->string())) {
            text.replaceCharactersInRange({ range.location, 0 }, *icon);
            view->didChangeText();
        }
        // From here on the range means the inserted icon, one character long, so that the popover
        // is anchored on it.
        range = { range.location, 1 };
    }
    openMarker(marker, range);
}

// Takes a comment to where it can be edited: the inspector if it is showing, otherwise the
// popover. Only one of them opens, as `showPopoverForMarker` itself declines while the inspector
// is visible.
void QXCommentsFeature::openMarker(QXTextMarker& marker, qv::Range range)
{
    if (auto* inspector = dynamic_cast<QXCommentInspector*>(m_text.currentInspector()); inspector && commentInspectorIsShowing()) {
        inspector->setShouldReturnToTextView(true);
        // The list is refreshed before the selection, since the marker may have been created a
        // moment ago by `addNote`.
        inspector->updateComments();
        inspector->selectAndEditComment(marker);
        return;
    }
    showPopoverForMarker(qv::Ref<QXTextMarker>(marker), range, true);
}

// The inspector's request takes the same way as the menu command, so it too works on the focused
// text view and needs that to be the main text. With the inspector showing, `openMarker` then
// leads back to it for editing.
void QXCommentsFeature::addCommentForInspector(QXCommentInspector&)
{
    addNote();
}

// Finds the project item of a comment under the text's base URL, a "#" and the marker's
// identifier. Returns null without a model or a base URL, and callers must also expect null when
// no such item is found.
qv::RefPtr<RDFResource> QXCommentsFeature::commentResource(const QXTextMarker& comment) const
{
    if (!m_text.model() || m_text.baseURL().isEmpty())
        return nullptr;
    return m_text.model()->findResource(m_text.baseURL().toString(QUrl::FullyEncoded) + u'#' + comment.identifier());
}

void QXCommentsFeature::commentInspectorDidChangeComment(QXCommentInspector&, QXTextMarker& comment)
{
    // The comment's item keeps its text for the file (the text object writes the item's summary back
    // into the marker when it saves), as the popover's edits do.
    if (qv::RefPtr<RDFResource> resource = commentResource(comment))
        resource->setValueForKey(comment.representedObject().toString(), QStringLiteral("summary"));
}

// True only when the insertion point is in front of a character that carries no marker of either
// kind. In a text of 10 characters, position 9 can qualify but position 10, the end, cannot.
bool QXCommentsFeature::canAddBookmark() const
{
    qv::TextView* view = m_text.firstTextView();
    if (!view || !ownsText(m_text.focusedTextView()))
        return false;
    const qint64 location = view->rangeForUserTextChange().location;
    const qv::TextStorage& text = m_text.textStorage();
    return location != qv::NotFound && location < text.length() && text.attribute(QXTextMarkerAttributeName, location).isNull();
}

// Inserts a bookmark icon at the start of the selection. Only the location of the range is used,
// so selected text is kept and ends up behind the icon.
void QXCommentsFeature::addBookmark()
{
    qv::TextView* view = m_text.firstTextView();
    if (!view || !textObject())
        return;
    // As in `addNote`, hidden icons are shown before the position is read, because showing them
    // moves the text.
    if (textObject()->bookmarksHidden())
        toggleBookmarks();
    const qint64 point = view->rangeForUserTextChange().location;
    if (point == qv::NotFound)
        return;
    qv::ValueDictionary attributes = view->typingAttributes();
    attributes.remove(qv::AttachmentAttributeName);
    qv::Ref<QXTextMarker> marker = QXTextMarker::textMarkerWithIdentifier(textObject()->uniqueBookmarkID(), { point, 0 });
    marker->setTextMarkerType(QXTextMarker::Bookmark);
    marker->setImageSize(MarkerImageSize);
    marker->setTextMarkerLocation(QXTextMarker::IconAfter);
    const qv::Ref<qv::MutableAttributedString> icon = attachmentWithMarker(marker, attributes);
    if (view->shouldChangeTextInRange({ point, 0 }, icon->string())) {
        m_text.textStorage().replaceCharactersInRange({ point, 0 }, *icon);
        view->didChangeText();
    }
    // The sidebar shows the new bookmark (its resource is made while the text object takes the edit).
    if (qv::RefPtr<RDFResource> resource = textObject()->resourceForIdentifier(marker->identifier()); resource && m_text.delegate())
        m_text.delegate()->revealObjectInProjectPane(qv::Value(resource));
}

// The popover ----------------------------------------------------------------------------------------------

QXCommentController* QXCommentsFeature::commentController() const
{
    return m_commentPopover ? dynamic_cast<QXCommentController*>(m_commentPopover->contentViewController()) : nullptr;
}

// The popover is moved out of the member before it is closed, so anything that runs during the
// closing already finds no popover here. It is destroyed when the local pointer goes out of scope.
void QXCommentsFeature::closeCommentPopover()
{
    if (!m_commentPopover)
        return;
    std::unique_ptr<QXPopover> popover = std::move(m_commentPopover);
    popover->close();
}

// Replaces any open popover with one for the given marker. The old one is closed before the
// checks, so it goes away even when no new one can be shown. The marker's project item may be null
// and is handed to the controller as it is.
void QXCommentsFeature::showPopoverForMarker(const qv::Value& value, qv::Range range, bool)
{
    closeCommentPopover();
    auto* marker = value.object<QXTextMarker>();
    qv::TextView* view = m_text.firstTextView();
    if (!marker || !view || commentInspectorIsShowing())
        return;
    qv::RefPtr<RDFResource> resource = commentResource(*marker);

    auto controller = qv::make<QXCommentController>();
    controller->setDelegate(&m_text.viewController(), this);
    controller->setRepresentedObject(value);
    controller->setResource(resource);

    m_commentPopover = std::make_unique<QXPopover>();
    m_commentPopover->setBehavior(qv::PopoverBehavior::Transient);
    m_commentPopover->setContentViewController(controller);
    m_commentPopover->setBackgroundColor(QXThemeRegistry::currentTheme().commentHighlightColor());

    // Anchored on the first line of the range the comment covers.
    view->scrollRangeToVisible(range);
    const std::optional<QRectF> bounds = view->boundingRectForCharacterRange(range.clippedToLength(view->textStorage()->length()));
    QRect anchor = bounds ? view->viewportRectFromView(*bounds).toAlignedRect() : QRect(QPoint(0, 0), QSize(1, 1));
    m_commentPopover->showRelativeToRect(anchor, view->viewport(), qv::RectEdge::MinY);
}

// Handles a single click on a comment's icon: selects the icon, opens its popover and reports the
// click as taken. A picture inside a highlighted comment is not treated as an icon; such ranges
// are handled by `textViewClickedOnMarker`.
bool QXCommentsFeature::clickedOnCell(qv::TextView& view, qint64 characterIndex, int clicks)
{
    const qv::TextStorage* text = view.textStorage();
    if (clicks != 1 || !ownsText(&view) || characterIndex < 0 || characterIndex >= text->length())
        return false;
    const qv::Value marker = text->attribute(QXTextMarkerAttributeName, characterIndex);
    auto* comment = marker.object<QXTextMarker>();
    if (!comment || comment->textMarkerType() != QXTextMarker::Comment || comment->textMarkerLocation() == QXTextMarker::CoversRange)
        return false;
    view.setSelectedRange({ characterIndex, 1 });
    showPopoverForMarker(marker, { characterIndex, 1 }, true);
    return true;
}

// Passes a press on marked text to `textViewClickedOnMarker` and returns false whether or not a
// popover opened, so the press is not claimed here.
bool QXCommentsFeature::mouseDown(QXRolloverTextView& view, QMouseEvent* event)
{
    const qv::TextStorage* text = view.textStorage();
    if (!text || !event)
        return false;
    const qint64 index = view.characterIndexForInsertionAtPoint(view.viewPointFromViewport(event->position()));
    if (index >= 0 && index < text->length() && !text->attribute(QXTextMarkerAttributeName, index).isNull())
        textViewClickedOnMarker(view, index);
    return false;
}

// Opens the popover for a highlighted range only; icons go through `clickedOnCell`. While comments
// are hidden the highlight is not drawn, so a click there is left as a click on plain text.
void QXCommentsFeature::textViewClickedOnMarker(qv::TextView& view, qint64 index)
{
    qv::TextStorage* text = view.textStorage();
    if (!text || !textObject() || textObject()->commentsHidden())
        return;
    qv::Range run;
    QXTextMarker* marker = markerAt(*text, index, &run);
    if (!marker || marker->textMarkerType() != QXTextMarker::Comment || marker->textMarkerLocation() != QXTextMarker::CoversRange)
        return;
    showPopoverForMarker(qv::Ref<QXTextMarker>(*marker), run, true);
}

// Removes the comment shown in the popover. The marker's range is looked up in the text as it is
// now, not remembered from the opening, so edits made since then do not matter. If the marker is
// no longer in the text, only the popover closes.
void QXCommentsFeature::deleteComment(QXCommentController&)
{
    if (!m_commentPopover)
        return;
    QXCommentController* controller = commentController();
    QXTextMarker* marker = controller ? controller->marker() : nullptr;
    qv::TextView* view = m_text.firstTextView();
    if (marker && view && view->textStorage()) {
        qv::TextStorage& text = *view->textStorage();
        const qv::Range range = QVWPAdditions::rangeOfMarker(text, *marker);
        if (range.location != qv::NotFound) {
            // A point comment's icon goes; a hidden one leaves the character it rests on.
            const bool point = marker->textMarkerLocation() == QXTextMarker::IconBefore || marker->textMarkerLocation() == QXTextMarker::IconAfter;
            if (point && QXMarkerIcon::isMarkerIconAt(text, range.location)) {
                if (view->shouldChangeTextInRange(range, QString())) {
                    text.replaceCharactersInRange(range, QString());
                    view->didChangeText();
                }
            } else if (view->shouldChangeTextInRange(range, std::nullopt)) {
                // Both attributes go within one edit, so the text is processed once, with marker
                // and highlight gone together.
                text.beginEditing();
                text.removeAttribute(QXTextMarkerAttributeName, range);
                text.removeAttribute(qv::BackgroundColorAttributeName, range);
                text.endEditing();
                view->didChangeText();
            }
        }
    }
    // Must stay last: the marker pointer used above was obtained through the popover's controller.
    closeCommentPopover();
}

// Moves the popover to the next or previous comment, starting from the one it shows and passing
// over bookmarks. The search goes from the current comment to the end of the text, then wraps
// round to the other end.
void QXCommentsFeature::stepToComment(bool forwards)
{
    QXCommentController* controller = commentController();
    QXTextMarker* current = controller ? controller->marker() : nullptr;
    qv::TextView* view = m_text.firstTextView();
    if (!current || !view || !view->textStorage())
        return;
    qv::TextStorage& text = *view->textStorage();
    const qv::Range range = QVWPAdditions::rangeOfMarker(text, *current);
    if (range.location == qv::NotFound)
        return;
    // The first comment run met in a stretch, searching in the given direction.
    const auto search = [&](qv::Range within, bool reverse) -> std::optional<std::pair<qv::Ref<QXTextMarker>, qv::Range>> {
        std::optional<std::pair<qv::Ref<QXTextMarker>, qv::Range>> found;
        text.enumerateAttribute(QXTextMarkerAttributeName, within, reverse ? qv::AttributedStringEnumeration::Reverse : 0, [&](const qv::Value& value, qv::Range run, bool& stop) {
            auto* marker = value.object<QXTextMarker>();
            if (marker && marker->textMarkerType() == QXTextMarker::Comment) {
                // Holds the marker itself, because showing the new popover first closes the old
                // one.
                found.emplace(qv::Ref<QXTextMarker>(*marker), run);
                stop = true;
            }
        });
        return found;
    };
    const qint64 length = text.length();
    // Take comments at 2 to 4, 10 and 20 in a text of 30 characters. Forwards from 20, the stretch
    // from 21 on has none, so the search over 0 to 20 finds the one at 2. Backwards from that one,
    // the first two characters have none, and searching in reverse from the end finds 20.
    auto found = forwards ? search({ range.end(), length - range.end() }, false) : search({ 0, range.location }, true);
    // The second stretch includes the current comment, so when it is the only one it is found
    // again and its popover simply reopens.
    if (!found)
        found = forwards ? search({ 0, range.end() }, false) : search({ range.location, length - range.location }, true);
    if (!found)
        return;
    view->scrollRangeToVisible(found->second);
    showPopoverForMarker(found->first, found->second, false);
}

void QXCommentsFeature::previousComment(QXCommentController&)
{
    stepToComment(false);
}

void QXCommentsFeature::nextComment(QXCommentController&)
{
    stepToComment(true);
}
