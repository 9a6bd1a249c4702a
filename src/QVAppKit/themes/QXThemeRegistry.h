#pragma once

// The themes of the program and the one in force. `currentTheme` is never absent: until another theme is
// made current it is a light theme made on first use. Making another theme current announces
// QXThemeDidChangeNotification with QXThemeAllKeysChangedKey (object: the new theme).
//
// Main thread only.

#include "QVAppKit/themes/QXTheme.h"

class QXThemeRegistry {
public:
    static QXThemeRegistry& sharedRegistry();
    // The shared registry's current theme.
    static QXTheme& currentTheme() { return sharedRegistry().theme(); }

    QXTheme& theme() const { return *m_current; }
    void setCurrentTheme(qv::Ref<QXTheme> theme);

private:
    QXThemeRegistry();

    qv::Ref<QXTheme> m_current;
};
