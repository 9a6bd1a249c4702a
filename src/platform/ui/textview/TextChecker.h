#pragma once

// The checking facet of a text view: continuous spelling (misspelt words carry the layout manager's
// temporary spelling attribute, drawn as a red wave), the spelling items of the context menu, and the
// substitutions made while typing (smart quotes, smart dashes, text replacement, automatic spelling
// correction).
//
// Switches start from the user defaults (read through the defaults controller, so the program's
// initial values count): QVContinuousSpellCheckingEnabled, QVGrammarCheckingEnabled (kept, no grammar
// checker exists), QVSmartQuoteSubstitutionEnabled, QVAutomaticDashSubstitutionEnabled,
// QVAutomaticTextReplacementEnabled, QVAutomaticSpellingCorrectionEnabled,
// QVAutomaticLinkDetectionEnabled (kept), QVSmartInsertDeleteEnabled (kept). Without a stored or initial
// value a switch takes the program's initial value.
//
// Checking costs the words an edit touches and, after a scroll, the lines shown; never the whole text.
// Automatic correction asks for guesses on another thread (SpellingGuesser) and corrects the word when
// they come, if the word is still there as it was typed; a keystroke never waits for them.

#include "platform/foundation/Range.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

class QMenu;

namespace qv {

class SpellChecker;
class TextView;

inline const QString ContinuousSpellCheckingEnabledKey = QStringLiteral("QVContinuousSpellCheckingEnabled");
inline const QString GrammarCheckingEnabledKey = QStringLiteral("QVGrammarCheckingEnabled");
inline const QString SmartQuoteSubstitutionEnabledKey = QStringLiteral("QVSmartQuoteSubstitutionEnabled");
inline const QString AutomaticDashSubstitutionEnabledKey = QStringLiteral("QVAutomaticDashSubstitutionEnabled");
inline const QString AutomaticTextReplacementEnabledKey = QStringLiteral("QVAutomaticTextReplacementEnabled");
inline const QString AutomaticSpellingCorrectionEnabledKey = QStringLiteral("QVAutomaticSpellingCorrectionEnabled");
inline const QString AutomaticLinkDetectionEnabledKey = QStringLiteral("QVAutomaticLinkDetectionEnabled");
inline const QString SmartInsertDeleteEnabledKey = QStringLiteral("QVSmartInsertDeleteEnabled");

// The value the layout manager's temporary spelling attribute takes over a misspelt word.
inline constexpr qint64 SpellingStateSpellingFlag = 1;

class TextChecker : public QObject {
public:
    explicit TextChecker(TextView& view);
    ~TextChecker() override;

    // Reads every switch from the user defaults again.
    void applyUserDefaults();

    bool isContinuousSpellCheckingEnabled() const { return m_continuousSpellChecking; }
    void setContinuousSpellCheckingEnabled(bool enabled);
    bool isGrammarCheckingEnabled() const { return m_grammarChecking; }
    void setGrammarCheckingEnabled(bool enabled) { m_grammarChecking = enabled; }
    bool isAutomaticQuoteSubstitutionEnabled() const { return m_smartQuotes; }
    void setAutomaticQuoteSubstitutionEnabled(bool enabled) { m_smartQuotes = enabled; }
    bool isAutomaticDashSubstitutionEnabled() const { return m_smartDashes; }
    void setAutomaticDashSubstitutionEnabled(bool enabled) { m_smartDashes = enabled; }
    bool isAutomaticTextReplacementEnabled() const { return m_textReplacement; }
    void setAutomaticTextReplacementEnabled(bool enabled) { m_textReplacement = enabled; }
    bool isAutomaticSpellingCorrectionEnabled() const { return m_spellingCorrection; }
    void setAutomaticSpellingCorrectionEnabled(bool enabled) { m_spellingCorrection = enabled; }
    bool isAutomaticLinkDetectionEnabled() const { return m_linkDetection; }
    void setAutomaticLinkDetectionEnabled(bool enabled) { m_linkDetection = enabled; }
    bool smartInsertDeleteEnabled() const { return m_smartInsertDelete; }
    void setSmartInsertDeleteEnabled(bool enabled) { m_smartInsertDelete = enabled; }

    // Replacements made when a word ends ("(c)" -> "©" and the like); the client may set its own.
    QMap<QString, QString> textReplacements() const { return m_replacements; }
    void setTextReplacements(const QMap<QString, QString>& replacements) { m_replacements = replacements; }

    SpellChecker& spellChecker() const;

    // Marks the misspelt words of the paragraphs touching `range` (and clears the others' marks). The
    // word ending at `typingAt` is left alone: it is still being typed.
    void checkSpellingInRange(Range range, qint64 typingAt = NotFound);
    // The misspelt word at a character index; (NotFound, 0) when there is none.
    Range misspelledWordAt(qint64 index) const;
    // Replaces a word through the view's change protocol (an undo step of its own).
    bool replaceWord(Range word, const QString& replacement);
    void learnWord(Range word);
    void ignoreWord(Range word);

    // Hooks of the view.
    QString substituteTyping(const QString& text, qint64 location) const;
    void didType(const QString& text, qint64 caret);
    void textDidChange();
    void visibleRangeChanged();
    void addSpellingItemsToMenu(QMenu& menu, qint64 index);

private:
    void clearSpellingMarks();
    // Checks the words touching `range` (and one character either side) only.
    void checkWordsAround(Range range, qint64 typingAt);
    void markMisspelledWords(const QString& text, const QList<Range>& words, qint64 typingAt);
    void checkVisible();
    bool wordEnded(qint64 end);
    // Corrects a word typed earlier once its guesses have come, if it is still there as typed.
    void correctTypedWord(Range word, const QString& typed, const QStringList& guesses);

    TextView& m_view;
    bool m_continuousSpellChecking { true };
    bool m_grammarChecking { false };
    bool m_smartQuotes { false };
    bool m_smartDashes { false };
    bool m_textReplacement { true };
    bool m_spellingCorrection { true };
    bool m_linkDetection { false };
    bool m_smartInsertDelete { true };
    QMap<QString, QString> m_replacements;
    bool m_visibleCheckPending { false };
    bool m_substituting { false };
};

} // namespace qv
