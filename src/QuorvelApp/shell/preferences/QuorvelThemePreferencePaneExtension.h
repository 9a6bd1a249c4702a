#pragma once

// The Appearance preferences pane, over the theme registry: the list of themes (selecting one makes it
// the program's current theme at once; themes can be duplicated, deleted and reverted), the application,
// full-screen and text-editor appearance (follow the desktop, application or window; light; dark), and the settings of the current
// theme on three tabs: fonts (font and colour), backgrounds (colour, pattern image and whether to use it)
// and the text-file icons. Every change is written into the current theme at once, which tells every
// view; there is no Apply step.

#include "QuorvelApp/shell/preferences/QXPreferencePaneProtocol.h"

#include "QVAppKit/views/themes/QXThemeRegistry.h"

#include "platform/ui/panels/ColorWell.h"
#include "platform/ui/panels/SavePanel.h"
#include "platform/ui/window/ViewController.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include <memory>

class QuorvelThemePreferencePaneExtension : public qv::ViewController, public QXPreferencePaneProtocol {
public:
    enum class SettingList { Fonts,
        Backgrounds,
        Icons };

    // The registry whose themes the pane lists and whose current theme it edits (unowned; the shared one in
    // the program).
    explicit QuorvelThemePreferencePaneExtension(QXThemeRegistry& registry);
    ~QuorvelThemePreferencePaneExtension() override;

    // "<display name> - <size>pt", the size rounded to the nearest whole point (halves away from zero).
    static QString fontSettingDescription(const QString& displayName, double pointSize);

    QList<qv::Ref<QXTheme>> themes() const { return m_themes; }
    // The theme at the list's selection, or null.
    QXTheme* currentTheme() const;
    bool canDeleteTheme() const { return currentTheme() && m_themes.size() > 1; }
    void selectTheme(qsizetype index);

    void addThemeAction();
    void deleteThemeAction();
    void revertTheme();
    void revertSelectedSetting();

    // Appearance choices: 0 follows the desktop (application), the application (full screen) or the window
    // (text editor), 1 light, 2 dark.
    void chooseAppAppearance(qint64 appearance);
    void chooseFullScreenAppearance(qint64 appearance);
    void chooseTextEditorAppearance(qint64 appearance);

    // Writing into the selected row of a list; nothing when no row is selected.
    void setCurrentFont(const QFont& font);
    void setCurrentFontColor(const QColor& color);
    void setCurrentBackgroundColor(const QColor& color);
    void setCurrentBackgroundImagePath(const QString& path);
    void setCurrentBackgroundUsesPattern(bool uses);
    void setCurrentIconName(const QString& name);
    // Choose Pattern…: an image chosen in a file panel is copied into the current theme and becomes the
    // selected background's pattern, in use.
    void choosePatternFromDisk();

    QListWidget* themeList() const { return m_themeList; }
    QListWidget* listFor(SettingList list) const;
    QTabWidget* tabs() const { return m_tabs; }
    QComboBox* appAppearancePopUp() const { return m_appAppearance; }
    QComboBox* fullScreenAppearancePopUp() const { return m_fullScreenAppearance; }
    QComboBox* textEditorAppearancePopUp() const { return m_textEditorAppearance; }
    qv::ColorWell* fontColorWell() const { return m_fontColor; }
    qv::ColorWell* backgroundColorWell() const { return m_backgroundColor; }
    QCheckBox* patternButton() const { return m_usesPattern; }
    QComboBox* patternPopUp() const { return m_pattern; }
    QComboBox* iconPopUp() const { return m_icon; }
    QPushButton* fontButton() const { return m_fontButton; }

    QWidget* preferencePaneView() override { return view(); }
    QIcon preferencePaneImage() override;
    QString preferencePaneTooltip() override { return tooltipForTitle(preferencePaneTitle()); }
    QString preferencePaneIdentifier() override { return QStringLiteral("com.quorvel.preferencepane.theme"); }
    QString preferencePaneTitle() override { return qv::localizedString("Appearance"); }
    QString preferencePaneLabel() override { return preferencePaneTitle(); }
    void willDisplayPreferencePane() override { }

    QString className() const override { return QStringLiteral("QuorvelThemePreferencePaneExtension"); }

protected:
    void loadView() override;

private:
    QWidget* makeThemeColumn();
    QWidget* makeFontsTab();
    QWidget* makeBackgroundsTab();
    QWidget* makeIconsTab();
    void reloadThemes(qsizetype selectIndex);
    // Reads the rows of the current theme again and shows the selected rows' values.
    void reloadRows();
    void showSelectedRows();
    QXThemeSettingRow* selectedRow(SettingList list);
    void showFontPanel();

    QXThemeRegistry& m_registry;
    QList<qv::Ref<QXTheme>> m_themes;
    QList<QXThemeSettingRow> m_rows[3];
    QPointer<QListWidget> m_themeList;
    QPointer<QListWidget> m_lists[3];
    QPointer<QTabWidget> m_tabs;
    QPointer<QComboBox> m_appAppearance;
    QPointer<QComboBox> m_fullScreenAppearance;
    std::unique_ptr<qv::OpenPanel> m_patternPanel;
    QPointer<QComboBox> m_textEditorAppearance;
    QPointer<QPushButton> m_fontButton;
    QPointer<qv::ColorWell> m_fontColor;
    QPointer<qv::ColorWell> m_backgroundColor;
    QPointer<QCheckBox> m_usesPattern;
    QPointer<QComboBox> m_pattern;
    QPointer<QComboBox> m_icon;
    QPointer<QToolButton> m_deleteButton;
    // Above 0 while the pane shows values it read: nothing is written back then.
    qint64 m_internalUpdate { 0 };
};
