#pragma once

// Shows the results of a project search in an outline view and reports the result the user chooses.
//
// The controller is a tree controller over a root group it makes itself: every `setSearchString` empties
// the root, runs the search, puts the results under the root, rebuilds the tree and expands every group.
// Rows: a group shows its icon and title; a hit shows its line, with the match highlighted. A hit whose
// match lies 13 or more characters into the line and does not fit shows "..." and the 12 characters before
// the match instead of the line's start. Choosing a row (selecting it, or Space on it) sends the hit's URL
// to the delegate; groups have none. The results are read-only: nothing drags, drops or edits.
//
// Main thread only.

#include "QVAppKit/views/search/QVSearch.h"

#include "platform/ui/itemviews/TreeController.h"
#include "platform/ui/Forward.h"

#include <QFontMetrics>
#include <QPointer>

class QVSearchController;

class QVSearchControllerDelegate {
public:
    virtual ~QVSearchControllerDelegate() = default;
    virtual void searchControllerDidSelectURL(QVSearchController& controller, const QUrl& url) = 0;
};

class QVSearchController final : public qv::TreeController {
public:
    QVSearchController();
    ~QVSearchController() override;

    QVSearch& search() const { return *m_search; }
    void setSearch(const qv::Ref<QVSearch>& search) { m_search = search; }
    QVSearchResultGroup& rootGroup() const { return *m_root; }

    QString searchString() const { return m_search->searchString(); }
    // Stores the string and runs the search at once (again for the same string).
    void setSearchString(const QString& string);
    const QList<QVSearchResultProvider*>& searchResultProviders() const { return m_search->searchResultProviders(); }
    void setSearchResultProviders(const QList<QVSearchResultProvider*>& providers) { m_search->setSearchResultProviders(providers); }
    // The search field's action.
    void doSearch(const QString& fieldValue) { setSearchString(fieldValue); }

    void setDelegate(QVSearchControllerDelegate* delegate) { m_delegate = delegate; }
    // Binds the view: one column of results, rows drawn as described above, choosing by selection or Space.
    void setOutlineView(qv::OutlineView* view);
    qv::OutlineView* outlineView() const;

    // Space on the view, and every selection change: with exactly one row selected, its URL goes to the
    // delegate. Always true: the key is used up.
    bool doSpace();
    // Return is left to the view.
    bool doEnter() const { return false; }

    // What a row shows: its text and the characters highlighted in it (none for groups).
    struct Row {
        QString text;
        qv::Range highlight { qv::NotFound, 0 };
    };
    static Row rowForResult(const QVSearchResult& result, int availableWidth, const QFontMetrics& metrics);

    QString className() const override { return QStringLiteral("QVSearchController"); }

private:
    qv::Ref<QVSearch> m_search;
    qv::Ref<QVSearchResultGroup> m_root;
    QVSearchControllerDelegate* m_delegate { nullptr };
    QPointer<qv::OutlineView> m_view;
    class RowDelegate;
    class KeyFilter;
};
