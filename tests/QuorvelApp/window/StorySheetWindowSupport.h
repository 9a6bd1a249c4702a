#pragma once

// What the story-sheet window tests share: a new sheet made as a writer makes it (Project ▸ New Story
// Sheet…, a card of the chooser, the new row clicked), right clicks on a sheet's text, the rows of a
// sheet's field list and the menus and panels they open, and a project saved, closed and opened again.
// The sheet a pane shows and the row that opens it are the window fixture's (WindowTestSupport.h).

#include "WindowTestSupport.h"
#include "../templates/TemplateChooserSupport.h"

#include "QuorvelApp/editors/templates/QXTemplateController.h"
#include "plugins/StorySheetController.h"

#include "QVAppKit/editors/editor/rollover/QXRolloverTextView.h"
#include "QVAppKit/editors/sheets/QVPropertyElement.h"
#include "QVAppKit/editors/sheets/QVPropertyListObjectElement.h"

#include "QVWP/storage/QVXMLStorage.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QListWidget>

namespace windowtest {

class StorySheetWindowFixture : public WindowFixture {
protected:
    // The chooser's card with the title, clicked, then Choose; in whichever category lists it.
    static void chooseCard(QXTemplateController& chooser, const QString& title)
    {
        for (int row = 0; row < chooser.categoryList()->count(); ++row) {
            chooser.categoryList()->setCurrentRow(row);
            const int index = int(chooser.cardTitles().indexOf(title));
            if (index < 0)
                continue;
            EXPECT_TRUE(templatetest::clickCard(chooser, index));
            QTest::mouseClick(chooser.chooseButton(), Qt::LeftButton);
            return;
        }
        FAIL() << "no card " << title.toStdString() << " in " << chooser.cardTitles().join(", ").toStdString();
    }
    // File ▸ New Project with its window made the active one, as the writer works in it.
    MainWindowController& newActiveProject()
    {
        MainWindowController& window = newProject();
        window.window()->activateWindow();
        return window;
    }
    // Project ▸ New Story Sheet… → the card, the title left as made and the new row clicked: the sheet
    // shown (null when none shows); `madeTitle` gets the new item's title.
    template<typename Controller>
    Controller* newStorySheet(MainWindowController& window, const QString& card, QString& madeTitle)
    {
        QTreeView& sidebar = outlineViewOf(window);
        chooseMenuItem(window, "addStorySheet");
        QXTemplateController* chooser = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (chooser = window.window()->findChild<QXTemplateController*>()) && chooser->isVisible(); }, 3000));
        if (!chooser)
            return nullptr;
        chooseCard(*chooser, card);
        QLineEdit* rowTitle = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (rowTitle = sidebar.findChild<QLineEdit*>()) && rowTitle->isVisible(); }, 3000));
        if (!rowTitle)
            return nullptr;
        madeTitle = rowTitle->text();
        QTest::keyClick(rowTitle, Qt::Key_Escape);
        clickRow(sidebar, indexOfTitle(sidebar, madeTitle));
        return waitForSheetOf<Controller>(window);
    }
    // A sheet made as newStorySheet makes it, for a test that needs only its item: the item's title,
    // empty (the test failed) when no sheet of that kind shows.
    template<typename Controller>
    QString newStorySheetTitle(MainWindowController& window, const QString& card)
    {
        QString title;
        if (!newStorySheet<Controller>(window, card, title)) {
            ADD_FAILURE() << "no sheet shows for " << card.toStdString();
            return {};
        }
        return title;
    }
    // The text a sheet shows.
    static QString sheetText(StorySheetController& sheet)
    {
        return sheet.xmlDocument() && sheet.xmlDocument()->textStorage() ? sheet.xmlDocument()->textStorage()->string() : QString();
    }
    // The sheet's element with the identifier, or null.
    static QVXMLNode* elementWithId(StorySheetController& sheet, const QString& identifier)
    {
        QVXMLStorageDocument* document = sheet.xmlDocument();
        if (!document)
            return nullptr;
        if (qv::RefPtr<QVXMLElement> found = document->getElementById(identifier))
            return found.get();
        document->registerXPathPrefix(QStringLiteral("xhtml"), XHTMLNamespace);
        auto nodes = document->nodesForXPath(QStringLiteral("//*[@id='%1']").arg(identifier));
        return nodes && !nodes->empty() ? nodes->front().ptr() : nullptr;
    }
    // Clicks the sheet's character at `index` with the button, as the writer does; false when the sheet
    // shows no such character.
    static bool clickSheet(StorySheetController& sheet, qint64 index, Qt::MouseButton button)
    {
        auto* view = dynamic_cast<QXRolloverTextView*>(sheet.firstTextView());
        EXPECT_TRUE(view);
        if (!view)
            return false;
        const std::optional<QRectF> rect = view->boundingRectForCharacterRange({ index, 1 });
        EXPECT_TRUE(rect.has_value());
        if (!rect)
            return false;
        const QPoint point = view->viewportPointFromView(rect->center() + view->textContainerOrigin()).toPoint();
        QTest::mouseClick(view->viewport(), button, {}, point);
        return true;
    }
    // Right-clicks the sheet's character at `index` as the writer does; the menu that pops up, or null.
    static qv::Menu* rightClickSheet(StorySheetController& sheet, qint64 index)
    {
        if (!clickSheet(sheet, index, Qt::RightButton))
            return nullptr;
        qv::Menu* menu = nullptr;
        (void)QTest::qWaitFor([&] { return (menu = dynamic_cast<qv::Menu*>(QApplication::activePopupWidget())) != nullptr; }, 1000);
        return menu;
    }
    // Chooses the menu's item with that title and lets the menus go, as a click on it does.
    static void chooseItem(qv::Menu& menu, const QString& title)
    {
        qv::MenuItem* item = menu.itemWithTitle(title);
        ASSERT_TRUE(item) << "no item " << title.toStdString();
        ASSERT_TRUE(item->isEnabled()) << title.toStdString();
        item->trigger();
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        QCoreApplication::processEvents();
    }
    // Opens the submenu of the item titled `title` as hovering over the item does.
    static qv::Menu* openSubmenu(qv::Menu& menu, const QString& title)
    {
        for (QAction* action : menu.actions()) {
            qv::Menu* submenu = qv::Menu::submenuOfItem(action);
            if (!submenu || submenu->title() != title)
                continue;
            menu.setActiveAction(action);
            if (!submenu->isVisible())
                submenu->popup(menu.mapToGlobal(menu.actionGeometry(action).topRight()));
            QCoreApplication::processEvents();
            return submenu->isVisible() ? submenu : nullptr;
        }
        return nullptr;
    }
    // The menu's items as "title", "title ✓" (checked) or "title (off)" (disabled); separators left out.
    static QStringList itemsOf(const qv::Menu& menu)
    {
        QStringList items;
        for (qv::MenuItem* item : menu.items()) {
            if (!item->isSeparator())
                items.append(item->title() + (item->state() == qv::ControlState::On ? " ✓" : "") + (item->isEnabled() ? "" : " (off)"));
        }
        return items;
    }
    // The sheet's field list (the element "fields"), its rows' properties, the row of a property.
    static QVPropertyListObjectElement* fieldsOf(StorySheetController& sheet)
    {
        return dynamic_cast<QVPropertyListObjectElement*>(elementWithId(sheet, QStringLiteral("fields")));
    }
    static QStringList rowProperties(StorySheetController& sheet)
    {
        QStringList properties;
        if (QVPropertyListObjectElement* list = fieldsOf(sheet)) {
            for (const auto& row : list->rows())
                properties << row->propertyURI();
        }
        return properties;
    }
    static QVPropertyElement* rowOf(StorySheetController& sheet, const QString& property)
    {
        if (QVPropertyListObjectElement* list = fieldsOf(sheet)) {
            for (const auto& row : list->rows()) {
                if (row->propertyURI() == property)
                    return row.ptr();
            }
        }
        return nullptr;
    }
    // The field menu of the row, from a right click on its label.
    static qv::Menu* fieldMenuOf(StorySheetController& sheet, const QString& property)
    {
        QVPropertyElement* row = rowOf(sheet, property);
        EXPECT_TRUE(row) << property.toStdString();
        qv::Menu* menu = row ? rightClickSheet(sheet, row->labelRange().location) : nullptr;
        EXPECT_TRUE(menu && menu->objectName() == "propertyListFieldMenu");
        return menu;
    }
    static void closeMenus()
    {
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        QCoreApplication::processEvents();
    }
    // The panel of that name the last command opened, once it shows.
    static QDialog* waitForPanel(const QString& name)
    {
        QDialog* panel = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->objectName() == name && dialog->isVisible())
                    panel = dialog;
            }
            return panel != nullptr;
        },
            2000))
            << name.toStdString();
        return panel;
    }
    static void clickOK(QDialog& panel)
    {
        auto* buttons = panel.findChild<QDialogButtonBox*>();
        ASSERT_TRUE(buttons && buttons->button(QDialogButtonBox::Ok));
        ASSERT_TRUE(buttons->button(QDialogButtonBox::Ok)->isEnabled());
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    static void saveShot(MainWindowController& window, const QString& name)
    {
        // A look at the sheet, for the eye (kept outside the repository).
        if (const QString shots = qEnvironmentVariable("QV_SHEET_SHOTS"); !shots.isEmpty()) {
            QDir().mkpath(shots);
            window.window()->grab().save(shots + "/" + name + ".png");
        }
    }
    // Saves the project under the name in the scratch folder, closes it and opens it again: its window.
    MainWindowController* saveCloseAndReopen(MainWindowController& window, const QString& name)
    {
        const QString path = scratch.filePath(name);
        EXPECT_TRUE(window.tryToPerform("saveDocument", nullptr));
        answerSavePanel(window.window(), path);
        waitForSave(*window.document());
        EXPECT_TRUE(QFileInfo::exists(path));
        window.window()->close();
        QCoreApplication::processEvents();
        commands->openURL(QUrl::fromLocalFile(path));
        EXPECT_EQ(ProjectWindows::windows().size(), 1) << errors.join("\n").toStdString();
        return ProjectWindows::windows().isEmpty() ? nullptr : ProjectWindows::windows().first();
    }
};

} // namespace windowtest
