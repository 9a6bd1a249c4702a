// The menu of "Add " items that the styled editor fills, as its delegate, from the text's outline
// template each time the menu opens.

#include "QVAppKit/editors/editor/styled/QVStyledPageController.h"

#include "platform/ui/menu/Menu.h"
#include "platform/ui/menu/MenuItem.h"

#include <gtest/gtest.h>

namespace {

qv::Value level(const char* name, qint64 headingLevel)
{
    return qv::Value(qv::ValueDictionary { { QStringLiteral("displayName"), QString::fromUtf8(name) },
        { QStringLiteral("level"), headingLevel } });
}

TEST(StyledEditorAddMenu, OneItemPerTemplateLevelSentToTheFirstResponder)
{
    QVStyledPageController controller;
    const qv::ValueArray levels { level("Body Text", 0), level("Act", 1) };
    controller.setOutlineTemplate(levels);
    qv::Menu menu(QStringLiteral("Add"));
    menu.addItem(QStringLiteral("stale"), QStringLiteral("stale"));
    menu.setDelegate(&controller);
    emit menu.aboutToShow(); // what opening the menu does

    QStringList titles;
    for (QAction* action : menu.actions()) {
        auto* item = dynamic_cast<qv::MenuItem*>(action);
        ASSERT_TRUE(item);
        titles << item->title();
        EXPECT_EQ(item->action(), QStringLiteral("addItem"));
        EXPECT_EQ(item->target(), nullptr);
        EXPECT_TRUE(item->keyEquivalent().isEmpty());
    }
    EXPECT_EQ(titles, (QStringList { QStringLiteral("Add Body Text"), QStringLiteral("Add Act") }));
    EXPECT_EQ(dynamic_cast<qv::MenuItem*>(menu.actions().at(1))->representedObject().toDictionary(), levels.at(1).toDictionary());

    // The menu follows a changed template the next time it opens.
    controller.setOutlineTemplate({ level("Chapter", 1) });
    emit menu.aboutToShow();
    ASSERT_EQ(menu.actions().size(), 1);
    EXPECT_EQ(dynamic_cast<qv::MenuItem*>(menu.actions().first())->title(), QStringLiteral("Add Chapter"));
    menu.setDelegate(nullptr);
}

} // namespace
