#pragma once

// A pasteboard: typed data for copy and paste (the clipboard) and for drag and drop (a drag's data).
//
// Types are type identifiers. The standard ones travel under their usual MIME types
// ("public.utf8-plain-text" as text/plain, "public.html" as text/html, "public.rtf" as text/rtf,
// "public.png" as image/png, "public.file-url"/"public.url" as text/uri-list); every other type, the
// program's own pasteboard types included, travels as "application/x-" followed by the identifier
// (TypeRegistry::pasteboardMimeType), so other programs see what it is. Property lists are written
// binary; reading one checks that the data is a property list.
//
// `general()` is the clipboard: `clearContents` starts new contents, each `setData` adds a type. A
// pasteboard over a drag's QMimeData reads and writes that data.
//
// URLs can be promised: the pasteboard lists the type at once, and the provider makes them only when a
// reader first asks (a drop target outside the program asking for files), so a drag that ends inside the
// program never pays for them.

#include "platform/foundation/Value.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QMimeData;

namespace qv {

inline const QString PasteboardTypeString = QStringLiteral("public.utf8-plain-text");
inline const QString PasteboardTypeHTML = QStringLiteral("public.html");
inline const QString PasteboardTypeRTF = QStringLiteral("public.rtf");
inline const QString PasteboardTypePNG = QStringLiteral("public.png");
inline const QString PasteboardTypeFileURL = QStringLiteral("public.file-url");
inline const QString PasteboardTypeURL = QStringLiteral("public.url");

class Pasteboard {
public:
    // The clipboard.
    static Pasteboard& general();
    // A pasteboard over `data` (not owned: a drag's data belongs to the drag).
    explicit Pasteboard(QMimeData* data);
    // A pasteboard with data of its own, for a drag about to start (`takeMimeData` hands it over).
    Pasteboard();
    ~Pasteboard();

    static QString mimeTypeForType(const QString& type);
    // The type a MIME type carries, or nothing for a MIME type that names no type.
    static std::optional<QString> typeForMimeType(const QString& mimeType);

    // Empties the pasteboard; answers the new change count.
    qint64 clearContents();
    qint64 changeCount() const { return m_changeCount; }

    bool setData(const QByteArray& data, const QString& type);
    bool setString(const QString& string, const QString& type = PasteboardTypeString);
    bool setPropertyList(const Value& propertyList, const QString& type);
    bool setURLs(const QList<QUrl>& urls);
    // URLs made by `provider` when first read (at most once per copy of the data). Only a pasteboard with
    // data of its own (a drag about to start, the clipboard) can promise; false for one over a drag's data.
    bool setPromisedURLs(std::function<QList<QUrl>()> provider);

    QStringList types() const;
    bool canReadType(const QString& type) const { return types().contains(type); }
    // The first of `types` the pasteboard holds, or nothing.
    std::optional<QString> availableTypeFromArray(const QStringList& types) const;

    std::optional<QByteArray> dataForType(const QString& type) const;
    std::optional<QString> stringForType(const QString& type = PasteboardTypeString) const;
    std::optional<Value> propertyListForType(const QString& type) const;
    QList<QUrl> URLs() const;

    // The data for QDrag (the caller takes it) when the pasteboard has data of its own.
    QMimeData* takeMimeData();
    const QMimeData* mimeData() const;

private:
    QMimeData* writable();
    void publish();

    bool m_isGeneral { false };
    QPointer<QMimeData> m_external;
    std::unique_ptr<QMimeData> m_own;
    qint64 m_changeCount { 0 };
};

} // namespace qv
