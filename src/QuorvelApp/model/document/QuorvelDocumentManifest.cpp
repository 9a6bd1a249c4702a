// The manifest and the models of a working copy: reading them with the version check, upgrades and
// clean-ups, making them empty for a new project, and writing them back when the project is saved.

#include "QuorvelApp/model/document/QuorvelDocument.h"

#include "QuorvelApp/model/document/QuorvelDocumentComponent.h"
#include "QuorvelApp/model/document/QuorvelDocumentPresenter.h"
#include "QVRDF/RDFConstants.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/RegularFile.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>
#include <limits>

namespace {

// The manifest's name is fixed. The preferences, story and vocabulary names serve new projects,
// and also stand in when a manifest link is absent or leads outside the working copy.
const QString ContentsFileName = QStringLiteral("contents.rdf");
const QString PreferencesFileName = QStringLiteral("preferences.rdf");
const QString StoryFileName = QStringLiteral("story.rdf");
const QString VocabularyFileName = QStringLiteral("vocabulary.owl");
const QString PrintInfoFileName = QStringLiteral("print-info.archive");
// Stamped on saving as both the version and the minimum compatible version. It must parse to less
// than FirstNewerVersion, or the program would refuse the projects it writes itself.
const QString WrittenVersion = QStringLiteral("2.0");

// Versions compare as major * 16 + minor: "1.0" gives 16 and "2.0" gives 32, so 33 ("2.1") is the
// first one newer than what is written here.
constexpr qint64 Version1 = 16;
constexpr qint64 FirstNewerVersion = 33;

// The archived print settings are a few kilobytes.
constexpr qint64 MaximumPrintInfoFileSize = 1024 * 1024;

// The string of the last value of a property, or a null string.
QString lastString(const RDFResource& resource, const QString& property)
{
    qv::RefPtr<RDFItem> value = resource.valueForProperty(property);
    return value ? value->stringValue() : QString();
}

// Makes `value` the last value of the property without repeating it.
void linkLast(RDFResource& subject, RDFItem& value, const QString& property)
{
    // An equal value is taken out first and added again below, which moves it to the end, where
    // lastString finds it. The loop stops right after the removal, so it doesn't go on over values
    // that have just changed.
    for (const qv::Ref<RDFItem>& existing : subject.valuesForProperty(property)) {
        if (existing.ptr() == &value || existing->isEqual(value)) {
            subject.removeValue(*existing, property);
            break;
        }
    }
    subject.addValue(value, property);
}

// Replaces the last value of a property with a literal, or adds it when there is none.
void setLastLiteral(RDFModel& model, RDFResource& subject, const QString& property, const QString& value)
{
    qv::RefPtr<RDFItem> old = subject.valueForProperty(property);
    qv::Ref<RDFLiteral> literal = model.createLiteral(value);
    subject.replaceValue(old.get(), property, literal.ptr());
}

// An integer as the version scanner reads it: optional blanks and sign, then digits (saturating).
bool scanInteger(const QString& text, qsizetype& position, qint64& value)
{
    // Advances `position` past what it consumed, so the caller can go on from there. Text after
    // the digits is left alone: "12x" yields 12 with `position` at the x.
    while (position < text.size() && text[position].isSpace())
        ++position;
    bool negative = false;
    if (position < text.size() && (text[position] == QLatin1Char('-') || text[position] == QLatin1Char('+')))
        negative = text[position++] == QLatin1Char('-');
    // Taken after the sign, so a sign without digits counts as a failure.
    const qsizetype start = position;
    qint64 magnitude = 0;
    while (position < text.size() && text[position] >= QLatin1Char('0') && text[position] <= QLatin1Char('9')) {
        // Capping at each digit keeps the product far below the 64-bit limit, however long the run
        // of digits is.
        magnitude = std::min<qint64>(magnitude * 10 + (text[position].unicode() - '0'), std::numeric_limits<qint32>::max());
        ++position;
    }
    value = negative ? -magnitude : magnitude;
    return position > start;
}

} // namespace

// Turns "major.minor" into one comparable number. A null string, meaning no version was recorded,
// counts as 1.0; text without both numbers and the dot gives -1, which sorts below every real
// version and so passes as an old project. Anything after the minor digits is ignored, so "2.0b3"
// gives 32.
qint64 QuorvelDocument::parseVersionString(const QString& version)
{
    if (version.isNull())
        return Version1;
    qsizetype position = 0;
    qint64 major = 0;
    qint64 minor = 0;
    if (!scanInteger(version, position, major))
        return -1;
    while (position < version.size() && version[position].isSpace())
        ++position;
    if (position >= version.size() || version[position] != QLatin1Char('.'))
        return -1;
    ++position;
    if (!scanInteger(version, position, minor))
        return -1;
    // The minor part takes the low four bits, so a negative one ("2.-1") encodes as its low bits do and
    // reads as newer. One above 15 would spill into the major part and make a newer version look older.
    constexpr qint64 largestMajor = std::numeric_limits<qint64>::max() >> 5;
    major = std::clamp(major, -largestMajor, largestMajor);
    // With the cap, "2.20" becomes 2 * 16 + 15 = 47, still newer than 2.0 and still below 3.0
    // (48).
    minor = minor < 0 ? (minor & 15) : std::min<qint64>(minor, 15);
    return (major << 4) | minor;
}

// Null until m_contents is set. The two methods that open or create a project dereference the
// result without a check, which holds only because they assign m_contents and m_contentsURL just
// before.
qv::RefPtr<RDFResource> QuorvelDocument::manifestResource() const
{
    if (!m_contents)
        return nullptr;
    return m_contents->createResource(RDFResource::URIForPath(m_contentsURL.toLocalFile()));
}

QString QuorvelDocument::projectVersionString() const
{
    qv::RefPtr<RDFResource> manifest = manifestResource();
    return manifest ? lastString(*manifest, QVDocumentVersionProperty) : QString();
}

QString QuorvelDocument::minimumCompatibleProjectVersionString() const
{
    qv::RefPtr<RDFResource> manifest = manifestResource();
    const QString version = manifest ? lastString(*manifest, QVMinimumCompatibleDocumentVersionProperty) : QString();
    // A manifest that names no minimum counts as compatible, so a newer project without one opens
    // with a warning instead of being refused.
    return version.isNull() ? WrittenVersion : version;
}

// Made on first use and then kept in m_documentUUID. This method doesn't write it to the manifest;
// validateContents and resetDocumentUUID do.
QString QuorvelDocument::documentUUID()
{
    if (m_documentUUID.isEmpty())
        m_documentUUID = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    return m_documentUUID;
}

void QuorvelDocument::resetDocumentUUID()
{
    // Clearing comes first, because documentUUID() makes a new identifier only when the kept one
    // is empty. The new one holds for the document even when there is no manifest to record it in.
    m_documentUUID.clear();
    const QString identifier = documentUUID();
    qv::RefPtr<RDFResource> manifest = manifestResource();
    if (!manifest)
        return;
    if (qv::RefPtr<RDFItem> old = manifest->valueForProperty(QVDocumentIDProperty))
        manifest->removeValue(*old, QVDocumentIDProperty);
    manifest->addValue(m_contents->createLiteral(identifier), QVDocumentIDProperty);
}

// Brings the manifest's links in line with the typed resources in its model, then settles the
// identifier. Both opening and creating a project call this before they use the manifest's values.
void QuorvelDocument::validateContents(RDFResource& manifest)
{
    RDFModel& contents = *manifest.model();
    // Each manuscript is moved to the end in turn, so the last one listed becomes the value that
    // lastString returns.
    for (const qv::Ref<RDFResource>& manuscript : contents.resourcesOfType(QVManuscriptClass))
        linkLast(manifest, manuscript, QVManuscriptProperty);
    for (const qv::Ref<RDFResource>& vocabulary : contents.resourcesOfType(QVVocabularyClass))
        linkLast(manifest, vocabulary, QVVocabularyProperty);
    // An identifier stored in the manifest wins over the one in memory. Without one, the
    // document's own is recorded, and made first if need be.
    const QString identifier = lastString(manifest, QVDocumentIDProperty);
    if (!identifier.isNull())
        m_documentUUID = identifier;
    else
        manifest.addValue(contents.createLiteral(documentUUID()), QVDocumentIDProperty);
}

// Brings the version stamps and the manuscript link in m_contents up to date. It changes the model
// in memory only; writing it out is left to the caller.
void QuorvelDocument::updateContents()
{
    qv::RefPtr<RDFResource> manifest = manifestResource();
    if (!manifest)
        return;
    setLastLiteral(*m_contents, *manifest, QVDocumentVersionProperty, WrittenVersion);
    setLastLiteral(*m_contents, *manifest, QVMinimumCompatibleDocumentVersionProperty, WrittenVersion);
    qv::RefPtr<RDFItem> old = manifest->valueForProperty(QVManuscriptProperty);
    const QString manuscript = m_manuscriptURL.isEmpty() ? QString() : RDFResource::URIForPath(m_manuscriptURL.toLocalFile());
    // A missing link and an empty manuscript path compare equal here, so the manifest is touched
    // only when the link really differs.
    if ((old ? old->stringValue() : QString()) != manuscript) {
        qv::RefPtr<RDFResource> replacement = manuscript.isEmpty() ? nullptr : qv::RefPtr<RDFResource>(m_contents->createResource(manuscript));
        manifest->replaceValue(old.get(), QVManuscriptProperty, replacement.get());
    }
}

// Builds on the manifest's folder, so m_contentsURL must be set before this is called.
QUrl QuorvelDocument::workingCopyFileURL(const QString& name) const
{
    return QUrl::fromLocalFile(QFileInfo(m_contentsURL.toLocalFile()).absolutePath() + QLatin1Char('/') + name);
}

// Turns a manifest link into a file URL within the working copy. An empty link quietly gives the
// default name; one that leads elsewhere gives the default name with a warning in the log, so
// opening goes on either way.
QUrl QuorvelDocument::workingCopyURLForManifestURI(const QString& uri, const QString& defaultName, const QString& what) const
{
    if (uri.isEmpty())
        return workingCopyFileURL(defaultName);
    const QUrl url = m_contentsURL.resolved(QUrl(uri));
    const QString path = url.isLocalFile() ? QDir::cleanPath(url.toLocalFile()) : QString();
    // The canonical path follows symbolic links, so a link inside the folder that points out of it
    // is caught as well. It is empty for a file that doesn't exist, and then the test of the
    // cleaned path alone decides.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    const QString root = QFileInfo(m_temporaryDirectory).canonicalFilePath();
    // The slash after the root keeps siblings apart: with the root /tmp/a, the path
    // /tmp/ab/story.rdf would otherwise match. The folder itself is excluded because a model has
    // to be a file.
    const bool inside = containsPath(path) && path != QDir::cleanPath(m_temporaryDirectory)
        && (canonical.isEmpty() || canonical.startsWith(root + QLatin1Char('/')));
    if (inside)
        return QUrl::fromLocalFile(path);
    qWarning().noquote() << QStringLiteral("WARNING: The manifest names a %1 file outside the project (%2); \"%3\" in the project is used instead.")
                                .arg(what, uri, defaultName);
    return workingCopyFileURL(defaultName);
}

bool QuorvelDocument::readFromArchiveDirectory(const QString& directory, qv::Error* error)
{
    // 1-3: the manifest, its links and identifier.
    m_temporaryDirectory = directory;
    // Every relative link in the manifest is resolved against this URL, so it has to be set before
    // any of them is looked up.
    m_contentsURL = QUrl::fromLocalFile(QDir(directory).absoluteFilePath(ContentsFileName));
    qv::Result<qv::Ref<RDFModel>> readContents = RDFModel::modelWithContentsOfURL(m_contentsURL);
    if (!readContents)
        qWarning().noquote() << "WARNING: The project's manifest could not be read:" << readContents.error().message();
    // An unreadable manifest reads as one without values (an old project) and is written anew on saving.
    m_contents = readContents ? qv::RefPtr<RDFModel>(*readContents) : qv::RefPtr<RDFModel>(qv::make<RDFModel>(m_contentsURL));
    // m_contents is set on both branches above, so the manifest resource exists here.
    qv::Ref<RDFResource> manifest = *manifestResource().get();
    // Must run before the links are read below, since it can change which manuscript and
    // vocabulary come last.
    validateContents(manifest);
    const QString manuscriptURI = lastString(manifest, QVManuscriptProperty);
    const QString vocabularyURI = lastString(manifest, QVVocabularyProperty);
    const QString modelURI = lastString(manifest, QVModelProperty);
    const QString preferencesURI = lastString(manifest, QVPreferencesProperty);

    // 4: the version check.
    const QString versionRead = projectVersionString();
    // Version "3.0" (48) with minimum "2.0" (32) opens with a warning; with minimum "2.1" (33) it
    // is refused. On refusal the directory and manifest members already refer to this project,
    // while the story model has not been replaced.
    if (parseVersionString(versionRead) >= FirstNewerVersion) {
        if (parseVersionString(minimumCompatibleProjectVersionString()) >= FirstNewerVersion) {
            qv::setError(error, errorForCode(QuorvelDocumentError::NewerVersion));
            return false;
        }
        presenter().presentVersionWarning(qv::localizedString(QStringLiteral("Quorvel Version Warning")),
            qv::localizedString(QStringLiteral("The document you are opening was created with a more recent version of Quorvel. Some information in the document may not be available.")));
    }

    // 5: preferences, read when present and carried unchanged.
    m_preferencesURL = workingCopyURLForManifestURI(preferencesURI, PreferencesFileName, QStringLiteral("preferences"));
    // When the link was missing or the default name took its place, the manifest is pointed at the
    // file really used, so that the two agree at the next save.
    if (preferencesURI.isEmpty() || m_preferencesURL != m_contentsURL.resolved(QUrl(preferencesURI))) {
        qv::RefPtr<RDFItem> old = manifest->valueForProperty(QVPreferencesProperty);
        manifest->replaceValue(old.get(), QVPreferencesProperty,
            m_contents->createResource(RDFResource::URIForPath(m_preferencesURL.toLocalFile())).ptr());
    }
    qv::RefPtr<RDFModel> preferences;
    if (!preferencesURI.isEmpty()) {
        if (qv::Result<qv::Ref<RDFModel>> read = RDFModel::modelWithContentsOfURL(m_preferencesURL))
            preferences = *read;
    }
    // Preferences that can't be read don't stop the opening; an empty model takes their place.
    m_preferences = preferences ? preferences : qv::RefPtr<RDFModel>(qv::make<RDFModel>(m_preferencesURL));

    // 6: print information.
    const QString printInfoPath = settingsDirectory() + QLatin1Char('/') + PrintInfoFileName;
    // Print settings are optional: a file that is missing, larger than the limit or not decodable
    // leaves the current settings as they are.
    if (const qv::Result<QByteArray> data = qv::RegularFile::read(printInfoPath, MaximumPrintInfoFileSize)) {
        auto printInfo = qv::KeyedUnarchiver::unarchivedObjectOfClass<qv::DocumentPrintInfo>(*data, { QStringLiteral("DocumentPrintInfo") });
        if (printInfo && *printInfo) {
            // Loading the settings is no edit by the user, so it must not land on the undo stack.
            // The two calls have to stay paired.
            undoManager().disableUndoRegistration();
            setPrintInfo(qv::Ref<qv::DocumentPrintInfo>(**printInfo));
            undoManager().enableUndoRegistration();
        }
    }

    // 7: the program's vocabulary with the project's own descriptions.
    qv::Ref<RDFVocabulary> vocabulary = RDFVocabulary::defaultVocabulary();
    // An empty URL tells writeModels that the project has no vocabulary file yet, so a value from
    // before must not remain.
    m_vocabularyURL = QUrl();
    if (!vocabularyURI.isEmpty()) {
        m_vocabularyURL = workingCopyURLForManifestURI(vocabularyURI, VocabularyFileName, QStringLiteral("vocabulary"));
        // The project's descriptions are merged in before the story model is created with this
        // vocabulary. If they can't be read, the program's own descriptions are used alone.
        if (qv::Result<qv::Ref<RDFModel>> own = RDFModel::modelWithContentsOfURL(m_vocabularyURL))
            vocabulary->addVocabularyFromModel(**own);
    }

    // 8: the story model.
    const QUrl modelURL = workingCopyURLForManifestURI(modelURI, StoryFileName, QStringLiteral("story model"));
    // Unlike the manifest, preferences and vocabulary, the story model is essential: failing to
    // read it ends the opening.
    qv::Result<qv::Ref<RDFModel>> model = RDFModel::create(modelURL, { { RDFModelVocabularyKey, qv::Value(vocabulary) } });
    if (!model) {
        qv::setError(error, model.error());
        return false;
    }
    // Assigned only after a successful read, so m_model and m_modelURL change together.
    m_modelURL = modelURL;
    m_model = *model;
    reportMembershipsLeftOut(*m_model);

    // 9-14: the manuscript, then the components' steps (QuorvelDocumentSteps.cpp).
    if (!manuscriptURI.isEmpty())
        m_manuscriptURL = QUrl(manuscriptURI);
    // Passes on the version found in the file, not the one written on saving, because the
    // components choose their upgrades by it.
    finishReadingModels(QuorvelProjectReading { parseVersionString(versionRead) });
    return true;
}

// Tells the user, without stopping the opening, which folder places the model dropped while it was
// read.
void QuorvelDocument::reportMembershipsLeftOut(const RDFModel& model)
{
    // Folders that held themselves had those places left out by the read, so that every walk of the
    // project ends; the user learns which places went.
    const RDFStatementList& leftOut = model.membershipsLeftOut();
    if (leftOut.isEmpty())
        return;
    constexpr qsizetype listed = 20;
    // The cast relies on both ends of a membership being resources. An untitled one is named by
    // its string value.
    const auto nameOf = [](const RDFItem& item) {
        const auto& resource = static_cast<const RDFResource&>(item);
        return resource.title().isEmpty() ? resource.stringValue() : resource.title();
    };
    QStringList lines;
    // Lists at most 20 places: with 25 left out, 20 lines are followed by "… and 5 more."
    for (qsizetype i = 0; i < std::min(leftOut.size(), listed); ++i)
        lines << qv::localizedString(QStringLiteral("“%1” no longer holds “%2”, which held it.")).arg(nameOf(*leftOut[i].subject), nameOf(*leftOut[i].object));
    if (leftOut.size() > listed)
        lines << qv::localizedString(QStringLiteral("… and %1 more.")).arg(leftOut.size() - listed);
    presentErrorLater(qv::Error(qv::ErrorDomain::Quorvel, qint64(QuorvelDocumentError::ContentsUnreadable),
        qv::localizedString(QStringLiteral("Some folders of the project held themselves.")), lines.join(u'\n')));
}

// Sets up the manifest, preferences and story models in memory for a new project and writes no
// files. The caller still has to run finishReadingModels, as makeBlankProject does, to get the
// standing resources.
bool QuorvelDocument::createEmptyProjectInArchiveDirectory(const QString& directory, qv::Error* error)
{
    // An existing directory is used as it is. mkdir makes one level only, so the parent must
    // already exist.
    if (!QFileInfo::exists(directory) && !QDir().mkdir(directory)) {
        qv::setError(error, errorForCode(QuorvelDocumentError::TemporaryDirectory));
        return false;
    }
    m_temporaryDirectory = directory;
    m_contentsURL = QUrl::fromLocalFile(QDir(directory).absoluteFilePath(ContentsFileName));
    m_contents = qv::make<RDFModel>(m_contentsURL);
    qv::Ref<RDFResource> manifest = *manifestResource().get();
    validateContents(manifest);

    m_preferencesURL = workingCopyFileURL(PreferencesFileName);
    m_preferences = qv::make<RDFModel>(m_preferencesURL);
    // The manifest is new and has no such link yet, so adding is enough; opening a project has to
    // replace the old value instead.
    manifest->addValue(m_contents->createResource(RDFResource::URIForPath(m_preferencesURL.toLocalFile())), QVPreferencesProperty);

    qv::Ref<RDFVocabulary> vocabulary = RDFVocabulary::defaultVocabulary();
    m_modelURL = workingCopyFileURL(StoryFileName);
    m_model = qv::make<RDFModel>(m_modelURL, qv::RefPtr<RDFVocabulary>(vocabulary));
    if (!m_model) {
        qv::setError(error, errorForCode(QuorvelDocumentError::ProjectDatabase));
        return false;
    }
    manifest->addValue(m_contents->createResource(RDFResource::URIForPath(m_modelURL.toLocalFile())), QVModelProperty);
    return true;
}

// Writes the story model and then the project's vocabulary, stopping at the first failure with its
// error. It needs m_model to be set. It can add an entry to m_contents, so the manifest has to be
// written after this call for that entry to be kept.
bool QuorvelDocument::writeModels(qv::Error* error)
{
    // The story model.
    if (qv::Result<void> written = m_model->writeToURL(m_modelURL); !written) {
        qv::setError(error, written.error());
        return false;
    }
    // The project's own property descriptions, when it has any.
    auto ownVocabulary = qv::make<RDFModel>();
    const RDFVocabulary& vocabulary = m_model->vocabulary();
    for (const qv::Ref<RDFPropertyDescription>& property : vocabulary.properties()) {
        const QString name = property->name();
        // Only descriptions that don't belong to the program are saved: those outside its
        // namespace, and those in the extensions namespace even though that may begin the same
        // way.
        if (!name.startsWith(QuorvelNamespace) || name.startsWith(QVQuorvelExtensionsNamespace))
            vocabulary.addProperty(*property, ownVocabulary);
    }
    if (!ownVocabulary->isEmpty()) {
        if (m_vocabularyURL.isEmpty()) {
            // The class given here is what lets validateContents find this entry and link it to
            // the manifest when the project is next opened.
            qv::Ref<RDFResource> entry = m_contents->createResource(VocabularyFileName, QVVocabularyClass);
            // Kept for later saves, which then reuse the file without adding a second entry.
            m_vocabularyURL = m_contentsURL.resolved(QUrl(entry->stringValue()));
        }
        ownVocabulary->setBaseURL(m_vocabularyURL);
        if (qv::Result<void> written = ownVocabulary->writeToURL(m_vocabularyURL); !written) {
            qv::setError(error, written.error());
            return false;
        }
    }
    return true;
}
