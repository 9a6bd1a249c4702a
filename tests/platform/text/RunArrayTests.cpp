#include "platform/text/RunArray.h"

#include <gtest/gtest.h>

#include <random>

using namespace qv;

namespace {

const QString RunKey = QStringLiteral("k");

// An object whose references the tests count: a run array must hold a dictionary exactly as long as a
// run does.
struct Counted : Object { };

ValueDictionary dictionaryWith(qint64 value) { return { { RunKey, value } }; }

// The runs by walking, with the dictionaries as stored.
std::vector<std::pair<Range, ValueDictionary>> walk(const RunArray& runs)
{
    std::vector<std::pair<Range, ValueDictionary>> found;
    runs.forEachRun({ 0, runs.length() }, [&](Range range, const ValueDictionary& attributes) { found.emplace_back(range, attributes); });
    return found;
}

} // namespace

// A run hands back the very dictionary it was given, not an equal copy, whether the run array keeps its
// few dictionaries in a short list or many in an index; equal dictionaries at places apart stay apart.
TEST(RunArray, DictionariesComeBackAsTheSameObjects)
{
    for (qint64 distinct : { 3, 40 }) {
        SCOPED_TRACE(distinct);
        std::vector<ValueDictionary> given;
        RunArray runs;
        for (qint64 i = 0; i < 200; ++i) {
            // Every `distinct`-th run repeats an equal dictionary made anew: equal, not the same.
            given.push_back(i < distinct ? dictionaryWith(i % distinct) : given[size_t(i % distinct)]);
            if (i >= distinct && i % 7 == 0)
                given.back() = dictionaryWith(i % distinct);
            runs.replace({ runs.length(), 0 }, { { 5, given.back() } });
        }
        runs.replace({ 500, 5 }, { { 5, given[100] } }); // an edit in the middle rewrites the leaf there
        ASSERT_TRUE(runs.isConsistent());
        ASSERT_EQ(runs.runCount(), 200);
        const auto walked = walk(runs);
        ASSERT_EQ(walked.size(), 200u);
        for (size_t i = 0; i < given.size(); ++i) {
            const RunArray::Found found = runs.runAt(qint64(i) * 5 + 2);
            EXPECT_EQ(found.range, (Range { qint64(i) * 5, 5 })) << i;
            EXPECT_TRUE(found.attributes->isSharedWith(given[i])) << i;
            EXPECT_TRUE(walked[i].second.isSharedWith(given[i])) << i;
        }
        const auto clipped = runs.runs({ 12, 20 });
        ASSERT_EQ(clipped.size(), 5u);
        EXPECT_TRUE(clipped.front().attributes.isSharedWith(given[2]));
        EXPECT_EQ(clipped.front().length, 3);
    }
}

// The last run holding a dictionary lets it go at once, whatever removed the run; a run that joins an
// equal neighbour drops its own copy.
TEST(RunArray, DictionariesAreReleasedWithTheirLastRun)
{
    struct Case {
        const char* name;
        std::function<void(RunArray&)> edit;
    };
    const std::vector<Case> cases {
        { "deleting the run", [](RunArray& runs) { runs.replace({ 50, 10 }, {}); } },
        { "replacing its attributes", [](RunArray& runs) { runs.replace({ 50, 10 }, { { 10, dictionaryWith(1000) } }); } },
        { "deleting a range over it", [](RunArray& runs) { runs.replace({ 45, 30 }, {}); } },
        { "replacing the whole text", [](RunArray& runs) { runs.replace({ 0, runs.length() }, { { 3, dictionaryWith(1) } }); } },
        { "joining an equal neighbour", [](RunArray& runs) {
             // Equal to the run before it (not the same dictionary): the join keeps the one before.
             runs.replace({ 50, 10 }, { { 10, dictionaryWith(4) } });
         } },
    };
    for (qint64 distinct : { 3, 40 }) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(distinct));
            auto counted = make<Counted>();
            RunArray runs;
            for (qint64 i = 0; i < 10; ++i) {
                ValueDictionary attributes = i == 5 ? ValueDictionary { { RunKey, qint64(4) }, { QStringLiteral("o"), Value(counted) } }
                                                    : dictionaryWith(i % distinct);
                runs.replace({ runs.length(), 0 }, { { 10, attributes } });
            }
            // The run holding the counted object equals no neighbour until the edit takes the object out.
            if (std::string(c.name) == "joining an equal neighbour")
                runs.replace({ 40, 10 }, { { 10, dictionaryWith(4) } });
            for (qint64 i = 0; i < distinct; ++i)
                runs.replace({ runs.length(), 0 }, { { 1, dictionaryWith(100 + i) } });
            ASSERT_GT(counted->refCount(), 1);
            c.edit(runs);
            EXPECT_TRUE(runs.isConsistent());
            EXPECT_EQ(counted->refCount(), 1);
        }
    }
}

// Runs may be longer than a leaf's 32-bit offsets reach (texts of billions of characters): lookups,
// walks and edits around them stay right.
TEST(RunArray, RunsBeyondThirtyTwoBitOffsets)
{
    const qint64 huge = 5'000'000'000;
    RunArray runs;
    std::vector<std::pair<qint64, qint64>> model; // (length, value) per run
    auto apply = [&](Range range, std::vector<std::pair<qint64, qint64>> replacement) {
        std::vector<RunArray::Run> made;
        for (const auto& [length, value] : replacement)
            made.push_back({ length, dictionaryWith(value) });
        runs.replace(range, std::move(made));
        // The model: expand to pieces, then rebuild joined runs.
        std::vector<std::pair<qint64, qint64>> next;
        auto add = [&](qint64 length, qint64 value) {
            if (length <= 0)
                return;
            if (!next.empty() && next.back().second == value)
                next.back().first += length;
            else
                next.emplace_back(length, value);
        };
        qint64 position = 0;
        for (const auto& [length, value] : model) {
            add(std::min(position + length, range.location) - position, value);
            position += length;
        }
        for (const auto& [length, value] : replacement)
            add(length, value);
        position = 0;
        for (const auto& [length, value] : model) {
            add(position + length - std::max(position, range.end()), value);
            position += length;
        }
        model = next;
    };
    apply({ 0, 0 }, { { huge, 1 }, { 3, 2 }, { huge, 3 }, { 7, 4 } });
    for (int i = 0; i < 60; ++i)
        apply({ runs.length(), 0 }, { { huge / 7 + i, i % 2 ? 5 : 6 } });
    std::mt19937_64 random(3);
    for (int step = 0; step < 200; ++step) {
        const qint64 location = qint64(random() % quint64(runs.length()));
        const qint64 span = std::min<qint64>(qint64(random() % 3'000'000'000), runs.length() - location);
        apply({ location, span }, { { qint64(random() % 2 ? random() % 10 : random() % 6'000'000'000), qint64(random() % 4) } });
        ASSERT_TRUE(runs.isConsistent()) << step;
    }
    ASSERT_EQ(runs.runCount(), qint64(model.size()));
    const auto walked = walk(runs);
    ASSERT_EQ(walked.size(), model.size());
    qint64 position = 0;
    for (size_t i = 0; i < model.size(); ++i) {
        const Range expected { position, model[i].first };
        EXPECT_EQ(walked[i].first, expected) << i;
        EXPECT_EQ(walked[i].second.value(RunKey).toInteger(), model[i].second) << i;
        for (qint64 at : { expected.location, expected.location + expected.length / 2, expected.end() - 1 }) {
            const RunArray::Found found = runs.runAt(at);
            EXPECT_EQ(found.range, expected) << i << " at " << at;
        }
        position = expected.end();
    }
    EXPECT_EQ(runs.length(), position);
}

// A cursor answers every look-up as a fresh descent would, whatever the order of the look-ups (in order
// by character or by run, repeated, skipping runs and leaves, going back) and whatever happened to the
// runs since its last use: edits at the end, in the middle, before and after it, over its run, the whole
// text replaced, the runs moved to another array and back.
TEST(RunArray, CursorLookupsAnswerAsDescents)
{
    std::mt19937_64 random(11);
    RunArray runs;
    auto randomRuns = [&](int count) {
        std::vector<RunArray::Run> made;
        for (int i = 0; i < count; ++i)
            made.push_back({ qint64(1 + random() % (random() % 4 ? 6 : 90)), dictionaryWith(qint64(random() % 5)) });
        return made;
    };
    runs.replace({ 0, 0 }, randomRuns(600));
    RunArray::Cursor cursor;
    auto check = [&](qint64 at, const char* order) {
        const RunArray::Found expected = runs.runAt(at);
        const RunArray::Found found = runs.runAt(at, cursor);
        ASSERT_EQ(found.range, expected.range) << order << " at " << at;
        ASSERT_EQ(found.attributes, expected.attributes) << order << " at " << at;
    };
    struct Order {
        const char* name;
        std::function<std::vector<qint64>(qint64 length)> indexes;
    };
    const std::vector<Order> orders {
        { "every character", [](qint64 length) {
             std::vector<qint64> all;
             for (qint64 i = 0; i < length; ++i)
                 all.push_back(i);
             return all;
         } },
        { "each run's start, twice", [&](qint64) {
             std::vector<qint64> starts;
             for (const auto& [range, attributes] : walk(runs)) {
                 starts.push_back(range.location);
                 starts.push_back(range.location);
             }
             return starts;
         } },
        { "strides over runs and leaves", [&](qint64 length) {
             std::vector<qint64> strides;
             for (qint64 i = 0; i < length; i += 1 + qint64(random() % 400))
                 strides.push_back(i);
             return strides;
         } },
        { "anywhere", [&](qint64 length) {
             std::vector<qint64> anywhere;
             for (int i = 0; i < 300; ++i)
                 anywhere.push_back(qint64(random() % quint64(length)));
             return anywhere;
         } },
        { "backwards", [](qint64 length) {
             std::vector<qint64> back;
             for (qint64 i = length - 1; i >= 0; i -= 7)
                 back.push_back(i);
             return back;
         } },
    };
    for (const Order& order : orders)
        for (qint64 at : order.indexes(runs.length()))
            check(at, order.name);

    // Edits between uses, the cursor left in the middle of the text each time before the edit.
    struct Edit {
        const char* name;
        std::function<void()> apply;
    };
    const std::vector<Edit> edits {
        { "appending", [&] { runs.replace({ runs.length(), 0 }, randomRuns(3)); } },
        { "replacing the tail", [&] { runs.replace({ runs.length() - 2, 2 }, { { 5, dictionaryWith(9) } }); } },
        { "inserting before the cursor", [&] { runs.replace({ 10, 0 }, randomRuns(40)); } },
        { "deleting around the cursor", [&] { runs.replace({ runs.length() / 2 - 30, 60 }, {}); } },
        { "changing the cursor's run alone", [&] {
             const RunArray::Found here = runs.runAt(runs.length() / 2);
             runs.replace(here.range, { { here.range.length, dictionaryWith(7) } });
         } },
        { "inserting after the cursor", [&] { runs.replace({ runs.length() - 100, 0 }, randomRuns(50)); } },
        { "replacing the whole text", [&] { runs.replace({ 0, runs.length() }, randomRuns(300)); } },
        { "moving the runs away and back", [&] {
             RunArray other(std::move(runs));
             runs = std::move(other);
         } },
    };
    for (const Edit& edit : edits) {
        check(runs.length() / 2, "before the edit");
        edit.apply();
        ASSERT_TRUE(runs.isConsistent()) << edit.name;
        check(runs.length() / 2, edit.name);
        for (qint64 i = 0; i < runs.length(); ++i)
            check(i, edit.name);
    }

    // A cursor of another array is not taken for this one's.
    RunArray other;
    other.replace({ 0, 0 }, randomRuns(100));
    RunArray::Cursor shared;
    for (qint64 i = 0; i < std::min(runs.length(), other.length()); i += 3) {
        ASSERT_EQ(runs.runAt(i, shared).range, runs.runAt(i).range) << i;
        ASSERT_EQ(other.runAt(i, shared).range, other.runAt(i).range) << i;
    }
}
