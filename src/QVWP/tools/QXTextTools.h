#pragma once

// Rewrites of a range of text: typographic and straight quotes, italics and underlining, leading tabs of
// body paragraphs, Markdown emphasis and plain find-and-replace.
//
// Every tool takes the range, the storage, an optional text view and an optional error out-parameter.
// With a view each change goes through its change protocol: the view is asked `shouldChangeTextInRange`
// (no replacement for a change of attributes only), the storage is changed only when it agrees, and then
// the view hears `didChangeText`, so the change is recorded for undo and seen as the user's. A refused
// change is simply not made and the tool goes on. Without a view the storage is changed directly.
//
// A range reaching past the text is cut to the text. The tools answer true; only the Markdown conversion
// can fail (its rules are missing, or a rule took too long on this text), and then it answers false
// with the error, keeping the text as far as it got.

#include "QVWP/textobjects/QVTextViewInterface.h"

#include "platform/foundation/Error.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/TextStorage.h"

class QXTextTools {
public:
    QXTextTools() = delete;

    // Straight quotes (U+0027, U+0022) in the range become opening or closing typographic quotes, chosen
    // by the character before each one. The changes form one editing batch.
    [[nodiscard]] static bool changeToSmartQuotesInRange(qv::Range range, qv::TextStorage& storage, QVTextViewInterface* view, qv::Error* error = nullptr);
    // Typographic quotes in the range become straight, one change at a time.
    [[nodiscard]] static bool changeToStraightQuotesInRange(qv::Range range, qv::TextStorage& storage, QVTextViewInterface* view, qv::Error* error = nullptr);

    // Italic type in the range becomes upright type with a single underline.
    [[nodiscard]] static bool changeToUnderlineInRange(qv::Range range, qv::TextStorage& storage, QVTextViewInterface* view, qv::Error* error = nullptr);
    // Underlined type in the range becomes italic, not underlined.
    [[nodiscard]] static bool changeToItalicsInRange(qv::Range range, qv::TextStorage& storage, QVTextViewInterface* view, qv::Error* error = nullptr);

    // Left-aligned body paragraphs (header level 0) that meet the range and do not start with a tab get a
    // leading tab in place of their first-line indent, which becomes a left tab stop when the paragraph
    // has no left tab stop.
    [[nodiscard]] static bool addLeadingTabsInRange(qv::Range range, qv::TextStorage& storage, QVTextViewInterface* view, qv::Error* error = nullptr);
    // Body paragraphs that meet the range and start with a tab lose it and get a first-line indent of
    // their default tab interval (0.5 when that is 0).
    [[nodiscard]] static bool removeLeadingTabsInRange(qv::Range range, qv::TextStorage& storage, QVTextViewInterface* view, qv::Error* error = nullptr);

    // Markdown bold and italic markup (the simple-Markdown definitions) becomes bold and italic type; bold
    // first, then italic, each from the last match to the first. One editing batch.
    [[nodiscard]] static bool convertFromMarkdownSyntaxInRange(qv::Range range, qv::TextStorage& storage, QVTextViewInterface* view, qv::Error* error = nullptr);

    // Every occurrence of `search` in the range (exact UTF-16 units) is replaced by `replacement`; the
    // search goes on after the inserted text, so a replacement holding the search string is not searched
    // again. An empty search string finds nothing.
    [[nodiscard]] static bool replaceOccurrencesOfString(const QString& search, const QString& replacement, qv::Range range, qv::TextStorage& storage,
        QVTextViewInterface* view, qv::Error* error = nullptr);

    // The typographic form of a straight quote after `previous` (0 at the start of the text): opening after
    // a blank or line end, an opening bracket or angle quote, or an opening quote of the other kind;
    // closing otherwise. Other characters come back unchanged.
    static char16_t smartQuoteForQuote(char16_t quote, char16_t previous);
    // The straight form of a typographic quote; other characters come back unchanged.
    static char16_t quoteForSmartQuote(char16_t quote);

    // A single underline over the range, then every font of the range without its italic trait.
    static void replaceItalicsWithUnderlineInRange(qv::Range range, qv::TextStorage& storage);
    // No underline over the range, then every font of the range with the italic trait (characters without
    // a font keep having none).
    static void replaceUnderlineWithItalicsInRange(qv::Range range, qv::TextStorage& storage);

    // The first tab stop of that type among the style's tab stops; none when there is none.
    static qv::RefPtr<qv::TextTab> firstTabStopOfType(qv::TextTab::Type type, const qv::ParagraphStyle& style);
};
