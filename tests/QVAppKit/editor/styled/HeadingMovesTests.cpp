// The insertion point moved from heading to heading with the Ctrl+Alt and Meta+Alt arrow keys, as a
// person types them in the text view.

#include "OutlineTestSupport.h"

#include <QTest>

using namespace outline;

namespace {

constexpr Qt::KeyboardModifiers Command = Qt::ControlModifier | Qt::AltModifier; // Command-Option
constexpr Qt::KeyboardModifiers Control = Qt::MetaModifier | Qt::AltModifier; // Control-Option

struct Move {
    const char* what;
    qint64 from;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    qint64 to; // where the insertion point ends; a beep leaves it at `from`
    bool beeps;
};

} // namespace

TEST_F(Chapters, TheArrowKeysWithCommandOptionAndControlOptionMoveFromHeadingToHeading)
{
    auto controller = openText(text);
    qv::TextView& view = *controller->firstTextView();
    const qint64 length = text.storage->length();
    const Move moves[] = {
        // Up: to the start of the heading, else of the previous heading, else of the text.
        { "up inside a heading", part.location + 3, Qt::Key_Up, Command, part.location, false },
        { "up at a heading's start", part.location, Qt::Key_Up, Command, one.location, false },
        { "up in body text", sun.location + 2, Qt::Key_Up, Control, part.location, false },
        { "up before any heading", prologue.location + 5, Qt::Key_Up, Command, 0, false },
        { "up at the end of the text", length, Qt::Key_Up, Command, two.location, false },
        // Down with Command: the next heading of any level, else the end of the last paragraph.
        { "down from the prologue", 3, Qt::Key_Down, Command, one.location, false },
        { "down from a heading", one.location, Qt::Key_Down, Command, part.location, false },
        { "down from body text", sun.location, Qt::Key_Down, Command, two.location, false },
        { "down after the last heading", end.location + 1, Qt::Key_Down, Command, contentsEnd(end), false },
        // Down with Control: the end of the section around the insertion point.
        { "section end from body", rain.location + 2, Qt::Key_Down, Control, contentsEnd(sun), false },
        { "section end from a subheading", part.location, Qt::Key_Down, Control, contentsEnd(sun), false },
        { "at a section end: the next section's", contentsEnd(sun), Qt::Key_Down, Control, contentsEnd(end), false },
        { "at the last section's end: no move", contentsEnd(end), Qt::Key_Down, Control, contentsEnd(end), false },
        { "section end at the end of the text", length, Qt::Key_Down, Control, length, true },
        { "no heading before: the whole text", 2, Qt::Key_Down, Control, contentsEnd(end), false },
        // Left: the start of the entry, else of the entry before.
        { "left in body text", more.location + 4, Qt::Key_Left, Command, rain.location, false },
        { "left at an entry's start", rain.location, Qt::Key_Left, Control, one.location, false },
        { "left at the start of the text", 0, Qt::Key_Left, Command, 0, true },
        { "left at the end of the text", length, Qt::Key_Left, Command, end.location, false },
        // Right with Command: the start of the next entry, else the end of the last paragraph.
        { "right in body text", rain.location + 1, Qt::Key_Right, Command, part.location, false },
        { "right in the last entry", end.location, Qt::Key_Right, Command, contentsEnd(end), false },
        { "right at the end of the text", length, Qt::Key_Right, Command, length, true },
        // Right with Control: the end of the entry's text, then of the next entry's.
        { "entry end from body", rain.location + 1, Qt::Key_Right, Control, contentsEnd(more), false },
        { "at an entry's end: the next entry's", contentsEnd(more), Qt::Key_Right, Control, contentsEnd(part), false },
        { "at the last entry's end", contentsEnd(end), Qt::Key_Right, Control, contentsEnd(end), true },
        { "entry end at the end of the text", length, Qt::Key_Right, Control, length, true },
    };
    for (const Move& move : moves) {
        controller->beeps = 0;
        view.setSelectedRange({ move.from, 0 });
        QTest::keyClick(&view, move.key, move.modifiers);
        EXPECT_EQ(view.selectedRange(), qv::Range(move.to, 0)) << move.what;
        EXPECT_EQ(controller->beeps, move.beeps ? 1 : 0) << move.what;
    }
}

TEST_F(Chapters, AMoveStartsFromTheSelectionsStartOrEnd)
{
    auto controller = openText(text);
    qv::TextView& view = *controller->firstTextView();
    // Up starts from the selection's start, Right from its end.
    view.setSelectedRange({ part.location + 2, sun.location + 2 - part.location - 2 });
    QTest::keyClick(&view, Qt::Key_Up, Command);
    EXPECT_EQ(view.selectedRange(), qv::Range(part.location, 0));
    view.setSelectedRange({ rain.location, part.location + 2 - rain.location });
    QTest::keyClick(&view, Qt::Key_Right, Command);
    EXPECT_EQ(view.selectedRange(), qv::Range(sun.location, 0));
    EXPECT_EQ(controller->beeps, 0);
}

TEST_F(Chapters, OtherChordsAndCommandsAreLeftToTheTextView)
{
    auto controller = openText(text);
    qv::TextView& view = *controller->firstTextView();
    struct Chord {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* command;
    };
    const Chord chords[] = {
        { Qt::Key_Down, Command, "moveToStartOfNextHeading:" },
        { Qt::Key_Down, Control, "moveToEndOfHeading:" },
        { Qt::Key_Up, Control, "moveToStartOfHeading:" },
        { Qt::Key_Right, Control, "moveToEndOfBodyOrHeadingText:" },
        { Qt::Key_Down, Command | Qt::ShiftModifier, "" },
        { Qt::Key_Down, Qt::AltModifier, "" },
        { Qt::Key_Down, Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier, "" },
        { Qt::Key_Home, Command, "" },
    };
    for (const Chord& chord : chords)
        EXPECT_EQ(QVHeadingMoveFeature::headingMoveCommandForKey(chord.key, chord.modifiers), QString::fromLatin1(chord.command)) << chord.command;

    // Shifted, the chord is not a heading move.
    view.setSelectedRange({ rain.location + 1, 0 });
    QTest::keyClick(&view, Qt::Key_Down, Command | Qt::ShiftModifier);
    EXPECT_NE(view.selectedRange(), qv::Range(part.location, 0));
    EXPECT_EQ(controller->beeps, 0);

    // The moves as commands, for menus and the command layer.
    view.setSelectedRange({ rain.location + 1, 0 });
    EXPECT_TRUE(controller->feature<QVHeadingMoveFeature>()->doCommand(view, QStringLiteral("moveToStartOfNextHeading:")));
    EXPECT_EQ(view.selectedRange(), qv::Range(part.location, 0));
    EXPECT_FALSE(controller->feature<QVHeadingMoveFeature>()->doCommand(view, QStringLiteral("moveDown:")));
    EXPECT_EQ(view.selectedRange(), qv::Range(part.location, 0));
}

TEST(HeadingMoves, AnEmptyTextBeepsForEveryMove)
{
    TemporaryDefaults defaults;
    OutlinedText text;
    auto controller = openText(text);
    qv::TextView& view = *controller->firstTextView();
    for (const Qt::KeyboardModifiers modifiers : { Command, Control })
        for (const Qt::Key key : { Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right }) {
            controller->beeps = 0;
            QTest::keyClick(&view, key, modifiers);
            EXPECT_EQ(controller->beeps, 1) << key << " " << modifiers;
            EXPECT_EQ(view.selectedRange(), qv::Range(0, 0));
        }
}
