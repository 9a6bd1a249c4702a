// The context menu a right click opens in a text of the real project window: over a link it offers
// "Remove a Link" (one undo brings the link back), its Font submenu makes the selection bold or italic,
// and the paragraph styles follow the Font item. Over a section it opens with "Select <label>" and
// "Reveal In Project View", and the first selects the section under the pointer. Over either half of a
// picture the menu is the picture's.

#include "TextEditorWindowSupport.h"

#include "QuorvelApp/model/textfile/QVOutlineController.h"
#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVWP/textobjects/QVOutline.h"

#include "platform/text/FontManager.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QUrl>

namespace {

class TextEditorContextMenuWindow : public windowtest::TextEditorWindowFixture {
protected:
    // Right-clicks the character at `index` as the writer does; the menu that pops up, or null.
    static QMenu* rightClick(qv::TextView& view, qint64 index)
    {
        const QPoint point = view.viewportPointFromView(view.insertionRectForCharacterIndex(index).center() + QPointF(1, 0)).toPoint();
        QContextMenuEvent event(QContextMenuEvent::Mouse, point, view.viewport()->mapToGlobal(point));
        QApplication::sendEvent(view.viewport(), &event);
        QMenu* menu = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }, 2000));
        return menu;
    }
    static QStringList titles(const QMenu& menu)
    {
        QStringList result;
        for (QAction* item : menu.actions())
            result.append(item->isSeparator() ? QStringLiteral("-") : item->text());
        return result;
    }
    static QAction* itemTitled(const QMenu& menu, const QString& title)
    {
        for (QAction* item : menu.actions()) {
            if (item->text() == title)
                return item;
        }
        return nullptr;
    }
    // Chooses the item and lets the menu go, as a click on it does.
    static void choose(QMenu& menu, QAction& item)
    {
        item.trigger();
        menu.close();
        QCoreApplication::processEvents();
    }
};

TEST_F(TextEditorContextMenuWindow, OverALinkTheMenuRemovesItAndOneUndoBringsItBack)
{
    MainWindowController& window = newProject();
    qv::TextView* view = newText(window);
    ASSERT_TRUE(view);
    QTest::keyClicks(view, "Read the harbour notes today.");
    QCoreApplication::processEvents();
    qv::TextStorage& text = *view->textStorage();
    const qv::Range link { 9, 7 }; // "harbour"
    ASSERT_EQ(text.string().mid(link.location, link.length), "harbour");
    text.addAttribute(qv::LinkAttributeName, qv::Value(QUrl("https://example.com/harbour")), link);

    QMenu* menu = rightClick(*view, link.location + 3);
    ASSERT_TRUE(menu);
    const QStringList shown = titles(*menu);
    const qsizetype remove = shown.indexOf("Remove a Link"), font = shown.indexOf("Font"), styles = shown.indexOf("Paragraph Styles");
    EXPECT_GE(remove, 0) << shown.join(" | ").toStdString();
    EXPECT_GE(font, 0) << shown.join(" | ").toStdString();
    EXPECT_EQ(styles, font + 1) << shown.join(" | ").toStdString();
    EXPECT_FALSE(shown.contains("Remove Link")) << "renamed, not doubled";
    QAction* removeItem = itemTitled(*menu, "Remove a Link");
    ASSERT_TRUE(removeItem);
    choose(*menu, *removeItem);
    for (qint64 i = link.location; i < link.end(); ++i)
        EXPECT_TRUE(text.attribute(qv::LinkAttributeName, i).isNull()) << i;
    EXPECT_EQ(text.string(), "Read the harbour notes today.") << "only the link goes";

    chooseMenuItem(window, "undo");
    EXPECT_FALSE(text.attribute(qv::LinkAttributeName, link.location + 3).isNull()) << "Edit ▸ Undo brings the link back";

    // Away from a link there is nothing to remove.
    menu = rightClick(*view, 1);
    ASSERT_TRUE(menu);
    EXPECT_FALSE(titles(*menu).contains("Remove a Link")) << titles(*menu).join(" | ").toStdString();
    menu->close();
    QCoreApplication::processEvents();
}

TEST_F(TextEditorContextMenuWindow, TheFontSubmenuMakesTheSelectionBoldThenItalic)
{
    MainWindowController& window = newProject();
    qv::TextView* view = newText(window);
    ASSERT_TRUE(view);
    QTest::keyClicks(view, "Gulls circled the old pier.");
    QCoreApplication::processEvents();
    qv::TextStorage& text = *view->textStorage();
    const qv::Range word { 6, 7 }; // "circled"
    const auto traitsAt = [&](qint64 index) {
        auto* font = text.attribute(qv::FontAttributeName, index).object<qv::Font>();
        return font ? qv::FontManager::sharedFontManager().traitsOfFont(*font) : quint64(0);
    };
    struct Case {
        const char* item;
        quint64 trait;
    };
    for (const Case& c : { Case { "Bold", qv::FontTrait::Bold }, Case { "Italic", qv::FontTrait::Italic } }) {
        SCOPED_TRACE(c.item);
        view->setSelectedRange(word);
        QMenu* menu = rightClick(*view, word.location + 2);
        ASSERT_TRUE(menu);
        QAction* font = itemTitled(*menu, "Font");
        ASSERT_TRUE(font && font->menu()) << titles(*menu).join(" | ").toStdString();
        QAction* item = itemTitled(*font->menu(), c.item);
        ASSERT_TRUE(item) << titles(*font->menu()).join(" | ").toStdString();
        ASSERT_FALSE(traitsAt(word.location) & c.trait);
        choose(*menu, *item);
        EXPECT_TRUE(traitsAt(word.location) & c.trait);
        EXPECT_TRUE(traitsAt(word.end() - 1) & c.trait);
        EXPECT_FALSE(traitsAt(word.location - 1) & c.trait) << "only the selection";
        EXPECT_EQ(view->selectedRange(), word) << "the right click inside the selection keeps it";
    }
    chooseMenuItem(window, "undo");
    EXPECT_FALSE(traitsAt(word.location) & qv::FontTrait::Italic);
    EXPECT_TRUE(traitsAt(word.location) & qv::FontTrait::Bold);
}

TEST_F(TextEditorContextMenuWindow, OverASectionTheMenuOffersItsCommandsAndSelectsIt)
{
    MainWindowController& window = newProject();
    qv::TextView* view = newText(window);
    ASSERT_TRUE(view);
    QXTextController* editor = editorOf(window);
    ASSERT_TRUE(editor);
    // Two sections, the separator paragraph "#" between them.
    for (const char* paragraph : { "Arrival", "#", "The harbour" }) {
        QTest::keyClicks(view, paragraph);
        QTest::keyClick(view, Qt::Key_Return);
    }
    QTest::keyClicks(view, "Rain fell.");
    QXStyledTextObject& text = *editor->styledTextObject();
    text.setOutlineTemplate({ qv::ValueDictionary { { QStringLiteral("displayName"), QStringLiteral("Scene") } } });
    ASSERT_EQ(text.sectionLabel(), "Scene");
    qv::TextStorage& storage = *view->textStorage();
    const QList<qv::Ref<QVOutline>> sections = QVOutlineController::outlineItemsOfText(storage);
    ASSERT_EQ(sections.size(), 2);

    for (const qint64 index : { qint64(2), storage.string().indexOf("harbour") }) {
        const qv::Range section = sections[0]->range().contains(index) ? sections[0]->range() : sections[1]->range();
        view->setSelectedRange({ storage.length(), 0 });
        QMenu* menu = rightClick(*view, index);
        ASSERT_TRUE(menu) << "at " << index;
        EXPECT_EQ(titles(*menu).mid(0, 3), (QStringList { "Select Scene", "Reveal In Project View", "-" })) << "at " << index;
        QAction* select = menu->actions().first();
        ASSERT_TRUE(select->isEnabled()) << "at " << index;
        choose(*menu, *select);
        EXPECT_EQ(view->selectedRange(), section) << "the section under the pointer is selected, at " << index;
    }
    EXPECT_NE(sections[0]->range(), sections[1]->range());
}

// The menu is about the character under the pointer, not the nearest insertion point: the right half of a
// picture still offers the picture's "Set Image Size...", first.
TEST_F(TextEditorContextMenuWindow, OverEitherHalfOfAPictureTheMenuOffersItsSize)
{
    MainWindowController& window = newProject();
    qv::TextView* view = newText(window);
    ASSERT_TRUE(view);
    QXTextController* editor = editorOf(window);
    ASSERT_TRUE(editor);
    QImage picture(120, 90, QImage::Format_RGB32);
    picture.fill(QColor(40, 110, 160));
    const QString file = scratch.filePath(QStringLiteral("harbour.png"));
    ASSERT_TRUE(picture.save(file));
    view->setSelectedRange({ 0, 0 });
    editor->insertImages({ QUrl::fromLocalFile(file) });
    QTest::keyClicks(view, " moored");
    QCoreApplication::processEvents();
    ASSERT_EQ(view->textStorage()->string().at(0), QChar(0xFFFC));

    // The picture spans from the insertion point before it to the one after it.
    const QRectF before = view->insertionRectForCharacterIndex(0), after = view->insertionRectForCharacterIndex(1);
    ASSERT_GT(after.left() - before.left(), 40);
    for (const double share : { 0.25, 0.75 }) {
        const QPointF inView(before.left() + (after.left() - before.left()) * share, after.center().y());
        const QPoint point = view->viewportPointFromView(inView).toPoint();
        QContextMenuEvent event(QContextMenuEvent::Mouse, point, view->viewport()->mapToGlobal(point));
        QApplication::sendEvent(view->viewport(), &event);
        QMenu* menu = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }, 2000));
        EXPECT_EQ(titles(*menu).value(0), "Set Image Size...") << "at " << share << " of the picture: " << titles(*menu).join(" | ").toStdString();
        menu->close();
        QCoreApplication::processEvents();
    }
}

} // namespace
