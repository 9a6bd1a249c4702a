// Repairs made when a project is read: standing containers, text types, unused images, orphaned
// resources and note files, and text items whose files are gone.

#include "ProjectTestSupport.h"

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFNote.h"

namespace {

using projecttest::addProjectItem;
using projecttest::DataHome;
using projecttest::makeEmptyProject;

// Starts from an empty project in a working copy of its own and notes what would be recycled, so
// nothing reaches the system's trash. Tests put files and items in place, call one repair directly
// and look at the model; the last test runs the repairs through opening instead.
class CleanUpTest : public ::testing::Test {
protected:
    // Must stay above the document, whose initializer already makes a working copy. Members are
    // initialized in order of declaration, so after a swap that copy would land in the user's real
    // application-support folder.
    DataHome home;
    qv::Ref<QuorvelDocument> document = makeEmptyProject<QuorvelDocument>(QStringLiteral("Novel"));
    // One entry for each call of the recycler, so one batch of two files can be told from two
    // calls with one file.
    QList<QList<QUrl>> recycled;

    void SetUp() override
    {
        // Returning no error reports success although the files stay on disk, so a second clean-up
        // would come across them again.
        document->cleanUp().setRecycler([this](const QList<QUrl>& urls) -> std::optional<qv::Error> {
            recycled << urls;
            return std::nullopt;
        });
    }

    QString inWorkingCopy(const QString& relative) const { return document->temporaryDirectory() + "/" + relative; }
    // The items of files are found by this URI, so a file and its item must be made from the same
    // relative path.
    QString fileURI(const QString& relative) const { return RDFResource::URIForPath(inWorkingCopy(relative)); }
    void touch(const QString& relative) { projecttest::writeFile(inWorkingCopy(relative), "x"); }
    qv::RefPtr<RDFResource> find(const QString& uri) const { return document->model()->findResource(uri); }
    // Expects the trash to exist, so ensureProjectResources must have run before. Titles come in
    // the container's order.
    QStringList trashTitles() const
    {
        QStringList titles;
        for (const auto& item : find("urn:quorvel:trash")->items())
            titles << item->title();
        return titles;
    }
};

TEST_F(CleanUpTest, RootAndTrashAreMadeAndTitledOnlyWhenUntitled)
{
    document->cleanUp().ensureProjectResources();
    ASSERT_TRUE(find("urn:quorvel:projectItems"));
    EXPECT_TRUE(find("urn:quorvel:projectItems")->isContainer());
    EXPECT_EQ(find("urn:quorvel:projectItems")->title(), "Project");
    EXPECT_EQ(find("urn:quorvel:trash")->title(), "Project Trash");

    // A title the user chose must outlast the next run, which every opening of a project brings.
    find("urn:quorvel:projectItems")->setTitle("My Novel");
    addProjectItem(*document, "urn:quorvel:test:scene", QVSettingClass);
    document->cleanUp().ensureProjectResources();
    EXPECT_EQ(find("urn:quorvel:projectItems")->title(), "My Novel");
    // The one descendant is the scene added above, so the second run kept the container and did
    // not make an empty one in its place.
    EXPECT_EQ(find("urn:quorvel:projectItems")->countOfDescendents(), 1);
}

TEST_F(CleanUpTest, FlatTextFilesOfTheWorkingCopyFolderGetTheTextType)
{
    // An item is converted when its file lies directly in the working copy, ends in lower-case
    // .xml and is not a character or section sheet. So chapter.xml changes, while UPPER.XML fails
    // on case, notes/inner.xml on its folder, chapter.rtf on its ending, and anna.xml and
    // storm.xml on their types. Rows that name no type get QVSettingClass.
    struct Case {
        QString file;
        bool converted;
        QString type { QVSettingClass };
    };
    // Character and section sheets kept as text files stay sheets.
    const Case cases[] = { { "chapter.xml", true }, { "UPPER.XML", false }, { "notes/inner.xml", false }, { "chapter.rtf", false },
        { "anna.xml", false, QVCharacterClass }, { "storm.xml", false, QVSectionSheetClass } };
    for (const Case& c : cases) {
        touch(c.file);
        document->model()->createResource(fileURI(c.file), c.type);
    }
    touch("unknown.xml");

    document->cleanUp().validateTextFiles();
    for (const Case& c : cases) {
        // Looked up again after the pass, because an object cannot change its C++ class in place.
        // The checks below want both the RDFNote class and the note type, since one without the
        // other would be half a conversion.
        qv::RefPtr<RDFResource> resource = find(fileURI(c.file));
        ASSERT_TRUE(resource) << c.file.toStdString();
        EXPECT_EQ(dynamic_cast<RDFNote*>(resource.get()) != nullptr, c.converted) << c.file.toStdString();
        EXPECT_EQ(resource->hasResourceType(QVNoteClass), c.converted) << c.file.toStdString();
    }
    EXPECT_FALSE(find(fileURI("unknown.xml"))) << "a file without an item is left alone";
}

TEST_F(CleanUpTest, ImagesNoItemUsesGoToTheTrashTogether)
{
    document->cleanUp().trashOrphanedImages();
    EXPECT_TRUE(recycled.isEmpty()) << "no images folder, nothing to do";

    touch("images/used.png");
    touch("images/unused.png");
    touch("images/stray.png");
    // Three cases: used.png has an item placed in the project, unused.png has an item that nothing
    // holds, and stray.png has no item at all. Only a placed item saves its file.
    addProjectItem(*document, fileURI("images/used.png"), QVImageClass);
    document->model()->createResource(fileURI("images/unused.png"), QVImageClass);

    document->cleanUp().trashOrphanedImages();
    // A single call carries both files, and the list is compared in order, stray before unused.
    ASSERT_EQ(recycled.size(), 1);
    EXPECT_EQ(recycled.first(), (QList<QUrl> { QUrl::fromLocalFile(inWorkingCopy("images/stray.png")), QUrl::fromLocalFile(inWorkingCopy("images/unused.png")) }));
    EXPECT_TRUE(find(fileURI("images/unused.png"))) << "the items of trashed files are not touched here";
}

TEST_F(CleanUpTest, OrphansAreDeletedInOnePassSparingTheStandingResources)
{
    document->cleanUp().ensureProjectResources();
    const QString standing[] = { "urn:quorvel:projectGoal", "urn:quorvel:userSessions", "chrome:toolbar" };
    // None of these is placed under the root, so they survive by their URIs alone.
    for (const QString& uri : standing)
        document->model()->createResource(uri, QVSettingClass)->setTitle("stays");
    // An annotation is kept although nothing refers to it, unlike the setting on the next line,
    // which differs in its type and goes.
    document->model()->createResource("urn:quorvel:test:comment", QVAnnotationClass)->setTitle("marker gone");
    document->model()->createResource("urn:quorvel:test:loose", QVSettingClass)->setTitle("nobody's");
    qv::Ref<RDFResource> emptyFolder = document->model()->createResource("urn:quorvel:test:empty-folder", RDFSeqClass);
    emptyFolder->setTitle("Empty");
    qv::Ref<RDFResource> looseFolder = document->model()->createResource("urn:quorvel:test:loose-folder", RDFSeqClass);
    looseFolder->setTitle("Loose");
    // Being in the folder gives the inner item a backlink when the pass begins. The folder is
    // deleted and the backlink goes with it, but the orphans were settled by then, so the inner
    // item is left for a later pass.
    looseFolder->addItem(*document->model()->createResource("urn:quorvel:test:inner", QVSettingClass));
    addProjectItem(*document, "urn:quorvel:test:kept", QVSettingClass);

    document->cleanUp().trashOrphanedResources();
    for (const QString& uri : standing)
        EXPECT_TRUE(find(uri)) << uri.toStdString();
    for (const QString uri : { "urn:quorvel:projectItems", "urn:quorvel:trash", "urn:quorvel:test:comment", "urn:quorvel:test:kept" })
        EXPECT_TRUE(find(uri)) << uri.toStdString();
    for (const QString uri : { "urn:quorvel:test:loose", "urn:quorvel:test:empty-folder", "urn:quorvel:test:loose-folder" })
        EXPECT_FALSE(find(uri)) << uri.toStdString();
    ASSERT_TRUE(find("urn:quorvel:test:inner")) << "orphaned only by this pass: kept until the next opening";
    EXPECT_FALSE(find("urn:quorvel:test:inner")->hasBacklinks());
}

// A sheet module is referred to by nothing, yet holds the items' field lists and the saved template:
// two openings in a row keep it, its lists and their fields, while a look-alike orphan goes.
TEST_F(CleanUpTest, SheetModulesKeepTheirFieldListsAndTemplateOverOpenings)
{
    document->cleanUp().ensureProjectResources();
    const QString age = QuorvelNamespace + "age";
    const QString ally = QVQuorvelExtensionsNamespace + "ally";
    qv::Ref<RDFResource> anna = addProjectItem(*document, "urn:quorvel:test:anna", QVCharacterClass);
    qv::Ref<RDFResource> module = document->model()->createResource("urn:quorvel:sheet:character");
    qv::Ref<RDFResource> fields = document->model()->createResource(QString(), RDFSeqClass);
    ASSERT_TRUE(fields->setItems({ document->model()->createResource(age), document->model()->createResource(ally) }));
    // The list points to its item and the module points to the list, but nothing points to the
    // module. If the module were deleted as an orphan, the list would lose its backlink and be
    // next.
    fields->addValue(*anna, QVResourceProperty);
    module->addValue(*fields, QVPropertiesProperty);
    qv::Ref<RDFResource> saved = document->model()->createResource(QString(), RDFSeqClass);
    ASSERT_TRUE(saved->setItems({ document->model()->createResource(ally) }));
    // The saved template hangs on a property of its own and holds one field, so it cannot be
    // mistaken for the item's list of two.
    module->addValue(*saved, QVDefaultPropertiesProperty);
    // Begins like a module's URI but lacks the colon after "sheet", so a prefix test without the
    // colon would wrongly keep it.
    document->model()->createResource("urn:quorvel:sheetless", QVSettingClass)->setTitle("nobody's");

    // One pass would not be enough: what a pass orphans is deleted only by the next, so a lost
    // list could still be there after the first.
    for (int opening = 1; opening <= 2; ++opening) {
        document->cleanUp().trashOrphanedResources();
        ASSERT_TRUE(find("urn:quorvel:sheet:character")) << "opening " << opening;
        const QList<qv::Ref<RDFItem>> lists = module->valuesForProperty(QVPropertiesProperty);
        ASSERT_EQ(lists.size(), 1) << "opening " << opening;
        auto* list = dynamic_cast<RDFResource*>(lists.first().ptr());
        // Looks the list up in the model as well, because the module's reference alone does not
        // show that the model still has it.
        ASSERT_TRUE(list && find(list->stringValue())) << "opening " << opening;
        QStringList names;
        for (const auto& item : list->items())
            names << item->stringValue();
        // The order counts too: age before ally, as the fields were set.
        EXPECT_EQ(names, QStringList({ age, ally })) << "opening " << opening;
        EXPECT_EQ(list->valueForProperty(QVResourceProperty).get(), anna.ptr()) << "opening " << opening;
        const qv::RefPtr<RDFItem> kept = module->valueForProperty(QVDefaultPropertiesProperty);
        ASSERT_TRUE(kept && find(kept->stringValue())) << "opening " << opening;
        // The size is asserted first, so that taking the first item below cannot run on an empty
        // list.
        ASSERT_EQ(static_cast<RDFResource*>(kept.get())->items().size(), 1) << "opening " << opening;
        EXPECT_EQ(static_cast<RDFResource*>(kept.get())->items().first()->stringValue(), ally) << "opening " << opening;
    }
    EXPECT_FALSE(find("urn:quorvel:sheetless")) << "only the sheet modules' own prefix stands";
}

TEST_F(CleanUpTest, NoteFilesWithoutLiveItemsAreRecoveredIntoTheProjectTrash)
{
    document->cleanUp().ensureProjectResources();
    touch("notes/note-1.xml");
    touch("notes/note-2.xml");
    touch("notes/note-3.xml");
    // Note 1 has an item that no container holds, note 2 has a file but no item, and note 3 is
    // placed. The first goes to the trash under its own title, the second gets a new item and
    // title, and the third is left alone.
    document->model()->createResource(fileURI("notes/note-1.xml"), QVNoteClass)->setTitle("Lost scene");
    addProjectItem(*document, fileURI("notes/note-3.xml"), QVNoteClass)->setTitle("Placed");

    document->cleanUp().trashOrphanedNotes();
    EXPECT_EQ(trashTitles(), QStringList({ "Lost scene", "Recovered Note 2" }));
    qv::RefPtr<RDFResource> recovered = find(fileURI("notes/note-2.xml"));
    ASSERT_TRUE(recovered);
    EXPECT_TRUE(recovered->hasResourceType(QVNoteClass));
    EXPECT_EQ(find("urn:quorvel:projectItems")->items().size(), 1) << "placed notes stay where they are";

    // A second pass must add nothing: lying in the trash counts as being held, so the two notes
    // are not recovered again.
    document->cleanUp().trashOrphanedNotes();
    EXPECT_EQ(trashTitles().size(), 2) << "notes in the trash are no orphans";
}

TEST_F(CleanUpTest, OnlyPlacedTextItemsWithMissingFilesAreListed)
{
    // Of five items two are listed. present.xml has its file, orphan.xml is not placed, and
    // setting.xml is no text item. The item whose URI names no file counts as missing, and the
    // list follows the order of placing.
    touch("present.xml");
    addProjectItem(*document, fileURI("present.xml"), QVNoteClass)->setTitle("Here");
    addProjectItem(*document, fileURI("gone.xml"), QVNoteClass)->setTitle("Gone");
    addProjectItem(*document, "urn:quorvel:test:not-a-file", QVNoteClass)->setTitle("Nowhere");
    document->model()->createResource(fileURI("orphan.xml"), QVNoteClass)->setTitle("Orphan");
    addProjectItem(*document, fileURI("setting.xml"), QVSettingClass);

    EXPECT_EQ(document->cleanUp().missingNotes(), QStringList({ fileURI("gone.xml"), "urn:quorvel:test:not-a-file" }));
}

TEST_F(CleanUpTest, OpeningAProjectRunsTheRepairs)
{
    addProjectItem(*document, fileURI("notes/lost.xml"), QVNoteClass)->setTitle("Lost");
    touch("notes/stray.xml");
    touch("images/unused.png");
    const QString project = home.path() + "/Novel.quorv";
    // The damage has to be in the saved file, since the repairs are to run on what another
    // document reads from it.
    ASSERT_FALSE(projecttest::saveDocument(*document, QUrl::fromLocalFile(project)));

    // Every repair runs for real; the prompt about missing notes reaches the presenter.
    auto reopened = qv::make<QuorvelDocument>();
    auto presenter = std::make_shared<projecttest::RecordingPresenter>();
    // Presenter and recycler must be set before the project is read, because the repairs run
    // during the reading.
    reopened->setPresenter(presenter);
    // A reference, so it shows the notes that are reported only later.
    const QStringList& prompted = presenter->missingNotes;
    QList<QUrl> trashed;
    reopened->cleanUp().setRecycler([&](const QList<QUrl>& urls) -> std::optional<qv::Error> {
        trashed << urls;
        return std::nullopt;
    });
    qv::Error error;
    ASSERT_TRUE(reopened->initWithContentsOfURL(QUrl::fromLocalFile(project), QVProjectDocumentType, &error)) << error.message().toStdString();
    // The prompt about missing notes waits for the event loop; without these turns the list would
    // still be empty.
    projecttest::runDeferredCalls();
    const QString copy = reopened->temporaryDirectory();
    ASSERT_EQ(trashed.size(), 1);
    EXPECT_EQ(trashed.first().fileName(), "unused.png");
    // The item was made with a path in the first document's working copy, yet it is reported under
    // the reopened one's, so its URI has followed the project to the new folder.
    EXPECT_EQ(prompted, QStringList { RDFResource::URIForPath(copy + "/notes/lost.xml") });
    qv::RefPtr<RDFResource> trash = reopened->model()->findResource("urn:quorvel:trash");
    ASSERT_TRUE(trash);
    ASSERT_EQ(trash->items().size(), 1);
    EXPECT_EQ(trash->items().first()->title(), "Recovered Note 1");
    reopened->close();
}

} // namespace
