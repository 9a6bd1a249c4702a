// The manifest and the models: version numbers and the checks on opening, links the manifest keeps,
// files it names, the project vocabulary, the identifier and empty projects.

#include "ProjectTestSupport.h"

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFPropertyDescription.h"

#include <QRegularExpression>

namespace {

using namespace projecttest;

// Encodes "major.minor" as major * 16 + minor, so versions compare as plain integers: "2.1" gives
// 2 * 16 + 1 = 33. A missing version (null string) counts as 1.0, while text without a number on
// both sides of the dot gives -1, which sorts below every real version.
TEST(QuorvelDocumentVersions, VersionStringsEncodeAsMajorAndMinor)
{
    // Spaces around the parts and text after the minor digits are ignored, so " 2 . 1" is 33 and
    // "2.0beta" is 32. The minor part has room for 0 to 15, which makes "2.15" (32 + 15 = 47) the
    // highest value before 3.0 at 48.
    const std::pair<QString, qint64> cases[] = {
        { QString(), 16 },
        { QStringLiteral("1.0"), 16 },
        { QStringLiteral("2.0"), 32 },
        { QStringLiteral("2.1"), 33 },
        { QStringLiteral("2.15"), 47 },
        { QStringLiteral(" 2 . 1"), 33 },
        { QStringLiteral("2.0beta"), 32 },
        { QStringLiteral("2"), -1 },
        { QStringLiteral("abc"), -1 },
        { QStringLiteral(""), -1 },
        { QStringLiteral("2."), -1 },
        { QStringLiteral(".5"), -1 },
        // A minor part above 15 must not carry into the major part and look like an older version.
        { QStringLiteral("2.16"), 47 },
        { QStringLiteral("3.16"), 63 },
        // A negative minor keeps its low four bits: the project reads as newer than 2.0.
        { QStringLiteral("2.-1"), 47 },
        { QStringLiteral("2.-16"), 32 },
    };
    for (const auto& [version, encoded] : cases)
        EXPECT_EQ(QuorvelDocument::parseVersionString(version), encoded) << (version.isNull() ? "(none)" : version.toStdString());
    // Only the order is checked, not the value: this major part does not fit in 32 bits, and a
    // wrapped or failed conversion could make the project look old enough to open.
    EXPECT_GT(QuorvelDocument::parseVersionString(QStringLiteral("99999999999.0")), QuorvelDocument::parseVersionString(QStringLiteral("3.0")))
        << "a huge major part stays newer";
}

// Fixture that builds working copies by hand, so that a test decides exactly what the manifest
// says before a document reads it. Folders go below a temporary directory that is removed with the
// fixture.
class ManifestTest : public ::testing::Test {
protected:
    DataHome home;
    QTemporaryDir files;
    std::shared_ptr<RecordingPresenter> presenter = std::make_shared<RecordingPresenter>();
    // Refers to the list inside the presenter, so the presenter has to be declared, and thereby
    // constructed, before this member.
    QStringList& alerts = presenter->alerts;
    // The documents' default presenter records.
    std::shared_ptr<ApplicationServices> services = servicesWithPresenter(presenter);

    // A working copy with an empty story model and the manifest that `fill` makes.
    QString makeWorkingCopy(const QString& name, const std::function<void(RDFModel&, RDFResource&)>& fill)
    {
        const QString folder = files.filePath(name);
        QDir().mkpath(folder);
        const QUrl contentsURL = QUrl::fromLocalFile(folder + "/contents.rdf");
        auto contents = qv::make<RDFModel>(contentsURL);
        // The manifest is the resource whose URI is the path of contents.rdf itself, so it depends
        // on the folder the working copy is in.
        qv::Ref<RDFResource> manifest = contents->createResource(RDFResource::URIForPath(contentsURL.toLocalFile()));
        fill(contents, manifest);
        // EXPECT rather than ASSERT, because the fatal assertions of GoogleTest return without a
        // value and cannot be used in a function that returns a string.
        EXPECT_TRUE(contents->writeToURL(contentsURL));
        const QUrl storyURL = QUrl::fromLocalFile(folder + "/story.rdf");
        auto story = qv::make<RDFModel>(storyURL);
        // A marker resource: finding it in an opened document proves that this story.rdf was the
        // one read.
        story->createResource(QStringLiteral("urn:quorvel:test:inside"), QVCharacterClass)->setTitle(QStringLiteral("Inside"));
        EXPECT_TRUE(story->writeToURL(storyURL));
        return folder;
    }

    // A null value adds no statement at all, which lets a table row stand for a manifest that
    // lacks the property.
    static void addLiteral(RDFModel& contents, RDFResource& manifest, const QString& property, const char* value)
    {
        if (value)
            manifest.addValue(contents.createLiteral(QString::fromUtf8(value)), property);
    }
};

// Opens one working copy per row and compares the recorded calls, the alerts and the error. The
// stored version decides on upgrades and the warning, the minimum compatible version decides
// whether the project opens at all.
TEST_F(ManifestTest, OpeningChecksTheVersionAndRunsTheUpgradesItNeeds)
{
    // Expected after every successful opening, whatever the version, and after the upgrades.
    const QStringList cleanUps = { "trashOrphanedImages", "trashOrphanedResources", "trashOrphanedNotes", "updatePlugins" };
    struct Case {
        const char* version;
        const char* minimum;
        // Whether the document has a file URL. Without one the upgrades still run, but no backup
        // is offered.
        bool onDisk;
        bool opens;
        bool warns;
        QStringList upgrades;
        bool offersBackup;
    };
    // The version this program handles is 2.0, encoded 32. Missing, 1.0 and unreadable versions
    // (16 or -1) are below it and get the version 1 upgrade. "2.1" (33) is above it: with a
    // minimum of "2.0" or none it opens with a warning and no upgrades, with a minimum of "2.1" it
    // is refused. "2.16" reads as 47, so it counts as newer and not as 3.0.
    const Case cases[] = {
        { nullptr, nullptr, true, true, false, { "updateVersion1Project", "validateTextFiles" }, true },
        { nullptr, nullptr, false, true, false, { "updateVersion1Project", "validateTextFiles" }, false },
        { "1.0", nullptr, true, true, false, { "updateVersion1Project", "validateTextFiles" }, true },
        { "2", nullptr, true, true, false, { "updateVersion1Project", "validateTextFiles" }, true },
        { "abc", nullptr, true, true, false, { "updateVersion1Project", "validateTextFiles" }, true },
        { "2.0", "2.0", true, true, false, { "validateTextFiles" }, false },
        { "2.1", "2.0", true, true, true, {}, false },
        { "2.1", nullptr, true, true, true, {}, false },
        { "2.1", "2.1", true, false, false, {}, false },
        { "2.16", "2.1", true, false, false, {}, false },
        { "2.-1", nullptr, true, true, true, {}, false },
    };
    int run = 0;
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << (test.version ? test.version : "(none)") << " / " << (test.minimum ? test.minimum : "(none)") << (test.onDisk ? " on disk" : ""));
        // The presenter is shared by all rows, so alerts of the previous row would otherwise be
        // counted again.
        alerts.clear();
        // The running number gives each row a folder of its own, so nothing written for one row is
        // read by the next.
        const QString folder = makeWorkingCopy(QString::number(run++), [&](RDFModel& contents, RDFResource& manifest) {
            addLiteral(contents, manifest, QVDocumentVersionProperty, test.version);
            addLiteral(contents, manifest, QVMinimumCompatibleDocumentVersionProperty, test.minimum);
        });
        auto document = qv::make<RecordingDocument>(services);
        // Project.quorv is never created here; setting the URL is enough to make the document
        // count as one on disk.
        if (test.onDisk)
            document->setFileURL(QUrl::fromLocalFile(files.filePath(QStringLiteral("Project.quorv"))));
        qv::Error error;
        const bool opened = document->readFromArchiveDirectory(folder, &error);
        // Work that the opening put off has to run before the calls and alerts are compared, or
        // the lists could still be incomplete.
        runDeferredCalls();
        ASSERT_EQ(opened, test.opens);
        if (!opened) {
            // Code 11 is the one whose failure reason names a more recent version. The refusal has
            // to come before the first recorded step and before a model is loaded, so a refused
            // project is left untouched.
            EXPECT_EQ(error.code(), 11);
            EXPECT_EQ(error.localizedFailureReason(), QStringLiteral("It was created by a more recent version of Quorvel."));
            EXPECT_TRUE(document->calls.isEmpty()) << "nothing more is read";
            EXPECT_FALSE(document->model());
            continue;
        }
        // The lists are compared in order: project resources first, then upgrades, then clean-ups,
        // and the backup prompt last.
        QStringList expected = QStringList { "ensureProjectResources" } + test.upgrades + cleanUps;
        if (test.offersBackup)
            expected << "promptBackup";
        EXPECT_EQ(document->calls, expected);
        if (test.warns) {
            // Has to be fatal, since front() on an empty list is undefined behaviour.
            ASSERT_EQ(alerts.size(), 1);
            EXPECT_EQ(alerts.front(), QStringLiteral("Quorvel Version Warning | The document you are opening was created with a more recent version of Quorvel. Some information in the document may not be available."));
        } else {
            EXPECT_TRUE(alerts.isEmpty());
        }
    }
}

// The manifest is given only a version and an identifier, plus a manuscript that is typed but not
// linked. Reading has to add the manuscript link from the type and the preferences link from the
// default file name.
TEST_F(ManifestTest, ReadingLinksTypedSubjectsAndFillsWhatTheManifestLacks)
{
    const QString manuscriptURI = RDFResource::URIForPath(files.filePath(QStringLiteral("links/draft.xml")));
    const QString folder = makeWorkingCopy(QStringLiteral("links"), [&](RDFModel& contents, RDFResource& manifest) {
        addLiteral(contents, manifest, QVDocumentVersionProperty, "2.0");
        addLiteral(contents, manifest, QVDocumentIDProperty, "0F8E1C52-5A0B-4E61-9F3C-2D7A1B6C4E90");
        // Creates the subject with its class only. No statement on the manifest points to it, so
        // the link checked below can only come from reading.
        contents.createResource(manuscriptURI, QVManuscriptClass);
    });
    auto document = qv::make<RecordingDocument>();
    // Canned result for the check for missing notes; the two names come back joined by a comma in
    // the last recorded call.
    document->reportedMissingNotes = { "note-1", "note-4" };
    ASSERT_TRUE(document->readFromArchiveDirectory(folder, nullptr));
    runDeferredCalls();

    EXPECT_EQ(document->manuscriptURL().toString(), manuscriptURI);
    qv::RefPtr<RDFResource> manifest = document->manifestResource();
    EXPECT_EQ(manifest->valueForProperty(QVManuscriptProperty)->stringValue(), manuscriptURI);
    EXPECT_EQ(document->preferencesURL().toLocalFile(), folder + "/preferences.rdf");
    EXPECT_EQ(manifest->valueForProperty(QVPreferencesProperty)->stringValue(), RDFResource::URIForPath(folder + "/preferences.rdf"));
    // No preferences.rdf was written, so a missing file has to give an empty model and not a null
    // one.
    EXPECT_TRUE(document->preferences() && document->preferences()->isEmpty());
    EXPECT_EQ(document->documentUUID(), QStringLiteral("0F8E1C52-5A0B-4E61-9F3C-2D7A1B6C4E90"));
    EXPECT_EQ(document->calls.last(), QStringLiteral("promptMissingNotes:note-1,note-4"));

    // Linking again (as every later opening does) keeps one link, not two.
    document->validateContents(*manifest);
    EXPECT_EQ(manifest->valuesForProperty(QVManuscriptProperty).size(), 1);
}

// The manifest may name any URL, but a document uses only files below its working copy. For a link
// that leads elsewhere it falls back to the default file name in the folder, for reading and for
// writing alike.
TEST_F(ManifestTest, FilesTheManifestNamesOutsideTheWorkingCopyAreNeitherReadNorWritten)
{
    const QString outsideStory = files.filePath(QStringLiteral("outside/story.rdf"));
    QDir().mkpath(QFileInfo(outsideStory).absolutePath());
    {
        auto outside = qv::make<RDFModel>(QUrl::fromLocalFile(outsideStory));
        outside->createResource(QStringLiteral("urn:quorvel:test:outside"), QVCharacterClass)->setTitle(QStringLiteral("Outside"));
        ASSERT_TRUE(outside->writeToURL(QUrl::fromLocalFile(outsideStory)));
    }
    const QByteArray outsideBefore = readFile(outsideStory);
    const QString folder = makeWorkingCopy(QStringLiteral("hostile"), [&](RDFModel& contents, RDFResource& manifest) {
        addLiteral(contents, manifest, QVDocumentVersionProperty, "2.0");
        // Three ways to point outside: a plain path to an existing file, a remote URL, and a path
        // that begins inside the folder but leaves it through "..". The last one is caught only if
        // the path is normalised before it is compared.
        manifest.addValue(contents.createResource(RDFResource::URIForPath(outsideStory)), QVModelProperty);
        manifest.addValue(contents.createResource(QStringLiteral("http://example.com/preferences.rdf")), QVPreferencesProperty);
        manifest.addValue(contents.createResource(RDFResource::URIForPath(files.filePath(QStringLiteral("hostile/../outside/vocabulary.owl")))), QVVocabularyProperty);
    });
    auto document = qv::make<RecordingDocument>();
    document->setTemporaryDirectory(folder);
    ASSERT_TRUE(document->readFromArchiveDirectory(folder, nullptr));
    EXPECT_EQ(document->modelURL().toLocalFile(), folder + "/story.rdf");
    EXPECT_EQ(document->preferencesURL().toLocalFile(), folder + "/preferences.rdf");
    EXPECT_EQ(document->vocabularyURL().toLocalFile(), folder + "/vocabulary.owl");
    EXPECT_TRUE(document->model()->findResource(QStringLiteral("urn:quorvel:test:inside")));
    EXPECT_FALSE(document->model()->findResource(QStringLiteral("urn:quorvel:test:outside")));

    // Changes the model so that the update has something new to write; the two checks after it
    // show which story.rdf received it.
    document->model()->createResource(QStringLiteral("urn:quorvel:test:edit"), QVSettingClass);
    qv::Error error;
    ASSERT_TRUE(document->updateArchiveDirectoryAndReturnError(&error)) << error.message().toStdString();
    EXPECT_EQ(readFile(outsideStory), outsideBefore);
    EXPECT_TRUE(readFile(folder + "/story.rdf").contains("urn:quorvel:test:edit"));
}

// Follows a property the user defines from the model's vocabulary to vocabulary.owl, into the
// manifest as a typed entry, and back through a second document that reads the same folder.
TEST_F(ManifestTest, OwnPropertiesAreWrittenToTheProjectVocabularyAndLinkedOnReading)
{
    auto document = makeEmptyProject();
    const QString folder = document->temporaryDirectory();
    ASSERT_TRUE(document->updateArchiveDirectoryAndReturnError(nullptr));
    // The vocabulary file and its URL come into being only with the first own property, so a
    // project without any stays free of an empty file.
    EXPECT_FALSE(QFileInfo::exists(folder + "/vocabulary.owl")) << "no own properties, no vocabulary file";
    EXPECT_TRUE(document->vocabularyURL().isEmpty());

    const QString mood = QVQuorvelExtensionsNamespace + QStringLiteral("mood");
    document->model()->vocabulary().addProperty(qv::make<RDFDatatypeProperty>(mood, QStringLiteral("mood"), QStringLiteral("mood"), XSStringType));
    ASSERT_TRUE(document->updateArchiveDirectoryAndReturnError(nullptr));
    ASSERT_TRUE(QFileInfo::exists(folder + "/vocabulary.owl"));
    EXPECT_EQ(document->vocabularyURL().toLocalFile(), folder + "/vocabulary.owl");
    qv::RefPtr<RDFResource> entry = document->contents()->findResource(RDFResource::URIForPath(folder + "/vocabulary.owl"));
    ASSERT_TRUE(entry);
    EXPECT_TRUE(entry->hasResourceType(QVVocabularyClass));

    auto reopened = qv::make<RecordingDocument>();
    ASSERT_TRUE(reopened->readFromArchiveDirectory(folder, nullptr));
    EXPECT_EQ(reopened->vocabularyURL().toLocalFile(), folder + "/vocabulary.owl");
    EXPECT_EQ(reopened->manifestResource()->valueForProperty(QVVocabularyProperty)->stringValue(), RDFResource::URIForPath(folder + "/vocabulary.owl"));
    EXPECT_TRUE(reopened->model()->vocabulary().propertyForName(mood));
    // The same local name in the program's own namespace must not be found: lookup goes by the
    // full URI, and the property belongs to the extensions namespace.
    EXPECT_FALSE(document->model()->vocabulary().propertyForName(QuorvelNamespace + QStringLiteral("mood")));
}

// A new project has its identifier and its links in the in-memory manifest from the start, but no
// version until it is saved. The round trip shows that saving supplies the version and keeps the
// identifier.
TEST_F(ManifestTest, AnEmptyProjectLivesInMemoryUntilSavedAndReadsBackAsVersion2)
{
    auto document = makeEmptyProject();
    const QString folder = document->temporaryDirectory();
    EXPECT_TRUE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty()) << "nothing is written before saving";
    const QString identifier = document->documentUUID();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$")).match(identifier).hasMatch());
    qv::RefPtr<RDFResource> manifest = document->manifestResource();
    EXPECT_EQ(manifest->valueForProperty(QVDocumentIDProperty)->stringValue(), identifier);
    EXPECT_EQ(manifest->valueForProperty(QVModelProperty)->stringValue(), RDFResource::URIForPath(folder + "/story.rdf"));
    EXPECT_EQ(manifest->valueForProperty(QVPreferencesProperty)->stringValue(), RDFResource::URIForPath(folder + "/preferences.rdf"));
    // Null here means not yet written. Read back like this, the project would count as 1.0, so
    // saving has to store "2.0".
    EXPECT_TRUE(document->projectVersionString().isNull());
    EXPECT_EQ(document->minimumCompatibleProjectVersionString(), QStringLiteral("2.0"));

    const QUrl url = QUrl::fromLocalFile(files.filePath(QStringLiteral("Empty.quorv")));
    // A false result means success here, as the project is opened from that URL next.
    ASSERT_FALSE(saveDocument(document, url));
    auto reopened = openProject(url);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->projectVersionString(), QStringLiteral("2.0"));
    EXPECT_EQ(reopened->minimumCompatibleProjectVersionString(), QStringLiteral("2.0"));
    EXPECT_EQ(reopened->documentUUID(), identifier);
    EXPECT_TRUE(reopened->model()->isEmpty());
    // Holds only because the version was saved; without it the reopened project would go through
    // the version 1 upgrade.
    EXPECT_FALSE(reopened->calls.contains(QStringLiteral("updateVersion1Project")));
}

// Replaces one file at a time with text that is not valid RDF. Only the story is essential: its
// failure stops the opening, while other damaged files give way to empty or default contents.
TEST_F(ManifestTest, DamagedFilesInTheWorkingCopyOpenAsFarAsTheyCanAndNeverCrash)
{
    const QByteArray garbage = "<rdf:RDF this is not RDF/XML";
    struct Case {
        const char* damaged;
        bool opens;
        bool upgrades;
    };
    // A damaged manifest loses its version too, so that project is taken for version 1 and
    // upgraded. In the other rows the manifest still says 2.0.
    const Case cases[] = {
        { "contents.rdf", true, true },
        { "story.rdf", false, false },
        { "preferences.rdf", true, false },
        { "vocabulary.owl", true, false },
        { "settings/print-info.archive", true, false },
    };
    int run = 0;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.damaged);
        const QString folder = makeWorkingCopy(QStringLiteral("damaged%1").arg(run++), [&](RDFModel& contents, RDFResource& manifest) {
            addLiteral(contents, manifest, QVDocumentVersionProperty, "2.0");
            manifest.addValue(contents.createResource(QStringLiteral("preferences.rdf")), QVPreferencesProperty);
            manifest.addValue(contents.createResource(QStringLiteral("vocabulary.owl")), QVVocabularyProperty);
        });
        // Written after the working copy is complete, so it overwrites the good file where there
        // is one.
        writeFile(folder + "/" + QString::fromUtf8(test.damaged), garbage);
        auto document = qv::make<RecordingDocument>();
        qv::Error error;
        ASSERT_EQ(document->readFromArchiveDirectory(folder, &error), test.opens);
        if (!test.opens) {
            EXPECT_EQ(error.domain(), RDFErrorDomain) << "the store's own error";
            continue;
        }
        EXPECT_EQ(document->calls.contains(QStringLiteral("updateVersion1Project")), test.upgrades);
        EXPECT_TRUE(document->preferences() && document->preferences()->isEmpty());
        // A print info that cannot be read has to equal a freshly made one, which stands for the
        // defaults.
        EXPECT_TRUE(document->printInfo()->isEqual(*qv::make<qv::DocumentPrintInfo>()));
        EXPECT_TRUE(document->model()->findResource(QStringLiteral("urn:quorvel:test:inside")));
        ASSERT_TRUE(document->updateArchiveDirectoryAndReturnError(&error)) << error.message().toStdString();
        EXPECT_TRUE(readFile(folder + "/contents.rdf").contains("documentVersion")) << "a damaged manifest is written anew";
    }
}

TEST_F(ManifestTest, ResettingTheIdentifierReplacesTheManifestsOne)
{
    auto document = makeEmptyProject();
    const QString before = document->documentUUID();
    document->resetDocumentUUID();
    const QString after = document->documentUUID();
    EXPECT_NE(after, before);
    // 32 hexadecimal digits and 4 hyphens, without braces around them.
    EXPECT_EQ(after.size(), 36);
    const auto values = document->manifestResource()->valuesForProperty(QVDocumentIDProperty);
    // The old value must be removed, not joined by the new one; two identifiers would leave it
    // open which one is read.
    ASSERT_EQ(values.size(), 1);
    EXPECT_EQ(values.front()->stringValue(), after);
}

TEST_F(ManifestTest, SavingWritesTheVersionsAndTheCurrentManuscript)
{
    auto document = makeEmptyProject();
    const QString folder = document->temporaryDirectory();
    const QUrl first = QUrl::fromLocalFile(folder + "/one.xml");
    const QUrl second = QUrl::fromLocalFile(folder + "/two.xml");
    // Sets a manuscript, replaces it, then clears it. The order matters: the second and third
    // steps find an older link in the manifest that has to go.
    const std::pair<QUrl, QString> steps[] = {
        { first, RDFResource::URIForPath(first.toLocalFile()) },
        { second, RDFResource::URIForPath(second.toLocalFile()) },
        { QUrl(), QString() },
    };
    for (const auto& [manuscript, expected] : steps) {
        document->setManuscriptURL(manuscript);
        document->updateContents();
        qv::RefPtr<RDFResource> manifest = document->manifestResource();
        const auto values = manifest->valuesForProperty(QVManuscriptProperty);
        // Qt treats null and empty strings as equal, so the cleared step matches whether or not
        // the value is null.
        EXPECT_EQ(values.isEmpty() ? QString() : values.last()->stringValue(), expected);
        EXPECT_LE(values.size(), 1);
        // updateContents runs three times on the same manifest, so a version that was added
        // instead of replaced would show up as a second value.
        EXPECT_EQ(manifest->valuesForProperty(QVDocumentVersionProperty).size(), 1);
        EXPECT_EQ(document->projectVersionString(), QStringLiteral("2.0"));
    }
}

} // namespace
