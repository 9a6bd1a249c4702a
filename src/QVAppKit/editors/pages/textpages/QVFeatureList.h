#pragma once

// The editor features a page controller owns, in the order they are asked, and for each capability
// (QVPageFeature.h) the features that take part in it. A capability's list is made the first time it is
// asked for and made again whenever a feature comes or goes, so a delegate call walks a ready list: no
// feature is tested for a capability while keys, clicks and selections are handed out.
//
// Places: `InOrder` after the features added before it; `First` before every other; `Closing` after
// every other feature, ahead of the closing features added before it.
//
// Changes while a walk runs (a feature that adds or takes out a feature from one of its hooks): a feature
// added after the one being called is called too; a feature taken out is not called again, and it lives
// on until the outermost walk ends, so the one being called may take itself out. Main thread only.

#include "QVAppKit/editors/pages/textpages/QVPageFeature.h"

#include <cstddef>
#include <memory>
#include <vector>

class QVFeatureList {
public:
    enum class Place { InOrder,
        First,
        Closing };

    QVFeatureList();
    ~QVFeatureList();
    QVFeatureList(const QVFeatureList&) = delete;
    QVFeatureList& operator=(const QVFeatureList&) = delete;

    void insert(std::unique_ptr<QVPageFeature> feature, Place place);
    void remove(const QVPageFeature& feature);
    // Takes out every feature but `kept` (none: all).
    void removeAllBut(const QVPageFeature* kept);

    // The first feature of that class still in the list; null without one.
    template<class Feature>
    Feature* find() const
    {
        for (const auto& each : m_order) {
            auto* found = dynamic_cast<Feature*>(each.get());
            if (found && !isTakenOut(*each))
                return found;
        }
        return nullptr;
    }

    // Calls `call` with each feature of the capability in order.
    template<class Capability, class Call>
    void tell(Call call)
    {
        walk<Capability>([&call](Capability& feature) {
            call(feature);
            return false;
        });
    }
    // The first answer `ask` gets from the features of the capability that is a true or a value, else
    // `otherwise`.
    template<class Capability, class Answer, class Ask>
    Answer firstAnswer(Ask ask, Answer otherwise)
    {
        walk<Capability>([&](Capability& feature) {
            Answer answer = ask(feature);
            if (!answer)
                return false;
            otherwise = std::move(answer);
            return true;
        });
        return otherwise;
    }

    // The features of the capability in order (those taken out during a walk included until it ends).
    template<class Capability>
    const std::vector<Capability*>& featuresOf()
    {
        const std::size_t slot = slotOf<Capability>();
        if (slot >= m_lists.size())
            m_lists.resize(slot + 1);
        if (!m_lists[slot]) {
            m_lists[slot] = std::make_unique<CapabilityList<Capability>>();
            m_lists[slot]->fill(m_order);
        }
        return static_cast<CapabilityList<Capability>&>(*m_lists[slot]).features;
    }

private:
    // One capability's features; made again from the whole list at every change.
    struct AnyCapabilityList {
        virtual ~AnyCapabilityList() = default;
        virtual void fill(const std::vector<std::unique_ptr<QVPageFeature>>& order) = 0;
    };
    template<class Capability>
    struct CapabilityList final : AnyCapabilityList {
        std::vector<Capability*> features;
        void fill(const std::vector<std::unique_ptr<QVPageFeature>>& order) override
        {
            features.clear();
            for (const auto& each : order) {
                if (auto* feature = dynamic_cast<Capability*>(each.get()))
                    features.push_back(feature);
            }
        }
    };

    // Raises the walk depth for a walk's time; the outermost walk's end lets the features taken out go.
    class Walk {
    public:
        explicit Walk(QVFeatureList& list)
            : m_list(list) { ++m_list.m_walks; }
        ~Walk()
        {
            if (--m_list.m_walks == 0 && !m_list.m_takenOut.empty())
                m_list.dropTakenOut();
        }
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;

    private:
        QVFeatureList& m_list;
    };

    // Hands each feature of the capability to `visit` until it answers true.
    template<class Capability, class Visit>
    void walk(Visit visit)
    {
        const Walk walking(*this);
        const std::vector<Capability*>& features = featuresOf<Capability>();
        for (std::size_t index = 0; index < features.size(); ++index) {
            Capability* feature = features[index];
            if (isTakenOut(*feature))
                continue;
            const std::size_t insertions = m_insertions;
            if (visit(*feature))
                return;
            // A feature added meanwhile may stand before this one: go on after this one.
            if (m_insertions != insertions)
                index = indexOf(features, feature);
        }
    }
    template<class Capability>
    static std::size_t indexOf(const std::vector<Capability*>& features, const Capability* feature)
    {
        for (std::size_t index = 0; index < features.size(); ++index) {
            if (features[index] == feature)
                return index;
        }
        return features.size();
    }

    // A number per capability, the same in every list.
    template<class Capability>
    static std::size_t slotOf()
    {
        static const std::size_t slot = newSlot();
        return slot;
    }
    static std::size_t newSlot();

    bool isTakenOut(const QVPageFeature& feature) const;
    void takeOut(std::size_t index);
    void dropTakenOut();
    void refill();

    std::vector<std::unique_ptr<QVPageFeature>> m_order;
    // The closing features are those from this index on.
    std::size_t m_closingStart { 0 };
    std::vector<std::unique_ptr<AnyCapabilityList>> m_lists;
    int m_walks { 0 };
    std::size_t m_insertions { 0 };
    // Taken out while a walk ran; still in `m_order` until the outermost walk ends.
    std::vector<const QVPageFeature*> m_takenOut;
};
