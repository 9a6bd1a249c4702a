/*
 * Checks how the completion controller splits scene headings and character cues into parts, learns
 * entries from them, and edits its lists through a selected index. The parsing tests walk tables
 * of input and expected parts. The learning and editing tests run a sequence of calls on one
 * controller, so their expectations depend on the calls made before them.
 */
#include "QVWP/controllers/QVCompletionController.h"

#include <gtest/gtest.h>

namespace {

TEST(QVCompletionControllerTests, SceneHeadingParts)
{
    struct Case {
        const char* heading;
        const char* intro;
        const char* location;
        const char* time;
    };
    // A null time means the heading has none. Two dashes do not give one fixed split: PARK - DAY -
    // CONTINUOUS yields the time DAY and drops the rest, while HOUSE - KITCHEN - NIGHT keeps HOUSE
    // - KITCHEN as the location.
    const Case cases[] = {
        { "INT. KITCHEN - NIGHT", "INT", "KITCHEN", "NIGHT" },
        { "EXT. PARK - DAY - CONTINUOUS", "EXT", "PARK", "DAY" },
        { "int. hall - dusk", "INT", "HALL", "DUSK" },
        { "INT. HOUSE - KITCHEN - NIGHT", "INT", "HOUSE - KITCHEN", "NIGHT" },
        { "KITCHEN", "<unset>", "KITCHEN", nullptr },
        { "I/E. CAR", "I/E", "CAR", nullptr },
    };
    QVCompletionController controller;
    controller.setCompletions(QVCompletionController::defaultCompletions());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        // The "<unset>" marks show what the parser wrote: for "KITCHEN" the intro must be left as
        // it was, but the time must be reset to null.
        QString intro = QStringLiteral("<unset>"), location, time = QStringLiteral("<unset>");
        EXPECT_TRUE(controller.parseSceneHeading(QString::fromUtf8(c.heading), &intro, &location, &time));
        EXPECT_EQ(intro, QString::fromUtf8(c.intro));
        EXPECT_EQ(location, QString::fromUtf8(c.location));
        if (c.time) {
            EXPECT_EQ(time, QString::fromUtf8(c.time));
        } else {
            EXPECT_TRUE(time.isNull());
        }
    }
}

TEST(QVCompletionControllerTests, CharacterCueParts)
{
    struct Case {
        const char* cue;
        const char* name;
        const char* extension;
        bool found;
    };
    // Parts come back trimmed and in upper case, and an extension still being typed gets its
    // closing parenthesis. The empty cue answers false and must still clear the name, which starts
    // as "x".
    const Case cases[] = {
        { "anna (v.o.)", "ANNA", "(V.O.)", true },
        { "  BEN", "BEN", nullptr, true },
        { "(CONT'D", nullptr, "(CONT'D)", true },
        { "", nullptr, nullptr, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cue);
        QString name = QStringLiteral("x"), extension;
        EXPECT_EQ(QVCompletionController::parseCharacter(QString::fromUtf8(c.cue), &name, &extension), c.found);
        EXPECT_EQ(name, c.name ? QString::fromUtf8(c.name) : QString());
        EXPECT_EQ(extension, c.extension ? QString::fromUtf8(c.extension) : QString());
    }
}

TEST(QVCompletionControllerTests, LearningPutsTheMostRecentFirstOnce)
{
    QVCompletionController controller;
    controller.setCompletions(QVCompletionController::defaultCompletions());
    controller.updateCompletionsFromSceneHeading(QStringLiteral("INT. KITCHEN - NIGHT"));
    controller.updateCompletionsFromSceneHeading(QStringLiteral("EXT. GARDEN - DAY"));
    // KITCHEN comes again in lower case, so it must move rather than be added: KITCHEN, then
    // GARDEN KITCHEN, then KITCHEN GARDEN.
    controller.updateCompletionsFromSceneHeading(QStringLiteral("int. kitchen - dusk"));
    EXPECT_EQ(controller.locations(), (QStringList { "KITCHEN", "GARDEN" }));
    EXPECT_EQ(controller.sceneIntros(), (QStringList { "INT", "EXT", "I/E" }));
    EXPECT_EQ(controller.times().mid(0, 3), (QStringList { "DUSK", "DAY", "NIGHT" }));
    EXPECT_EQ(controller.times().count(QStringLiteral("DAY")), 1);

    controller.updateCompletionsFromCharacter(QStringLiteral("ANNA (V.O.)"));
    controller.updateCompletionsFromCharacter(QStringLiteral("BEN"));
    // A cue without an extension moves ANNA back to the front and leaves (V.O.) first among the
    // extensions.
    controller.updateCompletionsFromCharacter(QStringLiteral("anna"));
    EXPECT_EQ(controller.characters(), (QStringList { "ANNA", "BEN" }));
    EXPECT_EQ(controller.extensions().first(), QStringLiteral("(V.O.)"));
    EXPECT_EQ(controller.extensions().size(), 5);
    // What was learnt is in the stored form.
    const qv::ValueArray stored = controller.completions().value(QStringLiteral("characters")).toArray();
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0].toDictionary().value(QStringLiteral("stringValue")).toString(), QStringLiteral("ANNA"));
}

TEST(QVCompletionControllerTests, ListsKeysOrderAndEditing)
{
    QVCompletionController controller;
    EXPECT_EQ(controller.completions().size(), 6);
    EXPECT_TRUE(controller.times().isEmpty());
    controller.setCompletions({ { QStringLiteral("zeta"), qv::ValueArray() }, { QStringLiteral("alpha props"), qv::ValueArray() }, { QStringLiteral("times"), QVCompletionController::settingsDictionaryArrayWithStrings({ "DAY", "", "NIGHT" }) } });
    QStringList keys, names;
    for (const qv::Value& entry : controller.completionKeys()) {
        keys.append(entry.toDictionary().value(QStringLiteral("key")).toString());
        names.append(entry.toDictionary().value(QStringLiteral("displayName")).toString());
    }
    // The six standard keys keep their fixed order even when the dictionary lacks them; other keys
    // follow, sorted by name.
    EXPECT_EQ(keys, (QStringList { "sceneIntros", "locations", "times", "characters", "extensions", "transitions", "alpha props", "zeta" }));
    EXPECT_EQ(names.mid(6), (QStringList { "Alpha Props", "Zeta" }));
    EXPECT_EQ(names[2], QStringLiteral("Times"));

    controller.setCurrentCompletionsIndex(2);
    EXPECT_EQ(controller.countOfCurrentCompletions(), 3);
    // The list goes from DAY, blank, NIGHT to DAWN, DAY, blank, NIGHT, and then index 3 turns
    // NIGHT into DUSK. Removing index 99 changes nothing, and validateCompletions drops the blank
    // entry.
    controller.insertObjectInCurrentCompletionsAtIndex({ { QStringLiteral("stringValue"), QStringLiteral("DAWN") } }, 0);
    controller.replaceObjectInCurrentCompletionsAtIndex(3, { { QStringLiteral("stringValue"), QStringLiteral("DUSK") } });
    controller.removeObjectFromCurrentCompletionsAtIndex(99);
    controller.validateCompletions();
    EXPECT_EQ(controller.times(), (QStringList { "DAWN", "DAY", "DUSK" }));
    // An index past the end leaves the selected list as it was.
    controller.setCurrentCompletionsIndex(42);
    EXPECT_EQ(controller.countOfCurrentCompletions(), 3);
}

} // namespace
