/*
 * Reads Scrivener binder XML into RDF resources and writes trees of binder items back to XML,
 * checking both directions of QXScrivenerBinder. For import, the XML and a package folder go to
 * importBinder, and the tests look at the resources' types, titles, numbers and file paths; most
 * packages are empty folders, since a path is worked out from the binder and not from the files
 * present. For export, a tree of items is passed to updateBinderFromBinderItem, which must come
 * before serializedRepresentation because it numbers the items and fills the tree. One export is
 * read back to join the two halves.
 */
#include "ScrivenerTestSupport.h"
#include "support/PeerCorpus.h"

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"
#include "QVRDF/RDFResource.h"
#include "QVWP/converters/scrivener/QXScrivenerBinder.h"
#include "platform/text/FileWrapper.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace scrivenertest;

namespace {

// The binder and its top-level resources from one import. The binder is null and the list empty
// when the data could not be read. The model is not held here: tests declare it before this
// struct, so it is destroyed later.
struct ImportedBinder {
    std::unique_ptr<QXScrivenerBinder> binder;
    QList<qv::Ref<RDFResource>> resources;
};

// The package path becomes the base URL from which the binder forms the locations of its files.
// Resources are asked for only when a binder was created, so bad data gives an empty result that
// the caller has to test before using it.
ImportedBinder importBinder(RDFModel& model, const QString& package, const QByteArray& data)
{
    ImportedBinder result;
    result.binder = QXScrivenerBinder::create(data, model, QUrl::fromLocalFile(package));
    if (result.binder)
        result.resources = result.binder->binderResources();
    return result;
}

// The string value of a resource is a file URL. It is turned into a plain path so that it can be
// compared with one built from the package folder.
QString localPath(const RDFResource& resource)
{
    return QUrl(resource.stringValue()).toLocalFile();
}

} // namespace

// The format generation decides where texts live, how items are identified and which side files exist.
TEST(QXScrivenerBinderTests, VersionChoosesLayoutAndIdentity)
{
    struct Case {
        const char* version;
        bool v2;
        bool v15;
        const char* textPath;
        bool hasSynopsis;
    };
    // Versions are compared part by part and not as decimals: 1.10 is later than 1.5 because 10 is
    // greater than 5, although 1.10 read as a decimal would be smaller. Binders from 2.0 on keep a
    // text in a folder named by its UUID, and earlier ones in a file named by its number. An empty
    // version is treated like the oldest layout.
    const Case cases[] = {
        { "2.0", true, true, "Files/Data/AB12-CD/content.rtf", true },
        { "2.10", true, true, "Files/Data/AB12-CD/content.rtf", true },
        { "1.5", false, true, "Files/Docs/7.rtf", true },
        { "1.10", false, true, "Files/Docs/7.rtf", true },
        { "1.4", false, false, "Files/Docs/7.rtf", false },
        { "", false, false, "Files/Docs/7.rtf", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        QTemporaryDir package;
        RDFModel model;
        // The item carries both an ID and a UUID, so the version alone decides which of them names
        // the file and identifies the resource.
        ImportedBinder imported = importBinder(model, package.path(),
            binderXML(QString::fromUtf8(c.version), QStringLiteral("<BinderItem ID=\"7\" UUID=\"AB12-CD\" Type=\"Text\"><Title>Scene</Title></BinderItem>")));
        ASSERT_TRUE(imported.binder);
        EXPECT_EQ(imported.binder->isV2OrLater(), c.v2);
        EXPECT_EQ(imported.binder->isV15OrLater(), c.v15);
        ASSERT_EQ(imported.resources.size(), 1);
        const RDFResource& text = *imported.resources[0];
        EXPECT_TRUE(text.hasResourceType(QVNoteClass));
        EXPECT_EQ(text.title(), u"Scene");
        EXPECT_EQ(localPath(text), package.path() + u'/' + QString::fromUtf8(c.textPath));
        EXPECT_EQ(imported.binder->binderIDForResource(text), c.v2 ? u"AB12-CD" : u"7");
        // Synopsis and comments exist from 1.5 on, and for 1.4 an empty URL tells the caller that
        // there is nothing to look for.
        EXPECT_EQ(imported.binder->synopsisURLForResource(text).isEmpty(), !c.hasSynopsis);
        EXPECT_EQ(imported.binder->commentsURLForResource(text).isEmpty(), !c.hasSynopsis);
        EXPECT_EQ(imported.binder->stylesheetURL().isEmpty(), !c.v2);
        // The UUID is recorded from 1.5 on, one step before it becomes the identity: a 1.5 item
        // has it stored but still answers to "7".
        EXPECT_EQ(text.valueForKey(ScrivBinderUUIDKey).isNull(), !c.v15);
    }
}

TEST(QXScrivenerBinderTests, SideFilesFollowTheFormat)
{
    QTemporaryDir package;
    RDFModel model;
    // In the 1.5 layout the side files lie next to the text and are told apart by what follows the
    // number, as in 4_synopsis.txt and 4.comments. There is no style file per text, so that URL is
    // empty.
    ImportedBinder v15 = importBinder(model, package.path(), binderXML(QStringLiteral("1.5"), QStringLiteral("<BinderItem ID=\"4\" Type=\"Text\"/>")));
    ASSERT_EQ(v15.resources.size(), 1);
    EXPECT_EQ(v15.binder->synopsisURLForResource(*v15.resources[0]).toLocalFile(), package.path() + QStringLiteral("/Files/Docs/4_synopsis.txt"));
    EXPECT_EQ(v15.binder->commentsURLForResource(*v15.resources[0]).toLocalFile(), package.path() + QStringLiteral("/Files/Docs/4.comments"));
    EXPECT_TRUE(v15.binder->styleURLForResource(*v15.resources[0]).isEmpty());

    // In the 2.0 layout the UUID names the folder and the files inside have fixed names. The
    // package-wide style sheet lies above the texts, directly in Files.
    ImportedBinder v2 = importBinder(model, package.path(), binderXML(QStringLiteral("2.0"), QStringLiteral("<BinderItem UUID=\"U1\" Type=\"Text\"/>")));
    ASSERT_EQ(v2.resources.size(), 1);
    const QString folder = package.path() + QStringLiteral("/Files/Data/U1/");
    EXPECT_EQ(v2.binder->synopsisURLForResource(*v2.resources[0]).toLocalFile(), folder + QStringLiteral("synopsis.txt"));
    EXPECT_EQ(v2.binder->commentsURLForResource(*v2.resources[0]).toLocalFile(), folder + QStringLiteral("content.comments"));
    EXPECT_EQ(v2.binder->styleURLForResource(*v2.resources[0]).toLocalFile(), folder + QStringLiteral("content.styles"));
    EXPECT_EQ(v2.binder->stylesheetURL().toLocalFile(), package.path() + QStringLiteral("/Files/styles.xml"));
}

// A text with sub-documents becomes a folder titled like it, the text first, then its children; the folder
// has a new number and type "Folder", and the tree gains a wrapping item.
TEST(QXScrivenerBinderTests, TextWithChildrenBecomesFolderHoldingItselfFirst)
{
    QTemporaryDir package;
    RDFModel model;
    // Only Chapter is both a text and a parent. Draft is a folder by type already, so it is not
    // wrapped and keeps its single member.
    ImportedBinder imported = importBinder(model, package.path(), binderXML(QStringLiteral("1.5"), QStringLiteral("<BinderItem ID=\"0\" Type=\"DraftFolder\"><Title>Draft</Title><Children>"
                                                                                                                  "<BinderItem ID=\"5\" Type=\"Text\"><Title>Chapter</Title><Children>"
                                                                                                                  "<BinderItem ID=\"6\" Type=\"Text\"><Title>Scene A</Title></BinderItem>"
                                                                                                                  "<BinderItem ID=\"9\" Type=\"Text\"><Title>Scene B</Title></BinderItem>"
                                                                                                                  "</Children></BinderItem></Children></BinderItem>"
                                                                                                                  "<BinderItem ID=\"1\" Type=\"ResearchFolder\"><Title>Research</Title></BinderItem>")));
    ASSERT_EQ(imported.resources.size(), 2);
    const RDFResource& draft = *imported.resources[0];
    ASSERT_EQ(draft.itemCount(), 1);
    const RDFResource& chapter = *draft.items()[0];
    EXPECT_TRUE(chapter.hasResourceType(RDFSeqClass));
    EXPECT_EQ(chapter.title(), u"Chapter");
    EXPECT_EQ(chapter.valueForKey(ScrivBinderTypeKey).toString(), u"Folder");
    // The highest number in the binder is 9, so the added folder takes 10. The text keeps 5,
    // because its file is found by that number; giving 5 to the folder would cut the text off from
    // 5.rtf.
    EXPECT_EQ(chapter.valueForKey(ScrivBinderFileIdKey).toString(), u"10");
    // Three members: the chapter's own text, then Scene A and Scene B in their former order.
    ASSERT_EQ(chapter.itemCount(), 3);
    EXPECT_TRUE(chapter.items()[0]->hasResourceType(QVNoteClass));
    EXPECT_EQ(chapter.items()[0]->title(), u"Chapter");
    EXPECT_EQ(localPath(*chapter.items()[0]), package.path() + QStringLiteral("/Files/Docs/5.rtf"));
    EXPECT_EQ(chapter.items()[0]->valueForKey(ScrivBinderFileIdKey).toString(), u"5");
    EXPECT_EQ(chapter.items()[1]->title(), u"Scene A");
    EXPECT_EQ(chapter.items()[2]->title(), u"Scene B");

    // The research folder has no "Children": an empty container.
    EXPECT_TRUE(imported.resources[1]->hasResourceType(RDFSeqClass));
    EXPECT_EQ(imported.resources[1]->itemCount(), 0);

    const QString tree = QString::fromUtf8(imported.binder->serializedRepresentation());
    // The pattern allows further attributes after the type and any white space between elements,
    // but requires the original text to be the first child of the new folder.
    const QRegularExpression wrapped(QStringLiteral("<BinderItem ID=\"10\" Type=\"Folder\"[^>]*>\\s*<Title>Chapter</Title>\\s*<Children>\\s*<BinderItem ID=\"5\" Type=\"Text\""));
    EXPECT_TRUE(wrapped.match(tree).hasMatch()) << tree.toStdString();
}

TEST(QXScrivenerBinderTests, LeavesReadByType)
{
    QTemporaryDir package;
    RDFModel model;
    ImportedBinder imported = importBinder(model, package.path(), binderXML(QStringLiteral("1.5"), QStringLiteral("<BinderItem ID=\"3\" Type=\"Image\"><Title>Map</Title><MetaData><FileExtension>png</FileExtension></MetaData></BinderItem>"
                                                                                                                  "<BinderItem ID=\"4\" Type=\"Image\"><Title>Bare</Title></BinderItem>"
                                                                                                                  "<BinderItem ID=\"5\" Type=\"PDF\"><Title>Paper</Title><MetaData><FileExtension>pdf</FileExtension></MetaData></BinderItem>"
                                                                                                                  "<BinderItem ID=\"6\" Type=\"Media\"><Title>Song</Title><MetaData><FileExtension>mp3</FileExtension></MetaData></BinderItem>"
                                                                                                                  "<BinderItem ID=\"7\" Type=\"WebArchive\"><Title>Page</Title></BinderItem>"
                                                                                                                  "<BinderItem ID=\"8\" Type=\"Text\"><Title>Plain</Title><TextSettings><TextMode>Normal</TextMode></TextSettings></BinderItem>")));
    // Six items go in and five come out: the web archive gives no resource, so the text after it
    // moves up to index 4.
    ASSERT_EQ(imported.resources.size(), 5);
    EXPECT_TRUE(imported.resources[0]->hasResourceType(QVImageClass));
    EXPECT_EQ(localPath(*imported.resources[0]), package.path() + QStringLiteral("/Files/Docs/3.png"));
    // Without a FileExtension the path still has the dot, with nothing after it.
    EXPECT_EQ(localPath(*imported.resources[1]), package.path() + QStringLiteral("/Files/Docs/4."));
    EXPECT_TRUE(imported.resources[2]->hasResourceType(QVPDFClass));
    EXPECT_TRUE(imported.resources[3]->hasResourceType(QVMediaClass));
    EXPECT_EQ(imported.resources[3]->valueForKey(ScrivBinderFileExtensionKey).toString(), u"mp3");
    EXPECT_EQ(imported.resources[4]->title(), u"Plain");
    // A TextMode of Normal must not count as a script. The mere presence of text settings is not
    // enough.
    EXPECT_FALSE(imported.binder->hasScripts());
    EXPECT_FALSE(imported.resources[4]->valueForKey(ScrivBinderScreenplayKey).toBool());
}

TEST(QXScrivenerBinderTests, ScriptModeMarksTheTextAndTheBinder)
{
    QTemporaryDir package;
    RDFModel model;
    ImportedBinder imported = importBinder(model, package.path(), binderXML(QStringLiteral("1.5"), QStringLiteral("<BinderItem ID=\"3\" Type=\"Text\" Created=\"2014-06-14 07:15:33 +0000\"><Title>Pilot</Title>"
                                                                                                                  "<TextSettings><TextMode>Script</TextMode></TextSettings></BinderItem>")));
    ASSERT_EQ(imported.resources.size(), 1);
    // One text in script mode is enough to mark the whole binder, while the mark on the resource
    // tells which text it was.
    EXPECT_TRUE(imported.binder->hasScripts());
    EXPECT_TRUE(imported.resources[0]->valueForKey(ScrivBinderScreenplayKey).toBool());
    // The offset +0000 in the attribute has to be respected. Read as local time, the value would
    // be a different moment on a machine outside UTC.
    EXPECT_EQ(imported.resources[0]->valueForKey(ScrivBinderCreationDateKey).toDate(), QDateTime(QDate(2014, 6, 14), QTime(7, 15, 33), QTimeZone::utc()));
}

// Identifiers and extensions come from outside: anything but a plain name, or a folder that leads out
// of the package, gives no resource and is reported; the other items are read.
TEST(QXScrivenerBinderTests, PathsNeverLeaveThePackage)
{
    QTemporaryDir outside;
    // The file really exists where the link leads, so the last item is refused for its place and
    // not because nothing was found.
    writeFile(outside.path() + QStringLiteral("/secret.rtf"), rtf(QStringLiteral("secret")));
    QTemporaryDir package;
    QDir().mkpath(package.path() + QStringLiteral("/Files"));
    // Files/Docs is a link to the outside folder. The item "secret" has a perfectly plain name, so
    // only following the link shows that its file lies elsewhere; the other items are refused for
    // characters in the ID or the extension.
    ASSERT_TRUE(QFile::link(outside.path(), package.path() + QStringLiteral("/Files/Docs")));

    const QString items[] = {
        QStringLiteral("<BinderItem ID=\"../../secret\" Type=\"Text\"><Title>Climb</Title></BinderItem>"),
        QStringLiteral("<BinderItem ID=\"/etc/passwd\" Type=\"Text\"><Title>Absolute</Title></BinderItem>"),
        QStringLiteral("<BinderItem ID=\"3\" Type=\"Image\"><Title>Ext</Title><MetaData><FileExtension>png/../../x</FileExtension></MetaData></BinderItem>"),
        QStringLiteral("<BinderItem ID=\"secret\" Type=\"Text\"><Title>Linked</Title></BinderItem>"),
    };
    for (const QString& item : items) {
        SCOPED_TRACE(item.toStdString());
        RDFModel model;
        // A good folder follows each bad item, to show that reading goes on after a refusal. It
        // has no file of its own, so the linked Docs folder does not affect it.
        ImportedBinder imported = importBinder(model, package.path(), binderXML(QStringLiteral("1.5"), item + QStringLiteral("<BinderItem ID=\"1\" Type=\"ResearchFolder\"><Title>Kept</Title></BinderItem>")));
        ASSERT_EQ(imported.resources.size(), 1);
        EXPECT_EQ(imported.resources[0]->title(), u"Kept");
        // Exactly one problem is reported per refused item, and none for the folder that was kept.
        EXPECT_EQ(imported.binder->problems().size(), 1);
    }
}

TEST(QXScrivenerBinderTests, UnreadableBindersGiveNothing)
{
    QTemporaryDir package;
    RDFModel model;
    // Elements left open make the XML unreadable, and creation returns null.
    EXPECT_FALSE(QXScrivenerBinder::create(QByteArray("<ScrivenerProject><Binder>"), model, QUrl::fromLocalFile(package.path())));
    // This document is well formed, yet its type declaration with an entity is enough to have it
    // refused.
    EXPECT_FALSE(QXScrivenerBinder::create(QByteArray("<!DOCTYPE x [<!ENTITY e \"boom\">]><ScrivenerProject/>"), model, QUrl::fromLocalFile(package.path())));
    // A readable project without a Binder element is a different case: the binder object exists
    // and simply has no resources. Callers must therefore not take an empty list for a failed
    // read.
    std::unique_ptr<QXScrivenerBinder> noBinder = QXScrivenerBinder::create(QByteArray("<ScrivenerProject Version=\"2.0\"/>"), model, QUrl::fromLocalFile(package.path()));
    ASSERT_TRUE(noBinder);
    EXPECT_TRUE(noBinder->binderResources().isEmpty());
}

// Export: the three fixed folders keep 0, 1 and 2; new items are numbered from 3 depth first, and their
// files take the number with their previous extension.
TEST(QXScrivenerBinderTests, ExportNumbersItemsDepthFirst)
{
    QXScrivenerBinder binder;
    // The fixed folders are given their identifiers here. The items created below without one are
    // numbered during the update.
    auto draft = QXScrivenerBinderItem::create(QXScrivenerBinderItemDraftFolderType, QStringLiteral("Draft"), QStringLiteral("0"));
    auto research = QXScrivenerBinderItem::create(QXScrivenerBinderItemResearchFolderType, QStringLiteral("Research"), QStringLiteral("1"));
    auto trash = QXScrivenerBinderItem::create(QXScrivenerBinderItemTrashFolderType, QStringLiteral("Trash"), QStringLiteral("2"));
    auto folder = QXScrivenerBinderItem::create(QXScrivenerBinderItemFolderType, QStringLiteral("Part <One> & \"Two\""));
    auto text = QXScrivenerBinderItem::create(QXScrivenerBinderItemTextType, QStringLiteral("Opening"));
    text->setFileWrapper(qv::FileWrapper::createRegularFile(rtf(QStringLiteral("x")), QStringLiteral("Opening.rtf")));
    text->setIsScreenplay(true);
    auto image = QXScrivenerBinderItem::create(QXScrivenerBinderItemImageType, QStringLiteral("Map"));
    image->setFileWrapper(qv::FileWrapper::createRegularFile(QByteArray("png"), QStringLiteral("map.jpeg")));
    folder->appendChild(text);
    folder->appendChild(image);
    auto later = QXScrivenerBinderItem::create(QXScrivenerBinderItemTextType, QStringLiteral("Later"));
    research->appendChild(folder);
    research->appendChild(later);
    // The root only holds the top level together and is not written as an item: the binder read
    // back at the end has three top-level resources, not one.
    auto root = QXScrivenerBinderItem::create();
    root->appendChild(draft);
    root->appendChild(research);
    root->appendChild(trash);
    binder.updateBinderFromBinderItem(*root);

    // Depth first means the folder takes 3, its children 4 and 5, and only then its sibling
    // "Later" 6. The numbers appear on the items passed in, so the caller can use them afterwards.
    EXPECT_EQ(folder->identifier(), u"3");
    EXPECT_EQ(text->identifier(), u"4");
    EXPECT_EQ(image->identifier(), u"5");
    EXPECT_EQ(later->identifier(), u"6");
    // The wrapper's name changes from Opening.rtf to 4.rtf and from map.jpeg to 5.jpeg. The files
    // must carry the numbers that the tree refers to, or an importer would look for them in vain.
    EXPECT_EQ(text->fileWrapper()->preferredFilename(), u"4.rtf");
    EXPECT_EQ(image->fileWrapper()->preferredFilename(), u"5.jpeg");

    // The same tree is written twice without a change in between. Each writing must carry a new
    // ModID, so two outputs cannot be compared byte by byte.
    const QByteArray first = binder.serializedRepresentation();
    const QByteArray second = binder.serializedRepresentation();
    const QRegularExpression modID(QStringLiteral("ModID=\"([^\"]+)\""));
    const QString firstID = modID.match(QString::fromUtf8(first)).captured(1);
    const QString secondID = modID.match(QString::fromUtf8(second)).captured(1);
    EXPECT_FALSE(firstID.isEmpty());
    EXPECT_NE(firstID, secondID);
    EXPECT_TRUE(first.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\""));
    // The version decides the layout on reading: 1.5 makes the importer look for numbered files in
    // Files/Docs, which fits the names given above.
    EXPECT_TRUE(first.contains("Version=\"1.5\"")) << first.constData();
    // The image's extension has to be stored in the tree, since the importer builds 5.jpeg from
    // the number and this value.
    EXPECT_TRUE(first.contains("<FileExtension>jpeg</FileExtension>"));

    // What was written reads back as the same tree.
    QTemporaryDir package;
    RDFModel model;
    ImportedBinder imported = importBinder(model, package.path(), second);
    ASSERT_EQ(imported.resources.size(), 3);
    EXPECT_TRUE(imported.binder->hasScripts());
    const RDFResource& readResearch = *imported.resources[1];
    ASSERT_EQ(readResearch.itemCount(), 2);
    const RDFResource& readFolder = *readResearch.items()[0];
    // The title holds an ampersand, angle brackets and quotes. It returns unchanged only if they
    // were escaped when written.
    EXPECT_EQ(readFolder.title(), u"Part <One> & \"Two\"");
    ASSERT_EQ(readFolder.itemCount(), 2);
    EXPECT_EQ(localPath(*readFolder.items()[0]), package.path() + QStringLiteral("/Files/Docs/4.rtf"));
    EXPECT_EQ(localPath(*readFolder.items()[1]), package.path() + QStringLiteral("/Files/Docs/5.jpeg"));
    EXPECT_EQ(readResearch.items()[1]->title(), u"Later");
}

// Updating again rewrites the same elements: items that stay keep their numbers, items that went are
// dropped from the tree.
TEST(QXScrivenerBinderTests, UpdateReusesKnownElements)
{
    QXScrivenerBinder binder;
    auto draft = QXScrivenerBinderItem::create(QXScrivenerBinderItemDraftFolderType, QStringLiteral("Draft"), QStringLiteral("0"));
    auto keep = QXScrivenerBinderItem::create(QXScrivenerBinderItemTextType, QStringLiteral("Keep"));
    auto drop = QXScrivenerBinderItem::create(QXScrivenerBinderItemTextType, QStringLiteral("Drop"));
    draft->appendChild(keep);
    draft->appendChild(drop);
    auto root = QXScrivenerBinderItem::create();
    root->appendChild(draft);
    binder.updateBinderFromBinderItem(*root);
    EXPECT_EQ(keep->identifier(), u"3");
    // Index 1 is "Drop", appended after "Keep". The same item objects are then passed to the
    // second update, one with a new title.
    draft->removeChildAtIndex(1);
    keep->setTitle(QStringLiteral("Kept"));
    binder.updateBinderFromBinderItem(*root);
    const QString tree = QString::fromUtf8(binder.serializedRepresentation());
    EXPECT_TRUE(tree.contains(u"<Title>Kept</Title>"));
    EXPECT_FALSE(tree.contains(u"Drop"));
    EXPECT_FALSE(tree.contains(u"<Title>Keep</Title>"));
    // Two opening tags are left, for the draft folder and the kept text. A third would mean that
    // the second update added elements beside the old ones, or left the removed item in place.
    // Closing tags start with a slash and are not counted.
    EXPECT_EQ(tree.count(u"<BinderItem "), 2);
}

// Binders written by the other program, of several generations: each reads, every item becomes a
// resource (none is refused), and the texts it names are where the binder says.
TEST(QXScrivenerBinderTests, PeerBindersRead)
{
    // These binders come from a separate collection of files. Where it is not available the test
    // is skipped with a reason and does not fail.
    const QStringList binders = testsupport::peerCorpusFiles(QStringLiteral("scrivener"), { QStringLiteral("*.scrivx") });
    if (binders.isEmpty())
        GTEST_SKIP() << testsupport::peerCorpusSkipReason(QStringLiteral("scrivener"), "Scrivener binders");
    for (const QString& path : binders) {
        SCOPED_TRACE(path.toStdString());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        RDFModel model;
        // The folder that holds the .scrivx file is the package, so paths in the resources lead to
        // real files here, unlike in the tests with empty folders.
        ImportedBinder imported = importBinder(model, QFileInfo(path).path(), file.readAll());
        ASSERT_TRUE(imported.binder);
        EXPECT_GE(imported.resources.size(), 2);
        EXPECT_TRUE(imported.binder->problems().filter(QStringLiteral("outside")).isEmpty());
        int texts = 0;
        int found = 0;
        // The lambda calls itself for the members of a folder, so it needs a named std::function
        // type and captures its own variable by reference. It must not be used after this round of
        // the loop, as it also refers to the two local counters.
        std::function<void(const RDFResource&)> walk = [&](const RDFResource& resource) {
            if (resource.hasResourceType(QVNoteClass)) {
                ++texts;
                found += QFileInfo::exists(localPath(resource)) ? 1 : 0;
            }
            for (const qv::Ref<RDFResource>& item : resource.items())
                walk(*item);
        };
        for (const qv::Ref<RDFResource>& resource : imported.resources)
            walk(*resource);
        EXPECT_GT(texts, 0);
        // One text found on disk is enough. Texts whose file is absent are allowed and do not fail
        // the test.
        EXPECT_GT(found, 0);
    }
}

// The walk visits every item before its members, in binder order, each resource once; look-ups take the
// first match of that walk, without case. Files of other items are found in a folder of their own when
// the flat file is missing (newer packages only).
TEST(QXScrivenerBinderTests, OneWalkServesTheLookUpsAndFilesInFoldersAreFound)
{
    QTemporaryDir folder;
    const QString package = folder.path() + QStringLiteral("/Walk.scriv");
    writeFile(package + QStringLiteral("/Files/Data/IMG/content.png"), "picture");
    writeFile(package + QStringLiteral("/Files/Data/FLAT.png"), "flat");
    // Both possible places for FLAT exist. The flat file must win, and this one in the folder
    // would show up in the path if the order of the search were reversed.
    writeFile(package + QStringLiteral("/Files/Data/FLAT/content.png"), "not this one");
    auto model = qv::make<RDFModel>();
    ImportedBinder imported = importBinder(model, package, binderXML(QStringLiteral("2.0"), QStringLiteral(R"(
<BinderItem UUID="D" Type="DraftFolder"><Title>Draft</Title><Children>
  <BinderItem UUID="A" Type="Text"><Title>A</Title><Children><BinderItem UUID="B" Type="Text"><Title>B</Title></BinderItem></Children></BinderItem>
  <BinderItem UUID="IMG" Type="Image"><Title>Img</Title><MetaData><FileExtension>png</FileExtension></MetaData></BinderItem>
</Children></BinderItem>
<BinderItem UUID="FLAT" Type="Image"><Title>Flat</Title><MetaData><FileExtension>png</FileExtension></MetaData></BinderItem>)")));
    ASSERT_TRUE(imported.binder);
    QStringList order;
    // The callback returns true to go on. The resource is handed over before its members, which
    // puts "Draft" first, and the top-level "Flat" comes after everything inside the draft folder.
    QXScrivenerBinder::walkResources(imported.resources, [&](RDFResource& resource) {
        order.append(resource.title());
        return true;
    });
    // "A" has a member, so it is a folder holding itself first.
    EXPECT_EQ(order.join(u' ').toStdString(), "Draft A A B Img Flat");
    QStringList stopped;
    // Returning false at "B" ends the whole walk and not just its branch: "B" itself has been
    // visited, but neither "Img", a member of the parent folder, nor the top-level "Flat" follows.
    QXScrivenerBinder::walkResources(imported.resources, [&](RDFResource& resource) {
        stopped.append(resource.title());
        return resource.title() != u"B";
    });
    EXPECT_EQ(stopped.join(u' ').toStdString(), "Draft A A B");

    // The lower-case "b" finds the item stored as "B", since look-ups ignore case.
    const qv::RefPtr<RDFResource> b = imported.binder->resourceForBinderItemUUID(QStringLiteral("b"), imported.resources);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->title(), u"B");
    // A null UUID and an unknown number both give a null result, so callers have to test it before
    // use.
    EXPECT_FALSE(imported.binder->resourceForBinderItemUUID(QString(), imported.resources));
    EXPECT_FALSE(imported.binder->resourceForBinderItemID(QStringLiteral("nothing"), imported.resources));

    const qv::RefPtr<RDFResource> image = imported.binder->resourceForBinderItemUUID(QStringLiteral("IMG"), imported.resources);
    const qv::RefPtr<RDFResource> flat = imported.binder->resourceForBinderItemUUID(QStringLiteral("FLAT"), imported.resources);
    ASSERT_TRUE(image && flat);
    // There is no IMG.png in Files/Data, so the search goes on to the folder named IMG and takes
    // content.png from it. For FLAT the first place already has the file, and the search ends
    // there.
    EXPECT_EQ(localPath(*image).toStdString(), (package + QStringLiteral("/Files/Data/IMG/content.png")).toStdString());
    EXPECT_EQ(localPath(*flat).toStdString(), (package + QStringLiteral("/Files/Data/FLAT.png")).toStdString());
}
