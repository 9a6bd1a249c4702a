// The placeholder editor: its default text, a message that the factory gives, and a background that
// follows the theme's storyboard background while it is shown.

#include "QuorvelApp/editors/factory/QXUnsupportedResourceController.h"

#include "QVAppKit/views/themes/QXTheme.h"
#include "QVAppKit/views/themes/QXThemeRegistry.h"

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

// The background is the theme's storyboard background; it is painted again for the storyboard keys, dark
// mode and a change of all keys, and not for the page background.
TEST(UnsupportedResourceControllerTests, TheBackgroundFollowsTheThemesStoryboardBackground)
{
    QXTheme& theme = QXThemeRegistry::currentTheme();
    const QColor storyboardBefore = theme.storyboardBackgoundColor();
    const QColor pageBefore = theme.pageBackgroundColor();
    qv::Ref<QXUnsupportedResourceController> placeholder = qv::make<QXUnsupportedResourceController>();
    QWidget* view = placeholder->historyContentView();
    EXPECT_EQ(view->palette().color(QPalette::Window), storyboardBefore);

    theme.setStoryboardBackgroundColor(QColor(0x20, 0x20, 0x24));
    EXPECT_EQ(view->palette().color(QPalette::Window), QColor(0x20, 0x20, 0x24)) << "repainted for the storyboard colour";
    EXPECT_EQ(view->palette().color(QPalette::WindowText), QColor(Qt::white)) << "readable on a dark background";

    struct Case {
        QString key;
        bool repaints;
    };
    const Case cases[] = { { QXThemeStoryboardBackgroundKey, true }, { QXThemeStoryboardBackgroundColorKey, true },
        { QXThemeStoryboardBackgroundImagePathKey, true }, { QXThemeStoryboardBackgroundShouldUseImageKey, true }, { QXThemeDarkModeKey, true },
        { QXThemeAllKeysChangedKey, true }, { QXTheme::Key::pageBackgroundColor, false } };
    for (const Case& change : cases) {
        // A colour changed behind the theme's back: only a repaint shows it.
        QPalette stale = view->palette();
        stale.setColor(QPalette::Window, Qt::magenta);
        view->setPalette(stale);
        placeholder->themeDidChange(change.key);
        EXPECT_EQ(view->palette().color(QPalette::Window) != QColor(Qt::magenta), change.repaints) << change.key.toStdString();
    }
    theme.setPageBackgroundColor(QColor(0xe0, 0xd0, 0xc0));
    EXPECT_NE(view->palette().color(QPalette::Window), QColor(0xe0, 0xd0, 0xc0)) << "the page background is not the placeholder's";

    theme.setPageBackgroundColor(pageBefore);
    theme.setStoryboardBackgroundColor(storyboardBefore);
}
