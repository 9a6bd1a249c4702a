// A feature an owner adds to the styled editor: it is asked after the editor's own features, a command it
// answers goes no further, a change it refuses leaves the text alone, and its context-menu items come last.

#include "StyledTestSupport.h"

#include <QMenu>
#include <QTest>

using namespace styled;

namespace {

// Counts the commands it sees, takes "insertBacktab:", refuses edits while asked to, and adds a menu item.
class ProbeFeature : public QVEditorFeature {
public:
    using QVEditorFeature::QVEditorFeature;
    bool doCommand(qv::TextView&, const QString& selector) override
    {
        commands.append(selector);
        return selector == QLatin1String("insertBacktab:");
    }
    bool shouldChangeText(qv::TextView&, const QList<qv::Range>&, const std::optional<QStringList>&) override { return !refuse; }
    void addContextMenuItems(qv::TextView&, QMenu& menu, qint64) override { menu.addAction(QStringLiteral("Probe")); }

    QStringList commands;
    bool refuse { false };
};

struct EditorFeatures : ::testing::Test {
    TemporaryDefaults defaults;
    Screenplay play;
    qv::Range heading = play.add(QStringLiteral("INT. HOUSE - DAY"), "Scene_20_Heading");
    qv::Range action = play.add(QStringLiteral("Rain."), "Action");
    std::unique_ptr<RecordingController> controller = openScreenplay(play, 0);
    ProbeFeature& probe = controller->addFeature(std::make_unique<ProbeFeature>(*controller));
    qv::TextView& view = *controller->firstTextView();
};

} // namespace

TEST_F(EditorFeatures, OneRegistrationMakesTheControllerAskTheFeature)
{
    EXPECT_EQ(controller->feature<ProbeFeature>(), &probe);

    // Return is the shortcuts' (asked first): the probe never sees it. Backtab reaches the probe.
    view.setSelectedRange({ action.end() - 1, 0 });
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_FALSE(probe.commands.contains(QStringLiteral("insertNewline:")));
    EXPECT_TRUE(controller->textViewDoCommandBySelector(view, QStringLiteral("insertBacktab:")));
    EXPECT_TRUE(probe.commands.contains(QStringLiteral("insertBacktab:")));
    EXPECT_FALSE(controller->textViewDoCommandBySelector(view, QStringLiteral("moveDown:")));

    // A refusal keeps the typed key out of the text.
    const QString before = play.storage->string();
    probe.refuse = true;
    view.setSelectedRange({ action.location, 0 });
    QTest::keyClicks(&view, QStringLiteral("x"));
    EXPECT_EQ(play.storage->string(), before);
    probe.refuse = false;
    QTest::keyClicks(&view, QStringLiteral("x"));
    EXPECT_NE(play.storage->string(), before);

    // The feature's menu items come after the editor's own.
    auto* menu = new QMenu;
    QMenu* shown = controller->textViewMenu(view, menu, 0);
    ASSERT_TRUE(shown);
    ASSERT_FALSE(shown->actions().isEmpty());
    EXPECT_EQ(shown->actions().last()->text(), QStringLiteral("Probe"));
    delete shown;
}
