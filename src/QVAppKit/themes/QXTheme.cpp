/*
 * Holds the theme's setters, which all go through `change`, and the one colour that is computed
 * instead of stored.
 */
#include "QVAppKit/themes/QXTheme.h"

#include "platform/foundation/NotificationCenter.h"

#include <QGuiApplication>
#include <QPalette>

template<typename T>
void QXTheme::change(T& field, const T& value, const QString& key)
{
    // An equal value returns before the notice, so an observer that sets the same value again
    // starts no endless round of notices.
    if (field == value)
        return;
    // Stored before posting, so observers that read the theme during the notice get the new value.
    field = value;
    qv::NotificationCenter::defaultCenter().post(QXThemeDidChangeNotification, this, { { QXThemeChangedKeyKey, key } });
}

// Flips only the flag: the stored colours keep their values and must be set separately.
void QXTheme::setDarkMode(bool dark) { change(m_darkMode, dark, Key::darkMode); }
void QXTheme::setTextEditorAppearance(qint64 appearance) { change(m_textEditorAppearance, appearance, Key::textEditorAppearance); }
void QXTheme::setInspectorPaneHeaderBackgroundColor(const QColor& color)
{
    change(m_inspectorPaneHeaderBackgroundColor, color, Key::inspectorPaneHeaderBackgroundColor);
}
void QXTheme::setStatusBarGradient(const QXThemeGradient& gradient) { change(m_statusBarGradient, gradient, Key::statusBarGradient); }
void QXTheme::setStatusBorderColor(const QColor& color) { change(m_statusBorderColor, color, Key::statusBorderColor); }
void QXTheme::setCommentHighlightColor(const QColor& color) { change(m_commentHighlightColor, color, Key::commentHighlightColor); }
void QXTheme::setPageBackgroundColor(const QColor& color) { change(m_pageBackgroundColor, color, Key::pageBackgroundColor); }
void QXTheme::setPaperColor(const QColor& color) { change(m_paperColor, color, Key::paperColor); }

// Worked out at each call and has no key of its own; a switch of `darkMode` changes it under that
// key's notice alone.
QColor QXTheme::headerBarBorderColor() const
{
    if (!m_darkMode)
        return QColor(0xd5, 0xd5, 0xd5);
    // The desktop's separator: the mid tone of its palette.
    return QGuiApplication::palette().color(QPalette::Mid);
}
