/*
 * Checks and amends the text of one TextView as it is typed, scrolled or clicked. A change leads
 * to the words around it, a scroll to a queued check of the visible paragraphs, and both end in
 * markMisspelledWords(), which marks words through temporary attributes in the layout manager and
 * leaves the stored text alone. didType() handles what follows a keystroke: dashes and
 * replacements at once, spelling corrections later, when the guesses come back. Every change to
 * the text goes through replaceWord(), and m_substituting keeps the changes made during a
 * keystroke from being checked twice.
 */
#include "platform/ui/textview/TextChecker.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/UserDefaultsController.h"
#include "platform/foundation/WordBoundaries.h"
#include "platform/layout/LayoutManager.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/textview/SpellChecker.h"
#include "platform/ui/textview/TextView.h"
#include "platform/ui/textview/TextViewCommandRegistry.h"
#include "platform/ui/textview/TypingSlip.h"

#include <QLocale>
#include <QMenu>
#include <QTimer>

namespace qv {

namespace {

// A word worth checking: letters (and apostrophes), not a number, a code or a single letter.
bool isCheckable(const QString& word)
{
    // One digit or underscore anywhere exempts the whole word, so "mp3" and "foo_bar" are never
    // marked.
    if (word.size() < 2)
        return false;
    for (QChar c : word) {
        if (c.isDigit() || c == QLatin1Char('_'))
            return false;
    }
    return true;
}

// The opening form of a straight quote after `previous` (0 at the text's start), else the closing one.
QChar smartQuote(QChar quote, QChar previous)
{
    const bool apostrophe = quote == QLatin1Char('\'');
    const char16_t p = previous.unicode();
    // A quote of the other kind just before also opens, so quotes can nest: ' after “ gives ‘. The
    // same kind does not: typing " twice at the start gives “ and then ”. After a letter, as in
    // "don", the ' becomes ’, which is also the apostrophe.
    const bool opening = p == 0 || previous.isSpace() || p == u'(' || p == u'[' || p == u'{' || p == u'<' || p == 0x00AB || p == 0x300A
        || p == 0x3008 || (!apostrophe && p == 0x2018) || (apostrophe && p == 0x201C);
    if (apostrophe)
        return QChar(opening ? 0x2018 : 0x2019);
    return QChar(opening ? 0x201C : 0x201D);
}

} // namespace

TextChecker::TextChecker(TextView& view)
    : m_view(view)
{
    // Keys are compared with the text exactly, capitals included, so "(C)" stays as typed.
    m_replacements = {
        { QStringLiteral("(c)"), QStringLiteral("©") },
        { QStringLiteral("(r)"), QStringLiteral("®") },
        { QStringLiteral("(tm)"), QStringLiteral("™") },
    };
    applyUserDefaults();
}

TextChecker::~TextChecker() = default;

void TextChecker::applyUserDefaults()
{
    auto& defaults = UserDefaultsController::sharedUserDefaultsController();
    // A key never set gives the initial value; one set to false stays false.
    auto read = [&](const QString& key, bool initial) {
        Value value = defaults.valueForValuesKey(key);
        return value.isNull() ? initial : value.toBool();
    };
    // Goes through the setter because the marks on screen must follow the setting. The flags below
    // are plain assignments, as they only steer what happens later.
    setContinuousSpellCheckingEnabled(read(ContinuousSpellCheckingEnabledKey, true));
    m_grammarChecking = read(GrammarCheckingEnabledKey, false);
    m_smartQuotes = read(SmartQuoteSubstitutionEnabledKey, false);
    m_smartDashes = read(AutomaticDashSubstitutionEnabledKey, false);
    m_textReplacement = read(AutomaticTextReplacementEnabledKey, true);
    m_spellingCorrection = read(AutomaticSpellingCorrectionEnabledKey, true);
    m_linkDetection = read(AutomaticLinkDetectionEnabledKey, false);
    m_smartInsertDelete = read(SmartInsertDeleteEnabledKey, true);
}

// Fetched anew at each use, so that SpellChecker::resetShared() cannot leave this object holding a
// destroyed checker.
SpellChecker& TextChecker::spellChecker() const { return SpellChecker::shared(); }

void TextChecker::setContinuousSpellCheckingEnabled(bool enabled)
{
    // Setting the same value again must not queue another check or clear marks.
    if (enabled == m_continuousSpellChecking)
        return;
    m_continuousSpellChecking = enabled;
    if (enabled)
        visibleRangeChanged();
    else
        clearSpellingMarks();
}

void TextChecker::clearSpellingMarks()
{
    LayoutManager* layout = m_view.layoutManager();
    if (layout && layout->numberOfGlyphs() > 0)
        layout->removeTemporaryAttribute(SpellingStateAttributeName, { 0, layout->numberOfGlyphs() });
}

void TextChecker::checkSpellingInRange(Range range, qint64 typingAt)
{
    TextStorage* storage = m_view.textStorage();
    LayoutManager* layout = m_view.layoutManager();
    if (!storage || !layout || storage->length() == 0)
        return;
    // Clipped first, since the caller's range may reach past the end, then widened to whole
    // paragraphs so that no word is cut in two at an edge.
    range = storage->paragraphRangeForRange(range.clippedToLength(storage->length()));
    if (range.length == 0)
        return;
    const QString text = storage->string();
    // The old marks go first: marking only adds, so a word that is now right would otherwise keep
    // its mark.
    layout->removeTemporaryAttribute(SpellingStateAttributeName, range);
    markMisspelledWords(text, WordBoundaries(text).wordsInRange(range), typingAt);
}

// Gives NotFound both where there is no word and where the word is right, so callers need one
// test. An index just behind a word finds that word: in "teh ." index 3 is the space, and the
// second look, at 2, gives {0, 3}.
Range TextChecker::misspelledWordAt(qint64 index) const
{
    TextStorage* storage = m_view.textStorage();
    if (!storage || storage->length() == 0)
        return { NotFound, 0 };
    WordBoundaries words(storage->string());
    Range word = words.wordAtIndex(std::min(index, storage->length() - 1));
    if (word.location == NotFound && index > 0)
        word = words.wordAtIndex(index - 1);
    if (word.location == NotFound)
        return { NotFound, 0 };
    const QString characters = storage->string().mid(word.location, word.length);
    if (!isCheckable(characters) || spellChecker().checkWord(characters))
        return { NotFound, 0 };
    return word;
}

// Asks the view before the change and tells it afterwards, so a refusal leaves text and selection
// untouched and returns false. The new text takes the attributes of the first character it
// replaces, and the caret ends up behind it; a caller who wants the old selection must restore it.
bool TextChecker::replaceWord(Range word, const QString& replacement)
{
    TextStorage* storage = m_view.textStorage();
    if (!storage || !m_view.shouldChangeTextInRange(word, replacement))
        return false;
    storage->replaceCharactersInRange(word, replacement, storage->attributesAtIndex(word.location));
    m_view.setSelectedRange({ word.location + replacement.size(), 0 });
    m_view.didChangeText();
    return true;
}

void TextChecker::learnWord(Range word)
{
    TextStorage* storage = m_view.textStorage();
    if (!storage)
        return;
    spellChecker().learnWord(storage->string().mid(word.location, word.length));
    // The same word may be marked elsewhere on screen, so all the visible text is checked again,
    // not just this occurrence.
    checkSpellingInRange(m_view.visibleCharacterRange());
}

void TextChecker::ignoreWord(Range word)
{
    TextStorage* storage = m_view.textStorage();
    if (!storage)
        return;
    // Unlike learning, this writes nothing to the user's file.
    spellChecker().ignoreWord(storage->string().mid(word.location, word.length));
    checkSpellingInRange(m_view.visibleCharacterRange());
}

// Typing -----------------------------------------------------------------------------------------------

QString TextChecker::substituteTyping(const QString& text, qint64 location) const
{
    // Only a single typed straight quote is turned; longer text passes through as it is.
    if (!m_smartQuotes || text.size() != 1 || (text != QLatin1String("'") && text != QLatin1String("\"")))
        return text;
    TextStorage* storage = m_view.textStorage();
    // `location` is where the quote is about to go, so the character before it decides. At the
    // start of the text it is 0, which counts as opening.
    const QChar previous = location > 0 && storage ? storage->string().at(location - 1) : QChar(0);
    return QString(smartQuote(text.at(0), previous));
}

void TextChecker::didType(const QString& text, qint64 caret)
{
    // Set while a replacement made below is under way, so that it cannot set off another one.
    if (m_substituting || text.isEmpty())
        return;
    TextStorage* storage = m_view.textStorage();
    if (!storage)
        return;
    m_substituting = true;
    const QString all = storage->string();
    bool substituted = false;
    // With "a--" and the caret at 3, the two characters from 1 become one em dash and the caret
    // lands at 2.
    if (m_smartDashes && text == QLatin1String("-") && caret >= 2 && all.mid(caret - 2, 2) == QLatin1String("--")) {
        substituted = replaceWord({ caret - 2, 2 }, QString(QChar(0x2014)));
    } else if (!text.at(text.size() - 1).isLetterOrNumber() && text.at(text.size() - 1) != QLatin1Char('\'')) {
        // The word ended before the typed text: for "teh " with the caret at 4, a typed space
        // gives 3. An apostrophe does not count as an end, because the word may go on, as in
        // "don't".
        substituted = wordEnded(caret - text.size());
    }
    m_substituting = false;
    // The typing itself was checked when it changed the text.
    if (substituted && m_continuousSpellChecking)
        checkWordsAround({ m_view.selectedRange().location, 0 }, m_view.selectedRange().location);
}

// A word ended right before `end` (a space or punctuation was typed after it).
bool TextChecker::wordEnded(qint64 end)
{
    // Returns true only if the text was changed during this call. Fixed replacements come first
    // and rule out a spelling correction for the same keystroke.
    TextStorage* storage = m_view.textStorage();
    const QString all = storage->string();
    if (m_textReplacement) {
        for (auto it = m_replacements.constBegin(); it != m_replacements.constEnd(); ++it) {
            const qint64 from = end - it.key().size();
            // The key must stand at the start or after a space: "(c)" ending at 3 starts at 0 and
            // is replaced, while in "f(c)" the "f" before it prevents that.
            if (from >= 0 && all.mid(from, it.key().size()) == it.key() && (from == 0 || all.at(from - 1).isSpace())) {
                return replaceWord({ from, it.key().size() }, it.value());
            }
        }
    }
    // Only a dictionary of the writer's own language may change their words: with another (none of
    // theirs installed) misspelt words are marked, never replaced by that language's words.
    if (!m_spellingCorrection || end <= 0 || !spellChecker().speaksLanguageOf(QLocale()))
        return false;
    // The word must end exactly here, so it is tried only once. A space after "teh," gives 4 as
    // the end, but the word found ends at 3 and is left alone.
    Range word = misspelledWordAt(end - 1);
    if (word.location == NotFound || word.end() != end)
        return false;
    // A capitalised word the dictionary does not know is most often a name (a character's, a place's):
    // it stays as typed, marked, for the writer to correct or learn.
    if (storage->string().at(word.location).isUpper())
        return false;
    // Guessing takes too long for a keystroke: the guesses are made on another thread, and the
    // correction waits for them.
    const QString typed = all.mid(word.location, word.length);
    // The place and the spelling travel with the request, so that the answer can be held against
    // the text as it is by then.
    spellChecker().requestGuesses(typed, this, [this, word, typed](const QStringList& guesses) { correctTypedWord(word, typed, guesses); });
    return false;
}

// Runs from the event loop, perhaps many keystrokes after the request, so the setting and the text
// are looked at again and nothing is taken over from wordEnded() unchecked.
void TextChecker::correctTypedWord(Range word, const QString& typed, const QStringList& guesses)
{
    // Only a correction that is surely meant: the first guess, one slip of a finger away, taking back
    // nothing the writer typed on purpose.
    if (!m_spellingCorrection || guesses.isEmpty() || guesses.first() == typed || !isSlipOfAFinger(typed, guesses.first(), spellChecker().alphabet())
        || guesses.first().contains(QLatin1Char(' ')))
        return;
    // The user typed on meanwhile: only the same word, still ended, still misspelt, at the same place,
    // and neither selected nor being composed, is corrected.
    TextStorage* storage = m_view.textStorage();
    // Comparing the letters alone is not enough: if "teh" has grown into "tehx", its first three
    // still match, but the word found there is {0, 4}. Asking again also drops a word learnt or
    // ignored meanwhile.
    if (!storage || word.end() >= storage->length() || storage->string().mid(word.location, word.length) != typed
        || misspelledWordAt(word.location) != word)
        return;
    // A caret inside the word blocks the correction, one right at its start or end does not: for
    // {0, 3}, a caret at 1 overlaps, at 0 or 3 it does not.
    const Range selection = m_view.selectedRange();
    const Range marked = m_view.markedRange();
    if ((selection.location < word.end() && selection.end() > word.location)
        || (marked.location != NotFound && Range::intersection(word, marked).length > 0))
        return;
    // replaceWord() leaves the caret behind the word, so the writer's own place is put back, moved
    // by the change in length. "becuse" to "because" is 1 longer, which takes a caret at 7 to 8; a
    // selection before the word stays where it was.
    const qint64 delta = guesses.first().size() - typed.size();
    if (replaceWord(word, guesses.first()))
        m_view.setSelectedRange(selection.location >= word.end() ? Range { selection.location + delta, selection.length } : selection);
}

void TextChecker::textDidChange()
{
    // Changes made within didType() are skipped here, because it checks around the caret itself
    // once the replacement is done.
    if (!m_continuousSpellChecking || m_substituting)
        return;
    // A change can only change the spelling of the words it touches.
    for (Range changed : m_view.lastChangedRanges())
        checkWordsAround(changed, m_view.selectedRange().location);
}

void TextChecker::checkWordsAround(Range range, qint64 typingAt)
{
    TextStorage* storage = m_view.textStorage();
    LayoutManager* layout = m_view.layoutManager();
    if (!storage || !layout || storage->length() == 0)
        return;
    // One character more on each side brings in the words that touch the change. Deleting the
    // space in "ab cd" leaves the empty range {2, 0}, which becomes {1, 2} and finds "abcd". The
    // clamps keep it inside the text at either end.
    const qint64 from = std::clamp<qint64>(range.location - 1, 0, storage->length());
    const qint64 to = std::clamp<qint64>(range.end() + 1, from, storage->length());
    range = { from, to - from };
    const QString text = storage->string();
    WordBoundaries words(text);
    const QList<Range> touched = words.wordsInRange(range);
    // Marks are cleared over the touched words in full as well as the range itself; clearing only
    // the range would leave part of a word marked.
    Range span = range;
    if (!touched.isEmpty())
        span = Range::unionOf(span, Range::unionOf(touched.first(), touched.last()));
    layout->removeTemporaryAttribute(SpellingStateAttributeName, span);
    markMisspelledWords(text, touched, typingAt);
}

// Only adds marks, so callers clear the old ones first. A word ending at `typingAt` is still being
// typed and is passed over: with "hel" and the caret at 3, {0, 3} stays unmarked until the caret
// has moved on and it is checked again. NotFound there exempts no word. Text being composed by an
// input method is left out too.
void TextChecker::markMisspelledWords(const QString& text, const QList<Range>& words, qint64 typingAt)
{
    LayoutManager* layout = m_view.layoutManager();
    const Range marked = m_view.markedRange();
    for (Range word : words) {
        if (word.end() == typingAt || (marked.location != NotFound && Range::intersection(word, marked).length > 0))
            continue;
        const QString characters = text.mid(word.location, word.length);
        if (isCheckable(characters) && !spellChecker().checkWord(characters))
            layout->addTemporaryAttribute(SpellingStateAttributeName, SpellingStateSpellingFlag, word);
    }
}

void TextChecker::visibleRangeChanged()
{
    // However often this is called before the event loop runs again, one check is queued, so fast
    // scrolling stays cheap.
    if (!m_continuousSpellChecking || m_visibleCheckPending)
        return;
    m_visibleCheckPending = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the check, so that a call made during it can queue the next one.
        m_visibleCheckPending = false;
        checkVisible();
    });
}

void TextChecker::checkVisible()
{
    // Checking may have been turned off between the queueing and now.
    if (!m_continuousSpellChecking)
        return;
    const Range caret = m_view.selectedRange();
    // The word at the caret is spared only while the view has focus and nothing is selected;
    // otherwise nobody is typing it and it is marked like the others.
    checkSpellingInRange(m_view.visibleCharacterRange(), m_view.hasFocus() && caret.isEmpty() ? caret.location : NotFound);
}

// The context menu -------------------------------------------------------------------------------------

void TextChecker::addSpellingItemsToMenu(QMenu& menu, qint64 index)
{
    // A right word, or no word at all, adds nothing to the menu, not even a separator.
    const Range word = misspelledWordAt(index);
    if (word.location == NotFound)
        return;
    const QString typed = m_view.textStorage()->string().mid(word.location, word.length);
    // Made at once on this thread, as the menu needs its items before it opens; at most six are
    // shown.
    const QStringList guesses = spellChecker().guessesForWord(typed).mid(0, 6);
    if (guesses.isEmpty())
        menu.addAction(localizedString("No Guesses Found"))->setEnabled(false);
    for (const QString& guess : guesses) {
        QAction* action = menu.addAction(guess);
        QFont bold = action->font();
        bold.setBold(true);
        action->setFont(bold);
        // The action keeps the positions found now, so it relies on the text staying the same
        // while the menu is open.
        connect(action, &QAction::triggered, this, [this, word, guess] { replaceWord(word, guess); });
    }
    menu.addSeparator();
    connect(menu.addAction(localizedString("Learn Spelling")), &QAction::triggered, this, [this, word] { learnWord(word); });
    connect(menu.addAction(localizedString("Ignore Spelling")), &QAction::triggered, this, [this, word] { ignoreWord(word); });
    menu.addSeparator();
}

namespace {

// The getter and setter are template arguments, so each use yields a plain function taking only
// the view, which is the form the command table below holds.
template<bool (TextChecker::*Get)() const, void (TextChecker::*Set)(bool)>
void toggle(TextView& view)
{
    TextChecker& checker = view.textChecker();
    (checker.*Set)(!(checker.*Get)());
}

// The last command checks the visible text even when continuous checking is off, since
// checkSpellingInRange() does not look at that setting.
const TextViewCommandRegistration checkingCommands {
    { "toggleContinuousSpellChecking:",
        &toggle<&TextChecker::isContinuousSpellCheckingEnabled, &TextChecker::setContinuousSpellCheckingEnabled> },
    { "toggleGrammarChecking:", &toggle<&TextChecker::isGrammarCheckingEnabled, &TextChecker::setGrammarCheckingEnabled> },
    { "toggleAutomaticQuoteSubstitution:",
        &toggle<&TextChecker::isAutomaticQuoteSubstitutionEnabled, &TextChecker::setAutomaticQuoteSubstitutionEnabled> },
    { "toggleAutomaticDashSubstitution:",
        &toggle<&TextChecker::isAutomaticDashSubstitutionEnabled, &TextChecker::setAutomaticDashSubstitutionEnabled> },
    { "toggleAutomaticTextReplacement:",
        &toggle<&TextChecker::isAutomaticTextReplacementEnabled, &TextChecker::setAutomaticTextReplacementEnabled> },
    { "toggleAutomaticSpellingCorrection:",
        &toggle<&TextChecker::isAutomaticSpellingCorrectionEnabled, &TextChecker::setAutomaticSpellingCorrectionEnabled> },
    { "toggleAutomaticLinkDetection:",
        &toggle<&TextChecker::isAutomaticLinkDetectionEnabled, &TextChecker::setAutomaticLinkDetectionEnabled> },
    { "toggleSmartInsertDelete:", &toggle<&TextChecker::smartInsertDeleteEnabled, &TextChecker::setSmartInsertDeleteEnabled> },
    { "checkSpelling:", [](TextView& view) { view.textChecker().checkSpellingInRange(view.visibleCharacterRange()); } },
};

} // namespace

} // namespace qv
