#pragma once

// What a card list asks of its data source (the tree of items and their views, drags and drops) and
// tells its delegate (groups, clicks, menus, keys, deletion, selection). Every method with a body is
// optional; its body is what the card list does without it.

#include "platform/foundation/Object.h"

#include <QRectF>

#include <vector>

class QContextMenuEvent;
class QKeyEvent;
class QMenu;
class QMimeData;
class QXCardList;
class QXCardListItemView;

class QXCardListDataSource {
public:
    virtual ~QXCardListDataSource() = default;

    // `item` is null for the root when the card list has no root item.
    virtual qint64 numberOfChildrenOfItem(QXCardList& list, qv::Object* item) = 0;
    virtual qv::Ref<qv::Object> childOfItem(QXCardList& list, qint64 index, qv::Object* item) = 0;
    // A new view for the item at the frame's origin, of the cell size; the card list adopts it.
    virtual QXCardListItemView* viewForItem(QXCardList& list, qv::Object& item, const QRectF& frame) = 0;

    // The drag's data for the items (in tree order); null drags nothing. The card list owns the result.
    virtual QMimeData* pasteboardWriterForItems(QXCardList&, const std::vector<qv::Object*>&) { return nullptr; }
    virtual void draggingWillBegin(QXCardList&, const std::vector<qv::Object*>&) { }
    virtual void draggingEnded(QXCardList&, Qt::DropAction) { }
    // The action a drop into `item` at `childIndex` would take; Qt::IgnoreAction refuses it.
    virtual Qt::DropAction validateDrop(QXCardList&, const QMimeData&, qv::Object*, qint64) { return Qt::IgnoreAction; }
    virtual bool acceptDrop(QXCardList&, const QMimeData&, qv::Object*, qint64) { return false; }
};

class QXCardListDelegate {
public:
    virtual ~QXCardListDelegate() = default;

    // Groups are laid out as full-width headings followed by their members.
    virtual bool isGroupItem(QXCardList& list, qv::Object& item) = 0;
    // A click on an item; true when the delegate handled it and the card list should not select.
    virtual bool didSelectView(QXCardList&, QXCardListItemView&) { return false; }
    // A double click, Ctrl+Down, or Return when labels are not edited.
    virtual void didDoubleClickView(QXCardList&, QXCardListItemView&) { }
    // Labels are edited in place only for a delegate that says so; Return then edits the first selected
    // item when `shouldBeginEditingForView` agrees, instead of opening the selection.
    virtual bool editsLabels() const { return false; }
    virtual bool shouldBeginEditingForView(QXCardList&, QXCardListItemView&) { return false; }
    // Return or Escape in the label ended editing with this text; the delegate decides whether it stays.
    virtual void didEndEditingForView(QXCardList&, QXCardListItemView&, const QString&) { }
    virtual QMenu* menuForEvent(QXCardList&, QContextMenuEvent&) { return nullptr; }
    // A key with Ctrl held; true when it was taken.
    virtual bool performKeyEquivalent(QXCardList&, QKeyEvent&) { return false; }
    // Delete and Forward Delete; the card list removes nothing itself.
    virtual void deleteSelection(QXCardList&) { }
    virtual void selectionDidChange(QXCardList&) { }
};
