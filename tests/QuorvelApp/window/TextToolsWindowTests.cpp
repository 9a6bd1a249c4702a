// Format ▸ Text Tools in the real project window, as a writer uses them: Replace Styles… offers the styles
// of the text it is chosen in, also after it was used in a text with another style sheet.

#include "TextEditorWindowSupport.h"

#include "QuorvelApp/editors/texteditor/QXTextController.h"

#include "QVAppKit/model/styles/sheetchange/QXChangeStylesheetController.h"
#include "QuorvelApp/model/templates/TemplateLibrary.h"

#include "QVWP/stylesheets/QVStylesheet.h"

#include "platform/foundation/UserDefaults.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTableWidget>

namespace {

class TextToolsWindow : public windowtest::TextEditorWindowFixture {
protected:
    // Project ▸ New Text File with a line typed; with `screenplay`, Format ▸ Stylesheet ▸ Screenplay first.
    QXTextController& newTextWith(MainWindowController& window, const QString& line, bool screenplay)
    {
        qv::TextView* view = newText(window);
        EXPECT_TRUE(view);
        QXTextController* editor = editorOf(window);
        EXPECT_TRUE(editor);
        QTest::keyClicks(view, line);
        if (screenplay) {
            editor->changeStylesheet(2);
            EXPECT_TRUE(editor->changeStylesheetSheet());
            if (editor->changeStylesheetSheet())
                editor->changeStylesheetSheet()->changeStylesheet();
            QCoreApplication::processEvents();
        }
        view->setFocus();
        return *editor;
    }
    // Format ▸ Text Tools ▸ Replace Styles…: the styles its table lists, the sheet then cancelled.
    QStringList replaceStylesRows(MainWindowController& window)
    {
        chooseMenuItem(window, "replaceStyles");
        QWidget* sheet = waitForSheet(window.window());
        auto* table = sheet ? sheet->findChild<QTableWidget*>(QStringLiteral("styleMapTable")) : nullptr;
        EXPECT_TRUE(table) << "the Replace Styles sheet shows its table";
        QStringList rows;
        for (int row = 0; table && row < table->rowCount(); ++row)
            rows.append(table->item(row, 0) ? table->item(row, 0)->text() : QString());
        auto* buttons = sheet ? sheet->findChild<QDialogButtonBox*>() : nullptr;
        EXPECT_TRUE(buttons && buttons->button(QDialogButtonBox::Cancel));
        if (buttons && buttons->button(QDialogButtonBox::Cancel))
            QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return qv::attachedSheet(window.window()) == nullptr; }, 2000));
        return rows;
    }
    // The sheet's paragraph styles by the names the writer sees.
    static QStringList paragraphStyleNames(const QVStylesheet& sheet)
    {
        QStringList names;
        for (const qv::Ref<QVStyle>& style : sheet.styles()) {
            if (!style->displayName().isEmpty() && style->isParagraphStyle())
                names.append(style->displayName());
        }
        names.sort();
        return names;
    }
};

TEST_F(TextToolsWindow, ReplaceStylesOffersTheStylesOfEachTextItIsChosenIn)
{
    MainWindowController& window = newProject();
    window.window()->activateWindow();
    QXTextController& novel = newTextWith(window, "Chapter one.", false);
    ASSERT_TRUE(novel.stylesheet());
    QStringList rows = replaceStylesRows(window);
    rows.sort();
    EXPECT_EQ(rows, paragraphStyleNames(*novel.stylesheet()));

    QXTextController& script = newTextWith(window, "INT. HOUSE - DAY", true);
    ASSERT_TRUE(script.stylesheet() && script.stylesheet()->styleForDisplayName("Action")) << "the second text is a screenplay";
    ASSERT_NE(paragraphStyleNames(*script.stylesheet()), paragraphStyleNames(*novel.stylesheet()));
    rows = replaceStylesRows(window);
    rows.sort();
    EXPECT_EQ(rows, paragraphStyleNames(*script.stylesheet())) << "the screenplay's styles, not the novel's";
}

// Format ▸ Text Tools ▸ Apply Styles by Matching Text… in a saved novel, opened again: the replacement
// styles are offered by the names the writer sees, also the headings stored without a display name of
// their own ("Chapter", "Section"), and a row giving a line the chapter style makes it a chapter of the
// text in the project outline.
TEST_F(TextToolsWindow, MatchingTextOffersTheNovelsHeadingStylesAndMakesALineAChapter)
{
    qv::UserDefaults::standardUserDefaults().setObject(QStringLiteral("AppResource:Novel.xml"), QXDefaultTextFileTemplatePath);
    MainWindowController& first = newProject();
    first.window()->activateWindow();
    qv::TextView* typed = newText(first);
    ASSERT_TRUE(typed);
    // The template's own text replaced by two body lines.
    QTest::keyClick(typed, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(typed, "Line 9 of the opening.");
    QTest::keyClick(typed, Qt::Key_Return);
    QTest::keyClicks(typed, "Line 10 the storm comes.");
    MainWindowController* window = saveCloseAndReopen(first, QStringLiteral("Matching"));
    ASSERT_TRUE(window);
    QXTextController* editor = editorOf(*window);
    ASSERT_TRUE(editor && editor->firstTextView());
    const qv::RefPtr<RDFResource> text(editor->representedObject().object<RDFResource>());
    ASSERT_TRUE(text);
    const QStringList chaptersBefore = windowtest::titlesOf(text->items());
    ASSERT_FALSE(chaptersBefore.contains(QStringLiteral("Line 10 the storm comes.")));
    window->window()->activateWindow();
    editor->firstTextView()->setFocus();
    editor->firstTextView()->setSelectedRange(qv::Range(0, 0));

    chooseMenuItem(*window, "applyStylesByMatchingText");
    QWidget* sheet = waitForSheet(window->window());
    ASSERT_TRUE(sheet);
    auto* table = sheet->findChild<QTableWidget*>(QStringLiteral("styleMapTable"));
    auto* add = sheet->findChild<QPushButton*>(QStringLiteral("addRow"));
    ASSERT_TRUE(table && add);
    QTest::mouseClick(add, Qt::LeftButton);
    const int row = table->rowCount() - 1;
    ASSERT_GE(row, 0);
    // The pattern put into its cell, as a finished edit of it does.
    ASSERT_TRUE(table->item(row, 0));
    table->item(row, 0)->setText(QStringLiteral("Line 10 "));

    auto* replacement = qobject_cast<QComboBox*>(table->cellWidget(row, 1));
    ASSERT_TRUE(replacement);
    QStringList offered;
    for (int index = 0; index < replacement->count(); ++index)
        offered.append(replacement->itemText(index));
    for (const char* name : { "Chapter", "Section", "Body Text", "First Paragraph" })
        EXPECT_TRUE(offered.contains(QString::fromLatin1(name))) << name << " in " << offered.join(u',').toStdString();
    replacement->setFocus();
    QTest::keyClick(replacement, Qt::Key_Home);
    for (int step = 0; step < replacement->count() && replacement->currentText() != QStringLiteral("Chapter"); ++step)
        QTest::keyClick(replacement, Qt::Key_Down);
    ASSERT_EQ(replacement->currentText(), QStringLiteral("Chapter"));

    auto* buttons = sheet->findChild<QDialogButtonBox*>();
    ASSERT_TRUE(buttons && buttons->button(QDialogButtonBox::Ok));
    QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return qv::attachedSheet(window->window()) == nullptr; }, 2000));
    QCoreApplication::processEvents();

    const qv::TextStorage& storage = *editor->firstTextView()->textStorage();
    const qint64 line10 = storage.string().indexOf(QStringLiteral("Line 10"));
    ASSERT_GE(line10, 0);
    ASSERT_TRUE(styleAt(storage, line10));
    EXPECT_EQ(styleAt(storage, line10)->displayName(), QStringLiteral("Chapter"));
    const QStringList chaptersAfter = windowtest::titlesOf(text->items());
    EXPECT_TRUE(chaptersAfter.contains(QStringLiteral("Line 10 the storm comes."))) << chaptersAfter.join(u'|').toStdString();
    EXPECT_EQ(chaptersAfter.size(), chaptersBefore.size() + 1) << chaptersAfter.join(u'|').toStdString();
    EXPECT_TRUE(window->document()->isDocumentEdited());
}

// Format ▸ Text Tools ▸ Replace Styles… in a saved novel, opened again: the headings' styles, stored
// without a display name of their own once saved ("Chapter", "Section"), have their rows like every
// other style, and a row giving the chapter style another one changes the chapter's paragraphs.
TEST_F(TextToolsWindow, ReplaceStylesInASavedNovelListsItsHeadingStylesAndReplacesThem)
{
    qv::UserDefaults::standardUserDefaults().setObject(QStringLiteral("AppResource:Novel.xml"), QXDefaultTextFileTemplatePath);
    MainWindowController& first = newProject();
    first.window()->activateWindow();
    qv::TextView* typed = newText(first);
    ASSERT_TRUE(typed);
    QTest::keyClicks(typed, "The storm comes.");
    MainWindowController* window = saveCloseAndReopen(first, QStringLiteral("Replacing"));
    ASSERT_TRUE(window);
    QXTextController* editor = editorOf(*window);
    ASSERT_TRUE(editor && editor->firstTextView() && editor->stylesheet());
    const qv::RefPtr<QVStyle> chapter = editor->stylesheet()->styleForDisplayName(QStringLiteral("Chapter"));
    ASSERT_TRUE(chapter) << "the novel's sheet";
    ASSERT_TRUE(chapter->storedDisplayName().isEmpty()) << "the saved novel keeps the chapter style by its name alone";
    // The typed line made a chapter heading: Format ▸ Style ▸ Chapter with the cursor in it.
    const qv::TextStorage& storage = *editor->firstTextView()->textStorage();
    const qint64 line = storage.string().indexOf(QStringLiteral("The storm comes."));
    ASSERT_GE(line, 0);
    window->window()->activateWindow();
    editor->firstTextView()->setFocus();
    editor->firstTextView()->setSelectedRange(qv::Range(line + 2, 0));
    qv::MenuItem* applyChapter = styleItem(*window, "applyStyle", "Chapter");
    ASSERT_TRUE(applyChapter);
    applyChapter->trigger();
    QCoreApplication::processEvents();
    ASSERT_TRUE(styleAt(storage, line));
    ASSERT_EQ(styleAt(storage, line)->displayName(), QStringLiteral("Chapter"));

    chooseMenuItem(*window, "replaceStyles");
    QWidget* sheet = waitForSheet(window->window());
    ASSERT_TRUE(sheet);
    auto* table = sheet->findChild<QTableWidget*>(QStringLiteral("styleMapTable"));
    ASSERT_TRUE(table);
    QStringList rows;
    for (int row = 0; row < table->rowCount(); ++row)
        rows.append(table->item(row, 0) ? table->item(row, 0)->text() : QString());
    for (const char* name : { "Chapter", "Section", "Body Text" })
        EXPECT_TRUE(rows.contains(QString::fromLatin1(name))) << name << " in " << rows.join(u',').toStdString();
    const int chapterRow = int(rows.indexOf(QStringLiteral("Chapter")));
    ASSERT_GE(chapterRow, 0);
    auto* replacement = qobject_cast<QComboBox*>(table->cellWidget(chapterRow, 1));
    ASSERT_TRUE(replacement);
    replacement->setFocus();
    QTest::keyClick(replacement, Qt::Key_Home);
    for (int step = 0; step < replacement->count() && replacement->currentText() != QStringLiteral("Body Text"); ++step)
        QTest::keyClick(replacement, Qt::Key_Down);
    ASSERT_EQ(replacement->currentText(), QStringLiteral("Body Text"));
    auto* buttons = sheet->findChild<QDialogButtonBox*>();
    ASSERT_TRUE(buttons && buttons->button(QDialogButtonBox::Ok));
    QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return qv::attachedSheet(window->window()) == nullptr; }, 2000));
    QCoreApplication::processEvents();

    const qint64 replaced = storage.string().indexOf(QStringLiteral("The storm comes."));
    ASSERT_GE(replaced, 0);
    ASSERT_TRUE(styleAt(storage, replaced));
    EXPECT_EQ(styleAt(storage, replaced)->displayName(), QStringLiteral("Body Text"));
    EXPECT_TRUE(window->document()->isDocumentEdited());
}

} // namespace
