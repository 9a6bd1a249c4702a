// The project's story-sheet plug-ins: made once per document in their fixed order, kept by name and by
// the types they serve, told of every model the document reads.

#include "../document/ProjectTestSupport.h"

#include "QuorvelApp/model/plugins/ProjectPlugins.h"
#include "plugins/StorySheetPlugins.h"

#include "QVAppKit/editors/plugins/QVPlugin.h"
#include "QVRDF/RDFConstants.h"
#include "platform/foundation/ClassRegistry.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

// Shared by all the test plug-in classes, so it holds the sum of their notifications, not a count
// per plug-in.
int s_updates = 0;

// Stands for a plug-in class: its name and the types it serves.
template<const char* Name, const char* ClassName>
class TestPlugin : public QVPlugin {
public:
    // Static, so a test can set the types before the registry's factory has made an instance. Each
    // instantiation of the template has its own list.
    static QStringList types;
    QString name() const override { return QString::fromLatin1(Name); }
    std::optional<QStringList> registeredRDFTypes() const override
    {
        // An empty list is reported as no value at all, which is how a plug-in says that it
        // registers no types.
        return types.isEmpty() ? std::nullopt : std::optional<QStringList>(types);
    }
    void noteDocumentUpdated() override { ++s_updates; }
    QString className() const override { return QString::fromLatin1(ClassName); }
};
template<const char* Name, const char* ClassName>
QStringList TestPlugin<Name, ClassName>::types;

// Named arrays, because a string literal cannot be a template argument for a const char*
// parameter. The name and the class name differ: the first is what name() reports, the second is
// the key in the class registry.
constexpr char Manuscript[] = "Manuscript", ManuscriptClass[] = "ManuscriptPlugin";
constexpr char Plot[] = "Plot", PlotClass[] = "PlotPlugin";
constexpr char Character[] = "Character", CharacterClass[] = "CharacterPlugin";
constexpr char Setting[] = "Setting", SettingClass[] = "SettingPlugin";
using ManuscriptPlugin = TestPlugin<Manuscript, ManuscriptClass>;
using PlotPlugin = TestPlugin<Plot, PlotClass>;
using CharacterPlugin = TestPlugin<Character, CharacterClass>;
using SettingPlugin = TestPlugin<Setting, SettingClass>;

class ProjectPluginsTest : public ::testing::Test {
protected:
    projecttest::DataHome home;

    void SetUp() override
    {
        // The lists are static and outlive a test, so they are assigned anew each time, before any
        // document asks a plug-in for its types.
        ManuscriptPlugin::types = { QVSectionSheetClass, QVSceneSheetClass };
        PlotPlugin::types = { QVPlotPointClass };
        CharacterPlugin::types = { QVCharacterClass, QVSettingClass }; // the setting type is taken over below
        SettingPlugin::types = { QVSettingClass };
        register_<ManuscriptPlugin>();
        register_<PlotPlugin>();
        register_<CharacterPlugin>();
        register_<SettingPlugin>();
        s_updates = 0;
    }
    void TearDown() override
    {
        // The program's own plug-ins come back for the tests that follow.
        StorySheetPlugins::registerClasses();
    }
    template<typename T>
    static void register_()
    {
        // className() is a virtual member, so a temporary instance is made just to read the key.
        // The factory makes a new object on each call, which lets every document have plug-ins of
        // its own.
        qv::ClassRegistry::shared().registerClass(T().className(), [] { return qv::RefPtr<qv::Object>(qv::make<T>()); });
    }
};

TEST_F(ProjectPluginsTest, ANewDocumentHasFourPluginsInOrderKeptByNameAndType)
{
    qv::Ref<QuorvelDocument> document = qv::make<QuorvelDocument>();
    ProjectPlugins& plugins = ProjectPlugins::of(*document);

    QStringList names;
    for (const auto& plugin : plugins.orderedPlugins()) {
        names << plugin->name();
        EXPECT_EQ(plugin->document(), document.ptr());
    }
    EXPECT_EQ(names, QStringList({ "Manuscript", "Plot", "Character", "Setting" }));
    QStringList keys = plugins.plugins().keys();
    // Sorted so that the comparison does not depend on the order in which the container returns
    // its keys. The keys are the plug-in names in lower case: "Plot" is found under "plot".
    keys.sort();
    EXPECT_EQ(keys, QStringList({ "character", "manuscript", "plot", "setting" }));

    EXPECT_EQ(plugins.pluginForType(QVSceneSheetClass)->name(), "Manuscript");
    EXPECT_EQ(plugins.pluginForType(QVCharacterClass)->name(), "Character");
    // Character and Setting both list this type. Setting comes later in the order, so its entry
    // replaces the one Character made.
    EXPECT_EQ(plugins.pluginForType(QVSettingClass)->name(), "Setting") << "a type registered twice goes to the later plug-in";
    EXPECT_FALSE(plugins.pluginForType(QVImageClass));
}

TEST_F(ProjectPluginsTest, PluginsLearnOfEveryModelTheDocumentReadsAndStayTheSame)
{
    qv::Ref<QuorvelDocument> document = projecttest::makeEmptyProject<QuorvelDocument>();
    // A copy of the list whose references keep the plug-ins alive. Their addresses therefore
    // cannot be reused, and equal pointers below really mean the same objects.
    const QList<qv::Ref<QVPlugin>> before = ProjectPlugins::of(*document).orderedPlugins();
    QTemporaryDir saved;
    const QUrl url = QUrl::fromLocalFile(saved.path() + "/P.quorv");
    document->cleanUp().ensureProjectResources();
    // A false result means the save reported no error. The file must exist before it can be read
    // back.
    ASSERT_FALSE(projecttest::saveDocument(*document, url));

    // Cleared here so that updates from making and saving the project do not count, just those
    // from the read.
    s_updates = 0;
    qv::Error error;
    ASSERT_TRUE(document->readFromURL(url, QVProjectDocumentType, &error)) << error.message().toStdString();
    // Four plug-ins share the counter, so one notification for each adds up to 4.
    EXPECT_EQ(s_updates, 4) << "each plug-in once";
    const QList<qv::Ref<QVPlugin>> after = ProjectPlugins::of(*document).orderedPlugins();
    ASSERT_EQ(after.size(), before.size());
    for (qsizetype i = 0; i < after.size(); ++i)
        EXPECT_EQ(after[i].ptr(), before[i].ptr());
}

TEST_F(ProjectPluginsTest, ClassesNotInTheProgramAreLeftOut)
{
    // Takes the place of the factory registered in SetUp under the same name. It returns null, as
    // for a class that cannot be made, so the document ends up with 4 - 1 = 3 plug-ins.
    qv::ClassRegistry::shared().registerClass(QStringLiteral("PlotPlugin"), [] { return qv::RefPtr<qv::Object>(); });
    qv::Ref<QuorvelDocument> document = qv::make<QuorvelDocument>();
    ProjectPlugins& plugins = ProjectPlugins::of(*document);
    EXPECT_EQ(plugins.orderedPlugins().size(), 3);
    // Plot was the one plug-in listing this type, so with it left out the lookup finds nothing.
    EXPECT_FALSE(plugins.pluginForType(QVPlotPointClass));
}

} // namespace
