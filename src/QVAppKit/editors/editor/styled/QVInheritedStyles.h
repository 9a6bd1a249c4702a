#pragma once

// Which styles of a style sheet other styles inherit from: those some style's parent chain passes
// through. A style that is inherited from cannot be deleted, and the Delete Style menu asks this once
// for each of its items, so the answer is worked out in one walk over the sheet and kept for the rest of
// the validation pass that asks (`qv::Application::validationPass()`): a menu of n styles costs one walk,
// not n. Outside a pass every question walks the sheet afresh, since the sheet may have changed.

#include <QSet>
#include <QtGlobal>

class QVStyle;
class QVStylesheet;

class QVInheritedStyles {
public:
    // Whether some style of the sheet has `style` among its ancestors (its parent, its parent's parent…).
    bool isInherited(const QVStylesheet& sheet, const QVStyle& style);
    // How many times the sheet has been walked so far.
    quint64 walks() const { return m_walks; }

private:
    void walk(const QVStylesheet& sheet);

    const QVStylesheet* m_sheet { nullptr }; // the sheet walked in pass m_pass (compared, never read)
    quint64 m_pass { 0 };
    QSet<const QVStyle*> m_inherited;
    quint64 m_walks { 0 };
};
