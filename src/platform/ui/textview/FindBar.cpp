/*
 * Searches and replaces in the text of one view. matches() scans the storage afresh on each call
 * and isMatch applies the options, so no match list is kept that an edit could make stale.
 * findNext picks its target from that list relative to the view's selection, which is the only
 * search position there is. replace and replaceAll ask the view first, then edit the storage, then
 * tell the view the text has changed. The command table at the end gives the view's selectors the
 * same entry points as the buttons.
 */
#include "platform/ui/textview/FindBar.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/UndoManager.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/textview/TextView.h"
#include "platform/ui/textview/TextViewCommandRegistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace qv {

namespace {

// Underscore and combining marks count as part of a word, so with whole words on, "foo" is not
// found in "foo_bar", nor just before a combining accent.
bool isWordCharacter(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c.isMark(); }

} // namespace

FindBar::FindBar(TextView& view)
    : QWidget(&view), m_view(view)
{
    setObjectName(QStringLiteral("FindBar"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 4, 6, 4);
    row->setSpacing(4);
    m_find = new QLineEdit(this);
    m_find->setPlaceholderText(localizedString("Find"));
    m_find->setClearButtonEnabled(true);
    m_replace = new QLineEdit(this);
    m_replace->setPlaceholderText(localizedString("Replace"));
    m_find->setMinimumWidth(130);
    m_replace->setMinimumWidth(110);
    auto button = [&](const QString& title, auto slot) {
        auto* pushButton = new QToolButton(this);
        pushButton->setText(localizedString(title));
        pushButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
        // Focus by Tab only: a click on the button leaves the keyboard focus where it was.
        pushButton->setFocusPolicy(Qt::TabFocus);
        connect(pushButton, &QToolButton::clicked, this, slot);
        return pushButton;
    };
    auto arrow = [&](Qt::ArrowType type, const QString& tip, auto slot) {
        auto* arrowButton = new QToolButton(this);
        arrowButton->setArrowType(type);
        arrowButton->setToolTip(localizedString(tip));
        arrowButton->setFocusPolicy(Qt::TabFocus);
        connect(arrowButton, &QToolButton::clicked, this, slot);
        return arrowButton;
    };
    m_ignoreCase = new QCheckBox(localizedString("Ignore case"), this);
    m_ignoreCase->setChecked(true);
    m_wholeWords = new QCheckBox(localizedString("Whole words"), this);
    m_status = new QLabel(this);
    m_status->setForegroundRole(QPalette::PlaceholderText);
    row->addWidget(m_find, 3);
    row->addWidget(arrow(Qt::LeftArrow, QStringLiteral("Previous"), [this] { findNext(false); }));
    row->addWidget(arrow(Qt::RightArrow, QStringLiteral("Next"), [this] { findNext(true); }));
    row->addWidget(m_status);
    row->addSpacing(6);
    row->addWidget(m_replace, 2);
    row->addWidget(button(QStringLiteral("Replace"), [this] { replace(); }));
    row->addWidget(button(QStringLiteral("Replace All"), [this] { replaceAll(); }));
    row->addWidget(m_ignoreCase);
    row->addWidget(m_wholeWords);
    auto* done = new QToolButton(this);
    done->setText(localizedString("Done"));
    done->setAutoRaise(true);
    // Takes the same steps as Escape in keyPressEvent: the bar hides itself, then the command lets
    // the view do its own part through hideFindBar.
    connect(done, &QToolButton::clicked, this, [this] {
        hide();
        m_view.doCommandBySelector(QStringLiteral("hideFindBar:"));
    });
    row->addWidget(done);
    // Return searches forward, Shift+Return backward.
    connect(m_find, &QLineEdit::returnPressed, this, [this] { findNext(!(QApplication::keyboardModifiers() & Qt::ShiftModifier)); });
    connect(m_replace, &QLineEdit::returnPressed, this, [this] { replace(); });
    // The count or "Not found" belongs to the previous search string, so any edit of the field
    // clears it.
    connect(m_find, &QLineEdit::textChanged, this, [this] { updateStatus({}); });
}

QString FindBar::findString() const { return m_find->text(); }
void FindBar::setFindString(const QString& string) { m_find->setText(string); }
QString FindBar::replaceString() const { return m_replace->text(); }
void FindBar::setReplaceString(const QString& string) { m_replace->setText(string); }
bool FindBar::ignoresCase() const { return m_ignoreCase->isChecked(); }
void FindBar::setIgnoresCase(bool ignores) { m_ignoreCase->setChecked(ignores); }
bool FindBar::matchesWholeWords() const { return m_wholeWords->isChecked(); }
void FindBar::setMatchesWholeWords(bool whole) { m_wholeWords->setChecked(whole); }

void FindBar::focusSearchField()
{
    m_find->setFocus();
    m_find->selectAll();
}

void FindBar::updateStatus(const QString& text) { m_status->setText(text); }

QList<Range> FindBar::matches() const
{
    QList<Range> found;
    const QString needle = findString();
    TextStorage* storage = m_view.textStorage();
    // An empty search string would be found at every position; it counts as having no match
    // instead.
    if (needle.isEmpty() || !storage)
        return found;
    const QString text = storage->string();
    const Qt::CaseSensitivity sensitivity = ignoresCase() ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // After a rejected candidate the search goes on one character later, because a valid match may
    // overlap it.
    for (qsizetype at = text.indexOf(needle, 0, sensitivity); at >= 0; at = text.indexOf(needle, at + 1, sensitivity)) {
        if (isMatch({ at, needle.size() })) {
            found.append({ at, needle.size() });
            // Skips the rest of an accepted match so that matches never overlap, which replaceAll
            // needs. For "aa" in "aaaa", the match at 0 moves `at` to 1, the loop searches from 2,
            // and the result is {0, 2} and {2, 2}.
            at += needle.size() - 1;
        }
    }
    return found;
}

// Tests one range against the search string and the options. replace() passes it the user's
// selection, which may have any length, so length and end are checked before the text is compared.
bool FindBar::isMatch(Range range) const
{
    TextStorage* storage = m_view.textStorage();
    const QString needle = findString();
    if (!storage || needle.isEmpty() || range.length != needle.size() || range.end() > storage->length())
        return false;
    const QString text = storage->string();
    if (QStringView(text).mid(range.location, range.length).compare(needle, ignoresCase() ? Qt::CaseInsensitive : Qt::CaseSensitive) != 0)
        return false;
    if (!matchesWholeWords())
        return true;
    // A boundary is asked for only where the search string itself begins or ends with a word
    // character. "+1" is accepted in "a+1" although a letter precedes it, but not in "a+12", where
    // the digit after it continues the word. The tests for the start and end of the text come
    // first and keep text.at in range.
    const bool startsWord = range.location == 0 || !isWordCharacter(text.at(range.location - 1)) || !isWordCharacter(needle.front());
    const bool endsWord = range.end() == text.size() || !isWordCharacter(text.at(range.end())) || !isWordCharacter(needle.back());
    return startsWord && endsWord;
}

bool FindBar::findNext(bool forward)
{
    const QList<Range> found = matches();
    if (found.isEmpty()) {
        updateStatus(localizedString("Not found"));
        QApplication::beep();
        return false;
    }
    const Range selection = m_view.selectedRange();
    // This default is the wrap-around: it stands when the loop below finds no match beyond the
    // selection.
    Range target = forward ? found.first() : found.last();
    if (forward) {
        // Takes the first match starting at or after the end of the selection. With matches of
        // length 3 at 0, 10 and 20 and the one at 10 selected, the end is 13 and the match at 20
        // is taken; from there the end is 23, nothing qualifies, and the search wraps to 0.
        for (Range range : found) {
            if (range.location >= selection.end() && !(range == selection)) {
                target = range;
                break;
            }
        }
    } else {
        // The mirror image: from the back, the first match that ends at or before the start of the
        // selection.
        for (qsizetype i = found.size() - 1; i >= 0; --i) {
            if (found[i].end() <= selection.location && !(found[i] == selection)) {
                target = found[i];
                break;
            }
        }
    }
    m_view.setSelectedRange(target);
    m_view.showFindIndicatorForRange(target);
    updateStatus(localizedString("%1 of %2").arg(found.indexOf(target) + 1).arg(found.size()));
    return true;
}

// When the selection is not a match this is just a search, so the first press selects a match and
// the next one replaces it. The result is that of the closing findNext: false can also follow a
// successful replacement, when no match is left.
bool FindBar::replace()
{
    const Range selection = m_view.selectedRange();
    if (isMatch(selection)) {
        const QString replacement = replaceString();
        TextStorage* storage = m_view.textStorage();
        if (!m_view.shouldChangeTextInRange(selection, replacement))
            return false;
        // The replacement takes the attributes of the first replaced character, read before the
        // storage changes.
        storage->replaceCharactersInRange(selection, replacement, storage->attributesAtIndex(selection.location));
        if (m_view.undoManager())
            m_view.undoManager()->setActionName(localizedString("Replace"));
        // The insertion point goes behind the replacement so that findNext does not pick up the
        // new text. Replacing "a" with "aa" in "a a" gives "aa a" with the insertion point at 2,
        // and the next match is the one at 3.
        m_view.setSelectedRange({ selection.location + replacement.size(), 0 });
        m_view.didChangeText();
    }
    return findNext(true);
}

int FindBar::replaceAll()
{
    const QList<Range> found = matches();
    if (found.isEmpty()) {
        updateStatus(localizedString("Not found"));
        return 0;
    }
    const QString replacement = replaceString();
    // One string for each range, matched by position, although they are all the same.
    QStringList replacements;
    for (qsizetype i = 0; i < found.size(); ++i)
        replacements.append(replacement);
    // The view is asked once for all the ranges, before the first edit, so a refusal leaves the
    // text as it was.
    if (!m_view.shouldChangeTextInRanges(found, replacements)) {
        QApplication::beep();
        return 0;
    }
    TextStorage* storage = m_view.textStorage();
    // The replacements run from the last match to the first inside one editing group. Going
    // backward keeps the ranges still to be handled valid, since an edit moves only the text
    // behind it.
    storage->beginEditing();
    for (qsizetype i = found.size() - 1; i >= 0; --i)
        storage->replaceCharactersInRange(found[i], replacement, storage->attributesAtIndex(found[i].location));
    storage->endEditing();
    if (m_view.undoManager())
        m_view.undoManager()->setActionName(localizedString("Replace All"));
    // The last match was located in the old text; each match before it has since moved it by the
    // difference in length. Replacing "cat" with "tiger" at 0, 10 and 20 gives a shift of 2 * 2 =
    // 4, so the last replacement starts at 24 and the insertion point lands at 29.
    const qint64 shift = (replacement.size() - findString().size()) * (found.size() - 1);
    m_view.setSelectedRange({ found.last().location + shift + replacement.size(), 0 });
    m_view.didChangeText();
    updateStatus(localizedString("%1 replaced").arg(found.size()));
    return int(found.size());
}

void FindBar::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        hide();
        m_view.doCommandBySelector(QStringLiteral("hideFindBar:"));
        return;
    }
    // Keys the fields leave (Return after a search) never reach the text below.
    event->accept();
}

namespace {

FindBar& barOf(TextView& view) { return view.findBar(); }

// replace: and replaceAndFind: share one method, because replace() already goes on to the next
// match.
const TextViewCommandRegistration findBarCommands {
    { "showFindBar:", [](TextView& view) { view.showFindBar(); } },
    { "hideFindBar:", [](TextView& view) { view.hideFindBar(); } },
    { "findNext:", [](TextView& view) { barOf(view).findNext(true); } },
    { "findPrevious:", [](TextView& view) { barOf(view).findNext(false); } },
    { "replaceAll:", [](TextView& view) { barOf(view).replaceAll(); } },
    { "replace:", [](TextView& view) { barOf(view).replace(); } },
    { "replaceAndFind:", [](TextView& view) { barOf(view).replace(); } },
    { "useSelectionForFind:", [](TextView& view) {
         // Only fills the search field, without searching. An empty selection yields an empty
         // string and so clears the field.
         Range range = view.selectedRange();
         barOf(view).setFindString(view.string().mid(range.location, range.length));
     } },
};

} // namespace

} // namespace qv
