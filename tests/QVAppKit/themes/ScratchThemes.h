#pragma once

// While a ScratchThemes lives, the shared theme registry is one over a Themes folder and a defaults store
// in a temporary folder of its own: whatever a test does to the current theme (dark mode, colours, a new
// current theme) is saved there, never into the program's Themes folder or the user's defaults. The
// registry the program had comes back afterwards.

#include "QVAppKit/views/themes/QXThemeRegistry.h"

#include "platform/foundation/UserDefaults.h"

#include <QDir>
#include <QTemporaryDir>

class ScratchThemes {
public:
    ScratchThemes()
        : m_defaults(qv::make<qv::UserDefaults>(m_folder.filePath(QStringLiteral("themes.defaults"))))
        , m_registry(qv::make<QXThemeRegistry>(m_folder.filePath(QStringLiteral("Themes")), *m_defaults))
        , m_previous(QXThemeRegistry::replaceSharedRegistry(m_registry.ptr()))
    {
    }
    ~ScratchThemes() { QXThemeRegistry::replaceSharedRegistry(m_previous); }
    ScratchThemes(const ScratchThemes&) = delete;
    ScratchThemes& operator=(const ScratchThemes&) = delete;

    QXThemeRegistry& registry() const { return *m_registry; }
    QString themesFolder() const { return m_folder.filePath(QStringLiteral("Themes")); }
    qv::UserDefaults& defaults() const { return *m_defaults; }

private:
    QTemporaryDir m_folder;
    qv::Ref<qv::UserDefaults> m_defaults;
    qv::Ref<QXThemeRegistry> m_registry;
    QXThemeRegistry* m_previous;
};
