// A bookmark added with Format ▸ Add Bookmark, deleted with the words around it and brought back with
// Edit ▸ Undo, its adding undone and redone, then the project saved, closed and opened again: the
// bookmark's item is in the project once, at its former place among the items and with its one title,
// before the save and after the opening. The text shown when the project closes keeps its bookmark's item
// in its place too, when the bookmark shows again on opening.

#include "TextEditorWindowSupport.h"

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"
#include "QVRDF/RDFResource.h"
#include "QVWP/textobjects/QXMarkerIcon.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/textview/TextChecker.h"

namespace {

// Typing corrects a misspelt word once its guesses come from another thread, which may be after the
// text is saved: the writer here types as though automatic correction were off.
class BookmarkReopenWindow : public windowtest::TextEditorWindowFixture {
protected:
    BookmarkReopenWindow() { qv::UserDefaults::standardUserDefaults().setBool(false, qv::AutomaticSpellingCorrectionEnabledKey); }

    static void addBookmarkAt(MainWindowController& window, qv::TextView& view, qint64 at)
    {
        view.setSelectedRange({ at, 0 });
        chooseMenuItem(window, "addBookmark");
        view.setFocus();
    }
    // A new text of the paragraph typed, with a bookmark added at `at`; null when no text came.
    qv::TextView* bookmarkedText(MainWindowController& window, const QString& paragraph, qint64 at)
    {
        qv::TextView* view = newText(window);
        EXPECT_TRUE(view);
        if (!view)
            return nullptr;
        QTest::keyClicks(view, paragraph);
        addBookmarkAt(window, *view, at);
        return view;
    }
};

// The project's top items in order, each as its file name (and fragment) with its title, and every
// statement about the bookmarks among them.
QStringList topItemsOf(QuorvelDocument& project)
{
    QStringList lines;
    const qv::RefPtr<RDFResource> root = project.model()->findResource(QStringLiteral("urn:quorvel:projectItems"));
    if (!root)
        return lines;
    for (const auto& item : root->items()) {
        const QString uri = item->stringValue();
        lines << uri.mid(uri.lastIndexOf(u'/') + 1) + u' ' + item->title();
        if (!item->hasResourceType(QVBookmarkClass))
            continue;
        for (const RDFStatement& statement : item->statements())
            lines << QStringLiteral("  ") + statement.predicate + u' ' + statement.object->stringValue();
    }
    return lines;
}

TEST_F(BookmarkReopenWindow, ABookmarkUndoneAndRedoneIsOneItemInItsPlaceAfterReopening)
{
    MainWindowController& window = newProject();
    ASSERT_TRUE(bookmarkedText(window, QStringLiteral("The pier was empty at dawn."), 4));
    const QString paragraph = QStringLiteral("Morning came over the harbour wall and the boats lay still.");
    const qint64 insideHarbour = paragraph.indexOf(QStringLiteral("harbour")) + 3;
    qv::TextView* view = bookmarkedText(window, paragraph, insideHarbour);
    ASSERT_TRUE(view);
    ASSERT_TRUE(QXMarkerIcon::isMarkerIconAt(*view->textStorage(), insideHarbour));
    QuorvelDocument& project = projectOf(window);
    const QStringList added = topItemsOf(project);

    // "the harbour wall" with the bookmark in it deleted, then Edit ▸ Undo.
    view->setSelectedRange({ insideHarbour - 7, 17 });
    QTest::keyClick(view, Qt::Key_Backspace);
    ASSERT_FALSE(QXMarkerIcon::isMarkerIconAt(*view->textStorage(), insideHarbour));
    chooseMenuItem(window, "undo");
    ASSERT_TRUE(QXMarkerIcon::isMarkerIconAt(*view->textStorage(), insideHarbour));
    EXPECT_EQ(topItemsOf(project).join(u'\n').toStdString(), added.join(u'\n').toStdString()) << "the bookmark's item comes back as it was";

    // Edit ▸ Undo of Add Bookmark, then Edit ▸ Redo.
    chooseMenuItem(window, "undo");
    ASSERT_FALSE(QXMarkerIcon::isMarkerIconAt(*view->textStorage(), insideHarbour));
    chooseMenuItem(window, "redo");
    ASSERT_TRUE(QXMarkerIcon::isMarkerIconAt(*view->textStorage(), insideHarbour));
    EXPECT_EQ(topItemsOf(project).join(u'\n').toStdString(), added.join(u'\n').toStdString()) << "the bookmark's item comes back once";
    const QString shown = view->string();

    MainWindowController* reopened = saveCloseAndReopen(window, QStringLiteral("Harbour"));
    ASSERT_TRUE(reopened);
    const qv::TextStorage& text = *editorOf(*reopened)->firstTextView()->textStorage();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QXMarkerIcon::isMarkerIconAt(text, insideHarbour); }, 3000)) << "the bookmark shows where it was";
    EXPECT_TRUE(text.string().startsWith(shown)) << text.string().toStdString();
    EXPECT_EQ(topItemsOf(projectOf(*reopened)).join(u'\n').toStdString(), added.join(u'\n').toStdString());
}

// The text shown when the project closes shows its bookmark again on opening: the bookmark's item keeps
// its place among the project's items, ahead of the next text's.
TEST_F(BookmarkReopenWindow, TheShownTextsBookmarkKeepsItsPlaceAfterReopening)
{
    MainWindowController& window = newProject();
    ASSERT_TRUE(bookmarkedText(window, QStringLiteral("The pier was empty at dawn."), 4));
    ASSERT_TRUE(bookmarkedText(window, QStringLiteral("Morning came over the harbour wall."), 8));
    QTreeView& sidebar = outlineViewOf(window);
    sidebar.expandAll();
    const QString firstTitle = projectOf(window).model()->findResource(QStringLiteral("urn:quorvel:projectItems"))->items().first()->title();
    clickRow(sidebar, indexOfTitle(sidebar, firstTitle));
    const QStringList before = topItemsOf(projectOf(window));

    MainWindowController* reopened = saveCloseAndReopen(window, QStringLiteral("Pier"));
    ASSERT_TRUE(reopened);
    const qv::TextStorage& text = *editorOf(*reopened)->firstTextView()->textStorage();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QXMarkerIcon::isMarkerIconAt(text, 4); }, 3000)) << "the first text shows with its bookmark";
    EXPECT_EQ(topItemsOf(projectOf(*reopened)).join(u'\n').toStdString(), before.join(u'\n').toStdString());
}

} // namespace
