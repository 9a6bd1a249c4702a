// Item types: names, the kind a container asks for, the container a kind goes to, new items and the
// first manuscript.

#include "ItemsTestSupport.h"

#include "QuorvelApp/model/items/ProjectItemTypes.h"
#include "QuorvelApp/model/plugins/ProjectPlugins.h"

#include "platform/foundation/Exception.h"

#include <QFileInfo>

namespace {

using itemstest::titles;

// Checks how item types steer the project tree: which kind a container asks for, which container
// receives a kind, how new items are titled and stored, and which text serves as the manuscript.
// The tests build small trees under the root and question the document's ProjectItemTypes. Some
// answers depend on state beyond the tree: the number for untitled notes is shared by all open
// documents, and the types that can be created depend on the plug-ins having been updated.
class ItemTypesTest : public itemstest::ProjectFixture {
protected:
    ProjectItemTypes& types = ProjectItemTypes::of(*document);

    qv::Ref<RDFResource> container(const QString& uri, const QString& preferred, RDFResource* parent = nullptr)
    {
        qv::Ref<RDFResource> made = model.createResource(uri, RDFSeqClass);
        // A container without a preference gets no statement at all, so the lookup really has to
        // go on to its parents or its URI.
        if (!preferred.isEmpty())
            made->addValue(model.createLiteral(preferred), QVPreferredItemTypeProperty);
        (parent ? *parent : root()).addItem(made);
        return made;
    }
};

TEST_F(ItemTypesTest, ContainersAskForTheNearestPreferredTypeElseByTheirURI)
{
    // Plot holds act and act holds scene, with a preference on plot only. Asked about scene, the
    // search passes act and stops at plot.
    qv::Ref<RDFResource> plot = container(QString(), QVPlotPointClass);
    qv::Ref<RDFResource> act = container(QString(), QString(), plot.ptr());
    qv::Ref<RDFResource> scene = container(QString(), QString(), act.ptr());
    qv::Ref<RDFResource> plain = container("urn:test:plain", QString());
    // A trap: if the search went up as far as the root, the plain folder would ask for characters
    // and not for notes.
    root().addValue(model.createLiteral(QVCharacterClass), QVPreferredItemTypeProperty);

    struct Case {
        const char* name;
        const RDFResource* container;
        QString expected;
    };
    // The last containers have a well-known URI and no preference of their own, so their answers
    // come from the URI. Notes are the answer when neither helps, and also when there is no
    // container.
    const Case cases[] = {
        { "deep under a plot folder", scene.ptr(), QVPlotPointClass },
        { "the plot folder itself", plot.ptr(), QVPlotPointClass },
        { "a top-level folder without preference", plain.ptr(), QVNoteClass },
        { "the root, whose own preference is never asked", &root(), QVNoteClass },
        { "the cast", container(QXCastContainerURI, QString()).ptr(), QVCharacterClass },
        { "the plot", container(QXPlotContainerURI, QString()).ptr(), QVPlotPointClass },
        { "the settings", container(QXSettingsContainerURI, QString()).ptr(), QVSettingClass },
        { "the notes", container(QXNotesContainerURI, QString()).ptr(), QVNoteClass },
        { "no container", nullptr, QVNoteClass },
    };
    for (const Case& c : cases)
        EXPECT_EQ(types.defaultItemTypeForContainer(c.container), c.expected) << c.name;
}

TEST_F(ItemTypesTest, OnlyTopLevelContainersReceiveItemsOfTheirPreferredType)
{
    qv::Ref<RDFResource> outer = container(QString(), QString());
    // The only container for settings sits one level down, inside outer, where the search must not
    // find it.
    container(QString(), QVSettingClass, outer.ptr());
    qv::Ref<RDFResource> images = container(QString(), QVImageClass);
    container(QString(), QVImageClass); // a second one is never chosen

    EXPECT_EQ(types.specifiedContainerForItemType(QVImageClass).get(), images.ptr());
    EXPECT_EQ(types.defaultContainerForItemType(QVImageClass).get(), images.ptr());
    EXPECT_FALSE(types.specifiedContainerForItemType(QVSettingClass)) << "deeper containers are not searched";
    // The two lookups differ only when nothing matches: the specified one gives null, the default
    // one falls back to the root.
    EXPECT_EQ(types.defaultContainerForItemType(QVSettingClass).get(), &root());
}

TEST_F(ItemTypesTest, TypesHaveTheirNamesAndOthersNone)
{
    // The names can't be derived from the type identifiers: a note reads "Text File" and an
    // annotation "Comment".
    const std::pair<QString, QString> cases[] = {
        { RDFSeqClass, "Folder" },
        { QVNoteClass, "Text File" },
        { QVCharacterClass, "Character Sheet" },
        { QVPlotPointClass, "Plot Sheet" },
        { QVSettingClass, "Setting Sheet" },
        { QVSceneSheetClass, "Scene Sheet" },
        { QVSectionSheetClass, "Section Sheet" },
        { QVImageClass, "Image" },
        { QVAnnotationClass, "Comment" },
        { QVBookClass, "" },
        { "urn:test:unknown", "" },
    };
    for (const auto& [type, name] : cases)
        EXPECT_EQ(ProjectItemTypes::localizedNameForResourceType(type), name) << type.toStdString();
}

TEST_F(ItemTypesTest, NewTextFilesAreNumberedAcrossProjectsAndGoIntoTheNotes)
{
    qv::Ref<QuorvelDocument> other = projecttest::makeEmptyProject<QuorvelDocument>(QStringLiteral("Other"));
    // Gives the second project its root but no notes container, which is added to the first
    // project only.
    other->cleanUp().ensureProjectResources();
    qv::Ref<RDFResource> notes = container(QXNotesContainerURI, QString());
    // The counter belongs to the class and not to a document, so tests that ran earlier may have
    // moved it. Resetting it makes the titles below predictable.
    ProjectItemTypes::setNextUntitledNoteNumber(1);

    qv::Ref<RDFResource> first = types.makeResourceOfType(QVNoteClass);
    qv::Ref<RDFResource> second = ProjectItemTypes::of(*other).makeResourceOfType(QVNoteClass);
    qv::Ref<RDFResource> third = types.makeResourceOfType(QVNoteClass);

    EXPECT_EQ(first->title(), "Untitled Note 1");
    EXPECT_EQ(second->title(), "Untitled Note 2");
    EXPECT_EQ(third->title(), "Untitled Note 3");
    // Number 2 went to the other project, so this one has a gap: numbers are unique across
    // documents, not consecutive within one.
    EXPECT_EQ(titles(notes->items()), QStringList({ "Untitled Note 1", "Untitled Note 3" }));
    EXPECT_EQ(titles(other->model()->findResource(QXProjectItemsURI)->items()), QStringList({ "Untitled Note 2" }))
        << "without a notes container the item goes to the default container";

    ASSERT_TRUE(ProjectItemTypes::resourceIsStyledTextObject(first.ptr()));
    EXPECT_TRUE(document->containsURL(first->URL()));
    EXPECT_TRUE(QFileInfo(first->URL().toLocalFile()).isFile());
    // The URLs must differ as well as the titles, or the second note would share the first one's
    // file and resource.
    EXPECT_NE(first->URL(), third->URL());
    EXPECT_EQ(document->manuscriptURL(), first->URL()) << "the first text of a project without one is its manuscript";
    EXPECT_TRUE(document->textObjects().styledTextObjectForURL(third->URL())) << "the new file reads as a text";
}

TEST_F(ItemTypesTest, FoldersAndOtherItemsAreMadeButNeverInsertedHere)
{
    const qint64 before = root().itemCount();
    // This call only makes the resource; finding it a place in the tree is left to the caller, as
    // the unchanged item count below confirms.
    qv::Ref<RDFResource> made = types.undoableResourceWithType(RDFSeqClass);
    EXPECT_TRUE(made->isContainer());
    EXPECT_EQ(made->title(), "Untitled Folder");
    qv::Ref<RDFResource> other = types.undoableResourceWithType(QVBookClass);
    EXPECT_EQ(other->title(), "Untitled Item");
    EXPECT_EQ(root().itemCount(), before);

    for (const QString& type : { RDFSeqClass, QVBookClass }) {
        try {
            types.makeResourceOfType(type, true);
            // Reached only when nothing was thrown, so a type that is silently accepted fails the
            // test.
            ADD_FAILURE() << "inserting " << type.toStdString() << " is refused";
        } catch (const qv::Exception& exception) {
            EXPECT_EQ(exception.reason(), "FIX ME");
        }
    }
    // Has to be asked before updatePlugins, since the answer changes with that call.
    EXPECT_FALSE(types.canCreateNewResourceOfType(QVCharacterClass)) << "no plug-in makes items before the project is read";
    ProjectPlugins::of(*document).updatePlugins();
    EXPECT_TRUE(types.canCreateNewResourceOfType(QVCharacterClass)) << "then the character plug-in makes characters";
    // Updating the plug-ins doesn't open up every type: books stay refused.
    EXPECT_FALSE(types.canCreateNewResourceOfType(QVBookClass));
}

TEST_F(ItemTypesTest, ItemsForExistingFilesCarryTitleSummaryAndIcon)
{
    // No such file is written. The item is made from the URL alone, without looking at the disk.
    const QUrl url = QUrl::fromLocalFile(document->temporaryDirectory() + "/images/cat.png");
    qv::Ref<RDFResource> made = types.resourceWithURL(url, QVImageClass, "cat.png", "A cat", url);
    // The URI is the fully encoded form of the URL. Any other spelling of the same address would
    // name a different resource, and the lookup at the end would not find this one.
    EXPECT_EQ(made->stringValue(), url.toString(QUrl::FullyEncoded));
    EXPECT_EQ(made->title(), "cat.png");
    EXPECT_EQ(made->valueForKey("summary").toString(), "A cat");
    EXPECT_EQ(made->valueForKey("icon").toString(), url.toString(QUrl::FullyEncoded));
    // The URL alone decides identity: a second call with other arguments gives back the same
    // resource.
    EXPECT_EQ(types.resourceWithURL(url, QVImageClass, QString(), QString(), QUrl()).ptr(), made.ptr()) << "found, not made twice";
}

TEST_F(ItemTypesTest, TheFirstManuscriptIsTheFirstTextOutsideTheNotesFolder)
{
    const QString wc = document->temporaryDirectory();
    auto note = [&](const QString& relative, RDFResource& parent) {
        qv::Ref<RDFResource> made = model.createResource(QUrl::fromLocalFile(wc + "/" + relative).toString(QUrl::FullyEncoded), QVNoteClass);
        parent.addItem(made);
        return made;
    };
    // Made before the notes, so Drafts comes ahead of them among the root's items.
    qv::Ref<RDFResource> drafts = folder("Drafts");
    note("notes/note-1.xml", root());
    note("notes-draft.xml", root()); // shares the notes folder's name as a prefix
    // A text by type, but its file lies outside the working copy.
    qv::Ref<RDFResource> outside = model.createResource("file:///elsewhere/text.xml", QVNoteClass);
    root().addItem(outside);
    qv::Ref<RDFResource> deep = note("deep.xml", drafts);
    note("later.xml", root());

    // Drafts is entered as soon as it is met, so deep.xml is found first. A search that finished
    // the root's own items before entering folders would answer notes-draft.xml.
    EXPECT_EQ(types.firstManuscript(), deep->URL()) << "a folder is searched before the next item";
    // A container without any text gives an empty URL, which callers must be ready for.
    EXPECT_EQ(types.firstManuscriptInContainer(*folder("Empty")), QUrl());
}

TEST_F(ItemTypesTest, FragmentsNameAFileOfTheWorkingCopyButNotItsSheets)
{
    const QString file = QUrl::fromLocalFile(document->temporaryDirectory() + "/text.xml").toString(QUrl::FullyEncoded);
    struct Case {
        QString uri;
        QString type;
        bool expected;
    };
    // To be true, a case needs a file in the working copy, a fragment other than "sheets", and a
    // plain object or sequence type. The false cases each break one of these: the sheets fragment,
    // no fragment, a character type, a file elsewhere. text.xml is never written, so URI and type
    // alone decide.
    const Case cases[] = {
        { file + "#id0123", QVQuorvelObjectClass, true },
        { file + "#outline", RDFSeqClass, true },
        { file + "#sheets", QVQuorvelObjectClass, false },
        { file, QVQuorvelObjectClass, false },
        { file + "#id9", QVCharacterClass, false },
        { "file:///elsewhere/text.xml#id1", QVQuorvelObjectClass, false },
    };
    for (const Case& c : cases) {
        qv::Ref<RDFResource> resource = model.createResource(c.uri, c.type);
        EXPECT_EQ(types.resourceIsStyledTextFragment(resource.ptr()), c.expected) << c.uri.toStdString();
    }
    // Null is a valid question with the answer no, so callers needn't check first.
    EXPECT_FALSE(types.resourceIsStyledTextFragment(nullptr));
}

} // namespace
