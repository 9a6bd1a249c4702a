#pragma once

// Builds the settings tree of a native text file (a dictionary of dictionaries and arrays whose leaves
// are strings, booleans and numbers) from the config elements as the reader meets them. Containers are
// opened and closed in document order; each is filled while open and stored in its parent when it
// closes. Malformed structures raise NSInternalInconsistencyException with the reader's messages.

#include "platform/foundation/Value.h"

#include <QList>
#include <QString>

class ODFSettingsBuilder {
public:
    // office:settings: a new, empty root.
    void beginSettings();
    // The end of office:settings; the root stays readable.
    void endSettings();

    // config:config-item-set. Only "qv:outlineSettings" and "qv:documentSettings" reach the tree (as
    // "outlineSettings" and "documentSettings"); sets of other producers are read and dropped.
    void beginItemSet(const QString& name);
    // config:config-item-map-named and -indexed: a dictionary or an array under `name` (required).
    void beginNamedMap(const QString& name);
    void beginIndexedMap(const QString& name);
    // config:config-item-map-entry; `name` is needed only inside a named map.
    void beginMapEntry(const QString& name);
    // Closes the innermost open container of any kind.
    void endContainer();

    // config:config-item with its type and text: "string", "boolean", "short"/"int"/"long" (saturating
    // 32-bit, kept as numbers of type short, int and 64-bit so that they are written back as they came;
    // a "short" outside its range stays an int), "double"; other types store nothing.
    void addItem(const QString& name, const QString& type, const QString& text);

    bool hasSettings() const { return m_hasSettings; }
    const qv::ValueDictionary& settings() const { return m_root; }

private:
    enum class Kind { Dictionary,
        Array,
        Entry,
        Dropped };
    struct Container {
        Kind kind;
        QString key;
        qv::ValueDictionary dictionary;
        qv::ValueArray array;
    };

    Container& top();
    void push(Kind kind, const QString& key);

    bool m_hasSettings { false };
    qv::ValueDictionary m_root;
    QList<Container> m_stack;
};
