/*
 * Builds a settings tree with a stack whose bottom element is the root dictionary and whose last
 * element receives whatever comes next. Begin calls push a container, `addItem` writes into the
 * last one, and `endContainer` pops it and hands its value to the one below. `beginSettings` has
 * to come first and `endSettings` last, with one `endContainer` for each container begun between
 * them; a call that finds the stack at the wrong depth raises.
 */
#include "QVAppKit/model/nativeformat/reader/ODFSettingsBuilder.h"

#include "QVAppKit/model/nativeformat/reader/ODFReaderValues.h"

#include "platform/foundation/Exception.h"

#include <QDebug>

#include <limits>

void ODFSettingsBuilder::beginSettings()
{
    m_hasSettings = true;
    m_root.clear();
    m_stack.clear();
    m_stack.append({ Kind::Dictionary, {}, {}, {} });
}

void ODFSettingsBuilder::endSettings()
{
    // Only the root may be left. The check precedes the assignment, so an unclosed container
    // raises while `m_root` is still empty.
    if (m_stack.size() != 1)
        qv::raiseInternalInconsistency(QStringLiteral("config logic error"));
    m_root = m_stack.takeLast().dictionary;
}

// The reference holds only until the next push or pop on the stack.
ODFSettingsBuilder::Container& ODFSettingsBuilder::top()
{
    if (m_stack.isEmpty())
        qv::raiseInternalInconsistency(QStringLiteral("config logic error"));
    return m_stack.last();
}

void ODFSettingsBuilder::push(Kind kind, const QString& key)
{
    top(); // settings elements outside office:settings have nowhere to go
    m_stack.append({ kind, key, {}, {} });
}

// An unknown set is pushed too, so that its `endContainer` has something to pop and the containers
// inside it have a parent to be dropped into.
void ODFSettingsBuilder::beginItemSet(const QString& name)
{
    if (name == QLatin1String("qv:outlineSettings"))
        push(Kind::Dictionary, QStringLiteral("outlineSettings"));
    else if (name == QLatin1String("qv:documentSettings"))
        push(Kind::Dictionary, QStringLiteral("documentSettings"));
    else
        push(Kind::Dropped, {});
}

void ODFSettingsBuilder::beginNamedMap(const QString& name)
{
    if (name.isNull())
        qv::raiseInternalInconsistency(QStringLiteral("Unnamed config-item-map-named"));
    push(Kind::Dictionary, name);
}

void ODFSettingsBuilder::beginIndexedMap(const QString& name)
{
    if (name.isNull())
        qv::raiseInternalInconsistency(QStringLiteral("Unnamed config-item-map-indexed"));
    push(Kind::Array, name);
}

void ODFSettingsBuilder::beginMapEntry(const QString& name)
{
    // A null name passes here, since whether one is needed depends on the parent, which
    // `endContainer` checks.
    push(Kind::Entry, name);
}

void ODFSettingsBuilder::endContainer()
{
    // The root is not closed here; `endSettings` takes it.
    if (m_stack.size() < 2)
        qv::raiseInternalInconsistency(QStringLiteral("config logic error"));
    Container closed = m_stack.takeLast();
    Container& parent = m_stack.last();
    if (closed.kind == Kind::Dropped || parent.kind == Kind::Dropped)
        return;
    const qv::Value value = closed.kind == Kind::Array ? qv::Value(closed.array) : qv::Value(closed.dictionary);
    if (closed.kind != Kind::Entry) {
        // An array takes its elements from entries alone.
        if (parent.kind == Kind::Array)
            qv::raiseInternalInconsistency(QStringLiteral("config logic error"));
        parent.dictionary.insert(closed.key, value);
        return;
    }
    // This precedes the name check, so an empty entry vanishes even when unnamed. In an array the
    // later ones move up: a filled, an empty and a filled entry give two elements.
    if (closed.dictionary.isEmpty())
        return;
    if (parent.kind == Kind::Array) {
        parent.array.append(value);
        return;
    }
    if (parent.kind != Kind::Dictionary && parent.kind != Kind::Entry)
        qv::raiseInternalInconsistency(QStringLiteral("Unrecognized class in settings array"));
    if (closed.key.isNull())
        qv::raiseInternalInconsistency(QStringLiteral("unnamed map entry in config-item-map-named"));
    parent.dictionary.insert(closed.key, value);
}

void ODFSettingsBuilder::addItem(const QString& name, const QString& type, const QString& text)
{
    Container& container = top();
    if (container.kind == Kind::Array)
        qv::raiseInternalInconsistency(QStringLiteral("config logic error"));
    // Settings are found by name: an item without one (its name left out, or in another namespace) is
    // nothing the program reads, and nothing a save could write back.
    if (name.isNull()) {
        qWarning().noquote() << QStringLiteral("WARNING: A config-item without a name is left out");
        return;
    }
    qv::Value value;
    if (type == QLatin1String("string")) {
        // Null text stores nothing, while empty text that is not null is stored as an empty
        // string.
        if (text.isNull())
            return;
        value = text;
    } else if (type == QLatin1String("boolean")) {
        value = text == QLatin1String("true");
    } else if (type == QLatin1String("short")) {
        // Each number keeps its type, so writing the settings back names the same one; a "short" too
        // large for one is still read whole and kept as an int.
        const qint32 number = ODFReaderValues::leadingInt32(text);
        // "40000" becomes an int of 40000, and "3000000000" arrives here already saturated to
        // 2147483647.
        const bool fitsShort = number >= std::numeric_limits<short>::min() && number <= std::numeric_limits<short>::max();
        value = fitsShort ? qv::Value(short(number)) : qv::Value(int(number));
    } else if (type == QLatin1String("int")) {
        value = int(ODFReaderValues::leadingInt32(text));
    } else if (type == QLatin1String("long")) {
        value = qint64(ODFReaderValues::leadingInt32(text));
    } else if (type == QLatin1String("double")) {
        value = ODFReaderValues::leadingDouble(text);
    } else {
        return;
    }
    // Items of a dropped set are converted like others, then discarded.
    if (container.kind != Kind::Dropped)
        container.dictionary.insert(name, value);
}
