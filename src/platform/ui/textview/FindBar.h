#pragma once

// The find bar of a text view: a strip above the text with the search and replacement fields, next
// and previous, replace, replace all, and the whole-word and case options. It changes text only through
// the view's change protocol, so a veto holds (a vetoed replace-all replaces nothing). A found range is
// selected, scrolled to and shown with the find indicator.

#include "platform/foundation/Range.h"

#include <QList>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace qv {

class TextView;

class FindBar : public QWidget {
public:
    explicit FindBar(TextView& view);

    QString findString() const;
    void setFindString(const QString& string);
    QString replaceString() const;
    void setReplaceString(const QString& string);
    bool ignoresCase() const;
    void setIgnoresCase(bool ignores);
    bool matchesWholeWords() const;
    void setMatchesWholeWords(bool whole);

    // Every match in the text, in order.
    QList<Range> matches() const;
    // Selects the next (previous) match after (before) the selection, wrapping around; false when there
    // is none.
    bool findNext(bool forward = true);
    // Replaces the selection when it is a match, then finds the next one.
    bool replace();
    // Replaces every match as one change (one undo step); the number replaced, 0 when vetoed.
    int replaceAll();

    void focusSearchField();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool isMatch(Range range) const;
    void updateStatus(const QString& text);

    TextView& m_view;
    QLineEdit* m_find;
    QLineEdit* m_replace;
    QCheckBox* m_ignoreCase;
    QCheckBox* m_wholeWords;
    QLabel* m_status;
};

} // namespace qv
