#pragma once

// The themes of the program and the one in force. Every view reads `QXThemeRegistry::currentTheme()`
// and listens to QXThemeDidChangeNotification. The current theme is never absent: at start it is the
// theme whose folder the user default "QXThemeCurrentThemePath" names, else (no default, or a folder that
// cannot be loaded: the default is then removed and the reason logged) a new default theme.
//
// The list of themes is read from the Themes folder once, on the first `availableThemes`, and changes
// afterwards only through `addTheme` and `deleteTheme`. Making another theme current posts
// QXThemeDidChangeNotification with QXThemeAllKeysChangedKey (object: the registry) and remembers the
// theme's folder in the user default.
//
// Main thread only.

#include "QVAppKit/views/themes/QXTheme.h"
#include "platform/foundation/Forward.h"

#include <QList>
#include <QString>

class QXThemeRegistry : public qv::Object {
public:
    static QXThemeRegistry& sharedRegistry();
    static QXThemeRegistry& sharedInstance() { return sharedRegistry(); }
    // The shared registry's current theme.
    static QXTheme& currentTheme() { return sharedRegistry().theme(); }
    // Makes `registry` the one `sharedRegistry` answers (null: the program's own again, made on next use
    // when it was never made) and returns the one it answered before, or null. The caller keeps the
    // registry alive while it is installed; for tests and tools that must not touch the user's themes.
    static QXThemeRegistry* replaceSharedRegistry(QXThemeRegistry* registry);

    // A registry over a Themes folder of its own (an empty path: none) and a defaults store; for tests and
    // tools. The shared one uses the program's Themes folder and the standard user defaults.
    QXThemeRegistry(QString themesFolder, qv::UserDefaults& defaults);
    ~QXThemeRegistry() override;

    QXTheme& theme() const { return *m_current; }
    qv::Ref<QXTheme> currentThemeRef() const { return m_current; }
    void setCurrentTheme(qv::Ref<QXTheme> theme);

    // The Themes folder (made when missing), or empty when there is none.
    QString themesFolder() const;
    QList<qv::Ref<QXTheme>> availableThemes();
    // The themes found in the Themes folder; nothing when there is no Themes folder.
    std::optional<QList<qv::Ref<QXTheme>>> scanThemes();
    void addTheme(qv::Ref<QXTheme> theme);
    void deleteTheme(const QXTheme& theme);
    // A saved copy of the source (settings and pictures) under a new name and folder, not yet listed;
    // nothing without a folder.
    qv::RefPtr<QXTheme> themeWithTheme(const QXTheme& source);
    // A free folder path in the Themes folder for the name, or empty.
    QString uniqueFilenameForDisplayName(const QString& name) const;
    // A display name no listed theme has.
    QString uniqueDisplayNameForName(const QString& name);

    // Stores the theme's folder as the remembered current theme.
    void rememberCurrentThemePath(const QString& path);

    QString className() const override { return QStringLiteral("QXThemeRegistry"); }

private:
    QXThemeRegistry();
    void loadRememberedTheme();
    qv::Ref<QXTheme> adopt(qv::Ref<QXTheme> theme);

    QString m_themesFolder;
    bool m_usesProcessThemesFolder { false };
    qv::Ref<qv::UserDefaults> m_defaults;
    qv::Ref<QXTheme> m_current;
    std::optional<QList<qv::Ref<QXTheme>>> m_themes;
};
