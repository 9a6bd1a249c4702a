/*
 * Describes the application's menu bar as data. Two helpers turn literals into MenuTableEntry
 * values, one function per top-level menu returns its entries in the order listed, and
 * quorvelMainMenu() joins the eight menus into a table that is built once. No command runs from
 * here: an entry only carries a title, an action name, a key, a modifier mask and a tag. No two
 * entries share both key and mask, so a new shortcut has to be checked against every menu, not
 * just its own.
 */
#include "QuorvelApp/window/main/QuorvelMainMenu.h"

#include "QVAppKit/editors/actions/QVActionMenuCommands.h"

using qv::MenuTableEntry;
namespace Flag = qv::EventModifierFlag;

namespace {

// The masks are bit flags joined with |, so one letter can serve several commands: "p" prints with
// Command and shows the project view with Command and Option, while "f" opens Find with Command
// and enters full screen with Command and Control.
constexpr unsigned Command = Flag::Command;
constexpr unsigned CommandOption = Flag::Command | Flag::Option;
constexpr unsigned CommandControl = Flag::Command | Flag::Control;

// The defaults are positional: an entry that needs a tag but no shortcut must still spell out ""
// and Command to reach the last argument, as the heading levels do. An entry without a key still
// carries the Command mask. The action is plain text that the compiler can't check, so a misspelt
// name builds without complaint.
MenuTableEntry item(const char* title, const char* action, const char* key = "", unsigned mask = Command, qint64 tag = 0)
{
    // The literals are decoded as UTF-8 because titles hold characters outside ASCII, such as "…"
    // and the curly apostrophe in "What’s New"; a Latin-1 conversion would garble them.
    return MenuTableEntry::item(QString::fromUtf8(title), QString::fromUtf8(action), QString::fromUtf8(key), mask, tag);
}

// Takes the entries by value and moves them on, so a nested list is built from the inside out:
// Heading Level is complete before Style, and Style before the Format menu. A submenu has no
// action or key of its own here, only a title, its entries and a tag, which stays 0 unless the
// caller has to mark the menu.
MenuTableEntry submenu(const char* title, QList<MenuTableEntry> items, qint64 tag = 0)
{
    return MenuTableEntry::submenu(QString::fromUtf8(title), std::move(items), tag);
}

// One shared value that each menu copies into its list. It is set up with this unit's other
// globals, so quorvelMainMenu() should first be called once the program's static initialisation is
// over; a call from another unit's global constructor could come before this exists.
const MenuTableEntry separator = MenuTableEntry::separator();

// The case of a key matters in this table: "n" and "N", "o" and "O", "s" and "S", and "p" and "P"
// are pairs of different commands under the same Command mask. Changing the case of a letter
// therefore gives the entry another command's shortcut.
QList<MenuTableEntry> fileMenu()
{
    // Open Recent lists just its Clear Menu entry; the table names no recent documents. Import…
    // has the same action as Import Files… in the Project menu, so a change to what "importFiles"
    // does shows in both places.
    return {
        item("New Project…", "newDocument", "n"),
        item("New Project from Template…", "newProjectFromTemplate", "N"),
        item("Open…", "openDocument", "o"),
        submenu("Open Recent", { item("Clear Menu", "clearRecentDocuments") }),
        item("Open Quickly…", "openQuickly", "O"),
        separator,
        item("Close", "performClose", "w"),
        item("Save", "saveDocument", "s"),
        item("Save As…", "saveDocumentAs", "S"),
        item("Duplicate", "duplicateDocument"),
        item("Revert to Saved", "revertDocumentToSaved"),
        item("Back Up…", "backupDocument"),
        item("Revert to Backup…", "revertToBackup"),
        item("Save as Template…", "saveAsTemplate"),
        separator,
        // Files come into the open project as Project ▸ Import Files… brings them.
        item("Import…", "importFiles"),
        item("Export…", "exportResources", "e", CommandOption),
        item("Export Text as TextBundle…", "exportTextBundle"),
        item("Convert Files…", "convertFilesWithAction"),
        separator,
        item("Page Setup…", "runPageLayout", "P"),
        item("Print…", "printDocument", "p"),
        separator,
        item("Quit Quorvel", "terminate", "q"),
    };
}

// Several entries here differ from one another only by tag or by the case of the key, so both have
// to survive any reordering or copying of lines.
QList<MenuTableEntry> editMenu()
{
    // The four Find entries send one action, performFindPanelAction, and the tag alone tells them
    // apart: 1 opens Find, 2 goes to the next match, 3 to the previous one and 7 takes the
    // selection as the search text. The numbers are not positions in the menu, so moving an entry
    // must not renumber it.
    return {
        item("Undo", "undo", "z"),
        item("Redo", "redo", "Z"),
        separator,
        item("Cut", "cut", "x"),
        item("Copy", "copy", "c"),
        item("Paste", "paste", "v"),
        item("Paste and Match Style", "pasteAsPlainText", "V", CommandOption),
        item("Delete", "delete"),
        item("Select All", "selectAll", "a"),
        separator,
        submenu("Find", {
                            item("Find…", "performFindPanelAction", "f", Command, 1),
                            item("Find Next", "performFindPanelAction", "g", Command, 2),
                            item("Find Previous", "performFindPanelAction", "G", Command, 3),
                            item("Use Selection for Find", "performFindPanelAction", "e", Command, 7),
                        }),
        submenu("Spelling and Grammar", {
                                            item("Check Document Now", "checkSpelling", ";"),
                                            separator,
                                            item("Check Spelling While Typing", "toggleContinuousSpellChecking"),
                                            item("Check Grammar With Spelling", "toggleGrammarChecking"),
                                            item("Correct Spelling Automatically", "toggleAutomaticSpellingCorrection"),
                                        }),
        submenu("Substitutions", {
                                     item("Smart Copy/Paste", "toggleSmartInsertDelete"),
                                     item("Smart Quotes", "toggleSmartQuoteSubstitution"),
                                     item("Smart Dashes", "toggleAutomaticDashSubstitution"),
                                     item("Smart Links", "toggleAutomaticLinkDetection"),
                                     item("Text Replacement", "toggleAutomaticTextReplacement"),
                                 }),
        separator,
        item("Preferences…", "showPreferences", ","),
    };
}

// Many entries switch something on and off, yet the table holds one fixed title for each, such as
// "Show Toolbar" for toggleToolbarShown. The wording here is thus the same whatever the state of
// the window when the table is built.
QList<MenuTableEntry> viewMenu()
{
    // Most letter shortcuts in this menu add Option because the plain Command letter is taken
    // elsewhere: "t" shows the fonts, "i" sets italics, "w" closes and "o" opens. The quote keys
    // that split the editor use Option too; the double quote is escaped only for the C++ literal.
    return {
        item("Show Toolbar", "toggleToolbarShown"),
        item("Customize Toolbar…", "runToolbarCustomizationPalette"),
        item("Customize Status Bar…", "customizeStatusBar"),
        separator,
        item("Show Project View", "toggleProjectView", "p", CommandOption),
        item("Show Project Trash", "toggleTrashVisible", "t", CommandOption),
        item("Show Inspectors", "toggleInspectors", "i", CommandOption),
        item("File Info", "toggleFileInfoInspector"),
        item("Format", "toggleFormatInspector"),
        separator,
        item("View as Text", "viewAsText", "1"),
        item("View as Outline", "viewAsOutline", "2"),
        item("View as Storyboard", "viewAsStoryboard", "3"),
        item("Back", "toolbarBack", "["),
        item("Forward", "toolbarForward", "]"),
        item("Enclosing Group", "goToEnclosingGroup"),
        separator,
        item("Split Editor Vertically", "splitViewVertically", "'", CommandOption),
        item("Split Editor Horizontally", "splitViewHorizontally", "\"", CommandOption),
        item("Close Split", "closeSplitView", "w", CommandOption),
        item("Two Editors Side by Side", "verticalSplitViewsWorkspace"),
        item("Two Editors Stacked", "horizontalSplitViewsWorkspace"),
        item("Close Other Editors", "closeOtherSplitViews"),
        item("Open in Other Editors", "openInOtherViews", "o", CommandOption),
        separator,
        // The text pages: how they are shown, checked by the mode shown.
        item("Scrolling Text", "normalView"),
        item("Pages", "pageView"),
        item("Two Pages Side by Side", "pageViewTwoUp"),
        item("Show Invisible Characters", "toggleShowInvisibles"),
        item("Show Rulers", "toggleRuler"),
        item("Show Page Guides", "togglePageGuides"),
        separator,
        item("Zoom In", "zoomIn", "+"),
        item("Zoom Out", "zoomOut", "-"),
        item("Actual Size", "zoomImageToActualSize", "0"),
        item("Zoom to Fit Width", "zoomFitWidth"),
        item("Zoom to Fit Page", "zoomFitPage"),
        // Boards: the overview with the area that was in view marked, and back to that area.
        item("Navigation Guide", "toggleNavigationGuide"),
        separator,
        item("Enter Full Screen", "toggleFullScreen", "f", CommandControl),
        item("Show Full Screen Tools", "toggleFullScreenTools"),
    };
}

// Commands on the items of the project. Some titles resemble those in the File menu but send other
// actions: Duplicate Item sends duplicateOutlineItem, whereas File's Duplicate sends
// duplicateDocument, so the two must not be merged.
QList<MenuTableEntry> projectMenu()
{
    // "n" with Option makes a text file, next to File's "n" for a new project; "g" with Option
    // opens the writing goals, next to Edit's "g" for Find Next. Dropping the Option mask from
    // either would make it collide with the other.
    return {
        item("New Text File", "addTextFile", "n", CommandOption),
        item("New Story Sheet…", "addStorySheet"),
        item("New Folder", "addFolder"),
        item("New Book…", "addDigitalEdition"),
        item("Import Files…", "importFiles"),
        separator,
        item("Rename", "renameOutlineItem"),
        item("Duplicate Item", "duplicateOutlineItem", "d"),
        item("Move to Trash", "deleteOutlineItem"),
        item("Merge Text Files", "mergeTextFiles"),
        item("Split Text File at Insertion Point", "splitFileAtSelection"),
        separator,
        item("Empty Trash", "emptyTrash"),
        separator,
        item("Writing Goals…", "showSessionsPopover", "g", CommandOption),
    };
}

// The largest menu, and the one that leans most on tags. A tag has meaning only together with its
// action: 1 is Italic for addFontTrait, Heading 1 for applyHeadingLevel and Novel for
// changeStylesheet, so equal numbers in different groups do not clash.
QList<MenuTableEntry> formatMenu()
{
    // Bold carries tag 2 and Italic tag 1, the reverse of their order in the menu. For the
    // headings the tag is the level itself, with 0 for body text: Heading 3 sends
    // applyHeadingLevel with 3. In Stylesheet, 0 to 2 pick a named sheet, while 3 and 4 ask for a
    // text file or a template as the source.
    return {
        submenu("Font", {
                            item("Show Fonts", "orderFrontFontPanel", "t"),
                            item("Bold", "addFontTrait", "b", Command, 2),
                            item("Italic", "addFontTrait", "i", Command, 1),
                            item("Underline", "underline", "u"),
                            separator,
                            item("Show Colors", "orderFrontColorPanel", "C"),
                        }),
        submenu("Text", {
                            item("Align Left", "alignLeft", "{"),
                            item("Center", "alignCenter", "|"),
                            item("Justify", "alignJustified"),
                            item("Align Right", "alignRight", "}"),
                        }),
        submenu("Style", {
                             item("Paragraph Styles", "applyStyleMenu"),
                             separator,
                             item("New Style from Selection…", "createNewStyleFromSelection"),
                             item("Redefine Style from Selection", "redefineStyleFromSelection"),
                             item("Revert to Style", "revertToOriginalStyle"),
                             item("Edit Style…", "editCurrentStyle"),
                             item("Delete Style", "deleteStyleMenu"),
                             item("Import Styles…", "importStyles"),
                             separator,
                             submenu("Heading Level", {
                                                          item("Body Text", "applyHeadingLevel", "", Command, 0),
                                                          item("Heading 1", "applyHeadingLevel", "", Command, 1),
                                                          item("Heading 2", "applyHeadingLevel", "", Command, 2),
                                                          item("Heading 3", "applyHeadingLevel", "", Command, 3),
                                                          item("Heading 4", "applyHeadingLevel", "", Command, 4),
                                                          item("Heading 5", "applyHeadingLevel", "", Command, 5),
                                                      }),
                             item("Split Section", "splitSection"),
                             item("Outline Elements…", "editOutlineElements"),
                             separator,
                             item("Enable Typewriter Scrolling", "toggleTypewriterScrolling"),
                         }),
        submenu("Text Tools", {
                                  item("Replace Styles…", "replaceStyles"),
                                  item("Apply Styles by Matching Text…", "applyStylesByMatchingText"),
                                  separator,
                                  item("Change Typography…", "changeTypography"),
                                  item("Convert to Smart Quotes", "convertToSmartQuotes"),
                                  item("Convert to Straight Quotes", "convertToStraightQuotes"),
                                  item("Convert Underlining to Italics", "convertUnderliningToItalics"),
                                  item("Convert Italics to Underline", "convertItalicsToUnderline"),
                                  item("Title Case", "titlecaseWord"),
                                  separator,
                                  item("Add Leading Tabs", "addLeadingTabs"),
                                  item("Remove Leading Tabs", "removeLeadingTabs"),
                              }),
        submenu("Stylesheet", {
                                  item("Default", "changeStylesheet", "", Command, 0),
                                  item("Novel", "changeStylesheet", "", Command, 1),
                                  item("Screenplay", "changeStylesheet", "", Command, 2),
                                  separator,
                                  item("From Text File…", "changeStylesheet", "", Command, 3),
                                  item("From Template…", "changeStylesheet", "", Command, 4),
                              }),
        separator,
        item("Add Comment", "addNote", "A"),
        item("Add Bookmark", "addBookmark", "b", CommandOption),
        item("Insert Image…", "insertImage"),
        item("Set Image Size…", "setImageSize"),
        separator,
        item("Show Comments", "toggleComments"),
        item("Show Bookmarks", "toggleBookmarks"),
    };
}

// What goes into the text at the insertion point: the text views answer these (Page Number… only in a
// header or footer).
QList<MenuTableEntry> insertMenu()
{
    // These three need no tag, as each has its own action. Only Link… has a shortcut; the other
    // two rely on the empty default key.
    return {
        item("Link…", "orderFrontLinkPanel", "k"),
        item("Date and Time…", "insertDateTime"),
        item("Page Number…", "insertPageNumber"),
    };
}

// Most of this menu is fixed, but the Workspaces submenu also serves as an anchor for entries that
// are not in the table.
QList<MenuTableEntry> windowMenu()
{
    // WorkspacesMenuAnchorTag marks the Add Workspace entry, after which the named workspaces
    // follow. Keep the tag on that entry and the entry last in its submenu, or the names would no
    // longer come at the end.
    return {
        item("Minimize", "performMiniaturize", "m"),
        item("Zoom", "performZoom"),
        separator,
        item("Bring All to Front", "arrangeInFront"),
        separator,
        // The named workspaces of the main project follow "Add Workspace" (WorkspacesMenu).
        submenu("Workspaces", {
                                  item("Show Workspaces", "showWorkspaces"),
                                  item("Default Workspace", "revertToDefaultWorkspace"),
                                  item("Add Workspace", "addWorkspace", "", Command, WorkspacesMenuAnchorTag),
                              }),
    };
}

// Help pages and windows, with the logging commands gathered in a Diagnostics submenu. No entry
// but Quorvel Help has a shortcut.
QList<MenuTableEntry> helpMenu()
{
    // The About entry has a tag although its action is used nowhere else in the table, so the tag
    // is not there to choose between variants: it lets code find this one entry without relying on
    // its title or position.
    return {
        item("Quorvel Help", "showHelp", "?"),
        item("Keyboard Shortcuts", "showKeyboardShortcuts"),
        item("Getting Started Guide", "showGettingStartedGuide"),
        separator,
        item("Visit the Website", "visitWebsite"),
        item("Visit the Forums", "visitForums"),
        item("Credits", "showCredits"),
        separator,
        submenu("Diagnostics", {
                                   item("Log Bookmarks", "logBookmarks"),
                                   item("Log Comments", "logComments"),
                                   item("Log Markers", "logMarkers"),
                                   item("Log Attachments", "logAttachments"),
                                   item("Export PDF", "exportPDF"),
                                   separator,
                                   item("Log Story Model", "dumpModel"),
                                   item("Log Unreferenced Resources", "dumpUnreferencedResources"),
                                   item("Log Autosave State", "logAutosaveState"),
                                   separator,
                                   item("Crash", "crash"),
                               }),
        separator,
        item("Welcome to Quorvel", "showWelcomeWindow"),
        item("What’s New", "showWhatsNewWindow"),
        item("About Quorvel", "orderFrontAboutPanel", "", Command, QuorvelAboutItemTag),
    };
}

} // namespace

// Gives the same table to each caller, by reference. The table is const and lives until the
// program ends, so callers may keep the reference but have to copy the list before changing
// anything in it.
const QList<MenuTableEntry>& quorvelMainMenu()
{
    // The document actions' commands answer from the application (File) and the text views (Format).
    QVActionMenuCommands::install();
    // Built on the first call only, and C++ guarantees that this happens once even if threads race
    // to it. The install() call above stands outside this initialiser and so runs on each call. In
    // Qt menu titles "&" marks the mnemonic letter: Format marks its "o", as File already has the
    // "F". Help is the one top-level menu with a tag, which identifies it without its title.
    static const QList<MenuTableEntry> table = {
        submenu("&File", fileMenu()),
        submenu("&Edit", editMenu()),
        submenu("View", viewMenu()),
        submenu("&Project", projectMenu()),
        submenu("F&ormat", formatMenu()),
        submenu("&Insert", insertMenu()),
        submenu("&Window", windowMenu()),
        submenu("&Help", helpMenu(), QuorvelHelpMenuTag),
    };
    return table;
}
