/*
 * Keeps the snippet list in an optional that stays unset until needed: a file with snippets fills
 * it, otherwise the first call of snippets() fills it with the factory set. Loading runs from
 * sharedInstance through initWithContentsOfURL to initWithJSONObject; saving runs back through
 * jsonObject and jsonRepresentationWithError to an atomic write. Adding goes through addSnippets,
 * which uses TakenNames to number titles and shortcuts already in use. Added snippets stay in
 * memory until the caller runs snippetsDidChanage.
 */
#include "QVAppKit/editors/editor/snippets/QXSnippetController.h"

#include "QVAppKit/model/files/QVAppKitExtensions.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/JSONSerialization.h"
#include "platform/foundation/RegularFile.h"

#include <QDebug>
#include <QFile>
#include <QHash>
#include <QSet>

namespace {

// The six dialogue snippets share one form: "<#dialog#>", a mark, the speaker, a verb.
QString dialogue(const QString& mark, const QString& speaker, const QString& verb, const QString& trailing = {})
{
    // All four values go in with one arg() call, so a percent sign in one of them is not taken for
    // a place marker. With ",", "he" and "said" this gives "<#dialog#>," he said.<# #>
    return QStringLiteral("\"<#dialog#>%1\" %2 %3.<# #>%4").arg(mark, speaker, verb, trailing);
}

const QString LoremText = QStringLiteral(
    "Lorem ipsum dolor sit amet, consectetur adipiscing elit. Cras non libero vitae tortor ullamcorper pharetra. "
    "Suspendisse fringilla consequat augue, nec hendrerit orci tincidunt in. Ut leo nisl, bibendum quis porta sed, "
    "porta a leo. Aliquam et ante lorem. Nullam vel lectus tellus, quis luctus mi. Nam non eros sit amet sem "
    "ultrices consectetur eu malesuada felis. Mauris rhoncus interdum eros nec aliquam.");

qv::Error readError(const QUrl& url, const QString& reason)
{
    return qv::Error(QXSnippetController::ErrorDomain, QXSnippetController::UnreadableSnippetsError,
        QStringLiteral("The snippets file \"%1\" could not be read.").arg(url.toLocalFile()), reason);
}

} // namespace

QList<qv::Ref<QXSnippet>> QXSnippetController::factorySnippets()
{
    return {
        QXSnippet::create(QStringLiteral("He Said"), QStringLiteral("hs"), dialogue(QStringLiteral(","), QStringLiteral("he"), QStringLiteral("said"))),
        QXSnippet::create(QStringLiteral("She Said"), QStringLiteral("ss"), dialogue(QStringLiteral(","), QStringLiteral("she"), QStringLiteral("said"))),
        QXSnippet::create(QStringLiteral("He Asked"), QStringLiteral("ha"), dialogue(QStringLiteral("?"), QStringLiteral("he"), QStringLiteral("asked"))),
        QXSnippet::create(QStringLiteral("She Asked"), QStringLiteral("sa"), dialogue(QStringLiteral("?"), QStringLiteral("she"), QStringLiteral("asked"))),
        QXSnippet::create(QStringLiteral("Name Asked"), QStringLiteral("na"),
            dialogue(QStringLiteral("?"), QStringLiteral("<#name#>"), QStringLiteral("asked"), QStringLiteral("  "))),
        QXSnippet::create(QStringLiteral("Name Said"), QStringLiteral("ns"),
            dialogue(QStringLiteral(","), QStringLiteral("<#name#>"), QStringLiteral("said"), QStringLiteral(" "))),
        QXSnippet::create(QStringLiteral("Lorem"), QStringLiteral("lorem"), LoremText),
    };
}

QXSnippetController& QXSnippetController::sharedInstance()
{
    static QXSnippetController* shared = [] {
        const QUrl url = snippetsURL();
        qv::Error error;
        qv::RefPtr<QXSnippetController> store = url.isEmpty() ? nullptr : initWithContentsOfURL(url, &error);
        // Null means there was no folder to read from, or the file held something other than an
        // array.
        if (!store) {
            // A file that holds no list of snippets still leaves the user a working store; the file is
            // only replaced when the user changes a snippet.
            store = qv::make<QXSnippetController>();
            if (!url.isEmpty())
                store->setLoadError(error);
        } else if (!error.domain().isEmpty()) {
            // An unreadable or unparsable file also yields a store, so a filled-in error domain is
            // the sign that the read failed.
            store->setLoadError(error);
        }
        if (store->loadError())
            qWarning().noquote() << QStringLiteral("WARNING: %1").arg(store->loadError()->message());
        store->setStoreURL(url);
        // This extra reference is not given back here, so the store outlives the local RefPtr and
        // lasts as long as the static pointer to it.
        store->ref();
        return store.get();
    }();
    return *shared;
}

QUrl QXSnippetController::snippetsURL()
{
    const QString folder = QVAppKitExtensions::processApplicationSupportFolder();
    if (folder.isEmpty())
        return {};
    return QUrl::fromLocalFile(folder + QStringLiteral("/Snippets.json"));
}

qv::RefPtr<QXSnippetController> QXSnippetController::initWithContentsOfURL(const QUrl& url, qv::Error* error)
{
    // Snippet files are small; anything larger is not one. A pipe or a device is refused, never waited on.
    constexpr qint64 MaximumSize = 16 * 1024 * 1024;
    const qv::Result<QByteArray> data = qv::RegularFile::read(url.toLocalFile(), MaximumSize);
    if (!data) {
        // A missing file is the normal state before the first save and is not reported: the caller
        // gets a store with an unset list and no error.
        if (data.error().code() != qv::CocoaError::FileReadNoSuchFile && error)
            *error = readError(url, data.error().localizedFailureReason());
        return initWithJSONObject(std::nullopt);
    }
    qv::Result<qv::Value> parsed = qv::JSONSerialization::JSONObjectWithData(*data);
    if (!parsed) {
        if (error)
            *error = readError(url, parsed.error().localizedDescription());
        return initWithJSONObject(std::nullopt);
    }
    if (parsed->kind() != qv::Value::Kind::Array) {
        if (error)
            *error = readError(url, QStringLiteral("The file does not hold a list of snippets."));
        return nullptr;
    }
    return initWithJSONObject(parsed->toArray());
}

qv::Ref<QXSnippetController> QXSnippetController::initWithJSONObject(const std::optional<qv::ValueArray>& array)
{
    qv::Ref<QXSnippetController> store = qv::make<QXSnippetController>();
    QList<qv::Ref<QXSnippet>> snippets;
    if (array) {
        for (const qv::Value& element : *array) {
            if (element.kind() == qv::Value::Kind::Dictionary)
                snippets.append(QXSnippet::initWithDictionary(element.toDictionary()));
        }
    }
    // An array such as [] or [5] holds no dictionary and leaves the list unset, so the store falls
    // back to the factory snippets instead of showing an empty list.
    if (!snippets.isEmpty())
        store->m_snippets = snippets;
    return store;
}

qv::ValueArray QXSnippetController::jsonObject() const
{
    qv::ValueArray array;
    // snippets() is not called here, so an untouched store gives [] rather than the factory set;
    // read back, that array leaves the list unset again.
    if (!m_snippets)
        return array;
    for (const qv::Ref<QXSnippet>& snippet : *m_snippets) {
        if (std::optional<qv::ValueDictionary> object = snippet->jsonObject())
            array.append(qv::Value(*object));
    }
    return array;
}

qv::Result<QByteArray> QXSnippetController::jsonRepresentationWithError() const
{
    return qv::JSONSerialization::dataWithJSONObject(qv::Value(jsonObject()), qv::JSONSerialization::PrettyPrinted);
}

// Compares exactly, including case, and returns the first match in list order. The search goes
// through snippets(), so it also finds factory snippets in a store whose list was unset.
qv::RefPtr<QXSnippet> QXSnippetController::snippetForTitle(const QString& title)
{
    for (const qv::Ref<QXSnippet>& snippet : snippets()) {
        if (snippet->title() == title)
            return snippet;
    }
    return nullptr;
}

qv::RefPtr<QXSnippet> QXSnippetController::snippetForShortcut(const QString& shortcut)
{
    for (const qv::Ref<QXSnippet>& snippet : snippets()) {
        if (snippet->shortcut() == shortcut)
            return snippet;
    }
    return nullptr;
}

// The titles (or shortcuts) of the store's snippets while snippets are added. A name taken stays taken
// while they are added, so the numbering of a name goes on from where its last search stopped.
class QXSnippetController::TakenNames {
public:
    TakenNames(const QList<qv::Ref<QXSnippet>>& snippets, bool titles)
        : m_titles(titles)
    {
        m_taken.reserve(snippets.size());
        for (const qv::Ref<QXSnippet>& snippet : snippets)
            m_taken.insert(nameOf(*snippet));
    }

    // The name when free, else the first free "format" of the name and a number from 1 to the limit;
    // null when all are taken.
    QString uniqueName(const QString& name, const QString& format) const
    {
        if (!m_taken.contains(name))
            return name;
        // Suppose "He Said" and "He Said 1" are taken: the search tries 1, stops at 2, remembers 2
        // and returns "He Said 2". It keeps the number found, not the one after, because the
        // caller has not taken the name yet; once it has, the next search starts at 2 and moves on
        // to 3.
        for (qint64 n = m_nextNumbers.value(name, 1); n <= UniqueNameLimit; ++n) {
            QString candidate = format.arg(name, QString::number(n));
            if (!m_taken.contains(candidate)) {
                m_nextNumbers.insert(name, n);
                return candidate;
            }
        }
        // The start number is now past the limit, so further searches for this name skip the loop
        // and return null at once.
        m_nextNumbers.insert(name, UniqueNameLimit + 1);
        return QString();
    }
    QString uniqueNameForSnippet(const QXSnippet& snippet) const
    {
        return uniqueName(nameOf(snippet), m_titles ? QStringLiteral("%1 %2") : QStringLiteral("%1%2"));
    }

    // Call this after renaming the snippet, since it records the title or shortcut the snippet has
    // at that moment.
    void take(const QXSnippet& snippet) { m_taken.insert(nameOf(snippet)); }

private:
    QString nameOf(const QXSnippet& snippet) const { return m_titles ? snippet.title() : snippet.shortcut(); }

    bool m_titles;
    QSet<QString> m_taken;
    // Mutable because it only shortens the search. Skipping the lower numbers is right only while
    // names are added to m_taken and none are removed.
    mutable QHash<QString, qint64> m_nextNumbers;
};

// A snippet already in the list finds its own title taken and gets a numbered one, so ask before
// adding it.
QString QXSnippetController::uniqueTitleForSnippet(const QXSnippet& snippet)
{
    return TakenNames(snippets(), true).uniqueNameForSnippet(snippet);
}

QString QXSnippetController::uniqueShortcutForSnippet(const QXSnippet& snippet)
{
    return TakenNames(snippets(), false).uniqueNameForSnippet(snippet);
}

// Returns the live list, so setSnippets and resetToFactorDefaults make a kept reference stale.
// Once filled in, the factory snippets count as the store's own and are saved like the others.
QList<qv::Ref<QXSnippet>>& QXSnippetController::snippets()
{
    if (!m_snippets)
        m_snippets = factorySnippets();
    return *m_snippets;
}

void QXSnippetController::addSnippet(const qv::Ref<QXSnippet>& snippet)
{
    addSnippets({ snippet });
}

void QXSnippetController::addSnippets(const QList<qv::Ref<QXSnippet>>& snippetsToAdd)
{
    // A copy: the snippets may be the store's own list, which grows below.
    const QList<qv::Ref<QXSnippet>> added = snippetsToAdd;
    QList<qv::Ref<QXSnippet>>& list = snippets();
    TakenNames titles(list, true);
    TakenNames shortcuts(list, false);
    list.reserve(list.size() + added.size());
    for (const qv::Ref<QXSnippet>& snippet : added) {
        // Title and shortcut are numbered independently, and the caller's own object is changed.
        // Adding a snippet "He Said" with the shortcut "hs" to the factory list turns it into "He
        // Said 1" and "hs1".
        snippet->setTitle(titles.uniqueNameForSnippet(*snippet));
        snippet->setShortcut(shortcuts.uniqueNameForSnippet(*snippet));
        titles.take(*snippet);
        shortcuts.take(*snippet);
        list.append(snippet);
    }
}

void QXSnippetController::resetToFactorDefaults()
{
    // Unsetting is enough, as the next call of snippets() builds the factory list.
    m_snippets.reset();
    if (!m_storeURL.isEmpty())
        QFile::remove(m_storeURL.toLocalFile());
}

qv::Result<void> QXSnippetController::snippetsDidChanage()
{
    if (m_storeURL.isEmpty())
        return std::unexpected(qv::Error(ErrorDomain, UnreadableSnippetsError, QStringLiteral("There is no place to save the snippets.")));
    // Encoding comes before the file is touched, so a failure here leaves the old file in place.
    qv::Result<QByteArray> data = jsonRepresentationWithError();
    if (!data)
        return std::unexpected(data.error());
    // A successful write also clears the load error, because the file it described has been
    // replaced.
    qv::Result<void> written = qv::AtomicFile::write(m_storeURL.toLocalFile(), *data);
    if (!written)
        qWarning().noquote() << QStringLiteral("WARNING: the snippets could not be saved: %1").arg(written.error().message());
    else
        m_loadError.reset();
    return written;
}
