/*
 * Gives board tests a tree of observable items and a controller that edits it. A test builds a
 * folder, and the controller's insert and remove calls change its children through methods that
 * announce each change to observers. Each of these two edits registers its opposite with the undo
 * manager, so they call each other when undone. Colour changes take another path: they are only
 * written down for the test to inspect.
 */
#pragma once

// A small project model for board controllers: items with a title, a summary, a colour and ordered
// children, observable as the project's items are, and a controller whose model edits are undoable.

#include "QVAppKit/editors/boards/QVStackViewController.h"
#include "platform/foundation/KeyValueCoding.h"
#include "platform/foundation/KeyValueObserving.h"
#include "platform/foundation/UndoManager.h"
#include "platform/text/Color.h"

#include <QColor>

namespace BoardTesting {

// Holds its children as values with shared ownership, so a child lives at least as long as it is
// in the list. Whether an item is a leaf is fixed when it is made and does not follow from the
// number of children.
class BoardItem : public qv::Object {
public:
    BoardItem(QString title, bool leaf)
        : m_title(std::move(title))
        , m_leaf(leaf)
    {
    }

    // Fills the list directly, without change messages, as nobody can observe an item that has not
    // been handed out yet. The titles “A” and “B” give a folder with two leaves in that order.
    static qv::Ref<BoardItem> folder(const QStringList& titles)
    {
        auto folder = qv::make<BoardItem>(QStringLiteral("Folder"), false);
        for (const QString& title : titles)
            folder->m_items.append(qv::Value(qv::RefPtr<qv::Object>(qv::make<BoardItem>(title, true).ptr())));
        return folder;
    }

    const qv::KeyTable& keyTable() const override
    {
        // Built once and shared by all items, on top of the base class's keys. The setters assign
        // inside changeValueForKey so that observers hear of the change; a direct assignment would
        // pass unnoticed. An invalid colour reads as a null value.
        static const qv::KeyTable table = qv::KeyTableBuilder<BoardItem>(qv::Object::keyTable())
                                              .property(
                                                  "title", [](const BoardItem& i) { return qv::Value(i.m_title); }, [](BoardItem& i, const qv::Value& v) { i.changeValueForKey(QStringLiteral("title"), [&] { i.m_title = v.toString(); }); })
                                              .property(
                                                  "summary", [](const BoardItem& i) { return qv::Value(i.m_summary); }, [](BoardItem& i, const qv::Value& v) { i.changeValueForKey(QStringLiteral("summary"), [&] { i.m_summary = v.toString(); }); })
                                              .property(
                                                  "color", [](const BoardItem& i) { return i.m_color.isValid() ? qv::Value(qv::Color::colorWithQColor(i.m_color)) : qv::Value(); }, [](BoardItem& i, const qv::Value& v) { i.changeValueForKey(QStringLiteral("color"), [&] { i.m_color = qv::qColorOfValue(v); }); })
                                              .readOnly("icon", [](const BoardItem&) { return qv::Value(); })
                                              .readOnly("isLeaf", [](const BoardItem& i) { return qv::Value(i.m_leaf); })
                                              .readOnly("itemCount", [](const BoardItem& i) { return qv::Value(static_cast<qint64>(i.m_items.size())); })
                                              .readOnly("items", [](const BoardItem& i) { return qv::Value(i.m_items); })
                                              .build();
        return table;
    }

    QString title() const { return m_title; }
    QColor color() const { return m_color; }
    const qv::ValueArray& items() const { return m_items; }
    // The index must be in range. The pointer is borrowed from the list, and is null for a child
    // that is not a BoardItem; childTitles() relies on that not happening.
    BoardItem* child(qsizetype index) const { return dynamic_cast<BoardItem*>(m_items[index].objectPointer()); }
    QStringList childTitles() const
    {
        QStringList titles;
        for (qsizetype i = 0; i < m_items.size(); ++i)
            titles.append(child(i)->title());
        return titles;
    }

    // Valid from 0 up to the current count, where the count appends. The two messages must enclose
    // the change and name the same index, so that observers see the list before and after it.
    void insertItem(qv::Object& item, qsizetype index)
    {
        const qv::IndexSet at(index);
        willChange(qv::KeyValueChangeKind::Insertion, at, QStringLiteral("items"));
        m_items.insert(index, qv::Value(qv::RefPtr<qv::Object>(&item)));
        didChange(qv::KeyValueChangeKind::Insertion, at, QStringLiteral("items"));
    }
    void removeItemAt(qsizetype index)
    {
        const qv::IndexSet at(index);
        willChange(qv::KeyValueChangeKind::Removal, at, QStringLiteral("items"));
        // Drops the list's hold on the child, so a caller who still needs it must take a reference
        // beforehand.
        m_items.removeAt(index);
        didChange(qv::KeyValueChangeKind::Removal, at, QStringLiteral("items"));
    }

private:
    QString m_title;
    QString m_summary;
    QColor m_color;
    bool m_leaf;
    qv::ValueArray m_items;
};

// A board controller over BoardItems whose edits go to its own undo manager.
class ItemBoardController : public QVStackViewController {
public:
    qv::UndoManager undo;
    // One entry for each colour call, in order. The pointers do not keep the objects alive, so
    // compare them only while the test holds the items.
    std::vector<std::pair<qv::Object*, QColor>> colored;

    ItemBoardController() { setUndoManager(&undo); }

    void makeParentInsertChild(qv::Object& parent, qv::Object& child, quint64 index) override
    {
        auto& folder = dynamic_cast<BoardItem&>(parent);
        folder.insertItem(child, static_cast<qsizetype>(index));
        // The registered step may run much later, so it holds the folder itself; the child needs
        // no hold, being kept by the folder's list.
        qv::Ref<qv::Object> keep(folder);
        undo.registerUndo(this, [this, keep, index] { makeParentRemoveChildAtIndex(*keep.ptr(), index); });
    }
    void makeParentRemoveChildAtIndex(qv::Object& parent, quint64 index) override
    {
        auto& folder = dynamic_cast<BoardItem&>(parent);
        // Taken before the removal, which might otherwise destroy the child that undo has to put
        // back. Removing index 1 from A, B, C leaves A, C, and undoing it inserts B at 1 again.
        qv::Ref<qv::Object> child(*folder.items()[static_cast<qsizetype>(index)].objectPointer());
        folder.removeItemAt(static_cast<qsizetype>(index));
        qv::Ref<qv::Object> keep(folder);
        undo.registerUndo(this, [this, keep, child, index] { makeParentInsertChild(*keep.ptr(), *child.ptr(), index); });
    }
    // Neither changes the item nor registers an undo step.
    void makeObjectSetColor(qv::Object& object, const QColor& color) override { colored.emplace_back(&object, color); }
};

} // namespace BoardTesting
