// The sidebar's item icons follow the program theme's text-file icons: choosing the notebook for texts
// redraws the text rows with it and leaves folders alone; other theme changes rebuild nothing.

#include "TextEditorWindowSupport.h"

#include "QuorvelApp/model/resources/ProjectItemIcons.h"

#include "QVAppKit/views/themes/QXThemeRegistry.h"
#include "QVAppKit/views/themes/QXUITheme.h"

namespace {

class SidebarIcons : public windowtest::TextEditorWindowFixture {
protected:
    // The theme outlives the test, so the name is put back here, which also happens when an ASSERT
    // leaves the body early.
    ~SidebarIcons() override { QXThemeRegistry::currentTheme().setTextFileImageName(m_textIcon); }

    // The row as the sidebar paints it.
    static QImage rowPicture(QTreeView& sidebar, const QModelIndex& row)
    {
        QCoreApplication::processEvents(); // the outline redraws at the next turn
        return sidebar.viewport()->grab(sidebar.visualRect(row)).toImage();
    }
    // QIcon has no equality of its own, so icons are compared by their pixels at one fixed size.
    static QImage picture(const QIcon& icon) { return icon.pixmap(QSize(16, 16)).toImage(); }

    // Read while the fixture is constructed, before the test body sets a name of its own.
    QString m_textIcon { QXThemeRegistry::currentTheme().textFileImageName() };
};

TEST_F(SidebarIcons, TextRowsTakeTheThemesTextFileIconAndFoldersKeepTheirs)
{
    QXTheme& theme = QXThemeRegistry::currentTheme();
    // A known start, so that the later switch to the notebook is a real change whatever name was
    // set before.
    theme.setTextFileImageName(QStringLiteral("Manuscript"));
    MainWindowController& window = newProject();
    ASSERT_TRUE(newText(window));
    QTreeView& sidebar = outlineViewOf(window);
    const QModelIndex text = sidebar.currentIndex();
    ASSERT_TRUE(text.isValid());
    // The row holding the new text, or the first top-level row when the text itself lies at the
    // top level.
    const QModelIndex folder = text.parent().isValid() ? text.parent() : sidebar.model()->index(0, 0);
    const QImage folderBefore = rowPicture(sidebar, folder);
    const QImage textBefore = rowPicture(sidebar, text);
    const ProjectItemIcons& icons = ProjectItemIcons::shared();
    ASSERT_EQ(picture(icons.iconForType(QVNoteClass)), picture(QXUITheme::imageOfTextFileIcon("Manuscript")));

    // The icons are shared and their count runs on, so only the difference from here counts.
    const int builds = icons.buildCount();
    // Negating the current value makes this a change whichever way it was set; the second negation
    // restores it.
    theme.setStoryboardBackgroundShouldUseImage(!theme.storyboardBackgoundShouldUseImage());
    EXPECT_EQ(icons.buildCount(), builds) << "another key rebuilds nothing";
    theme.setStoryboardBackgroundShouldUseImage(!theme.storyboardBackgoundShouldUseImage());

    theme.setTextFileImageName(QStringLiteral("Notebook"));
    // Exactly one more also shows that the second background change rebuilt nothing.
    EXPECT_EQ(icons.buildCount(), builds + 1);
    EXPECT_EQ(picture(icons.iconForType(QVNoteClass)), picture(QXUITheme::imageOfTextFileIcon("Notebook")));
    EXPECT_NE(rowPicture(sidebar, text), textBefore) << "the text row is drawn with the notebook";
    EXPECT_EQ(rowPicture(sidebar, folder), folderBefore) << "folders keep theirs";
}

} // namespace
