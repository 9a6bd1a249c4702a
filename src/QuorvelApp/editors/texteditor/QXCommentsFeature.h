#pragma once

// Comments and bookmarks of a project text: adding them, their two forms (an icon character in the text,
// or the marker resting on a character of the writer's text) switched undoably per kind, the one comment
// popover of the editor with its previous/next steps and deletion, and the comments inspector's requests.
// The text editor's menu commands and clicks come here. Main thread only.

#include "QVAppKit/editors/editor/commentpopover/QXCommentController.h"
#include "QVAppKit/editors/pages/textpages/QVPageFeature.h"
#include "QVAppKit/window/inspectors/QXCommentInspector.h"

#include "platform/foundation/Object.h"
#include "platform/text/Forward.h"

#include <memory>

class QXPopover;
class QXStyledTextObject;
class QXTextEditorContext;
class QXTextMarker;
class RDFResource;

class QXCommentsFeature final : public QVClickHandling, public QXCommentControllerDelegate, public QXCommentInspectorDelegate {
public:
    explicit QXCommentsFeature(QXTextEditorContext& editor);
    ~QXCommentsFeature() override;

    // Adds a comment over the selection (or an icon at the insertion point) and opens it; a selection
    // that is exactly one marker opens that marker instead.
    void addNote();
    bool canAddBookmark() const;
    // A bookmark icon at the insertion point, shown in the project's sidebar.
    void addBookmark();
    // Show or hide every comment (bookmark), undoably: icons in the text, or markers on the writer's text.
    void toggleComments();
    void toggleBookmarks();
    // Shows or hides each kind as a pane last showed it (its saved workspace): a view put back, not an
    // edit, so the project is not marked edited and Undo gets no step, as long as the project has no
    // step to undo or redo yet (one made before would no longer fit the text); with one, the undoable
    // toggles.
    void restoreVisibility(bool hideComments, bool hideBookmarks);
    // The icon character of a point marker, with the attributes and the marker over it.
    static qv::Ref<qv::MutableAttributedString> attachmentWithMarker(QXTextMarker& marker, const qv::ValueDictionary& attributes);
    // The project item of a comment of this text, or null.
    qv::RefPtr<RDFResource> commentResource(const QXTextMarker& comment) const;

    // The one comment popover of the editor, over the range (closing any other first).
    void showPopoverForMarker(const qv::Value& marker, qv::Range range, bool animate);
    QXPopover* commentPopover() const { return m_commentPopover.get(); }
    QXCommentController* commentController() const;
    void closeCommentPopover();
    // A click on a comment's icon selects it and opens the comment; a press inside a highlighted comment
    // opens its popover (the view goes on with the click).
    bool clickedOnCell(qv::TextView& view, qint64 characterIndex, int clicks) override;
    bool mouseDown(QXRolloverTextView& view, QMouseEvent* event) override;

    // The popover's buttons.
    void deleteComment(QXCommentController& sender) override;
    void previousComment(QXCommentController& sender) override;
    void nextComment(QXCommentController& sender) override;
    // The comments inspector's add button, and an edit in it, which reaches the comment's item (so that
    // it is saved).
    void addCommentForInspector(QXCommentInspector& inspector) override;
    void commentInspectorDidChangeComment(QXCommentInspector& inspector, QXTextMarker& comment) override;

private:
    QXStyledTextObject* textObject() const;
    bool ownsText(const qv::TextView* view) const;
    bool commentInspectorIsShowing() const;
    void toggleCommentsInternal();
    void undoableToggleCommentVisibility();
    void undoableToggleBookmarkVisibility();
    void hideMarkerAttachmentsOfType(quint64 type);
    void showMarkerAttachmentsOfType(quint64 type);
    void openMarker(QXTextMarker& marker, qv::Range range);
    void stepToComment(bool forwards);
    void textViewClickedOnMarker(qv::TextView& view, qint64 characterIndex);

    QXTextEditorContext& m_text;
    std::unique_ptr<QXPopover> m_commentPopover;
};
