/*
 * Turns the nested settings elements of a document into one dictionary, m_root. beginSettings puts
 * the root container on a stack, the other begin calls push a container, addItem writes into the
 * top one, and endContainer pops it and stores it in its parent. endSettings takes the last
 * container left as the result. Calls that do not nest this way end in fail, which raises
 * InternalInconsistency.
 */
#include "QVAppKit/odf/reader/ODFSettingsBuilder.h"

#include "QVAppKit/odf/reader/ODFReaderValues.h"

#include "platform/foundation/Exception.h"

namespace {

[[noreturn]] void fail(const QString& reason)
{
    qv::raise(qv::ExceptionName::InternalInconsistency, reason);
}

} // namespace

// Clears what an earlier read left, even one broken off halfway, so the same builder can start
// again.
void ODFSettingsBuilder::beginSettings()
{
    m_hasSettings = true;
    m_root.clear();
    m_stack.clear();
    m_stack.append({ Kind::Dictionary, {}, {}, {} });
}

void ODFSettingsBuilder::endSettings()
{
    if (m_stack.size() != 1)
        fail(QStringLiteral("config logic error"));
    m_root = m_stack.takeLast().dictionary;
}

ODFSettingsBuilder::Container& ODFSettingsBuilder::top()
{
    if (m_stack.isEmpty())
        fail(QStringLiteral("config logic error"));
    return m_stack.last();
}

void ODFSettingsBuilder::push(Kind kind, const QString& key)
{
    top(); // settings elements outside office:settings have nowhere to go
    m_stack.append({ kind, key, {}, {} });
}

void ODFSettingsBuilder::beginItemSet(const QString& name)
{
    // An unknown set is still pushed, as Dropped, so that its endContainer has a container to pop
    // and the nesting stays in step.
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
        fail(QStringLiteral("Unnamed config-item-map-named"));
    push(Kind::Dictionary, name);
}

void ODFSettingsBuilder::beginIndexedMap(const QString& name)
{
    if (name.isNull())
        fail(QStringLiteral("Unnamed config-item-map-indexed"));
    push(Kind::Array, name);
}

void ODFSettingsBuilder::beginMapEntry(const QString& name)
{
    push(Kind::Entry, name);
}

void ODFSettingsBuilder::endContainer()
{
    // The root is not closed here: with one container left, only endSettings may take it.
    if (m_stack.size() < 2)
        fail(QStringLiteral("config logic error"));
    Container closed = m_stack.takeLast();
    Container& parent = m_stack.last();
    // Whatever is closed inside a dropped set goes no further, so a whole subtree is lost level by
    // level.
    if (closed.kind == Kind::Dropped || parent.kind == Kind::Dropped)
        return;
    const qv::Value value = closed.kind == Kind::Array ? qv::Value(closed.array) : qv::Value(closed.dictionary);
    if (closed.kind != Kind::Entry) {
        if (parent.kind == Kind::Array)
            fail(QStringLiteral("config logic error"));
        parent.dictionary.insert(closed.key, value);
        return;
    }
    // An entry without items leaves no trace, whereas an empty map is stored as an empty value
    // above.
    if (closed.dictionary.isEmpty())
        return;
    // Entries of an indexed map are kept by position, and their names are not used.
    if (parent.kind == Kind::Array) {
        parent.array.append(value);
        return;
    }
    if (parent.kind != Kind::Dictionary && parent.kind != Kind::Entry)
        fail(QStringLiteral("Unrecognized class in settings array"));
    if (closed.key.isNull())
        fail(QStringLiteral("unnamed map entry in config-item-map-named"));
    parent.dictionary.insert(closed.key, value);
}

void ODFSettingsBuilder::addItem(const QString& name, const QString& type, const QString& text)
{
    Container& container = top();
    if (container.kind == Kind::Array)
        fail(QStringLiteral("config logic error"));
    qv::Value value;
    if (type == QLatin1String("string")) {
        // Null text stores nothing; text that is empty but not null is stored.
        if (text.isNull())
            return;
        value = text;
    } else if (type == QLatin1String("boolean")) {
        value = text == QLatin1String("true");
    } else if (type == QLatin1String("short") || type == QLatin1String("int") || type == QLatin1String("long")) {
        // Even a "long" is held to 32 bits: "3000000000" is stored as 2147483647.
        value = qint64(ODFReaderValues::leadingInt32(text));
    } else if (type == QLatin1String("double")) {
        value = ODFReaderValues::leadingDouble(text);
    } else {
        return;
    }
    if (container.kind != Kind::Dropped)
        container.dictionary.insert(name, value);
}
