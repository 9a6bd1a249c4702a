#pragma once

// The resources that name one resource as an object or item, with how many statements each does so.
// Nearly every resource of a project is named by one other (its container, its note's outline), so the
// first referrer is kept inline; a hash table is made only for the second one on.

#include <QHash>
#include <QList>

class RDFResource;

class RDFReferrerCounts {
public:
    // Adds `delta` statements of `referrer`; a referrer left with none is dropped.
    void add(RDFResource* referrer, int delta)
    {
        if (referrer == m_first) {
            if ((m_firstCount += delta) <= 0)
                m_first = nullptr;
            return;
        }
        if (auto it = m_others.find(referrer); it != m_others.end()) {
            if ((it.value() += delta) <= 0)
                m_others.erase(it);
            return;
        }
        if (delta <= 0)
            return;
        if (!m_first) {
            m_first = referrer;
            m_firstCount = delta;
        } else {
            m_others.insert(referrer, delta);
        }
    }

    // Room for `count` referrers in all.
    void reserve(qsizetype count)
    {
        if (count > 1)
            m_others.reserve(count - 1);
    }

    bool isEmpty() const { return !m_first && m_others.isEmpty(); }

    QList<RDFResource*> referrers() const
    {
        QList<RDFResource*> list = m_others.keys();
        if (m_first)
            list.prepend(m_first);
        return list;
    }

private:
    RDFResource* m_first { nullptr };
    int m_firstCount { 0 };
    QHash<RDFResource*, int> m_others;
};
