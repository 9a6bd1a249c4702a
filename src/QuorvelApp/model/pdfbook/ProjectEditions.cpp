// The project's book editions: opening edition folders and writing them back.

#include "QuorvelApp/model/pdfbook/ProjectEditions.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/model/pdfbook/QXPDFEdition.h"
#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVRDF/RDFModel.h"
#include "QVRDF/RDFResource.h"

#include "platform/foundation/FileReplacement.h"
#include "platform/foundation/JSONSerialization.h"
#include "platform/foundation/LocalizedString.h"

#include <QDir>
#include <QFileInfo>

namespace {

qv::Error noEditionError(const QUrl& url, const QString& reason)
{
    return qv::Error(qv::ErrorDomain::Cocoa, qv::CocoaError::FileReadUnknown,
        qv::localizedString(QStringLiteral("The book “%1” couldn’t be opened.")).arg(QFileInfo(url.toLocalFile()).fileName()), reason);
}

// The folder as a directory URL, so that paths stored in the edition resolve inside it.
QUrl directoryURL(const QUrl& url)
{
    // Without the final slash, resolving "contents.json" against ".../books/A" would replace the
    // "A" and give ".../books/contents.json".
    QString path = url.toLocalFile();
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return QUrl::fromLocalFile(path);
}

} // namespace

ProjectEditions::ProjectEditions(QuorvelDocument& document)
    : m_document(document)
{
    // The lambda captures nothing, so it does not depend on this object. Its static_cast is
    // unchecked and relies on objects filed under this class name being QXPDFEdition.
    m_document.textObjects().setOpenObjectWriter(QStringLiteral("QXPDFEdition"), [](qv::Object& object, const QUrl& url, qv::Error* error) {
        auto& edition = static_cast<QXPDFEdition&>(object);
        const qv::Result<void> written = edition.writeToURL(directoryURL(url));
        // The open objects expect a bool and an error to fill, so the Result is split into these
        // two.
        if (!written)
            qv::setError(error, written.error());
        return written.has_value();
    });
}

ProjectEditions::~ProjectEditions()
{
    // Puts an empty writer under the name the constructor registered.
    m_document.textObjects().setOpenObjectWriter(QStringLiteral("QXPDFEdition"), {});
}

ProjectEditions& ProjectEditions::of(QuorvelDocument& document)
{
    if (ProjectEditions* editions = document.component<ProjectEditions>())
        return *editions;
    auto made = std::make_unique<ProjectEditions>(document);
    // The reference is taken before the move, which leaves `made` null; the object itself stays
    // where it is, now owned by the document.
    ProjectEditions& editions = *made;
    document.addComponent(std::move(made));
    return editions;
}

// Looks among the open objects first and reads the folder only when nothing is open under its key.
// The new edition is stored as the last step, after every check has passed, so a failed look-up
// leaves the open objects as they were.
qv::RefPtr<QXDigitalEdition> ProjectEditions::digitalEditionForURL(const QUrl& folderURL, qv::Error* error)
{
    // Tested before the disk is touched, so a URL outside the project never causes a read.
    if (!folderURL.isLocalFile() || !m_document.containsURL(folderURL)) {
        qv::setError(error, noEditionError(folderURL, qv::localizedString(QStringLiteral("It is not a folder of the project."))));
        return nullptr;
    }
    // "books/A" and "books/A/" are one folder and one edition.
    const QString key = ProjectTextObjects::openURLKey(QUrl::fromLocalFile(QDir::cleanPath(folderURL.toLocalFile())));
    if (const auto open = m_document.textObjects().openURLs().constFind(key); open != m_document.textObjects().openURLs().cend()) {
        // The open objects include other kinds of file, hence the checked cast: an entry of
        // another class is reported, not replaced by an edition.
        if (auto* edition = dynamic_cast<QXDigitalEdition*>(open->ptr()))
            return qv::RefPtr<QXDigitalEdition>(edition);
        qv::setError(error, noEditionError(folderURL, qv::localizedString(QStringLiteral("It is open as another kind of file."))));
        return nullptr;
    }
    if (!QFileInfo(folderURL.toLocalFile()).isDir()) {
        qv::setError(error, noEditionError(folderURL, qv::localizedString(QStringLiteral("The folder is missing."))));
        return nullptr;
    }
    // From here on the folder carries its final slash; the edition keeps this form as its base
    // URL.
    const QUrl folder = directoryURL(folderURL);
    qv::Result<QByteArray> data = QXDigitalEdition::readContentsOfFolder(folder);
    if (!data) {
        qv::setError(error, data.error());
        return nullptr;
    }
    // Parsed here only to learn the format before an edition is made; the edition parses the same
    // bytes again for itself.
    qv::Result<qv::Value> parsed = qv::JSONSerialization::JSONObjectWithData(*data);
    if (!parsed) {
        qv::setError(error, parsed.error());
        return nullptr;
    }
    if (parsed->toDictionary().value(QXDigitalEdition::Key::format).toString() != QStringLiteral("PDF")) {
        qv::setError(error, noEditionError(folderURL, qv::localizedString(QStringLiteral("Its format is not one this version knows."))));
        return nullptr;
    }
    qv::Ref<QXPDFEdition> edition = qv::make<QXPDFEdition>();
    // The parse succeeded above, so the edition reads the same bytes without error.
    static_cast<void>(edition->initWithContents(*data, folder));
    // The host is set before the edition joins the open objects, because writeToURL() asserts that
    // there is one and the registered writer may then be called.
    edition->setHost(this);
    // Stored under the cleaned key, so a later request with or without the final slash finds this
    // same object.
    m_document.textObjects().openURLs().insert(key, edition);
    return qv::RefPtr<QXDigitalEdition>(edition.ptr());
}

qv::UndoManager& ProjectEditions::editionUndoManager()
{
    // Edits to an edition land in the document's own undo stack, in order with its other changes.
    return m_document.undoManager();
}

// The bytes go to a temporary file first and reach the target only through commit(). Each earlier
// failure returns before that, so the existing file is left as it was.
qv::Result<void> ProjectEditions::setDataForURL(const QByteArray& data, const QUrl& url)
{
    const QString path = url.toLocalFile();
    const QString name = QFileInfo(path).fileName();
    const auto cannotSave = [&](const QString& reason) {
        return qv::failure(qv::Error(qv::ErrorDomain::Cocoa, qv::CocoaError::FileWriteUnknown,
            qv::localizedString(QStringLiteral("The file “%1” couldn’t be saved.")).arg(name), reason));
    };
    // Paths come from project data: nothing is written outside the working copy.
    if (!url.isLocalFile() || !m_document.containsPath(path))
        return cannotSave(qv::localizedString(QStringLiteral("It is not inside the project.")));
    qv::Result<qv::FileReplacement::Temporary> temporary = qv::FileReplacement::Temporary::create(path);
    if (!temporary)
        return std::unexpected(temporary.error());
    QFile file(temporary->path());
    // A short write counts as a failure too. The flush brings errors from buffered bytes to light
    // here, while they can still stop the commit.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size() || !file.flush())
        return cannotSave(file.errorString());
    // Closed before the commit, so the file that takes the target's place is complete and no
    // longer open for writing here.
    file.close();
    return temporary->commit();
}

qv::RefPtr<RDFResource> ProjectEditions::resourceForIdentifier(const QString& identifier)
{
    // A document without a model answers null, just as for an unknown identifier.
    const qv::RefPtr<RDFModel> model = m_document.model();
    return model ? model->findResource(identifier) : nullptr;
}

QUrl ProjectEditions::fileURLForResource(const RDFResource& resource)
{
    // A resource may stand for something other than a file; a web address, for instance, gives the
    // empty URL.
    const QUrl url = resource.URL();
    return url.isLocalFile() ? url : QUrl();
}

qv::RefPtr<QXStyledTextObject> ProjectEditions::makeStyledTextObjectForURL(const QUrl& url)
{
    return m_document.textObjects().makeStyledTextObjectForURL(url);
}
