#pragma once

// The format-independent part of a book edition kept in a folder of the working copy: the parsed
// "contents.json" (kept whole, so keys no class reads survive a rewrite), the folder, the project that
// holds it and four descriptive fields, which the format's class fills from and into the dictionary.

#include "QuorvelApp/model/pdfbook/QXDigitalEditionHost.h"

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>

#include <optional>

class QXDigitalEdition : public qv::Object {
public:
    struct Key {
        static inline const QString format = QStringLiteral("format");
        static inline const QString version = QStringLiteral("version");
        static inline const QString title = QStringLiteral("title");
        static inline const QString author = QStringLiteral("author");
        static inline const QString keywords = QStringLiteral("keywords");
        static inline const QString description = QStringLiteral("description");
    };
    // The edition's file in its folder.
    static inline const QString ContentsFileName = QStringLiteral("contents.json");
    // An edition's state is a few pages of JSON; more than this is not one of ours.
    static constexpr qint64 MaximumContentsFileSize = qint64(8) << 20;

    QXDigitalEdition() = default;

    // Takes the folder (a directory URL) and the bytes of "contents.json". Bytes that are not a JSON
    // object leave `contents` empty and answer the parser's error; the edition is usable either way.
    virtual qv::Result<void> initWithContents(const QByteArray& data, const QUrl& baseURL);
    // The bytes of the folder's "contents.json", read as a regular file of bounded size.
    static qv::Result<QByteArray> readContentsOfFolder(const QUrl& folderURL);
    // `contents` as pretty-printed JSON.
    qv::Result<QByteArray> dataRepresentation() const;
    // Writes "contents.json" into the folder through the host; an edition without a host is a programming
    // error.
    virtual qv::Result<void> writeToURL(const QUrl& folderURL);
    // The attributes of a PDF built at that date; none here.
    virtual qv::ValueDictionary documentAttributesForBuildDate(const QDateTime& date) const;

    QXDigitalEditionHost* host() const { return m_host.get(); }
    void setHost(QXDigitalEditionHost* host) { m_host = host; }
    const qv::ValueDictionary& contents() const { return m_contents; }
    qv::ValueDictionary& contents() { return m_contents; }
    void setContents(qv::ValueDictionary contents) { m_contents = std::move(contents); }
    const QUrl& baseURL() const { return m_baseURL; }
    void setBaseURL(const QUrl& url) { m_baseURL = url; }
    QString format() const { return m_contents.value(Key::format).toString(); }
    // The file a path of the edition's own data names (a template, the built book), resolved inside the
    // edition folder; an empty URL when the path, or a link on its way, leads out of the folder. Paths come
    // from the project's files, so nothing they say may reach elsewhere.
    QUrl fileURLInFolder(const QString& relativePath) const;

    const std::optional<QString>& title() const { return m_title; }
    void setTitle(std::optional<QString> title) { m_title = std::move(title); }
    const std::optional<QString>& author() const { return m_author; }
    void setAuthor(std::optional<QString> author) { m_author = std::move(author); }
    const std::optional<QString>& keywords() const { return m_keywords; }
    void setKeywords(std::optional<QString> keywords) { m_keywords = std::move(keywords); }
    const std::optional<QString>& editionDescription() const { return m_editionDescription; }
    void setEditionDescription(std::optional<QString> description) { m_editionDescription = std::move(description); }

    QString className() const override { return QStringLiteral("QXDigitalEdition"); }

private:
    qv::WeakPtr<QXDigitalEditionHost> m_host;
    qv::ValueDictionary m_contents;
    QUrl m_baseURL;
    std::optional<QString> m_title;
    std::optional<QString> m_author;
    std::optional<QString> m_keywords;
    std::optional<QString> m_editionDescription;
};
