// The export panel's Presets button in a Novel project, as a writer uses it: Save as Preset… keeps the
// whole choice (type, format, checked items, an ePub's metadata, Kindle's options) in the project's
// settings folder; choosing the preset later brings that choice back on the first page, leaving off
// items the project no longer has; Delete Preset removes it and marks the project edited.

#include "ExportPanelWindowSupport.h"

#include "QuorvelApp/model/export/ProjectExport.h"
#include "QuorvelApp/window/export/QXEPubExportController.h"
#include "QuorvelApp/model/export/QXExportSettings.h"
#include "QuorvelApp/model/export/QXKindleGen.h"

#include "QVWP/converters/epub/QVEPubPackage.h"

#include "platform/ui/panels/Sheet.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>

using namespace windowtest;

namespace {

// Drives the export panel with clicks and typed text, then checks what a preset wrote, what it
// brings back and whether the project counts as edited. The helpers all take an open panel and
// find its widgets by object name or caption. A test makes a choice, saves it from the first page,
// moves the panel to a different choice and then picks the preset, so a matching type, format and
// set of checked items can't be left over from before. The pages are walked by counted Next and
// Back clicks, so a page added or dropped in the panel shifts the steps here.
class ExportPresetsWindowTest : public ExportPanelWindowFixture {
protected:
    // Holds the Kindle test's converter script; the folder is deleted when the fixture goes.
    QTemporaryDir out;

    // Presets ▸ Save as Preset…, the name typed into the sheet that asks for it, OK.
    void saveAsPreset(QVExportPanel& panel, const QString& name)
    {
        // A failed ASSERT in this helper leaves only the helper, so the calling test still runs on
        // to its own checks.
        ASSERT_TRUE(choosePreset(panel, QStringLiteral("Save as Preset...")));
        QInputDialog* ask = nullptr;
        // The sheet is looked up again at each poll, for up to two seconds, and ask is set inside
        // the condition; after the wait it points to a visible dialog.
        ASSERT_TRUE(QTest::qWaitFor([&] { return (ask = panel.findChild<QInputDialog*>(QStringLiteral("savePresetWindow"))) && ask->isVisible(); }, 2000));
        auto* field = ask->findChild<QLineEdit*>();
        ASSERT_TRUE(field);
        QTest::keyClicks(field, name);
        QTest::mouseClick(ask->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        // Lets anything the OK click queued run before the caller looks at the settings folder.
        QCoreApplication::processEvents();
    }
    // The preset files below the project's settings folder, relative to it.
    static QStringList presetFiles(QuorvelDocument& project)
    {
        // Gives bare file names sorted by name, and an empty list when no file matches, which is
        // what the deletion test compares with.
        return QDir(project.settingsDirectory()).entryList({ QStringLiteral("export-preset*.plist") }, QDir::Files, QDir::Name);
    }
    // The outline is dereferenced unchecked, so the panel must already be built.
    static QTreeWidget& outlineOf(QVExportPanel& panel) { return *panel.findChild<QTreeWidget*>(QStringLiteral("exportItemsOutline")); }
    // The titles of the checked leaves, in tree order.
    static QStringList checkedTitles(QVExportPanel& panel)
    {
        QStringList titles;
        // The iterator goes through the tree parent first. A row with children is skipped even
        // when checked, so checking Manuscripts yields its texts and not the group's own title.
        for (QTreeWidgetItemIterator row(&outlineOf(panel)); *row; ++row) {
            if ((*row)->childCount() == 0 && (*row)->checkState(0) == Qt::Checked)
                titles.append((*row)->text(0));
        }
        return titles;
    }
    // Reads the first column of the table's model from top to bottom, so the result also shows the
    // order of the items. The tests call it one Next after the first page.
    static QStringList arrangedTitles(QVExportPanel& panel)
    {
        QStringList titles;
        QAbstractItemModel& rows = *panel.findChild<QTableView*>(QStringLiteral("arrangeItemsTable"))->model();
        for (int row = 0; row < rows.rowCount(); ++row)
            titles.append(rows.index(row, 0).data().toString());
        return titles;
    }
    static void chooseType(QVExportPanel& panel, const QString& type, const QString& format)
    {
        // The type comes first, then a format used with it: ePub or Kindle with Digital Edition,
        // Rich Text or Plain Text with Files, OPML with Outline.
        choose(*panel.findChild<QComboBox*>(QStringLiteral("exportTypePopup")), type);
        choose(*panel.findChild<QComboBox*>(QStringLiteral("formatPopup")), format);
    }
    static void selectNone(QVExportPanel& panel)
    {
        // The button is found by its caption. If none matched, nothing would be clicked and
        // nothing would fail here, so the caller asserts afterwards that no item is checked.
        for (QPushButton* button : panel.findChildren<QPushButton*>()) {
            if (button->text() == QStringLiteral("Select None"))
                QTest::mouseClick(button, Qt::LeftButton);
        }
    }
    static void back(QVExportPanel& panel)
    {
        // One click goes back one page, so callers repeat it as often as they called next.
        QTest::mouseClick(panel.findChild<QPushButton*>(QStringLiteral("backButton")), Qt::LeftButton);
    }
};

TEST_F(ExportPresetsWindowTest, AnEPubPresetKeepsItsItemsAndMetadataAndBringsThemBack)
{
    MainWindowController* window = novelProject();
    ASSERT_TRUE(window);
    QuorvelDocument& project = projectOf(*window);
    QVExportPanel* panel = openPanel(*window);
    ASSERT_TRUE(panel);
    chooseType(*panel, QStringLiteral("Digital Edition"), QStringLiteral("ePub"));
    // Only one of the two texts under Manuscripts is checked, which later leaves the group
    // partially checked.
    clickCheckBox(outlineOf(*panel), rowOf(outlineOf(*panel), QStringLiteral("My Manuscript")));
    // The first Next leads to the arrange page, the second to the metadata page.
    next(*panel);
    next(*panel);
    // The metadata step: the writer names the book.
    auto* title = panel->findChild<QLineEdit*>(QStringLiteral("publicationTitleField"));
    ASSERT_TRUE(title && title->isVisible());
    // Selecting everything first makes the typed title replace what the field held instead of
    // adding to it.
    title->selectAll();
    QTest::keyClicks(title, QStringLiteral("Harbour Lights"));
    // Back on the first page, where the Presets button is.
    back(*panel);
    back(*panel);
    ASSERT_EQ(panel->currentPage(), 0);
    // Resets the edited mark, so that the check after saving can only be met by the saving itself.
    project.updateChangeCount(qv::DocumentChangeType::Cleared);

    saveAsPreset(*panel, QStringLiteral("Ebook"));
    // The file has a fixed name that owes nothing to "Ebook"; the writer's name for the preset is
    // stored inside it.
    ASSERT_EQ(presetFiles(project), QStringList { "export-preset.plist" });
    EXPECT_TRUE(project.isDocumentEdited()) << "the preset is saved with the project";
    qv::RefPtr<QXExportSettings> stored = QXExportSettings::createWithContentsOfFile(project.settingsDirectory() + QStringLiteral("/export-preset.plist"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->presetName(), QStringLiteral("Ebook"));
    // What is stored differs from what the panel shows: "eBook" for Digital Edition, the extension
    // for the format, and the path of an item's file instead of its title.
    EXPECT_EQ(stored->exportType(), QStringLiteral("eBook"));
    EXPECT_EQ(stored->exportFormatExtension(), QStringLiteral("epub"));
    EXPECT_EQ(stored->projectItems(), QStringList { "notes/manuscript.xml" });
    EXPECT_EQ(stored->metadata().value(QXDCTitleDocumentAttribute).toString(), QStringLiteral("Harbour Lights"));

    // Elsewhere: Files, Rich Text, nothing checked.
    chooseType(*panel, QStringLiteral("Files"), QStringLiteral("Rich Text (RTF)"));
    selectNone(*panel);
    // Makes sure the checks are really gone, or the comparison after choosing the preset would
    // prove nothing.
    ASSERT_EQ(checkedTitles(*panel), QStringList());

    ASSERT_TRUE(choosePreset(*panel, QStringLiteral("Ebook")));
    EXPECT_EQ(panel->currentPage(), 0);
    // Index 1 is Digital Edition; Outline is 2, as the last test shows.
    EXPECT_EQ(panel->exportTypeIndex(), 1u);
    EXPECT_EQ(panel->exportFormatExtension(), QStringLiteral("epub"));
    EXPECT_EQ(panel->findChild<QComboBox*>(QStringLiteral("formatPopup"))->currentText(), QStringLiteral("ePub"));
    EXPECT_EQ(checkedTitles(*panel), QStringList { "My Manuscript" });
    // One of the group's two texts is checked, so the group is neither fully checked nor
    // unchecked.
    EXPECT_EQ(rowOf(outlineOf(*panel), QStringLiteral("Manuscripts"))->checkState(0), Qt::PartiallyChecked);
    next(*panel);
    EXPECT_EQ(arrangedTitles(*panel), QStringList { "My Manuscript" });
    next(*panel);
    EXPECT_EQ(panel->findChild<QLineEdit*>(QStringLiteral("publicationTitleField"))->text(), QStringLiteral("Harbour Lights"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    panel->close();
}

TEST_F(ExportPresetsWindowTest, AKindlePresetBringsBackItsOptionsAndLeavesOffItemsThatAreGone)
{
    // A stand-in converter, so that no set-up step comes first.
    const QString converter = out.filePath(QStringLiteral("kindlegen"));
    QFile script(converter);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The script does nothing and reports success, which is enough because this test never
    // exports.
    script.write("#!/bin/sh\nexit 0\n");
    script.close();
    // A newly written file isn't executable, so the owner's execute permission is added.
    script.setPermissions(script.permissions() | QFile::ExeOwner);
    // Set before Kindle is chosen: a set-up step in between would put the three Next clicks below
    // on the wrong page.
    QXKindleGen::setPath(converter);

    MainWindowController* window = novelProject();
    ASSERT_TRUE(window);
    QuorvelDocument& project = projectOf(*window);
    QVExportPanel* panel = openPanel(*window);
    ASSERT_TRUE(panel);
    chooseType(*panel, QStringLiteral("Digital Edition"), QStringLiteral("Kindle"));
    // Clicking the group checks both of its texts, as the two stored items show further down.
    clickCheckBox(outlineOf(*panel), rowOf(outlineOf(*panel), QStringLiteral("Manuscripts")));
    next(*panel);
    next(*panel);
    next(*panel);
    // The options step: both kept.
    auto* html = panel->findChild<QCheckBox*>(QStringLiteral("saveHTMLFilesCheckBox"));
    auto* log = panel->findChild<QCheckBox*>(QStringLiteral("saveKindleGenLogCheckBox"));
    ASSERT_TRUE(html && html->isVisible() && log);
    // The click lands near the left edge, on the box itself; the middle of a check box stretched
    // wider than its label may not respond.
    QTest::mouseClick(html, Qt::LeftButton, Qt::NoModifier, QPoint(8, html->height() / 2));
    QTest::mouseClick(log, Qt::LeftButton, Qt::NoModifier, QPoint(8, log->height() / 2));
    for (int page = 0; page < 3; ++page)
        back(*panel);
    ASSERT_EQ(panel->currentPage(), 0);
    saveAsPreset(*panel, QStringLiteral("Kindle with sources"));
    qv::RefPtr<QXExportSettings> stored = QXExportSettings::createWithContentsOfFile(project.settingsDirectory() + QStringLiteral("/export-preset.plist"));
    ASSERT_TRUE(stored);
    // The items are stored in outline order, the title page before the manuscript.
    EXPECT_EQ(stored->projectItems(), (QStringList { "notes/title-page.xml", "notes/manuscript.xml" }));
    EXPECT_EQ(stored->configurationOptions(), (qv::ValueDictionary { { QStringLiteral("saveHTMLFiles"), true }, { QStringLiteral("saveKindleGenLog"), true } }));
    // Searching direct children only picks the panel's own button box and not one nested deeper.
    // The preset is already on disk, so Cancel doesn't lose it.
    QTest::mouseClick(panel->findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly)->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    // The window must be free of the old sheet before another panel is opened on it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return qv::attachedSheet(window->window()) == nullptr; }, 2000));

    // The title page leaves the project; a new panel starts from Files with nothing checked.
    qv::RefPtr<RDFResource> manuscripts = project.model()->findResource(QStringLiteral("urn:quorvel:manuscripts"));
    ASSERT_TRUE(manuscripts);
    // The first item is the title page. It goes before the new panel is opened, while the preset
    // file still lists it.
    manuscripts->removeItem(*manuscripts->items().first());
    panel = openPanel(*window);
    ASSERT_TRUE(panel);
    chooseType(*panel, QStringLiteral("Files"), QStringLiteral("Rich Text (RTF)"));
    ASSERT_TRUE(choosePreset(*panel, QStringLiteral("Kindle with sources")));
    EXPECT_EQ(panel->exportFormatExtension(), QStringLiteral("mobi"));
    EXPECT_EQ(checkedTitles(*panel), QStringList { "My Manuscript" });
    // With the title page gone, the one remaining text makes the group fully checked, where the
    // ePub test saw it partially checked.
    EXPECT_EQ(rowOf(outlineOf(*panel), QStringLiteral("Manuscripts"))->checkState(0), Qt::Checked);
    next(*panel);
    EXPECT_EQ(arrangedTitles(*panel), QStringList { "My Manuscript" });
    next(*panel);
    next(*panel);
    // The earlier pointers belong to the cancelled panel, so both boxes are looked up again in the
    // new one.
    html = panel->findChild<QCheckBox*>(QStringLiteral("saveHTMLFilesCheckBox"));
    log = panel->findChild<QCheckBox*>(QStringLiteral("saveKindleGenLogCheckBox"));
    ASSERT_TRUE(html && html->isVisible() && log);
    EXPECT_TRUE(html->isChecked());
    EXPECT_TRUE(log->isChecked());
    EXPECT_TRUE(panel->epubController().wantsDirectoryURL()) << "the kept sources need a folder";
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    panel->close();
}

TEST_F(ExportPresetsWindowTest, AnOutlinePresetIsChosenAgainThenDeleted)
{
    MainWindowController* window = novelProject();
    ASSERT_TRUE(window);
    QuorvelDocument& project = projectOf(*window);
    QVExportPanel* panel = openPanel(*window);
    ASSERT_TRUE(panel);
    chooseType(*panel, QStringLiteral("Outline"), QStringLiteral("OPML"));
    clickCheckBox(outlineOf(*panel), rowOf(outlineOf(*panel), QStringLiteral("Protagonist")));
    clickCheckBox(outlineOf(*panel), rowOf(outlineOf(*panel), QStringLiteral("Main Setting")));
    saveAsPreset(*panel, QStringLiteral("Cast"));
    // The button's caption comes first, then the presets, a separator and the two commands.
    // Without presets the separator is absent too, as the last check shows.
    EXPECT_EQ(presetMenuTitles(*panel), (QStringList { "Presets", "Cast", "-", "Save as Preset...", "Delete Preset" }));

    chooseType(*panel, QStringLiteral("Files"), QStringLiteral("Plain Text"));
    // Adds an item the preset doesn't hold: choosing Cast has to replace the checked items, not
    // add to them.
    clickCheckBox(outlineOf(*panel), rowOf(outlineOf(*panel), QStringLiteral("Title Page")));
    ASSERT_TRUE(choosePreset(*panel, QStringLiteral("Cast")));
    EXPECT_EQ(panel->exportTypeIndex(), 2u);
    EXPECT_EQ(panel->exportFormatExtension(), QStringLiteral("opml"));
    EXPECT_EQ(checkedTitles(*panel), (QStringList { "Protagonist", "Main Setting" }));

    // Saving the preset had marked the project edited, so the mark is cleared to show that
    // deleting sets it as well.
    project.updateChangeCount(qv::DocumentChangeType::Cleared);
    // Given together with Delete Preset, the name removes the preset instead of applying it; the
    // file, the project's list and the menu are then each checked.
    ASSERT_TRUE(choosePreset(*panel, QStringLiteral("Cast"), QStringLiteral("Delete Preset")));
    EXPECT_EQ(presetFiles(project), QStringList());
    EXPECT_TRUE(project.isDocumentEdited());
    EXPECT_TRUE(ProjectExport::of(project).exportPresets().isEmpty());
    EXPECT_EQ(presetMenuTitles(*panel), (QStringList { "Presets", "Save as Preset...", "Delete Preset" }));
    panel->close();
}

} // namespace
