#include "QVAppKit/odf/reader/ODFSettingsBuilder.h"

#include "platform/foundation/Exception.h"

#include <limits>

namespace {

[[noreturn]] void fail(const QString& reason)
{
    qv::raise(qv::ExceptionName::InternalInconsistency, reason);
}

// The leading decimal integer ("  -12abc" is -12), saturated to 32 bits; 0 without digits.
qint64 leadingInt32(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+'))
        negative = text.at(i++) == u'-';
    qint64 value = 0;
    const qint64 limit = negative ? -qint64(std::numeric_limits<qint32>::min()) : std::numeric_limits<qint32>::max();
    for (; i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i)
        value = std::min(limit, value * 10 + (text.at(i).unicode() - u'0'));
    return negative ? -value : value;
}

// The leading decimal number ("1.5e3x" is 1500); 0 without one.
double leadingDouble(const QString& text)
{
    const QByteArray bytes = text.trimmed().toLatin1();
    qsizetype end = 0;
    double best = 0;
    // The longest prefix that reads as a number, found without locale-dependent C calls.
    for (qsizetype length = 1; length <= bytes.size() && length <= 64; ++length) {
        bool ok = false;
        const double value = QByteArray(bytes.constData(), length).toDouble(&ok);
        if (ok) {
            best = value;
            end = length;
        }
    }
    return end ? best : 0.0;
}

} // namespace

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
    if (m_stack.size() < 2)
        fail(QStringLiteral("config logic error"));
    Container closed = m_stack.takeLast();
    Container& parent = m_stack.last();
    if (closed.kind == Kind::Dropped || parent.kind == Kind::Dropped)
        return;
    const qv::Value value = closed.kind == Kind::Array ? qv::Value(closed.array) : qv::Value(closed.dictionary);
    if (closed.kind != Kind::Entry) {
        if (parent.kind == Kind::Array)
            fail(QStringLiteral("config logic error"));
        parent.dictionary.insert(closed.key, value);
        return;
    }
    if (closed.dictionary.isEmpty())
        return;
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
        if (text.isNull())
            return;
        value = text;
    } else if (type == QLatin1String("boolean")) {
        value = text == QLatin1String("true");
    } else if (type == QLatin1String("short") || type == QLatin1String("int") || type == QLatin1String("long")) {
        value = leadingInt32(text);
    } else if (type == QLatin1String("double")) {
        value = leadingDouble(text);
    } else {
        return;
    }
    if (container.kind != Kind::Dropped)
        container.dictionary.insert(name, value);
}
