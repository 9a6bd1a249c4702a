/*
 * Keeps the theme in force and announces a swap once the new theme is in place.
 */
#include "QVAppKit/themes/QXThemeRegistry.h"

#include "platform/foundation/NotificationCenter.h"

QXThemeRegistry::QXThemeRegistry()
    : m_current(QXTheme::create())
{
}

QXThemeRegistry& QXThemeRegistry::sharedRegistry()
{
    static QXThemeRegistry registry;
    return registry;
}

void QXThemeRegistry::setCurrentTheme(qv::Ref<QXTheme> theme)
{
    // Compares identity, not values: a different theme object with equal colours is still
    // announced.
    if (theme.ptr() == m_current.ptr())
        return;
    m_current = std::move(theme);
    qv::NotificationCenter::defaultCenter().post(QXThemeDidChangeNotification, m_current.ptr(), { { QXThemeChangedKeyKey, QXThemeAllKeysChangedKey } });
}
