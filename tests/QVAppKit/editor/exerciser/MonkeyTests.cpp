// The random editing exerciser: its action table and weighted choice, the characters it types, the
// actions that have nothing to act on, starting and stopping, and a seeded run over a styled text whose
// undo and redo give back the text and its paragraph styles.

#include "ExerciserTestSupport.h"

#include "QVAppKit/editor/styled/StyledTestSupport.h"

#include <QMap>
#include <QSet>

using exercisertest::exercise;

namespace {

// The logger keeps a pointer to this object, so it must stay in place for as long as the monkey
// may log.
struct Logged {
    QStringList lines;
    void attach(QVMonkey& monkey)
    {
        monkey.setLogger([this](const QString& line) { lines.append(line); });
    }
};

} // namespace

TEST(Monkey, TheDefaultTableWeighsTenAndInsertCharacterComesAboutThreeInTen)
{
    QVMonkey monkey(7);
    QStringList names;
    for (const QVMonkey::Action& action : monkey.actions())
        names.append(action.name);
    EXPECT_EQ(names, QStringList({ "Insert Newline", "Insert Character", "Delete", "Select Text", "Undo", "Redo", "Promote Selection", "Demote Selection" }));
    EXPECT_FLOAT_EQ(monkey.totalWeight(), 10.0F);

    // Without a view a step still chooses (and performs nothing).
    QMap<QString, int> chosen;
    // With 20,000 draws the share of an action of probability 0.3 has a standard deviation of
    // about 0.003, and one of 0.1 about 0.002. The tolerances are six or more times that, and the
    // fixed seed makes the result repeatable.
    const int steps = 20000;
    for (int step = 0; step < steps; ++step)
        ++chosen[monkey.monkeyDo()];
    // Steps are counted even when there is no view to act on.
    EXPECT_EQ(monkey.count(), quint32(steps));
    EXPECT_NEAR(chosen.value("Insert Character") / double(steps), 0.3, 0.02);
    for (const QString once : { "Insert Newline", "Delete", "Select Text", "Undo", "Redo", "Promote Selection", "Demote Selection" })
        EXPECT_NEAR(chosen.value(once) / double(steps), 0.1, 0.015) << once.toStdString();

    // A new table, a new total; a zero weight is never chosen.
    monkey.setActions({ { "Never", "insertTab", 0.0F }, { "Always", "insertNewline", 2.5F } });
    // The total is computed anew from the table: 0 + 2.5.
    EXPECT_FLOAT_EQ(monkey.totalWeight(), 2.5F);
    for (int step = 0; step < 200; ++step)
        ASSERT_EQ(monkey.monkeyDo(), "Always");
}

TEST(Monkey, TheSameSeedMakesTheSameRun)
{
    const auto run = [](quint32 seed) {
        QVMonkey monkey(seed);
        QStringList picks;
        // Each pick joins the action's name and a random character, so both kinds of random choice
        // must repeat for the same seed.
        for (int step = 0; step < 200; ++step)
            picks.append(monkey.monkeyDo() + monkey.randomChar());
        return picks;
    };
    EXPECT_EQ(run(41), run(41));
    EXPECT_NE(run(41), run(42));
}

TEST(Monkey, ItTypesTheAlphanumericCharactersOfLatin1)
{
    const QString& alphabet = QVMonkey::alphabet();
    // Strictly ascending order also rules out duplicates, which the comparison of set size and
    // alphabet size at the end depends on.
    for (qsizetype i = 1; i < alphabet.size(); ++i)
        ASSERT_LT(alphabet[i - 1], alphabet[i]) << "ascending";
    for (const QChar c : QStringLiteral("azAZ09éÿÀµ²"))
        EXPECT_TRUE(alphabet.contains(c)) << int(c.unicode());
    for (const QChar c : QStringLiteral(" \n\t,.-×÷\u00a0"))
        EXPECT_FALSE(alphabet.contains(c)) << int(c.unicode());
    for (const QChar c : alphabet)
        ASSERT_LE(c.unicode(), 255);

    QVMonkey monkey(3);
    QSet<QChar> typed;
    for (int i = 0; i < 5000; ++i) {
        const QChar c = monkey.randomChar();
        ASSERT_TRUE(alphabet.contains(c));
        typed.insert(c);
    }
    EXPECT_EQ(typed.size(), alphabet.size()) << "every character comes up";
}

TEST(Monkey, ActionsWithNothingToActOnChangeNothingAndLogNothing)
{
    qv::TextView view;
    view.resize(300, 200);
    QVMonkey monkey(5);
    Logged log;
    log.attach(monkey);
    monkey.setTextView(&view);

    // An empty text: no selection to make; nothing to undo or redo; no tokens.
    monkey.selectText();
    monkey.performUndo();
    monkey.performRedo();
    monkey.editToken();
    monkey.promoteSelection();
    monkey.demoteSelection();
    EXPECT_TRUE(log.lines.isEmpty()) << log.lines.join(" | ").toStdString();
    EXPECT_EQ(view.string(), QString());
    EXPECT_EQ(view.selectedRange(), (qv::Range { 0, 0 }));
    // A selector that names no action is reported by false and raises no exception.
    EXPECT_FALSE(monkey.performSelector("formatHardDisk"));

    // Typed and undone, then redone: each logged.
    monkey.insertCharacter();
    ASSERT_EQ(view.string().size(), 1);
    ASSERT_EQ(log.lines.size(), 1);
    EXPECT_EQ(log.lines.first(), "monkey: insertText:" + view.string());
    // Ends the event before undoing, as exercise() does after each of its steps.
    QApplication::processEvents();
    monkey.performUndo();
    EXPECT_EQ(view.string(), QString());
    monkey.performRedo();
    EXPECT_EQ(view.string().size(), 1);
    // The first line is the typed character, already checked above; undo and redo add one line
    // each.
    EXPECT_EQ(log.lines.mid(1), QStringList({ "undo", "redo" }));

    // A selection always lies inside the text.
    view.setString("Harbour lights at night");
    for (int i = 0; i < 200; ++i) {
        monkey.selectText();
        const qv::Range selected = view.selectedRange();
        // The end of the range is checked, not just its start; a selection may reach the end of
        // the text but not pass it.
        ASSERT_LE(selected.location + selected.length, view.string().size());
        ASSERT_EQ(log.lines.last(), "monkey: setSelectedRange:" + selected.toString());
    }
}

TEST(Monkey, ASecondCallStopsItAndAThirdStartsItAgainFromZero)
{
    styled::Screenplay play;
    play.add("INT. LIGHTHOUSE - NIGHT", "Scene_20_Heading");
    auto controller = styled::openScreenplay(play, 0);
    // Switched on first, so that the check after the start shows that starting the monkey turns
    // the picker off.
    controller->setStylePickerEnabled(true);
    qv::TextView& view = *controller->firstTextView();
    QVMonkey monkey(11);
    Logged log;
    log.attach(monkey);

    monkey.monkeyWithTextView(&view);
    EXPECT_TRUE(monkey.isRunning());
    EXPECT_EQ(monkey.textView(), &view);
    EXPECT_EQ(monkey.count(), 1U) << "the first step runs at once";
    EXPECT_FALSE(controller->stylePickerEnabled());
    (void)monkey.monkeyDo();
    // A step made by hand adds to the same count as the one made by the start.
    EXPECT_EQ(monkey.count(), 2U);
    EXPECT_TRUE(log.lines.contains("count = 1"));

    monkey.monkeyWithTextView(&view);
    EXPECT_FALSE(monkey.isRunning());
    // Stopping performs no step and keeps the count; only the next start resets it, and its
    // immediate first step makes it 1.
    EXPECT_EQ(monkey.count(), 2U);

    monkey.monkeyWithTextView(&view);
    EXPECT_TRUE(monkey.isRunning());
    EXPECT_EQ(monkey.count(), 1U);
    // Stops the monkey again so that it does not stay running at the end of the test.
    monkey.monkeyWithTextView(&view);
}

TEST(Monkey, ASeededRunOverAStyledTextUndoesAndRedoesTextAndStyles)
{
    styled::Screenplay play;
    play.add("INT. LIGHTHOUSE - NIGHT", "Scene_20_Heading");
    play.add("Wren climbs the stair with a lamp.", "Action");
    play.add("WREN", "Character");
    play.add("Someone lit it before me.", "Dialogue");
    auto controller = styled::openScreenplay(play, 0);
    qv::TextView& view = *controller->firstTextView();

    // Undo must restore styles as well as characters, so both go into the compared text; a style
    // change alone would not show in the string.
    const auto snapshot = [&] {
        // The text, and each paragraph's style after it.
        QString shown;
        const QString text = play.storage->string();
        qint64 start = 0;
        while (start < text.size()) {
            qint64 end = text.indexOf(QLatin1Char('\n'), start);
            // A paragraph includes its newline, and the last one may end without it. For "A\nB"
            // the first search finds 1 and ends at 2; the second finds nothing and ends at the
            // text's size, 3. As end always passes start, the loop finishes.
            end = end < 0 ? text.size() : end + 1;
            shown += text.mid(start, end - start) + QStringLiteral(" [") + play.styleNameAt(start) + QStringLiteral("]\n");
            start = end;
        }
        return shown;
    };
    // The empty third member skips the check of text against model, leaving the comparisons around
    // redo and undo. The last one stops the completion timer after each step, which could
    // otherwise change the text between two snapshots.
    exercise(view, { 20240611, snapshot, {}, [&] { controller->completion().stopCompletionTimer(); } });
}
