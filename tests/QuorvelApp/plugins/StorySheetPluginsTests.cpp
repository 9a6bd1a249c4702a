// The program's four story-sheet plug-ins: registered and found by the project, the titles they number
// across projects, where new items go, the sheet URLs of manuscript items, the controller of each page and
// the picture each one gives its items.

#include "../items/ItemsTestSupport.h"

#include "QuorvelApp/model/resources/ProjectItemIcons.h"
#include "QuorvelApp/model/items/ProjectItemTypes.h"
#include "QuorvelApp/model/resources/ChromeResolver.h"
#include "QuorvelApp/model/plugins/ProjectPlugins.h"
#include "plugins/CharacterPlugin.h"
#include "plugins/ManuscriptPlugin.h"
#include "plugins/PlotPlugin.h"
#include "plugins/SettingPlugin.h"
#include "plugins/StorySheetController.h"

#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/Exception.h"

#include <QDir>
#include <QImageReader>
#include <QUrlQuery>

namespace {

using itemstest::ProjectFixture;
using itemstest::titles;

// Every test starts with a project whose plug-ins have been given its model and with the title
// counters set back to 1. The numbers expected in titles therefore don't depend on which tests ran
// earlier in the same process.
class StorySheetPluginsTest : public ProjectFixture {
protected:
    // The order matters: the base fixture comes first because the steps below use its document,
    // and the plug-ins are updated before a test asks one of them to make a resource.
    void SetUp() override
    {
        ProjectFixture::SetUp();
        // The project has been read: its plug-ins hold its model.
        ProjectPlugins::of(*document).updatePlugins();
        // The counters are static, keyed by base title and shared by all projects, so they outlive
        // a test. Without this reset a test that makes a plot point could get "Untitled Plot Point
        // 3" where it expects 1. A base title added to a plug-in belongs in this list too.
        for (const char* base : { "Untitled Plot Point", "Untitled Plot Thread", "New Character", "Untitled Setting",
                 "Untitled Setting Group", "Untitled Section Sheet", "Untitled Scene Sheet" })
            StorySheetPlugin::setNextTitleNumber(QString::fromUtf8(base), 1);
    }
    // Looks a plug-in up by its short name, such as "plot", and not by its class name. An unknown
    // name throws, which fails the running test, so callers can use the reference without a null
    // check.
    static QVPlugin& pluginOf(QuorvelDocument& project, const QString& name)
    {
        const auto& all = ProjectPlugins::of(project).plugins();
        const auto found = all.constFind(name);
        if (found == all.cend())
            throw std::runtime_error("no plug-in " + name.toStdString());
        return *found.value();
    }
    QVPlugin& plugin(const QString& name) { return pluginOf(*document, name); }
    // Makes a resource and hands it back as a non-null reference. The check is an EXPECT because a
    // gtest ASSERT can't be used in a function that returns a value. Insertion is on by default;
    // tests that need a loose resource pass false.
    static qv::Ref<RDFResource> made(QVPlugin& plugin, const QString& type, bool insert = true)
    {
        qv::RefPtr<RDFResource> resource = plugin.makeResourceOfType(type, insert);
        EXPECT_TRUE(resource) << type.toStdString();
        return *resource;
    }
};

TEST_F(StorySheetPluginsTest, TheFourClassesAreRegisteredAndEveryProjectHasThemByNameAndType)
{
    // The registry is asked by class name, and the list of names comes from the program itself, so
    // a plug-in added there is checked here without a change.
    for (const QString& name : ProjectPlugins::orderedPluginClasses())
        EXPECT_TRUE(qv::ClassRegistry::shared().isRegistered(name)) << name.toStdString();

    const ProjectPlugins& plugins = ProjectPlugins::of(*document);
    QStringList names;
    for (const auto& each : plugins.orderedPlugins())
        names << each->className();
    // List equality also compares the order, so the project has to build its plug-ins in the
    // sequence that the class list gives.
    EXPECT_EQ(names, ProjectPlugins::orderedPluginClasses());
    // The map is keyed by short name. Two plug-ins under the same name would leave fewer than four
    // keys even though the ordered list above looks right.
    EXPECT_EQ(QStringList(plugins.plugins().keys()).size(), 4);

    // Section and scene sheets share one plug-in, so five types lead to four handlers.
    const std::pair<QString, QString> types[] = {
        { QVSectionSheetClass, "ManuscriptPlugin" },
        { QVSceneSheetClass, "ManuscriptPlugin" },
        { QVPlotPointClass, "PlotPlugin" },
        { QVCharacterClass, "CharacterPlugin" },
        { QVSettingClass, "SettingPlugin" },
    };
    for (const auto& [type, className] : types) {
        const qv::RefPtr<QVPlugin> handler = plugins.pluginForType(type);
        // This has to be an ASSERT, because the next lines dereference the handler.
        ASSERT_TRUE(handler) << type.toStdString();
        EXPECT_EQ(handler->className(), className) << type.toStdString();
        // The cast to a reference throws if the handler is not a story-sheet plug-in, which fails
        // the test as well. The comparison is by address: an equal but separate model would not
        // do.
        EXPECT_EQ(dynamic_cast<StorySheetPlugin&>(*handler).model(), document->model().get()) << "the plug-in holds the project's model";
    }
    // Notes belong to none of the four, and the lookup answers with null instead of some default
    // handler.
    EXPECT_FALSE(plugins.pluginForType(QVNoteClass));
}

TEST_F(StorySheetPluginsTest, TitlesCountPerTypeAcrossProjectsAndNewItemsGoToTheirRootContainer)
{
    // Only a cast container is made here. Characters therefore have a container of their own in
    // this project while plot items have none, which is the difference the test relies on further
    // down.
    qv::Ref<RDFResource> cast = model.createResource(QXCastContainerURI, RDFSeqClass);
    // Counted after the cast exists, so that mid(rootItems) below leaves just the items appended
    // by the plug-ins.
    const qint64 rootItems = root().itemCount();

    // The thread is made between two points on purpose. With one counter for the whole plug-in the
    // titles would run 1, 2, 3; with one per base title they run 1, 1, 2.
    const qv::Ref<RDFResource> point = made(plugin("plot"), QVPlotPointClass);
    const qv::Ref<RDFResource> thread = made(plugin("plot"), RDFSeqClass);
    const qv::Ref<RDFResource> secondPoint = made(plugin("plot"), QVPlotPointClass);
    EXPECT_EQ(point->title(), "Untitled Plot Point 1");
    EXPECT_EQ(thread->title(), "Untitled Plot Thread 1") << "a thread has its own counter";
    EXPECT_TRUE(thread->isContainer());
    EXPECT_EQ(secondPoint->title(), "Untitled Plot Point 2");
    EXPECT_EQ(titles(root().items()).mid(rootItems), QStringList({ "Untitled Plot Point 1", "Untitled Plot Thread 1", "Untitled Plot Point 2" }))
        << "without a plot container new plot items go to the default container";

    // Another project continues the same counters; its characters go to its own cast.
    qv::Ref<QuorvelDocument> other = projecttest::makeEmptyProject<QuorvelDocument>(QStringLiteral("Other"));
    // The second project needs the same preparation as the fixture's own: its standard resources
    // first, then its plug-ins updated, before one of them can make and place an item.
    other->cleanUp().ensureProjectResources();
    ProjectPlugins::of(*other).updatePlugins();
    QVPlugin& otherCharacters = pluginOf(*other, "character");
    // These two take the numbers 1 and 2 in the other project. The next character, made in the
    // first project, must then be number 3.
    made(otherCharacters, QVCharacterClass);
    made(otherCharacters, QVCharacterClass);
    const qv::Ref<RDFResource> third = made(plugin("character"), QVCharacterClass);
    EXPECT_EQ(third->title(), "New Character 3");
    // The cast of the first project holds the third character alone, which shows that the number
    // is shared but the container is not.
    EXPECT_EQ(titles(cast->items()), QStringList({ "New Character 3" }));

    const std::pair<QString, QString> settings[] = { { QVSettingClass, "Untitled Setting 1" }, { RDFSeqClass, "Untitled Setting Group 1" } };
    // Nothing is inserted here, and the titles are numbered all the same: counting belongs to
    // making a resource, not to placing it. Settings and setting groups both start at 1 because
    // each has its own base title.
    for (const auto& [type, title] : settings)
        EXPECT_EQ(made(plugin("setting"), type, false)->title(), title);

    // Types a plug-in does not make give nothing and move no counter.
    EXPECT_FALSE(plugin("character").makeResourceOfType(RDFSeqClass, true));
    EXPECT_FALSE(plugin("plot").makeResourceOfType(QVCharacterClass, false));
    // Two points were made above, as 1 and 2, so the next is 3. The refused calls just before have
    // not used up a number.
    EXPECT_EQ(StorySheetPlugin::nextTitleNumber("Untitled Plot Point"), 3);
}

TEST_F(StorySheetPluginsTest, WithNoContainerAtAllInsertingFailsWithThePluginsMessage)
{
    // Pairs a plug-in created on its own with a type it makes and the exact reason expected when
    // there is nowhere to put the item.
    struct Case {
        qv::Ref<StorySheetPlugin> plugin;
        QString type;
        QString message;
    };
    // The manuscript plug-in is left out because it does not insert, so a lack of containers can't
    // make it fail.
    const Case cases[] = {
        { qv::make<PlotPlugin>(), RDFSeqClass, "Internal error. No top level plot threads resource defined in model." },
        { qv::make<CharacterPlugin>(), QVCharacterClass, "Internal error. No top level cast resource defined in model." },
        { qv::make<SettingPlugin>(), QVSettingClass, "Internal error. No top level settings resource defined in model." },
    };
    // One empty model serves all the cases. It has no typed container and no default one to fall
    // back on, unlike the fixture's project, where plot items still found a place.
    qv::Ref<RDFModel> bare = qv::make<RDFModel>();
    for (const Case& each : cases) {
        // No document and a model without containers.
        each.plugin->setModel(bare);
        // Reaching ADD_FAILURE means that nothing was thrown. An exception of another type is not
        // caught here and fails the test by itself.
        try {
            each.plugin->makeResourceOfType(each.type, true);
            ADD_FAILURE() << each.type.toStdString() << " was inserted somewhere";
        } catch (const qv::Exception& exception) {
            EXPECT_EQ(exception.reason(), each.message);
        }
        // The same plug-in, model and type succeed once insertion is off. The failure above thus
        // comes from the missing container alone, and it leaves the plug-in usable.
        EXPECT_TRUE(each.plugin->makeResourceOfType(each.type, false)) << "made without insertion";
        // With the model taken away there is nothing to create a resource in, and the answer is
        // null without an exception, even though no insertion is asked for.
        each.plugin->setModel(nullptr);
        EXPECT_FALSE(each.plugin->makeResourceOfType(each.type, false)) << "nothing without a model";
    }
}

TEST_F(StorySheetPluginsTest, TheManuscriptNeverInsertsAndNamesTheSheetOfEachKindOfItem)
{
    const qint64 rootItems = root().itemCount();
    // Insertion is requested on purpose, to show that this plug-in ignores the flag. The sheets
    // are still made and numbered.
    const qv::Ref<RDFResource> section = made(plugin("manuscript"), QVSectionSheetClass, true);
    const qv::Ref<RDFResource> scene = made(plugin("manuscript"), QVSceneSheetClass, true);
    EXPECT_EQ(section->title(), "Untitled Section Sheet 1");
    EXPECT_EQ(scene->title(), "Untitled Scene Sheet 1");
    EXPECT_EQ(root().itemCount(), rootItems);
    // The unchanged count only rules out the top level. This check looks through all the levels
    // below the root as well.
    EXPECT_FALSE(ProjectItemEdits::of(*document).projectRoot()->parentOfDescendent(section));
    // A folder gets a sheet URL from this plug-in, as the table below shows, yet the plug-in does
    // not make folders.
    EXPECT_FALSE(plugin("manuscript").makeResourceOfType(RDFSeqClass, false));

    // The URI contains characters that have a meaning in a URL. Put into the query unescaped, "id"
    // would end at "urn:test:a", "b=c" would become a second parameter and "d" the fragment.
    qv::Ref<RDFResource> odd = model.createResource("urn:test:a&b=c#d", QVSectionSheetClass);
    qv::Ref<RDFResource> folder = model.createResource(QString(), RDFSeqClass);
    qv::Ref<RDFResource> note = model.createResource(QString(), QVNoteClass);
    // The table holds bare pointers. The references declared above own the resources and have to
    // stay in scope until the loop is done.
    const std::pair<RDFResource*, QString> pages[] = {
        { folder.ptr(), "/global/content/Sections.xml" },
        { odd.ptr(), "/global/content/Section.html" },
        { scene.ptr(), "/global/content/Scene.html" },
        { note.ptr(), QString() },
    };
    for (const auto& [resource, page] : pages) {
        const QUrl url = plugin("manuscript").urlForResource(*resource);
        // Only the path is compared, so the query that carries the resource's URI doesn't matter
        // here. The note has no sheet, and its URL has an empty path.
        EXPECT_EQ(url.path(), page) << resource->stringValue().toStdString();
        if (!page.isEmpty()) {
            // Full decoding is needed to compare with the raw URI; Qt's default form may leave
            // some characters percent-encoded.
            EXPECT_EQ(QUrlQuery(url).queryItemValue("id", QUrl::FullyDecoded), resource->stringValue()) << "the URI comes back whole";
        }
    }
}

TEST_F(StorySheetPluginsTest, EachPageGetsItsControllerAndThePlotShowsNoneBeforeItsModel)
{
    struct Case {
        const char* plugin;
        const char* url;
        const char* controller; // null: none
    };
    // Section and scene pages share a controller class. The last two rows get none: the folder
    // page, and a setting page put to the character plug-in, since a plug-in answers for its own
    // pages and not for those of another.
    const Case cases[] = {
        { "character", "chrome:/global/content/Character.html?id=urn:x", "CharacterController" },
        { "setting", "chrome:/global/content/Setting.html?id=urn:x", "SettingController" },
        { "plot", "chrome:/global/content/PlotPoint.html?id=urn:x", "PlotPointController" },
        { "manuscript", "chrome:/global/content/Section.html?id=urn:x", "SectionController" },
        { "manuscript", "chrome:/global/content/Scene.html?id=urn:x", "SectionController" },
        { "manuscript", "chrome:/global/content/Sections.xml?id=urn:x", nullptr },
        { "character", "chrome:/global/content/Setting.html?id=urn:x", nullptr },
    };
    for (const Case& each : cases) {
        const qv::RefPtr<qv::Object> controller = plugin(each.plugin).controllerForURL(QUrl(each.url));
        // A missing controller and a null entry in the table both become an empty string, so one
        // comparison covers both kinds of row.
        EXPECT_EQ(controller ? controller->className() : QString(), each.controller ? QString::fromUtf8(each.controller) : QString()) << each.url;
        // Casting a null pointer gives null, so the rows without a controller skip these checks.
        // The others must remember the very plug-in and URL they were made for.
        if (auto* sheet = dynamic_cast<StorySheetController*>(controller.get())) {
            EXPECT_EQ(sheet->plugin(), &plugin(each.plugin));
            EXPECT_EQ(sheet->url(), QUrl(each.url));
        }
    }

    // Before the project is read: the plot shows nothing, the others a controller without a model.
    qv::Ref<PlotPlugin> plot = qv::make<PlotPlugin>();
    // This plug-in was created outside a project and never given a model, the state before reading
    // is complete. The plot returns no controller at all in that state.
    EXPECT_FALSE(plot->controllerForURL(QUrl("chrome:/global/content/PlotPoint.html?id=urn:x")));
    qv::Ref<CharacterPlugin> characters = qv::make<CharacterPlugin>();
    const qv::RefPtr<qv::Object> early = characters->controllerForURL(QUrl("chrome:/global/content/Character.html?id=urn:x"));
    ASSERT_TRUE(early);
    // Both halves matter to callers: the controller exists early, but it has neither a model nor a
    // document until the plug-in gets its model.
    EXPECT_FALSE(dynamic_cast<StorySheetController&>(*early).model());
    EXPECT_FALSE(dynamic_cast<StorySheetController&>(*early).xmlDocument()) << "nothing to show without a model";
}

TEST_F(StorySheetPluginsTest, ExportRendersTheSheetAndKeepsItsControllersUntilTheLoopTurns)
{
    auto& characters = dynamic_cast<StorySheetPlugin&>(plugin("character"));
    // The characters are not inserted anywhere, since an export works from the resource alone.
    const qv::Ref<RDFResource> anna = made(characters, QVCharacterClass, false);
    anna->setTitle("Anna Quell");
    const qv::Ref<RDFResource> ben = made(characters, QVCharacterClass, false);

    // Both exports run before the event loop gets a turn, so the controllers of the first are
    // still held when the second adds its own.
    const qv::ValueDictionary first = characters.exportableObjectForResource(anna, document->temporaryDirectory());
    const qv::ValueDictionary second = characters.exportableObjectForResource(ben, document->temporaryDirectory());
    auto* text = first.value("NSTextStorage").object<qv::TextStorage>();
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->string().contains("Anna Quell")) << text->string().toStdString();
    EXPECT_TRUE(first.value("DocumentAttributes").toDictionary().isEmpty());
    EXPECT_TRUE(second.contains("NSTextStorage"));
    ASSERT_TRUE(characters.exportControllers());
    // Each export contributes one controller, so two exports give a size of 2. A list replaced by
    // the second call would hold just 1.
    EXPECT_EQ(characters.exportControllers()->size(), 2) << "one list for the turn";

    // The release waits for the event loop. Until this call the controllers have to stay alive;
    // afterwards the list itself is gone, not merely empty.
    QCoreApplication::processEvents();
    EXPECT_FALSE(characters.exportControllers()) << "released once the loop turned";
    qv::Ref<RDFResource> note = model.createResource(QString(), QVNoteClass);
    // A note has no manuscript sheet, so there is nothing to render and the dictionary comes back
    // empty.
    EXPECT_TRUE(dynamic_cast<StorySheetPlugin&>(plugin("manuscript")).exportableObjectForResource(note, QString()).isEmpty());
}

TEST_F(StorySheetPluginsTest, EachPluginsImageIsThePictureTheProgramShipsForItsItems)
{
    // The table ties each plug-in to an item type and to the base name of the SVG file in the
    // installed icons folder.
    const struct {
        const char* plugin;
        QString type;
        const char* picture;
    } cases[] = {
        { "manuscript", QVSectionSheetClass, "Section" },
        { "plot", QVPlotPointClass, "Plot" },
        { "character", QVCharacterClass, "Characters" },
        { "setting", QVSettingClass, "Setting" },
    };
    for (const auto& c : cases) {
        QImageReader reader(ChromeResolver::installedResourcesFolder() + "/icons/" + c.picture + ".svg", "svg");
        // The size is set before reading, so the vector drawing is rendered at 32 by 32 directly
        // and not scaled afterwards, which would change pixels and break the exact comparison.
        reader.setScaledSize(QSize(32, 32));
        // QImage equality takes the pixel format into account, so all the images compared are
        // brought to the same one first.
        const QImage shipped = reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // Two null images compare as equal, so a missing file could otherwise let the comparisons
        // below pass.
        ASSERT_FALSE(shipped.isNull()) << c.picture;
        const QImage image = plugin(c.plugin).resourceImage();
        EXPECT_EQ(image.convertToFormat(QImage::Format_ARGB32_Premultiplied), shipped) << c.plugin;
        EXPECT_EQ(ProjectItemIcons::shared().iconForType(c.type).pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), shipped)
            << "outlines and cards draw the same picture for " << c.plugin;
        // A look at each picture, for the eye (kept outside the repository).
        if (const QString shots = qEnvironmentVariable("QV_SHEET_SHOTS"); !shots.isEmpty()) {
            QDir().mkpath(shots);
            image.scaled(96, 96).save(shots + "/icon-" + c.picture + ".png");
        }
    }
}

} // namespace
