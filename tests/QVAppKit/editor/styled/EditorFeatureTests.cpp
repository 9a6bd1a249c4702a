// A feature an owner adds to the styled editor: it is asked after the editor's own features, a command it
// answers goes no further, a change it refuses leaves the text alone (the links never see it), its
// context-menu items come last, and link clicks and completion reach it before the editor's own.

#include "StyledTestSupport.h"

#include "QVAppKit/views/controls/QVLinkOpening.h"

#include <QMenu>
#include <QTest>

using namespace styled;

namespace {

// Counts the commands it sees, takes "insertBacktab:", refuses edits while asked to, adds a menu item,
// takes link clicks while asked to, and completes words that start with "z".
class ProbeFeature : public QVKeyHandling, public QVClickHandling, public QVEditChecking, public QVWordCompletion, public QVMenuHandling {
public:
    explicit ProbeFeature(QVEditorContext&) { }
    bool clickedOnLink(QXRolloverTextView&, const qv::Value&, qint64) override { return takeLinks; }
    bool startsCompletion(qv::TextView&, qv::Range, const QString& string) override
    {
        completing = string == QLatin1String("z");
        return completing;
    }
    std::optional<QStringList> completions(qv::TextView&, const QStringList&, qv::Range) override
    {
        return completing ? std::optional<QStringList>(QStringList { QStringLiteral("zebra") }) : std::nullopt;
    }
    bool shouldInsertCompletion(QXRolloverTextView&, const QString&, qv::Range, int movement, bool) override { return movement != refusedMovement; }
    void didInsertCompletion(QXRolloverTextView&, const QString& word, qv::Range, int, bool) override { inserted.append(word); }

    bool doCommand(qv::TextView&, const QString& selector) override
    {
        commands.append(selector);
        return selector == QLatin1String("insertBacktab:");
    }
    bool shouldChangeText(qv::TextView&, const QList<qv::Range>&, const std::optional<QStringList>&) override { return !refuse; }
    void addContextMenuItems(qv::TextView&, QMenu& menu, qint64) override { menu.addAction(QStringLiteral("Probe")); }

    QStringList commands;
    bool refuse { false };
    bool takeLinks { false };
    bool completing { false };
    int refusedMovement { -1 };
    QStringList inserted;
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

TEST_F(EditorFeatures, ARefusedChangeNeverReachesTheLinks)
{
    // The links rewrite a typed "]]" into a link at once: a feature that refuses the bracket must be asked
    // before they act, or the link is made although the change was refused.
    auto model = qv::make<RDFModel>();
    model->createResource(QStringLiteral("file:///wc/chapter-one.xml"), QVNoteClass)->setTitle(QStringLiteral("Chapter One"));
    auto manager = qv::make<QVLinkManager>();
    manager->setModel(model);
    manager->setTextStorage(qv::RefPtr<qv::TextStorage>(play.storage.ptr()));
    controller->setLinkManager(manager);
    view.textChecker().setAutomaticTextReplacementEnabled(false);
    view.setSelectedRange({ action.end() - 1, 0 });
    QTest::keyClicks(&view, QStringLiteral("[[Chapter One]"));
    const QString typed = play.storage->string();
    ASSERT_TRUE(typed.contains(QStringLiteral("[[Chapter One]")));

    probe.refuse = true;
    QTest::keyClicks(&view, QStringLiteral("]"));
    EXPECT_EQ(play.storage->string(), typed);
    EXPECT_TRUE(manager->linkMap().isEmpty()) << "no link was made of the refused bracket";

    probe.refuse = false;
    QTest::keyClicks(&view, QStringLiteral("]"));
    EXPECT_FALSE(play.storage->string().contains(QStringLiteral("[[")));
    EXPECT_EQ(manager->linkMap().size(), 1);
    manager->setLinkMap(std::nullopt);
}

TEST_F(EditorFeatures, LinkClicksAndCompletionGoToAFeatureBeforeTheEditorsOwn)
{
    auto* rollover = dynamic_cast<QXRolloverTextView*>(&view);
    ASSERT_TRUE(rollover);
    auto manager = qv::make<QVLinkManager>();
    manager->setModel(qv::make<RDFModel>());
    controller->setLinkManager(manager);
    QStringList opened;
    QVLinkOpening::setURLOpener([&opened](const QUrl& url) {
        opened.append(url.toString());
        return true;
    });
    const qv::Value web { QStringLiteral("https://example.com/") };
    probe.takeLinks = true;
    EXPECT_TRUE(controller->qvTextViewClickedOnLink(*rollover, web, 0));
    EXPECT_TRUE(opened.isEmpty()) << "a link the feature takes never reaches the links";
    probe.takeLinks = false;
    EXPECT_TRUE(controller->qvTextViewClickedOnLink(*rollover, web, 0));
    EXPECT_EQ(opened, QStringList { QStringLiteral("https://example.com/") });
    QVLinkOpening::setURLOpener(nullptr);

    // "z" is the probe's: it starts completion where the screenplay lists know no word, and its
    // candidates replace the view's own words; other characters are the screenplay lists' again.
    const qv::Range end { action.end() - 1, 0 };
    EXPECT_TRUE(controller->textViewShouldStartCompletionTimer(view, end, QStringLiteral("z")));
    EXPECT_EQ(controller->textViewCompletions(view, { QStringLiteral("own") }, { end.location, 1 }, nullptr), QStringList { QStringLiteral("zebra") });
    EXPECT_FALSE(controller->textViewShouldStartCompletionTimer(view, end, QStringLiteral("q")));
    EXPECT_EQ(controller->textViewCompletions(view, { QStringLiteral("own") }, { end.location, 1 }, nullptr), QStringList { QStringLiteral("own") });

    probe.refusedMovement = 20;
    EXPECT_FALSE(controller->qvTextViewShouldInsertCompletion(*rollover, QStringLiteral("zebra"), end, 20, false));
    EXPECT_TRUE(controller->qvTextViewShouldInsertCompletion(*rollover, QStringLiteral("zebra"), end, 16, true));
    controller->qvTextViewDidInsertCompletion(*rollover, QStringLiteral("zebra"), end, 16, true);
    EXPECT_EQ(probe.inserted, QStringList { QStringLiteral("zebra") });
}
