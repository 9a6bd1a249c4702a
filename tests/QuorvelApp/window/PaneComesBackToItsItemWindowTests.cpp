// A project opens again on what its window showed: a story sheet comes back in its pane as a text does,
// not on the empty "Select a project item".

#include "StorySheetWindowSupport.h"

#include "plugins/CharacterController.h"
#include "plugins/SettingController.h"

namespace {

using windowtest::StorySheetWindowFixture;

class PaneComesBackToItsItem : public StorySheetWindowFixture {
protected:
    template<typename Controller>
    void showsAgainAfterReopening(const QString& card, const QString& fileName)
    {
        MainWindowController& window = newActiveProject();
        QString title;
        Controller* sheet = newStorySheet<Controller>(window, card, title);
        ASSERT_TRUE(sheet && sheet->item());
        MainWindowController* reopened = saveCloseAndReopen(window, fileName);
        ASSERT_TRUE(reopened);
        Controller* again = waitForSheetOf<Controller>(*reopened);
        ASSERT_TRUE(again) << card.toStdString() << " did not come back";
        ASSERT_TRUE(again->item());
        EXPECT_EQ(again->item()->title(), title);
    }
};

TEST_F(PaneComesBackToItsItem, ACharacterSheet)
{
    showsAgainAfterReopening<CharacterController>(QStringLiteral("Character"), QStringLiteral("Character.quorv"));
}

TEST_F(PaneComesBackToItsItem, ASettingSheet)
{
    showsAgainAfterReopening<SettingController>(QStringLiteral("Setting"), QStringLiteral("Setting.quorv"));
}

} // namespace
