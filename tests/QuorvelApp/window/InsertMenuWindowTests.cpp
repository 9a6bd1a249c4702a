// The Insert menu and Format ▸ Text Tools ▸ Title Case in the real project window: Link… makes the
// selection a link through the "Insert Link" sheet, Date and Time… inserts today's date as one fixed
// unit, Page Number… (only in a header or footer) puts a field in the footer that prints as each page's
// own number, and Title Case capitalises the selected words, widened to whole words.

#include "TextEditorWindowSupport.h"

#include "QVAppKit/editors/editor/links/QVLinkManager.h"
#include "QVAppKit/editors/editor/links/QVLinkSpanDialogController.h"
#include "QVAppKit/editors/editor/rollover/QVDateSpanDialogController.h"
#include "QVAppKit/editors/editor/rollover/QXRolloverTextView.h"
#include "QVAppKit/editors/pages/QVPage.h"
#include "QVAppKit/editors/pages/choosers/QXPageNumberFormatChooser.h"
#include "QVAppKit/editors/pages/textpages/QVPageScrolling.h"
#include "QVAppKit/editors/pages/textpages/QVPageView.h"

#include "QVWP/textobjects/QVLinkSpan.h"
#include "QVWP/textobjects/QVPageNumberField.h"
#include "QVWP/textobjects/QVTextSpan.h"

#include "platform/foundation/Error.h"
#include "platform/foundation/UndoManager.h"
#include "platform/ui/textview/TextChecker.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>

namespace {

// Runs the insert commands and Title Case through the window's own menu items and sheets, then
// reads the result from the text storage: characters, span attributes and selection. Each test
// begins with a new project and a line typed with automatic corrections off, because the ranges it
// checks are fixed offsets into that line. The footer test also types on to a second page and,
// where pdftotext is installed, prints to a PDF and reads the numbers back from it.
class InsertMenuWindow : public windowtest::TextEditorWindowFixture {
protected:
    static void quiet(qv::TextView& view)
    {
        // A corrected word or a substituted quote would change the typed characters, and with them
        // the offsets the tests select and compare.
        view.textChecker().setContinuousSpellCheckingEnabled(false);
        view.textChecker().setAutomaticSpellingCorrectionEnabled(false);
        view.textChecker().setAutomaticQuoteSubstitutionEnabled(false);
    }
    // A new text holding `line` typed, the keyboard in it.
    qv::TextView* textWith(MainWindowController& window, const QString& line)
    {
        qv::TextView* view = newText(window);
        if (!view)
            return nullptr;
        // This has to come before the first key, or the line could be corrected while it is typed.
        quiet(*view);
        QTest::keyClicks(view, line);
        QCoreApplication::processEvents(); // the typing's undo step closes with the event
        return view;
    }
    // The sheet's button titled `title`, clicked.
    static void clickButton(QWidget& sheet, const QString& title)
    {
        QPushButton* found = nullptr;
        // There is no early exit, so if several buttons share the title the last one found is
        // clicked.
        for (QPushButton* button : sheet.findChildren<QPushButton*>()) {
            if (button->text() == title)
                found = button;
        }
        ASSERT_TRUE(found) << title.toStdString();
        ASSERT_TRUE(found->isEnabled()) << title.toStdString();
        QTest::mouseClick(found, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    static QString run(const QString& tool, const QStringList& arguments)
    {
        QProcess process;
        process.start(tool, arguments);
        // EXPECT rather than ASSERT, since Google Test's ASSERT macros return without a value and
        // this function returns a string. The arguments go to the tool without a shell, so a path
        // with spaces needs no quoting.
        EXPECT_TRUE(process.waitForFinished(30000));
        return QString::fromUtf8(process.readAllStandardOutput());
    }
    // The last line with text of page `page` (1-based) of a PDF.
    static QString lastLineOfPage(const QString& pdf, int page)
    {
        // The same number as first and last page limits the output to that page, and the final "-"
        // sends it to standard output.
        const QString text = run(QStringLiteral("pdftotext"),
            { QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-") });
        QStringList lines = text.split(QLatin1Char('\n'));
        while (!lines.isEmpty() && lines.last().trimmed().remove(QChar(0x0C)).isEmpty())
            lines.removeLast();
        return lines.isEmpty() ? QString() : lines.last().trimmed();
    }
};

TEST_F(InsertMenuWindow, TitleCaseWidensTheSelectionToWholeWordsAndSelectsTheResult)
{
    // Ranges are a location and a length. In the second case 6 to 17 starts inside "lord" (4 to 8)
    // and ends inside "rings" (16 to 21), so the result is selected from 4 to 21, a length of 17.
    // "of" and the inner "the" stay in lower case, while "the" at the start of the first selection
    // is capitalised.
    struct Case {
        qv::Range selection;
        QString text;
        qv::Range selected;
    } cases[] = {
        { { 0, 21 }, "The Lord of the Rings", { 0, 21 } },
        { { 6, 11 }, "the Lord of the Rings", { 4, 17 } }, // from inside "lord" to inside "rings"
        { { 5, 0 }, "the Lord of the rings", { 4, 4 } }, // the caret inside "lord"
    };
    MainWindowController& window = newProject();
    qv::TextView* view = textWith(window, QStringLiteral("the lord of the rings"));
    ASSERT_TRUE(view);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.text.toStdString());
        view->setSelectedRange(test.selection);
        ASSERT_TRUE(menuItemOf(window, QStringLiteral("titlecaseWord")));
        EXPECT_EQ(menuItemOf(window, QStringLiteral("titlecaseWord"))->title(), QStringLiteral("Title Case"));
        chooseMenuItem(window, QStringLiteral("titlecaseWord"));
        EXPECT_EQ(view->textStorage()->string(), test.text);
        EXPECT_EQ(view->selectedRange(), test.selected);
        // Undo also restores the line for the next case, whose offsets count on the same
        // lower-case text. It must take back the capitals alone and none of the typing.
        chooseMenuItem(window, QStringLiteral("undo"));
        EXPECT_EQ(view->textStorage()->string(), QStringLiteral("the lord of the rings")) << "one undo step";
    }
}

TEST_F(InsertMenuWindow, DateAndTimeInsertsTodayInTheFirstFormatAsOneFixedUnit)
{
    MainWindowController& window = newProject();
    qv::TextView* view = textWith(window, QStringLiteral("Written "));
    ASSERT_TRUE(view);
    // The time is taken before the sheet opens and again after Insert, and the date may match
    // either, so a minute or a day that turns in between does not fail the test.
    const QDateTime before = QDateTime::currentDateTime();
    chooseMenuItem(window, QStringLiteral("insertDateTime"));
    auto* sheet = dynamic_cast<QVDateSpanDialogController*>(waitForSheet(window.window()));
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Insert Date and Time"));
    EXPECT_EQ(sheet->formatTable()->currentRow(), 0) << "the first format is chosen";
    clickButton(*sheet, QStringLiteral("Insert"));
    const QDateTime after = QDateTime::currentDateTime();

    const QString text = view->textStorage()->string();
    ASSERT_TRUE(text.startsWith(QStringLiteral("Written ")));
    // "Written " is 8 characters long, so the date starts at offset 8.
    const QString date = text.mid(8);
    const QString format = QVDateSpanDialogController::defaultFormats().first();
    EXPECT_TRUE(date == QVDateSpanDialogController::dateStringForDate(before, format) || date == QVDateSpanDialogController::dateStringForDate(after, format))
        << date.toStdString();
    EXPECT_TRUE(date.contains(QString::number(before.date().year())));
    qv::Range run;
    // The search may cover the whole text, so the run returned is the full stretch carrying this
    // one span. It has to start at 8 and be as long as the date: neither the typed words before it
    // nor a part of the date may fall outside that.
    auto* span = view->textStorage()->attribute(QVTextSpanAttributeName, 8, &run, { 0, view->textStorage()->length() }).object<QVTextSpan>();
    ASSERT_TRUE(span) << "the date is one span";
    EXPECT_FALSE(span->isEditable());
    EXPECT_EQ(run, qv::Range(8, date.size()));
    EXPECT_EQ(view->selectedRange(), qv::Range(text.size(), 0)) << "the insertion point follows the date";
}

TEST_F(InsertMenuWindow, LinkMakesTheSelectionAWebLinkThroughTheInsertLinkSheet)
{
    MainWindowController& window = newProject();
    qv::TextView* view = textWith(window, QStringLiteral("See the map here."));
    ASSERT_TRUE(view);
    // Offset 8, length 3 is "map" in "See the map here."
    view->setSelectedRange({ 8, 3 });
    ASSERT_TRUE(menuItemOf(window, QStringLiteral("orderFrontLinkPanel")));
    EXPECT_EQ(menuItemOf(window, QStringLiteral("orderFrontLinkPanel"))->title(), QStringLiteral("Link…"));
    chooseMenuItem(window, QStringLiteral("orderFrontLinkPanel"));
    auto* sheet = dynamic_cast<QVLinkSpanDialogController*>(waitForSheet(window.window()));
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Insert Link"));
    EXPECT_EQ(sheet->displayField()->text(), QStringLiteral("map"));
    // The link type is chosen by its stored value 0, wherever it stands in the list, with the
    // first entry as the fallback.
    sheet->typeSelector()->setCurrentIndex(sheet->typeSelector()->findData(0) >= 0 ? sheet->typeSelector()->findData(0) : 0);
    // Emptied first, so that the address is exactly what is typed next, whatever the field held.
    sheet->urlField()->clear();
    QTest::keyClicks(sheet->urlField(), QStringLiteral("https://example.com/map"));
    QTest::mouseClick(sheet->insertButton(), Qt::LeftButton);
    QCoreApplication::processEvents();

    const qv::TextStorage& text = *view->textStorage();
    EXPECT_EQ(text.string(), QStringLiteral("See the map here."));
    qv::Range run;
    auto* span = text.attribute(QVTextSpanAttributeName, 8, &run, { 0, text.length() }).object<QVLinkSpan>();
    ASSERT_TRUE(span) << "the selection became a link span";
    EXPECT_EQ(run, qv::Range(8, 3));
    EXPECT_EQ(QVLinkString(span->link()), QStringLiteral("https://example.com/map"));
    // Offset 4 is the "t" of "the", before the selection: the link must not have spread to it.
    EXPECT_TRUE(text.attribute(QVTextSpanAttributeName, 4).isNull());
}

TEST_F(InsertMenuWindow, PageNumberInAFooterPrintsEachPagesOwnNumber)
{
    MainWindowController& window = newProject();
    qv::TextView* body = textWith(window, QStringLiteral("Opening line"));
    ASSERT_TRUE(body);
    QXTextController* editor = editorOf(window);
    ASSERT_TRUE(editor);
    ASSERT_TRUE(menuItemOf(window, QStringLiteral("insertPageNumber")));
    EXPECT_FALSE(menuItemOf(window, QStringLiteral("insertPageNumber"))->isEnabled()) << "not in the body text";

    // Enough lines for a second page.
    for (int line = 0; line < 70 && editor->pageView() && editor->pageView()->pages().size() < 2; ++line) {
        // The keys go to whichever widget has the keyboard at each press, so typing follows the
        // focus should it move to another view as the text grows.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("line %1").arg(line));
    }
    QVPageView* pages = editor->pageView();
    ASSERT_TRUE(pages);
    ASSERT_GE(pages->pages().size(), 2);

    // A click in a page's footer, then Insert ▸ Page Number…: the first page's footer, and the second's
    // when the first page has a footer of its own (a new text's page style has).
    const auto insertNumberInFooterOf = [&](QVPage* page) {
        // A failed ASSERT in here leaves only this lambda; the test itself goes on to the checks
        // of each page.
        ASSERT_FALSE(page->footerRect().isEmpty());
        // The page is scrolled to first, because the click below needs it visible.
        editor->scrolling().goToPage(quint64(pages->pages().indexOf(page)));
        QCoreApplication::processEvents();
        ASSERT_TRUE(page->isVisible());
        // The footer's rectangle is converted to the scale the page is shown at, so the click
        // lands in the footer at other zoom levels too.
        QTest::mouseClick(page, Qt::LeftButton, Qt::NoModifier, page->scaledRect(page->footerRect()).center());
        // The menu item is enabled only while a footer or header is being edited, so the test
        // waits for editing to begin before it looks at the menu.
        ASSERT_TRUE(QTest::qWaitFor([&] { return page->isEditingFooter(); }, 2000));
        qv::MenuItem* item = menuItemOf(window, QStringLiteral("insertPageNumber"));
        ASSERT_TRUE(item);
        EXPECT_EQ(item->title(), QStringLiteral("Page Number…"));
        EXPECT_TRUE(item->isEnabled()) << "in the footer";
        EXPECT_FALSE(menuItemOf(window, QStringLiteral("orderFrontLinkPanel"))->isEnabled()) << "no links in a footer";
        chooseMenuItem(window, QStringLiteral("insertPageNumber"));
        auto* chooser = dynamic_cast<QXPageNumberFormatChooser*>(waitForSheet(window.window()));
        ASSERT_TRUE(chooser);
        QTest::mouseClick(chooser->insertButton(), Qt::LeftButton);
        QCoreApplication::processEvents();
    };
    insertNumberInFooterOf(pages->pages().at(0));
    // The second page gets a number only if its footer is missing or empty. If the first insertion
    // already filled it, another would put a second number beside the first.
    if (!pages->pages().at(1)->footer() || pages->pages().at(1)->footer()->length() == 0)
        insertNumberInFooterOf(pages->pages().at(1));

    // Each page shows its own number.
    for (int page = 0; page < 2; ++page) {
        QVPage* each = pages->pages().at(page);
        ASSERT_TRUE(each->footer()) << "page " << page << " first " << each->masterPage().differentFirstFooter() << " left "
                                    << each->masterPage().differentFooters();
        qv::Ref<qv::TextStorage> shown = each->updatePageNumber(*each->footer());
        // Pages are counted from 0 here and numbered from 1: the page at index 0 must show "1" and
        // the one at index 1 "2".
        EXPECT_EQ(shown->string(), QString::number(page + 1));
    }
    // The skip stands after the checks on screen, so those run even without the tool; only the
    // printed pages depend on it.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed (scripts/setup installs poppler-utils)";
    const QString pdf = scratch.filePath(QStringLiteral("numbered.pdf"));
    qv::Error error;
    ASSERT_TRUE(editor->printToPDF(pdf, &error)) << error.localizedDescription().toStdString();
    EXPECT_EQ(lastLineOfPage(pdf, 1), QStringLiteral("1"));
    EXPECT_EQ(lastLineOfPage(pdf, 2), QStringLiteral("2"));
}

} // namespace
