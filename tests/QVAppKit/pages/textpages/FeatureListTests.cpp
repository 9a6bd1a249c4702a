// The page controller's feature list: each capability asks only the features that take part in it, in the
// order of their places (First, InOrder, Closing), and features that come or go while a call is handed out
// are called or left out without harm.

#include "QVAppKit/editors/pages/textpages/QVFeatureList.h"

#include "platform/ui/textview/TextView.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <memory>

namespace {

using Place = QVFeatureList::Place;

// Writes its name and what it was asked into a shared log, and its end.
class FeatureProbe : public virtual QVPageFeature {
public:
    FeatureProbe(QString name, QStringList& log)
        : m_name(std::move(name))
        , m_log(log) { }
    ~FeatureProbe() override { m_log.append(m_name + QStringLiteral(" gone")); }
    void note(const char* what) { m_log.append(m_name + QLatin1Char(' ') + QLatin1String(what)); }
    const QString& name() const { return m_name; }

private:
    QString m_name;
    QStringList& m_log;
};

class KeyProbe : public FeatureProbe, public QVKeyHandling {
public:
    using FeatureProbe::FeatureProbe;
    bool doCommand(qv::TextView&, const QString& selector) override
    {
        note("key");
        return selector == name();
    }
};

// `onSelection` runs inside its selection hook.
class SelectionProbe : public FeatureProbe, public QVSelectionFollowing {
public:
    using FeatureProbe::FeatureProbe;
    void selectionDidChange(qv::TextView&) override
    {
        note("selection");
        if (onSelection)
            onSelection();
    }
    std::function<void()> onSelection;
};

class KeyAndSelectionProbe : public FeatureProbe, public QVKeyHandling, public QVSelectionFollowing {
public:
    using FeatureProbe::FeatureProbe;
    bool doCommand(qv::TextView&, const QString& selector) override
    {
        note("key");
        return selector == name();
    }
    void selectionDidChange(qv::TextView&) override { note("selection"); }
};

struct FeatureList : ::testing::Test {
    qv::TextView view;
    QStringList log;
    QVFeatureList features;

    template<class Feature>
    Feature& add(const char* name, Place place)
    {
        auto feature = std::make_unique<Feature>(QString::fromLatin1(name), log);
        Feature& added = *feature;
        features.insert(std::move(feature), place);
        return added;
    }
    QStringList tellSelection()
    {
        log.clear();
        features.tell<QVSelectionFollowing>([this](QVSelectionFollowing& feature) { feature.selectionDidChange(view); });
        return log;
    }
    QStringList askKeys(const QString& selector, bool* handled = nullptr)
    {
        log.clear();
        const bool answer = features.firstAnswer<QVKeyHandling>([&](QVKeyHandling& feature) { return feature.doCommand(view, selector); }, false);
        if (handled)
            *handled = answer;
        return log;
    }
};

TEST_F(FeatureList, EachCapabilityAsksOnlyItsFeaturesInTheOrderOfTheirPlaces)
{
    KeyProbe& links = add<KeyProbe>("links", Place::Closing);
    add<KeyAndSelectionProbe>("own", Place::Closing);
    add<SelectionProbe>("a", Place::InOrder);
    add<KeyProbe>("b", Place::InOrder);
    add<KeyAndSelectionProbe>("first", Place::First);
    add<SelectionProbe>("c", Place::InOrder);

    EXPECT_EQ(tellSelection(), (QStringList { "first selection", "a selection", "c selection", "own selection" }));
    EXPECT_EQ(askKeys(QStringLiteral("none")), (QStringList { "first key", "b key", "own key", "links key" }));

    // The first that answers takes it: the rest never hear of it.
    bool handled = false;
    EXPECT_EQ(askKeys(QStringLiteral("b"), &handled), (QStringList { "first key", "b key" }));
    EXPECT_TRUE(handled);

    // A feature taken out leaves its lists at once, and both places stay as they were.
    features.remove(*features.find<KeyAndSelectionProbe>());
    EXPECT_EQ(log.takeLast(), QStringLiteral("first gone"));
    add<KeyProbe>("late closing", Place::Closing);
    add<KeyProbe>("late", Place::InOrder);
    EXPECT_EQ(askKeys(QStringLiteral("none")), (QStringList { "b key", "late key", "late closing key", "own key", "links key" }));
    EXPECT_EQ(tellSelection(), (QStringList { "a selection", "c selection", "own selection" }));

    // Every feature but the kept one goes.
    features.removeAllBut(&links);
    EXPECT_EQ(askKeys(QStringLiteral("none")), QStringList { "links key" });
    EXPECT_EQ(tellSelection(), QStringList {});
    EXPECT_EQ(features.find<KeyProbe>(), &links);
}

TEST_F(FeatureList, FeaturesThatComeOrGoDuringACallAreCalledOrLeftOutSafely)
{
    SelectionProbe& adder = add<SelectionProbe>("adder", Place::InOrder);
    SelectionProbe& remover = add<SelectionProbe>("remover", Place::InOrder);
    SelectionProbe& doomed = add<SelectionProbe>("doomed", Place::InOrder);
    add<SelectionProbe>("closing", Place::Closing);

    // Added before the one being called: not called this time, and nobody is called twice; added after
    // it: called too.
    bool added = false;
    adder.onSelection = [this, &added] {
        if (std::exchange(added, true))
            return;
        add<SelectionProbe>("early", Place::First);
        add<SelectionProbe>("late", Place::InOrder);
    };
    // Takes out a feature still to come and itself: neither is called again, and both live until the
    // call is over.
    remover.onSelection = [this, &remover, &doomed] {
        features.remove(doomed);
        features.remove(remover);
        log.append(QStringLiteral("removed"));
    };
    EXPECT_EQ(tellSelection(), (QStringList { "adder selection", "remover selection", "removed", "late selection", "closing selection", "doomed gone", "remover gone" }));
    EXPECT_EQ(tellSelection(), (QStringList { "early selection", "adder selection", "late selection", "closing selection" }));
    EXPECT_EQ(features.find<SelectionProbe>()->name(), QStringLiteral("early"));
}

TEST_F(FeatureList, AFeatureTakenOutDuringACallIsLeftOutOfNestedCallsAndGoesWhenTheyEnd)
{
    // A call of another capability made inside the call skips the taken-out feature too.
    SelectionProbe& outer = add<SelectionProbe>("outer", Place::InOrder);
    KeyAndSelectionProbe& both = add<KeyAndSelectionProbe>("both", Place::InOrder);
    int innerCalls = -1;
    outer.onSelection = [&] {
        features.remove(both);
        innerCalls = 0;
        features.tell<QVKeyHandling>([&innerCalls](QVKeyHandling&) { ++innerCalls; });
        EXPECT_EQ(features.find<KeyAndSelectionProbe>(), nullptr);
    };
    EXPECT_EQ(tellSelection(), (QStringList { "outer selection", "both gone" }));
    EXPECT_EQ(innerCalls, 0);
    EXPECT_EQ(features.featuresOf<QVKeyHandling>().size(), 0u);
    EXPECT_EQ(features.featuresOf<QVSelectionFollowing>().size(), 1u);
}

} // namespace
