#include "QVWP/tools/QXTextTools.h"

#include "QVWP/tools/QXSimpleMarkdownExpressionManager.h"

#include "platform/text/AttributeNames.h"
#include "platform/text/FontManager.h"

#include <QChar>

#include <algorithm>
#include <functional>
#include <ranges>

namespace {

constexpr char16_t Apostrophe = 0x0027;
constexpr char16_t QuotationMark = 0x0022;
constexpr char16_t LeftSingleQuote = 0x2018;
constexpr char16_t RightSingleQuote = 0x2019;
constexpr char16_t LeftDoubleQuote = 0x201C;
constexpr char16_t RightDoubleQuote = 0x201D;
constexpr char16_t Tab = 0x0009;

// The first-line indent a paragraph gets back from a removed tab when its style has no tab interval.
constexpr double FallbackFirstLineIndent = 0.5;

qv::Range clippedToText(qv::Range range, qint64 length)
{
    const qint64 location = std::clamp<qint64>(range.location, 0, length);
    return { location, std::clamp<qint64>(range.length, 0, length - location) };
}

// Makes one change through the view's change protocol (directly without a view); true when it was made.
// `replacement` is none for a change of attributes only.
bool changeText(QVTextViewInterface* view, qv::Range range, const std::optional<QString>& replacement, const std::function<void()>& apply)
{
    if (view && !view->shouldChangeTextInRange(range, replacement))
        return false;
    apply();
    if (view)
        view->didChangeText();
    return true;
}

// Runs `changes` in one editing batch of the storage, closing it also when they throw.
void inEditingBatch(qv::TextStorage& storage, const std::function<void()>& changes)
{
    storage.beginEditing();
    try {
        changes();
    } catch (...) {
        storage.endEditing();
        throw;
    }
    storage.endEditing();
}

bool hasItalicTrait(const qv::Value& fontValue)
{
    const qv::Font* font = fontValue.object<qv::Font>();
    return font && (qv::FontManager::sharedFontManager().traitsOfFont(*font) & qv::FontTrait::Italic);
}

// Calls `visit` for every run of the attribute `name` over `range` (each run clipped to the range), in
// order. `visit` may change attributes but not characters.
void forEachRunOfAttribute(const qv::TextStorage& storage, const QString& name, qv::Range range,
    const std::function<void(const qv::Value& value, qv::Range run)>& visit)
{
    qint64 position = range.location;
    while (position < range.end()) {
        qv::Range run;
        const qv::Value value = storage.attribute(name, position, &run, { position, range.end() - position });
        run = qv::Range::intersection(run, { position, range.end() - position });
        if (run.length <= 0)
            run = { position, 1 }; // a run always moves the walk on
        visit(value, run);
        position = run.end();
    }
}

// Sets every font of the range to `convert` of itself.
void convertFontsInRange(qv::TextStorage& storage, qv::Range range, const std::function<qv::Ref<qv::Font>(const qv::Font&)>& convert)
{
    forEachRunOfAttribute(storage, qv::FontAttributeName, range, [&](const qv::Value& value, qv::Range run) {
        if (const qv::Font* font = value.object<qv::Font>())
            storage.addAttribute(qv::FontAttributeName, convert(*font), run);
    });
}

// The paragraph walk of the leading-tab tools: each paragraph that meets the range, first to last.
// `handle` gets the paragraph range and its paragraph style (null without one) and answers how many
// characters it added to the paragraph (negative when it removed some).
void forEachParagraph(qv::TextStorage& storage, qv::Range range, const std::function<qint64(qv::Range paragraph, const qv::ParagraphStyle* style)>& handle)
{
    qint64 position = range.location;
    qint64 end = range.end();
    do {
        if (position >= storage.length())
            return; // the empty paragraph after a final line end has no characters and no style
        qv::Range paragraph = storage.paragraphRangeForRange({ position, 0 });
        const qv::Value style = storage.attribute(qv::ParagraphStyleAttributeName, paragraph.location);
        const qint64 added = handle(paragraph, style.object<qv::ParagraphStyle>());
        paragraph.length += added;
        end += added;
        position = paragraph.end();
    } while (position < end);
}

// Where `search` first lies inside `range` of the storage's text; -1 when it does not.
qint64 indexOfString(const qv::TextStorage& storage, const QString& search, qv::Range range)
{
    // The copy of the text must be gone before the next change, or every change would copy the text.
    const QString text = storage.string();
    const qint64 offset = QStringView(text).mid(range.location, range.length).indexOf(search);
    return offset < 0 ? -1 : range.location + offset;
}

using MatchList = QList<qv::TextCheckingResult>;

// Replaces each match of `expression` in `range` (last to first) by its group 2 in the font of the
// group's first character with `trait` added; a match whose group 2 is empty stays. Answers how many
// characters the replacements removed.
qv::Result<qint64> emphasiseMatches(const qv::RegularExpression& expression, quint64 trait, qv::Range range, qv::TextStorage& storage,
    QVTextViewInterface* view)
{
    qv::Result<MatchList> matches = expression.matchesInString(storage.string(), range);
    if (!matches)
        return qv::failure(matches.error());

    qint64 removed = 0;
    for (const qv::TextCheckingResult& match : std::views::reverse(*matches)) {
        const qv::Range inner = match.rangeAtIndex(2);
        if (match.numberOfRanges() != 3 || inner.location == qv::NotFound || inner.length == 0)
            continue;
        qv::Ref<qv::MutableAttributedString> emphasised = storage.attributedSubstringFromRange(inner)->mutableCopy();
        // Text without a font shows in the user font; emphasising it must not lose the emphasis.
        const qv::Font* font = emphasised->attribute(qv::FontAttributeName, 0).object<qv::Font>();
        qv::Ref<qv::Font> base = font ? qv::Ref<qv::Font>(const_cast<qv::Font&>(*font)) : qv::Font::userFontOfSize(0);
        emphasised->addAttribute(qv::FontAttributeName, qv::FontManager::sharedFontManager().convertFontToHaveTrait(*base, trait),
            { 0, emphasised->length() });
        if (changeText(view, match.range(), emphasised->string(), [&] { storage.replaceCharactersInRange(match.range(), *emphasised); }))
            removed += match.range().length - inner.length;
    }
    return removed;
}

} // namespace

char16_t QXTextTools::smartQuoteForQuote(char16_t quote, char16_t previous)
{
    if (quote != Apostrophe && quote != QuotationMark)
        return quote;
    const bool isDouble = quote == QuotationMark;
    bool opens = false;
    switch (previous) {
    case 0:
    case u'(':
    case u'[':
    case u'{':
    case u'<':
    case 0x00AB: // «
    case 0x300A: // 《
    case 0x3008: // 〈
        opens = true;
        break;
    case LeftSingleQuote:
        opens = isDouble;
        break;
    case LeftDoubleQuote:
        opens = !isDouble;
        break;
    default:
        // The platform's white space and line ends: space separators, tab to carriage return, U+0085, and
        // the line and paragraph separators.
        opens = QChar(previous).isSpace();
        break;
    }
    if (isDouble)
        return opens ? LeftDoubleQuote : RightDoubleQuote;
    return opens ? LeftSingleQuote : RightSingleQuote;
}

char16_t QXTextTools::quoteForSmartQuote(char16_t quote)
{
    switch (quote) {
    case LeftSingleQuote:
    case RightSingleQuote:
        return Apostrophe;
    case LeftDoubleQuote:
    case RightDoubleQuote:
        return QuotationMark;
    default:
        return quote;
    }
}

bool QXTextTools::changeToSmartQuotesInRange(qv::Range range, qv::TextStorage& storage, QVTextViewInterface* view, qv::Error*)
{
    range = clippedToText(range, storage.length());
    inEditingBatch(storage, [&] {
        char16_t previous = range.location > 0 ? storage.string().at(range.location - 1).unicode() : 0;
        for (qint64 index = range.location; index < range.end(); ++index) {
            const char16_t character = storage.string().at(index).unicode();
            if (character != Apostrophe && character != QuotationMark) {
                previous = character;
                continue;
            }
            const char16_t smart = smartQuoteForQuote(character, previous);
            const QString replacement(QChar { smart });
            changeText(view, { index, 1 }, replacement, [&] { storage.replaceCharactersInRange({ index, 1 }, replacement); });
            // The next quote pairs with this one also when the view kept the straight quote.
            previous = smart;
        }
    });
    return true;
}

bool QXTextTools::changeToStraightQuotesInRange(qv::Range range, qv::TextStorage& storage, QVTextViewInterface* view, qv::Error*)
{
    range = clippedToText(range, storage.length());
    for (qint64 index = range.location; index < range.end(); ++index) {
        const char16_t character = storage.string().at(index).unicode();
        const char16_t straight = quoteForSmartQuote(character);
        if (straight == character)
            continue;
        const QString replacement(QChar { straight });
        changeText(view, { index, 1 }, replacement, [&] { storage.replaceCharactersInRange({ index, 1 }, replacement); });
    }
    return true;
}

void QXTextTools::replaceItalicsWithUnderlineInRange(qv::Range range, qv::TextStorage& storage)
{
    storage.addAttribute(qv::UnderlineStyleAttributeName, qv::UnderlineStyle::Single, range);
    convertFontsInRange(storage, range, [](const qv::Font& font) {
        return qv::FontManager::sharedFontManager().convertFontToNotHaveTrait(font, qv::FontTrait::Italic);
    });
}

void QXTextTools::replaceUnderlineWithItalicsInRange(qv::Range range, qv::TextStorage& storage)
{
    storage.removeAttribute(qv::UnderlineStyleAttributeName, range);
    convertFontsInRange(storage, range, [](const qv::Font& font) {
        return qv::FontManager::sharedFontManager().convertFontToHaveTrait(font, qv::FontTrait::Italic);
    });
}

bool QXTextTools::changeToUnderlineInRange(qv::Range range, qv::TextStorage& storage, QVTextViewInterface* view, qv::Error*)
{
    range = clippedToText(range, storage.length());
    forEachRunOfAttribute(storage, qv::FontAttributeName, range, [&](const qv::Value& font, qv::Range run) {
        if (hasItalicTrait(font))
            changeText(view, run, std::nullopt, [&] { replaceItalicsWithUnderlineInRange(run, storage); });
    });
    return true;
}

bool QXTextTools::changeToItalicsInRange(qv::Range range, qv::TextStorage& storage, QVTextViewInterface* view, qv::Error*)
{
    range = clippedToText(range, storage.length());
    forEachRunOfAttribute(storage, qv::UnderlineStyleAttributeName, range, [&](const qv::Value& underline, qv::Range run) {
        if (underline.toInteger() != 0)
            changeText(view, run, std::nullopt, [&] { replaceUnderlineWithItalicsInRange(run, storage); });
    });
    return true;
}

qv::RefPtr<qv::TextTab> QXTextTools::firstTabStopOfType(qv::TextTab::Type type, const qv::ParagraphStyle& style)
{
    for (const qv::Ref<qv::TextTab>& tab : style.tabStops()) {
        if (tab->tabStopType() == type)
            return tab;
    }
    return nullptr;
}

// The tab goes at the start of each paragraph, also of a first paragraph the range starts inside: a
// leading tab belongs nowhere else. The indent moves into the style only when the tab was inserted, so a
// refused insertion leaves the paragraph's indent as it was.
bool QXTextTools::addLeadingTabsInRange(qv::Range range, qv::TextStorage& storage, QVTextViewInterface* view, qv::Error*)
{
    range = clippedToText(range, storage.length());
    forEachParagraph(storage, range, [&](qv::Range paragraph, const qv::ParagraphStyle* style) -> qint64 {
        if (!style || style->headerLevel() != 0)
            return 0;
        if (style->alignment() != qv::TextAlignment::Left && style->alignment() != qv::TextAlignment::Natural)
            return 0;
        const qint64 start = paragraph.location;
        if (storage.string().at(start) == QChar(Tab))
            return 0;

        qv::Ref<qv::MutableParagraphStyle> tabbed = style->mutableCopy();
        tabbed->setFirstLineHeadIndent(0);
        if (!firstTabStopOfType(qv::TextTab::Left, *style))
            tabbed->addTabStop(qv::TextTab::create(qv::TextTab::Left, style->firstLineHeadIndent()));

        const qv::Ref<qv::AttributedString> tab = qv::AttributedString::create(QString(QChar(Tab)), storage.attributesAtIndex(start));
        const QString tabText = tab->string();
        if (!changeText(view, { start, 0 }, tabText, [&] { storage.replaceCharactersInRange({ start, 0 }, *tab); }))
            return 0;
        const qv::Range grown { start, paragraph.length + 1 };
        changeText(view, grown, std::nullopt, [&] { storage.addAttribute(qv::ParagraphStyleAttributeName, tabbed->copy(), grown); });
        return 1;
    });
    return true;
}

bool QXTextTools::removeLeadingTabsInRange(qv::Range range, qv::TextStorage& storage, QVTextViewInterface* view, qv::Error*)
{
    range = clippedToText(range, storage.length());
    forEachParagraph(storage, range, [&](qv::Range paragraph, const qv::ParagraphStyle* style) -> qint64 {
        if (!style || style->headerLevel() != 0)
            return 0;
        const qint64 start = paragraph.location;
        if (storage.string().at(start) != QChar(Tab))
            return 0;

        qv::Ref<qv::MutableParagraphStyle> indented = style->mutableCopy();
        indented->setFirstLineHeadIndent(style->defaultTabInterval() != 0 ? style->defaultTabInterval() : FallbackFirstLineIndent);

        if (!changeText(view, { start, 1 }, QString(), [&] { storage.deleteCharactersInRange({ start, 1 }); }))
            return 0;
        const qv::Range shrunk { start, paragraph.length - 1 };
        if (shrunk.length > 0)
            changeText(view, shrunk, std::nullopt, [&] { storage.addAttribute(qv::ParagraphStyleAttributeName, indented->copy(), shrunk); });
        return -1;
    });
    return true;
}

bool QXTextTools::convertFromMarkdownSyntaxInRange(qv::Range range, qv::TextStorage& storage, QVTextViewInterface* view, qv::Error* error)
{
    range = clippedToText(range, storage.length());
    const qv::RefPtr<QXSimpleMarkdownExpressionManager> manager = QXSimpleMarkdownExpressionManager::sharedManager();
    const auto bold = manager ? manager->boldExpression() : std::nullopt;
    const auto italic = manager ? manager->italicExpression() : std::nullopt;
    if (!bold || !italic) {
        qv::setError(error, qv::Error(qv::ErrorDomain::Cocoa, qv::RegularExpression::InvalidPatternErrorCode, QStringLiteral("The Markdown emphasis rules are not available.")));
        return false;
    }

    bool converted = true;
    inEditingBatch(storage, [&] {
        for (const auto& [expression, trait] : { std::pair { &*bold, qv::FontTrait::Bold }, std::pair { &*italic, qv::FontTrait::Italic } }) {
            qv::Result<qint64> removed = emphasiseMatches(*expression, trait, range, storage, view);
            if (!removed) {
                qv::setError(error, removed.error());
                converted = false;
                return;
            }
            range.length -= *removed;
        }
    });
    return converted;
}

bool QXTextTools::replaceOccurrencesOfString(const QString& search, const QString& replacement, qv::Range range, qv::TextStorage& storage,
    QVTextViewInterface* view, qv::Error*)
{
    range = clippedToText(range, storage.length());
    if (search.isEmpty())
        return true;
    const qint64 delta = replacement.size() - search.size();
    qint64 position = range.location;
    qint64 end = range.end();
    while (position < end) {
        const qint64 found = indexOfString(storage, search, { position, end - position });
        if (found < 0)
            break;
        const qv::Range occurrence { found, search.size() };
        if (changeText(view, occurrence, replacement, [&] { storage.replaceCharactersInRange(occurrence, replacement); })) {
            position = found + replacement.size();
            end += delta;
        } else {
            position = occurrence.end();
        }
    }
    return true;
}
