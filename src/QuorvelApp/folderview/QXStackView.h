#pragma once

// The card list: the children of one container laid out as cards in rows (a fixed cell size and spacing,
// as many columns as the width takes), inside a scroll area whose magnification is the zoom. It selects
// (a click; Ctrl toggles a card, Shift extends to it; the arrow keys move), renames the first selected card
// in place (Return), opens a card (double click or Ctrl+Down), trashes the selection (Delete) and runs drag
// and drop: a drag out carries the cards' items as resource identifiers; a drop shows an insertion bar
// between cards and hands the container and index to the delegate. What the cards show and what each of
// those gestures does to the project is the delegate's (the folder controller's). Main thread only.

#include "QuorvelApp/folderview/QXStackItemView.h"

#include "QVRDF/RDFResource.h"

#include "platform/ui/responder/Responder.h"

#include <QHash>
#include <QPointer>
#include <QScrollArea>

class QLineEdit;
class QMenu;
class QMimeData;
class QXStackView;

class QXStackViewDelegate {
public:
    virtual ~QXStackViewDelegate() = default;

    // Data source: the children shown (the root container's) and a new card for one of them.
    virtual RDFResourceList childrenOfRootResource(QXStackView& view) = 0;
    virtual QXStackItemView* viewForItem(QXStackView& view, RDFResource& item, const QRect& frame) = 0;

    virtual void selectionDidChange(QXStackView& view) = 0;
    virtual bool didDoubleClickView(QXStackView& view, QXStackItemView& card) = 0;
    virtual bool shouldBeginEditingForView(QXStackView&, QXStackItemView&) { return true; }
    // The in-place editor ended with this text (unchanged or not).
    virtual void didEndEditingForView(QXStackView& view, QXStackItemView& card, const QString& text) = 0;
    virtual bool stackViewDelete(QXStackView& view) = 0;
    // A key with Ctrl held while the card list has the focus; true when it was handled.
    virtual bool performKeyEquivalent(QXStackView& view, const QKeyEvent& event) = 0;
    // The menu a right click opens: over a card (selected by then) or over empty space (`card` null).
    virtual QMenu* menuForCard(QXStackView&, QXStackItemView*) { return nullptr; }

    // Drag and drop: the drag's data for the items, the operation a drop would perform (Qt::IgnoreAction
    // refuses it) and the drop itself at an index of the root container.
    virtual QMimeData* pasteboardWriterForItems(QXStackView& view, const RDFResourceList& items) = 0;
    virtual Qt::DropAction validateDrop(QXStackView& view, const QMimeData& data, Qt::DropActions allowed, Qt::KeyboardModifiers keys) = 0;
    virtual bool acceptDrop(QXStackView& view, const QMimeData& data, Qt::DropAction action, qint64 childIndex) = 0;
};

class QXStackView : public QScrollArea, public qv::Responder {
public:
    explicit QXStackView(QWidget* parent = nullptr);
    ~QXStackView() override;

    QXStackViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(QXStackViewDelegate* delegate) { m_delegate = delegate; }
    RDFResource* rootResource() const { return m_rootResource.get(); }
    void setRootResource(RDFResource* resource) { m_rootResource = qv::RefPtr<RDFResource>(resource); }

    QSize cellSize() const { return m_cellSize; }
    void setCellSize(const QSize& size);
    QSize intercellSpacing() const { return m_spacing; }
    void setIntercellSpacing(const QSize& spacing);
    // The zoom: 1 is actual size; clamped to [0.25, 4].
    double magnification() const { return m_magnification; }
    void setMagnification(double magnification);

    // Makes every card anew; the selection keeps the items still shown.
    void reloadData();
    // Keeps the cards of items still shown and makes cards only for new ones.
    void reloadDataPreservingLayout();

    // Cards in the container's order.
    const QList<QPointer<QXStackItemView>>& itemViews() const { return m_views; }
    QXStackItemView* viewForResource(const RDFResource& resource) const;
    // A card's frame in the card list's content coordinates; empty when the item has no card.
    QRect rectForResource(const RDFResource& resource) const;

    // Selection, in the container's order.
    RDFResourceList selectedResources() const;
    void selectResource(RDFResource& resource, bool byExtendingSelection);
    void deselectAll();
    void scrollResourceToVisible(const RDFResource& resource);

    // In-place renaming of a card's title.
    void editView(QXStackItemView& card);
    QLineEdit* fieldEditor() const { return m_fieldEditor; }
    QXStackItemView* editedView() const { return m_editedView; }
    // Ends renaming, handing the text to the delegate (`commit`) or dropping it.
    void endEditing(bool commit);

    // The insertion index a drop at this point (content coordinates) would use.
    qint64 dropIndexAtPoint(const QPoint& point) const;
    // The drag's data for the selection (null without one); a drag out starts with it.
    QMimeData* mimeDataForSelection();
    // Where the dropped cards go while a drag hovers; -1 when none.
    qint64 dropIndicatorIndex() const { return m_dropIndex; }

    // Tells the cards whether the card list has the focus.
    void noteKeyStateDidChange();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class ContentView;
    friend class ContentView;

    void layoutCards();
    int columnCount() const;
    QSize scaledCell() const;
    QSize scaledSpacing() const;
    QXStackItemView* cardAt(const QPoint& point) const;
    void setSelection(const QList<QXStackItemView*>& cards, QXStackItemView* anchor);
    void clickCard(QXStackItemView* card, Qt::KeyboardModifiers keys);
    void moveSelection(int step);
    void startDrag();

    // Content view events.
    void contentMousePress(QMouseEvent* event);
    void contentMouseMove(QMouseEvent* event);
    void contentMouseRelease(QMouseEvent* event);
    void contentContextMenu(QContextMenuEvent* event);
    void contentDoubleClick(QMouseEvent* event);
    void contentDragMove(QDragMoveEvent* event);
    void contentDrop(QDropEvent* event);
    void contentPaintOver(QPainter& painter);

    QXStackViewDelegate* m_delegate { nullptr };
    qv::RefPtr<RDFResource> m_rootResource;
    ContentView* m_content;
    QList<QPointer<QXStackItemView>> m_views;
    QPointer<QXStackItemView> m_anchor;
    QSize m_cellSize { 128, 197 };
    QSize m_spacing { 32, 4 };
    double m_magnification { 1.0 };
    QLineEdit* m_fieldEditor { nullptr };
    QPointer<QXStackItemView> m_editedView;
    QPoint m_pressPoint;
    bool m_mayDrag { false };
    qint64 m_dropIndex { -1 };
};
