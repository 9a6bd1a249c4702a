/*
 * Builds and runs a preferences pane that lists the registry's themes and edits fonts, colours,
 * patterns, icons and appearance choices in place. Data goes round in a loop: reloadThemes fills
 * the theme list, reloadRows copies the theme's settings into m_rows and the lists, and
 * showSelectedRows puts the selected rows' values into the controls. A control's change goes
 * through a setter, which alters the copied row and hands it to the registry's theme.
 * m_internalUpdate is shared by both directions: it is above 0 while the pane fills its own
 * widgets, and the setters then return without writing.
 */
#include "QuorvelApp/shell/preferences/QuorvelThemePreferencePaneExtension.h"

#include "QVAppKit/views/themes/QXThemeImagePreview.h"
#include "QVAppKit/views/themes/QXThemeRegistry.h"

#include "platform/text/Color.h"
#include "platform/text/Font.h"
#include "platform/ui/panels/ColorWell.h"
#include "platform/ui/panels/FontPanel.h"
#include "platform/ui/views/StandardIcons.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QListWidget>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

using SettingList = QuorvelThemePreferencePaneExtension::SettingList;

// The enum value serves as the index into both m_lists and m_rows, which have three places each,
// so a new SettingList value needs larger arrays as well.
int indexOf(SettingList list) { return static_cast<int>(list); }

// The pattern pop-up's last item opens the file panel.
constexpr int PatternFromDiskRole = Qt::UserRole + 1;

// Pictures a pattern can be made of: the image types the program reads, PDF left out.
const QStringList PatternImageTypes { QStringLiteral("public.png"), QStringLiteral("public.jpeg"), QStringLiteral("public.tiff"),
    QStringLiteral("com.compuserve.gif"), QStringLiteral("com.microsoft.bmp"), QStringLiteral("org.webmproject.webp") };

// Each item carries its appearance value as item data. The choose methods receive that value, and
// reloadRows finds the item to show by it, so the item order can change freely. The first item has
// the same value in each of the pop-ups; just its wording differs.
QComboBox* appearancePopUp(const QString& name, const char* followTitle)
{
    auto* popUp = new QComboBox;
    popUp->setObjectName(name);
    popUp->addItem(qv::localizedString(followTitle), QXTheme::AppearanceNone);
    popUp->addItem(qv::localizedString("Light"), QXTheme::AppearanceLight);
    popUp->addItem(qv::localizedString("Dark"), QXTheme::AppearanceDark);
    return popUp;
}

} // namespace

QuorvelThemePreferencePaneExtension::QuorvelThemePreferencePaneExtension(QXThemeRegistry& registry)
    : m_registry(registry)
{
    // The font panel reports a change as the changeFont action, with no font attached. The new
    // font comes from asking the panel to convert the row's present font, or the application font
    // when the row has none.
    addActionHandler(QStringLiteral("changeFont"), [this](QObject*) {
        if (QXThemeSettingRow* row = selectedRow(SettingList::Fonts)) {
            const QFont base = row->font ? row->font->toQFont() : QApplication::font();
            setCurrentFont(qv::FontPanel::shared().convertFont(base));
        }
    });
}

QuorvelThemePreferencePaneExtension::~QuorvelThemePreferencePaneExtension() = default;

// The desktop's icon theme is asked first; the style's desktop icon stands in when that theme has
// no such icon.
QIcon QuorvelThemePreferencePaneExtension::preferencePaneImage()
{
    return QIcon::fromTheme(QStringLiteral("preferences-desktop-theme"), qv::standardIcon(QStyle::SP_DesktopIcon));
}

// The size is rounded for display and the font itself is left alone: "Serif" at 12.5 points gives
// "Serif - 13pt", and at 12.4 points "Serif - 12pt".
QString QuorvelThemePreferencePaneExtension::fontSettingDescription(const QString& displayName, double pointSize)
{
    return QStringLiteral("%1 - %2pt").arg(displayName).arg(std::lround(pointSize));
}

// The order matters here: the columns and tabs create the widgets, the connections need them to
// exist, and reloadThemes comes last because it writes into nearly all of them.
void QuorvelThemePreferencePaneExtension::loadView()
{
    auto* pane = new QWidget;
    auto* layout = new QHBoxLayout(pane);
    layout->addWidget(makeThemeColumn(), 2);
    auto* settings = new QVBoxLayout;
    auto* appearance = new QFormLayout;
    m_appAppearance = appearancePopUp(QStringLiteral("appAppearance"), "Follow the Desktop");
    m_fullScreenAppearance = appearancePopUp(QStringLiteral("fullScreenAppearance"), "Same as the Application");
    m_textEditorAppearance = appearancePopUp(QStringLiteral("textEditorAppearance"), "Same as the Window");
    appearance->addRow(qv::localizedString("Application:"), m_appAppearance);
    appearance->addRow(qv::localizedString("Full screen:"), m_fullScreenAppearance);
    appearance->addRow(qv::localizedString("Text editor:"), m_textEditorAppearance);
    settings->addLayout(appearance);
    // The tabs are added in the order of SettingList, because revertSelectedSetting turns the tab
    // index straight into a SettingList value.
    m_tabs = new QTabWidget;
    m_tabs->addTab(makeFontsTab(), qv::localizedString("Fonts"));
    m_tabs->addTab(makeBackgroundsTab(), qv::localizedString("Backgrounds"));
    m_tabs->addTab(makeIconsTab(), qv::localizedString("Icons"));
    settings->addWidget(m_tabs, 1);
    layout->addLayout(settings, 5);

    // QComboBox::activated is sent for a user's choice and not for setCurrentIndex, so showing a
    // theme's values does not come back through these connections.
    QObject::connect(m_appAppearance, &QComboBox::activated, m_appAppearance,
        [this](int index) { chooseAppAppearance(m_appAppearance->itemData(index).toLongLong()); });
    QObject::connect(m_fullScreenAppearance, &QComboBox::activated, m_fullScreenAppearance,
        [this](int index) { chooseFullScreenAppearance(m_fullScreenAppearance->itemData(index).toLongLong()); });
    QObject::connect(m_textEditorAppearance, &QComboBox::activated, m_textEditorAppearance,
        [this](int index) { chooseTextEditorAppearance(m_textEditorAppearance->itemData(index).toLongLong()); });
    // These connections have no guard, so showSelectedRows also runs while reloadRows is refilling
    // a list. That is harmless: it writes into controls alone, and selectedRow checks its bounds.
    for (SettingList list : { SettingList::Fonts, SettingList::Backgrounds, SettingList::Icons })
        QObject::connect(m_lists[indexOf(list)], &QListWidget::currentRowChanged, m_lists[indexOf(list)], [this] { showSelectedRows(); });

    pane->setMinimumSize(700, 440);
    setView(pane);
    reloadThemes(m_themes.indexOf(m_registry.currentThemeRef()));
}

QWidget* QuorvelThemePreferencePaneExtension::makeThemeColumn()
{
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    m_themeList = new QListWidget;
    m_themeList->setObjectName(QStringLiteral("themeList"));
    layout->addWidget(m_themeList, 1);
    auto* bar = new QHBoxLayout;
    auto* add = new QToolButton;
    add->setObjectName(QStringLiteral("duplicateTheme"));
    add->setText(QStringLiteral("+"));
    add->setToolTip(qv::localizedString("Duplicate Theme"));
    m_deleteButton = new QToolButton;
    m_deleteButton->setObjectName(QStringLiteral("deleteTheme"));
    m_deleteButton->setText(QStringLiteral("−"));
    m_deleteButton->setToolTip(qv::localizedString("Delete Theme"));
    auto* actions = new QToolButton;
    actions->setObjectName(QStringLiteral("themeActions"));
    actions->setText(QStringLiteral("⚙"));
    actions->setPopupMode(QToolButton::InstantPopup);
    // The menu gets the button as its parent because QToolButton::setMenu does not take ownership.
    auto* menu = new QMenu(actions);
    menu->addAction(qv::localizedString("Revert Theme"), [this] { revertTheme(); });
    menu->addAction(qv::localizedString("Revert Setting"), [this] { revertSelectedSetting(); });
    actions->setMenu(menu);
    bar->addWidget(add);
    bar->addWidget(m_deleteButton);
    bar->addStretch();
    bar->addWidget(actions);
    layout->addLayout(bar);
    QObject::connect(add, &QToolButton::clicked, add, [this] { addThemeAction(); });
    QObject::connect(m_deleteButton, &QToolButton::clicked, m_deleteButton, [this] { deleteThemeAction(); });
    // currentRowChanged is also sent when the program clears or fills the list. Without the guard,
    // a reload would make passing selections the registry's current theme.
    QObject::connect(m_themeList, &QListWidget::currentRowChanged, m_themeList, [this](int row) {
        if (m_internalUpdate == 0)
            selectTheme(row);
    });
    return column;
}

// The Fonts tab holds the list and, beneath it, one button and one colour well that serve
// whichever row is selected.
QWidget* QuorvelThemePreferencePaneExtension::makeFontsTab()
{
    auto* tab = new QWidget;
    auto* layout = new QVBoxLayout(tab);
    m_lists[indexOf(SettingList::Fonts)] = new QListWidget;
    m_lists[indexOf(SettingList::Fonts)]->setObjectName(QStringLiteral("fontSettings"));
    layout->addWidget(m_lists[indexOf(SettingList::Fonts)], 1);
    auto* controls = new QHBoxLayout;
    m_fontButton = new QPushButton(qv::localizedString("Font…"));
    m_fontButton->setObjectName(QStringLiteral("showFontPanel"));
    m_fontColor = new qv::ColorWell;
    m_fontColor->setObjectName(QStringLiteral("fontColor"));
    controls->addWidget(m_fontButton);
    controls->addWidget(m_fontColor);
    controls->addStretch();
    layout->addLayout(controls);
    QObject::connect(m_fontButton, &QPushButton::clicked, m_fontButton, [this] { showFontPanel(); });
    m_fontColor->setColorChangedHandler([this](const QColor& color) { setCurrentFontColor(color); });
    return tab;
}

QWidget* QuorvelThemePreferencePaneExtension::makeBackgroundsTab()
{
    auto* tab = new QWidget;
    auto* layout = new QVBoxLayout(tab);
    m_lists[indexOf(SettingList::Backgrounds)] = new QListWidget;
    m_lists[indexOf(SettingList::Backgrounds)]->setObjectName(QStringLiteral("backgroundSettings"));
    layout->addWidget(m_lists[indexOf(SettingList::Backgrounds)], 1);
    auto* controls = new QHBoxLayout;
    m_backgroundColor = new qv::ColorWell;
    m_backgroundColor->setObjectName(QStringLiteral("backgroundColor"));
    m_usesPattern = new QCheckBox(qv::localizedString("Pattern:"));
    m_usesPattern->setObjectName(QStringLiteral("usesPattern"));
    m_pattern = new QComboBox;
    m_pattern->setObjectName(QStringLiteral("pattern"));
    controls->addWidget(m_backgroundColor);
    controls->addWidget(m_usesPattern);
    controls->addWidget(m_pattern, 1);
    layout->addLayout(controls);
    m_backgroundColor->setColorChangedHandler([this](const QColor& color) { setCurrentBackgroundColor(color); });
    // Unlike activated, toggled is also sent when showSelectedRows calls setChecked. The
    // m_internalUpdate test in setCurrentBackgroundUsesPattern keeps that from being written back.
    QObject::connect(m_usesPattern, &QCheckBox::toggled, m_usesPattern, [this](bool on) { setCurrentBackgroundUsesPattern(on); });
    QObject::connect(m_pattern, &QComboBox::activated, m_pattern, [this](int index) {
        // The marker has a role of its own because the default item data holds the image path.
        // Ordinary items have nothing under this role, which reads as false.
        if (m_pattern->itemData(index, PatternFromDiskRole).toBool()) {
            choosePatternFromDisk();
            return;
        }
        // The path is written before the box is checked, so when checking it turns the pattern on,
        // the row already names the new image.
        setCurrentBackgroundImagePath(m_pattern->itemData(index).toString());
        // Choosing a pattern means using it.
        if (!m_usesPattern->isChecked())
            m_usesPattern->setChecked(true);
    });
    return tab;
}

QWidget* QuorvelThemePreferencePaneExtension::makeIconsTab()
{
    auto* tab = new QWidget;
    auto* layout = new QVBoxLayout(tab);
    m_lists[indexOf(SettingList::Icons)] = new QListWidget;
    m_lists[indexOf(SettingList::Icons)]->setObjectName(QStringLiteral("iconSettings"));
    layout->addWidget(m_lists[indexOf(SettingList::Icons)], 1);
    m_icon = new QComboBox;
    m_icon->setObjectName(QStringLiteral("icon"));
    // The untranslated name is kept as item data; that is what goes into the theme and what
    // findData looks for, whatever the display language.
    for (const QString& name : QXTheme::builtInIconNames())
        m_icon->addItem(qv::localizedString(name), name);
    layout->addWidget(m_icon);
    QObject::connect(m_icon, &QComboBox::activated, m_icon, [this](int index) { setCurrentIconName(m_icon->itemData(index).toString()); });
    return tab;
}

QListWidget* QuorvelThemePreferencePaneExtension::listFor(SettingList list) const { return m_lists[indexOf(list)]; }

// Gives null before the view is loaded, when the list is empty and when no row is selected. The
// pointer is borrowed from m_themes, which reloadThemes replaces, so don't keep it across a
// reload.
QXTheme* QuorvelThemePreferencePaneExtension::currentTheme() const
{
    const int row = m_themeList ? m_themeList->currentRow() : -1;
    return row >= 0 && row < m_themes.size() ? m_themes[row].ptr() : nullptr;
}

// Row n of the list stands for m_themes[n], so both are refilled together. The registry is not
// told of the selection made here; callers that want the theme to become current call selectTheme
// afterwards.
void QuorvelThemePreferencePaneExtension::reloadThemes(qsizetype selectIndex)
{
    ++m_internalUpdate;
    m_themes = m_registry.availableThemes();
    m_themeList->clear();
    for (const qv::Ref<QXTheme>& theme : m_themes)
        m_themeList->addItem(theme->displayName());
    // The index is clamped to the list: with three themes, 5 selects row 2 and -1 selects row 0.
    // An empty list is skipped, since clamping needs an upper bound that is not below the lower
    // one.
    if (!m_themes.isEmpty())
        m_themeList->setCurrentRow(int(std::clamp<qsizetype>(selectIndex, 0, m_themes.size() - 1)));
    --m_internalUpdate;
    m_deleteButton->setEnabled(canDeleteTheme());
    reloadRows();
}

// An index outside the list is ignored. When a click led here, the row is already right and only
// the registry and the settings need to follow.
void QuorvelThemePreferencePaneExtension::selectTheme(qsizetype index)
{
    if (index < 0 || index >= m_themes.size())
        return;
    if (m_themeList->currentRow() != index) {
        // Moving the row sends currentRowChanged; the raised counter stops its handler from
        // calling this method a second time.
        ++m_internalUpdate;
        m_themeList->setCurrentRow(int(index));
        --m_internalUpdate;
    }
    m_registry.setCurrentTheme(m_themes[index]);
    m_deleteButton->setEnabled(canDeleteTheme());
    reloadRows();
}

// m_rows holds copies, so this has to run after a change made in the theme itself, such as a
// revert. It replaces the row lists, and pointers obtained from selectedRow before the call are no
// longer valid.
void QuorvelThemePreferencePaneExtension::reloadRows()
{
    QXTheme* theme = currentTheme();
    // A counter is used because the updates nest: it is 1 here, selecting a row below runs
    // showSelectedRows, which takes it to 2 and back to 1, and the rest of the refill stays
    // guarded. A plain flag would be cleared too early.
    ++m_internalUpdate;
    m_rows[indexOf(SettingList::Fonts)] = theme ? theme->fontSettings() : QList<QXThemeSettingRow> {};
    m_rows[indexOf(SettingList::Backgrounds)] = theme ? theme->backgroundsSettings() : QList<QXThemeSettingRow> {};
    m_rows[indexOf(SettingList::Icons)] = theme ? theme->iconsSettings() : QList<QXThemeSettingRow> {};
    for (SettingList list : { SettingList::Fonts, SettingList::Backgrounds, SettingList::Icons }) {
        QListWidget* widget = m_lists[indexOf(list)];
        // The selection has to be read before clear() loses it. With no selection, -1 becomes row
        // 0.
        const int selected = std::max(widget->currentRow(), 0);
        widget->clear();
        for (const QXThemeSettingRow& row : m_rows[indexOf(list)]) {
            QString text = qv::localizedString(row.displayName);
            if (list == SettingList::Fonts && row.font)
                text += QStringLiteral("\n") + fontSettingDescription(row.font->displayName(), row.font->pointSize());
            auto* item = new QListWidgetItem(text, widget);
            if (list == SettingList::Fonts && row.font)
                item->setFont(row.font->toQFont());
        }
        // Keeps the user's place when the list is as long as before and falls back to the last row
        // when it is shorter: row 4 of a list that now has 3 rows becomes row 2.
        if (widget->count() > 0)
            widget->setCurrentRow(std::min(selected, widget->count() - 1));
    }
    // Without a theme this part is skipped and the pop-ups keep their contents. A value that
    // findData does not know gives -1, which leaves the pop-up with no item selected.
    if (theme) {
        m_appAppearance->setCurrentIndex(m_appAppearance->findData(theme->appAppearance()));
        m_fullScreenAppearance->setCurrentIndex(m_fullScreenAppearance->findData(theme->fullScreenAppearance()));
        m_textEditorAppearance->setCurrentIndex(m_textEditorAppearance->findData(theme->textEditorAppearance()));
        m_pattern->clear();
        // Only files that load as images are offered, each with its picture.
        for (const QString& path : theme->availableImagePaths()) {
            const QImage preview = QXThemeImagePreview(path, QSize(48, 48));
            if (!preview.isNull())
                m_pattern->addItem(QIcon(QPixmap::fromImage(preview)), QFileInfo(path).completeBaseName(), path);
        }
        // The separator and the file panel's item come after the images. The marker is set at
        // count() - 1, so it must follow addItem directly, before anything else is added.
        m_pattern->insertSeparator(m_pattern->count());
        m_pattern->addItem(qv::localizedString("Choose Pattern…"));
        m_pattern->setItemData(m_pattern->count() - 1, true, PatternFromDiskRole);
    }
    --m_internalUpdate;
    // The lists were filled before the pattern pop-up, so the calls made by their selection
    // changes searched its old items. This last call finds the row's image among the new ones.
    showSelectedRows();
}

// Returns a pointer into m_rows, so that setters change the pane's copy in place, or null without
// a selection. The upper bound matters during reloadRows, when a list widget may still have its
// old selection while m_rows is already new.
QXThemeSettingRow* QuorvelThemePreferencePaneExtension::selectedRow(SettingList list)
{
    QListWidget* widget = m_lists[indexOf(list)];
    const int row = widget ? widget->currentRow() : -1;
    QList<QXThemeSettingRow>& rows = m_rows[indexOf(list)];
    return row >= 0 && row < rows.size() ? &rows[row] : nullptr;
}

// Runs in one direction, from m_rows to the controls. An invalid QColor stands for a row without a
// colour, or for no row.
void QuorvelThemePreferencePaneExtension::showSelectedRows()
{
    ++m_internalUpdate;
    const QXThemeSettingRow* font = selectedRow(SettingList::Fonts);
    m_fontColor->setColor(font && font->color ? font->color->toQColor() : QColor());
    m_fontButton->setEnabled(font != nullptr);
    const QXThemeSettingRow* background = selectedRow(SettingList::Backgrounds);
    m_backgroundColor->setColor(background && background->color ? background->color->toQColor() : QColor());
    // shouldUseImage is optional: without a value the setting takes no pattern and both controls
    // are disabled, while false means that a pattern is possible but switched off.
    const bool hasPattern = background && background->shouldUseImage.has_value();
    m_usesPattern->setEnabled(hasPattern);
    m_pattern->setEnabled(hasPattern);
    m_usesPattern->setChecked(background && background->shouldUseImage.value_or(false));
    if (hasPattern)
        m_pattern->setCurrentIndex(m_pattern->findData(background->path));
    const QXThemeSettingRow* icon = selectedRow(SettingList::Icons);
    m_icon->setEnabled(icon != nullptr);
    if (icon)
        m_icon->setCurrentIndex(m_icon->findData(icon->name));
    --m_internalUpdate;
}

void QuorvelThemePreferencePaneExtension::addThemeAction()
{
    QXTheme* theme = currentTheme();
    if (!theme)
        return;
    const qv::RefPtr<QXTheme> copy = m_registry.themeWithTheme(*theme);
    if (!copy)
        return;
    // releaseNonNull hands over the reference and leaves copy empty, so copy must not be used
    // after this line.
    m_registry.addTheme(copy.releaseNonNull());
    // The new theme is taken from the end of the registry's list, because m_themes does not
    // contain it until reloadThemes runs. selectTheme then makes it the current one.
    const qsizetype index = m_registry.availableThemes().indexOf(m_registry.availableThemes().last());
    reloadThemes(index);
    selectTheme(index);
}

// The last remaining theme stays, since canDeleteTheme asks for more than one. m_themes keeps a
// reference to the deleted theme until reloadThemes replaces the list.
void QuorvelThemePreferencePaneExtension::deleteThemeAction()
{
    QXTheme* theme = currentTheme();
    if (!theme || !canDeleteTheme())
        return;
    const qsizetype index = m_themeList->currentRow();
    m_registry.deleteTheme(*theme);
    const qsizetype count = m_registry.availableThemes().size();
    // The theme that moves up into the gap is selected, or the new last one when the end was
    // deleted. With three themes, deleting row 0 selects row 0 again; deleting row 2 leaves a
    // count of 2 and selects row 1.
    const qsizetype next = index < count ? index : index - 1;
    reloadThemes(next);
    selectTheme(next);
}

void QuorvelThemePreferencePaneExtension::revertTheme()
{
    if (!currentTheme())
        return;
    m_registry.theme().revertToDefault();
    reloadRows();
}

// Reverts just the row selected on the visible tab; selections on the other tabs are left alone.
void QuorvelThemePreferencePaneExtension::revertSelectedSetting()
{
    if (!currentTheme())
        return;
    const SettingList list = static_cast<SettingList>(m_tabs->currentIndex());
    if (const QXThemeSettingRow* row = selectedRow(list)) {
        m_registry.theme().revertSettingToDefault(*row);
        reloadRows();
    }
}

// This and the next two methods write into the theme selected in the list and do not reload,
// because the pop-up already shows the choice.
void QuorvelThemePreferencePaneExtension::chooseAppAppearance(qint64 appearance)
{
    if (QXTheme* theme = currentTheme(); theme && m_internalUpdate == 0)
        theme->setAppAppearance(appearance);
}

void QuorvelThemePreferencePaneExtension::chooseFullScreenAppearance(qint64 appearance)
{
    if (QXTheme* theme = currentTheme(); theme && m_internalUpdate == 0)
        theme->setFullScreenAppearance(appearance);
}

void QuorvelThemePreferencePaneExtension::chooseTextEditorAppearance(qint64 appearance)
{
    if (QXTheme* theme = currentTheme(); theme && m_internalUpdate == 0)
        theme->setTextEditorAppearance(appearance);
}

void QuorvelThemePreferencePaneExtension::setCurrentFont(const QFont& font)
{
    QXThemeSettingRow* row = selectedRow(SettingList::Fonts);
    if (!row || m_internalUpdate != 0)
        return;
    // QFont gives -1 as its point size when it was set in pixels, so a size that is not positive
    // is replaced by the default.
    const double size = font.pointSizeF() > 0 ? font.pointSizeF() : qv::Font::DefaultSize;
    qv::RefPtr<qv::Font> chosen = qv::Font::fontWithName(font.family(), size);
    if (!chosen)
        return;
    // The copied row is changed first because the theme reads the new font from it. reloadRows
    // then renews the list's text and typeface, after which row must not be used.
    row->font = chosen;
    m_registry.theme().updateFontForSetting(*row);
    reloadRows();
}

// The list shows no colours, so nothing is reloaded. An invalid colour, such as the one shown for
// a row without a colour, is not written.
void QuorvelThemePreferencePaneExtension::setCurrentFontColor(const QColor& color)
{
    QXThemeSettingRow* row = selectedRow(SettingList::Fonts);
    if (!row || !color.isValid() || m_internalUpdate != 0)
        return;
    row->color = qv::Color::colorWithQColor(color);
    m_registry.theme().updateColorForSetting(*row);
}

void QuorvelThemePreferencePaneExtension::setCurrentBackgroundColor(const QColor& color)
{
    QXThemeSettingRow* row = selectedRow(SettingList::Backgrounds);
    if (!row || !color.isValid() || m_internalUpdate != 0)
        return;
    row->color = qv::Color::colorWithQColor(color);
    m_registry.theme().updateColorForSetting(*row);
}

// The path alone is written; whether the pattern is used is a separate setting. Backgrounds that
// take no pattern are left alone, and so is an empty path.
void QuorvelThemePreferencePaneExtension::setCurrentBackgroundImagePath(const QString& path)
{
    QXThemeSettingRow* row = selectedRow(SettingList::Backgrounds);
    if (!row || path.isEmpty() || !row->shouldUseImage.has_value() || m_internalUpdate != 0)
        return;
    row->path = path;
    m_registry.theme().updateImagePathForSetting(*row);
}

void QuorvelThemePreferencePaneExtension::choosePatternFromDisk()
{
    // The pop-up goes back to the row's pattern until one is chosen.
    showSelectedRows();
    // A panel held in m_patternPanel means that its sheet is still open, so a second request is
    // ignored.
    if (!selectedRow(SettingList::Backgrounds) || m_patternPanel)
        return;
    m_patternPanel = std::make_unique<qv::OpenPanel>();
    m_patternPanel->setCanChooseFiles(true);
    m_patternPanel->setCanCreateDirectories(false);
    m_patternPanel->setTitle(qv::localizedString("Choose"));
    m_patternPanel->setPrompt(qv::localizedString("Choose"));
    m_patternPanel->setMessage(qv::localizedString("Choose an image to use as a pattern"));
    m_patternPanel->setAllowedFileTypes(PatternImageTypes);
    m_patternPanel->beginSheetModalForWindow(view()->window(), [this](int response) {
        // The URLs must be read before the next statement moves the panel out of m_patternPanel.
        // That move also leaves the member empty, so the panel can be opened again later.
        const QList<QUrl> chosen = response == qv::ModalResponseOK ? m_patternPanel->URLs() : QList<QUrl>();
        // The panel is still unwinding: it goes once the event loop turns.
        QMetaObject::invokeMethod(
            view(), [panel = std::shared_ptr<qv::OpenPanel>(std::move(m_patternPanel))] {}, Qt::QueuedConnection);
        // The theme is looked up when the answer arrives, not when the sheet opens, so the image
        // goes to the theme selected at that time.
        QXTheme* theme = currentTheme();
        if (chosen.isEmpty() || !chosen.first().isLocalFile() || !theme)
            return;
        // A file that only looks like a picture by its name is not taken into the theme.
        if (QXThemeImagePreview(chosen.first().toLocalFile(), QSize(48, 48)).isNull()) {
            qWarning().noquote() << QStringLiteral("WARNING: Theme: %1 does not load as an image").arg(chosen.first().toLocalFile());
            QApplication::beep();
            return;
        }
        // addImagePath returns the path of the theme's own copy. The row stores that path and not
        // the chosen file's, and an empty result means that no copy was made.
        const QString copy = theme->addImagePath(chosen.first().toLocalFile());
        if (copy.isEmpty()) {
            QApplication::beep(); // the theme could not take the picture; the reason is logged
            return;
        }
        // The path is set before the pattern is switched on. reloadRows comes last, to read the
        // theme's images again and select the row's pattern in the pop-up.
        setCurrentBackgroundImagePath(copy);
        setCurrentBackgroundUsesPattern(true);
        reloadRows();
    });
}

void QuorvelThemePreferencePaneExtension::setCurrentBackgroundUsesPattern(bool uses)
{
    QXThemeSettingRow* row = selectedRow(SettingList::Backgrounds);
    if (!row || !row->shouldUseImage.has_value() || m_internalUpdate != 0)
        return;
    row->shouldUseImage = uses;
    m_registry.theme().updateShouldUseImageForSetting(*row);
}

// The name is the untranslated item data from the icon pop-up. An empty name is ignored, so a
// choice cannot clear a row's icon.
void QuorvelThemePreferencePaneExtension::setCurrentIconName(const QString& name)
{
    QXThemeSettingRow* row = selectedRow(SettingList::Icons);
    if (!row || name.isEmpty() || m_internalUpdate != 0)
        return;
    row->name = name;
    m_registry.theme().updateImageNameForSetting(*row);
}

// Does nothing for a row without a font. The panel gets the row's font before it comes to the
// front, so it opens on the present setting.
void QuorvelThemePreferencePaneExtension::showFontPanel()
{
    const QXThemeSettingRow* row = selectedRow(SettingList::Fonts);
    if (!row || !row->font)
        return;
    qv::FontPanel::shared().setPanelFont(row->font->toQFont(), false);
    qv::FontPanel::shared().orderFront();
    // The panel's changes travel the chain from the focus: the fonts list is inside this pane.
    m_lists[indexOf(SettingList::Fonts)]->setFocus();
}
