#pragma once

// A writer's home of the test's own while a WriterHome lives: HOME and XDG_CONFIG_HOME in a temporary
// folder, with the documents folder the desktop names in user-dirs.dirs ("Writing"), a folder "Drafts"
// beside it, and the working folder in a third one ("started-here"), as for a program started from a
// terminal or a launcher somewhere else. The caller's environment and working folder are back after.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

class WriterHome {
public:
    WriterHome()
        : m_savedHome(qgetenv("HOME"))
        , m_savedConfig(qgetenv("XDG_CONFIG_HOME"))
        , m_savedWorkingFolder(QDir::currentPath())
    {
        for (const char* folder : { ".config", "Writing", "Drafts", "started-here" })
            QDir(m_home.path()).mkpath(QLatin1String(folder));
        QFile places(filePath(QStringLiteral(".config/user-dirs.dirs")));
        if (places.open(QIODevice::WriteOnly))
            places.write("XDG_DOCUMENTS_DIR=\"$HOME/Writing\"\n");
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", filePath(QStringLiteral(".config")).toUtf8());
        QDir::setCurrent(filePath(QStringLiteral("started-here")));
    }
    ~WriterHome()
    {
        QDir::setCurrent(m_savedWorkingFolder);
        m_savedHome.isNull() ? qunsetenv("HOME") : qputenv("HOME", m_savedHome);
        m_savedConfig.isNull() ? qunsetenv("XDG_CONFIG_HOME") : qputenv("XDG_CONFIG_HOME", m_savedConfig);
    }
    WriterHome(const WriterHome&) = delete;
    WriterHome& operator=(const WriterHome&) = delete;

    QString path() const { return m_home.path(); }
    QString filePath(const QString& name) const { return QDir(m_home.path()).filePath(name); }
    QString documents() const { return filePath(QStringLiteral("Writing")); }
    QString drafts() const { return filePath(QStringLiteral("Drafts")); }

private:
    QTemporaryDir m_home;
    const QByteArray m_savedHome;
    const QByteArray m_savedConfig;
    const QString m_savedWorkingFolder;
};
