// The character sheet in the real project window: Project ▸ New Story Sheet… → Character shows the sheet
// (not the placeholder), a name typed into it retitles the sidebar row, and the name is back after the
// project is saved, closed and opened again. The new character's row shows the character picture, the
// sheet labels its fields in words, and the status bar shows the sheet's placards.

#include "StorySheetWindowSupport.h"

#include "QuorvelApp/editors/factory/QXUnsupportedResourceController.h"
#include "QuorvelApp/model/resources/ChromeResolver.h"
#include "plugins/CharacterController.h"
#include "plugins/SectionController.h"

#include "QVAppKit/editors/sheets/QVSheetPlacards.h"
#include "QVAppKit/editors/sheets/QVTokenAttachmentCell.h"
#include "QVAppKit/views/statusbar/QXPlacardView.h"
#include "QVAppKit/views/statusbar/QXStatusOptions.h"
#include "QVAppKit/views/statusbar/QXToolbarStatusView.h"

#include "QVRDF/RDFConstants.h"
#include "QVWP/storage/QVXMLStorage.h"

#include "platform/text/AttributeNames.h"
#include "platform/text/TextAttachment.h"

#include <QImageReader>

namespace {

using windowtest::StorySheetWindowFixture;

class CharacterSheetWindowTest : public StorySheetWindowFixture {
protected:
    // Project ▸ New Story Sheet… → Character: the sheet shown (null when none shows); `madeTitle` gets
    // the new character's title.
    CharacterController* newCharacterSheet(MainWindowController& window, QString& madeTitle)
    {
        return newStorySheet<CharacterController>(window, "Character", madeTitle);
    }
    // The picture the program ships for characters, drawn here from its file at the size asked.
    static QImage shippedCharacterPicture(int side)
    {
        QImageReader reader(ChromeResolver::installedResourcesFolder() + "/icons/Characters.svg", "svg");
        reader.setScaledSize(QSize(side, side));
        return reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
};

TEST_F(CharacterSheetWindowTest, ANewCharacterOpensItsSheetWhoseNameRetitlesTheRowAndIsSaved)
{
    MainWindowController& window = newActiveProject();
    QTreeView& sidebar = outlineViewOf(window);

    QString madeTitle;
    CharacterController* sheet = newCharacterSheet(window, madeTitle);
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(madeTitle.startsWith("New Character ")) << madeTitle.toStdString();
    EXPECT_FALSE(dynamic_cast<QXUnsupportedResourceController*>(window.currentEditor()->selectedViewController()));
    qv::TextView* view = textViewOfPane(window.currentEditor());
    ASSERT_TRUE(view);
    ASSERT_TRUE(sheet->xmlDocument());
    const QString shown = sheet->xmlDocument()->textStorage()->string();
    EXPECT_TRUE(shown.contains(madeTitle)) << shown.toStdString();
    EXPECT_TRUE(shown.contains("Physical Description")) << shown.toStdString();

    // The name typed over the field's text, as the writer selects it and types.
    const qsizetype at = shown.indexOf(madeTitle);
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    view->setSelectedRange({ at, madeTitle.size() });
    QTest::keyClicks(view, "Anna Quell");
    QCoreApplication::processEvents();
    const qv::RefPtr<RDFResource> anna(sheet->item());
    ASSERT_TRUE(anna);
    EXPECT_EQ(anna->title(), "Anna Quell");
    EXPECT_TRUE(QTest::qWaitFor([&] { return indexOfTitle(sidebar, "Anna Quell").isValid(); }, 2000)) << "the sidebar row follows";
    EXPECT_FALSE(indexOfTitle(sidebar, madeTitle).isValid());

    // The description typed over its prompt.
    const QString prompt = "Who is this person, what do they want, and what stands in their way?";
    const qsizetype promptAt = sheet->xmlDocument()->textStorage()->string().indexOf(prompt);
    ASSERT_GE(promptAt, 0);
    view->setSelectedRange({ promptAt, prompt.size() });
    QTest::keyClicks(view, "Keeps the harbour light.");
    QCoreApplication::processEvents();
    EXPECT_EQ(anna->valueForKey("summary").toString(), "Keeps the harbour light.");

    // Saved, closed and opened again: the name is back, and the sheet shows it.
    MainWindowController* reopened = saveCloseAndReopen(window, "Cast.quorv");
    ASSERT_TRUE(reopened) << errors.join("\n").toStdString();
    CharacterController* reopenedSheet = openRow<CharacterController>(*reopened, "Anna Quell");
    ASSERT_TRUE(reopenedSheet);
    ASSERT_TRUE(reopenedSheet->xmlDocument());
    EXPECT_TRUE(reopenedSheet->xmlDocument()->textStorage()->string().contains("Anna Quell"));
    EXPECT_TRUE(reopenedSheet->xmlDocument()->textStorage()->string().contains("Keeps the harbour light."));
    saveShot(*reopened, "character-sheet");
}

TEST_F(CharacterSheetWindowTest, TheNewCharactersRowShowsTheCharacterPicture)
{
    MainWindowController& window = newActiveProject();
    QString madeTitle;
    CharacterController* sheet = newCharacterSheet(window, madeTitle);
    ASSERT_TRUE(sheet && sheet->item());
    ASSERT_TRUE(indexOfTitle(outlineViewOf(window), madeTitle).isValid());
    // The picture the sidebar draws in the character's row.
    const QIcon shown = sidebarOf(window).imageForItem(*sheet->item());
    ASSERT_FALSE(shown.isNull());
    const QImage expected = shippedCharacterPicture(32);
    ASSERT_FALSE(expected.isNull()) << "the program ships its character picture";
    EXPECT_EQ(shown.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), expected);
}

TEST_F(CharacterSheetWindowTest, TheSheetLabelsItsFieldsInWords)
{
    MainWindowController& window = newActiveProject();
    QString madeTitle;
    CharacterController* sheet = newCharacterSheet(window, madeTitle);
    ASSERT_TRUE(sheet && sheet->xmlDocument());
    // Labels are attachments: their words are in the attachment cells, not in the text.
    QStringList labels;
    const qv::AttributedString& text = *sheet->xmlDocument()->textStorage();
    for (qint64 at = 0; at < text.length(); ++at) {
        auto* attachment = text.attribute(qv::AttachmentAttributeName, at).object<qv::TextAttachment>();
        const qv::RefPtr<qv::TextAttachmentCell> cell = attachment ? attachment->attachmentCell() : nullptr;
        if (auto* token = dynamic_cast<QVTokenAttachmentCell*>(cell.get()))
            labels.append(token->objectValue().string().trimmed());
    }
    for (const char* label : { "Age:", "Gender:", "Eye Colour:", "Hair Colour:", "Build:" })
        EXPECT_TRUE(labels.contains(label)) << label << " in " << labels.join(" | ").toStdString();
    for (const char* key : { "age:", "gender:", "eyeColor:", "hairColor:", "build:" })
        EXPECT_FALSE(labels.contains(key)) << key;
}

TEST_F(CharacterSheetWindowTest, TheStatusBarShowsTheSheetsPlacards)
{
    MainWindowController& window = newActiveProject();
    QString madeTitle;
    CharacterController* sheet = newCharacterSheet(window, madeTitle);
    ASSERT_TRUE(sheet);
    auto* bar = window.window()->findChild<QXToolbarStatusView*>(QStringLiteral("editorStatusView"));
    ASSERT_TRUE(bar);
    const auto placardNamed = [&](const QString& name) -> QXPlacardView* {
        for (QXPlacardView* placard : bar->placards()) {
            if (placard->objectName() == name && placard->isVisible())
                return placard;
        }
        return nullptr;
    };
    const auto names = [&] {
        QStringList shown;
        for (QXPlacardView* placard : bar->placards())
            shown << placard->objectName() + (placard->isVisible() ? "" : " (hidden)");
        return shown.join(", ").toStdString();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return placardNamed("Word Count Placard") != nullptr; }, 3000)) << names();
    EXPECT_EQ(placardNamed("Word Count Placard")->title(), qvsheets::wordCountPlacardTitle(sheet->wordCount()));
    EXPECT_TRUE(placardNamed(QXStatusOptionShortcuts)) << names();
    EXPECT_TRUE(placardNamed(QXStatusOptionSelectionInfo)) << names();

    // Every title fits its placard, as the sheet shows and as the selection moves into a field and the
    // words grow (the bar asks for the room its placards' titles need).
    const auto truncated = [&] {
        QStringList cut;
        for (QXPlacardView* placard : bar->placards()) {
            if (placard->isVisible() && placard->width() < placard->sizeHint().width())
                cut << QStringLiteral("%1 \"%2\" %3 < %4").arg(placard->objectName(), placard->title()).arg(placard->width()).arg(placard->sizeHint().width());
        }
        return cut;
    };
    // The bar asks for room through its window's layouts, which answer on later turns of the event loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return truncated().isEmpty(); }, 2000)) << "as shown: " << truncated().join("; ").toStdString();
    qv::TextView* view = textViewOfPane(window.currentEditor());
    ASSERT_TRUE(view);
    const QString prompt = "Who is this person, what do they want, and what stands in their way?";
    const qsizetype promptAt = sheet->xmlDocument()->textStorage()->string().indexOf(prompt);
    ASSERT_GE(promptAt, 0);
    view->setSelectedRange({ promptAt, prompt.size() });
    QTest::keyClicks(view, "A keeper of lights who counts every ship that passes the harbour wall at night");
    QCoreApplication::processEvents();
    EXPECT_EQ(placardNamed(QXStatusOptionSelectionInfo)->title(), "Text Area");
    EXPECT_TRUE(QTest::qWaitFor([&] { return truncated().isEmpty(); }, 2000)) << "in a field, after typing: " << truncated().join("; ").toStdString();

    saveShot(window, "character-sheet-new");
}

} // namespace

namespace {

// The character's development points from the sheet's menus: the heading's menu adds at the end, a point's
// menu adds after it and moves it (not past either end), its section field's menu assigns a section, and
// deleting a point is undone with its section.
TEST_F(CharacterSheetWindowTest, DevelopmentPointsAreAddedMovedAssignedAndDeletedFromTheSheetsMenus)
{
    MainWindowController& window = newActiveProject();
    const QString sectionTitle = newStorySheetTitle<SectionController>(window, "Section Sheet");
    ASSERT_FALSE(sectionTitle.isEmpty());
    QString madeTitle;
    CharacterController* sheet = newCharacterSheet(window, madeTitle);
    ASSERT_TRUE(sheet && sheet->item());
    EXPECT_TRUE(sheetText(*sheet).contains("No development points yet")) << sheetText(*sheet).toStdString();

    // The heading's menu acts on no point: only Add Point is on.
    const auto heading = [&] { return sheetText(*sheet).indexOf("Development Points") + 2; };
    qv::Menu* menu = rightClickSheet(*sheet, heading());
    ASSERT_EQ(menu, &sheet->pointsMenu());
    EXPECT_EQ(itemsOf(*menu), (QStringList { "Add Point", "Delete Point (off)", "Move Up (off)", "Move Down (off)" }));
    for (int added = 0; added < 3; ++added) {
        menu = rightClickSheet(*sheet, heading());
        ASSERT_EQ(menu, &sheet->pointsMenu());
        chooseItem(*menu, "Add Point");
    }
    QList<qv::Ref<RDFResource>> points = sheet->characterPoints();
    ASSERT_EQ(points.size(), 3);
    // Each point shows as "In <section>"; the n-th line's position.
    const auto pointLine = [&](int n) {
        qsizetype at = -1;
        for (int i = 0; i <= n; ++i)
            at = sheetText(*sheet).indexOf("In Unassigned", at + 1);
        return at;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return pointLine(2) >= 0; }, 2000)) << sheetText(*sheet).toStdString();

    // The second point's menu: both moves on; Add Point puts the new point third.
    menu = rightClickSheet(*sheet, pointLine(1));
    ASSERT_EQ(menu, &sheet->pointsMenu());
    EXPECT_EQ(itemsOf(*menu), (QStringList { "Add Point", "Delete Point", "Move Up", "Move Down" }));
    chooseItem(*menu, "Add Point");
    QList<qv::Ref<RDFResource>> now = sheet->characterPoints();
    ASSERT_EQ(now.size(), 4);
    EXPECT_EQ(now.at(1).ptr(), points.at(1).ptr());
    EXPECT_EQ(now.at(3).ptr(), points.at(2).ptr());
    const qv::Ref<RDFResource> added = now.at(2);
    // The first point cannot go up; Move Down swaps it with the second.
    menu = rightClickSheet(*sheet, pointLine(0));
    ASSERT_EQ(menu, &sheet->pointsMenu());
    EXPECT_EQ(itemsOf(*menu), (QStringList { "Add Point", "Delete Point", "Move Up (off)", "Move Down" }));
    chooseItem(*menu, "Move Down");
    now = sheet->characterPoints();
    ASSERT_EQ(now.size(), 4);
    EXPECT_EQ(now.at(0).ptr(), points.at(1).ptr());
    EXPECT_EQ(now.at(1).ptr(), points.at(0).ptr());
    EXPECT_EQ(now.at(2).ptr(), added.ptr());
    // The last point cannot go down.
    ASSERT_TRUE(QTest::qWaitFor([&] { return pointLine(3) >= 0; }, 2000));
    menu = rightClickSheet(*sheet, pointLine(3));
    ASSERT_EQ(menu, &sheet->pointsMenu());
    EXPECT_EQ(itemsOf(*menu), (QStringList { "Add Point", "Delete Point", "Move Up", "Move Down (off)" }));
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();

    // The first line's section field: nothing to open; assigning the section links that point.
    const qv::Ref<RDFResource> first = now.at(0);
    menu = rightClickSheet(*sheet, pointLine(0) + 5);
    ASSERT_EQ(menu, sheet->sectionMenu());
    EXPECT_FALSE(menu->itemWithTag(1)->isEnabled());
    qv::Menu* list = openSubmenu(*menu, "Assign to Section");
    ASSERT_EQ(list, sheet->sectionListMenu());
    EXPECT_EQ(itemsOf(*list), (QStringList { "Unassigned ✓", sectionTitle }));
    chooseItem(*list, sectionTitle);
    const qv::RefPtr<RDFItem> section = first->valueForProperty(QVSectionProperty);
    ASSERT_TRUE(section);
    EXPECT_EQ(static_cast<RDFResource*>(section.get())->title(), sectionTitle);
    EXPECT_TRUE(QTest::qWaitFor([&] { return sheetText(*sheet).contains("In " + sectionTitle); }, 2000)) << sheetText(*sheet).toStdString();
    saveShot(window, "character-sheet");
    menu = rightClickSheet(*sheet, sheetText(*sheet).indexOf("In " + sectionTitle) + 5);
    ASSERT_EQ(menu, sheet->sectionMenu());
    EXPECT_TRUE(menu->itemWithTag(1)->isEnabled());
    list = openSubmenu(*menu, "Assign to Section");
    ASSERT_TRUE(list);
    EXPECT_EQ(itemsOf(*list), (QStringList { "Unassigned", sectionTitle + " ✓" }));
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();

    // Deleting the assigned point, then Edit ▸ Undo: it is back, with its section.
    menu = rightClickSheet(*sheet, sheetText(*sheet).indexOf("In " + sectionTitle));
    ASSERT_EQ(menu, &sheet->pointsMenu());
    chooseItem(*menu, "Delete Point");
    EXPECT_EQ(sheet->characterPoints().size(), 3);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !sheetText(*sheet).contains("In " + sectionTitle); }, 2000));
    chooseMenuItem(window, "undo");
    ASSERT_EQ(sheet->characterPoints().size(), 4);
    const QList<qv::Ref<RDFResource>> restored = sheet->characterPoints();
    EXPECT_TRUE(std::any_of(restored.begin(), restored.end(), [&](const qv::Ref<RDFResource>& point) { return point.ptr() == first.ptr(); }));
    EXPECT_TRUE(first->valueForProperty(QVSectionProperty) && first->valueForProperty(QVSectionProperty)->stringValue() == section->stringValue());
}

// The character's word count, kept with the project, follows the sheet when points come and go: each
// point's line counts as the sheet shows it, as it does when the sheet is shown again after reopening.
TEST_F(CharacterSheetWindowTest, TheStoredWordCountFollowsPointsAddedAndDeleted)
{
    MainWindowController& window = newActiveProject();
    QString madeTitle;
    CharacterController* sheet = newCharacterSheet(window, madeTitle);
    ASSERT_TRUE(sheet && sheet->item());
    const auto shownWords = [&] { return sheet->xmlDocument()->textStorage()->wordCount(); };
    const auto storedWords = [&] {
        const qv::RefPtr<RDFItem> stored = sheet->item()->valueForProperty(QVWordCountProperty);
        return stored ? stored->stringValue().toLongLong() : -1;
    };
    ASSERT_EQ(storedWords(), shownWords());
    // The heading's menu adds at the end; a point's line (at its "In", before its section field) acts on it.
    const auto pointsMenu = [&](const QString& line, qint64 offset) {
        qv::Menu* menu = rightClickSheet(*sheet, sheetText(*sheet).indexOf(line) + offset);
        EXPECT_EQ(menu, &sheet->pointsMenu()) << line.toStdString();
        return menu;
    };
    for (const QString& change : { QStringLiteral("Add Point"), QStringLiteral("Add Point"), QStringLiteral("Delete Point") }) {
        SCOPED_TRACE(change.toStdString());
        const qsizetype before = sheet->characterPoints().size();
        const bool adding = change == QStringLiteral("Add Point");
        qv::Menu* menu = adding ? pointsMenu(QStringLiteral("Development Points"), 2) : pointsMenu(QStringLiteral("In Unassigned"), 0);
        ASSERT_TRUE(menu);
        chooseItem(*menu, change);
        ASSERT_NE(sheet->characterPoints().size(), before);
        ASSERT_TRUE(QTest::qWaitFor([&] { return sheetText(*sheet).count(QStringLiteral("In Unassigned")) == sheet->characterPoints().size(); }, 2000));
        EXPECT_EQ(storedWords(), shownWords()) << sheetText(*sheet).toStdString();
    }
}

} // namespace
