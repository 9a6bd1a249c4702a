// Formatting commands of the text view: bold, italic, underline, alignment, and the case of words. Attribute changes
// go through the change protocol with no replacement strings, so they are vetoed and undone like edits.

#include "platform/ui/textview/TextView.h"
#include "platform/ui/textview/TextViewFontCommands.h"

#include "platform/foundation/CaseMapping.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/UndoManager.h"
#include "platform/foundation/WordBoundaries.h"
#include "platform/layout/TextLayoutFormats.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Color.h"
#include "platform/text/Font.h"
#include "platform/text/FontManager.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/panels/FontPanel.h"
#include "platform/ui/responder/UserInterfaceItem.h"
#include "platform/ui/textview/TextViewCommandRegistry.h"

#include <QApplication>

namespace qv {

namespace {

// The selected ranges that hold characters; none when only the insertion point is there.
QList<Range> nonEmptySelection(const TextView& view)
{
    QList<Range> ranges;
    // These are the ranges the user may change, so a view that can't be edited gives none, and
    // during input method composition the marked text stands in for the selection.
    for (Range range : view.rangesForUserTextChange()) {
        if (range.length > 0)
            ranges.append(range);
    }
    return ranges;
}

// Runs one attribute command as a single undo step. The protocol call must come before the first
// edit, because it copies the old text of the ranges for undo and lets the delegate veto. `change`
// is called once per range and may alter attributes only: the ranges are not shifted between
// calls. `actionName` comes in unlocalized and is localized here.
void changeAttributes(TextView& view, const QList<Range>& ranges, const QString& actionName,
    const std::function<void(TextStorage&, Range)>& change)
{
    if (ranges.isEmpty() || !view.shouldChangeTextInRanges(ranges, std::nullopt))
        return QApplication::beep();
    TextStorage& storage = *view.textStorage();
    // One editing group for all the ranges, so the storage handles them as one change.
    storage.beginEditing();
    for (Range range : ranges)
        change(storage, range);
    storage.endEditing();
    // The name goes on after the protocol call has registered the undo step, so that it names this
    // step.
    if (view.undoManager())
        view.undoManager()->setActionName(localizedString(actionName));
    view.didChangeText();
}

// Toggles underlining. The first selected character decides for the whole selection: if it is
// underlined, every range loses the attribute, otherwise every range gets the value 1, even where
// parts already had it.
void underline(TextView& view)
{
    const QList<Range> ranges = nonEmptySelection(view);
    if (ranges.isEmpty()) {
        // With only the insertion point, the next typed text is (or is no longer) underlined.
        ValueDictionary typing = view.typingAttributes();
        if (typing.value(UnderlineStyleAttributeName).toInteger() != 0)
            typing.remove(UnderlineStyleAttributeName);
        else
            typing.insert(UnderlineStyleAttributeName, qint64(1));
        view.setTypingAttributes(typing);
        return;
    }
    const bool on = view.textStorage()->attribute(UnderlineStyleAttributeName, ranges.first().location).toInteger() == 0;
    changeAttributes(view, ranges, QStringLiteral("Underline"), [on](TextStorage& storage, Range range) {
        if (on)
            storage.addAttribute(UnderlineStyleAttributeName, qint64(1), range);
        else
            storage.removeAttribute(UnderlineStyleAttributeName, range);
    });
}

// The font in `attributes`, or the user font at the default size when they name none, so callers
// need no null check.
Ref<Font> fontIn(const ValueDictionary& attributes)
{
    if (auto* font = attributes.value(FontAttributeName).object<Font>())
        return Ref<Font>(*font);
    return Font::userFontOfSize(Font::DefaultSize);
}

// Sets the alignment of every paragraph the selection touches. The value is a template parameter
// so that each command in the table below is a plain function taking just the view.
template<qint64 Alignment>
void align(TextView& view)
{
    TextStorage& storage = *view.textStorage();
    QList<Range> paragraphs;
    // Whole paragraphs, not the selected characters: a bare insertion point in the middle of a
    // line still aligns all of its paragraph.
    for (Range range : view.selectedRanges())
        paragraphs.append(storage.paragraphRangeForRange(range));
    // An empty paragraph has no character to carry a style, so the alignment goes into the typing
    // attributes and takes effect with the next typed text. The length test comes first, so an
    // empty text never gets to the second one.
    if (storage.length() == 0 || paragraphs.first().length == 0) {
        ValueDictionary typing = view.typingAttributes();
        // The style is changed on a mutable copy, since the original may be shared by other text;
        // the other paragraph settings are kept.
        Ref<MutableParagraphStyle> style = TextLayoutFormats::paragraphStyleForAttributes(typing).mutableCopy();
        style->setAlignment(Alignment);
        typing.insert(ParagraphStyleAttributeName, Value(Ref<ParagraphStyle>(style->copy())));
        view.setTypingAttributes(typing);
        return;
    }
    changeAttributes(view, paragraphs, QStringLiteral("Set Alignment"), [](TextStorage& text, Range range) {
        // Each paragraph range starts from the style at its own first character, so paragraphs
        // with different indents or spacing keep them and differ from before only in alignment.
        Ref<MutableParagraphStyle> style = TextLayoutFormats::paragraphStyleForAttributes(text.attributesAtIndex(range.location)).mutableCopy();
        style->setAlignment(Alignment);
        text.addAttribute(ParagraphStyleAttributeName, Value(Ref<ParagraphStyle>(style->copy())), range);
    });
}

// Replaces the selected text, or the word at the insertion point, by what `Transform` makes of it.
// Unlike the attribute commands this changes characters, so it gives the protocol replacement
// strings and doesn't go through changeAttributes.
template<QString (*Transform)(const QString&)>
void changeCaseOfWords(TextView& view)
{
    TextStorage& storage = *view.textStorage();
    QList<Range> ranges = nonEmptySelection(view);
    if (ranges.isEmpty()) {
        // At the end of the text the insertion point has no character after it, so the index is
        // held to the last one: in a text of 3 characters, position 3 looks up index 2. An empty
        // text gives index 0.
        Range word = WordBoundaries(storage.string()).wordAtIndex(std::min(view.selectedRange().location, std::max<qint64>(0, storage.length() - 1)));
        if (word.location == NotFound)
            return QApplication::beep();
        ranges = { word };
    }
    // The replacements are worked out before asking, because the protocol uses their lengths to
    // record where the ranges will stand for undo.
    QStringList replacements;
    for (Range range : ranges)
        replacements.append(Transform(storage.string().mid(range.location, range.length)));
    if (!view.shouldChangeTextInRanges(ranges, replacements))
        return QApplication::beep();
    storage.beginEditing();
    // Last range first, so a replacement of another length can't move the ranges still to be done.
    // With ranges at 0 (length 3) and 5, a first replacement of 4 characters made first would push
    // the second range to 6. Each replacement takes the attributes of its range's first character.
    for (qsizetype i = ranges.size() - 1; i >= 0; --i)
        storage.replaceCharactersInRange(ranges[i], replacements[i], storage.attributesAtIndex(ranges[i].location));
    storage.endEditing();
    view.didChangeText();
}

// These give the case mappings the exact signature that changeCaseOfWords takes as its template
// argument.
QString upper(const QString& text) { return CaseMapping::uppercase(text); }
QString lower(const QString& text) { return CaseMapping::lowercase(text); }
QString capitalized(const QString& text) { return CaseMapping::capitalized(text); }

// Selector names and the functions that answer them, handed over when this object is constructed
// at static initialization. The numbers given to align go to setAlignment unchanged, so they must
// stay in step with its values.
const TextViewCommandRegistration formattingCommands {
    { "underline:", &underline },
    { "alignLeft:", &align<0> },
    { "alignRight:", &align<1> },
    { "alignCenter:", &align<2> },
    { "alignJustified:", &align<3> },
    { "alignNatural:", &align<4> },
    { "uppercaseWord:", &changeCaseOfWords<&upper> },
    { "lowercaseWord:", &changeCaseOfWords<&lower> },
    { "capitalizeWord:", &changeCaseOfWords<&capitalized> },
};

} // namespace

void addFontTrait(TextView& view, QObject* sender)
{
    // A null sender, or one that is no user interface item, gives a null `item` and so trait 0,
    // which only beeps. Masking the tag drops bits other than bold and italic.
    const auto* item = dynamic_cast<const UserInterfaceItem*>(sender);
    const quint64 trait = item ? quint64(item->tag()) & (FontTrait::Bold | FontTrait::Italic) : 0;
    if (trait == 0 || !view.isEditable() || !view.textStorage())
        return QApplication::beep();
    const FontManager& fonts = FontManager::sharedFontManager();
    const auto convert = [&](const Font& font, bool on) { return on ? fonts.convertFontToHaveTrait(font, trait) : fonts.convertFontToNotHaveTrait(font, trait); };
    const QList<Range> ranges = nonEmptySelection(view);
    if (ranges.isEmpty()) {
        // Reads the font the next typed text would have, flips the trait and stores the result
        // back; the text and the undo stack are untouched.
        ValueDictionary typing = view.typingAttributes();
        const Ref<Font> font = fontIn(typing);
        typing.insert(FontAttributeName, Value(convert(*font, !(fonts.traitsOfFont(*font) & trait))));
        view.setTypingAttributes(typing);
        return;
    }
    // One decision for the whole selection, from its first character, as the menu's state shows it.
    const bool on = !(fonts.traitsOfFont(*fontIn(view.textStorage()->attributesAtIndex(ranges.first().location))) & trait);
    changeAttributes(view, ranges, trait == FontTrait::Bold ? QStringLiteral("Bold") : QStringLiteral("Italic"), [&](TextStorage& storage, Range range) {
        // The runs are collected first and changed afterwards, because adding attributes while
        // enumerating would alter the runs being walked. Each run converts its own font, so mixed
        // families and sizes in the selection survive.
        QList<std::pair<Range, Ref<Font>>> runs;
        storage.enumerateAttribute(FontAttributeName, range, 0, [&](const Value& value, Range run, bool&) {
            const auto* font = value.object<Font>();
            runs.append({ run, convert(font ? *font : *Font::userFontOfSize(Font::DefaultSize), on) });
        });
        for (const auto& [run, font] : runs)
            storage.addAttribute(FontAttributeName, Value(font), run);
    });
}

namespace {

// The selection's first character's attributes, or the typing attributes at the insertion point.
ValueDictionary selectionAttributes(const TextView& view)
{
    const QList<Range> ranges = nonEmptySelection(view);
    return ranges.isEmpty() ? view.typingAttributes() : view.textStorage()->attributesAtIndex(ranges.first().location);
}

// Gives the selection (or the typing attributes) the value `change` makes of each run's `name` attribute.
void changeRuns(TextView& view, const QString& name, const QString& actionName, const std::function<Value(const Value&)>& change)
{
    // This check also protects the storage access behind it; without a storage there is nothing to
    // restyle.
    if (!view.isEditable() || !view.textStorage())
        return QApplication::beep();
    const QList<Range> ranges = nonEmptySelection(view);
    if (ranges.isEmpty()) {
        ValueDictionary typing = view.typingAttributes();
        // `change` is also called when the attribute is missing, here and for runs without it, so
        // it must cope with a value that holds no object.
        typing.insert(name, change(typing.value(name)));
        view.setTypingAttributes(typing);
        return;
    }
    changeAttributes(view, ranges, actionName, [&](TextStorage& storage, Range range) {
        QList<std::pair<Range, Value>> runs;
        storage.enumerateAttribute(name, range, 0, [&](const Value& value, Range run, bool&) { runs.append({ run, change(value) }); });
        for (const auto& [run, value] : runs)
            storage.addAttribute(name, value, run);
    });
}

} // namespace

void orderFrontFontPanel(TextView& view)
{
    FontPanel& panel = FontPanel::shared();
    panel.setPanelFont(fontIn(selectionAttributes(view))->toQFont(), false);
    panel.orderFront();
}

// Gives each run the panel's family, bold, italic and size. A bold 12 point run with the panel on
// another family, italic, 14 points, becomes that family, not bold, italic, 14 points. The family
// goes first, so the traits are then set on a font of the new family.
void changeFont(TextView& view)
{
    const QFont chosen = FontPanel::shared().panelFont();
    const FontManager& fonts = FontManager::sharedFontManager();
    changeRuns(view, FontAttributeName, QStringLiteral("Set Font"), [&](const Value& value) {
        const auto* font = value.object<Font>();
        Ref<Font> changed = fonts.convertFontToFamily(font ? *font : *Font::userFontOfSize(Font::DefaultSize), chosen.family());
        for (const auto& [trait, on] : { std::pair { quint64(FontTrait::Bold), chosen.bold() }, std::pair { quint64(FontTrait::Italic), chosen.italic() } })
            changed = on ? fonts.convertFontToHaveTrait(*changed, trait) : fonts.convertFontToNotHaveTrait(*changed, trait);
        // QFont reports -1 here when its size was set in pixels; the run then keeps its own size.
        if (chosen.pointSizeF() > 0)
            changed = fonts.convertFontToSize(*changed, chosen.pointSizeF());
        return Value(changed);
    });
}

void orderFrontColorPanel(TextView& view)
{
    ColorPanel& panel = ColorPanel::shared();
    panel.setActiveWell(nullptr);
    // Text without a colour of its own leaves the panel on the colour it already shows.
    if (const auto* color = selectionAttributes(view).value(ForegroundColorAttributeName).object<Color>())
        panel.setColor(color->toQColor());
    panel.orderFront();
}

void changeColor(TextView& view)
{
    const Ref<Color> chosen = Color::colorWithQColor(ColorPanel::shared().color());
    // The old value is ignored: all runs get the same colour, whatever they had.
    changeRuns(view, ForegroundColorAttributeName, QStringLiteral("Set Color"), [&](const Value&) { return Value(chosen); });
}

} // namespace qv
