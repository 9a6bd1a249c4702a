#pragma once

// The outline view under every tree controller and the project sidebar: it offers its delegate the
// keys a list acts on before handling them itself, and lets the delegate hide the disclosure triangle
// of single rows.
//
// Keys: without Ctrl, Return and Enter go to `qvOutlineViewDoEnter`, Backspace and Delete to
// `qvOutlineViewDoDelete`, Space to `qvOutlineViewDoSpace`; a true answer uses the key up, anything else
// leaves it to the view (type-select, arrows, editing). Key equivalents (keys with Ctrl or Meta) go to
// `qvOutlineViewPerformKeyEquivalent` first while the focus is in the view or in a field inside it.
// Escape in a field inside a row gives the focus back to the view.
//
// Rows whose item the delegate declares without a triangle draw none and ignore clicks where it would
// be. Every hook's default is the view's own behaviour. Main thread only.

#include "platform/foundation/WeakInterface.h"
#include "platform/ui/itemviews/OutlineView.h"
#include "platform/ui/Forward.h"

class QKeyEvent;
class QVOutlineView;

class QVOutlineViewDelegate {
public:
    virtual ~QVOutlineViewDelegate() = default;
    virtual bool qvOutlineViewDoEnter(QVOutlineView&) { return false; }
    virtual bool qvOutlineViewDoDelete(QVOutlineView&) { return false; }
    virtual bool qvOutlineViewDoSpace(QVOutlineView&) { return false; }
    virtual bool qvOutlineViewPerformKeyEquivalent(QVOutlineView&, const QKeyEvent&) { return false; }
    virtual bool qxOutlineViewShouldShowOutlineCellForItem(QVOutlineView&, qv::Object* /*item*/) { return true; }
    // The context menu of a row (null item: below the rows); null for none.
    virtual qv::Menu* qvOutlineViewMenuForTableColumn(QVOutlineView&, int /*column*/, qv::Object* /*item*/) { return nullptr; }
    // What stands for an item in saved state (its identifier), and back; null when there is none.
    virtual qv::Value outlineViewPersistentObjectForItem(QVOutlineView&, qv::Object* /*item*/) { return {}; }
    virtual qv::Object* outlineViewItemForPersistentObject(QVOutlineView&, const qv::Value& /*object*/) { return nullptr; }
};

class QVOutlineView : public qv::OutlineView {
public:
    // The keys offered to the delegate.
    enum class DelegateKey { None,
        Enter,
        Delete,
        Space };
    // The key an event stands for: one character without Ctrl.
    static DelegateKey delegateKeyForEvent(const QKeyEvent& event);

    explicit QVOutlineView(QWidget* parent = nullptr);
    ~QVOutlineView() override;

    QVOutlineViewDelegate* delegate() const { return m_delegate.get(); }
    // Held weakly: `object` is the delegate's lifetime (null clears).
    void setDelegate(qv::Object* object, QVOutlineViewDelegate* delegate) { m_delegate.set(object, delegate); }
    template<typename T>
    void setDelegate(T* delegate)
    {
        setDelegate(delegate, delegate);
    }

    // The items of the selected rows in row order; empty when none is selected.
    QList<qv::Object*> selectedItems() const;
    // The item at a row (rows count the visible rows from the top), or null.
    qv::Object* itemAtRow(int row) const;
    int rowForItem(const qv::Object* item) const;
    int numberOfRows() const;
    QList<int> selectedRowIndexes() const;
    void selectRowIndexes(const QList<int>& rows, bool extend);
    // Where the disclosure triangle of the row is; empty when the row has none or the delegate hides it.
    QRect frameOfOutlineCellAtRow(int row) const;

    // Whether a cell is being edited in place.
    bool isEditing() const { return state() == EditingState; }
    // Reloads the rows of an item (and the rows below it when asked); null reloads everything.
    void reloadItem(qv::Object* item, bool reloadChildren = false);
    void reloadData() { reloadItem(nullptr, true); }

protected:
    // The delegate's answers; a subclass with a delegate of its own answers them itself.
    virtual bool delegateHandlesKey(DelegateKey key);
    virtual bool delegatePerformsKeyEquivalent(const QKeyEvent& event);
    virtual bool delegateShowsOutlineCell(qv::Object* item);
    // The triangle's place before the delegate is asked; a subclass may move it.
    virtual QRect platformFrameOfOutlineCellAtRow(int row) const;

    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool offerKeyEquivalent(QKeyEvent& event);
    QModelIndex indexAtRow(int row) const;

    qv::WeakInterface<QVOutlineViewDelegate> m_delegate;
    bool m_swallowKeyPress { false };
};
