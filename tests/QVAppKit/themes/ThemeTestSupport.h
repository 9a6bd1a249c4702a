#pragma once

// A scratch Themes folder with a registry and a defaults store of its own, and a recorder of theme notices.

#include "QVAppKit/views/themes/QXThemeRegistry.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPalette>
#include <QTemporaryDir>

namespace ThemeTesting {

struct ThemeFolder {
    QTemporaryDir scratch;
    qv::Ref<qv::UserDefaults> defaults = qv::make<qv::UserDefaults>(scratch.filePath(QStringLiteral("defaults")));
    QString themes = scratch.filePath(QStringLiteral("Themes"));
    qv::Ref<QXThemeRegistry> registry = makeRegistry();

    qv::Ref<QXThemeRegistry> makeRegistry() { return qv::make<QXThemeRegistry>(themes, *defaults); }
    // A new default theme that saves into this folder.
    qv::Ref<QXTheme> newTheme() const
    {
        auto theme = QXTheme::create();
        theme->setRegistry(registry.ptr());
        return theme;
    }
    QString path(const QString& name) const { return themes + u'/' + name; }
    // Writes a theme folder holding the given "theme.plist" text.
    QString writeThemeFolder(const QString& name, const QByteArray& plist) const
    {
        QDir().mkpath(path(name));
        QFile file(path(name) + QStringLiteral("/theme.plist"));
        if (file.open(QIODevice::WriteOnly))
            file.write(plist);
        return path(name);
    }
};

inline QByteArray plistWithEntries(const QString& entries)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                          "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\"><dict>%1</dict></plist>\n")
        .arg(entries)
        .toUtf8();
}

// Collects the keys of theme notices while it lives.
struct ThemeNotices {
    ThemeNotices()
    {
        qv::NotificationCenter::defaultCenter().addObserver(this, QXThemeDidChangeNotification, nullptr, [this](const qv::Notification& notice) {
            keys.append(notice.userInfo.value(QXThemeChangedKeyKey).toString());
            senders.append(notice.object.get());
            if (onNotice)
                onNotice();
        });
    }
    ~ThemeNotices() { qv::NotificationCenter::defaultCenter().removeObserver(this); }
    QStringList keys;
    QList<const qv::Object*> senders;
    std::function<void()> onNotice;
};

// Puts the application in a light or dark palette while it lives.
struct DesktopAppearance {
    explicit DesktopAppearance(bool dark)
        : previous(QApplication::palette())
    {
        set(dark);
    }
    ~DesktopAppearance() { QApplication::setPalette(previous); }
    void set(bool dark)
    {
        QPalette palette = previous;
        palette.setColor(QPalette::Window, dark ? QColor(40, 40, 40) : QColor(236, 236, 236));
        palette.setColor(QPalette::WindowText, dark ? Qt::white : Qt::black);
        palette.setColor(QPalette::Base, dark ? QColor(30, 30, 30) : Qt::white);
        palette.setColor(QPalette::Text, dark ? Qt::white : Qt::black);
        QApplication::setPalette(palette);
    }
    QPalette previous;
};

} // namespace ThemeTesting
