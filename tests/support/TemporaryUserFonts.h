#pragma once

// A user font folder of the test's own: fontconfig's user folders ($XDG_DATA_HOME/fonts, and its cache)
// point into a temporary folder while the object lives, so a test can install a font as a writer would
// and see the program take it up. On destruction the environment is put back and the catalog read again.

#include "platform/foundation/RegularFile.h"
#include "platform/text/FontCatalog.h"
#include "platform/text/FontSetChanges.h"
#include "platform/text/SfntFaceNames.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace testsupport {

// A copy of an installed TrueType face under a family name no system has.
inline std::optional<QByteArray> renamedInstalledFace(const QString& family)
{
    for (const qv::FontFace& face : qv::FontCatalog::system().faces()) {
        if (!face.file.endsWith(QStringLiteral(".ttf"), Qt::CaseInsensitive))
            continue;
        const qv::Result<QByteArray> data = qv::RegularFile::read(face.file);
        if (!data)
            continue;
        const qv::SfntFaceNames names { family, QStringLiteral("Regular"), family + QStringLiteral(" Regular"), QString(family).remove(u' ') + QStringLiteral("-Regular"), false, false };
        if (auto renamed = qv::sfntWithFaceNames(*data, names))
            return renamed;
    }
    return std::nullopt;
}

class TemporaryUserFonts {
public:
    TemporaryUserFonts()
        : m_savedData(qgetenv("XDG_DATA_HOME"))
        , m_savedCache(qgetenv("XDG_CACHE_HOME"))
    {
        EXPECT_TRUE(m_home.isValid());
        qputenv("XDG_DATA_HOME", m_home.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CACHE_HOME", m_home.filePath(QStringLiteral("cache")).toUtf8());
        EXPECT_TRUE(QDir().mkpath(folder()));
    }
    ~TemporaryUserFonts()
    {
        m_savedData.isNull() ? qunsetenv("XDG_DATA_HOME") : qputenv("XDG_DATA_HOME", m_savedData);
        m_savedCache.isNull() ? qunsetenv("XDG_CACHE_HOME") : qputenv("XDG_CACHE_HOME", m_savedCache);
        qv::FontSetWatcher::refresh(); // the system's fonts as they were
    }
    TemporaryUserFonts(const TemporaryUserFonts&) = delete;
    TemporaryUserFonts& operator=(const TemporaryUserFonts&) = delete;

    QString folder() const { return m_home.filePath(QStringLiteral("data/fonts")); }
    void install(const QString& name, const QByteArray& font) const
    {
        QFile file(folder() + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(font), font.size());
    }
    bool remove(const QString& name) const { return QFile::remove(folder() + u'/' + name); }

private:
    QTemporaryDir m_home;
    QByteArray m_savedData;
    QByteArray m_savedCache;
};

} // namespace testsupport
