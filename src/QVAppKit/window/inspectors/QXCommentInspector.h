#pragma once

// The comments inspector: the comments of one text view (text markers of the comment type over the text
// they comment, or over one attachment character for a point comment) in a list, one row per comment in
// text order, each with its text, its date and a Delete link.
//
// The list selection and the text selection follow each other: an insertion point inside a comment
// selects its row; choosing a row scrolls the text to the comment and flashes it. A comment's text is
// edited in place (Return starts a new line, Escape ends the edit; the date becomes the time of the last
// change; the change is one undo step). Deleting goes through the text view's change check: a point
// comment loses its character, a range comment only its marker and highlight. The search field above the
// list filters the rows by their text; the add button asks the delegate for a new comment at the
// selection.
//
// The list is rebuilt only when comments come or go (`noteNewComments`) or the text view changes;
// typing elsewhere in the text costs one lookup of the marker at the insertion point. Main thread only.

#include "QVAppKit/views/themes/views/QXThemedBackgroundView.h"

#include "platform/foundation/Object.h"
#include "platform/ui/textview/TextView.h"
#include "platform/foundation/WeakInterface.h"
#include "platform/ui/window/ViewController.h"

#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QToolButton>

class QVPageController;
class QXCommentInspector;
class QXTextMarker;

class QXCommentInspectorDelegate {
public:
    virtual ~QXCommentInspectorDelegate() = default;
    // Adds a new comment at the inspector's text view's selection.
    virtual void addCommentForInspector(QXCommentInspector& inspector) = 0;
    // A comment's text was changed in the inspector (or the change undone): the owner keeps the text
    // wherever else the comment is stored.
    virtual void commentInspectorDidChangeComment(QXCommentInspector&, QXTextMarker&) { }
};

class QXCommentListModel;

class QXCommentInspector : public qv::ViewController {
public:
    QXCommentInspector();
    ~QXCommentInspector() override;

    qv::TextView* textView() const { return m_textView; }
    void setTextView(qv::TextView* view);
    QXCommentInspectorDelegate* delegate() const { return m_delegate.get(); }
    // The add button is enabled while there is one.
    void setDelegate(qv::Object* object, QXCommentInspectorDelegate* delegate);
    bool shouldReturnToTextView() const { return m_shouldReturnToTextView; }
    void setShouldReturnToTextView(bool returns) { m_shouldReturnToTextView = returns; }

    // The comments of the text view, in text order.
    QList<qv::Ref<QXTextMarker>> comments() const;
    void updateComments();
    // Markers came or went: the list is rebuilt when either list has any.
    void noteNewComments(const qv::ValueArray& newMarkers, const qv::ValueArray& deletedMarkers);
    // Selects the comment's row alone and opens its text for editing.
    void selectAndEditComment(const QXTextMarker& comment);

    // The rows shown (after the search filter) and the selected ones.
    int numberOfRows() const;
    qv::RefPtr<QXTextMarker> commentAtRow(int row) const;
    QList<int> selectedRows() const;
    // A row chosen by the user: the text scrolls to its comment and flashes it.
    void selectRowByUser(int row);
    // The Delete link of a row.
    void deleteComment(int row);
    // The Delete key: the markers of every selected comment go.
    void deleteSelectedComments();
    void addComment();
    // The text view's selection moved.
    void textViewSelectionDidChange();
    // Shows or hides the search bar (hiding clears the search).
    void setSearchVisible(bool visible);
    bool isSearchVisible() const;
    void setSearchText(const QString& text);
    // Escape ended an edit: the focus goes back to the text when the editor's owner started the edit.
    void editorDidEndWithEscape();
    // Sets a comment's text (one undo step; the date becomes now).
    void setCommentText(QXTextMarker& comment, const QString& text);

    void updateAppearance();

    QListView* tableView() const { return m_tableView; }
    QXThemedBackgroundView* emptyStateView() const { return m_emptyStateView; }

    QString className() const override { return QStringLiteral("QXCommentInspector"); }

protected:
    void loadView() override;

private:
    QModelIndex sourceIndexOfRow(int row) const;
    int rowOfComment(const QXTextMarker& comment) const;
    void removeMarker(const QXTextMarker& comment);
    void updateEmptyState();

    QPointer<qv::TextView> m_textView;
    qv::WeakPtr<QVPageController> m_followedController; // whose views' selection the inspector follows
    qv::WeakInterface<QXCommentInspectorDelegate> m_delegate;
    bool m_shouldReturnToTextView { false };
    qint64 m_internalSelectionUpdate { 0 };
    qint64 m_lastSelectionLocation { -1 };
    QPointer<QListView> m_tableView;
    QPointer<QXThemedBackgroundView> m_emptyStateView;
    QPointer<QXThemedBackgroundView> m_headerView;
    QPointer<QXThemedBackgroundView> m_footerView;
    QPointer<QLineEdit> m_searchField;
    QPointer<QToolButton> m_addButton;
    QPointer<QToolButton> m_searchButton;
    // Owned by the view (gone with it; `view()` makes them again).
    QPointer<QXCommentListModel> m_model;
    QPointer<QSortFilterProxyModel> m_filter;
};
