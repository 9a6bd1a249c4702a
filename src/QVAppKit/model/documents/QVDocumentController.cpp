/*
 * Keeps the open documents and gives back an existing one instead of reading its file twice. A
 * request to open a file first looks among the open documents, then turns the extension into a
 * type, the type into a registered class, and the class's maker into a document that is read,
 * listed and shown, in that order, so a failed read leaves the list as it was. Types must
 * therefore be registered before their files are opened. Window restoration runs beside this on a
 * count raised when a restoration starts and lowered by its completion.
 */
#include "QVAppKit/model/documents/QVDocumentController.h"

#include "QVWP/converters/QVConverterRegistry.h"
#include "QVWP/storage/QVStyledTextStorage.h"
#include "platform/foundation/ErrorCases.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/TypeRegistry.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/document/Document.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString TemplateOptionKey = QStringLiteral("QVDocumentTemplateOption");
const QString TemplatePathKey = QStringLiteral("QVDocumentTemplatePath");
const QString RecentDocumentsKey = QStringLiteral("QVRecentDocumentURLs");

// Both the search for an open document and the recent list compare these strings, so they must be
// built in one way: "/a/b/../c.txt" becomes "/a/c.txt". Symbolic links are not resolved, so a file
// reached through a link counts as another file. An empty string means that the URL is not a local
// file.
QString cleanedLocalPath(const QUrl& url)
{
    return url.isLocalFile() ? QDir::cleanPath(QFileInfo(url.toLocalFile()).absoluteFilePath()) : QString();
}

} // namespace

QVDocumentController& QVDocumentController::shared()
{
    static qv::Ref<QVDocumentController> controller = qv::make<QVDocumentController>();
    return controller;
}

qint64 QVDocumentController::numberOfDocumentsToRestore()
{
    return shared().m_numberOfDocumentsToRestore;
}

void QVDocumentController::setWindowRestorer(WindowRestorer restorer)
{
    shared().m_windowRestorer = std::move(restorer);
}

void QVDocumentController::restoreWindowWithIdentifier(const QString& identifier, const QByteArray& state, RestorationCompletion completion)
{
    QVDocumentController& controller = shared();
    // Counted before the restorer is called, because a restorer may run the completion at once and
    // the count must then already include this window.
    ++controller.m_numberOfDocumentsToRestore;
    RestorationCompletion wrapped = [completion = std::move(completion)](qv::Object* window, const std::optional<qv::Error>& error) {
        if (completion)
            completion(window, error);
        // Failed or not, the restoration is over; the last one announces that all are back.
        QVDocumentController& controller = shared();
        // The old value decides: with two windows on their way the first completion sees 2 and
        // stays quiet, the second sees 1 and posts. The window's own completion has run by then,
        // so observers find it finished.
        const qint64 before = controller.m_numberOfDocumentsToRestore--;
        if (before == 1) {
            qv::NotificationCenter::defaultCenter().post(QVDocumentControllerRestorationNotification, &controller);
            controller.m_numberOfDocumentsToRestore = 0;
        }
    };
    // Without a restorer the wrapped completion still runs, with an error; otherwise the count
    // would stay raised and the notification would not come.
    if (controller.m_windowRestorer)
        controller.m_windowRestorer(identifier, state, std::move(wrapped));
    else
        wrapped(nullptr, qv::Error(qv::ErrorDomain::Cocoa, qv::CocoaError::FileNoSuchFile, qv::localizedString(QStringLiteral("The window could not be restored."))));
}

void QVDocumentController::openDocument()
{
    if (!m_shouldAvoidOpenDocument && m_openPanel)
        m_openPanel();
    m_shouldAvoidOpenDocument = false;
}

QUrl QVDocumentController::defaultTemplateURL()
{
    qv::UserDefaults& defaults = qv::UserDefaults::standardUserDefaults();
    if (defaults.integerForKey(TemplateOptionKey) != 1)
        return {};
    const QString path = defaults.stringForKey(TemplatePathKey);
    // A folder at the path counts as missing, since isFile() is false for it. The reset below
    // makes later calls return at the option test without looking at the disk.
    if (!path.isEmpty() && QFileInfo(path).isFile())
        return QUrl::fromLocalFile(path);
    defaults.setInteger(0, TemplateOptionKey);
    return {};
}

void QVDocumentController::registerDocumentType(const QString& type, DocumentMaker maker, IdentityReset resetIdentity, QStringList contentTypes)
{
    // The list is a copy, so it can be lowered in place; the type lookup compares it with
    // lower-cased content types.
    for (QString& contentType : contentTypes)
        contentType = contentType.toLower();
    // The key ignores case while the name keeps its spelling for callers. Registering the same
    // type again, in whatever case, replaces the earlier entry.
    m_documentClasses.insert(type.toLower(), { std::move(maker), std::move(resetIdentity), std::move(contentTypes), type });
}

qv::RefPtr<qv::Document> QVDocumentController::makeDocumentFromTemplateAtPath(const QString& path, qv::Error* error)
{
    const QUrl url = QUrl::fromLocalFile(path);
    // No error is passed on here: a template of unknown type gives null and leaves the caller's
    // error as it was. The reader below is the one step that is handed it.
    const QString type = typeForContentsOfURL(url, nullptr);
    // The iterator is used again after make(), so a maker must not register document types: an
    // insertion can move the table under it.
    const auto documentClass = m_documentClasses.constFind(type.toLower());
    if (type.isEmpty() || documentClass == m_documentClasses.cend() || !documentClass->make)
        return nullptr;
    qv::RefPtr<qv::Document> document = documentClass->make();
    if (!document)
        return nullptr;
    // Read from the template but untitled: saving asks for a place, and the template is never written.
    document->setFileType(type);
    if (!document->readFromURL(url, type, error))
        return nullptr;
    // Cleared after the read, so no URL set while reading survives. With an empty URL the document
    // is also passed over by documentForURL. The identity is reset last, because the read brings
    // in the template's own.
    document->setFileURL(QUrl());
    if (documentClass->resetIdentity)
        documentClass->resetIdentity(*document);
    return document;
}

qv::RefPtr<qv::Document> QVDocumentController::openDocumentFromTemplate(const QUrl& url, bool, qv::Error* error)
{
    // A URL that is not local becomes an empty path, which has no extension and so no type, and
    // ends in null. Templates are not noted among the recent documents.
    qv::RefPtr<qv::Document> document = makeDocumentFromTemplateAtPath(url.toLocalFile(), error);
    if (!document)
        return nullptr;
    addDocument(*document);
    if (m_showDocument)
        m_showDocument(*document);
    return document;
}

void QVDocumentController::addDocument(qv::Document& document)
{
    // Compared by address, not by file, so untitled documents stay distinct and adding one twice
    // keeps a single entry.
    for (const auto& open : m_documents) {
        if (open.ptr() == &document)
            return;
    }
    m_documents.append(qv::Ref<qv::Document>(document));
}

void QVDocumentController::removeDocument(qv::Document& document)
{
    // Gives up the list's reference, so a caller that goes on using the document needs one of its
    // own. A document that is not listed changes nothing.
    m_documents.removeIf([&](const qv::Ref<qv::Document>& open) { return open.ptr() == &document; });
}

QString QVDocumentController::typeForContentsOfURL(const QUrl& url, qv::Error* error) const
{
    // Only the last extension counts, "gz" for "a.tar.gz"; the file itself is not opened, so it
    // need not exist.
    const QString extension = QFileInfo(url.path()).suffix();
    const qv::TypeRegistry& types = qv::TypeRegistry::shared();
    if (!extension.isEmpty()) {
        if (std::optional<QString> type = types.preferredIdentifierForExtension(extension)) {
            const QString contentType = type->toLower();
            if (m_documentClasses.contains(contentType)) {
                qv::clearError(error);
                return *type;
            }
            // Reached when no class is named by the content type itself. The class's registered
            // name is returned, not the content type, because callers look the class up by that
            // name.
            for (const DocumentClass& documentClass : m_documentClasses) {
                if (documentClass.contentTypes.contains(contentType)) {
                    qv::clearError(error);
                    return documentClass.name;
                }
            }
        }
        // Files that only an importer reads: the extension must be one its type declares, as written.
        for (const QString& readable : QVConverterRegistry::shared().readableTypes()) {
            // A type found here may have no document class, which is why callers test the class
            // lookup as well as the empty string.
            if (types.extensions(readable).contains(extension, Qt::CaseSensitive)) {
                qv::clearError(error);
                return readable;
            }
        }
    }
    qv::setError(error, qv::Error(qv::ErrorDomain::Cocoa, qv::CocoaError::FileReadUnknown, qv::localizedString(QStringLiteral("The file “%1” couldn’t be opened because there is no document type for it.")).arg(QFileInfo(url.path()).fileName())));
    return {};
}

qv::Document* QVDocumentController::documentForURL(const QUrl& url) const
{
    const QString path = cleanedLocalPath(url);
    if (path.isEmpty())
        return nullptr;
    for (const auto& document : m_documents) {
        // The document's URL is asked for at each search, so one saved to another place is found
        // under its new path.
        if (cleanedLocalPath(document->fileURL()) == path)
            return document.ptr();
    }
    return nullptr;
}

qv::RefPtr<qv::Document> QVDocumentController::openUntitledDocumentAndDisplay(bool display, qv::Error* error)
{
    // A missing maker gets an error made here; a maker that fails reports through the same pointer
    // itself.
    if (!m_makeUntitled) {
        qv::setError(error, qv::Error(qv::ErrorDomain::Cocoa, qv::CocoaError::FileReadUnknown, qv::localizedString(QStringLiteral("A new document could not be made."))));
        return nullptr;
    }
    qv::RefPtr<qv::Document> document = m_makeUntitled(error);
    if (!document)
        return nullptr;
    addDocument(*document);
    if (display && m_showDocument)
        m_showDocument(*document);
    return document;
}

qv::RefPtr<qv::Document> QVDocumentController::openDocumentWithContentsOfURL(const QUrl& url, bool display, qv::Error* error)
{
    // Comes before the type lookup, so an open document is found even if its type has no class.
    // This way out does not change the recent list.
    if (qv::Document* open = documentForURL(url)) {
        if (display && m_showDocument)
            m_showDocument(*open);
        return qv::RefPtr<qv::Document>(open);
    }
    const QString type = typeForContentsOfURL(url, error);
    const auto documentClass = m_documentClasses.constFind(type.toLower());
    if (type.isEmpty() || documentClass == m_documentClasses.cend() || !documentClass->make)
        return nullptr;
    qv::RefPtr<qv::Document> document = documentClass->make();
    if (!document || !document->initWithContentsOfURL(url, type, error))
        return nullptr;
    addDocument(*document);
    // The document's own URL is noted, not the argument: one that has no file URL after reading
    // stays out of the recent list.
    if (!document->fileURL().isEmpty())
        noteNewRecentDocumentURL(document->fileURL());
    if (display && m_showDocument)
        m_showDocument(*document);
    return document;
}

QList<QUrl> QVDocumentController::recentDocumentURLs() const
{
    QList<QUrl> urls;
    for (const QString& path : qv::UserDefaults::standardUserDefaults().stringArrayForKey(RecentDocumentsKey)) {
        // A missing file is skipped but stays stored, so it shows again once it is back, and
        // meanwhile takes up one of the stored places.
        if (QFileInfo::exists(path))
            urls << QUrl::fromLocalFile(path);
    }
    return urls;
}

void QVDocumentController::noteNewRecentDocumentURL(const QUrl& url)
{
    const QString path = cleanedLocalPath(url);
    if (path.isEmpty())
        return;
    qv::UserDefaults& defaults = qv::UserDefaults::standardUserDefaults();
    QStringList paths = defaults.stringArrayForKey(RecentDocumentsKey);
    // Removing before prepending moves a known path to the front: noting b in [a, b, c] stores [b,
    // a, c]. An eleventh path pushes out the last.
    paths.removeAll(path);
    paths.prepend(path);
    qv::ValueArray stored;
    for (const QString& kept : paths.first(std::min(paths.size(), MaximumRecentDocumentCount)))
        stored << qv::Value(kept);
    defaults.setObject(stored, RecentDocumentsKey);
}

void QVDocumentController::clearRecentDocuments()
{
    qv::UserDefaults::standardUserDefaults().removeObject(RecentDocumentsKey);
}
