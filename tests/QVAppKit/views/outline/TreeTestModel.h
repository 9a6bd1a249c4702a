/*
 * Stores a title, a leaf flag and child items, and makes them reachable by key so that tree nodes
 * can observe and edit them. Both setters make their change inside changeValueForKey(), which is
 * how observers learn of it; append() goes through setChildren() for the same reason. The folder()
 * factory fills a new item directly and announces nothing. The two subclasses supply
 * default-constructed items for the class registry, and outline() turns the result of an edit into
 * a short string to compare.
 */
#pragma once

// A small model for the tree tests: folders and notes with a title and an ordered list of children.

#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/KeyValueCoding.h"

class TreeItem : public qv::Object {
public:
    struct Key {
        static inline const QString title = QStringLiteral("title");
        static inline const QString children = QStringLiteral("children");
        static inline const QString isLeaf = QStringLiteral("isLeaf");
    };
    TreeItem() = default;
    TreeItem(QString title, bool leaf)
        : m_title(std::move(title))
        , m_leaf(leaf)
    {
    }
    // Children go straight into the array, so a new folder starts with childrenSets at 0.
    static qv::Ref<TreeItem> folder(const QString& title, const QList<qv::Ref<TreeItem>>& children = {})
    {
        auto item = qv::make<TreeItem>(title, false);
        for (const auto& child : children)
            item->m_children.append(qv::Value(qv::RefPtr<qv::Object>(child.ptr())));
        return item;
    }
    static qv::Ref<TreeItem> note(const QString& title) { return qv::make<TreeItem>(title, true); }

    QString title() const { return m_title; }
    void setTitle(const QString& title)
    {
        changeValueForKey(Key::title, [&] { m_title = title; });
    }
    qv::ValueArray children() const { return m_children; }
    void setChildren(const qv::ValueArray& children)
    {
        // The key table names this method as the setter for children, so writes made by key are
        // counted along with direct calls.
        ++childrenSets;
        changeValueForKey(Key::children, [&] { m_children = children; });
    }
    bool isLeaf() const { return m_leaf; }
    TreeItem* child(qsizetype index) const { return m_children.value(index).object<TreeItem>(); }
    void append(const qv::Ref<TreeItem>& item)
    {
        // The change is made on a copy and set as a whole, so one append counts as one set and one
        // notification.
        qv::ValueArray children = m_children;
        children.append(qv::Value(qv::RefPtr<qv::Object>(item.ptr())));
        setChildren(children);
    }
    // The titles below, depth first: "a(b c) d".
    QString outline() const
    {
        // Recurses into items that have children. This item's own title is left out, and an empty
        // folder prints like a note, without brackets.
        QStringList parts;
        for (const qv::Value& value : m_children) {
            auto* item = value.object<TreeItem>();
            parts.append(item->m_children.isEmpty() ? item->m_title : item->m_title + QLatin1Char('(') + item->outline() + QLatin1Char(')'));
        }
        return parts.join(QLatin1Char(' '));
    }

    const qv::KeyTable& keyTable() const override
    {
        // Built on the first call and shared by all items; it extends the base class's table.
        // isLeaf can be read by key but not set.
        static const qv::KeyTable table = qv::KeyTableBuilder<TreeItem>(Object::keyTable())
                                              .property(Key::title, &TreeItem::title, &TreeItem::setTitle)
                                              .property(Key::children, &TreeItem::children, &TreeItem::setChildren)
                                              .readOnly(Key::isLeaf, &TreeItem::isLeaf)
                                              .build();
        return table;
    }
    // Taken from the leaf flag and not from the C++ type, so a plain TreeItem made by folder()
    // also answers "TreeFolder".
    QString className() const override { return m_leaf ? QStringLiteral("TreeNote") : QStringLiteral("TreeFolder"); }

    int childrenSets { 0 };

private:
    QString m_title;
    bool m_leaf { false };
    qv::ValueArray m_children;
};

class TreeNote final : public TreeItem {
public:
    // The flag has to be passed here, as a default-constructed TreeItem is a folder with an empty
    // title.
    TreeNote()
        : TreeItem(QStringLiteral("Untitled Note"), true) { }
};

class TreeFolder final : public TreeItem {
public:
    TreeFolder()
        : TreeItem(QStringLiteral("Untitled Folder"), false) { }
};

// The registered names match what className() returns.
inline void registerTreeTestClasses()
{
    qv::ClassRegistry::shared().registerClass<TreeNote>(QStringLiteral("TreeNote"));
    qv::ClassRegistry::shared().registerClass<TreeFolder>(QStringLiteral("TreeFolder"));
}
