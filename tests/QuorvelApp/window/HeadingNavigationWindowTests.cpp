// The headings of a text in its pane's navigation bar and in the outline editor, in a Novel project made
// from the template chooser: the bar names the heading the caret is in and follows the caret and the
// heading's title as they are typed; Meta+2 opens the "Outline" menu of the text's headings; the outline
// editor's selection placard names a heading after its level; a text without its outline shown has no
// outline pop-up.

#include "NovelWindowSupport.h"

#include "QuorvelApp/editors/outlineeditor/QXOutlineController.h"

#include "QVAppKit/views/statusbar/QXPlacardView.h"
#include "QVAppKit/views/statusbar/QXStatusOptions.h"
#include "QVAppKit/views/workspace/QXNavigationBarControls.h"
#include "QVAppKit/views/workspace/QXNavigationBarView.h"

#include "platform/ui/itemviews/OutlineView.h"

#include <QMenu>
#include <QTimer>

using namespace windowtest;

namespace {

class HeadingNavigationWindow : public NovelWindowFixture {
protected:
    static QXNavigationBarView& barOf(MainWindowController& window) { return *window.currentEditor()->navigationBar(); }
    // The heading the bar shows: its outline pop-up's title, empty when the pop-up is not shown.
    static QString shownHeading(MainWindowController& window)
    {
        QXNavigationPopUp* popUp = barOf(window).outlinePopUp();
        return popUp && popUp->isVisibleTo(window.window()) && popUp->width() > 0 ? popUp->text() : QString();
    }
    // The keyboard in the text, the caret at the start of the paragraph that begins with `start`.
    static void caretTo(qv::TextView& view, const QString& start)
    {
        view.setFocus();
        QTest::keyClick(&view, Qt::Key_Home, Qt::ControlModifier);
        for (int guard = 0; guard < 40 && !paragraphAtCaret(view).startsWith(start); ++guard)
            QTest::keyClick(&view, Qt::Key_Down);
        QCoreApplication::processEvents();
        EXPECT_TRUE(paragraphAtCaret(view).startsWith(start)) << start.toStdString() << " / the caret at " << view.selectedRange().location;
    }
    static QString paragraphAtCaret(qv::TextView& view)
    {
        const QString text = view.textStorage()->string();
        const qint64 at = std::min<qint64>(view.selectedRange().location, text.size());
        // (A negative start would search from the end.)
        const qint64 begin = at == 0 ? 0 : text.lastIndexOf(QLatin1Char('\n'), at - 1) + 1;
        const qint64 end = text.indexOf(QLatin1Char('\n'), at);
        return text.mid(begin, (end < 0 ? text.size() : end) - begin);
    }
    // The paragraph at the caret given the style, as Format ▸ Style offers it.
    static void applyStyle(MainWindowController& window, const QString& styleName)
    {
        qv::MenuItem* apply = styleItem(window, QStringLiteral("applyStyle"), styleName);
        ASSERT_TRUE(apply) << styleName.toStdString();
        apply->trigger();
        QCoreApplication::processEvents();
    }
    // Meta+2 in the text: the title and entries of the menu that opens (closed again), empty when none
    // opens.
    static QStringList outlineMenuOpenedByKey(QWidget& focus)
    {
        QStringList seen;
        bool opened = false;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            opened = true;
            seen << menu->title();
            for (QAction* action : menu->actions()) {
                if (!action->isSeparator())
                    seen << action->text();
            }
            menu->close();
        });
        poll.start();
        QTest::keyClick(&focus, Qt::Key_2, Qt::MetaModifier);
        static_cast<void>(QTest::qWaitFor([&] { return opened; }, 1500)); // none opening is an answer too
        poll.stop();
        return seen;
    }
    static QString selectionPlacard(QXOutlineController& outline) { return outline.placardForOption(QXStatusOptionSelectionInfo)->title(); }
};

TEST_F(HeadingNavigationWindow, TheBarNamesTheHeadingAtTheCaretAndMetaTwoOpensTheTextsOutline)
{
    MainWindowController* window = novelWithManuscriptShown();
    ASSERT_TRUE(window);
    qv::TextView* view = editorOf(*window)->firstTextView();
    ASSERT_TRUE(view);

    caretTo(*view, QStringLiteral("Chapter One"));
    EXPECT_EQ(shownHeading(*window), "Chapter One");
    EXPECT_TRUE(barOf(*window).shouldShowArrows()) << "the project item pop-up shows the dots";
    EXPECT_EQ(barOf(*window).resourceListPopUp()->text(), "My Manuscript");

    caretTo(*view, QStringLiteral("Chapter Two"));
    EXPECT_EQ(shownHeading(*window), "Chapter Two");

    // A heading typed at the end of the text: the bar follows the caret into it and its title as it grows.
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Return);
    applyStyle(*window, QStringLiteral("Chapter"));
    QTest::keyClicks(view, QStringLiteral("Chapter Three"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownHeading(*window) == "Chapter Three"; }, 2000)) << shownHeading(*window).toStdString();
    QTest::keyClicks(view, QStringLiteral(" Ends"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownHeading(*window) == "Chapter Three Ends"; }, 2000)) << shownHeading(*window).toStdString();

    const QStringList menu = outlineMenuOpenedByKey(*view);
    ASSERT_FALSE(menu.isEmpty()) << "Meta+2 opens the outline pop-up";
    EXPECT_EQ(menu.first(), "Outline");
    EXPECT_TRUE(menu.contains("Chapter One") && menu.contains("Chapter Two") && menu.contains("Chapter Three Ends")) << menu.join(", ").toStdString();
    EXPECT_EQ(menu.indexOf("Chapter One") < menu.indexOf("Chapter Two"), true) << "in the text's order";
}

TEST_F(HeadingNavigationWindow, TheOutlineEditorNamesAHeadingAfterItsLevel)
{
    MainWindowController* window = novelWithManuscriptShown();
    ASSERT_TRUE(window);
    qv::TextView* view = editorOf(*window)->firstTextView();
    ASSERT_TRUE(view);
    // "Harbour", a Section typed into the empty paragraph under Chapter One.
    caretTo(*view, QStringLiteral("Chapter One"));
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClicks(view, QStringLiteral("Harbour"));
    applyStyle(*window, QStringLiteral("Section"));

    QXHistoryViewController* pane = window->currentEditor();
    QTest::mouseClick(pane->navigationBar()->modeButton(1), Qt::LeftButton);
    QCoreApplication::processEvents();
    auto* outline = dynamic_cast<QXOutlineController*>(pane->selectedViewController());
    ASSERT_TRUE(outline) << "the pane shows the manuscript's outline";
    qv::OutlineView& rows = *outline->outlineView();
    rows.expandAll();
    // The heading of that title anywhere under the manuscript, clicked in its row.
    qv::RefPtr<RDFResource> manuscript(dynamic_cast<RDFResource*>(outline->representedObject().objectPointer()));
    ASSERT_TRUE(manuscript);
    const auto clickTitled = [&](const QString& title) {
        qv::RefPtr<RDFResource> found;
        const std::function<void(const RDFResource&)> search = [&](const RDFResource& container) {
            for (const auto& item : container.items()) {
                if (!found && item->title() == title)
                    found = qv::RefPtr<RDFResource>(item.ptr());
                else if (!found)
                    search(*item);
            }
        };
        search(*manuscript);
        const QModelIndex index = found ? rows.itemModel()->indexForObject(found.get()) : QModelIndex();
        if (!index.isValid())
            return false;
        QTest::mouseClick(rows.viewport(), Qt::LeftButton, Qt::NoModifier, rows.visualRect(index).center());
        QCoreApplication::processEvents();
        return true;
    };

    ASSERT_TRUE(clickTitled(QStringLiteral("Harbour")));
    EXPECT_EQ(selectionPlacard(*outline), "Section");
    EXPECT_EQ(shownHeading(*window), "Harbour");
    ASSERT_TRUE(clickTitled(QStringLiteral("Chapter One")));
    EXPECT_EQ(selectionPlacard(*outline), "Chapter");
    EXPECT_EQ(shownHeading(*window), "Chapter One");
    ASSERT_TRUE(clickTitled(QStringLiteral("Chapter Two")));
    EXPECT_EQ(selectionPlacard(*outline), "Chapter");
}

TEST_F(HeadingNavigationWindow, ATextWithoutItsOutlineShownHasNoOutlinePopUp)
{
    MainWindowController* window = novelWithManuscriptShown();
    ASSERT_TRUE(window);
    QTreeView& sidebar = outlineViewOf(*window);
    clickRow(sidebar, indexOfTitle(sidebar, QStringLiteral("Title Page")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return barOf(*window).resourceListPopUp()->text() == "Title Page"; }, 3000));
    qv::TextView* view = editorOf(*window)->firstTextView();
    ASSERT_TRUE(view);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(shownHeading(*window), "");
    EXPECT_EQ(barOf(*window).outlineMenu(), nullptr);
    EXPECT_FALSE(barOf(*window).shouldShowArrows()) << "no dots";
    EXPECT_TRUE(outlineMenuOpenedByKey(*view).isEmpty());
}

} // namespace
