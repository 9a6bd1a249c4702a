// Folders of the working copy, free file names and copies into the project.

#include "QuorvelApp/model/document/ProjectFolders.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/model/pdfbook/BookTemplateArchive.h"

#include "QVAppKit/model/nativeformat/ODFDocumentAttributes.h"
#include "QVAppKit/model/nativeformat/QVTextStorageODFAdditions.h"
#include "QVAppKit/model/documents/QVDocumentController.h"
#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/util/QVWPFileManagerAdditions.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/LocalizedString.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Shared by every project of the process and never reset, so a note number is never handed out twice.
int& nextNoteNumberSlot()
{
    // Returned by reference, so the increment in uniqueNoteURLWithExtension and the assignment in
    // setNextNoteNumber both change the shared counter itself.
    return QVDocumentController::shared().sharedNumber(QStringLiteral("note"));
}
// Exclusive bound: 9999 is the last number that can be given out.
constexpr int NoteNumberLimit = 10000;

const QString TitleDocumentAttribute = QStringLiteral("Title");
const QString CreationTimeDocumentAttribute = QStringLiteral("CreationTime");
const QString ModificationTimeDocumentAttribute = QStringLiteral("ModificationTime");

bool pathIsTaken(const QString& path)
{
    const QFileInfo info(path);
    // exists() follows links and is false for a dangling one; isSymLink() makes such a name count
    // as taken too.
    return info.exists() || info.isSymLink();
}

} // namespace

QString ProjectFolders::notesDirectory() const
{
    const QString folder = m_document.temporaryDirectory();
    // A null string rather than "/notes", which would point to the root of the file system.
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/notes");
}

QString ProjectFolders::imagesDirectory() const
{
    const QString folder = m_document.temporaryDirectory();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/images");
}

QString ProjectFolders::uniqueFileNameForFilename(const QString& fileName, const QString& directory) const
{
    qv::Result<QString> path = QVWPAdditions::uniqueFileNameForFilename(fileName, directory);
    // The failure is recognised by its exact text, so this literal must stay the same as the one
    // QVWPAdditions reports. Other errors are logged and give a null string, which callers test
    // with isEmpty().
    if (!path) {
        // The folders handed here are the program's own; one that cannot be made is a fault of the program.
        if (path.error().localizedDescription() == QLatin1String("Could not create directory"))
            qv::failAssertion(QStringLiteral("Could not create directory"), __FILE__, __LINE__);
        qWarning().noquote() << "WARNING: No free file name:" << path.error().localizedDescription();
        return {};
    }
    return *path;
}

int ProjectFolders::nextNoteNumber()
{
    return nextNoteNumberSlot();
}

void ProjectFolders::setNextNoteNumber(int number)
{
    nextNoteNumberSlot() = number;
}

QUrl ProjectFolders::uniqueNoteURLWithExtension(const QString& extension)
{
    const QString notes = notesDirectory();
    if (notes.isEmpty())
        return {};
    const QFileInfo folder(notes);
    // A dangling link skips the mkdir and fails the isDir() test below, while a link to a folder
    // passes as a folder. mkdir makes one level only, so the working copy itself must already
    // exist.
    if (!folder.exists() && !folder.isSymLink()) {
        if (!QDir().mkdir(notes))
            qv::failAssertion(QStringLiteral("Could not create notes directory"), __FILE__, __LINE__);
    } else if (!folder.isDir()) {
        qv::failAssertion(QStringLiteral("Plain file at notes directory path"), __FILE__, __LINE__);
    }

    // The dot belongs to the suffix, so an empty extension gives "note-7" and not "note-7.".
    const QString suffix = extension.isEmpty() ? QString() : QLatin1Char('.') + extension;
    int& next = nextNoteNumberSlot();
    // The counter moves on before a number is tested, so taken numbers are used up as well: from
    // 7, with note-7 in the model and note-8.xml on disk, the result is note-9.xml and the counter
    // stands at 10. Once it reaches 10000, or if it was set to zero or less, the loop does not run
    // and the URL is empty.
    while (next > 0 && next < NoteNumberLimit) {
        const QString path = notes + QStringLiteral("/note-%1").arg(next++) + suffix;
        const QUrl url = QUrl::fromLocalFile(path);
        // A number whose file went missing may still belong to an item of the story model.
        const qv::RefPtr<RDFModel> model = m_document.model();
        // Both URL spellings are tried, since the model may hold either; without a model only the
        // disk decides.
        const bool inModel = model && (model->findResource(url.toString(QUrl::FullyEncoded)) || model->findResource(url.toString()));
        if (!inModel && !pathIsTaken(path))
            return url;
    }
    return {};
}

std::optional<QByteArray> ProjectFolders::noteFileData(const QString& title, const qv::AttributedString* content, qv::RefPtr<QVStylesheet> stylesheet)
{
    // From here on the sheet is never null, so both branches below can ask it for outline
    // settings.
    qv::Ref<QVStylesheet> sheet = stylesheet ? qv::Ref<QVStylesheet>(*stylesheet) : QVStylesheet::defaultStylesheet();
    qv::Ref<QVStyledTextStorage> storage = QVStyledTextStorage::create();
    qv::ValueDictionary settings;
    if (content) {
        storage->setAttributedString(*content);
        settings.insert(QStringLiteral("outlineSettings"), sheet->defaultOutlineSettings());
    } else {
        // An empty text still carries the body style, so typing starts in it.
        qv::RefPtr<QVStyle> body = sheet->styleForDisplayName(QStringLiteral("Body Text"));
        // A sheet without a "Body Text" style falls back to its default paragraph style; the
        // outline settings are then taken for that same style.
        qv::Ref<QVStyle> style = body ? qv::Ref<QVStyle>(*body) : sheet->defaultParagraphStyle();
        storage->replaceCharactersInRange(qv::Range(0, 0), QString(), style->attributes());
        settings.insert(QStringLiteral("outlineSettings"), sheet->outlineSettingsForStyle(style.ptr()));
    }
    // Read once, so a new note's creation and modification times are equal.
    const QDateTime now = QDateTime::currentDateTime();
    const qv::ValueDictionary attributes {
        { TitleDocumentAttribute, title.isEmpty() ? qv::localizedString(QStringLiteral("Untitled Note")) : title },
        { QVStylesheetDocumentAttribute, sheet },
        { QVSettingsDocumentAttribute, settings },
        { CreationTimeDocumentAttribute, now },
        { ModificationTimeDocumentAttribute, now },
    };
    return OpenDocAdditions::ODFFromRange(*storage, qv::Range(0, storage->length()), attributes);
}

QUrl ProjectFolders::makeNoteWithTitle(const QString& title, const qv::AttributedString* content, qv::RefPtr<QVStylesheet> stylesheet)
{
    // Reserves only a name: the number is spent even if the steps below fail, and no later call
    // gets the same URL from the counter.
    const QUrl url = uniqueNoteURLWithExtension(QStringLiteral("xml"));
    if (url.isEmpty())
        return {};
    const std::optional<QByteArray> data = noteFileData(title, content, std::move(stylesheet));
    if (!data) {
        qWarning().noquote() << QStringLiteral("Unable to create text file for content %1.").arg(content ? content->string() : QString());
        return url;
    }
    const qv::Result<void> written = qv::AtomicFile::write(url.toLocalFile(), *data);
    if (!written)
        qWarning().noquote() << QStringLiteral("Unable to write new text file to disk. Error was: %1").arg(written.error().message());
    return url;
}

QUrl ProjectFolders::importURLToProject(const QUrl& url, const QString& directory)
{
    if (!url.isLocalFile())
        return {};
    const QString source = url.toLocalFile();
    const QString target = uniqueFileNameForFilename(QFileInfo(source).fileName(), directory);
    if (target.isEmpty())
        return {};
    // QFile::copy does not overwrite, so if the free name gets taken before this call, the import
    // fails and the other file is kept.
    if (!QFile::copy(source, target)) {
        qWarning().noquote() << "WARNING: Could not copy" << source << "into the project";
        return {};
    }
    return QUrl::fromLocalFile(target);
}

QUrl ProjectFolders::importURLToProject(const QUrl& url)
{
    if (m_document.temporaryDirectory().isEmpty())
        return {};
    const QUrl copy = importURLToProject(url, m_document.temporaryDirectory());
    // Only a successful copy can become the manuscript, and only while none is set: after
    // importing a.odt and then b.odt, it is still a.odt.
    if (!copy.isEmpty() && m_document.manuscriptURL().isEmpty())
        m_document.setManuscriptURL(copy);
    return copy;
}

QUrl ProjectFolders::importBookTemplateToProject(const QUrl& templateURL, qv::Error* error)
{
    // This return, like the one for an empty folder name below, leaves `error` untouched, so
    // callers must test the URL to detect failure.
    if (m_document.temporaryDirectory().isEmpty() || !templateURL.isLocalFile())
        return {};
    const QString archive = templateURL.toLocalFile();
    // Anything but a book template is refused before a folder is made for it.
    if (qv::Result<qv::ValueDictionary> contents = BookTemplateArchive::readContents(archive); !contents) {
        qv::setError(error, contents.error());
        return {};
    }
    // Only the last extension is dropped: "My.Novel.zip" gives the folder name "My.Novel".
    const QString name = QFileInfo(archive).completeBaseName();
    const QString books = m_document.temporaryDirectory() + QStringLiteral("/books");
    // Must be read before uniqueFileNameForFilename, which makes "books" when it is missing.
    const bool hadBooks = QFileInfo::exists(books);
    const QString folder = uniqueFileNameForFilename(name, books);
    if (folder.isEmpty())
        return {};
    // The safe unzip refuses entries that would land outside the folder, and holds the template to its
    // budget again (the file may have changed since it was checked); the folder appears only whole.
    if (!QVWPAdditions::unzipItemIntoNewFolder(archive, folder, BookTemplateArchive::unpackLimits(), error)) {
        // Removes "books" only if it was absent before this call; rmdir refuses a folder that is
        // not empty, so other templates cannot be lost here.
        if (!hadBooks)
            QDir().rmdir(books);
        return {};
    }
    // The trailing slash makes relative names resolve inside the folder: "cover.png" against
    // ".../books/Novel/" stays in Novel, while without the slash it would land in books.
    return QUrl::fromLocalFile(folder + QLatin1Char('/'));
}
