/*
 * Keeps the user's text snippets, loading them from a JSON file and writing them back. An unset
 * list stands for the factory set, which is built only when something first asks for the snippets;
 * a missing, unreadable or empty file therefore ends in that set. Lookups by title and shortcut
 * also serve to number duplicates when a snippet is added. Changing the list does not save it:
 * snippetsDidChanage has to be called afterwards.
 */
#include "QVAppKit/editor/snippets/QXSnippetController.h"

#include "QVAppKit/project/files/QVAppKitExtensions.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/JSONSerialization.h"
#include "platform/foundation/RegularFile.h"

#include <QDebug>
#include <QFile>

namespace {

// The six dialogue snippets share one form: "<#dialog#>", a mark, the speaker, a verb.
QString dialogue(const QString& mark, const QString& speaker, const QString& verb, const QString& trailing = {})
{
    // With ",", "he" and "said" this gives "<#dialog#>," he said.<# #> including the quotation
    // marks. All four arguments go into one arg call, so a percent sign inside one of them is not
    // taken for a placeholder.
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
        // Without a folder there is no URL, and the store then lives in memory only.
        qv::RefPtr<QXSnippetController> store = url.isEmpty() ? nullptr : initWithContentsOfURL(url, &error);
        if (!store) {
            // A file that holds no list of snippets still leaves the user a working store; the file is
            // only replaced when the user changes a snippet.
            store = qv::make<QXSnippetController>();
            if (!url.isEmpty())
                store->setLoadError(error);
        } else if (!error.domain().isEmpty()) {
            // The store is usable here although reading or parsing failed; a filled-in error
            // domain is what tells this from a normal load.
            store->setLoadError(error);
        }
        if (store->loadError())
            qWarning().noquote() << QStringLiteral("WARNING: %1").arg(store->loadError()->message());
        store->setStoreURL(url);
        // This extra reference is never released, so the raw pointer outlives the local smart
        // pointer.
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

// Gives a null store only when the file is valid JSON but not a list. Read and parse failures fill
// in the error and still return a store that falls back to the factory set. The URL is not
// remembered here; sharedInstance sets it afterwards.
qv::RefPtr<QXSnippetController> QXSnippetController::initWithContentsOfURL(const QUrl& url, qv::Error* error)
{
    // Snippet files are small; anything larger is not one. A pipe or a device is refused, never waited on.
    constexpr qint64 MaximumSize = 16 * 1024 * 1024;
    const qv::Result<QByteArray> data = qv::RegularFile::read(url.toLocalFile(), MaximumSize);
    if (!data) {
        // A file that does not exist yet is the normal first start, so it is not reported as an
        // error.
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
            // Elements that are not dictionaries are dropped without spoiling the rest of the
            // list.
            if (element.kind() == qv::Value::Kind::Dictionary)
                snippets.append(QXSnippet::initWithDictionary(element.toDictionary()));
        }
    }
    // The list stays unset when nothing usable was found, so "[]" brings up the factory snippets
    // just as a missing file does.
    if (!snippets.isEmpty())
        store->m_snippets = snippets;
    return store;
}

qv::ValueArray QXSnippetController::jsonObject() const
{
    qv::ValueArray array;
    // An unset list is written as an empty array, which initWithJSONObject reads back as the
    // factory set.
    if (!m_snippets)
        return array;
    for (const qv::Ref<QXSnippet>& snippet : *m_snippets) {
        // A snippet that yields no JSON object is left out.
        if (std::optional<qv::ValueDictionary> object = snippet->jsonObject())
            array.append(qv::Value(*object));
    }
    return array;
}

qv::Result<QByteArray> QXSnippetController::jsonRepresentationWithError() const
{
    return qv::JSONSerialization::dataWithJSONObject(qv::Value(jsonObject()), qv::JSONSerialization::PrettyPrinted);
}

qv::RefPtr<QXSnippet> QXSnippetController::snippetForTitle(const QString& title)
{
    // The first match in list order wins; going through snippets() means a lookup can itself build
    // the factory list.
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

// Returns the name unchanged if it is free, otherwise the first free numbered form. With "Lorem"
// and "Lorem 1" taken as titles, the result is "Lorem 2"; a taken shortcut "hs" becomes "hs1",
// without the space.
QString QXSnippetController::uniqueName(const QString& name, const QString& format, bool byTitle)
{
    auto taken = [&](const QString& candidate) {
        return byTitle ? bool(snippetForTitle(candidate)) : bool(snippetForShortcut(candidate));
    };
    if (!taken(name))
        return name;
    for (qint64 n = 1; n <= UniqueNameLimit; ++n) {
        const QString candidate = format.arg(name, QString::number(n));
        if (!taken(candidate))
            return candidate;
    }
    // A null string means every number up to UniqueNameLimit was taken.
    return QString();
}

QString QXSnippetController::uniqueTitleForSnippet(const QXSnippet& snippet)
{
    return uniqueName(snippet.title(), QStringLiteral("%1 %2"), true);
}

QString QXSnippetController::uniqueShortcutForSnippet(const QXSnippet& snippet)
{
    return uniqueName(snippet.shortcut(), QStringLiteral("%1%2"), false);
}

// Returns the stored list itself, so callers can change it in place; the reference is no longer
// valid once resetToFactorDefaults clears the list.
QList<qv::Ref<QXSnippet>>& QXSnippetController::snippets()
{
    if (!m_snippets)
        m_snippets = factorySnippets();
    return *m_snippets;
}

void QXSnippetController::addSnippet(const qv::Ref<QXSnippet>& snippet)
{
    // Both names are settled before the snippet joins the list, or it would collide with itself
    // and always be numbered.
    const QString title = uniqueTitleForSnippet(*snippet);
    const QString shortcut = uniqueShortcutForSnippet(*snippet);
    snippet->setTitle(title);
    snippet->setShortcut(shortcut);
    snippets().append(snippet);
}

void QXSnippetController::resetToFactorDefaults()
{
    // The next call of snippets() builds a new factory list. Removing the file as well makes the
    // following start load no old snippets.
    m_snippets.reset();
    if (!m_storeURL.isEmpty())
        QFile::remove(m_storeURL.toLocalFile());
}

// Saves the current list. Without a store URL it fails at once, and a failed conversion returns
// before the file is touched.
qv::Result<void> QXSnippetController::snippetsDidChanage()
{
    if (m_storeURL.isEmpty())
        return std::unexpected(qv::Error(ErrorDomain, UnreadableSnippetsError, QStringLiteral("There is no place to save the snippets.")));
    qv::Result<QByteArray> data = jsonRepresentationWithError();
    if (!data)
        return std::unexpected(data.error());
    qv::Result<void> written = qv::AtomicFile::write(m_storeURL.toLocalFile(), *data);
    if (!written)
        qWarning().noquote() << QStringLiteral("WARNING: the snippets could not be saved: %1").arg(written.error().message());
    else
        m_loadError.reset();
    // After a successful write the earlier load error is gone, because the file now holds this
    // list; after a failed one it stays, and the caller gets the write error.
    return written;
}
