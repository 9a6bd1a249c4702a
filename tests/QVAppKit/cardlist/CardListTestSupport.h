/*
 * Tests fill Source::top with items; the card list then asks Source for counts, children and
 * views, and reports double clicks, drags, drops and edits back to it, where they are recorded for
 * the test to read. ScrolledList wires the two together in a fixed order: items first, then data
 * source and delegate, then a reload, and the width last. Items announce title changes and added
 * children under their keys, so a test can also alter them while something observes them.
 */
#pragma once

// A card list test kit: items with a title and ordered children, a data source and delegate over them
// that record what the card list tells them, and a card list in a scroll area of a given width.

#include "QVAppKit/editors/cardlist/QXCardList.h"
#include "QVAppKit/editors/cardlist/QXCardListFolderView.h"
#include "QVAppKit/editors/cardlist/QXCardListItemView.h"
#include "platform/foundation/IndexSet.h"
#include "platform/foundation/KeyValueCoding.h"

#include <QMimeData>
#include <QScrollArea>

#include <set>

namespace CardListTesting {

class Item : public qv::Object {
public:
    Item(QString title, bool leaf)
        : m_title(std::move(title))
        , m_leaf(leaf)
    {
    }

    const qv::KeyTable& keyTable() const override
    {
        // The children key yields an empty value and serves the change notices of addChild(); code
        // that needs the children reads the vector. Setting the title goes through
        // changeValueForKey() so that observers hear of it.
        static const qv::KeyTable table = qv::KeyTableBuilder<Item>(qv::Object::keyTable())
                                              .property(
                                                  "title", [](const Item& i) { return qv::Value(i.m_title); }, [](Item& i, const qv::Value& v) { i.changeValueForKey(QStringLiteral("title"), [&] { i.m_title = v.toString(); }); })
                                              .readOnly("isLeaf", [](const Item& i) { return qv::Value(i.m_leaf); })
                                              .readOnly("itemCount", [](const Item& i) { return qv::Value(static_cast<qint64>(i.children.size())); })
                                              .readOnly("children", [](const Item&) { return qv::Value(); })
                                              .build();
        return table;
    }

    void addChild(const qv::Ref<Item>& child)
    {
        // The position is taken before the push, so the third child is announced at index 2. Both
        // notices must name the same set and enclose the change.
        const qv::IndexSet at(static_cast<qint64>(children.size()));
        willChange(qv::KeyValueChangeKind::Insertion, at, QStringLiteral("children"));
        children.push_back(child);
        didChange(qv::KeyValueChangeKind::Insertion, at, QStringLiteral("children"));
    }

    std::vector<qv::Ref<Item>> children;

private:
    QString m_title;
    bool m_leaf;
};

// Leaves titled from `titles` under a new container.
inline qv::Ref<Item> folder(const QString& title, const QStringList& titles)
{
    // The vector is filled directly, without notices, as nothing can be observing a container that
    // has just been made.
    auto made = qv::make<Item>(title, false);
    for (const QString& child : titles)
        made->children.push_back(qv::make<Item>(child, true));
    return made;
}

// Plays both roles for one list. The recorded pointers do not own their items; they hold as long
// as the items stay in top or under a parent there.
class Source : public QXCardListDataSource, public QXCardListDelegate {
public:
    std::vector<qv::Ref<Item>> top;
    std::set<const qv::Object*> groups;
    int viewsMade = 0;
    int selectionNotices = 0;
    std::vector<qv::Object*> doubleClicked;
    // Empty until the list first asks for drag data, which tells no drag apart from a drag of no
    // items.
    std::optional<std::vector<qv::Object*>> dragged;
    Qt::DropAction validated = Qt::MoveAction;
    bool editing = false;
    std::vector<std::pair<qv::Object*, QString>> edited;

    // A null item stands for the root, whose children are in top.
    qint64 numberOfChildrenOfItem(QXCardList&, qv::Object* item) override
    {
        return static_cast<qint64>(item ? dynamic_cast<Item&>(*item).children.size() : top.size());
    }
    qv::Ref<qv::Object> childOfItem(QXCardList&, qint64 index, qv::Object* item) override
    {
        const auto& list = item ? dynamic_cast<Item&>(*item).children : top;
        return list[static_cast<size_t>(index)];
    }
    // viewsMade counts requests, reused views included. A spare view is taken if the list has one,
    // and otherwise the isLeaf key picks the class. Only the origin of the frame is used; the size
    // comes from the list's cell size.
    QXCardListItemView* viewForItem(QXCardList& list, qv::Object& item, const QRectF& frame) override
    {
        ++viewsMade;
        QXCardListItemView* view = list.dequeueReusableView(QXCardListItemView::Identifier);
        if (!view)
            view = item.valueForKey(QStringLiteral("isLeaf")).toBool() ? new QXCardListItemView : new QXCardListFolderView;
        view->setGeometry(QRectF(frame.topLeft(), list.cellSize()).toRect());
        view->setResource(&item);
        view->setEditable(true);
        return view;
    }
    QMimeData* pasteboardWriterForItems(QXCardList&, const std::vector<qv::Object*>& items) override
    {
        dragged = items;
        auto* data = new QMimeData;
        data->setText(QStringLiteral("items"));
        return data;
    }
    Qt::DropAction validateDrop(QXCardList&, const QMimeData&, qv::Object*, qint64) override { return validated; }
    std::optional<std::pair<qv::Object*, qint64>> dropped;
    bool acceptDrop(QXCardList&, const QMimeData&, qv::Object* item, qint64 index) override
    {
        dropped = std::make_pair(item, index);
        return true;
    }

    bool isGroupItem(QXCardList&, qv::Object& item) override { return groups.contains(&item); }
    void didDoubleClickView(QXCardList&, QXCardListItemView& view) override { doubleClicked.push_back(view.resource()); }
    void selectionDidChange(QXCardList&) override { ++selectionNotices; }
    bool editsLabels() const override { return editing; }
    bool shouldBeginEditingForView(QXCardList&, QXCardListItemView&) override { return true; }
    void didEndEditingForView(QXCardList&, QXCardListItemView& view, const QString& text) override { edited.emplace_back(view.resource(), text); }
};

// A card list of leaves titled "1" to "count" in a scroll area `width` wide, with 128-point cells.
struct ScrolledList {
    QScrollArea area;
    // Handed to the scroll area by setWidget(), which then owns it.
    QXCardList* list = new QXCardList;
    Source source;

    explicit ScrolledList(int count, int width = 600)
    {
        for (int i = 1; i <= count; ++i)
            source.top.push_back(qv::make<Item>(QString::number(i), true));
        // Without a frame or scroll bars the viewport is exactly as wide as asked, which the
        // column positions in the tests depend on.
        area.setFrameShape(QFrame::NoFrame);
        area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area.resize(width, 400);
        list->setCellSize({ 128, 128 });
        list->setDataSource(&source);
        list->setDelegate(&source);
        area.setWidget(list);
        area.show();
        list->reloadData();
        list->resizeWithWidth(width);
    }
    // Numbers start at 1 like the titles, so item(1) is top[0].
    qv::Object& item(int number) const { return *source.top[static_cast<size_t>(number - 1)].ptr(); }
    QRectF frame(int number) const { return list->rectForResource(item(number)); }
    QPointF centre(int number) const { return frame(number).center(); }
    // The selection as the items' titles, in tree order.
    QStringList selection() const
    {
        QStringList titles;
        for (qv::Object* selected : list->selectedResources())
            titles.append(selected->valueForKey(QStringLiteral("title")).toString());
        return titles;
    }
};

} // namespace CardListTesting
