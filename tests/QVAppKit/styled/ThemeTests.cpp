// The current theme and the notices of its changes.

#include "QVAppKit/themes/QXThemeRegistry.h"

#include "platform/foundation/NotificationCenter.h"

#include <gtest/gtest.h>

namespace {

// Collects the keys of theme-change notices while it lives.
struct ThemeNotices {
    ThemeNotices()
    {
        // The observer is registered under this struct's address and with no particular sender, so
        // a notice from whichever theme posts it lands in the lists.
        qv::NotificationCenter::defaultCenter().addObserver(this, QXThemeDidChangeNotification, nullptr, [this](const qv::Notification& notice) {
            keys.append(notice.userInfo.value(QXThemeChangedKeyKey).toString());
            // Bare pointers, kept only to compare identities; the list does not hold the theme
            // alive.
            senders.append(notice.object.get());
        });
    }
    // The block above captured this, so it has to be unregistered before the struct's memory goes.
    ~ThemeNotices() { qv::NotificationCenter::defaultCenter().removeObserver(this); }
    QStringList keys;
    QList<const qv::Object*> senders;
};

} // namespace

TEST(ThemeTests, ANewThemeIsLight)
{
    auto theme = QXTheme::create();
    EXPECT_FALSE(theme->darkMode());
    EXPECT_EQ(theme->textEditorAppearance(), QXTheme::AppearanceNone);
    EXPECT_EQ(theme->headerBarBorderColor(), QColor(QStringLiteral("#d5d5d5")));
    EXPECT_GT(theme->paperColor().lightness(), theme->pageBackgroundColor().lightness());
}

TEST(ThemeTests, EachChangedSettingIsAnnouncedWithItsKeyAndAnEqualValueIsNot)
{
    auto theme = QXTheme::create();
    // Made after the theme, so that only the setters below are recorded.
    ThemeNotices notices;
    theme->setDarkMode(true);
    // An equal value posts nothing: the six setter calls here leave four keys.
    theme->setDarkMode(true);
    theme->setTextEditorAppearance(QXTheme::AppearanceDark);
    theme->setPageBackgroundColor(QColor(Qt::black));
    theme->setPageBackgroundColor(QColor(Qt::black));
    theme->setCommentHighlightColor(QColor(Qt::yellow));
    EXPECT_EQ(notices.keys, (QStringList { QStringLiteral("darkMode"), QStringLiteral("textEditorAppearance"), QXTheme::Key::pageBackgroundColor, QXTheme::Key::commentHighlightColor }));
    EXPECT_EQ(notices.senders.first(), theme.ptr());
    // No setter for the border was called; dark mode alone moves it off the light value.
    EXPECT_NE(theme->headerBarBorderColor(), QColor(QStringLiteral("#d5d5d5")));
}

TEST(ThemeTests, MakingAnotherThemeCurrentAnnouncesThatEveryKeyChanged)
{
    QXThemeRegistry& registry = QXThemeRegistry::sharedRegistry();
    // The registry is shared by the whole process, so the theme it had is held by a reference here
    // and put back at the end.
    qv::Ref<QXTheme> previous(registry.theme());
    auto dark = QXTheme::create();
    dark->setDarkMode(true);
    // Created after setDarkMode, or the key "darkMode" would come before the one expected below.
    ThemeNotices notices;
    registry.setCurrentTheme(dark);
    registry.setCurrentTheme(dark);
    EXPECT_EQ(&QXThemeRegistry::currentTheme(), dark.ptr());
    EXPECT_EQ(notices.keys, QStringList { QXThemeAllKeysChangedKey });
    EXPECT_EQ(notices.senders, QList<const qv::Object*> { dark.ptr() });
    registry.setCurrentTheme(previous);
}
