// Controls inside a story sheet's text, in the real project window: a select's pop-up opens its menu of
// options where it is clicked, the chosen option shows and is marked in the sheet, one Edit ▸ Undo step
// each way; the pointer over a property row's label shades the value the label names, and leaving the
// label takes the shade away.

#include "StorySheetWindowSupport.h"

#include "QuorvelApp/model/plugins/ProjectPlugins.h"
#include "QuorvelApp/model/resources/ChromeResolver.h"
#include "plugins/CharacterController.h"

#include "QVAppKit/editors/plugins/QVPlugin.h"
#include "QVAppKit/editors/sheets/QVPopUpAttachmentCell.h"
#include "QVAppKit/editors/sheets/QVPropertyElement.h"
#include "QVAppKit/editors/sheets/QVPropertyListObjectElement.h"
#include "QVAppKit/editors/sheets/QVSelectElement.h"

#include "QVRDF/RDFConstants.h"

#include "platform/layout/LayoutManager.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Color.h"
#include "platform/text/TextAttachment.h"
#include "platform/ui/menu/Menu.h"
#include "platform/ui/menu/MenuItem.h"

#include <QFile>

namespace {

using windowtest::StorySheetWindowFixture;

const QString AgeProperty = QStringLiteral("http://www.quorvel.com/rdf/2.0/quorvel#age");

class SheetControlsWindowTest : public StorySheetWindowFixture {
protected:
    static QXRolloverTextView* sheetView(StorySheetController& sheet) { return dynamic_cast<QXRolloverTextView*>(sheet.firstTextView()); }
    // The shipped character sheet with a select of four options (one a separator) after its heading,
    // written as "Character.html" in a folder of the scratch space, and made the sheet of characters.
    void useCharacterSheetWithASelect(MainWindowController& window)
    {
        const std::optional<QUrl> shipped = ChromeResolver(ChromeResolver::installedResourcesFolder()).resolveURL(QUrl(QStringLiteral("chrome:/global/content/Character.html")));
        ASSERT_TRUE(shipped && shipped->isLocalFile());
        QFile source(shipped->toLocalFile());
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        QString page = QString::fromUtf8(source.readAll());
        const QString heading = QStringLiteral("<p class=\"kind\">Character Sheet</p>");
        ASSERT_TRUE(page.contains(heading));
        page.replace(heading, heading + QStringLiteral("\n<p>Home: <select id=\"home\"><option>North</option><option>---</option><option>South</option><option>East</option></select></p>"));
        ASSERT_TRUE(QDir().mkpath(scratch.filePath("sheet")));
        const QString path = scratch.filePath("sheet/Character.html");
        QFile fixture(path);
        ASSERT_TRUE(fixture.open(QIODevice::WriteOnly));
        fixture.write(page.toUtf8());
        fixture.close();
        qv::RefPtr<QVPlugin> plugin = ProjectPlugins::of(projectOf(window)).pluginForType(QVCharacterClass);
        ASSERT_TRUE(plugin);
        plugin->setSheetURLs({ { QVCharacterClass, QUrl::fromLocalFile(path).toString() } });
    }
    static QVSelectElement* selectOf(StorySheetController& sheet) { return dynamic_cast<QVSelectElement*>(elementWithId(sheet, "home")); }
    // The title the select's pop-up shows.
    static QString shownChoice(StorySheetController& sheet)
    {
        QVSelectElement* select = selectOf(sheet);
        if (!select || select->range().location == qv::NotFound)
            return {};
        auto* attachment = sheet.xmlDocument()->textStorage()->attribute(qv::AttachmentAttributeName, select->range().location).object<qv::TextAttachment>();
        auto* cell = attachment ? dynamic_cast<QVPopUpAttachmentCell*>(attachment->attachmentCell().get()) : nullptr;
        if (!cell || cell->indexOfSelectedItem() < 0 || cell->indexOfSelectedItem() >= cell->items().size())
            return {};
        return cell->items()[cell->indexOfSelectedItem()].title;
    }
    // The option marked selected in the sheet.
    static QString markedChoice(StorySheetController& sheet)
    {
        QVSelectElement* select = selectOf(sheet);
        if (!select)
            return {};
        for (const qv::Ref<QVXMLNode>& child : select->childNodes()) {
            if (auto* option = dynamic_cast<QVXMLElement*>(child.ptr()); option && option->hasAttribute("selected"))
                return option->innerText();
        }
        return {};
    }
    // A click on the select's pop-up, right of its middle: the menu that pops up, or null.
    static qv::Menu* clickSelect(StorySheetController& sheet)
    {
        QVSelectElement* select = selectOf(sheet);
        QXRolloverTextView* view = sheetView(sheet);
        EXPECT_TRUE(select && view);
        if (!select || !view)
            return nullptr;
        const std::optional<QRectF> rect = view->boundingRectForCharacterRange({ select->range().location, 1 });
        EXPECT_TRUE(rect.has_value());
        if (!rect)
            return nullptr;
        const QPointF at(rect->left() + rect->width() * 0.75, rect->center().y());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->viewportPointFromView(at + view->textContainerOrigin()).toPoint());
        qv::Menu* menu = nullptr;
        (void)QTest::qWaitFor([&] { return (menu = dynamic_cast<qv::Menu*>(QApplication::activePopupWidget())) != nullptr; }, 1000);
        return menu;
    }
    static QVPropertyElement* rowOf(StorySheetController& sheet, const QString& property)
    {
        if (auto* list = dynamic_cast<QVPropertyListObjectElement*>(elementWithId(sheet, QStringLiteral("fields")))) {
            for (const auto& row : list->rows()) {
                if (row->propertyURI() == property)
                    return row.ptr();
            }
        }
        return nullptr;
    }
    // Where the character at the index shows in the view's viewport.
    static QPoint pointOf(QXRolloverTextView& view, qint64 index)
    {
        const std::optional<QRectF> rect = view.boundingRectForCharacterRange({ index, 1 });
        EXPECT_TRUE(rect.has_value());
        return rect ? view.viewportPointFromView(rect->center() + view.textContainerOrigin()).toPoint() : QPoint();
    }
    // The temporary background the view's layout gives the character ("#rrggbb"), or "" without one.
    static QString shadeAt(QXRolloverTextView& view, qint64 index)
    {
        qv::LayoutManager* layout = view.layoutManager();
        if (!layout)
            return {};
        auto* color = layout->temporaryAttributesAtCharacterIndex(index).value(qv::BackgroundColorAttributeName).object<qv::Color>();
        return color ? color->toQColor().name() : QString();
    }
};

TEST_F(SheetControlsWindowTest, ASelectPopsUpItsOptionsAndTheChoiceShowsAndIsOneUndoStep)
{
    MainWindowController& window = newActiveProject();
    useCharacterSheetWithASelect(window);
    QString name;
    CharacterController* sheet = newStorySheet<CharacterController>(window, "Character", name);
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(selectOf(*sheet)) << sheetText(*sheet).toStdString();
    EXPECT_EQ(shownChoice(*sheet), "North") << "the first option shows until one is chosen";

    qv::Menu* menu = clickSelect(*sheet);
    ASSERT_TRUE(menu) << "a click on the select pops its menu up";
    EXPECT_EQ(menu->title(), "Zone");
    EXPECT_EQ(itemsOf(*menu), QStringList({ "North ✓", "South", "East" }));
    ASSERT_EQ(menu->items().size(), 4);
    EXPECT_TRUE(menu->items()[1]->isSeparator()) << "\"---\" is a separator";
    chooseItem(*menu, "South");
    EXPECT_EQ(shownChoice(*sheet), "South");
    EXPECT_EQ(markedChoice(*sheet), "South") << "the choice is kept in the sheet";

    chooseMenuItem(window, "undo");
    EXPECT_EQ(shownChoice(*sheet), "North");
    EXPECT_EQ(markedChoice(*sheet), "North");
    chooseMenuItem(window, "redo");
    EXPECT_EQ(shownChoice(*sheet), "South");

    // The next pop-up checks the choice; choosing it again changes nothing and adds no undo step.
    menu = clickSelect(*sheet);
    ASSERT_TRUE(menu);
    EXPECT_EQ(itemsOf(*menu), QStringList({ "North", "South ✓", "East" }));
    chooseItem(*menu, "East");
    EXPECT_EQ(shownChoice(*sheet), "East");
    chooseMenuItem(window, "undo");
    EXPECT_EQ(shownChoice(*sheet), "South");
}

TEST_F(SheetControlsWindowTest, ThePointerOverARowsLabelShadesItsValueUntilItLeaves)
{
    MainWindowController& window = newActiveProject();
    QString name;
    CharacterController* sheet = newStorySheet<CharacterController>(window, "Character", name);
    ASSERT_TRUE(sheet);
    QXRolloverTextView* view = sheetView(*sheet);
    ASSERT_TRUE(view);
    QVPropertyElement* age = rowOf(*sheet, AgeProperty);
    ASSERT_TRUE(age);
    // A value to see: typed into the row.
    ASSERT_TRUE(clickSheet(*sheet, age->valueRange().location, Qt::LeftButton));
    QTest::keyClicks(view, "42");
    age = rowOf(*sheet, AgeProperty);
    ASSERT_TRUE(age);
    ASSERT_EQ(sheet->item()->valueForProperty(AgeProperty) ? sheet->item()->valueForProperty(AgeProperty)->stringValue() : QString(), "42");
    const qv::Range value = age->valueRange();
    const qint64 label = age->labelRange().location;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->rolloverRects().isEmpty(); }, 2000)) << "the labels are tracked once the sheet is drawn";
    // Somewhere the pointer is over no label: the description's prompt.
    QTest::mouseMove(view->viewport(), pointOf(*view, 0));
    EXPECT_EQ(shadeAt(*view, value.location), "");

    QTest::mouseMove(view->viewport(), pointOf(*view, label));
    const QString pale = QColor(222, 231, 248).name();
    EXPECT_EQ(shadeAt(*view, value.location), pale) << "the value under a hovered label is shaded";
    EXPECT_EQ(shadeAt(*view, value.location + 1), pale);
    EXPECT_EQ(shadeAt(*view, label), "") << "only the value, not the label";
    QVPropertyElement* other = rowOf(*sheet, QStringLiteral("http://www.quorvel.com/rdf/2.0/quorvel#gender"));
    ASSERT_TRUE(other);
    EXPECT_EQ(shadeAt(*view, other->valueRange().location), "") << "other rows stay plain";

    // Onto the next label: the shade moves with the pointer.
    QTest::mouseMove(view->viewport(), pointOf(*view, other->labelRange().location));
    EXPECT_EQ(shadeAt(*view, value.location), "");
    EXPECT_EQ(shadeAt(*view, other->valueRange().location), pale);
    QTest::mouseMove(view->viewport(), pointOf(*view, 0));
    EXPECT_EQ(shadeAt(*view, other->valueRange().location), "") << "leaving the label takes the shade away";
}

} // namespace
