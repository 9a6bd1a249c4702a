// File ▸ Export… in the project window, chosen from the real File menu: enabled with a project, the export
// sheet over the window with the project's items and their icons, check marks that reach down and up the
// tree (by click, and by Space over several rows), Next following them, the remembered format, the presets
// menu and the Help buttons.

#include "ExportPanelWindowSupport.h"

#include "../shell/ShellTestSupport.h"

#include "QuorvelApp/model/resources/QuorvelWebPages.h"
#include "QuorvelApp/shell/app/QuorvelController.h"

#include "QuorvelApp/window/export/QVExportPanel.h"

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/panels/Sheet.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

using namespace windowtest;

namespace {

// Runs on a new, otherwise empty project with a small tree of known titles. The titles must stay
// distinct, because rowOf returns null unless exactly one row matches.
class ExportPanelWindowTest : public ExportPanelWindowFixture {
protected:
    // Novel { Part One { Chapter 1, Chapter 2 }, Epilogue }, Notes.
    void addItems(MainWindowController& window)
    {
        RDFModel& model = *projectOf(window).model();
        // Derives the URN from the title without its spaces, so "Part One" becomes
        // "urn:test:PartOne"; two titles differing only in spaces would get the same URN. The
        // title is copied first because QString::remove changes the string it is called on.
        const auto make = [&](const QString& title, const QString& type) {
            qv::Ref<RDFResource> made = model.createResource(QStringLiteral("urn:test:") + QString(title).remove(u' '), type);
            made->setTitle(title);
            return made;
        };
        // Folders are made as RDFSeqClass and leaves as QVNoteClass; the folders then take items
        // through addItem.
        qv::Ref<RDFResource> novel = make(QStringLiteral("Novel"), RDFSeqClass);
        qv::Ref<RDFResource> partOne = make(QStringLiteral("Part One"), RDFSeqClass);
        partOne->addItem(make(QStringLiteral("Chapter 1"), QVNoteClass));
        partOne->addItem(make(QStringLiteral("Chapter 2"), QVNoteClass));
        novel->addItem(partOne);
        novel->addItem(make(QStringLiteral("Epilogue"), QVNoteClass));
        // Novel goes to the root before Notes, and the first test relies on that order: row 0 is
        // Novel, row 1 is Notes.
        projectRoot(window)->addItem(novel);
        projectRoot(window)->addItem(make(QStringLiteral("Notes"), QVNoteClass));
    }
};

TEST_F(ExportPanelWindowTest, FileExportIsEnabledInAProjectWindowAndShowsItsItemsWithCtrlAltE)
{
    MainWindowController& window = newProject();
    addItems(window);
    qv::MenuItem* item = menuItemOf(window, QStringLiteral("exportResources"));
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->isEnabled());
    // The ampersand marks the keyboard mnemonic in a menu text and is not part of the visible
    // title, so it is dropped before comparing.
    EXPECT_EQ(item->text().remove(u'&'), QStringLiteral("Export…"));
    EXPECT_EQ(item->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_E));

    QVExportPanel* panel = openPanel(window);
    ASSERT_TRUE(panel);
    auto* outline = panel->findChild<QTreeWidget*>(QStringLiteral("exportItemsOutline"));
    ASSERT_TRUE(outline);
    // A fatal check, since topLevelItem returns null for a row that does not exist and the next
    // lines dereference it.
    ASSERT_EQ(outline->topLevelItemCount(), 2);
    EXPECT_EQ(outline->topLevelItem(0)->text(0), QStringLiteral("Novel"));
    EXPECT_EQ(outline->topLevelItem(1)->text(0), QStringLiteral("Notes"));
    // Root items open one level only.
    EXPECT_TRUE(outline->topLevelItem(0)->isExpanded());
    // rowOf searches the tree's items whether or not they are shown, so it also finds rows inside
    // a collapsed folder.
    EXPECT_FALSE(rowOf(*outline, QStringLiteral("Part One"))->isExpanded());
    // Nothing is checked, so there is nothing to export yet.
    EXPECT_FALSE(panel->nextButton()->isEnabled());

    QTest::mouseClick(panel->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    // The sheet may need some turns of the event loop to go, so this polls for up to two seconds
    // instead of looking once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return qv::attachedSheet(window.window()) == nullptr; }, 2000));
}

TEST_F(ExportPanelWindowTest, CheckingADeepItemMarksItsFoldersAndEnablesNext)
{
    MainWindowController& window = newProject();
    addItems(window);
    QVExportPanel* panel = openPanel(window);
    ASSERT_TRUE(panel);
    auto& outline = *panel->findChild<QTreeWidget*>(QStringLiteral("exportItemsOutline"));
    // Looks the row up afresh at each call and dereferences it unchecked, so a title passed here
    // must occur exactly once in the tree.
    const auto state = [&](const char* title) { return rowOf(outline, QString::fromUtf8(title))->checkState(0); };

    // Part One starts collapsed; clickCheckBox opens it first, so that the row has a place to be
    // clicked.
    clickCheckBox(outline, rowOf(outline, QStringLiteral("Chapter 1")));
    EXPECT_EQ(state("Chapter 1"), Qt::Checked);
    // One of Part One's two chapters is on, which makes it mixed, and the mixed state passes on up
    // to Novel. Notes is outside that branch and stays off.
    EXPECT_EQ(state("Part One"), Qt::PartiallyChecked);
    EXPECT_EQ(state("Novel"), Qt::PartiallyChecked);
    EXPECT_EQ(state("Notes"), Qt::Unchecked);
    EXPECT_TRUE(panel->nextButton()->isEnabled());

    // All of Part One checked: it is on, Novel still mixed for its Epilogue.
    clickCheckBox(outline, rowOf(outline, QStringLiteral("Chapter 2")));
    EXPECT_EQ(state("Part One"), Qt::Checked);
    EXPECT_EQ(state("Novel"), Qt::PartiallyChecked);

    // A mixed folder clicked turns on with everything below it; clicked again, all goes off.
    clickCheckBox(outline, rowOf(outline, QStringLiteral("Novel")));
    EXPECT_EQ(state("Novel"), Qt::Checked);
    // Epilogue was off until now, so its state shows that the click on Novel reached down and did
    // not just change the folder's own mark.
    EXPECT_EQ(state("Epilogue"), Qt::Checked);
    clickCheckBox(outline, rowOf(outline, QStringLiteral("Novel")));
    for (const char* title : { "Novel", "Part One", "Chapter 1", "Chapter 2", "Epilogue" })
        EXPECT_EQ(state(title), Qt::Unchecked) << title;
    EXPECT_FALSE(panel->nextButton()->isEnabled());
    panel->close();
}

TEST_F(ExportPanelWindowTest, TheLastFormatIsChosenAgainAndItsTypeOffersItsOwnFormats)
{
    // Stored before the panel is opened, so that the panel finds it on opening. With "docx"
    // remembered, the panel and the pop-up's current entry both report format type 6.
    qv::UserDefaults::standardUserDefaults().setObject(QStringLiteral("docx"), QStringLiteral("QVLastExportExtension"));
    MainWindowController& window = newProject();
    addItems(window);
    QVExportPanel* panel = openPanel(window);
    ASSERT_TRUE(panel);
    auto* format = panel->findChild<QComboBox*>(QStringLiteral("formatPopup"));
    ASSERT_TRUE(format);
    EXPECT_EQ(panel->exportFormatType(), 6);
    EXPECT_EQ(format->currentData().toLongLong(), 6);

    // Digital edition: its menu lacks "docx", so its first format is taken and remembered.
    auto* type = panel->findChild<QComboBox*>(QStringLiteral("exportTypePopup"));
    ASSERT_TRUE(type);
    type->setFocus();
    // One step down from the first type, index 0, gives index 1, which the fatal check below
    // confirms before the formats are read.
    QTest::keyClick(type, Qt::Key_Down);
    QCoreApplication::processEvents();
    ASSERT_EQ(panel->exportTypeIndex(), 1u);
    // Gathered in menu order, so the comparison covers the order of the formats as well as their
    // names.
    QStringList offered;
    for (int index = 0; index < format->count(); ++index)
        offered.append(format->itemText(index));
    EXPECT_EQ(offered, (QStringList { "PDF", "ePub", "Kindle" }));
    EXPECT_EQ(panel->exportFormatExtension(), QStringLiteral("pdf"));
    // Read through the static function, not from this panel: changing the type already stores the
    // new extension, with no export having run.
    EXPECT_EQ(QVExportPanel::extensionOfLastExport(), QStringLiteral("pdf"));
    panel->close();
}

TEST_F(ExportPanelWindowTest, ThePresetsMenuOffersSavingAndSaysWhenThereIsNothingToDelete)
{
    MainWindowController& window = newProject();
    QVExportPanel* panel = openPanel(window);
    ASSERT_TRUE(panel);
    auto* presets = panel->findChild<QToolButton*>(QStringLiteral("presetPopup"));
    ASSERT_TRUE(presets);
    // Queued before the click, because a pop-up menu can hold the click inside its own event loop.
    // The zero timer then fires there and closes the menu, letting the test go on.
    QTimer::singleShot(0, panel, [panel] { panel->presetMenu()->close(); });
    QTest::mouseClick(presets, Qt::LeftButton);
    QCoreApplication::processEvents();
    QStringList titles;
    QMenu* deleteMenu = nullptr;
    // The entries can still be read after the menu has closed. A separator would add an empty
    // title, so the comparison below also shows that there is none.
    for (QAction* entry : panel->presetMenu()->actions()) {
        titles.append(entry->text());
        if (entry->menu())
            deleteMenu = entry->menu();
    }
    EXPECT_EQ(titles, (QStringList { "Presets", "Save as Preset...", "Delete Preset" }));
    ASSERT_TRUE(deleteMenu);
    // Checked before first() is called, which needs a list that is not empty.
    ASSERT_EQ(deleteMenu->actions().size(), 1);
    EXPECT_EQ(deleteMenu->actions().first()->text(), QStringLiteral("There are no presets to delete."));
    // The entry is only a message, so it must not be selectable.
    EXPECT_FALSE(deleteMenu->actions().first()->isEnabled());
    panel->close();
}

// Runs on the built-in Novel template's project, with the address of each help page that gets
// opened recorded in a list. novelPanel must run before a test uses the window member, which is
// null until then.
class ExportPanelNovelWindowTest : public ExportPanelWindowFixture {
protected:
    ExportPanelNovelWindowTest()
    {
        // The program's delegate answers the Help buttons, at the end of the responder chain.
        program->setNextResponder(commands.ptr());
        // The opener is set through a static function and captures this fixture, so it must be
        // taken out again before the fixture goes.
        QuorvelWebPages::setOpener([this](const QUrl& url) {
            opened << url;
            return true;
        });
    }
    // Clears the static opener; left in place, it would point to a destroyed fixture in whichever
    // test came next.
    ~ExportPanelNovelWindowTest() override { QuorvelWebPages::setOpener({}); }

    // A project from the Novel template, and File ▸ Export… over its window.
    QVExportPanel* novelPanel()
    {
        // Kept in the member so that a test can still ask for the window's sheet later. When no
        // project could be made the result is null, which the tests check first.
        window = novelProject();
        return window ? openPanel(*window) : nullptr;
    }
    static QTreeWidget& outlineOf(QVExportPanel& panel) { return *panel.findChild<QTreeWidget*>(QStringLiteral("exportItemsOutline")); }
    // Clicks the rows' titles, the first plainly and the others with Ctrl, as a writer selects them.
    static void selectRows(QTreeWidget& outline, const QStringList& titles)
    {
        // The titles must be distinct: the plain click is chosen by comparing with the first
        // title, and a plain click replaces the selection made so far.
        for (const QString& title : titles) {
            QTreeWidgetItem* row = rowOf(outline, title);
            ASSERT_TRUE(row) << title.toStdString();
            for (QTreeWidgetItem* above = row->parent(); above; above = above->parent())
                above->setExpanded(true);
            outline.scrollToItem(row);
            const QRect rect = outline.visualItemRect(row);
            // Aims four pixels inside the row's right edge, away from the check box at its left,
            // so the click selects the row without changing its mark.
            QTest::mouseClick(outline.viewport(), Qt::LeftButton, title == titles.first() ? Qt::NoModifier : Qt::ControlModifier, QPoint(rect.right() - 4, rect.center().y()));
        }
        QStringList selected;
        for (QTreeWidgetItem* row : outline.selectedItems())
            selected << row->text(0);
        // Both lists are sorted because the order of selectedItems need not be the order of the
        // clicks. A failed check here leaves only this helper, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE.
        selected.sort();
        QStringList wanted = titles;
        wanted.sort();
        ASSERT_EQ(selected, wanted);
    }
    static QStringList checkedTitles(QTreeWidget& outline)
    {
        QStringList titles;
        for (QTreeWidgetItemIterator row(&outline); *row; ++row) {
            // Mixed folders are not counted, so an empty result does not by itself prove that no
            // folder is still mixed.
            if ((*row)->checkState(0) == Qt::Checked)
                titles << (*row)->text(0);
        }
        return titles;
    }

    // Declared before program, whose initializer uses it: members are built in this order and
    // destroyed in reverse.
    RecordingHost host;
    qv::Ref<QuorvelController> program = qv::make<QuorvelController>(host, scratch.filePath(QStringLiteral("resources")));
    QList<QUrl> opened;
    MainWindowController* window = nullptr;
};

TEST_F(ExportPanelNovelWindowTest, EveryRowShowsItsItemsIconAtSixteenPoints)
{
    QVExportPanel* panel = novelPanel();
    ASSERT_TRUE(panel);
    QTreeWidget& outline = outlineOf(*panel);
    EXPECT_EQ(outline.iconSize(), QSize(16, 16));
    int rows = 0;
    std::vector<const QXExportItem*> items;
    // Takes the top-level items and their direct children; anything deeper is not looked at.
    for (const qv::Ref<QXExportItem>& root : panel->exportableItems()) {
        items.push_back(root.ptr());
        for (const qv::Ref<QXExportItem>& child : root->children())
            items.push_back(child.ptr());
    }
    for (const QXExportItem* item : items) {
        QTreeWidgetItem* row = rowOf(outline, item->title());
        ASSERT_TRUE(row) << item->title().toStdString();
        ASSERT_FALSE(item->image().isNull()) << item->title().toStdString();
        // The row's picture is its own item's, not one shared by all.
        EXPECT_EQ(row->icon(0).cacheKey(), item->image().cacheKey()) << item->title().toStdString();
        EXPECT_FALSE(row->icon(0).pixmap(16, 16).isNull()) << item->title().toStdString();
        ++rows;
    }
    // Without a minimum, the loop above would pass on an empty list of items.
    EXPECT_GE(rows, 8) << "the Novel's folders and their items";
    panel->close();
}

TEST_F(ExportPanelNovelWindowTest, SpaceSetsEverySelectedRowAndTheirFoldersFollow)
{
    QVExportPanel* panel = novelPanel();
    ASSERT_TRUE(panel);
    QTreeWidget& outline = outlineOf(*panel);
    const auto state = [&](const char* title) { return rowOf(outline, QString::fromUtf8(title))->checkState(0); };
    QTreeWidgetItem* setting = rowOf(outline, QStringLiteral("Main Setting"));
    ASSERT_TRUE(setting && setting->parent());
    // Read from the tree, so the test does not depend on what the template calls this folder.
    const QString settingsFolder = setting->parent()->text(0);

    // Three rows off: all go on, and Manuscripts, all of whose items are on, with them.
    ASSERT_NO_FATAL_FAILURE(selectRows(outline, { "Title Page", "My Manuscript", "Main Setting" }));
    QTest::keyClick(&outline, Qt::Key_Space);
    EXPECT_EQ(state("Title Page"), Qt::Checked);
    EXPECT_EQ(state("My Manuscript"), Qt::Checked);
    EXPECT_EQ(state("Main Setting"), Qt::Checked);
    EXPECT_EQ(state("Manuscripts"), Qt::Checked);
    // Either on or mixed will do, as that depends on what else the folder holds.
    EXPECT_NE(rowOf(outline, settingsFolder)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(state("Protagonist"), Qt::Unchecked);
    EXPECT_TRUE(panel->nextButton()->isEnabled());

    // The first selected row is on, so Space turns them all off.
    QTest::keyClick(&outline, Qt::Key_Space);
    EXPECT_EQ(checkedTitles(outline), QStringList());
    // Needed beside the empty list above, which would also come back if Manuscripts were still
    // mixed.
    EXPECT_EQ(state("Manuscripts"), Qt::Unchecked);
    EXPECT_FALSE(panel->nextButton()->isEnabled());

    // A mixed folder first, an item that is off after it: both go off, everything under the folder too.
    clickCheckBox(outline, rowOf(outline, QStringLiteral("Title Page")));
    ASSERT_EQ(state("Manuscripts"), Qt::PartiallyChecked);
    // For Space, a mixed first row counts as on and the selection goes off. A click on a mixed
    // folder's check box does the opposite and turns it on.
    ASSERT_NO_FATAL_FAILURE(selectRows(outline, { "Manuscripts", "Main Setting" }));
    QTest::keyClick(&outline, Qt::Key_Space);
    EXPECT_EQ(checkedTitles(outline), QStringList());
    EXPECT_EQ(state("Manuscripts"), Qt::Unchecked);
    panel->close();
}

TEST_F(ExportPanelNovelWindowTest, TheHelpButtonsOpenThePagesOnExportingAndOnPresets)
{
    QVExportPanel* panel = novelPanel();
    ASSERT_TRUE(panel);
    // Pairs a button's object name with the anchor of the page it should open.
    const std::vector<std::pair<const char*, const char*>> buttons {
        { "helpButton", "exporting-project-items" },
        { "presetHelpButton", "creating-export-presets" },
    };
    for (const auto& [name, anchor] : buttons) {
        auto* button = panel->findChild<QAbstractButton*>(QString::fromLatin1(name));
        ASSERT_TRUE(button && button->isVisible()) << name;
        // Counted afresh for each button, so a click must open exactly one page: the list grows
        // from 0 to 1, then from 1 to 2.
        const qsizetype before = opened.size();
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
        ASSERT_EQ(opened.size(), before + 1) << name;
        EXPECT_EQ(opened.last(), QuorvelWebPages::helpPage(QString::fromLatin1(anchor))) << name;
        // Comparing with the panel itself also rules out that another sheet has taken its place.
        EXPECT_EQ(qv::attachedSheet(window->window()), panel) << "the panel stays open beside its help";
    }
    panel->close();
}

} // namespace
