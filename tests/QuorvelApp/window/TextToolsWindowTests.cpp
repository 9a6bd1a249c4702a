// Format ▸ Text Tools in the real project window, as a writer uses them: Replace Styles… offers the styles
// of the text it is chosen in, also after it was used in a text with another style sheet.

#include "TextEditorWindowSupport.h"

#include "QuorvelApp/texteditor/QXTextController.h"

#include "QVAppKit/styles/sheetchange/QXChangeStylesheetController.h"
#include "QVWP/stylesheets/QVStylesheet.h"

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
    static QStringList paragraphStyleNames(const QVStylesheet& sheet)
    {
        QStringList names;
        for (const qv::Ref<QVStyle>& style : sheet.styles()) {
            if (!style->storedDisplayName().isEmpty() && style->isParagraphStyle())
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

} // namespace
