/*
 * Drives the Appearance preferences pane on its own and checks that what is chosen in its lists,
 * colour wells and pop-ups ends up in the current theme. Each test gets a fresh theme registry
 * over a scratch folder, and the pane works on that registry, so edits are checked on the theme
 * object itself. A setting is written to the row selected in the list of its tab, so the tests
 * choose the tab and the row first and use the control afterwards. Duplicating a theme makes the
 * copy current, and later edits go to that copy.
 */
#include "../shell/ShellTestSupport.h"

#include "QuorvelApp/shell/preferences/QuorvelThemePreferencePaneExtension.h"

#include "platform/text/Color.h"

#include <QTest>

namespace {

// The registry and the pane are built anew for every test, so no theme or selection carries over
// from one to the next.
class AppearancePane : public ShellTest {
protected:
    // Members are initialised before the constructor body runs, so the pane exists by now. It is
    // shown and exposed here so that the tests can send it mouse clicks.
    AppearancePane()
    {
        pane->view()->show();
        static_cast<void>(QTest::qWaitForWindowExposed(pane->view()));
    }
    QString themesFolder() const { return scratch.filePath(QStringLiteral("Themes")); }
    static QStringList titles(QListWidget* list)
    {
        QStringList result;
        // A row's text can run over several lines. Only the part before the first line break is
        // its title.
        for (int row = 0; row < list->count(); ++row)
            result << list->item(row)->text().section(u'\n', 0, 0);
        return result;
    }

    // Keep this above the pane: members are initialised in the order they are declared, and the
    // pane takes a reference to the registry. Destruction runs the other way, so the registry also
    // outlives the pane.
    qv::Ref<QXThemeRegistry> registry = qv::make<QXThemeRegistry>(themesFolder(), defaults());
    qv::Ref<QuorvelThemePreferencePaneExtension> pane = qv::make<QuorvelThemePreferencePaneExtension>(*registry);
};

TEST(FontSettingDescription, NameThenSizeToTheNearestPoint)
{
    // Halves go up: 12.5 gives 13 and 13.5 gives 14, while 12.49 stays at 12. The 12.5 case tells
    // this apart from rounding halves to the even number, which would give 12.
    for (const auto& [size, expected] : { std::pair { 12.0, "Helvetica - 12pt" }, std::pair { 12.5, "Helvetica - 13pt" },
             std::pair { 12.49, "Helvetica - 12pt" }, std::pair { 13.5, "Helvetica - 14pt" } })
        EXPECT_EQ(QuorvelThemePreferencePaneExtension::fontSettingDescription("Helvetica", size), QString::fromUtf8(expected)) << size;
}

TEST_F(AppearancePane, ThePaneListsTheThemesAndTheRowsOfTheCurrentOne)
{
    ASSERT_EQ(pane->themes().size(), 1);
    EXPECT_EQ(pane->currentTheme(), &registry->theme());
    EXPECT_FALSE(pane->canDeleteTheme()) << "the only theme stays";
    EXPECT_EQ(titles(pane->listFor(QuorvelThemePreferencePaneExtension::SettingList::Fonts)),
        (QStringList { "Index Card Heading Font", "Index Card Summary Font", "Outline View Heading Font", "Outline View Summary Font",
            "Image Title Font" }));
    EXPECT_EQ(pane->listFor(QuorvelThemePreferencePaneExtension::SettingList::Backgrounds)->count(), 10);
    EXPECT_EQ(titles(pane->listFor(QuorvelThemePreferencePaneExtension::SettingList::Icons)),
        (QStringList { "Text File with Outlining Enabled", "Text File" }));
}

TEST_F(AppearancePane, DuplicatingSelectsTheCopyAndEditsGoIntoItNotTheOriginal)
{
    // Read before the duplication and kept by value, so it can serve for both the untouched
    // original and the reverted copy.
    const QColor originalPaper = registry->theme().paperColor();
    QTest::mouseClick(pane->view()->findChild<QToolButton*>("duplicateTheme"), Qt::LeftButton);
    ASSERT_EQ(pane->themes().size(), 2);
    QXTheme* copy = pane->currentTheme();
    ASSERT_TRUE(copy);
    EXPECT_EQ(&registry->theme(), copy) << "the copy became the current theme";
    EXPECT_TRUE(copy->displayName().startsWith("My Theme"));
    EXPECT_TRUE(pane->canDeleteTheme());

    // Paper (row 0 of the backgrounds) gets a new colour through its well.
    pane->tabs()->setCurrentIndex(1);
    pane->listFor(QuorvelThemePreferencePaneExtension::SettingList::Backgrounds)->setCurrentRow(0);
    pane->backgroundColorWell()->takeColorFrom(QColor(10, 200, 30));
    EXPECT_EQ(copy->paperColor(), QColor(10, 200, 30));
    // The original stays first in the list, with the copy after it, and its paper must not have
    // changed.
    EXPECT_EQ(pane->themes().first()->paperColor(), originalPaper);

    // Text editor appearance Dark, chosen from its pop-up.
    QComboBox* popUp = pane->textEditorAppearancePopUp();
    // Setting the index from code does not emit Qt's activated signal, which is reserved for a
    // choice by the user. It is emitted by hand so that the pane takes notice.
    popUp->setCurrentIndex(popUp->findData(QXTheme::AppearanceDark));
    emit popUp->activated(popUp->currentIndex());
    EXPECT_EQ(copy->textEditorAppearance(), QXTheme::AppearanceDark);

    // Revert Setting on Paper puts the copy's paper back; deleting the copy selects the one left.
    pane->revertSelectedSetting();
    // Paper is still the selected background row, so the revert applies to it. The copy's earlier
    // value is the one it inherited from the original.
    EXPECT_EQ(copy->paperColor(), originalPaper);
    QTest::mouseClick(pane->view()->findChild<QToolButton*>("deleteTheme"), Qt::LeftButton);
    EXPECT_EQ(pane->themes().size(), 1);
    EXPECT_EQ(pane->themeList()->currentRow(), 0);
    EXPECT_EQ(&registry->theme(), pane->themes().first().ptr());
}

TEST_F(AppearancePane, WithoutASelectedRowNothingIsWritten)
{
    const QColor before = registry->theme().indexCardTitleColor();
    // Row -1 clears the selection. A colour that arrives then belongs to no setting and must be
    // dropped; the same colour is accepted once row 0 is selected below.
    pane->listFor(QuorvelThemePreferencePaneExtension::SettingList::Fonts)->setCurrentRow(-1);
    pane->setCurrentFontColor(QColor(1, 2, 3));
    EXPECT_EQ(registry->theme().indexCardTitleColor(), before);
    pane->listFor(QuorvelThemePreferencePaneExtension::SettingList::Fonts)->setCurrentRow(0);
    pane->fontColorWell()->takeColorFrom(QColor(1, 2, 3));
    EXPECT_EQ(registry->theme().indexCardTitleColor(), QColor(1, 2, 3));
}

TEST_F(AppearancePane, ThePickedIconAndPatternReachTheTheme)
{
    pane->tabs()->setCurrentIndex(2);
    pane->listFor(QuorvelThemePreferencePaneExtension::SettingList::Icons)->setCurrentRow(1); // "Text File"
    QComboBox* icons = pane->iconPopUp();
    // Picks whichever of the two names the theme does not use at present, so the final check can't
    // pass without a real change.
    const QString other = registry->theme().textFileImageName() == "Notebook" ? "Manuscript" : "Notebook";
    icons->setCurrentIndex(icons->findData(other));
    emit icons->activated(icons->currentIndex());
    EXPECT_EQ(registry->theme().textFileImageName(), other);

    pane->tabs()->setCurrentIndex(1);
    pane->listFor(QuorvelThemePreferencePaneExtension::SettingList::Backgrounds)->setCurrentRow(0);
    QComboBox* patterns = pane->patternPopUp();
    // The pictures, then a separator and "Choose Pattern…".
    ASSERT_EQ(patterns->itemText(patterns->count() - 1), "Choose Pattern…");
    if (patterns->count() <= 2)
        GTEST_SKIP() << "no built-in pattern images installed";
    // Counting from the end, the last entry is "Choose Pattern…" and the one before it the
    // separator, so count - 3 is the last picture. With 12 entries that is index 9.
    patterns->setCurrentIndex(patterns->count() - 3);
    emit patterns->activated(patterns->currentIndex());
    EXPECT_TRUE(registry->theme().paperShouldUseImage()) << "choosing a pattern turns it on";
    EXPECT_EQ(registry->theme().paperImagePath(), patterns->currentData().toString());
}

} // namespace
