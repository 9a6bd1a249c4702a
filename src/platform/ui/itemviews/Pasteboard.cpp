/*
 * Typed data is kept in a QMimeData under MIME names, and the type identifiers callers use are
 * translated on the way in and out. Reads go through `mimeData`, which picks the clipboard's data,
 * a drag's data or the pasteboard's own; writes go through `writable`. For the clipboard the two
 * differ: writes gather in `m_own`, and `publish` hands the clipboard a fresh copy after each one.
 * New clipboard contents therefore start with `clearContents`, or the types written earlier are
 * published again with the new ones.
 */
#include "platform/ui/itemviews/Pasteboard.h"

#include "platform/foundation/PropertyListSerialization.h"
#include "platform/foundation/TypeRegistry.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <utility>

namespace qv {

namespace {

struct StandardType {
    const char* type;
    const char* mimeType;
};
// Order matters where two types share a MIME type: the reverse lookup takes the first match, so
// text/uri-list reads back as public.file-url.
constexpr StandardType standardTypes[] = {
    { "public.utf8-plain-text", "text/plain" },
    { "public.html", "text/html" },
    { "public.rtf", "text/rtf" },
    { "public.png", "image/png" },
    { "public.file-url", "text/uri-list" },
    { "public.url", "text/uri-list" },
};

const QString uriListMimeType = QStringLiteral("text/uri-list");

// Data that may hold promised URLs: they are listed among the formats and made when first read.
class PromisingMimeData final : public QMimeData {
public:
    void promiseURLs(std::function<QList<QUrl>()> provider) { m_provider = std::move(provider); }
    const std::function<QList<QUrl>()>& promise() const { return m_provider; }
    // The stored formats only, without making promised data.
    QStringList storedFormats() const { return QMimeData::formats(); }

    // Adds the promised format without running the provider, so looking at what is on offer costs
    // nothing.
    QStringList formats() const override
    {
        QStringList formats = QMimeData::formats();
        if (m_provider && !formats.contains(uriListMimeType))
            formats.append(uriListMimeType);
        return formats;
    }
    bool hasFormat(const QString& mimeType) const override { return formats().contains(mimeType); }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override
    {
        // The promise is taken out before the provider runs, so a provider that reads this same
        // data does not start itself again. The URLs are then stored, and the base class answers
        // from them.
        if (m_provider && mimeType == uriListMimeType) {
            // Kept once made: every later reader gets the same URLs.
            const std::function<QList<QUrl>()> provider = std::exchange(m_provider, nullptr);
            const_cast<PromisingMimeData*>(this)->setUrls(provider());
        }
        return QMimeData::retrieveData(mimeType, type);
    }

private:
    mutable std::function<QList<QUrl>()> m_provider;
};

// The caller owns the result; null data gives an empty object. Stored formats are read out at
// once, but a promising source is asked for `storedFormats`, because reading its promised format
// would run the provider.
QMimeData* copyOf(const QMimeData* data)
{
    auto* copy = new PromisingMimeData;
    const auto* promising = dynamic_cast<const PromisingMimeData*>(data);
    if (data) {
        for (const QString& format : promising ? promising->storedFormats() : data->formats())
            copy->setData(format, data->data(format));
    }
    // A promise still open stays one in the copy.
    if (promising && promising->promise())
        copy->promiseURLs(promising->promise());
    return copy;
}

} // namespace

Pasteboard& Pasteboard::general()
{
    static Pasteboard* pasteboard = [] {
        auto* p = new Pasteboard;
        p->m_isGeneral = true;
        return p;
    }(); // lives as long as the process
    return *pasteboard;
}

Pasteboard::Pasteboard(QMimeData* data)
    : m_external(data) { }

Pasteboard::Pasteboard()
    : m_own(std::make_unique<PromisingMimeData>()) { }

Pasteboard::~Pasteboard() = default;

// Standard types match in any letter case, so "PUBLIC.PNG" gives image/png; the rest are left to
// the registry.
QString Pasteboard::mimeTypeForType(const QString& type)
{
    for (const StandardType& standard : standardTypes) {
        if (type.compare(QLatin1String(standard.type), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(standard.mimeType);
    }
    return TypeRegistry::pasteboardMimeType(type);
}

std::optional<QString> Pasteboard::typeForMimeType(const QString& mimeType)
{
    for (const StandardType& standard : standardTypes) {
        if (mimeType.compare(QLatin1String(standard.mimeType), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(standard.type);
    }
    return TypeRegistry::identifierForPasteboardMimeType(mimeType);
}

// The clipboard is read live, so what other programs put there is seen too. The result can be
// null, for instance after `takeMimeData`, so readers check it.
const QMimeData* Pasteboard::mimeData() const
{
    if (m_isGeneral)
        return QGuiApplication::clipboard()->mimeData();
    return m_external ? m_external.data() : m_own.get();
}

QMimeData* Pasteboard::writable()
{
    if (m_external)
        return m_external;
    // Nothing is held here once `takeMimeData` has released it, or when a drag's data was deleted
    // and the QPointer became null.
    if (!m_own)
        m_own = std::make_unique<PromisingMimeData>();
    return m_own.get();
}

void Pasteboard::publish()
{
    // The clipboard takes a copy each time: it owns what it is given.
    if (m_isGeneral)
        QGuiApplication::clipboard()->setMimeData(copyOf(m_own.get()));
}

// Replacing the object also drops an open promise. The count rises here only; adding types leaves
// it unchanged.
qint64 Pasteboard::clearContents()
{
    if (m_external)
        m_external->clear();
    else
        m_own = std::make_unique<PromisingMimeData>();
    if (m_isGeneral)
        QGuiApplication::clipboard()->clear();
    return ++m_changeCount;
}

bool Pasteboard::setData(const QByteArray& data, const QString& type)
{
    if (type.isEmpty())
        return false;
    writable()->setData(mimeTypeForType(type), data);
    publish();
    return true;
}

bool Pasteboard::setString(const QString& string, const QString& type)
{
    return setData(string.toUtf8(), type);
}

// A value that cannot be serialized answers false and leaves the contents as they were.
bool Pasteboard::setPropertyList(const Value& propertyList, const QString& type)
{
    const Result<QByteArray> data = PropertyListSerialization::dataWithPropertyList(propertyList, PropertyListFormat::Binary);
    return data && setData(*data, type);
}

// Were a promise left in place, the first read would run its provider and overwrite the URLs set
// here.
bool Pasteboard::setURLs(const QList<QUrl>& urls)
{
    // URLs given now replace any promised ones.
    if (auto* promising = dynamic_cast<PromisingMimeData*>(writable()))
        promising->promiseURLs(nullptr);
    writable()->setUrls(urls);
    publish();
    return true;
}

// Each published copy carries its own copy of the provider and may run it much later, so whatever
// the provider captures must stay valid until then.
bool Pasteboard::setPromisedURLs(std::function<QList<QUrl>()> provider)
{
    auto* data = m_external ? nullptr : dynamic_cast<PromisingMimeData*>(writable());
    if (!data || !provider)
        return false;
    data->removeFormat(uriListMimeType);
    data->promiseURLs(std::move(provider));
    publish();
    return true;
}

// Formats that name no type are skipped, and a type reached through several formats is listed
// once.
QStringList Pasteboard::types() const
{
    QStringList result;
    const QMimeData* data = mimeData();
    if (!data)
        return result;
    for (const QString& format : data->formats()) {
        if (const std::optional<QString> type = typeForMimeType(format); type && !result.contains(*type))
            result.append(*type);
    }
    return result;
}

// The caller's order decides, not the pasteboard's: with HTML asked for before plain text and both
// held, HTML is the answer, in the caller's spelling.
std::optional<QString> Pasteboard::availableTypeFromArray(const QStringList& wanted) const
{
    const QStringList held = types();
    for (const QString& type : wanted) {
        if (held.contains(type, Qt::CaseInsensitive))
            return type;
    }
    return std::nullopt;
}

// Nothing means the type is absent; a type held with no bytes gives an empty array. Reading
// promised URLs here runs the provider.
std::optional<QByteArray> Pasteboard::dataForType(const QString& type) const
{
    const QMimeData* data = mimeData();
    const QString mimeType = mimeTypeForType(type);
    if (!data || !data->hasFormat(mimeType))
        return std::nullopt;
    return data->data(mimeType);
}

std::optional<QString> Pasteboard::stringForType(const QString& type) const
{
    const std::optional<QByteArray> data = dataForType(type);
    if (!data)
        return std::nullopt;
    return QString::fromUtf8(*data);
}

std::optional<Value> Pasteboard::propertyListForType(const QString& type) const
{
    const std::optional<QByteArray> data = dataForType(type);
    if (!data)
        return std::nullopt;
    Result<Value> value = PropertyListSerialization::propertyListWithData(*data);
    if (!value)
        return std::nullopt;
    return *value;
}

QList<QUrl> Pasteboard::URLs() const
{
    const QMimeData* data = mimeData();
    return data ? data->urls() : QList<QUrl> {};
}

// The caller owns the result in both cases. Own data is handed over itself, not copied, so this
// pasteboard then reads as empty until the next write makes a new object.
QMimeData* Pasteboard::takeMimeData()
{
    if (m_external || m_isGeneral)
        return copyOf(mimeData());
    return m_own.release();
}

} // namespace qv
