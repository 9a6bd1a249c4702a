// The outline editor's display state, menus, status list, format inspector and placards, on a folder shown
// in a pane of the project window.

#include "OutlineEditorTestSupport.h"

#include "QuorvelApp/editors/outlineeditor/QXOutlineFormatInspector.h"
#include "QuorvelApp/editors/outlineeditor/QXStatusListController.h"

#include "QVAppKit/views/statusbar/QXPlacardView.h"
#include "QVAppKit/views/statusbar/QXStatusOptions.h"
#include "QVAppKit/views/themes/QXTheme.h"
#include "QVAppKit/views/themes/QXThemeRegistry.h"

#include "platform/text/Color.h"
#include "platform/ui/popover/Popover.h"

#include <QComboBox>
#include <QHeaderView>
#include <QListWidget>

namespace {

using outlinetest::OutlineEditorWindow;

// Drives an outline editor from outside and compares what its controller reports with what its
// menus, widgets and placards show and with the properties stored on the items. The window tests
// first call projectWithFolder, which builds the two-item folder and sets the fixture's folder
// member, and then showFolderOutline, which clicks that folder's row and switches the pane's mode;
// itemTitled depends on the same member. Labels go in as theme colours and are mostly read back as
// tags, so both directions go through the current theme. The status sheet also has a test of its
// own that needs no window.
QStringList titlesOf(qv::Menu& menu)
{
    QStringList titles;
    // Separators become "-", so comparing the list also checks where they stand. Submenus are not
    // entered; an item that has one adds just its own title.
    for (qv::MenuItem* item : menu.items())
        titles << (item->isSeparator() ? QStringLiteral("-") : item->title());
    return titles;
}

// Turns a label tag into the form the "color" property holds: a qv::Color wrapped in a value, not
// the tag itself. A test that reads a label back has to ask the theme for the tag again.
qv::Value labelColor(qint64 tag)
{
    return qv::Value(qv::Color::colorWithQColor(QXThemeRegistry::currentTheme().themeColorForTag(tag)));
}

TEST_F(OutlineEditorWindow, ViewStateKeepsColumnsOrderWidthsAndRowsAndLeavesTheColumnDefaultsAlone)
{
    // Stored before the window exists, so the value is in place whenever the new controller reads
    // it.
    qv::UserDefaults::standardUserDefaults().setObject(qint64(2), QXOutlineControllerBackgroundModeKey);
    MainWindowController& window = projectWithFolder();
    QXOutlineController* outline = showFolderOutline(window);
    ASSERT_TRUE(outline);
    qv::OutlineView& view = *outline->outlineView();
    // A stored mode other than 1 reads as plain rows; every optional column starts hidden, and so does the header.
    EXPECT_EQ(outline->backgroundMode(), 0u);
    EXPECT_TRUE(outline->shouldShowColor());
    EXPECT_TRUE(outline->shouldShowSummary());
    EXPECT_EQ(outline->shownColumnIdentifiers(), QStringList { "titleAndSummary" });
    EXPECT_TRUE(view.isHeaderHidden());

    // Plain rows write no background key, even over one that was there.
    qv::ValueDictionary plain { { "outlineBackground", QStringLiteral("alternatingRowColor") } };
    outline->encodeViewState(plain);
    EXPECT_FALSE(plain.contains("outlineBackground"));
    EXPECT_TRUE(plain.value("shouldShowSummary").toBool());
    // Hidden columns are left out of the saved state, so the title column is the single entry
    // here.
    ASSERT_EQ(plain.value("columnState").toArray().size(), 1);

    // Status before word count, each with its width, alternating rows, no summaries.
    const qv::ValueDictionary saved {
        { "outlineBackground", QStringLiteral("alternatingRowColor") },
        { "shouldShowSummary", false },
        { "shouldShowColor", false },
        { "columnState", qv::ValueArray {
                             qv::ValueDictionary { { "identifier", QStringLiteral("titleAndSummary") }, { "width", QStringLiteral("300.000000") } }, qv::ValueDictionary { { "identifier", QStringLiteral("status") }, { "width", QStringLiteral("120.000000") } }, qv::ValueDictionary { { "identifier", QStringLiteral("wordCount") }, { "width", QStringLiteral("70.000000") } }, qv::ValueDictionary { { "identifier", QStringLiteral("rating") } }, // no width: stays hidden
                         } },
    };
    outline->decodeViewState(saved);
    // The order of the saved array decides the order on screen, and an entry counts as shown when
    // it has a width. Of the four entries, "rating" has none, which leaves three.
    EXPECT_EQ(outline->shownColumnIdentifiers(), (QStringList { "titleAndSummary", "status", "wordCount" }));
    // Widths are saved as text: "120.000000" must come back as a section 120 wide.
    EXPECT_EQ(view.columnWidth(QXOutlineColumn::StatusIndex), 120);
    EXPECT_EQ(view.columnWidth(QXOutlineColumn::WordCountIndex), 70);
    EXPECT_FALSE(view.isHeaderHidden());
    EXPECT_EQ(outline->backgroundMode(), 1u);
    EXPECT_TRUE(view.alternatingRowColors());
    // The 2 stored at the start of the test has been replaced, so decoding a view state reaches
    // the shared defaults for the background, unlike for the columns below.
    EXPECT_EQ(qv::UserDefaults::standardUserDefaults().integerForKey(QXOutlineControllerBackgroundModeKey), 1) << "a new mode is stored";
    EXPECT_FALSE(outline->shouldShowSummary());
    EXPECT_EQ(outline->outlineColumnTitle(), "Title");
    // The columns shown by a view state are this editor's only.
    EXPECT_FALSE(qv::UserDefaults::standardUserDefaults().boolForKey(QXOutlineControllerShowStatusKey));

    // Written back as read, widths with six decimals.
    qv::ValueDictionary again;
    // Starts from an empty dictionary, so whatever is found in it was written by this call and not
    // left over from the saved state.
    outline->encodeViewState(again);
    EXPECT_EQ(again.value("outlineBackground").toString(), "alternatingRowColor");
    const qv::ValueArray columns = again.value("columnState").toArray();
    // Three entries, not the four that were read: the rating column stayed hidden and is therefore
    // not written.
    ASSERT_EQ(columns.size(), 3);
    EXPECT_EQ(columns[1].toDictionary().value("identifier").toString(), "status");
    EXPECT_EQ(columns[1].toDictionary().value("width").toString(), "120.000000");
    EXPECT_EQ(columns[2].toDictionary().value("identifier").toString(), "wordCount");

    // The outline column cannot leave the first place.
    view.header()->moveSection(0, 2);
    // Lets the event loop run before the position is read, so a correction made after the move has
    // time to take effect.
    QTest::qWait(20);
    // moveSection takes visual positions while visualIndex takes the column's own index, so this
    // asks where the title column ended up.
    EXPECT_EQ(view.header()->visualIndex(QXOutlineColumn::TitleAndSummaryIndex), 0);

    // The pane keeps the editor's state when it leaves, and a missing key gives plain rows.
    outline->updateStateForHistoryViewController(*window.currentEditor());
    // Has to be read before the next decode, which cuts the columns back to one. The three columns
    // sit under the editor's own key inside the pane's controller state.
    EXPECT_EQ(window.currentEditor()->controllerState().value(QXOutlineControllerStateKey).toDictionary().value("columnState").toArray().size(), 3);
    // Just the summary flag is given. Colours were off and three columns were shown until now, so
    // the checks below prove that a missing key resets its setting instead of keeping the last
    // one.
    outline->decodeViewState({ { "shouldShowSummary", true } });
    EXPECT_EQ(outline->backgroundMode(), 0u);
    EXPECT_TRUE(outline->shouldShowColor()) << "a missing colour flag reads as shown";
    EXPECT_EQ(outline->shownColumnIdentifiers(), QStringList { "titleAndSummary" });
    EXPECT_TRUE(view.isHeaderHidden());
}

TEST_F(OutlineEditorWindow, StatusMenuListsNoneTheStatusesAndItsTailOnceAndTheListSheetChangesIt)
{
    MainWindowController& window = projectWithFolder();
    QXOutlineController* outline = showFolderOutline(window);
    ASSERT_TRUE(outline);
    // The submenu is held by reference through the whole test, so the later comparisons also show
    // that it is refilled in place and not replaced by a new menu.
    qv::Menu& statuses = *outline->outlineMenu().itemWithTag(QXOutlineMenuTag::Status)->submenu();
    const QStringList fresh { "None", "First Draft", "2nd Draft", "3rd Draft", "Final Draft", "Needs Revision", "-", "Edit Status List…" };
    EXPECT_EQ(titlesOf(statuses), fresh);
    outline->updateStatusMenu();
    outline->updateStatusMenu();
    EXPECT_EQ(titlesOf(statuses), fresh) << "rebuilding never duplicates the tail";

    // The sheet: three entries, one added row left unnamed, OK.
    outline->editStatusList();
    auto* sheet = dynamic_cast<QXStatusListController*>(waitForSheet(window.window()));
    ASSERT_TRUE(sheet);
    // Positions 1 to 5 of the menu are the status names, without "None" before them and the
    // separator and command after them.
    EXPECT_EQ(sheet->statusStrings(), fresh.mid(1, 5));
    // Row 0 is removed twice: first "First Draft", then "2nd Draft", which has moved up into its
    // place.
    sheet->listWidget()->setCurrentRow(0);
    sheet->listWidget()->item(0)->setSelected(true);
    QTest::mouseClick(sheet->removeButton(), Qt::LeftButton);
    // Drops whatever the first removal left selected, so the second click on the remove button
    // takes the new row 0 alone.
    sheet->listWidget()->clearSelection();
    sheet->listWidget()->item(0)->setSelected(true);
    QTest::mouseClick(sheet->removeButton(), Qt::LeftButton);
    QTest::mouseClick(sheet->addButton(), Qt::LeftButton); // never named
    // Five names less two, plus the unnamed row, make four rows. After OK only three names are
    // stored, since a row without a name is dropped.
    EXPECT_EQ(sheet->listWidget()->count(), 4);
    QTest::mouseClick(sheet->okButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(QXOutlineController::statusList(), (QStringList { "3rd Draft", "Final Draft", "Needs Revision" }));
    EXPECT_EQ(titlesOf(statuses), (QStringList { "None", "3rd Draft", "Final Draft", "Needs Revision", "-", "Edit Status List…" }));

    // "None" takes the status away from every selected item; undo gives each its own back.
    qv::Ref<RDFResource> first = itemTitled("Closing");
    qv::Ref<RDFResource> second = itemTitled("Opening");
    // Both names are still in the shortened list, and they differ, so the undo check can tell
    // whether an item got its own status back or the other's.
    first->setValueForKey(QStringLiteral("3rd Draft"), "status");
    second->setValueForKey(QStringLiteral("Final Draft"), "status");
    outline->setSelectedObjects({ first, second });
    qv::MenuItem* none = statuses.itemAtIndex(0);
    ASSERT_TRUE(outline->validateMenuItem(*none));
    none->trigger();
    EXPECT_TRUE(first->valueForKey("status").isNull());
    EXPECT_TRUE(second->valueForKey("status").isNull());
    // The command made one undo step per item, so two undos are needed before both statuses are
    // back.
    window.quorvelDocument()->undoManager().undo();
    window.quorvelDocument()->undoManager().undo();
    EXPECT_EQ(first->valueForKey("status").toString(), "3rd Draft");
    EXPECT_EQ(second->valueForKey("status").toString(), "Final Draft");

    // Without a selection the status and label commands are disabled.
    outline->setSelectedObjects({});
    // The same menu item was valid above with two items selected, so the empty selection is what
    // disables it.
    EXPECT_FALSE(outline->validateMenuItem(*none));
}

TEST(StatusListSheet, NamesRoundTripUnnamedRowsDropAndAnEmptyListStaysEmpty)
{
    QXStatusListController sheet;
    const QStringList names { "Idea", "Draft", "Done" };
    sheet.setStatusStrings(names);
    EXPECT_EQ(sheet.statusStrings(), names);
    // Adds a row without naming it. The row count goes to four while statusStrings still returns
    // the three names.
    sheet.addRow();
    EXPECT_EQ(sheet.listWidget()->count(), 4);
    EXPECT_EQ(sheet.statusStrings(), names);
    // An empty list also clears the unnamed row and does not bring back default names.
    sheet.setStatusStrings({});
    EXPECT_TRUE(sheet.statusStrings().isEmpty());
}

TEST_F(OutlineEditorWindow, MenuTitlesFollowTheFlagsAndTheFormatInspectorShowsTheSharedLabel)
{
    MainWindowController& window = projectWithFolder();
    QXOutlineController* outline = showFolderOutline(window);
    ASSERT_TRUE(outline);
    qv::Menu& menu = outline->outlineMenu();
    qv::MenuItem* summaries = menu.itemAtIndex(menu.indexOfItemWithAction("toggleShowSummary"));
    qv::MenuItem* colors = menu.itemAtIndex(menu.indexOfItemWithAction("toggleShowColor"));
    // Titles are refreshed during validation, so both items are validated before their titles are
    // read, here and again after the triggers. With both flags on, the titles offer to hide.
    outline->validateMenuItem(*summaries);
    outline->validateMenuItem(*colors);
    EXPECT_EQ(summaries->title(), "Hide Summaries");
    EXPECT_EQ(colors->title(), "Hide Item Colors");
    summaries->trigger();
    colors->trigger();
    outline->validateMenuItem(*summaries);
    outline->validateMenuItem(*colors);
    EXPECT_EQ(summaries->title(), "Show Summaries");
    EXPECT_EQ(colors->title(), "Show Item Colors");
    // Asks whether a value exists, not what it is: a stored false would fail here too.
    EXPECT_FALSE(qv::UserDefaults::standardUserDefaults().hasStoredValue(QXOutlineControllerShowColorKey)) << "neither flag is stored";

    // The Format inspector: no selection, one label shared, two different labels.
    auto* inspector = dynamic_cast<QXOutlineFormatInspector*>(outline->formatInspectorForController(*static_cast<QXInspectorController*>(nullptr)));
    ASSERT_TRUE(inspector);
    EXPECT_EQ(outline->formatInspectorForController(*static_cast<QXInspectorController*>(nullptr)), inspector) << "made once";
    QComboBox& popup = *inspector->colorPopup();
    qv::Ref<RDFResource> first = itemTitled("Closing");
    qv::Ref<RDFResource> second = itemTitled("Opening");
    outline->setSelectedObjects({});
    // The inspector is not told to update here; changing the outline's selection is enough to
    // refresh the pop-up.
    EXPECT_EQ(popup.currentText(), "No Selection");
    first->setValueForKey(labelColor(3), "color");
    second->setValueForKey(labelColor(3), "color");
    outline->setSelectedObjects({ first, second });
    EXPECT_EQ(popup.currentText(), "Yellow");
    EXPECT_EQ(popup.findText("No Selection"), -1) << "the placeholder goes at the next update";
    // An item without a label counts as a value of its own, so yellow beside none gives "Multiple
    // Values", not "Yellow".
    second->setValueForKey(qv::Value(), "color");
    inspector->updateColorMenu();
    EXPECT_EQ(popup.currentText(), "Multiple Values");

    // Choosing a label in the pop-up sets it on every selected item, each its own undo step.
    popup.setCurrentIndex(popup.findData(qint64(6)));
    // Changing a QComboBox's index from code does not emit its activated signal, so the
    // inspector's action is called directly to apply the choice.
    inspector->setColor();
    for (const auto& item : { first, second })
        EXPECT_EQ(QXThemeRegistry::currentTheme().tagForThemeColor(dynamic_cast<qv::Color*>(item->valueForKey("color").objectPointer())->toQColor()), 6);
    EXPECT_EQ(popup.currentText(), "Purple");
    EXPECT_EQ(popup.findText("Multiple Values"), -1);
    // Takes back the last step alone, the one for the second item, which had no label before. The
    // first item stays purple, so the selection is mixed again.
    window.quorvelDocument()->undoManager().undo();
    EXPECT_TRUE(second->valueForKey("color").isNull());
    EXPECT_EQ(popup.currentText(), "Multiple Values") << "the pop-up follows the colour changes of its items";
}

TEST_F(OutlineEditorWindow, TheColourStripLabelsTheSelectedItemsAndItsWhiteButtonRemovesTheLabel)
{
    MainWindowController& window = projectWithFolder();
    QXOutlineController* outline = showFolderOutline(window);
    ASSERT_TRUE(outline);
    QList<QToolButton*> strip;
    // The buttons are found by object name, with the tag as the suffix from 0 to 7, so a button's
    // place in the list equals its tag. A missing one is added as null and caught by the assertion
    // below.
    for (int tag = 0; tag <= 7; ++tag)
        strip << outline->view()->findChild<QToolButton*>(QStringLiteral("QXOutlineControllerColorButton%1").arg(tag));
    ASSERT_FALSE(strip.contains(nullptr)) << "eight buttons";
    EXPECT_LT(strip[0]->x(), strip[7]->x()) << "the white one first";
    qv::Ref<RDFResource> first = itemTitled("Closing");
    outline->setSelectedObjects({});
    QTest::mouseClick(strip[4], Qt::LeftButton);
    EXPECT_TRUE(first->valueForKey("color").isNull()) << "nothing selected: nothing changes";
    outline->setSelectedObjects({ first });
    QTest::mouseClick(strip[4], Qt::LeftButton);
    ASSERT_FALSE(first->valueForKey("color").isNull());
    EXPECT_EQ(QXThemeRegistry::currentTheme().tagForThemeColor(dynamic_cast<qv::Color*>(first->valueForKey("color").objectPointer())->toQColor()), 4);
    // Button 0 clears the property, leaving null instead of a white colour value.
    QTest::mouseClick(strip[0], Qt::LeftButton);
    EXPECT_TRUE(first->valueForKey("color").isNull());
}

TEST_F(OutlineEditorWindow, AClickOnARowsLabelCircleOpensThePickerThatRelabelsThatRow)
{
    MainWindowController& window = projectWithFolder();
    QXOutlineController* outline = showFolderOutline(window);
    ASSERT_TRUE(outline);
    qv::OutlineView& view = *outline->outlineView();
    // Row geometry and mouse clicks are dependable only once the window is on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.window()));
    qv::Ref<RDFResource> second = itemTitled("Opening");
    const QRect row = view.visualRect(view.itemModel()->indexForObject(second.ptr()));
    // visualRect gives viewport coordinates, so the click goes to the viewport and not to the view
    // around it.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, QXOutlineRowDelegate::colorRect(row).center());
    ASSERT_TRUE(outline->colorPopover() && outline->colorPopover()->isShown());
    auto* picker = dynamic_cast<QXPaletteColorPicker*>(outline->colorPopover()->contentViewController());
    ASSERT_TRUE(picker);
    // The test never set a selection, so the picker got its item from the row that was clicked.
    EXPECT_EQ(picker->object(), second.ptr());
    QTest::mouseClick(picker->buttonForTag(2), Qt::LeftButton);
    ASSERT_FALSE(second->valueForKey("color").isNull());
    EXPECT_EQ(QXThemeRegistry::currentTheme().tagForThemeColor(dynamic_cast<qv::Color*>(second->valueForKey("color").objectPointer())->toQColor()), 2);
    EXPECT_TRUE(itemTitled("Closing")->valueForKey("color").isNull()) << "only the clicked row";
}

TEST_F(OutlineEditorWindow, PlacardsCountItemsAndNameTheSelection)
{
    MainWindowController& window = projectWithFolder();
    QXOutlineController* outline = showFolderOutline(window);
    ASSERT_TRUE(outline);
    EXPECT_EQ(outline->statsPlacard().title(), "2 items");
    folder->removeItem(*itemTitled("Closing"));
    // Removing the item directly skips the recount, and the placard is checked against the updated
    // count.
    folder->updateCountOfDescendents(); // as the document recounts after an edit
    EXPECT_EQ(outline->statsPlacard().title(), "1 item");

    // Kept by reference across both selection changes, so its title has to be updated in place.
    QXPlacardView& selection = *outline->placardForOption(QXStatusOptionSelectionInfo);
    outline->setSelectedObjects({});
    EXPECT_EQ(selection.title(), "No Selection");
    outline->setSelectedObjects({ itemTitled("Opening") });
    EXPECT_EQ(selection.title(), "Text File");
    // Unknown names and the "none" option both give null, so a caller must check the result unless
    // the option is known to have a placard.
    EXPECT_EQ(outline->placardForOption(QStringLiteral("QXStatusOptionBogus")), nullptr);
    EXPECT_EQ(outline->placardForOption(QXStatusOptionNone), nullptr);
    // The add menu's shortcuts: the two entries with key equivalents.
    EXPECT_TRUE(outline->shortcutsPlacard().title().contains("Ctrl+")) << outline->shortcutsPlacard().title().toStdString();
}

} // namespace
