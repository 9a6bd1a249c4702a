/*
 * Exercises the snippet pane together with its store: checking triggers while they are typed,
 * saving edits, importing, exporting and resetting. The fixture points the store at a file in the
 * scratch folder, which lets a test tell from the file's presence and size whether anything was
 * saved. Edits are made with simulated keys and clicks, because an edit ends when the user presses
 * Return or clicks elsewhere, and that is when the store must change. Several tests read the
 * written file back through a second store to check what really reached the disk.
 */
#include "../shell/ShellTestSupport.h"
#include "support/BlockingFiles.h"

#include "QuorvelApp/shell/preferences/QXSnippetFormatter.h"
#include "QuorvelApp/shell/preferences/QuorvelTextEditingPreferencePaneExtension.h"

#include "QVAppKit/editors/editor/snippets/QXSnippetController.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace {

class TextEditingPane : public ShellTest {
protected:
    TextEditingPane()
    {
        // This comes before any editing, so that a save lands in the path that savedSize()
        // watches.
        store->setStoreURL(QUrl::fromLocalFile(snippetsPath()));
        pane->view()->show();
        // The result is dropped because gtest's fatal assertions cannot be used in a constructor.
        static_cast<void>(QTest::qWaitForWindowExposed(pane->view()));
    }
    QString snippetsPath() const { return scratch.filePath(QStringLiteral("Snippets.json")); }
    // -1 means that no file exists, which keeps "never saved" apart from an empty file of size 0.
    qint64 savedSize() const { return QFileInfo(snippetsPath()).exists() ? QFileInfo(snippetsPath()).size() : -1; }
    void selectRow(int row)
    {
        QListWidget* list = pane->snippetList();
        // Item rectangles are in viewport coordinates, so the click goes to the viewport and not
        // to the list itself. The row must exist, as item() gives null for one out of range.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(row)).center());
    }

    // Must stay above the pane: members are initialised in order of declaration, and the pane is
    // built from *store.
    qv::Ref<QXSnippetController> store = qv::make<QXSnippetController>();
    qv::Ref<QuorvelTextEditingPreferencePaneExtension> pane = qv::make<QuorvelTextEditingPreferencePaneExtension>(*store);
};

TEST_F(TextEditingPane, TheTriggerIsCheckedKeystrokeByKeystroke)
{
    QXSnippetFormatter formatter;
    formatter.setSnippetController(store.ptr());
    // Without a snippet that owns "ha", the case for a trigger in use would have nothing to
    // collide with.
    ASSERT_TRUE(store->snippetForShortcut("ha"));
    formatter.setCurrentSnippet(store->snippetForShortcut("hs").get());
    struct Case {
        const char* partial;
        const char* error; // empty: accepted
    };
    // Space, punctuation, tab and control character share one message. A trigger in use has its
    // own, and the snippet being edited does not collide with itself.
    const Case cases[] = {
        { "ab c", "snippet triggers can't contain spaces." },
        { "ab.", "snippet triggers can't contain spaces." },
        { "a-b", "snippet triggers can't contain spaces." },
        { "a\tb", "snippet triggers can't contain spaces." },
        { "a\x01", "snippet triggers can't contain spaces." },
        { "ha", "This trigger is in use by another snippet." },
        { "hs", "" }, // the edited snippet's own trigger
        { "h", "" },
        { "dé", "" },
        { "a+b", "" }, // a symbol, not punctuation
    };
    for (const Case& item : cases) {
        // A fresh string for each case, so an accepted trigger is also shown to leave the error
        // empty.
        QString error;
        const bool valid = formatter.isPartialStringValid(QString::fromUtf8(item.partial), &error);
        EXPECT_EQ(valid, QString::fromUtf8(item.error).isEmpty()) << item.partial;
        EXPECT_EQ(error, QString::fromUtf8(item.error)) << item.partial;
    }
}

TEST_F(TextEditingPane, TypingARefusedCharacterLeavesTheTriggerAndSaysWhy)
{
    selectRow(0); // "He Said", trigger "hs"
    QLineEdit* field = pane->snippetShortcutField();
    ASSERT_EQ(field->text(), "hs");
    field->setFocus();
    // Puts the cursor at the end with nothing selected, so the space would make "hs " and not
    // replace the trigger.
    field->end(false);
    QTest::keyClick(field, Qt::Key_Space);
    EXPECT_EQ(field->text(), "hs");
    EXPECT_EQ(pane->shortcutError()->text(), "snippet triggers can't contain spaces.");

    // With "ha" taken, "hax" cannot be typed letter by letter: it stops at "h".
    field->clear();
    QTest::keyClicks(field, "hax");
    // Traced by key: "h" is accepted, "a" would make the taken "ha" and is dropped, and "x" then
    // turns "h" into "hx".
    EXPECT_EQ(field->text(), "hx");
    EXPECT_EQ(pane->shortcutError()->text(), "") << "the last keystroke was accepted";
    QTest::keyClick(field, Qt::Key_Return);
    // Return hands the trigger to the store. The lookup by trigger has to follow, or the snippet
    // would still be found under "hs" alone.
    EXPECT_EQ(store->snippets().first()->shortcut(), "hx");
    EXPECT_EQ(store->snippetForShortcut("hx").get(), store->snippets().first().ptr()) << "the editors see the new trigger";
}

TEST_F(TextEditingPane, AnEditIsSavedOnceWhenItEndsAndNothingIsWrittenWithoutOne)
{
    selectRow(1);
    // Clicking around without typing writes nothing.
    pane->snippetTextView()->setFocus();
    selectRow(2);
    EXPECT_EQ(savedSize(), -1);

    // Typing into the text, then clicking into the list: one save holding the new text.
    pane->snippetTextView()->setFocus();
    // Moves to the end of the text first, since the check on the saved file expects " again" as
    // its last characters.
    QTest::keyClick(pane->snippetTextView(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(pane->snippetTextView(), " again");
    EXPECT_GT(pane->textChanges(), 0);
    EXPECT_EQ(savedSize(), -1) << "nothing is written while typing";
    // This click ends the edit of row 2 and selects row 3 in one go. The text must be stored in
    // the old snippet before the view is filled from the new one.
    selectRow(3);
    EXPECT_EQ(pane->textChanges(), 0);
    ASSERT_GT(savedSize(), 0);
    qv::Error error;
    const qv::RefPtr<QXSnippetController> saved = QXSnippetController::initWithContentsOfURL(QUrl::fromLocalFile(snippetsPath()), &error);
    ASSERT_TRUE(saved);
    // Index 2 is the row that was edited, read from the file and not from the live store.
    EXPECT_TRUE(saved->snippets()[2]->snippet().endsWith(" again"));
    EXPECT_EQ(pane->snippetTextView()->toPlainText(), store->snippets()[3]->snippet()) << "the clicked snippet is shown";
}

TEST_F(TextEditingPane, ImportAddsUnderUniqueNamesAndANonListImportsNothing)
{
    const QString file = scratch.filePath("import.json");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(R"([{"title": "He Said", "shortcut": "hs", "snippet": "<#name#>, he said"}])");
    out.close();
    const qsizetype before = store->snippets().size();
    ASSERT_TRUE(pane->importSnippetsFromURL(QUrl::fromLocalFile(file)));
    ASSERT_EQ(store->snippets().size(), before + 1);
    // Title and trigger are both taken by a factory snippet, so each gets a number: "He Said"
    // becomes "He Said 1" and "hs" becomes "hs1".
    EXPECT_EQ(store->snippets().last()->title(), "He Said 1");
    EXPECT_EQ(store->snippets().last()->shortcut(), "hs1");
    EXPECT_EQ(pane->snippetList()->count(), before + 1);
    EXPECT_GT(savedSize(), 0) << "the store was written";

    // One is valid JSON but an object instead of a list, the other is no JSON at all. Both reuse
    // the path of the good import, and the count must stay at before + 1.
    for (const QByteArray& contents : { QByteArray(R"({"title": "x"})"), QByteArray("not json") }) {
        QFile bad(file);
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
        bad.write(contents);
        bad.close();
        EXPECT_FALSE(pane->importSnippetsFromURL(QUrl::fromLocalFile(file))) << contents.toStdString();
        EXPECT_EQ(store->snippets().size(), before + 1);
    }
}

TEST_F(TextEditingPane, ImportingAPipeOrADeviceIsRefusedAtOnceWithTheReason)
{
    const qsizetype before = store->snippets().size();
    const QString says = QStringLiteral("It is not a regular file.");
    // Reading a pipe without a writer can block, and the zero device never reaches an end, so both
    // have to be turned away before any read.
    for (const QString& path : { testsupport::namedPipe(scratch.filePath("pipe.json")), testsupport::linkToZeroDevice(scratch.filePath("zero.json")) }) {
        // Clears the previous message, so each pass judges the text set by its own import.
        pane->shortcutError()->clear();
        EXPECT_FALSE(pane->importSnippetsFromURL(QUrl::fromLocalFile(path))) << path.toStdString();
        EXPECT_EQ(store->snippets().size(), before);
        EXPECT_TRUE(pane->shortcutError()->text().contains(QFileInfo(path).fileName())) << pane->shortcutError()->text().toStdString();
        EXPECT_TRUE(pane->shortcutError()->text().endsWith(says)) << pane->shortcutError()->text().toStdString();
    }
    // A file that holds no list says so.
    const QString empty = scratch.filePath("empty.json");
    QFile out(empty);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("[]");
    out.close();
    // An empty list parses well but brings in nothing, so it counts as a failed import with its
    // own message.
    EXPECT_FALSE(pane->importSnippetsFromURL(QUrl::fromLocalFile(empty)));
    EXPECT_EQ(pane->shortcutError()->text(), QStringLiteral("The file holds no snippets."));
}

TEST_F(TextEditingPane, AddRemoveExportAndReset)
{
    const qsizetype factory = store->snippets().size();
    QTest::mouseClick(pane->view()->findChild<QToolButton*>("addSnippet"), Qt::LeftButton);
    ASSERT_EQ(store->snippets().size(), factory + 1);
    // Rows count from 0, so the old number of snippets is the index of the one just added.
    EXPECT_EQ(pane->snippetList()->currentRow(), factory) << "the new snippet is selected";
    // The field is not cleared first, so adding must leave the title empty or selected for the
    // result to be exactly "Scene Break".
    QTest::keyClicks(pane->titleField(), "Scene Break");
    QTest::keyClick(pane->titleField(), Qt::Key_Return);
    EXPECT_EQ(store->snippets().last()->title(), "Scene Break");
    EXPECT_EQ(pane->snippetList()->item(int(factory))->text(), "Scene Break");

    const QString exported = scratch.filePath("out.json");
    ASSERT_TRUE(pane->exportSnippetsToURL(QUrl::fromLocalFile(exported)));
    const qv::RefPtr<QXSnippetController> back = QXSnippetController::initWithContentsOfURL(QUrl::fromLocalFile(exported));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->snippets().last()->title(), "Scene Break");

    // Removes the selected row, which is still the snippet added above.
    QTest::mouseClick(pane->view()->findChild<QToolButton*>("removeSnippet"), Qt::LeftButton);
    EXPECT_EQ(store->snippets().size(), factory);
    EXPECT_FALSE(store->snippetForTitle("Scene Break"));

    selectRow(0);
    pane->snippetTextView()->setFocus();
    QTest::keyClicks(pane->snippetTextView(), "!");
    // The "!" is still an unfinished edit at this point. The reset has to discard it, because
    // saving it afterwards would bring the deleted file back.
    pane->resetSnippetsToFactorDefaults();
    EXPECT_EQ(store->snippets().size(), factory);
    EXPECT_FALSE(store->snippets().first()->snippet().endsWith("!"));
    EXPECT_FALSE(QFileInfo::exists(snippetsPath())) << "the reset deletes the store's file";
}

} // namespace
