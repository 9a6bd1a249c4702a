/*
 * Checks that a font file added to or removed from a user font folder reaches the system catalog,
 * that Qt knows the added family, and that each such change posts one notification. The fixture
 * counts FontSetDidChangeNotification in notices. One test calls FontSetWatcher::refresh() by
 * hand, the other lets a live watcher find the change through the event loop. Both fonts are
 * renamed copies of an installed face.
 */
#include "../../support/TemporaryUserFonts.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/text/FontCatalog.h"
#include "platform/text/FontSetChanges.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFontDatabase>
#include <QThread>

#include <gtest/gtest.h>

namespace {

using namespace qv;

class FontSetChangesTest : public testing::Test {
protected:
    void SetUp() override
    {
        NotificationCenter::defaultCenter().addObserver(this, FontSetDidChangeNotification, nullptr, [this](const Notification&) { ++notices; });
    }
    // The observer's closure holds this, so it has to be removed before the fixture is destroyed.
    void TearDown() override { NotificationCenter::defaultCenter().removeObserver(this); }

    static bool catalogHas(const QString& family) { return FontCatalog::system().familyNames().contains(family); }

    testsupport::TemporaryUserFonts fonts;
    int notices { 0 };
};

TEST_F(FontSetChangesTest, AFontInstalledWhileRunningJoinsTheCatalogAndQtAndLeavesWhenRemoved)
{
    const QString family = QStringLiteral("Quorvel Fresh Face");
    const std::optional<QByteArray> font = testsupport::renamedInstalledFace(family);
    ASSERT_TRUE(font) << "no installed TrueType face to copy";
    ASSERT_FALSE(catalogHas(family));

    // A refresh without a change posts nothing, so the later counts of 1 and 2 belong to the
    // install and the removal.
    FontSetWatcher::refresh();
    EXPECT_EQ(notices, 0) << "nothing changed";

    fonts.install(QStringLiteral("fresh.ttf"), *font);
    FontSetWatcher::refresh();
    EXPECT_TRUE(catalogHas(family));
    EXPECT_EQ(notices, 1);
    EXPECT_TRUE(QFontDatabase::families().contains(family)) << "Qt draws it";

    ASSERT_TRUE(fonts.remove(QStringLiteral("fresh.ttf")));
    FontSetWatcher::refresh();
    EXPECT_FALSE(catalogHas(family));
    EXPECT_EQ(notices, 2);
}

TEST_F(FontSetChangesTest, TheWatcherSeesAFontCopiedIntoAFontFolder)
{
    const QString family = QStringLiteral("Quorvel Watched Face");
    const std::optional<QByteArray> font = testsupport::renamedInstalledFace(family);
    ASSERT_TRUE(font);
    FontSetWatcher watcher;
    fonts.install(QStringLiteral("watched.ttf"), *font);
    // The watcher waits for the copying to settle; the notice comes once the event loop has run.
    const QDeadlineTimer deadline(10000);
    // The loop leaves at the first notice; the ten seconds only limit how long a failing run
    // waits.
    while (notices == 0 && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
    EXPECT_EQ(notices, 1);
    EXPECT_TRUE(catalogHas(family));
}

} // namespace
