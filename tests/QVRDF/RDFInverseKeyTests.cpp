// A section sheet's plot points and character points: the items whose "section" names it, read as keys
// of the sheet and observed there whenever a link to it comes or goes.

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"

#include "platform/foundation/KeyValueObserving.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

QStringList titlesOf(const RDFResource& section, const QString& key)
{
    QStringList titles;
    const qv::Value list = section.valueForKey(key);
    for (const qv::Value& value : list.toArray())
        titles.append(value.object<RDFResource>()->title());
    return titles;
}

struct Story {
    qv::Ref<RDFModel> model { qv::make<RDFModel>() };
    qv::Ref<RDFResource> opening { item(QVSectionSheetClass, QStringLiteral("Opening")) };
    qv::Ref<RDFResource> ending { item(QVSectionSheetClass, QStringLiteral("Ending")) };
    qv::Ref<RDFResource> storm { item(QVPlotPointClass, QStringLiteral("Storm")) };
    qv::Ref<RDFResource> wreck { item(QVPlotPointClass, QStringLiteral("Wreck")) };
    qv::Ref<RDFResource> doubt { item(QVCharacterPointClass, QStringLiteral("Doubt")) };

    qv::Ref<RDFResource> item(const QString& type, const QString& title)
    {
        qv::Ref<RDFResource> made = model->createResource(QString(), type);
        made->setTitle(title);
        return made;
    }
    void link(RDFResource& point, RDFResource* section)
    {
        point.replaceValue(point.valueForProperty(QVSectionProperty).get(), QVSectionProperty, section);
    }
};

} // namespace

// Each edit of a "section" value, with what both sheets list after it and which sheets' observers heard it.
TEST(RDFInverseKeys, SectionListsFollowEveryLinkAndTellTheirObservers)
{
    Story story;
    QStringList heard;
    auto observeOpening = story.opening->observe(QStringLiteral("plotPoints"), {}, [&](qv::Object&, const qv::KeyValueChange&) { heard.append(QStringLiteral("opening")); });
    auto observeEnding = story.ending->observe(QStringLiteral("plotPoints"), {}, [&](qv::Object&, const qv::KeyValueChange&) { heard.append(QStringLiteral("ending")); });
    RDFStatementList deleted;
    const struct {
        const char* edit;
        std::function<void()> run;
        QStringList opening;
        QStringList ending;
        QStringList heard;
    } steps[] = {
        { "link the storm", [&] { story.link(story.storm, story.opening.ptr()); }, { "Storm" }, {}, { "opening" } },
        { "link the wreck", [&] { story.link(story.wreck, story.opening.ptr()); }, { "Storm", "Wreck" }, {}, { "opening" } },
        { "move the storm", [&] { story.link(story.storm, story.ending.ptr()); }, { "Wreck" }, { "Storm" }, { "opening", "ending" } },
        // Heard (both keys follow every link of the property), yet listed with the character points only.
        { "a character point is no plot point", [&] { story.link(story.doubt, story.ending.ptr()); }, { "Wreck" }, { "Storm" }, { "ending" } },
        { "a title is no link", [&] { story.wreck->setTitle(QStringLiteral("Wreck")); }, { "Wreck" }, { "Storm" }, {} },
        { "delete the wreck", [&] { deleted = story.model->deleteResource(story.wreck); }, {}, { "Storm" }, { "opening" } },
        { "undo the deletion", [&] { story.model->addStatements(deleted); }, { "Wreck" }, { "Storm" }, { "opening" } },
        { "unlink the storm", [&] { story.link(story.storm, nullptr); }, { "Wreck" }, {}, { "ending" } },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.edit);
        heard.clear();
        step.run();
        EXPECT_EQ(titlesOf(story.opening, QStringLiteral("plotPoints")), step.opening);
        EXPECT_EQ(titlesOf(story.ending, QStringLiteral("plotPoints")), step.ending);
        EXPECT_EQ(heard, step.heard);
    }
    EXPECT_EQ(titlesOf(story.ending, QStringLiteral("characterPoints")), QStringList { QStringLiteral("Doubt") });
}

// Only section sheets have the keys: another item reads them as keys it does not know.
TEST(RDFInverseKeys, OtherItemsHaveNoInverseKeys)
{
    Story story;
    story.link(story.storm, story.wreck.ptr());
    EXPECT_TRUE(story.wreck->valueForKey(QStringLiteral("plotPoints")).isNull());
    EXPECT_TRUE(story.opening->valueForKey(QStringLiteral("plotPoints")).toArray().isEmpty());
}

// A character point names the character whose points hold it, and its observers hear each move.
TEST(RDFInverseKeys, ACharacterPointNamesItsCharacter)
{
    Story story;
    qv::Ref<RDFResource> anna = story.item(QVCharacterClass, QStringLiteral("Anna"));
    qv::Ref<RDFResource> tobin = story.item(QVCharacterClass, QStringLiteral("Tobin"));
    QStringList heard;
    const auto characterOf = [&](const RDFResource& point) {
        const auto* character = point.valueForKey(QStringLiteral("character")).object<RDFResource>();
        return character ? character->title() : QStringLiteral("none");
    };
    auto observe = story.doubt->observe(QStringLiteral("character"), {}, [&](qv::Object&, const qv::KeyValueChange&) { heard.append(characterOf(story.doubt)); });
    const struct {
        const char* edit;
        std::function<void()> run;
        QString character;
        QStringList heard;
    } steps[] = {
        { "no character holds it", [] {}, "none", {} },
        { "Anna takes it", [&] { anna->addValue(story.doubt, QVCharacterPointProperty); }, "Anna", { "Anna" } },
        { "Anna lets it go", [&] { anna->removeValue(story.doubt, QVCharacterPointProperty); }, "none", { "none" } },
        { "Tobin takes it", [&] { tobin->addValue(story.doubt, QVCharacterPointProperty); }, "Tobin", { "Tobin" } },
        { "another point comes to Tobin", [&] { tobin->addValue(story.item(QVCharacterPointClass, "Hope"), QVCharacterPointProperty); }, "Tobin", {} },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.edit);
        heard.clear();
        step.run();
        EXPECT_EQ(characterOf(story.doubt), step.character);
        EXPECT_EQ(heard, step.heard);
    }
    // Only character points have the key: a plot point among a character's values names none.
    anna->addValue(story.storm, QVCharacterPointProperty);
    EXPECT_TRUE(story.storm->valueForKey(QStringLiteral("character")).isNull());
}
