// The commands the rollover text view adds, their validation, the text-checking switches and the
// developer actions.

#include "QVAppKit/editors/editor/rollover/QVDateSpanDialogController.h"
#include "QVAppKit/editors/pages/QVPage.h"
#include "QVAppKit/editors/pages/choosers/QXPageNumberFormatChooser.h"
#include "QVAppKit/editors/editor/rollover/QXRolloverTextView.h"
#include "QVAppKit/editors/editor/rollover/QXRolloverTextViewDelegate.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVPageNumberField.h"
#include "QVWP/textobjects/QVTextSpan.h"
#include "QVWP/tools/Titlecase.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/layout/LayoutManager.h"
#include "platform/layout/TextContainer.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Font.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/menu/MenuItem.h"
#include "platform/ui/panels/Sheet.h"
#include "platform/ui/responder/Application.h"
#include "platform/ui/textview/TextChecker.h"
#include "platform/ui/textview/TextViewContainers.h"

#include <QDebug>
#include <QFontMetricsF>
#include <QScrollArea>
#include <QScrollBar>

using qv::Range;

namespace {

// One text-checking switch: how the view reads it, how the application's delegate takes it, how the
// view sets it on itself.
struct CheckingSwitch {
    // The name without a colon, and the key that registerActions, validateMenuItem and
    // toggleTextChecking all use for the row.
    const char* action;
    bool (qv::TextChecker::*get)() const;
    // Answers true when the application's delegate took the value; the view's own setter is then
    // not called.
    bool (QXApplicationTextChecking::*applicationSetter)(bool);
    void (qv::TextChecker::*set)(bool);
};

// Registration, menu validation and toggling all loop over this table, so a new row is enough to
// add a switch to the three of them. The application's setter in the first row says "SmartQuote"
// where the checker says "AutomaticQuote"; both belong to the same switch.
const CheckingSwitch checkingSwitches[] = {
    { "toggleAutomaticQuoteSubstitution", &qv::TextChecker::isAutomaticQuoteSubstitutionEnabled,
        &QXApplicationTextChecking::setSmartQuoteSubstitutionEnabled, &qv::TextChecker::setAutomaticQuoteSubstitutionEnabled },
    { "toggleAutomaticSpellingCorrection", &qv::TextChecker::isAutomaticSpellingCorrectionEnabled,
        &QXApplicationTextChecking::setAutomaticSpellingCorrectionEnabled, &qv::TextChecker::setAutomaticSpellingCorrectionEnabled },
    { "toggleAutomaticDashSubstitution", &qv::TextChecker::isAutomaticDashSubstitutionEnabled,
        &QXApplicationTextChecking::setAutomaticDashSubstitutionEnabled, &qv::TextChecker::setAutomaticDashSubstitutionEnabled },
    { "toggleAutomaticTextReplacement", &qv::TextChecker::isAutomaticTextReplacementEnabled,
        &QXApplicationTextChecking::setAutomaticTextReplacementEnabled, &qv::TextChecker::setAutomaticTextReplacementEnabled },
    { "toggleAutomaticLinkDetection", &qv::TextChecker::isAutomaticLinkDetectionEnabled,
        &QXApplicationTextChecking::setAutomaticLinkDetectionEnabled, &qv::TextChecker::setAutomaticLinkDetectionEnabled },
    { "toggleGrammarChecking", &qv::TextChecker::isGrammarCheckingEnabled, &QXApplicationTextChecking::setGrammarCheckingEnabled,
        &qv::TextChecker::setGrammarCheckingEnabled },
    { "toggleContinuousSpellChecking", &qv::TextChecker::isContinuousSpellCheckingEnabled,
        &QXApplicationTextChecking::setContinuousSpellCheckingEnabled, &qv::TextChecker::setContinuousSpellCheckingEnabled },
    { "toggleSmartInsertDelete", &qv::TextChecker::smartInsertDeleteEnabled, &QXApplicationTextChecking::setSmartInsertDeleteEnabled,
        &qv::TextChecker::setSmartInsertDeleteEnabled },
};

// The view that stands for the whole text when several views share one layout manager.
QXRolloverTextView& firstTextViewOf(QXRolloverTextView& view)
{
    // Falls back to the view itself when it has no layout manager, when the manager has no
    // containers, or when the first container's view is of another class and the cast gives null.
    qv::LayoutManager* manager = view.layoutManager();
    if (manager && !manager->textContainers().isEmpty()) {
        if (auto* first = dynamic_cast<QXRolloverTextView*>(manager->textContainers().first()->textView()))
            return *first;
    }
    return view;
}

} // namespace

void QXRolloverTextView::registerActions()
{
    auto add = [this](const char* action, void (QXRolloverTextView::*command)(QObject*)) {
        addActionHandler(QString::fromLatin1(action), [this, command](QObject* sender) { (this->*command)(sender); });
    };
    add("insertDateTime", &QXRolloverTextView::insertDateTime);
    add("insertPageNumber", &QXRolloverTextView::insertPageNumber);
    add("insertImage", &QXRolloverTextView::insertImage);
    add("orderFrontLinkPanel", &QXRolloverTextView::orderFrontLinkPanel);
    add("removeLink", &QXRolloverTextView::removeLink);
    add("titlecaseWord", &QXRolloverTextView::titlecaseWord);
    // Each row gets its own handler, which carries the action name and lets toggleTextChecking
    // find the row again.
    for (const CheckingSwitch& toggle : checkingSwitches) {
        const QString action = QString::fromLatin1(toggle.action);
        addActionHandler(action, [this, action](QObject*) { toggleTextChecking(action); });
    }
    addActionHandler(QStringLiteral("dumpTextStorage"), [this](QObject*) { qInfo().noquote() << dumpTextStorage(); });
    addActionHandler(QStringLiteral("dumpUndoStack"), [](QObject*) {});
    addActionHandler(QStringLiteral("dumpRedoStack"), [](QObject*) {});
    addActionHandler(QStringLiteral("logLineFragmentRect"), [this](QObject*) { qInfo().noquote() << logLineFragmentRect(); });
}

// Answers whether the item is enabled and, for the checking switches, also sets its check mark.
// Names this class does not know go on to TextView, so a new action needs its rule placed before
// that last call.
bool QXRolloverTextView::validateMenuItem(qv::MenuItem& item)
{
    const QString action = item.action();
    if (action == QLatin1String("insertImage")) {
        QXRolloverTextViewDelegate* hooks = rolloverDelegate();
        return hooks && hooks->qvTextViewCanInsertImage(*this) && !m_isHeaderFooter;
    }
    // The link panel and the page number exclude each other: the first is for body text only, the
    // second for headers and footers only.
    if (action == QLatin1String("orderFrontLinkPanel"))
        return !m_isHeaderFooter && isEditable();
    if (action == QLatin1String("insertPageNumber"))
        return m_isHeaderFooter && isEditable();
    if (action == QLatin1String("insertDateTime") || action == QLatin1String("removeLink") || action == QLatin1String("titlecaseWord"))
        return isEditable();
    for (const CheckingSwitch& toggle : checkingSwitches) {
        if (action == QLatin1String(toggle.action)) {
            // The mark shows the value read from the view's checker at the time of validation. The
            // item stays enabled even when the view is not editable, since a switch changes no
            // text.
            item.setState((textChecker().*toggle.get)() ? qv::ControlState::On : qv::ControlState::Off);
            return true;
        }
    }
    return TextView::validateMenuItem(item);
}

// Scrolling the pages ----------------------------------------------------------------------------------

bool QXRolloverTextView::scrollEnclosingDocument(const QString& selector)
{
    // Moving the caret to the start shows the top of the first page, not only its first line.
    const bool moveToStart = selector == u"moveToBeginningOfDocument:";
    // These selectors end in a colon, unlike the action names compared in validateMenuItem.
    const bool moveToEnd = selector == u"moveToEndOfDocument:";
    const bool toStart = moveToStart || selector == u"scrollToBeginningOfDocument:";
    if (m_isHeaderFooter || (!toStart && !moveToEnd && selector != u"scrollToEndOfDocument:"))
        return false;
    // The scroll view around this view, when it shows another view (the pages) holding this one.
    QScrollArea* area = qv::enclosingDocumentArea(*this);
    // When the area's widget is this very view there are no pages around it to scroll, and the
    // command is left to the caller.
    if (!area || area->widget() == this)
        return false;
    QScrollBar* bar = area->verticalScrollBar();
    // Only four selectors get this far, so toStart being false means one of the two end commands.
    // For example, "scrollToEndOfDocument:" goes to the maximum and returns true, while
    // "moveToEndOfDocument:" goes there too but returns false, because its caret has yet to move.
    bar->setValue(toStart ? bar->minimum() : bar->maximum());
    // The caret then moves as in any view: the view of the page that holds it takes it.
    return !moveToStart && !moveToEnd;
}

// Fixed text, dates and page numbers ------------------------------------------------------------------

bool QXRolloverTextView::insertTextWithSpan(const QString& text, const qv::Value& span)
{
    qv::TextStorage* storage = textStorage();
    // A location of NotFound means the user may change nothing here; it has to be caught before
    // the range is used on the storage.
    const Range range = rangeForUserTextChange();
    if (!storage || range.location == qv::NotFound)
        return false;
    // Starts from the typing attributes, so the inserted text looks like text typed at the caret
    // and differs only by its span.
    qv::ValueDictionary attributes = typingAttributes();
    attributes.insert(QVTextSpanAttributeName, span);
    // Permission is asked before the storage is touched and didChangeText follows only after a
    // real change. A refusal therefore leaves text and selection as they were, and the caller gets
    // false.
    if (!shouldChangeTextInRange(range, text))
        return false;
    storage->replaceCharactersInRange(range, text, attributes);
    // The caret goes behind the new text, counted from the start of the replaced range: replacing
    // range {10, 4} with 8 characters puts it at 18.
    TextView::setSelectedRange({ range.location + text.size(), 0 });
    didChangeText();
    return true;
}

bool QXRolloverTextView::insertFixedSpanText(const QString& text)
{
    // Every insertion makes a span of its own, so two dates inserted side by side do not share one
    // object.
    qv::Ref<QVTextSpan> span = qv::make<QVTextSpan>();
    span->setEditable(false);
    return insertTextWithSpan(text, qv::Value(span));
}

void QXRolloverTextView::insertDateTime(QObject*)
{
    auto* dialog = new QVDateSpanDialogController(this);
    // The sheet works on the header or footer being edited: taking the focus does not end that editing.
    dialog->setProperty(QVKeepsHeaderFooterEditingProperty, m_isHeaderFooter);
    // Kept while the sheet is up and cleared in the callback, before the dialog is deleted.
    m_dateSpanDialog = dialog;
    // The sheet's callback may run after the view is gone; the QPointer then reads as null and
    // nothing is inserted.
    QPointer<QXRolloverTextView> self(this);
    qv::beginSheet(window(), dialog, [self, dialog](int code) {
        // Code 1 is the only result that inserts. The time is read when the sheet ends, not when
        // it opens.
        if (self && code == 1)
            self->insertFixedSpanText(dialog->dateStringForDate(QDateTime::currentDateTime()));
        if (self)
            self->m_dateSpanDialog = nullptr;
        // Runs for every result code, even when the view no longer exists. deleteLater leaves the
        // dialog alive until control is back in the event loop, so the callback can still use it.
        dialog->deleteLater();
    });
}

bool QXRolloverTextView::insertPageNumberField(const QString& numberFormat)
{
    // A view without a page shows "#": the field's "no page number".
    const qint64 page = m_pageNumber < 0 ? qint64(QVPageNumberField::NoPage) : m_pageNumber;
    qv::Ref<QVPageNumberField> field = qv::make<QVPageNumberField>(page);
    // The format must be set before the text is made below, since the same field supplies both the
    // visible string and the span value. An empty format leaves the field's default.
    if (!numberFormat.isEmpty())
        field->setNumFormat(numberFormat);
    return insertTextWithSpan(field->stringValueForPageNumber(page), qv::Value(field));
}

void QXRolloverTextView::insertPageNumber(QObject*)
{
    // Tested here as well as in validateMenuItem, so the command does nothing in body text even
    // when it arrives without menu validation.
    if (!m_isHeaderFooter)
        return;
    auto* chooser = new QXPageNumberFormatChooser(this);
    // The sheet works on the header or footer being edited: taking the focus does not end that editing.
    chooser->setProperty(QVKeepsHeaderFooterEditingProperty, true);
    QPointer<QXRolloverTextView> self(this);
    qv::beginSheet(window(), chooser, [self, chooser](int code) {
        // As in insertDateTime, the view is checked before use and only code 1 inserts; the
        // chooser is released whatever the result.
        if (self && code == 1)
            self->insertPageNumberField(chooser->numberFormat());
        chooser->deleteLater();
    });
}

void QXRolloverTextView::insertImage(QObject* sender)
{
    // Without a delegate that can insert images the command does nothing. The insertion is handed
    // the first view of the layout manager, which stands for the whole text.
    if (QXRolloverTextViewDelegate* hooks = rolloverDelegate(); hooks && hooks->qvTextViewCanInsertImage(*this))
        hooks->qvTextViewInsertImage(firstTextViewOf(*this), sender);
}

// Links ----------------------------------------------------------------------------------------------

void QXRolloverTextView::orderFrontLinkPanel(QObject*)
{
    if (m_isHeaderFooter)
        return;
    // Goes through the delegate's general command hook, whose selector has a trailing colon
    // although the action is registered without one.
    if (qv::TextViewDelegate* owner = delegate(); owner && owner->textViewDoCommandBySelector(firstTextViewOf(*this), QStringLiteral("orderFrontLinkPanel:")))
        return;
    // No link panel of the view's own: links are made by the owner's link manager.
}

void QXRolloverTextView::removeLink(QObject*)
{
    qv::TextStorage* storage = textStorage();
    const Range selection = rangeForUserTextChange();
    // The attributes are read at the first selected character, so there must be one. In a text of
    // 20 characters a caret at 20 stops here, as does any position in an empty text.
    if (!storage || selection.location == qv::NotFound || selection.location >= storage->length())
        return;
    // Searching within the full text lets the runs reach past the selection: a caret inside a link
    // is enough to remove the link. Only the character at the selection's start decides which link
    // that is.
    const Range whole = fullRange();
    Range linkRun;
    const qv::Value link = storage->attribute(qv::LinkAttributeName, selection.location, &linkRun, whole);
    // Both runs are looked up before either is removed. Removing an attribute moves no characters,
    // so spanRun still fits after the link has gone.
    Range spanRun;
    const qv::Value span = storage->attribute(QVTextSpanAttributeName, selection.location, &spanRun, whole);
    // Passing nullopt in place of a string announces a change of attributes only. Link and span
    // each have their own permission and notification, so a refusal of one does not hold back the
    // other.
    if (!link.isNull() && shouldChangeTextInRange(linkRun, std::nullopt)) {
        storage->removeAttribute(qv::LinkAttributeName, linkRun);
        didChangeText();
    }
    if (!span.isNull() && shouldChangeTextInRange(spanRun, std::nullopt)) {
        storage->removeAttribute(QVTextSpanAttributeName, spanRun);
        didChangeText();
    }
}

// Title case -----------------------------------------------------------------------------------------

void QXRolloverTextView::titlecaseWord(QObject*)
{
    qv::TextStorage* storage = textStorage();
    if (!isEditable() || !storage)
        return;
    // Each selected range grows to whole words at both ends (a caret to the word around it).
    const QString& string = storage->string();
    // The apostrophe counts as part of a word, so "don't" is taken whole. Indexes outside the text
    // answer false, which is what stops the two loops below at the ends of the text.
    const auto inWord = [&](qint64 index) { return index >= 0 && index < string.size() && (string.at(index).isLetterOrNumber() || string.at(index) == u'\''); };
    QList<Range> ranges;
    for (Range range : TextView::selectedRanges()) {
        if (range.location == qv::NotFound)
            continue;
        // Both ends are clamped to the text before they are widened.
        qint64 start = std::min<qint64>(range.location, string.size());
        qint64 end = std::min<qint64>(range.location + range.length, string.size());
        // In "the quick fox" a caret at 6 moves start back to 4 and end on to 9, giving range {4,
        // 5}, the word "quick". A caret with no word character on either side stays an empty
        // range.
        while (inWord(start - 1))
            --start;
        while (inWord(end))
            ++end;
        ranges.append({ start, end - start });
    }
    // Reached when every selected range was NotFound.
    if (ranges.isEmpty())
        return;
    TextView::setSelectedRanges(ranges);
    QStringList replacements;
    for (Range range : ranges)
        replacements.append(QVWPAdditions::titlecaseString(storage->string().mid(range.location, range.length)));
    breakUndoCoalescing(); // its own step, apart from the typing before it
    // Ranges and replacements run in parallel, one string for each range, and are put to the
    // delegate as one change. A refusal leaves the text alone, but the selection stays widened to
    // whole words.
    if (!shouldChangeTextInRanges(ranges, replacements))
        return;
    // Brackets the single-character replacements so that the storage handles them as one edit.
    storage->beginEditing();
    for (qsizetype i = 0; i < ranges.size(); ++i) {
        // A copy taken before this range is edited, so the comparison does not see its own
        // replacements. Each replacement is one character for one, which keeps the later ranges
        // valid.
        const QString before = storage->string().mid(ranges[i].location, ranges[i].length);
        const QString& after = replacements[i];
        // Title case keeps the length: only the characters that change are replaced, each keeping its
        // own attributes.
        for (qsizetype c = 0; c < std::min(before.size(), after.size()); ++c) {
            // For "quick" at 4 becoming "Quick", only c = 0 differs and only range {4, 1} is
            // replaced.
            if (before.at(c) != after.at(c))
                storage->replaceCharactersInRange({ ranges[i].location + c, 1 }, QString(after.at(c)));
        }
    }
    storage->endEditing();
    didChangeText();
    TextView::setSelectedRanges(ranges);
}

// Text checking --------------------------------------------------------------------------------------

void QXRolloverTextView::toggleTextChecking(const QString& action)
{
    for (const CheckingSwitch& toggle : checkingSwitches) {
        if (action != QLatin1String(toggle.action))
            continue;
        // The new value is the opposite of what the view's checker reports, whoever ends up
        // storing it.
        const bool value = !(textChecker().*toggle.get)();
        // Null when there is no application delegate or it does not implement this interface; the
        // switch is then set on the view.
        auto* application = dynamic_cast<QXApplicationTextChecking*>(qv::Application::shared().delegate());
        // The application comes first. If it answers false, as the interface does by default, the
        // value falls through to the view's own setter.
        if (application && (application->*toggle.applicationSetter)(value))
            return;
        (textChecker().*toggle.set)(value);
        return;
    }
}

// Developer actions ----------------------------------------------------------------------------------

QString QXRolloverTextView::dumpTextStorage() const
{
    qv::TextStorage* storage = textStorage();
    return storage ? storage->description() : QString();
}

// Describes the line at the caret: its font metrics, its rectangle with its text, and the first
// ten multiples of its height.
QString QXRolloverTextView::logLineFragmentRect() const
{
    qv::TextStorage* storage = textStorage();
    qv::LayoutManager* manager = layoutManager();
    // The empty text must be ruled out before the next step, where length - 1 would give -1.
    if (!storage || !manager || storage->length() == 0)
        return QString();
    // A caret behind the last character is moved onto it: in a text of 20 characters, 20 becomes
    // 19.
    const qint64 caret = std::min(TextView::selectedRange().location, storage->length() - 1);
    Range glyphs;
    const QRectF fragment = manager->lineFragmentRectForGlyphAtIndex(caret, &glyphs);
    if (glyphs.location == qv::NotFound)
        return QString();
    QStringList lines;
    // May be null when the text has no font attribute; the metrics are then those of the default
    // QFont and the family name is left empty.
    auto* font = storage->attribute(qv::FontAttributeName, glyphs.location).object<qv::Font>();
    const QFontMetricsF metrics(font ? font->toQFont() : QFont());
    const double ascender = metrics.ascent();
    // Qt gives the descent as a positive number; it is negated here to lie below the baseline. The
    // line height therefore subtracts it: 12 - (-3) + 1 = 16.
    const double descender = -metrics.descent();
    const double leading = metrics.leading();
    lines.append(QStringLiteral("font: %1 (ascender: %2 descender: %3 leading: %4 line height:%5)")
                     .arg(font ? font->familyName() : QString())
                     .arg(ascender, 0, 'f', 6)
                     .arg(descender, 0, 'f', 6)
                     .arg(leading, 0, 'f', 6)
                     .arg(ascender - descender + leading, 0, 'f', 6));
    // The line's text is the last argument, so a "%1" inside it is printed as it stands and not
    // filled in.
    lines.append(QStringLiteral("{{%1, %2}, {%3, %4}}: %5")
                     .arg(fragment.x())
                     .arg(fragment.y())
                     .arg(fragment.width())
                     .arg(fragment.height())
                     .arg(storage->string().mid(glyphs.location, glyphs.length)));
    // A fragment 18 high lists 18, 36 and so on to 180, where successive lines of that same height
    // would end.
    for (int n = 1; n <= 10; ++n)
        lines.append(QStringLiteral("%1: %2").arg(n).arg(n * fragment.height(), 0, 'f', 6));
    return lines.join(u'\n');
}
