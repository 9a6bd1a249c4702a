// A text whose item has a word-count goal shows how far it has come in the status bar, after its word
// count: a 96 × 26 bar at the text's words over the goal, full for a goal of 0, and unchanged by a count
// taken while text is selected.

#include "TextEditorWindowSupport.h"

#include "QuorvelApp/editors/texteditor/QXTextController.h"

#include "QVAppKit/views/statusbar/QXPlacardView.h"
#include "QVAppKit/views/statusbar/QXStatusOptions.h"

#include "QVRDF/RDFResource.h"

#include "platform/foundation/NotificationCenter.h"

namespace {

class TextGoalPlacard : public windowtest::TextEditorWindowFixture {
protected:
    // The window's status bar asks the shown editor for its placards again, as it does for a new item.
    static QXProgressPlacardView* shownProgressPlacard(MainWindowController& window)
    {
        qv::NotificationCenter::defaultCenter().post(QXToolbarStatusViewNeedsUpdateNotification);
        QCoreApplication::processEvents();
        auto* placard = window.window()->findChild<QXProgressPlacardView*>(QStringLiteral("textProgressPlacard"));
        return placard && placard->isVisible() ? placard : nullptr;
    }
};

TEST_F(TextGoalPlacard, ATextWithAGoalShowsItsProgressAfterItsWordCount)
{
    MainWindowController& window = newProject();
    qv::TextView* text = newText(window);
    ASSERT_TRUE(text);
    QTest::keyClicks(text, "lamp post by the harbour wall");
    QXTextController* editor = editorOf(window);
    ASSERT_TRUE(editor && editor->resource());
    EXPECT_FALSE(shownProgressPlacard(window)) << "no goal, no bar";

    editor->resource()->setValueForKey(QStringLiteral("24"), QStringLiteral("wordCountGoal"));
    QXProgressPlacardView* placard = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (placard = shownProgressPlacard(window)) != nullptr; }, 2000));
    EXPECT_EQ(placard->width(), 96) << "made 96 × 26; the bar gives it its own height";
    EXPECT_DOUBLE_EQ(placard->progress(), 0.25) << "6 of 24 words";

    // Six more words; then a selection counts only its words and leaves the bar alone.
    QTest::keyClicks(text, " and the lamp went out again");
    EXPECT_TRUE(QTest::qWaitFor([&] { return placard->progress() == 0.5; }, 2000)) << placard->progress();
    text->setSelectedRange({ 0, 4 });
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(placard->progress(), 0.5);

    const struct {
        const char* goal;
        double progress;
    } cases[] = { { "6", 1.0 }, { "0", 1.0 }, { "120", 0.1 } };
    text->setSelectedRange({ text->string().size(), 0 });
    for (const auto& c : cases) {
        editor->resource()->setValueForKey(QString::fromLatin1(c.goal), QStringLiteral("wordCountGoal"));
        editor->updateWordCountProgressPlacard(editor->wordCount());
        EXPECT_DOUBLE_EQ(placard->progress(), c.progress) << "goal " << c.goal;
    }
}

} // namespace
