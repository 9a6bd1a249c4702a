#pragma once

// The snippet store: the writer's snippets, shared by all projects, kept in "Snippets.json" in the
// program's application-support folder. One store per process (`sharedInstance`); others are made only
// to read a file for an import.
//
// The file is a JSON array of {"title", "shortcut", "snippet"} objects in list order, written pretty-
// printed and atomically. A store with no snippets of its own shows the seven factory snippets.
//
// Reading is defensive: a file that cannot be read or parsed, or whose top level is not an array, leaves
// the store on the factory snippets with `loadError` saying why, and the file is left as it is until the
// user changes a snippet (`snippetsDidChanage`) or resets the list.

#include "QVAppKit/editors/editor/snippets/QXSnippet.h"
#include "platform/foundation/Error.h"

#include <QList>
#include <QUrl>

#include <optional>

class QXSnippetController : public qv::Object {
public:
    static constexpr qint64 UniqueNameLimit = 999;
    static inline const QString ErrorDomain = QStringLiteral("com.quorvel.quorvel.ErrorDomain");
    static constexpr qint64 UnreadableSnippetsError = 120;

    // The process's store, read from `snippetsURL` on first use.
    static QXSnippetController& sharedInstance();
    // "Snippets.json" in the program's application-support folder; empty when that folder cannot be had.
    static QUrl snippetsURL();

    // A store of the snippets of a file. Null when the file does not hold an array of snippets (an
    // unreadable or unparsable file gives an empty store); `error` then says why.
    static qv::RefPtr<QXSnippetController> initWithContentsOfURL(const QUrl& url, qv::Error* error = nullptr);
    // A store of one snippet per object of the array, in order (other elements are skipped); an empty
    // or absent array leaves the list unset.
    static qv::Ref<QXSnippetController> initWithJSONObject(const std::optional<qv::ValueArray>& array);
    QXSnippetController() = default;

    // The `jsonObject` of every complete snippet, in list order.
    qv::ValueArray jsonObject() const;
    qv::Result<QByteArray> jsonRepresentationWithError() const;

    qv::RefPtr<QXSnippet> snippetForTitle(const QString& title);
    qv::RefPtr<QXSnippet> snippetForShortcut(const QString& shortcut);
    // The snippet's title (shortcut) when no snippet of the store has it, else the first free
    // "<title> <n>" ("<shortcut><n>") for n from 1 to 999; null when all are taken.
    QString uniqueTitleForSnippet(const QXSnippet& snippet);
    QString uniqueShortcutForSnippet(const QXSnippet& snippet);

    // The list; an unset list first becomes the factory snippets.
    QList<qv::Ref<QXSnippet>>& snippets();
    bool hasSnippets() const { return m_snippets.has_value(); }
    void setSnippets(std::optional<QList<qv::Ref<QXSnippet>>> snippets) { m_snippets = std::move(snippets); }
    static QList<qv::Ref<QXSnippet>> factorySnippets();

    // Gives the snippet a unique title and shortcut and appends it; nothing is saved.
    void addSnippet(const qv::Ref<QXSnippet>& snippet);
    // Adds the snippets in order, each named as `addSnippet` would name it after those before it; the
    // names in use are gathered once, so an import of many snippets takes time in proportion to them.
    void addSnippets(const QList<qv::Ref<QXSnippet>>& snippets);
    // Back to the factory list, and the file is deleted.
    void resetToFactorDefaults();
    // Writes the whole list to the store's file, atomically; a failure is returned (and logged), the
    // list in memory stays.
    qv::Result<void> snippetsDidChanage();

    // Where the store saves (`snippetsURL` for the shared store).
    void setStoreURL(const QUrl& url) { m_storeURL = url; }
    // Why the store's file could not be read, when it could not.
    const std::optional<qv::Error>& loadError() const { return m_loadError; }
    void setLoadError(std::optional<qv::Error> error) { m_loadError = std::move(error); }

    QString className() const override { return QStringLiteral("QXSnippetController"); }

private:
    class TakenNames;

    std::optional<QList<qv::Ref<QXSnippet>>> m_snippets;
    QUrl m_storeURL;
    std::optional<qv::Error> m_loadError;
};
