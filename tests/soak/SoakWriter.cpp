/*
 * Works the project window with random steps. act draws a row from a weighted table; the action it
 * calls draws its own choices from the same generator, then hands step a description and a lambda
 * with the window work. step tells the journal first and runs the lambda under the watchdog. Text
 * actions fetch their view before their own step, because that fetch may run a whole step to open
 * a text. setWindow must come before act, since m_window starts out null and is used unchecked.
 */
#include "SoakWriter.h"

#include "SoakJournal.h"
#include "SoakWatchdog.h"

#include "../QuorvelApp/window/StorySheetWindowSupport.h"
#include "../QuorvelApp/window/TextEditorWindowSupport.h"

#include "QuorvelApp/editors/texteditor/QXCommentsFeature.h"
#include "QVAppKit/editors/editor/commentpopover/QXCommentController.h"
#include "QVAppKit/editors/editor/links/QVLinkSpanDialogController.h"

#include "QVRDF/RDFConstants.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>

namespace soak {

namespace {

using Window = windowtest::WindowFixture;

// The story sheets' field rows, as the sheet tests reach them.
struct SheetRows : windowtest::StorySheetWindowFixture {
    using StorySheetWindowFixture::fieldsOf;
};

// Split once, on the first call. The space at the end of the first literal keeps "garden" and
// "shadow" two words. Adding or removing a word changes what a seed writes.
const QStringList& vocabulary()
{
    static const QStringList words = QStringLiteral("lantern harbour quiet morning silver letters the a of and river winter garden "
                                                    "shadow promise opened waited followed slowly never perhaps across")
                                         .split(u' ');
    return words;
}

const QStringList SheetTypes { QVCharacterClass, QVSettingClass, QVPlotPointClass };

} // namespace

SoakWriter::SoakWriter(quint32 seed, SoakJournal& journal, SoakWatchdog& watchdog)
    : m_random(seed)
    , m_journal(journal)
    , m_watchdog(watchdog)
{
}

// Weights are shares of their sum, 94: typing comes up 30 times in 94, a picture once. The order
// of the rows counts too, since act walks them in turn, so moving a row changes the run a seed
// gives.
const std::vector<SoakWriter::Action>& SoakWriter::actions()
{
    static const std::vector<Action> table {
        { "open a text", 6, &SoakWriter::openText },
        { "type", 30, &SoakWriter::typeWords },
        { "delete", 12, &SoakWriter::deleteCharacters },
        { "new paragraph", 4, &SoakWriter::startParagraph },
        { "bold or italic", 5, &SoakWriter::addFontTrait },
        { "heading level", 3, &SoakWriter::applyHeadingLevel },
        { "comment", 2, &SoakWriter::addComment },
        { "bookmark", 2, &SoakWriter::addBookmark },
        { "link", 2, &SoakWriter::addLink },
        { "picture", 1, &SoakWriter::insertPicture },
        { "undo run", 4, &SoakWriter::undoRun },
        { "redo run", 3, &SoakWriter::redoRun },
        { "sheet field", 5, &SoakWriter::fillSheetField },
        { "rename", 2, &SoakWriter::renameItem },
        { "trash and restore", 2, &SoakWriter::trashAndRestore },
        { "sheet point", 3, &SoakWriter::changeSheetPoint },
        { "move item", 2, &SoakWriter::moveItem },
        { "board move", 2, &SoakWriter::moveBoardCard },
        { "board colour", 2, &SoakWriter::colourBoardCard },
        { "export", 1, &SoakWriter::exportItems },
        { "build book", 1, &SoakWriter::buildBook },
    };
    return table;
}

void SoakWriter::act()
{
    int total = 0;
    for (const Action& action : actions())
        total += action.weight;
    // A pick from 0 to 93 is used up row by row. For 40, "open a text" takes off 6 and "type" 30,
    // and the 4 left is below the 12 of "delete", which runs.
    qint64 pick = below(total);
    for (const Action& action : actions()) {
        if (pick < action.weight) {
            (this->*action.perform)();
            return;
        }
        pick -= action.weight;
    }
}

void SoakWriter::step(const QString& description, const std::function<void()>& work)
{
    m_journal.record(description);
    // Steps must not nest: the inner one's disarm would clear the deadline and leave the rest of
    // the outer step unwatched. Events are handled inside the guard so that work the step has
    // queued counts against the limit as well.
    m_watchdog.guard(description, [&] {
        work();
        QCoreApplication::processEvents();
    });
}

qint64 SoakWriter::below(qint64 count)
{
    // A count of 0 gives 0 without drawing, so callers that use the result as an index check for
    // an empty list first. The standard leaves the distribution's method to the library, so a seed
    // repeats its run with the same standard library.
    return count > 0 ? qint64(std::uniform_int_distribution<qint64>(0, count - 1)(m_random)) : 0;
}

QString SoakWriter::someWords()
{
    QString words;
    // One to four words, each with a space after it, so that the last one stays apart from the
    // text behind the insertion point.
    for (qint64 count = 1 + below(4); count > 0; --count)
        words += vocabulary().at(below(vocabulary().size())) + u' ';
    return words;
}

QStringList SoakWriter::titlesOfType(const QString& type) const
{
    QTreeView& sidebar = Window::outlineViewOf(*m_window);
    QStringList titles;
    // Items are known by title from here on, so two items that share a title give two entries in
    // the list.
    for (const qv::Ref<RDFResource>& item : m_window->quorvelDocument()->model()->resourcesOfType(type)) {
        if (Window::indexOfTitle(sidebar, item->title()).isValid())
            titles << item->title();
    }
    return titles;
}

bool SoakWriter::clickSidebarRow(const QString& title)
{
    QTreeView& sidebar = Window::outlineViewOf(*m_window);
    // A row inside a closed folder has no place on screen to click, so the folders are opened
    // before the row is looked up.
    sidebar.expandAll();
    const QModelIndex row = Window::indexOfTitle(sidebar, title);
    if (!row.isValid())
        return false;
    Window::clickRow(sidebar, row);
    return true;
}

// Can still return null, when the project lists no text or the opening failed, so callers check.
// It may run openText with a step of its own and therefore belongs outside any step.
QXTextController* SoakWriter::shownText()
{
    if (!m_window->currentTextEditor())
        openText();
    return m_window->currentTextEditor();
}

qv::TextView* SoakWriter::shownTextView()
{
    QXTextController* editor = shownText();
    return editor ? editor->firstTextView() : nullptr;
}

namespace {

// A missing or disabled item counts as a choice that does nothing, which lets the writer try
// commands that don't apply at the moment. Handling events right after the trigger lets queued
// work run before the caller looks for a panel or popover.
bool triggerIfEnabled(qv::MenuItem* item)
{
    if (!item || !item->isEnabled())
        return false;
    item->trigger();
    QCoreApplication::processEvents();
    return true;
}

} // namespace

bool SoakWriter::chooseMenuItemWithTitle(const QString& action, const QString& title)
{
    // Several entries can share one action, as Bold and Italic share addFontTrait, so the title
    // decides between them.
    return triggerIfEnabled(Window::findMenuItem(*m_window, [&](const qv::MenuItem& entry) { return entry.action() == action && entry.title() == title; }));
}

bool SoakWriter::chooseMenuItemIfEnabled(const QString& action)
{
    return triggerIfEnabled(Window::menuItemOf(*m_window, action));
}

void SoakWriter::openText()
{
    const QStringList texts = titlesOfType(QVNoteClass);
    if (texts.isEmpty())
        return;
    const QString title = texts.at(below(texts.size()));
    step(QStringLiteral("open the text \"%1\" from the sidebar").arg(title), [&] {
        if (clickSidebarRow(title)) {
            // The 5 s wait is shorter than the watchdog's 10 s, so a text that doesn't open is
            // reported as a failed check and the run goes on.
            EXPECT_TRUE(QTest::qWaitFor([&] { return m_window->currentTextEditor() && m_window->currentTextEditor()->firstTextView(); }, 5000)) << "no text editor for " << title.toStdString();
        }
    });
}

void SoakWriter::typeWords()
{
    qv::TextView* view = shownTextView();
    if (!view)
        return;
    // A text of 5 characters has 6 insertion points, 0 to 5, hence the + 1; an empty text gives 0.
    const qint64 at = below(view->string().size() + 1);
    const QString words = someWords();
    step(QStringLiteral("type \"%1\" at %2").arg(words).arg(at), [&] {
        view->setSelectedRange({ at, 0 });
        QTest::keyClicks(view, words);
    });
}

void SoakWriter::deleteCharacters()
{
    qv::TextView* view = shownTextView();
    if (!view || view->string().isEmpty())
        return;
    const qint64 at = below(view->string().size());
    // The start lies before the end of the text, so at least one character is left to select. With
    // 10 characters, a start of 8 and a drawn length of 25, the length becomes 2.
    const qint64 length = std::min<qint64>(1 + below(40), view->string().size() - at);
    step(QStringLiteral("select %1 characters at %2 and press Backspace").arg(length).arg(at), [&] {
        view->setSelectedRange({ at, length });
        QTest::keyClick(view, Qt::Key_Backspace);
    });
}

void SoakWriter::startParagraph()
{
    qv::TextView* view = shownTextView();
    if (!view)
        return;
    const qint64 at = below(view->string().size() + 1);
    step(QStringLiteral("press Return at %1").arg(at), [&] {
        view->setSelectedRange({ at, 0 });
        QTest::keyClick(view, Qt::Key_Return);
    });
}

void SoakWriter::addFontTrait()
{
    qv::TextView* view = shownTextView();
    if (!view || view->string().isEmpty())
        return;
    const QString trait = below(2) ? QStringLiteral("Bold") : QStringLiteral("Italic");
    const qint64 at = below(view->string().size());
    const qint64 length = std::min<qint64>(1 + below(30), view->string().size() - at);
    step(QStringLiteral("Format ▸ %1 over %2 characters at %3").arg(trait).arg(length).arg(at), [&] {
        view->setSelectedRange({ at, length });
        chooseMenuItemWithTitle(QStringLiteral("addFontTrait"), trait);
    });
}

void SoakWriter::applyHeadingLevel()
{
    // These must match the menu's titles exactly: the result of the choice isn't checked, so a
    // title that fits no entry would change nothing and raise no failure.
    static const QStringList levels { QStringLiteral("Body Text"), QStringLiteral("Heading 1"), QStringLiteral("Heading 2"), QStringLiteral("Heading 3") };
    qv::TextView* view = shownTextView();
    if (!view)
        return;
    const QString level = levels.at(below(levels.size()));
    const qint64 at = below(view->string().size() + 1);
    step(QStringLiteral("Format ▸ %1 at %2").arg(level).arg(at), [&] {
        view->setSelectedRange({ at, 0 });
        chooseMenuItemWithTitle(QStringLiteral("applyHeadingLevel"), level);
    });
}

void SoakWriter::addComment()
{
    QXTextController* editor = shownText();
    qv::TextView* view = editor ? editor->firstTextView() : nullptr;
    if (!view || view->string().isEmpty())
        return;
    const qint64 at = below(view->string().size());
    const qint64 length = std::min<qint64>(1 + below(20), view->string().size() - at);
    const QString words = someWords();
    step(QStringLiteral("Format ▸ Add Comment over %1 characters at %2, writing \"%3\"").arg(length).arg(at).arg(words), [&] {
        view->setSelectedRange({ at, length });
        chooseMenuItemIfEnabled(QStringLiteral("addNote"));
        // Null when the command was disabled or opened no popover. The keys go to the popover's
        // own view, so the words become the comment and not part of the text.
        if (QXCommentController* popover = editor->comments().commentController()) {
            QTest::keyClicks(popover->textView(), words);
            editor->comments().closeCommentPopover();
        }
        view->setFocus();
    });
}

void SoakWriter::addBookmark()
{
    qv::TextView* view = shownTextView();
    if (!view)
        return;
    const qint64 at = below(view->string().size() + 1);
    step(QStringLiteral("Format ▸ Add Bookmark at %1").arg(at), [&] {
        view->setSelectedRange({ at, 0 });
        chooseMenuItemIfEnabled(QStringLiteral("addBookmark"));
        view->setFocus();
    });
}

void SoakWriter::addLink()
{
    qv::TextView* view = shownTextView();
    if (!view || view->string().isEmpty())
        return;
    const qint64 at = below(view->string().size());
    const qint64 length = std::min<qint64>(1 + below(20), view->string().size() - at);
    const QString url = QStringLiteral("https://example.com/") + vocabulary().at(below(vocabulary().size()));
    step(QStringLiteral("Format ▸ Link… over %1 characters at %2 to %3").arg(length).arg(at).arg(url), [&] {
        view->setSelectedRange({ at, length });
        if (!chooseMenuItemIfEnabled(QStringLiteral("orderFrontLinkPanel")))
            return;
        // The cast gives null for no sheet and for a sheet of another kind; the step then ends
        // without typing a link.
        auto* panel = dynamic_cast<QVLinkSpanDialogController*>(Window::waitForSheet(m_window->window()));
        if (!panel)
            return;
        // "Link to:" a web page.
        if (const int web = panel->typeSelector()->findData(0); web >= 0)
            panel->typeSelector()->setCurrentIndex(web);
        panel->urlField()->clear();
        QTest::keyClicks(panel->urlField(), url);
        QTest::mouseClick(panel->insertButton(), Qt::LeftButton);
        view->setFocus();
    });
}

void SoakWriter::insertPicture()
{
    qv::TextView* view = shownTextView();
    // Without a picture path from setPicture this action does nothing and leaves no note, though
    // shownTextView may already have opened a text.
    if (!view || m_picture.isEmpty())
        return;
    const qint64 at = below(view->string().size() + 1);
    step(QStringLiteral("Format ▸ Insert Image… at %1").arg(at), [&] {
        view->setSelectedRange({ at, 0 });
        if (chooseMenuItemIfEnabled(QStringLiteral("insertImage")))
            Window::answerSavePanel(m_window->window(), m_picture);
        view->setFocus();
    });
}

void SoakWriter::undoRun()
{
    // One to six. Once nothing is left to undo, the remaining rounds find the item disabled and do
    // nothing.
    const qint64 count = 1 + below(6);
    step(QStringLiteral("Edit ▸ Undo up to %1 times").arg(count), [&] {
        for (qint64 n = 0; n < count; ++n)
            chooseMenuItemIfEnabled(QStringLiteral("undo"));
    });
}

void SoakWriter::redoRun()
{
    const qint64 count = 1 + below(6);
    step(QStringLiteral("Edit ▸ Redo up to %1 times").arg(count), [&] {
        for (qint64 n = 0; n < count; ++n)
            chooseMenuItemIfEnabled(QStringLiteral("redo"));
    });
}

void SoakWriter::fillSheetField()
{
    const QStringList sheets = titlesOfType(SheetTypes.at(below(SheetTypes.size())));
    if (sheets.isEmpty())
        return;
    const QString title = sheets.at(below(sheets.size()));
    // Drawn before the sheet is open, when its number of fields isn't known yet; the step reduces
    // it by modulo. The journal shows the raw number: 17 on a sheet with 5 fields means the field
    // at index 2.
    const qint64 rowChoice = below(1000);
    const QString words = someWords();
    step(QStringLiteral("type \"%1\" into field %2 of the sheet \"%3\"").arg(words).arg(rowChoice).arg(title), [&] {
        if (!clickSidebarRow(title))
            return;
        auto* sheet = Window::waitForSheetOf<StorySheetController>(*m_window);
        QVPropertyListObjectElement* fields = sheet ? SheetRows::fieldsOf(*sheet) : nullptr;
        qv::TextView* view = sheet ? sheet->firstTextView() : nullptr;
        if (!fields || !view || fields->rows().isEmpty())
            return;
        const qv::Ref<QVPropertyElement> row = fields->rows().at(rowChoice % fields->rows().size());
        const qv::Range editable = row->editableRange();
        // The end of the field's editable range, so the words are added after its present value:
        // location 12 and length 5 put the caret at 17.
        view->setSelectedRange({ editable.location + editable.length, 0 });
        QTest::keyClicks(view, words);
    });
}

void SoakWriter::renameItem()
{
    // Three times in four a text, otherwise a folder.
    const QStringList items = titlesOfType(below(4) ? QVNoteClass : RDFSeqClass);
    if (items.isEmpty())
        return;
    const QString title = items.at(below(items.size()));
    // An earlier suffix is cut off first, so titles don't grow: "Dawn ·3" becomes "Dawn ·8" if the
    // counter was at 7. The counter rises with each attempt, even one whose row can't be clicked,
    // so no suffix comes twice from one writer.
    const QString renamed = title.section(QStringLiteral(" ·"), 0, 0) + QStringLiteral(" ·%1").arg(++m_renames);
    step(QStringLiteral("Project ▸ Rename \"%1\" to \"%2\"").arg(title, renamed), [&] {
        if (!clickSidebarRow(title))
            return;
        if (chooseMenuItemIfEnabled(QStringLiteral("renameOutlineItem")))
            Window::typeTitle(Window::outlineViewOf(*m_window), renamed);
    });
}

void SoakWriter::trashAndRestore()
{
    const QStringList texts = titlesOfType(QVNoteClass);
    if (texts.isEmpty())
        return;
    const QString title = texts.at(below(texts.size()));
    // Both commands belong to one step, so no other action can come between the deletion and its
    // undo.
    step(QStringLiteral("Project ▸ Move to Trash \"%1\", then Edit ▸ Undo").arg(title), [&] {
        if (!clickSidebarRow(title))
            return;
        chooseMenuItemIfEnabled(QStringLiteral("deleteOutlineItem"));
        chooseMenuItemIfEnabled(QStringLiteral("undo"));
    });
}

} // namespace soak
