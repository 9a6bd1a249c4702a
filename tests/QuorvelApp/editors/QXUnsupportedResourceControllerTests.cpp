// The placeholder editor: its default text, a message that the factory gives, and a background that
// follows the theme's board background while it is shown.

#include "QuorvelApp/editors/QXUnsupportedResourceController.h"

#include "QVAppKit/themes/QXTheme.h"
#include "QVAppKit/themes/QXThemeRegistry.h"

#include <gtest/gtest.h>

#include <QLabel>

TEST(UnsupportedResourceControllerTests, ShowsItsMessageOrTheDefaultText)
{
    qv::Ref<QXUnsupportedResourceController> plain = qv::make<QXUnsupportedResourceController>();
    auto* label = dynamic_cast<QLabel*>(plain->historyContentView());
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "An editor is not available for this item.");
    plain->setMessage("A storyboard editor is not available for this item.");
    EXPECT_EQ(label->text(), "A storyboard editor is not available for this item.");
    EXPECT_EQ(plain->message(), "A storyboard editor is not available for this item.");
}

TEST(UnsupportedResourceControllerTests, TheBackgroundFollowsTheThemesBoardBackground)
{
    QXTheme& theme = QXThemeRegistry::currentTheme();
    const QColor before = theme.pageBackgroundColor();
    qv::Ref<QXUnsupportedResourceController> placeholder = qv::make<QXUnsupportedResourceController>();
    QWidget* view = placeholder->historyContentView();
    EXPECT_EQ(view->palette().color(QPalette::Window), before);

    theme.setPageBackgroundColor(QColor(0x20, 0x20, 0x24));
    EXPECT_EQ(view->palette().color(QPalette::Window), QColor(0x20, 0x20, 0x24)) << "repainted when the theme changes";
    EXPECT_EQ(view->palette().color(QPalette::WindowText), QColor(Qt::white)) << "readable on a dark background";

    theme.setPageBackgroundColor(before);
}
