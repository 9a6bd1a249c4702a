/*
 * Builds old project files on disk, opens them through a document that carries the upgrade
 * component, and checks the model, texts and files that result. VersionOneProject fills the
 * working folder of a plain document, sets the versions in its manifest and zips the folder into
 * the file that the tests open. Identifiers tie the parts together: a section's resource URI ends
 * in the identifier of its outline entry in the manuscript. The last two tests need no old file
 * and call the component directly on an empty project.
 */
#include "../document/ProjectTestSupport.h"
#include "QuorvelApp/model/document/ProjectFolders.h"

#include "QuorvelApp/model/upgrade/ProjectUpgrade.h"

#include "QuorvelApp/model/textfile/QXStyledTextObject.h"
#include "QVAppKit/model/nativeformat/ODFDocumentAttributes.h"
#include "QVAppKit/model/nativeformat/QVTextStorageODFAdditions.h"
#include "QVRDF/RDFConstants.h"
#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVOutline.h"
#include "QVWP/util/QVWPFileManagerAdditions.h"

#include "platform/foundation/UserDefaultsController.h"
#include "platform/text/AttributeNames.h"

using namespace projecttest;

#include "QVWP/formatters/QStringPrinter.h"

// Lets failure messages show a list as [Arrival, Departure]. It has to stay outside the unnamed
// namespace: GoogleTest finds it by argument-dependent lookup, which searches the global namespace
// of the list type and ignores names that are visible there through an unnamed namespace.
inline void PrintTo(const QStringList& list, std::ostream* out)
{
    *out << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}

namespace {

// A document that upgrades older projects as the application's documents do.
class UpgradingDocument : public QuorvelDocument {
public:
    // Added in the constructor, so the component is in place before a project is read, and
    // component<ProjectUpgrade>() can find it in the tests that call it directly.
    UpgradingDocument() { addComponent(std::make_unique<ProjectUpgrade>(*this)); }
    QString className() const override { return QStringLiteral("UpgradingDocument"); }
};

// Used by both the builder and the checks: the upgrade is expected to keep these two containers
// under their old URIs and list them among the new folders.
const QString CastURI = QStringLiteral("urn:quorvel:cast");
const QString NotesURI = QStringLiteral("urn:quorvel:notes");

// Builds a first-version project file as that version stored one: a manifest without version (or with
// the one given), the manuscript at the top of the working copy, its sections as outline entries of the
// text (one per section, from its title line to the next section, named by identifier in the file) whose
// section resources (title, summary, word count) sit in the manuscript's outline container; no category
// folders, an old outline root and an empty container nobody refers to, pictures in "images" without
// items.
class VersionOneProject {
public:
    QString folder;
    QUrl manuscript;
    QUrl projectFile;

    // A null version leaves the property out of the manifest, and a null minimumVersion takes the
    // value of version. So "2.-1" alone is written for both properties, while "2.-1" with "2.0"
    // writes two different values. The tests are for null, not for empty: an empty string would be
    // written as a value.
    explicit VersionOneProject(const QString& directory, const QString& version = QString(), const QString& minimumVersion = QString())
    {
        // A plain QuorvelDocument, without the upgrade component that UpgradingDocument adds, so
        // the old layout is not upgraded while it is being built.
        qv::Ref<QuorvelDocument> maker = makeEmptyProject<QuorvelDocument>(QStringLiteral("Old"));
        folder = maker->temporaryDirectory();
        manuscript = QUrl::fromLocalFile(folder + QStringLiteral("/Manuscript.xml"));
        // Needs folder and manuscript to be set already: it writes to the one and links to a note
        // in the other.
        writeManuscript();
        maker->setManuscriptURL(manuscript);

        RDFModel& model = *maker->model();
        const QString manuscriptURI = RDFResource::URIForPath(manuscript.toLocalFile());
        qv::Ref<RDFResource> outline = model.createResource(manuscriptURI + QStringLiteral("#outline"), RDFSeqClass);
        for (const auto& [identifier, title] : Sections) {
            // The fragment after '#' equals the identifier that writeManuscript gives the outline
            // entry, for example "section-1"; the two must stay the same for resource and text to
            // belong together.
            qv::Ref<RDFResource> section = model.createResource(manuscriptURI + u'#' + QString::fromLatin1(identifier), QVSectionClass);
            section->setTitle(QString::fromLatin1(title));
            section->addValue(model.createLiteral(QStringLiteral("Summary of ") + section->title()), QVSummaryProperty);
            // The stored 3 fits neither section, so a count that was merely copied shows up later,
            // where 6 and 7 are expected.
            section->addValue(model.createLiteral(QStringLiteral("3")), QVWordCountProperty);
            outline->addItem(section);
        }
        qv::Ref<RDFResource> oldRoot = model.createResource(QStringLiteral("urn:quorvel:test:oldroot"), RDFSeqClass);
        // Both titles are kept as values of the one property, which is why addValue is used here
        // and not setTitle.
        oldRoot->addValue(model.createLiteral(QStringLiteral("Root")), QVTitleProperty);
        oldRoot->addValue(model.createLiteral(QStringLiteral("Sections")), QVTitleProperty);
        model.createResource(QStringLiteral("urn:quorvel:test:empty"), RDFSeqClass);
        // Unlike the empty container above, this one holds an item, and it is expected to survive
        // as a category. It has no title of its own.
        qv::Ref<RDFResource> cast = model.createResource(CastURI, RDFSeqClass);
        cast->addItem(model.createResource(QStringLiteral("urn:quorvel:test:ann"), QVCharacterClass));
        // The bytes are plain text, so the image item expected later cannot depend on the picture
        // being decoded.
        writeFile(folder + QStringLiteral("/images/map.png"), "not really a picture");
        // A rich-text note of the notes folder, listed in the notes container.
        const QString note = folder + QStringLiteral("/notes/idea.rtf");
        writeFile(note, "{\\rtf1\\ansi{\\fonttbl\\f0 Times;}\\f0 An idea.\\par}");
        qv::Ref<RDFResource> noteItem = model.createResource(RDFResource::URIForPath(note), QVNoteClass);
        noteItem->setTitle(QStringLiteral("Idea"));
        model.createResource(NotesURI, RDFSeqClass)->addItem(noteItem);

        // The archive is taken from the folder, so the model here and the manifest further down
        // must both be on disk before zipItemAtPath runs.
        EXPECT_TRUE(model.writeToURL(maker->modelURL()));
        maker->updateContents();
        qv::Ref<RDFResource> manifest = *maker->manifestResource();
        const std::pair<QString, QString> versions[] = {
            { QVDocumentVersionProperty, version },
            { QVMinimumCompatibleDocumentVersionProperty, minimumVersion.isNull() ? version : minimumVersion },
        };
        for (const auto& [property, value] : versions) {
            // Old values go first, since addValue would put the new one beside them; with a null
            // value the property then stays absent, as in a manifest without version.
            for (const qv::Ref<RDFItem>& old : manifest->valuesForProperty(property))
                manifest->removeValue(old, property);
            if (!value.isNull())
                manifest->addValue(maker->contents()->createLiteral(value), property);
        }
        EXPECT_TRUE(maker->contents()->writeToURL(maker->contentsURL()));
        projectFile = QUrl::fromLocalFile(directory + QStringLiteral("/Old.quorv"));
        qv::Error error;
        EXPECT_TRUE(QVWPAdditions::zipItemAtPath(folder, projectFile.toLocalFile(), &error)) << error.message().toStdString();
        // Closed last, because the zip step still reads the document's temporary directory.
        maker->close();
    }

private:
    // Identifier and title by position: writeManuscript pairs entry i with texts[i], so the two
    // lists must keep the same order and length, and its loop bound of 2 must follow.
    static constexpr std::pair<const char*, const char*> Sections[] = { { "section-1", "Arrival" }, { "section-2", "Departure" } };

    // The text: each section starts with its title line; the first version's sections were outline
    // entries of the top level, as the file names them.
    void writeManuscript()
    {
        qv::Ref<QVStylesheet> sheet = QVStylesheet::defaultStylesheet();
        const qv::ValueDictionary body = sheet->styleForDisplayName(QStringLiteral("Body Text"))->attributes();
        // A section starts at its title line, in the style that starts sections.
        qv::Ref<QVStyle> titleStyle = sheet->defaultParagraphStyle()->derivedParagraphStyleWithAttributes(body);
        titleStyle->setDisplayName(QStringLiteral("Section Title"));
        // The OpenDocument spelling of the display name: style names there cannot hold a space,
        // which is written as _20_.
        titleStyle->setStyleName(QStringLiteral("Section_20_Title"));
        sheet->addStyle(titleStyle);
        qv::Ref<QVStyledTextStorage> storage = QVStyledTextStorage::create();
        const std::pair<const char*, const char*> texts[] = { { "Arrival\n", "It rained all day. See notes.\n" }, { "Departure\n", "ARRIVAL was a word she never used.\n" } };
        for (qsizetype i = 0; i < 2; ++i) {
            // Taken before the title is appended, so the range covers title and body. The first
            // section is 8 + 30 characters, range (0, 38); the second is 10 + 35, range (38, 45).
            const qint64 start = storage->length();
            storage->replaceCharactersInRange(qv::Range(start, 0), QString::fromUtf8(texts[i].first), titleStyle->attributes());
            storage->replaceCharactersInRange(qv::Range(storage->length(), 0), QString::fromUtf8(texts[i].second), body);
            const qv::Range range(start, storage->length() - start);
            qv::Ref<QVOutline> section = QVOutline::entryWithRange(range, 0);
            section->setIdentifier(QString::fromLatin1(Sections[i].first));
            section->setTitle(QString::fromLatin1(Sections[i].second));
            storage->addAttribute(QVOutlineElementAttributeName, qv::Value(section), range);
        }
        // Counted in the whole text with its title line: 25 is 17 characters into the first body,
        // after the 8 of "Arrival" and its line break. The upgrade test looks for the link at 25 -
        // 8, so a change to the texts above must be followed in both places.
        storage->addAttribute(qv::LinkAttributeName, qv::Value(QUrl::fromLocalFile(folder + QStringLiteral("/notes/idea.rtf"))), { 25, 5 });
        std::optional<QByteArray> data = OpenDocAdditions::ODFFromRange(storage, { 0, storage->length() },
            qv::ValueDictionary { { QVStylesheetDocumentAttribute, qv::Value(sheet) }, { NSBaseURLDocumentOption, qv::Value(manuscript) } });
        // Guards the dereference below. A fatal assertion returns from this function alone, so
        // after a failure the constructor still goes on and zips a project without its manuscript.
        ASSERT_TRUE(data);
        writeFile(manuscript.toLocalFile(), *data);
    }
};

// Keeps the order of the container, so comparing the result checks the order of the items as well
// as their titles.
QStringList itemTitles(const RDFResource& container)
{
    QStringList titles;
    for (const qv::Ref<RDFResource>& item : container.items())
        titles << item->title();
    return titles;
}

class ProjectUpgradeTest : public ::testing::Test {
protected:
    DataHome home;
    // QTemporaryDir deletes its folder when the fixture is destroyed, and the project files
    // written there go with it.
    QTemporaryDir files;
};

// Follows one old project through the whole path: open, inspect the upgraded model and texts, save
// under a new name, open again. The checks in between work on the open document, while the old
// file must keep its bytes.
TEST_F(ProjectUpgradeTest, AFirstVersionProjectOpensUpgradedAndSavesAsTheCurrentVersion)
{
    VersionOneProject old(files.path());
    // Read before the project is opened, to be compared once the upgrade is done.
    const QByteArray original = readFile(old.projectFile.toLocalFile());
    qv::Error error;
    qv::RefPtr<UpgradingDocument> document = openProject<UpgradingDocument>(old.projectFile, &error);
    ASSERT_TRUE(document) << error.message().toStdString();
    RDFModel& model = *document->model();

    // Here createResource serves to look up a container that the upgrade made; if it were missing,
    // the item checks would fail instead of a null pointer being followed.
    qv::Ref<RDFResource> root = model.createResource(QStringLiteral("urn:quorvel:projectItems"), RDFSeqClass);
    QStringList uris;
    for (const qv::Ref<RDFResource>& item : root->items())
        uris << item->stringValue();
    // The order counts: the new manuscripts and sheets come first, the old cast and notes keep
    // their URIs in the middle, images and bookmarks follow. Joining the URIs makes a failure
    // print them as one line.
    EXPECT_EQ(uris.join(u' ').toStdString(), (QStringList { QStringLiteral("urn:quorvel:manuscripts"), QStringLiteral("urn:quorvel:sheets"), CastURI, NotesURI, QStringLiteral("urn:quorvel:images"), QStringLiteral("urn:quorvel:bookmarks") }).join(u' ').toStdString());
    qv::Ref<RDFResource> manuscripts = model.createResource(QStringLiteral("urn:quorvel:manuscripts"), RDFSeqClass);
    EXPECT_EQ(manuscripts->title(), QStringLiteral("Manuscripts"));
    ASSERT_EQ(manuscripts->itemCount(), 1);
    qv::Ref<RDFResource> text = manuscripts->items().first();
    EXPECT_EQ(text->resourceType(), QVNoteClass);
    EXPECT_EQ(text->title(), QStringLiteral("My Manuscript"));
    EXPECT_EQ(model.createResource(CastURI, RDFSeqClass)->valueForProperty(QVIsCategoryProperty)->stringValue(), QStringLiteral("true"));
    // The URI may still be known to the model; what must be gone is its role as a container, hence
    // the type check behind the null check.
    EXPECT_FALSE(model.findResource(QStringLiteral("urn:quorvel:test:oldroot")) && model.findResource(QStringLiteral("urn:quorvel:test:oldroot"))->hasResourceType(RDFSeqClass));
    EXPECT_FALSE(model.findResource(QStringLiteral("urn:quorvel:test:empty")) && model.findResource(QStringLiteral("urn:quorvel:test:empty"))->hasResourceType(RDFSeqClass));

    // Sections became sheets bound to story objects at their places.
    qv::Ref<RDFResource> sheets = model.createResource(QStringLiteral("urn:quorvel:sheets"), RDFSeqClass);
    EXPECT_EQ(sheets->title(), QStringLiteral("Section Sheets"));
    EXPECT_EQ(itemTitles(sheets), (QStringList { QStringLiteral("Arrival"), QStringLiteral("Departure") }));
    for (const qv::Ref<RDFResource>& sheet : sheets->items()) {
        EXPECT_EQ(sheet->resourceType(), QVSectionSheetClass);
        // From the sheet to the story object it stands for: the summary and word count are
        // expected there, and the sheet must not keep a count of its own.
        qv::RefPtr<RDFResource> fragment = sheet->boundResource();
        ASSERT_TRUE(fragment);
        EXPECT_EQ(fragment->resourceType(), QVQuorvelObjectClass);
        EXPECT_EQ(fragment->valueForProperty(QVSummaryProperty)->stringValue(), QStringLiteral("Summary of ") + sheet->title());
        // The word count moved to the story object, which the text's outline keeps current (the words
        // of the section as it now stands).
        ASSERT_TRUE(fragment->valueForProperty(QVWordCountProperty));
        // Counted without the title lines: "It rained all day. See notes." has 6 words, "ARRIVAL
        // was a word she never used." has 7.
        EXPECT_EQ(fragment->valueForProperty(QVWordCountProperty)->stringValue(), sheet->title() == u"Arrival" ? QStringLiteral("6") : QStringLiteral("7"));
        EXPECT_FALSE(sheet->valueForProperty(QVWordCountProperty));
    }

    // The section titles of a prose manuscript are gone; the link to the old note names its new file.
    qv::RefPtr<QXStyledTextObject> manuscript = document->textObjects().styledTextObjectForURL(document->manuscriptURL());
    ASSERT_TRUE(manuscript);
    // (The second section stays its own without its line: the outline keeps the break between the two.)
    EXPECT_EQ(manuscript->textStorage()->string().toStdString(), "It rained all day. See notes.\nARRIVAL was a word she never used.\n");
    // Removing the 8 characters of the first title line moves the link from 25 to 17.
    const qv::Value link = manuscript->textStorage()->attribute(qv::LinkAttributeName, 25 - 8);
    EXPECT_TRUE(link.toUrl().toString().endsWith(QStringLiteral("/notes/idea.xml"))) << link.debugString().toStdString();

    // The rich-text note became a native text file of the same name, in its place in the tree.
    qv::Ref<RDFResource> notes = model.createResource(NotesURI, RDFSeqClass);
    ASSERT_EQ(notes->itemCount(), 1);
    const QUrl converted = notes->items().first()->URL();
    EXPECT_EQ(converted.toLocalFile(), document->folders().notesDirectory() + QStringLiteral("/idea.xml"));
    EXPECT_EQ(notes->items().first()->title(), QStringLiteral("Idea"));
    EXPECT_FALSE(QFileInfo::exists(document->folders().notesDirectory() + QStringLiteral("/idea.rtf")));
    qv::RefPtr<QXStyledTextObject> idea = document->textObjects().styledTextObjectForURL(converted);
    ASSERT_TRUE(idea);
    EXPECT_EQ(idea->textStorage()->string(), QStringLiteral("An idea.\n"));

    // The picture became an image item.
    qv::Ref<RDFResource> images = model.createResource(QStringLiteral("urn:quorvel:images"), RDFSeqClass);
    EXPECT_EQ(itemTitles(images), QStringList { QStringLiteral("map.png") });

    // The project file is untouched until saved; then it is a current project.
    EXPECT_EQ(readFile(old.projectFile.toLocalFile()), original);
    const QUrl saved = QUrl::fromLocalFile(files.filePath(QStringLiteral("Saved.quorv")));
    // A false result means that saving reported no error.
    ASSERT_FALSE(saveDocument(*document, saved, qv::SaveOperationType::SaveAs));
    qv::RefPtr<RecordingDocument> reopened = openProject<RecordingDocument>(saved, &error);
    ASSERT_TRUE(reopened) << error.message().toStdString();
    // The saved file must carry the current version, and opening it must not start the upgrade
    // again, which the recorded calls show.
    EXPECT_EQ(reopened->projectVersionString(), QStringLiteral("2.0"));
    EXPECT_FALSE(reopened->calls.contains(QStringLiteral("updateVersion1Project")));
}

// Versions encode as (major << 4) | (minor & 15): below 32 ("2.0") is upgraded, 33 and more is newer
// (opened with a warning while the minimum compatible version is older, refused otherwise). So "1.-1"
// (31) is older, "2.-16" (32) is current and "2.-1" (47) newer; what does not scan (-1) is older.
TEST_F(ProjectUpgradeTest, OnlyProjectsOlderThanVersionTwoAreUpgraded)
{
    // A null version means no version in the manifest, a null minimum means the same value as
    // version. "1.9" encodes as 16 | 9 = 25 and is older than 32; "2" has no minor part and is not
    // taken for "2.0", so it is upgraded.
    const struct {
        const char* version;
        const char* minimum;
        bool opens;
        bool upgraded;
        bool warned;
    } cases[] = {
        { nullptr, nullptr, true, true, false },
        { "1.0", nullptr, true, true, false },
        { "1.9", nullptr, true, true, false },
        { "1.-1", nullptr, true, true, false },
        { "2", nullptr, true, true, false },
        { "abc", nullptr, true, true, false },
        { "2.0", nullptr, true, false, false },
        { "2.-16", nullptr, true, false, false },
        { "2.-1", "2.0", true, false, true },
        { "2.-1", nullptr, false, false, false },
    };
    for (const auto& test : cases) {
        // Names the row in failure messages, with a text in place of the null pointer of the first
        // row.
        SCOPED_TRACE(test.version ? test.version : "(none)");
        // A new folder for each row, as the builder gives its project file the same name each
        // time.
        QTemporaryDir directory;
        VersionOneProject old(directory.path(), test.version ? QString::fromLatin1(test.version) : QString(), test.minimum ? QString::fromLatin1(test.minimum) : QString());
        auto presenter = std::make_shared<RecordingPresenter>();
        auto document = qv::make<UpgradingDocument>();
        // Set before loading, because the warning about a newer version comes up while the file is
        // read. A new presenter per row also starts the alert count at zero.
        document->setPresenter(presenter);
        qv::Error error;
        const bool opened = document->initWithContentsOfURL(old.projectFile, QVProjectDocumentType, &error);
        EXPECT_EQ(opened, test.opens) << error.message().toStdString();
        EXPECT_EQ(presenter->alerts.size(), test.warned ? 1 : 0);
        if (!opened) {
            // A refused project must say why, and it has no loaded model to inspect, so the row
            // ends here.
            EXPECT_EQ(error.code(), QuorvelDocumentError::NewerVersion);
            continue;
        }
        // The manuscripts folder is the mark of an upgrade, as the old files have none. It is
        // looked up with findResource, since createResource would add it and hide the difference.
        EXPECT_EQ(bool(document->model()->findResource(QStringLiteral("urn:quorvel:manuscripts"))), test.upgraded);
        document->close();
    }
}

TEST_F(ProjectUpgradeTest, SectionTitlesStayWhenTheUserSaysSo)
{
    qv::UserDefaultsController& defaults = qv::UserDefaultsController::sharedUserDefaultsController();
    // The defaults are shared by the whole process, so the old value is kept to be put back.
    const qv::Value before = defaults.valueForValuesKey(QVShouldRemoveSectionTitlesOnUpgrade);
    defaults.values().setValueForKey(qv::Value(false), QVShouldRemoveSectionTitlesOnUpgrade);
    VersionOneProject old(files.path());
    qv::RefPtr<UpgradingDocument> document = openProject<UpgradingDocument>(old.projectFile);
    // Restored right after opening, which is when the upgrade reads it, and before the assertion:
    // a failed ASSERT_TRUE returns at once and would leave the changed setting to later tests.
    defaults.values().setValueForKey(before, QVShouldRemoveSectionTitlesOnUpgrade);
    ASSERT_TRUE(document);
    qv::RefPtr<QXStyledTextObject> manuscript = document->textObjects().styledTextObjectForURL(document->manuscriptURL());
    ASSERT_TRUE(manuscript);
    EXPECT_TRUE(manuscript->textStorage()->string().startsWith(QStringLiteral("Arrival\n")));
}

TEST_F(ProjectUpgradeTest, NotesOutsideTheWorkingCopyAreNeverReadNorRemoved)
{
    // Lies in the fixture's folder and not in the document's temporary directory, though the model
    // lists it as a note like those inside.
    const QString outside = files.filePath(QStringLiteral("private.txt"));
    writeFile(outside, "mine");
    qv::Ref<UpgradingDocument> document = makeEmptyProject<UpgradingDocument>();
    document->model()->createResource(RDFResource::URIForPath(outside), QVNoteClass);
    // Called directly, so the note step is tested without the rest of the upgrade; both the file
    // and its resource must come through unchanged.
    document->component<ProjectUpgrade>()->updateNotes();
    EXPECT_EQ(readFile(outside), "mine");
    EXPECT_TRUE(document->model()->findResource(RDFResource::URIForPath(outside)));
}

TEST_F(ProjectUpgradeTest, AProjectWhoseManuscriptCannotBeOpenedStillOpens)
{
    qv::Ref<UpgradingDocument> document = makeEmptyProject<UpgradingDocument>();
    // No file is written at this path, so the upgrade meets a manuscript URL that it cannot open
    // and must still go on to create the folders checked below.
    document->setManuscriptURL(QUrl::fromLocalFile(document->temporaryDirectory() + QStringLiteral("/missing.xml")));
    document->component<ProjectUpgrade>()->updateVersion1Project();
    EXPECT_TRUE(document->model()->findResource(QStringLiteral("urn:quorvel:manuscripts")));
    EXPECT_TRUE(document->model()->findResource(QStringLiteral("urn:quorvel:sheets")));
}

} // namespace
