// Folders of the working copy, free file names, copies into the project and the storyboards' view states.

#include "QuorvelApp/document/QuorvelDocument.h"

#include "QVAppKit/odf/ODFDocumentAttributes.h"
#include "QVAppKit/odf/QVTextStorageODFAdditions.h"
#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/util/QVWPFileManagerAdditions.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/PropertyListSerialization.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Shared by every project of the process and never reset, so a note number is never handed out twice.
int s_nextNoteNumber = 1;
// Exclusive bound: the last number handed out is 9999.
constexpr int NoteNumberLimit = 10000;

const QString TitleDocumentAttribute = QStringLiteral("Title");
const QString CreationTimeDocumentAttribute = QStringLiteral("CreationTime");
const QString ModificationTimeDocumentAttribute = QStringLiteral("ModificationTime");

// Reading and writing share this name through viewStatesPath(), so view states saved under another
// name would no longer be found.
const QString ViewStatesFileName = QStringLiteral("display-properties.plist");

// exists() follows links and is false for one whose target is gone. The second test makes such a
// link count as taken, so its name is not reused.
bool pathIsTaken(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace

QString QuorvelDocument::notesDirectory() const
{
    // Without a working copy the result is empty rather than "/notes", which would name a folder
    // at the root of the file system. Callers test for empty before using the path.
    return temporaryDirectory().isEmpty() ? QString() : temporaryDirectory() + QStringLiteral("/notes");
}

// Empty without a working copy, which folderEntries() turns into an empty list.
QString QuorvelDocument::imagesDirectory() const
{
    return temporaryDirectory().isEmpty() ? QString() : temporaryDirectory() + QStringLiteral("/images");
}

// Callers use the result as the full path of the target, not as a bare name. An empty string means
// that no name was found, and they must test for it before copying or creating anything.
QString QuorvelDocument::uniqueFileNameForFilename(const QString& fileName, const QString& directory) const
{
    qv::Result<QString> path = QVWPAdditions::uniqueFileNameForFilename(fileName, directory);
    if (!path) {
        // The folders handed here are the program's own; one that cannot be made is a fault of the program.
        if (path.error().localizedDescription() == QLatin1String("Could not create directory"))
            qv::failAssertion(QStringLiteral("Could not create directory"), __FILE__, __LINE__);
        qWarning().noquote() << "WARNING: No free file name:" << path.error().localizedDescription();
        return {};
    }
    return *path;
}

int QuorvelDocument::nextNoteNumber()
{
    return s_nextNoteNumber;
}

// Changes the counter for every open project, as it is shared by the process. The value is not
// checked here: outside 1 to 9999, uniqueNoteURLWithExtension() returns an empty URL.
void QuorvelDocument::setNextNoteNumber(int number)
{
    s_nextNoteNumber = number;
}

// Picks the next free name in the notes folder, making the folder if needed, but does not create
// the file. The advancing counter is what keeps two calls from returning the same name before
// either file is written. Returns an empty URL without a working copy or once the numbers are used
// up.
QUrl QuorvelDocument::uniqueNoteURLWithExtension(const QString& extension)
{
    const QString notes = notesDirectory();
    if (notes.isEmpty())
        return {};
    const QFileInfo folder(notes);
    if (!folder.exists() && !folder.isSymLink()) {
        // mkdir() makes one level only, so the working copy itself must already exist.
        if (!QDir().mkdir(notes))
            qv::failAssertion(QStringLiteral("Could not create notes directory"), __FILE__, __LINE__);
    } else if (!folder.isDir()) {
        // isDir() follows links, so a link to a folder is accepted, while a plain file or a broken
        // link ends here.
        qv::failAssertion(QStringLiteral("Plain file at notes directory path"), __FILE__, __LINE__);
    }

    const QString suffix = extension.isEmpty() ? QString() : QLatin1Char('.') + extension;
    while (s_nextNoteNumber > 0 && s_nextNoteNumber < NoteNumberLimit) {
        // The counter moves on even when the name is then rejected. With the counter at 7 and
        // note-7.xml on disk, the call returns note-8.xml and leaves the counter at 9.
        const QString path = notes + QStringLiteral("/note-%1").arg(s_nextNoteNumber++) + suffix;
        const QUrl url = QUrl::fromLocalFile(path);
        // A number whose file went missing may still belong to an item of the story model.
        const bool inModel = model()
            && (model()->findResource(url.toString(QUrl::FullyEncoded)) || model()->findResource(url.toString()));
        if (!inModel && !pathIsTaken(path))
            return url;
    }
    return {};
}

// Builds the text in memory, converts it to file data with its title, stylesheet and outline
// settings, and writes it under a fresh note name. An empty URL means that no name was available;
// a failed conversion or write is only logged and the URL is still returned. No resource is added
// to the model here.
QUrl QuorvelDocument::makeNoteWithTitle(const QString& title, const qv::AttributedString* content, qv::RefPtr<QVStylesheet> stylesheet)
{
    const QUrl url = uniqueNoteURLWithExtension(QStringLiteral("xml"));
    if (url.isEmpty())
        return {};
    qv::Ref<QVStylesheet> sheet = stylesheet ? qv::Ref<QVStylesheet>(*stylesheet) : QVStylesheet::defaultStylesheet();

    qv::Ref<QVStyledTextStorage> storage = QVStyledTextStorage::create();
    qv::ValueDictionary settings;
    if (content) {
        storage->setAttributedString(*content);
        settings.insert(QStringLiteral("outlineSettings"), sheet->defaultOutlineSettings());
    } else {
        // An empty text still carries the body style, so typing starts in it.
        qv::RefPtr<QVStyle> body = sheet->styleForDisplayName(QStringLiteral("Body Text"));
        // A stylesheet need not have a style displayed as "Body Text"; its default paragraph style
        // then stands in.
        qv::Ref<QVStyle> style = body ? qv::Ref<QVStyle>(*body) : sheet->defaultParagraphStyle();
        storage->replaceCharactersInRange(qv::Range(0, 0), QString(), style->attributes());
        settings.insert(QStringLiteral("outlineSettings"), sheet->outlineSettingsForStyle(style.ptr()));
    }
    // Taken once, so that a new note has exactly equal creation and modification times.
    const QDateTime now = QDateTime::currentDateTime();
    const qv::ValueDictionary attributes {
        { TitleDocumentAttribute, title.isEmpty() ? qv::localizedString(QStringLiteral("Untitled Note")) : title },
        { QVStylesheetDocumentAttribute, sheet },
        { QVSettingsDocumentAttribute, settings },
        { CreationTimeDocumentAttribute, now },
        { ModificationTimeDocumentAttribute, now },
    };
    const std::optional<QByteArray> data = OpenDocAdditions::ODFFromRange(*storage, qv::Range(0, storage->length()), attributes);
    if (!data) {
        qWarning().noquote() << QStringLiteral("Unable to create text file for content %1.").arg(content ? content->string() : QString());
        return url;
    }
    const qv::Result<void> written = qv::AtomicFile::write(url.toLocalFile(), *data);
    if (!written)
        qWarning().noquote() << QStringLiteral("Unable to write new text file to disk. Error was: %1").arg(written.error().message());
    return url;
}

// Copies a local file into the folder under a free name, so a file of the same name already there
// is kept. The source is left alone, and an empty URL reports any failure.
QUrl QuorvelDocument::importURLToProject(const QUrl& url, const QString& directory)
{
    if (!url.isLocalFile())
        return {};
    const QString source = url.toLocalFile();
    const QString target = uniqueFileNameForFilename(QFileInfo(source).fileName(), directory);
    if (target.isEmpty())
        return {};
    if (!QFile::copy(source, target)) {
        qWarning().noquote() << "WARNING: Could not copy" << source << "into the project";
        return {};
    }
    return QUrl::fromLocalFile(target);
}

QUrl QuorvelDocument::importURLToProject(const QUrl& url)
{
    if (temporaryDirectory().isEmpty())
        return {};
    const QUrl copy = importURLToProject(url, temporaryDirectory());
    // The first file imported while the project has no manuscript becomes the manuscript; later
    // imports leave that choice alone.
    if (!copy.isEmpty() && manuscriptURL().isEmpty())
        setManuscriptURL(copy);
    return copy;
}

QUrl QuorvelDocument::importBookTemplateToProject(const QUrl& templateURL, qv::Error* error)
{
    if (temporaryDirectory().isEmpty() || !templateURL.isLocalFile())
        return {};
    const QString archive = templateURL.toLocalFile();
    // Only the last suffix is dropped: "My.Book.zip" gives the folder name "My.Book".
    const QString name = QFileInfo(archive).completeBaseName();
    const QString folder = uniqueFileNameForFilename(name, temporaryDirectory() + QStringLiteral("/books"));
    if (folder.isEmpty())
        return {};
    // mkpath() also makes the "books" folder when this is the first template, and succeeds if the
    // folder is already there.
    if (!QDir().mkpath(folder)) {
        qv::setError(error, qv::Error(qv::ErrorDomain::Cocoa, 513, QStringLiteral("Could not create the book folder."), folder));
        return {};
    }
    // The safe unzip refuses entries that would land outside the folder.
    if (!QVWPAdditions::unzipItemAtPath(archive, folder, error))
        return {};
    // The closing slash marks the URL as a folder, so a relative name resolved against it lands
    // inside the book folder and not beside it.
    return QUrl::fromLocalFile(folder + QLatin1Char('/'));
}

QString QuorvelDocument::viewStatesPath() const
{
    const QString settings = settingsDirectory();
    return settings.isEmpty() ? QString() : settings + QLatin1Char('/') + ViewStatesFileName;
}

// Reads the saved states on first use and afterwards answers from memory, so later changes to the
// file on disk are not seen.
QuorvelDocument::ViewStates& QuorvelDocument::viewStates()
{
    if (m_viewStates)
        return *m_viewStates;
    // Set before anything can fail: each early return below then hands back a valid, empty
    // collection, and a missing or unreadable file is not tried again at every call.
    m_viewStates.emplace();
    const QString path = viewStatesPath();
    if (path.isEmpty())
        return *m_viewStates;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return *m_viewStates;
    const qv::Result<qv::Value> list = qv::PropertyListSerialization::propertyListWithData(file.readAll());
    if (!list) {
        qWarning().noquote() << "WARNING: The view states could not be read:" << list.error().localizedDescription();
        return *m_viewStates;
    }
    // The same base is given when the states are encoded in
    // updateViewStatesInTemporaryDirectory(); the two must stay alike for what is saved to be read
    // back.
    const QUrl base = QUrl::fromLocalFile(temporaryDirectory());
    for (const qv::Value& element : list->toArray()) {
        if (element.kind() != qv::Value::Kind::Dictionary)
            continue;
        qv::Ref<QXViewState> state = QXViewState::viewStateWithDictionary(element.toDictionary(), base);
        // States are looked up by identifier, so one without it could not be found again and is
        // dropped.
        if (!state->identifier().isEmpty())
            m_viewStates->insert(state->identifier(), state);
    }
    return *m_viewStates;
}

qv::Ref<QXViewState> QuorvelDocument::viewStateForResource(const RDFResource& resource)
{
    ViewStates& states = viewStates();
    const auto found = states.constFind(resource.stringValue());
    if (found != states.constEnd())
        return found.value();
    // A resource without a saved state gets a new one, which is stored at once so that later calls
    // find it and the next save includes it.
    qv::Ref<QXViewState> state = QXViewState::viewStateWithIdentifier(resource.stringValue());
    states.insert(resource.stringValue(), state);
    return state;
}

// Runs as a step of updateArchiveDirectoryAndReturnError(). It returns nothing and only logs a
// failure, so unsaved view states do not stop the project from being saved.
void QuorvelDocument::updateViewStatesInTemporaryDirectory()
{
    const QString path = viewStatesPath();
    if (path.isEmpty())
        return;
    const QUrl base = QUrl::fromLocalFile(temporaryDirectory());
    qv::ValueArray list;
    // viewStates() loads the file first if nothing has asked for it yet. Without that, saving a
    // project whose states were never used would replace them with an empty list.
    for (const qv::Ref<QXViewState>& state : viewStates()) {
        qv::ValueDictionary dictionary;
        state->encodeWithDictionary(dictionary, base);
        list.append(dictionary);
    }
    qv::Result<QByteArray> data = qv::PropertyListSerialization::dataWithPropertyList(list, qv::PropertyListFormat::Xml);
    // If the list cannot be serialized, nothing is written and the existing file stays as it was;
    // the error is carried into the same result, so one check covers both steps.
    qv::Result<void> written = data ? qv::AtomicFile::write(path, *data) : qv::Result<void>(qv::failure(data.error()));
    if (!written)
        qWarning().noquote() << QStringLiteral("could not save view states %1").arg(qv::Value(list).debugString());
}
