#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RegularFile.h"
#include "platform/text/FontCatalog.h"
#include "platform/text/FontSetChanges.h"
#include "platform/text/SfntFaceNames.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFontDatabase>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

using namespace qv;

// A copy of an installed TrueType face under a family name no system has.
std::optional<QByteArray> renamedInstalledFace(const QString& family)
{
    for (const FontFace& face : FontCatalog::system().faces()) {
        if (!face.file.endsWith(QStringLiteral(".ttf"), Qt::CaseInsensitive))
            continue;
        const Result<QByteArray> data = RegularFile::read(face.file);
        if (!data)
            continue;
        if (auto renamed = sfntWithFaceNames(*data, { family, QStringLiteral("Regular"), family + QStringLiteral(" Regular"), QString(family).remove(u' ') + QStringLiteral("-Regular"), false, false }))
            return renamed;
    }
    return std::nullopt;
}

// Points fontconfig's user folders at a folder of the test's own, and back again at the end.
class FontSetChangesTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        savedData = qgetenv("XDG_DATA_HOME");
        savedCache = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")).toUtf8());
        ASSERT_TRUE(QDir().mkpath(fontFolder()));
        NotificationCenter::defaultCenter().addObserver(this, FontSetDidChangeNotification, nullptr, [this](const Notification&) { ++notices; });
    }
    void TearDown() override
    {
        NotificationCenter::defaultCenter().removeObserver(this);
        savedData.isNull() ? qunsetenv("XDG_DATA_HOME") : qputenv("XDG_DATA_HOME", savedData);
        savedCache.isNull() ? qunsetenv("XDG_CACHE_HOME") : qputenv("XDG_CACHE_HOME", savedCache);
        FontSetWatcher::refresh(); // the system's fonts as they were
    }

    QString fontFolder() const { return home.filePath(QStringLiteral("data/fonts")); }
    void install(const QString& name, const QByteArray& font)
    {
        QFile file(fontFolder() + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(font), font.size());
    }
    static bool catalogHas(const QString& family) { return FontCatalog::system().familyNames().contains(family); }

    QTemporaryDir home;
    QByteArray savedData;
    QByteArray savedCache;
    int notices { 0 };
};

TEST_F(FontSetChangesTest, AFontInstalledWhileRunningJoinsTheCatalogAndQtAndLeavesWhenRemoved)
{
    const QString family = QStringLiteral("Quorvel Fresh Face");
    const std::optional<QByteArray> font = renamedInstalledFace(family);
    ASSERT_TRUE(font) << "no installed TrueType face to copy";
    ASSERT_FALSE(catalogHas(family));

    FontSetWatcher::refresh();
    EXPECT_EQ(notices, 0) << "nothing changed";

    install(QStringLiteral("fresh.ttf"), *font);
    FontSetWatcher::refresh();
    EXPECT_TRUE(catalogHas(family));
    EXPECT_EQ(notices, 1);
    EXPECT_TRUE(QFontDatabase::families().contains(family)) << "Qt draws it";

    ASSERT_TRUE(QFile::remove(fontFolder() + QStringLiteral("/fresh.ttf")));
    FontSetWatcher::refresh();
    EXPECT_FALSE(catalogHas(family));
    EXPECT_EQ(notices, 2);
}

TEST_F(FontSetChangesTest, TheWatcherSeesAFontCopiedIntoAFontFolder)
{
    const QString family = QStringLiteral("Quorvel Watched Face");
    const std::optional<QByteArray> font = renamedInstalledFace(family);
    ASSERT_TRUE(font);
    FontSetWatcher watcher;
    install(QStringLiteral("watched.ttf"), *font);
    // The watcher waits for the copying to settle; the notice comes once the event loop has run.
    const QDeadlineTimer deadline(10000);
    while (notices == 0 && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
    EXPECT_EQ(notices, 1);
    EXPECT_TRUE(catalogHas(family));
}

} // namespace
