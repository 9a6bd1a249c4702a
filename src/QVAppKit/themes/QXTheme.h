#pragma once

// One theme: the colours and settings that themed views and the editors read. A new theme holds the
// values of the light theme. Every setter that changes a value announces it with
// QXThemeDidChangeNotification (object: the theme; user information: the changed key under
// QXThemeChangedKeyKey); setting an equal value announces nothing.

#include "platform/foundation/Object.h"

#include <QColor>
#include <QString>

inline const QString QXThemeDidChangeNotification = QStringLiteral("QXThemeDidChangeNotification");
// User information of the notice: the key that changed, or QXThemeAllKeysChangedKey.
inline const QString QXThemeChangedKeyKey = QStringLiteral("changeKey");
inline const QString QXThemeAllKeysChangedKey = QStringLiteral("QXThemeAllKeysChangedKey");
inline const QString QXThemeDarkModeKey = QStringLiteral("darkMode");
inline const QString QXThemeTextEditorAppearanceKey = QStringLiteral("textEditorAppearance");

// Two colours from top to bottom.
struct QXThemeGradient {
    QColor top;
    QColor bottom;
    bool operator==(const QXThemeGradient&) const = default;
};

class QXTheme : public qv::Object {
public:
    // The keys of the notices (the names of the settings).
    struct Key {
        static inline const QString darkMode = QXThemeDarkModeKey;
        static inline const QString textEditorAppearance = QXThemeTextEditorAppearanceKey;
        static inline const QString inspectorPaneHeaderBackgroundColor = QStringLiteral("inspectorPaneHeaderBackgroundColor");
        static inline const QString statusBarGradient = QStringLiteral("statusBarGradient");
        static inline const QString statusBorderColor = QStringLiteral("statusBorderColor");
        static inline const QString commentHighlightColor = QStringLiteral("commentHighlightColor");
        static inline const QString pageBackgroundColor = QStringLiteral("pageBackgroundColor");
        static inline const QString paperColor = QStringLiteral("paperColor");
    };
    // What `textEditorAppearance` holds: text views take no look of their own, the light or the dark one.
    enum Appearance : qint64 { AppearanceNone = 0,
        AppearanceLight = 1,
        AppearanceDark = 2 };

    static qv::Ref<QXTheme> create() { return qv::make<QXTheme>(); }

    bool darkMode() const { return m_darkMode; }
    void setDarkMode(bool dark);
    qint64 textEditorAppearance() const { return m_textEditorAppearance; }
    void setTextEditorAppearance(qint64 appearance);
    QColor inspectorPaneHeaderBackgroundColor() const { return m_inspectorPaneHeaderBackgroundColor; }
    void setInspectorPaneHeaderBackgroundColor(const QColor& color);
    QXThemeGradient statusBarGradient() const { return m_statusBarGradient; }
    void setStatusBarGradient(const QXThemeGradient& gradient);
    QColor statusBorderColor() const { return m_statusBorderColor; }
    void setStatusBorderColor(const QColor& color);
    QColor commentHighlightColor() const { return m_commentHighlightColor; }
    void setCommentHighlightColor(const QColor& color);
    // Drawn behind the pages.
    QColor pageBackgroundColor() const { return m_pageBackgroundColor; }
    void setPageBackgroundColor(const QColor& color);
    // Drawn behind the text.
    QColor paperColor() const { return m_paperColor; }
    void setPaperColor(const QColor& color);
    // The border of header bars: the desktop's separator colour in dark mode, "#d5d5d5" otherwise.
    QColor headerBarBorderColor() const;

    QString className() const override { return QStringLiteral("QXTheme"); }

private:
    template<typename T>
    void change(T& field, const T& value, const QString& key);

    bool m_darkMode { false };
    qint64 m_textEditorAppearance { AppearanceNone };
    QColor m_inspectorPaneHeaderBackgroundColor { 0xf2, 0xf2, 0xf2 };
    QXThemeGradient m_statusBarGradient { QColor(0xf6, 0xf6, 0xf6), QColor(0xe4, 0xe4, 0xe4) };
    QColor m_statusBorderColor { 0xc8, 0xc8, 0xc8 };
    QColor m_commentHighlightColor { 0xff, 0xf1, 0x9e };
    QColor m_pageBackgroundColor { 0xd7, 0xd7, 0xd7 };
    QColor m_paperColor { Qt::white };
};
