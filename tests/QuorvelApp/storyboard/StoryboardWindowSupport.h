#pragma once

// What the storyboard's window tests share: a project holding a text with sections and a folder of
// texts, made from the Project menu; the storyboard shown with Ctrl+3; cards clicked, renamed in place
// and dragged with the mouse as a user does, the board's context menu chosen from; the project saved,
// closed and opened again.

#include "../templates/TemplateChooserSupport.h"
#include "../window/WindowTestSupport.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/editors/storyboard/QXStoryboardController.h"
#include "QuorvelApp/editors/storyboard/QXTextStoryboardController.h"
#include "QuorvelApp/editors/templates/QXTemplateController.h"
#include "QuorvelApp/model/templates/TemplateLibrary.h"
#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVAppKit/editors/boards/QVCardItemContainer.h"
#include "QVAppKit/editors/boards/QVCardView.h"
#include "QVAppKit/editors/boards/QVPhotoItemContainer.h"
#include "QVAppKit/editors/boards/QVPhotoView.h"
#include "QVAppKit/editors/boards/QVStackCell.h"
#include "QVAppKit/editors/boards/QVStackView.h"
#include "QVAppKit/editors/boards/QVStackViewItem.h"
#include "QVAppKit/editors/boards/QVStackViewItemRegistry.h"
#include "QVRDF/RDFNote.h"
#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/textobjects/QVOutline.h"
#include "platform/ui/itemviews/Pasteboard.h"
#include "support/MouseDrag.h"

#include <QContextMenuEvent>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QScrollArea>

#include <functional>
#include <memory>

namespace storyboardtest {

class StoryboardWindow : public windowtest::WindowFixture {
protected:
    StoryboardWindow() { TemplateLibrary::setFolders(scratch.filePath(QStringLiteral("Templates")), QString()); }
    ~StoryboardWindow() override { TemplateLibrary::setFolders({}, {}); }

    // File ▸ New Project from Template…, the built-in card of that title clicked, then Choose: the new
    // project's window, or null.
    MainWindowController* newProjectFromTemplate(const QString& title)
    {
        MainWindowController* window = templatetest::newProjectFromTemplate(*commands, title, errors);
        if (!window)
            return nullptr;
        outlineViewOf(*window).expandAll();
        return window;
    }

    // Project ▸ New Text File titled `title`, its outline shown under it, holding one section per title
    // (each a heading with a line of text below it).
    qv::Ref<RDFResource> novelText(MainWindowController& window, const QString& title, const QStringList& sections)
    {
        window.window()->activateWindow();
        QTreeView& sidebar = outlineViewOf(window);
        chooseMenuItem(window, "addTextFile");
        typeTitle(sidebar, title);
        // The new text lands where the sidebar's selection puts it: searched through the whole tree.
        qv::RefPtr<RDFResource> made;
        const std::function<void(RDFResource&)> search = [&](RDFResource& container) {
            for (const auto& item : container.items()) {
                if (item->title() == title)
                    made = qv::RefPtr<RDFResource>(item.ptr());
                else if (!made)
                    search(*item);
            }
        };
        search(*projectRoot(window));
        EXPECT_TRUE(made) << "no text " << title.toStdString();
        auto* note = dynamic_cast<RDFNote*>(made.get());
        EXPECT_TRUE(note);
        note->setShowOutline(true);
        qv::RefPtr<QXStyledTextObject> text = projectOf(window).textObjects().styledTextObjectForURL(made->URL());
        EXPECT_TRUE(text && text->textStorage());
        for (const QString& section : sections) {
            qv::RefPtr<QVOutline> heading = text->makeOutlineElementForLevel(0);
            EXPECT_TRUE(heading && heading->attributedString());
            text->undoableInsertAttributedString(*heading->attributedString(), text->textStorage()->length());
            qv::RefPtr<RDFResource> entry = text->resourceForIdentifier(heading->identifier());
            EXPECT_TRUE(entry);
            entry->setTitle(section);
        }
        projectOf(window).undoManager().removeAllActions();
        EXPECT_EQ(windowtest::titlesOf(made->items()), sections);
        return qv::Ref<RDFResource>(*made);
    }

    // Project ▸ New Folder titled `title` holding a text per title, in that order.
    qv::Ref<RDFResource> folderOfTexts(MainWindowController& window, const QString& title, const QStringList& texts)
    {
        window.window()->activateWindow();
        QTreeView& sidebar = outlineViewOf(window);
        chooseMenuItem(window, "addFolder");
        typeTitle(sidebar, title);
        qv::Ref<RDFResource> folder = projectRoot(window)->items().first();
        EXPECT_EQ(folder->title(), title);
        // New items go above the selected one: added last to first.
        for (qsizetype i = texts.size() - 1; i >= 0; --i) {
            clickRow(sidebar, indexOfTitle(sidebar, title));
            chooseMenuItem(window, "addTextFile");
            typeTitle(sidebar, texts[i]);
        }
        if (windowtest::titlesOf(folder->items()) != texts) {
            // The sidebar's placement is its own business: the order is set here.
            RDFResourceList ordered;
            for (const QString& text : texts)
                for (const auto& item : folder->items())
                    if (item->title() == text)
                        ordered.append(item);
            folder->setItems(ordered);
        }
        projectOf(window).undoManager().removeAllActions();
        EXPECT_EQ(windowtest::titlesOf(folder->items()), texts);
        return folder;
    }

    // Selects the item in the sidebar and presses Ctrl+3: the pane's storyboard.
    QXStoryboardController* showStoryboard(MainWindowController& window, const QString& title)
    {
        // A panel that was shown (the save panel) may have left another window active: the key goes to
        // the active window.
        window.window()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.window()));
        QTreeView& sidebar = outlineViewOf(window);
        clickRow(sidebar, indexOfTitle(sidebar, title));
        QTest::keyClick(window.window(), Qt::Key_3, Qt::ControlModifier);
        QCoreApplication::processEvents();
        QXHistoryViewController* pane = window.currentEditor();
        EXPECT_TRUE(pane);
        if (!pane)
            return nullptr;
        EXPECT_EQ(pane->historyViewMode(), 2u);
        auto* storyboard = dynamic_cast<QXStoryboardController*>(pane->selectedViewController());
        EXPECT_TRUE(storyboard) << "the pane shows " << (pane->selectedViewController() ? pane->selectedViewController()->className().toStdString() : "nothing");
        if (storyboard) {
            storyboard->stackView()->setFocus(Qt::OtherFocusReason);
            QCoreApplication::processEvents();
        }
        return storyboard;
    }

    // The data the sidebar writes when its rows are dragged.
    static std::unique_ptr<QMimeData> sidebarDrag(MainWindowController& window, const RDFResourceList& items)
    {
        qv::Pasteboard pasteboard;
        EXPECT_TRUE(sidebarOf(window).writeItems(items, pasteboard));
        return std::unique_ptr<QMimeData>(pasteboard.takeMimeData());
    }

    static QVStackView& boardOf(QXStoryboardController& storyboard) { return *storyboard.stackView(); }
    static QPoint centre(QXStoryboardController& storyboard, qint64 index)
    {
        return boardOf(storyboard).gridRectForIndex(index).center().toPoint();
    }
    // The picture the board painted of the card titled `title`; null when there is no such card.
    static QImage paintedCard(QXStoryboardController& storyboard, const QString& title)
    {
        QVStackView& board = boardOf(storyboard);
        board.grab();
        for (const auto& item : board.stackViewItems())
            if (item->representedObject().valueForKey(QStringLiteral("title")).toString() == title)
                return item->cell().fullImage();
        return {};
    }
    // The part of a painted photo where its picture goes.
    static QImage pictureArea(const QImage& card)
    {
        auto* photo = dynamic_cast<QVPhotoItemContainer*>(QVStackViewItemRegistry::sharedInstance().photoView());
        if (!photo || card.isNull())
            return {};
        const QSizeF size = photo->size();
        const QRectF area = photo->photo().imageRect();
        const double sx = card.width() / size.width();
        const double sy = card.height() / size.height();
        return card.copy(QRectF(area.x() * sx, area.y() * sy, area.width() * sx, area.height() * sy).toRect());
    }
    // The titles of the cards as the board shows them, in order.
    static QStringList cardTitles(QXStoryboardController& storyboard)
    {
        QStringList titles;
        for (const auto& item : boardOf(storyboard).stackViewItems())
            titles << item->representedObject().valueForKey(QStringLiteral("title")).toString();
        return titles;
    }
    static void clickCard(QXStoryboardController& storyboard, qint64 index)
    {
        QTest::mouseClick(&boardOf(storyboard), Qt::LeftButton, {}, centre(storyboard, index));
        QCoreApplication::processEvents();
    }
    // Clicks the card, presses Return to edit it in place (a double click opens its item) and types its
    // new title over the old one, then Escape.
    static void renameCard(QXStoryboardController& storyboard, qint64 index, const QString& title)
    {
        QVStackView& board = boardOf(storyboard);
        clickCard(storyboard, index);
        QTest::keyClick(&board, Qt::Key_Return);
        auto* container = dynamic_cast<QVCardItemContainer*>(board.editView());
        ASSERT_TRUE(container) << "no card editor";
        QVCardView& card = container->card();
        // The title is the first line: selected from its start to its end.
        const qsizetype end = card.string().indexOf(u'\n');
        card.setSelectedRange({ 0, end < 0 ? card.string().size() : end });
        QTest::keyClicks(QApplication::focusWidget(), title);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCoreApplication::processEvents();
    }
    // Drags card `from` with the mouse and lets it go over the left half of card `onto`: it lands in the
    // gap before that card.
    static void dragCard(QXStoryboardController& storyboard, qint64 from, qint64 onto)
    {
        QVStackView& board = boardOf(storyboard);
        const QRectF target = board.gridRectForIndex(onto);
        const QPoint targetPoint = QPointF(target.left() + target.width() / 4, target.center().y()).toPoint();
        ASSERT_TRUE(testsupport::dragWithMouse(board, centre(storyboard, from), targetPoint));
    }
    // A right-click on empty board (the press, then the context-menu event; the menu takes the release),
    // then the context menu's item with the title.
    static void chooseFromContextMenu(QXStoryboardController& storyboard, const QString& title)
    {
        QVStackView& board = *storyboard.stackView();
        const QPoint at(board.width() - 6, board.height() - 6);
        QTest::mousePress(&board, Qt::RightButton, {}, at);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, board.mapToGlobal(at));
        QApplication::sendEvent(&board, &event);
        QMenu* menu = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }, 2000));
        QAction* chosen = nullptr;
        for (QAction* item : menu->actions())
            if (item->text().remove(u'&') == title)
                chosen = item;
        ASSERT_TRUE(chosen) << "no item " << title.toStdString();
        ASSERT_TRUE(chosen->isEnabled());
        chosen->trigger();
        menu->close();
        QCoreApplication::processEvents();
    }
    // The board's context-menu item with the action (its submenus searched), validated as when it opens.
    static qv::MenuItem* contextItem(QXStoryboardController& storyboard, const QString& action)
    {
        const std::function<qv::MenuItem*(qv::Menu&)> search = [&](qv::Menu& menu) -> qv::MenuItem* {
            emit menu.aboutToShow();
            menu.update();
            for (QAction* entry : menu.actions()) {
                if (auto* submenu = dynamic_cast<qv::Menu*>(entry->menu())) {
                    if (qv::MenuItem* found = search(*submenu))
                        return found;
                } else if (auto* item = dynamic_cast<qv::MenuItem*>(entry); item && item->action() == action) {
                    return item;
                }
            }
            return nullptr;
        };
        return search(*storyboard.menu());
    }

    // The titles (of those given) of the sections in the order the text holds them: each section's entry
    // as it stands in the text storage, named by its item.
    static QStringList headingOrder(QXStyledTextObject& text, const QStringList& titles)
    {
        QStringList order;
        for (const auto& entry : text.outlineItems())
            if (qv::RefPtr<RDFResource> item = text.resourceForIdentifier(entry->identifier()); item && titles.contains(item->title()))
                order << item->title();
        return order;
    }

    // File ▸ Save as `name`, the window closed, the project opened again from Open Recent; its window
    // (null when a step fails).
    MainWindowController* saveCloseAndReopen(MainWindowController& window, const QString& name)
    {
        MainWindowController* reopened = saveCloseAndReopenFromRecent(window, name);
        if (reopened) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(reopened->window()));
        }
        return reopened;
    }
};

// Drags need a windowing system: the offscreen platform ends every drag at once. ctest runs these under
// Xvfb; elsewhere they are skipped.
class StoryboardOnADisplay : public StoryboardWindow {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() == QLatin1String("offscreen"))
            GTEST_SKIP() << "drag and drop needs a display (the offscreen platform ends every drag at once)";
    }
};

} // namespace storyboardtest
