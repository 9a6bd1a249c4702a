#pragma once

// The private copies a board's cells picture their stacks with. Making a copy goes through the item
// view's archive, so a copy of a kind whose copies can be reused (`copiesCanBeReused`) is kept and shown
// the next stack of the same prototype; other kinds get a fresh copy every time. The board empties the
// pool whenever a prototype may have changed (reloads, new prototypes, every stack updated).
// Kinds that draw their pictures straight get one picturer per prototype, which the board forgets after
// every paint, so a change of fonts or theme shows in the next one.

#include "QVAppKit/editors/boards/QVStackPicturer.h"

#include <QPointer>

#include <memory>
#include <vector>

class QVStackViewItemContainer;

class QVStackViewCopyPool {
public:
    QVStackViewCopyPool();
    ~QVStackViewCopyPool();

    // A copy of `prototype` to picture one stack with; valid until the next call or `clear`.
    QVStackViewItemContainer& copyOf(const QVStackViewItemContainer& prototype);
    void clear();
    // The picturer of `prototype` (made once until `forgetPicturers` or `clear`); null when its kind has none.
    const QVStackPicturer* picturerOf(const QVStackViewItemContainer& prototype);
    void forgetPicturers() { m_picturers.clear(); }
    // How many copies were made so far.
    int copiesMade() const { return m_copiesMade; }

private:
    struct Entry {
        QPointer<const QVStackViewItemContainer> prototype;
        std::unique_ptr<QVStackViewItemContainer> copy;
    };
    std::vector<Entry> m_entries;
    struct Picturer {
        QPointer<const QVStackViewItemContainer> prototype;
        std::unique_ptr<QVStackPicturer> picturer;
    };
    std::vector<Picturer> m_picturers;
    std::unique_ptr<QVStackViewItemContainer> m_oneOff;
    int m_copiesMade { 0 };
};
