/*
 * Shows the formatting at a text view's selection and writes single changes back to it. Reading
 * takes a snapshot from the first selected run, or from the typing attributes, then compares the
 * remaining runs and flags the values that differ; most getters answer nullopt for a flagged
 * value. Changes in the text schedule one deferred refresh through setNeedsUpdate. A setter first
 * stores its value in the snapshot, from which convertSelectedRuns (characters) or
 * updateTextStorageParagraphProperties (whole paragraphs) then takes it. While m_internalUpdate is
 * above zero, the setters that test it stop after storing.
 */
#include "QVAppKit/window/inspectors/QXTextFormatInspector.h"

#include "QVAppKit/window/inspectors/QXDeleteViewQuietly.h"
#include "QVAppKit/editors/editor/styled/QVStyledPageController.h"

#include "QVWP/additions/QVWPParagraphStyleAdditions.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/text/QVAttributeNames.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UndoManager.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Color.h"
#include "platform/text/Font.h"
#include "platform/text/FontManager.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/textview/TextView.h"

#include <QTimer>

namespace {

// Raises a counter for the life of the scope.
struct Raise {
    // A count instead of a flag lets scopes nest: an inner one that ends doesn't open the setters
    // while an outer one still runs. The destructor lowers it on early returns too.
    explicit Raise(qint64& counter)
        : counter(counter) { ++counter; }
    ~Raise() { --counter; }
    qint64& counter;
};

// Text without a font attribute counts as the 12-point user font, so it can be compared with other
// runs like any font.
qv::RefPtr<qv::Font> fontOf(const qv::ValueDictionary& attributes)
{
    if (auto* font = attributes.value(qv::FontAttributeName).object<qv::Font>())
        return qv::RefPtr<qv::Font>(font);
    return qv::Font::userFontOfSize(12);
}

// Null when the attributes hold no paragraph style. The result is not retained here, so use it
// while the attributes live, or copy it.
const qv::ParagraphStyle* paragraphStyleOf(const qv::ValueDictionary& attributes)
{
    return attributes.value(qv::ParagraphStyleAttributeName).object<qv::ParagraphStyle>();
}

bool underlined(const qv::ValueDictionary& attributes)
{
    return attributes.value(qv::UnderlineStyleAttributeName).toInteger() != 0;
}

// How each paragraph length is read, written, flagged and masked.
struct ParagraphLengthProperty {
    quint64 mask;
    bool QXTextFormatInspector::MultipleValues::*multiple;
    double (qv::ParagraphStyle::*get)() const;
    void (qv::MutableParagraphStyle::*set)(double);
};

// The row is picked by the enum's number, so the table must follow the order of ParagraphLength. A
// row out of place would make the inspector read and write a different property. The argument is
// not range-checked.
const ParagraphLengthProperty& paragraphLengthProperty(QXTextFormatInspector::ParagraphLength length)
{
    using Inspector = QXTextFormatInspector;
    using Multiple = Inspector::MultipleValues;
    static const ParagraphLengthProperty properties[Inspector::ParagraphLengthCount] = {
        { Inspector::FirstLineHeadIndent, &Multiple::firstLineHeadIndent, &qv::ParagraphStyle::firstLineHeadIndent, &qv::MutableParagraphStyle::setFirstLineHeadIndent },
        { Inspector::HeadIndent, &Multiple::headIndent, &qv::ParagraphStyle::headIndent, &qv::MutableParagraphStyle::setHeadIndent },
        { Inspector::TailIndent, &Multiple::tailIndent, &qv::ParagraphStyle::tailIndent, &qv::MutableParagraphStyle::setTailIndent },
        { Inspector::ParagraphSpacingBefore, &Multiple::paragraphSpacingBefore, &qv::ParagraphStyle::paragraphSpacingBefore, &qv::MutableParagraphStyle::setParagraphSpacingBefore },
        { Inspector::ParagraphSpacingAfter, &Multiple::paragraphSpacing, &qv::ParagraphStyle::paragraphSpacing, &qv::MutableParagraphStyle::setParagraphSpacing },
    };
    return properties[int(length)];
}

} // namespace

// Decides whether the summary still fits the whole selection. Bold, italic and underline are not
// tested here; a trait found in part of the selection shows as selected instead.
bool QXTextFormatInspector::MultipleValues::any() const
{
    return fontFamily || fontName || fontSize || alignment || firstLineHeadIndent || headIndent || tailIndent
        || paragraphSpacingBefore || paragraphSpacing || lineSpacingMode || lineSpacingInfo || tabStops || defaultTabInterval;
}

// Following the text view ----------------------------------------------------------------------------------

QVStyledPageController* QXTextFormatInspector::pageController() const
{
    // Null without a view, and also when the view's delegate is of another class; such a view is
    // followed through its own signals and gives no stylesheet.
    return m_textView ? dynamic_cast<QVStyledPageController*>(m_textView->delegate()) : nullptr;
}

void QXTextFormatInspector::setTextView(qv::TextView* view)
{
    // The same view again needs no new observers; only its controller's stylesheet may have been
    // exchanged. Null is excluded here, so passing null runs the full path below and empties the
    // inspector.
    if (view == m_textView && view) {
        QVStyledPageController* controller = pageController();
        if (controller && controller->stylesheet() != m_stylesheet.get()) {
            m_stylesheet = qv::RefPtr<QVStylesheet>(controller->stylesheet());
            updateSelectedStyles();
            updateAttributesFromTextStorage();
        }
        return;
    }
    if (m_textView)
        m_stylesheet = nullptr;
    stopObservingTextView(); // also when the view is gone: its editor may live on
    // Replaced only after the observers are gone, because stopObservingTextView disconnects from
    // the old view, and before pageController() is asked, because that looks at the new one.
    m_textView = view;
    if (view) {
        if (QVStyledPageController* controller = pageController())
            m_stylesheet = qv::RefPtr<QVStylesheet>(controller->stylesheet());
        observeTextView();
    }
    updateSelectedStyles();
    updateAttributesFromTextStorage();
}

// Needs a view in m_textView. It connects either to the page controller or to the view, not to
// both, so that one change isn't reported twice.
void QXTextFormatInspector::observeTextView()
{
    qv::NotificationCenter& center = qv::NotificationCenter::defaultCenter();
    // A change in the view, or in another view of its styled editor (the next page's), schedules one
    // refresh of ours; other texts' changes are not ours.
    const auto follow = [this](qv::TextView&) {
        updateSelectedStyles();
        setNeedsUpdate();
    };
    if (QVStyledPageController* controller = pageController()) {
        // Remembered separately, since the controller can't be reached through the view's delegate
        // once the view is gone.
        m_followedController = controller;
        controller->typingAttributesChanged().connect(this, follow);
        controller->selectionChanged().connect(this, follow);
    } else {
        m_textView->typingAttributesChanged().connect(this, follow);
        m_textView->selectionChanged().connect(this, follow);
    }
    m_observations << center.addObserver(this, qv::TextStorageDidProcessEditingNotification, m_textView->textStorage(), [this](const qv::Notification&) {
        // Undo and redo change formatting without moving the selection.
        const qv::UndoManager* undo = undoManager();
        if (undo && (undo->isUndoing() || undo->isRedoing()))
            setNeedsUpdate();
    });
}

void QXTextFormatInspector::stopObservingTextView()
{
    // Uses the controller that was connected, not the one pageController() would find now: the
    // view may have gone or have another delegate.
    if (QVStyledPageController* controller = m_followedController.get()) {
        controller->typingAttributesChanged().disconnect(this);
        controller->selectionChanged().disconnect(this);
    }
    m_followedController = nullptr;
    if (qv::TextView* view = m_textView) {
        view->typingAttributesChanged().disconnect(this);
        view->selectionChanged().disconnect(this);
    }
    // The notification observers are removed by token, so each token from observeTextView has to
    // be kept until here.
    for (quint64 token : m_observations)
        qv::NotificationCenter::defaultCenter().removeObserver(token);
    m_observations.clear();
}

void QXTextFormatInspector::setMasterPage(qv::RefPtr<QVMasterPage> masterPage)
{
    // The text attributes don't depend on the master page, so the controls are refreshed without
    // reading the text again.
    m_masterPage = std::move(masterPage);
    updateControls();
}

qv::UndoManager* QXTextFormatInspector::undoManager() const
{
    return m_textView ? m_textView->undoManager() : nullptr;
}

// Reading --------------------------------------------------------------------------------------------------

void QXTextFormatInspector::setNeedsUpdate()
{
    // The first call sets the flag and starts the timer; further calls return until the refresh
    // has run. Three signals from one user action thus cause one refresh.
    if (m_attributesNeedUpdate)
        return;
    m_attributesNeedUpdate = true;
    // Runs when control is back in the event loop, after the current edit. Qt drops the call if
    // the view given as context is destroyed, and the weak pointer covers an inspector that is
    // gone.
    QTimer::singleShot(0, view(), [weakSelf = qv::WeakPtr<QXTextFormatInspector>(this)] {
        if (QXTextFormatInspector* self = weakSelf.get())
            self->updateAttributesFromTextStorageIfNecessary();
    });
}

void QXTextFormatInspector::updateAttributesFromTextStorageIfNecessary()
{
    if (!m_attributesNeedUpdate)
        return;
    // Lowered before the refresh, so a change that arrives during it can schedule another. If this
    // method is called ahead of the timer, the timer finds the flag down and does nothing.
    m_attributesNeedUpdate = false;
    updateAttributesFromTextStorage();
}

void QXTextFormatInspector::setTextAttributes(std::optional<qv::ValueDictionary> attributes)
{
    m_textAttributes = std::move(attributes);
    const qv::ParagraphStyle* style = m_textAttributes ? paragraphStyleOf(*m_textAttributes) : nullptr;
    m_hasParagraphStyle = style != nullptr;
    // A mutable copy, so the setters can edit it without touching the style held by the text.
    // Without a style the default one stands in and gives the setters something to write to;
    // m_hasParagraphStyle keeps the getters from reporting its values as the text's.
    m_paragraphStyle = style ? style->mutableCopy() : qv::ParagraphStyle::defaultParagraphStyle()->mutableCopy();
}

void QXTextFormatInspector::updateCanEditAttributes()
{
    m_canEditAttributes = m_textView && m_textView->textStorage() && m_textView->isRichText();
}

// Rebuilds the snapshot in a fixed order: attributes, then font fields and traits, then flags. The
// comparisons of the later runs read the earlier fields, so those must already describe the first
// run.
void QXTextFormatInspector::updateAttributesFromTextStorage()
{
    ++m_updateCount;
    // Setters reached while the controls are being refreshed then store their value without
    // writing it back into the text.
    Raise own(m_internalUpdate);
    // With no view, no storage or plain text, the whole snapshot is emptied and the controls are
    // refreshed, so nothing from the previous text stays on show.
    if (!m_textView || !m_textView->isRichText() || !m_textView->textStorage()) {
        resetMultipleValueFlags();
        setTextAttributes(std::nullopt);
        m_fontFamily.clear();
        m_fontName.clear();
        m_fontSize = 0;
        std::fill(std::begin(m_traitSelected), std::end(m_traitSelected), false);
        m_summary.clear();
        updateCanEditAttributes();
        updateControls();
        return;
    }
    const qv::Range selection = m_textView->selectedRange();
    // Without a selection the last snapshot and the controls stay as they are.
    if (selection.location == qv::NotFound)
        return;
    const qv::TextStorage& storage = *m_textView->textStorage();
    qv::ValueDictionary reference;
    qv::Range firstRun { selection.location, 0 };
    // A caret has no run of its own, and neither has a selection that starts at the end of the
    // text: with length 10 and location 10 there is no character to read. Both use the typing
    // attributes.
    const bool typing = selection.length == 0 || selection.location >= storage.length();
    if (typing)
        reference = m_textView->typingAttributes();
    else
        reference = storage.attributesAtIndex(selection.location, &firstRun, selection);
    setTextAttributes(reference);
    updateSummaryInterfaceForAttributes();

    const qv::RefPtr<qv::Font> font = fontOf(reference);
    m_fontFamily = font->familyName();
    m_fontName = font->fontName();
    m_fontSize = font->pointSize();
    const quint64 traits = qv::FontManager::sharedFontManager().traitsOfFont(*font);
    // These start with the first run's traits; later runs can switch a segment on but not off, so
    // one bold run in the selection is enough to select Bold.
    m_traitSelected[0] = traits & qv::FontTrait::Bold;
    m_traitSelected[1] = traits & qv::FontTrait::Italic;
    m_traitSelected[2] = underlined(reference);

    // Must come before the comparisons, which only ever raise flags; an old flag would otherwise
    // outlive its selection.
    resetMultipleValueFlags();
    if (!typing) {
        // What follows the first run, cut at the end of the text. For a selection from 5 to 20 in
        // a text of length 18, with a first run ending at 9, this is location 9 and length 9. The
        // max keeps the length from going negative.
        const qv::Range rest { firstRun.end(), std::max<qint64>(0, std::min(selection.end(), storage.length()) - firstRun.end()) };
        if (rest.length > 0) {
            updateMultipleValuesForFontAttributesInRange(rest);
            updateMultipleValuesForParagraphStyleInRange(rest);
        }
    }
    // The summary was made from the first run alone, so it is dropped when a flagged value differs
    // elsewhere.
    if (m_multiple.any())
        m_summary.clear();
    updateCanEditAttributes();
    updateControls();
}

// Each run is compared with the first run's family, name and size separately: two faces of one
// family at one size raise the name flag and leave the other two down. The caller must have set
// those three fields.
void QXTextFormatInspector::updateMultipleValuesForFontAttributesInRange(qv::Range range)
{
    const qv::FontManager& fonts = qv::FontManager::sharedFontManager();
    m_textView->textStorage()->forEachRun(range, [&](qv::Range, const qv::ValueDictionary& attributes) {
        const qv::RefPtr<qv::Font> font = fontOf(attributes);
        m_multiple.fontFamily |= font->familyName() != m_fontFamily;
        m_multiple.fontName |= font->fontName() != m_fontName;
        m_multiple.fontSize |= font->pointSize() != m_fontSize;
        const quint64 traits = fonts.traitsOfFont(*font);
        m_traitSelected[0] |= bool(traits & qv::FontTrait::Bold);
        m_traitSelected[1] |= bool(traits & qv::FontTrait::Italic);
        m_traitSelected[2] |= underlined(attributes);
    });
}

void QXTextFormatInspector::updateMultipleValuesForParagraphStyleInRange(qv::Range range)
{
    // The first run's style, or the default style when that run had none; every later style is
    // compared with it.
    const qv::ParagraphStyle& mine = *m_paragraphStyle;
    qv::Value myInfo;
    const quint64 myMode = QVWPExtensions::lineSpacingModeWithInfo(mine, &myInfo);
    const qv::ParagraphStyle* previous = nullptr;
    m_textView->textStorage()->forEachRun(range, [&](qv::Range, const qv::ValueDictionary& attributes) {
        const qv::ParagraphStyle* style = paragraphStyleOf(attributes);
        if (!style || style == previous)
            return; // runs of one record differ only in their characters' attributes
        previous = style;
        m_multiple.alignment |= style->alignment() != mine.alignment();
        // Differences are gathered over all runs, so a later run that agrees does not lower a flag
        // raised before.
        for (int length = 0; length < ParagraphLengthCount; ++length) {
            const ParagraphLengthProperty& property = paragraphLengthProperty(ParagraphLength(length));
            m_multiple.*property.multiple |= (style->*property.get)() != (mine.*property.get)();
        }
        // The number is compared only between equal modes, as it means something different in
        // each. Once the modes differ the number need not be examined: lineSpacingInfo() answers
        // nullopt for either flag.
        if (!m_multiple.lineSpacingMode) {
            qv::Value info;
            const quint64 mode = QVWPExtensions::lineSpacingModeWithInfo(*style, &info);
            if (mode != myMode)
                m_multiple.lineSpacingMode = true;
            else if (!(info == myInfo))
                m_multiple.lineSpacingInfo = true;
        }
        m_multiple.tabStops |= !qv::tabStopsEqual(style->tabStops(), mine.tabStops());
        m_multiple.defaultTabInterval |= style->defaultTabInterval() != mine.defaultTabInterval();
    });
}

void QXTextFormatInspector::updateSummaryInterfaceForAttributes()
{
    // Cleared first, so text without a QVStyle under the paragraph style attribute ends with an
    // empty summary instead of the previous one.
    m_summary.clear();
    if (!m_textAttributes)
        return;
    auto* style = m_textAttributes->value(QVParagraphStyleAttributeName).object<QVStyle>();
    if (!style)
        return;
    // Describes how the attributes stand against the named style: the style derived from both
    // gives the text, and an empty derived style gives an empty summary.
    qv::Ref<QVStyle> derived = style->derivedParagraphStyleWithAttributes(*m_textAttributes);
    derived->setIsAutomaticStyle(true);
    m_summary = derived->isEmpty() ? QString() : derived->textDefinition();
}

// Font pane ------------------------------------------------------------------------------------------------

std::optional<QString> QXTextFormatInspector::fontFamily() const
{
    // Nullopt covers three cases: no view, no attributes read, and different families in the
    // selection. The name and size getters follow the same rule.
    if (!m_textView || !m_textAttributes || m_multiple.fontFamily)
        return std::nullopt;
    return m_fontFamily;
}

std::optional<QString> QXTextFormatInspector::fontName() const
{
    if (!m_textView || !m_textAttributes || m_multiple.fontName)
        return std::nullopt;
    return m_fontName;
}

std::optional<double> QXTextFormatInspector::fontSize() const
{
    if (!m_textView || !m_textAttributes || m_multiple.fontSize)
        return std::nullopt;
    return m_fontSize;
}

void QXTextFormatInspector::setFontFamily(const QString& family)
{
    // Stored before the write, because convertAttributes takes the new family from this field and
    // not from an argument.
    m_fontFamily = family;
    if (m_internalUpdate)
        return;
    // The write is meant for the whole selection, so the value counts as uniform at once, ahead of
    // the deferred refresh.
    m_multiple.fontFamily = false;
    updateTextStorageForChangeType(ChangeType::FontFamily);
}

void QXTextFormatInspector::setFontName(const QString& name)
{
    m_fontName = name;
    if (m_internalUpdate)
        return;
    m_multiple.fontName = false;
    updateTextStorageForChangeType(ChangeType::Typeface);
}

void QXTextFormatInspector::setFontSize(double size)
{
    m_fontSize = size;
    if (m_internalUpdate)
        return;
    // A size of 0 leaves the fonts in the text alone, since convertAttributes passes over it.
    updateTextStorageForChangeType(ChangeType::Size);
}

QStringList QXTextFormatInspector::availableFontFamilies() const
{
    if (!m_canEditAttributes)
        return {};
    // Sorted once and kept for later calls; only an empty list is asked for again. The sort
    // compares character codes, so capitals come before small letters.
    if (m_sortedFontFamilies.isEmpty()) {
        m_sortedFontFamilies = qv::FontManager::sharedFontManager().availableFontFamilies();
        std::sort(m_sortedFontFamilies.begin(), m_sortedFontFamilies.end());
    }
    return m_sortedFontFamilies;
}

// Each pair is the PostScript name and the style to display. The list is empty when the selection
// mixes families, as there is no single family to list.
QList<std::pair<QString, QString>> QXTextFormatInspector::availableTypefaces() const
{
    const std::optional<QString> family = fontFamily();
    if (!family)
        return {};
    QList<std::pair<QString, QString>> faces;
    for (const qv::FontFace& face : qv::FontManager::sharedFontManager().catalog().facesOfFamily(*family))
        faces.append({ face.postScriptName, face.style });
    return faces;
}

void QXTextFormatInspector::setFontTraitsAction(int segment, bool selected)
{
    if (!m_textView)
        return;
    // Segment 2 is underline, which the text view's own command handles; `selected` plays no part
    // there. Segment 0 is bold and any other number is treated as italic.
    if (segment == 2) {
        m_textView->doCommandBySelector(QStringLiteral("underline:"));
        return;
    }
    const quint64 trait = segment == 0 ? qv::FontTrait::Bold : qv::FontTrait::Italic;
    // The font manager's trait change, applied to the selection (and the typing attributes) as one step.
    const qv::FontManager& fonts = qv::FontManager::sharedFontManager();
    const auto convert = [&](const qv::ValueDictionary& attributes) {
        qv::ValueDictionary changed = attributes;
        // Starts from each run's own font, so different families and sizes in the selection
        // survive the change. A run without a font gets the 12-point fallback with the trait
        // applied.
        const qv::RefPtr<qv::Font> font = fontOf(attributes);
        changed.insert(qv::FontAttributeName, qv::Value(selected ? fonts.convertFontToHaveTrait(*font, trait) : fonts.convertFontToNotHaveTrait(*font, trait)));
        return changed;
    };
    convertSelectedRuns(convert, qv::localizedString(segment == 0 ? QStringLiteral("Bold") : QStringLiteral("Italic")));
}

// Null means that no such colour is set. Colours have no flag for mixed values, so for a mixed
// selection this is the first run's colour.
qv::RefPtr<qv::Color> QXTextFormatInspector::colorAttribute(const QString& name) const
{
    if (!m_textAttributes)
        return nullptr;
    return qv::RefPtr<qv::Color>(m_textAttributes->value(name).object<qv::Color>());
}

void QXTextFormatInspector::setColorAttribute(const QString& name, qv::RefPtr<qv::Color> color, ChangeType type)
{
    // The snapshot has to hold the new colour before the write, since convertAttributes reads it
    // back through color() or backgroundColor(). A null colour removes the attribute.
    if (!m_textAttributes)
        m_textAttributes = qv::ValueDictionary();
    if (color)
        m_textAttributes->insert(name, qv::Value(color));
    else
        m_textAttributes->remove(name);
    if (!m_internalUpdate)
        updateTextStorageForChangeType(type);
}

qv::RefPtr<qv::Color> QXTextFormatInspector::color() const
{
    return colorAttribute(qv::ForegroundColorAttributeName);
}

void QXTextFormatInspector::setColor(qv::RefPtr<qv::Color> color)
{
    setColorAttribute(qv::ForegroundColorAttributeName, std::move(color), ChangeType::TextColor);
}

qv::RefPtr<qv::Color> QXTextFormatInspector::backgroundColor() const
{
    return colorAttribute(qv::BackgroundColorAttributeName);
}

void QXTextFormatInspector::setBackgroundColor(qv::RefPtr<qv::Color> color)
{
    setColorAttribute(qv::BackgroundColorAttributeName, std::move(color), ChangeType::BackgroundColor);
}

// Spacing pane ---------------------------------------------------------------------------------------------

namespace {

std::optional<double> paragraphValue(bool has, bool multiple, double value)
{
    if (!has || multiple)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<qint64> QXTextFormatInspector::alignment() const
{
    if (!m_hasParagraphStyle || m_multiple.alignment)
        return std::nullopt;
    return m_paragraphStyle->alignment();
}

// The tag is a position in the command list: 0 left, 1 right, 2 centre, 3 justified. Any other tag
// aligns left. The view carries out the command, so the snapshot's style is brought up to date by
// the refresh scheduled here.
void QXTextFormatInspector::setAlignmentAction(qint64 tag)
{
    if (!m_textView)
        return;
    static const char* const commands[] = { "alignLeft:", "alignRight:", "alignCenter:", "alignJustified:" };
    m_textView->doCommandBySelector(QString::fromLatin1(tag >= 0 && tag <= 3 ? commands[tag] : commands[0]));
    m_multiple.alignment = false;
    setNeedsUpdate();
}

void QXTextFormatInspector::writeParagraphProperty(quint64 mask, bool MultipleValues::*flag, const std::function<void(qv::MutableParagraphStyle&)>& set)
{
    set(*m_paragraphStyle);
    if (m_internalUpdate)
        return;
    // A null `flag` is allowed and means that there is no mixed-value flag to lower.
    if (flag)
        m_multiple.*flag = false;
    // The mask limits what is copied to the text, as the snapshot's other values come from the
    // first run and would overwrite those of the other paragraphs.
    updateTextStorageParagraphProperties(mask);
}

std::optional<double> QXTextFormatInspector::paragraphLength(ParagraphLength length) const
{
    const ParagraphLengthProperty& property = paragraphLengthProperty(length);
    return paragraphValue(m_hasParagraphStyle, m_multiple.*property.multiple, ((*m_paragraphStyle).*property.get)());
}

void QXTextFormatInspector::setParagraphLength(ParagraphLength length, double points)
{
    const ParagraphLengthProperty& property = paragraphLengthProperty(length);
    // Setting the head indent to 36 over two paragraphs with first-line indents of 0 and 18 gives
    // both the new head indent and leaves 0 and 18 in place.
    writeParagraphProperty(property.mask, property.multiple, [&property, points](qv::MutableParagraphStyle& style) { (style.*property.set)(points); });
}

// A title's position is its mode number, from 0 for Single to 5 for Multiple. lineSpacingMode and
// setLineSpacingMode rely on this, so the order must not change.
QStringList QXTextFormatInspector::availableLineSpacingModes()
{
    return { qv::localizedString(QStringLiteral("Single")), qv::localizedString(QStringLiteral("1.5 Lines")),
        qv::localizedString(QStringLiteral("Double")), qv::localizedString(QStringLiteral("At Least")),
        qv::localizedString(QStringLiteral("Exactly")), qv::localizedString(QStringLiteral("Multiple")) };
}

std::optional<QString> QXTextFormatInspector::lineSpacingMode() const
{
    if (!m_hasParagraphStyle || m_multiple.lineSpacingMode)
        return std::nullopt;
    return availableLineSpacingModes().value(int(QVWPExtensions::lineSpacingModeWithInfo(*m_paragraphStyle)));
}

void QXTextFormatInspector::setLineSpacingMode(const QString& title)
{
    // The title is looked up among the localized ones, so it must come from
    // availableLineSpacingModes(); an unknown title gives -1 and changes nothing.
    const qint64 index = availableLineSpacingModes().indexOf(title);
    qv::Value current;
    const quint64 mode = QVWPExtensions::lineSpacingModeWithInfo(*m_paragraphStyle, &current);
    if (index < 0 || quint64(index) == mode)
        return;
    // At Least (3) and Exactly (4) both carry a height, so switching between them keeps it: At
    // Least 14 becomes Exactly 14. From another mode they start at the font size, for example 12.
    // Multiple starts at 1.2, which stays Multiple, whereas 1, 1.5 or 2 would read back as another
    // mode.
    double value = current.toDouble();
    if (index == 5)
        value = 1.2;
    else if (index == 4)
        value = mode == 3 ? current.toDouble() : m_fontSize;
    else if (index == 3)
        value = mode == 4 ? current.toDouble() : m_fontSize;
    QVWPAdditions::setLineSpacingMode(*m_paragraphStyle, quint64(index), value);
    if (m_internalUpdate)
        return;
    m_multiple.lineSpacingMode = m_multiple.lineSpacingInfo = false;
    updateTextStorageParagraphProperties(LineSpacing);
}

std::optional<double> QXTextFormatInspector::lineSpacingInfo() const
{
    if (!m_hasParagraphStyle || m_multiple.lineSpacingInfo || m_multiple.lineSpacingMode)
        return std::nullopt;
    qv::Value info;
    QVWPExtensions::lineSpacingModeWithInfo(*m_paragraphStyle, &info);
    // Some modes may carry no number; nullopt then keeps a 0 from being shown as if it had been
    // set.
    if (info.isNull())
        return std::nullopt;
    return info.toDouble();
}

void QXTextFormatInspector::setLineSpacingInfo(double value)
{
    // The mode is kept and only its number is replaced, so the mode must be read before the style
    // is changed.
    const quint64 mode = QVWPExtensions::lineSpacingModeWithInfo(*m_paragraphStyle);
    QVWPAdditions::setLineSpacingMode(*m_paragraphStyle, mode, value);
    if (m_internalUpdate)
        return;
    m_multiple.lineSpacingMode = m_multiple.lineSpacingInfo = false;
    updateTextStorageParagraphProperties(LineSpacing);
    // A multiple of 1, 1.5 or 2 reads back as Single, 1.5 Lines or Double: the controls show that.
    if (mode == 5 && (value == 1.0 || value == 1.5 || value == 2.0))
        setNeedsUpdate();
}

// Tabs pane ------------------------------------------------------------------------------------------------

std::optional<qv::TextTabList> QXTextFormatInspector::tabStops() const
{
    // Three different answers: nullopt without a paragraph style, an empty list when the
    // paragraphs disagree, and otherwise the common list.
    if (!m_hasParagraphStyle)
        return std::nullopt;
    if (m_multiple.tabStops)
        return qv::TextTabList();
    return m_paragraphStyle->tabStops();
}

void QXTextFormatInspector::setTabStops(const qv::TextTabList& tabs)
{
    writeParagraphProperty(TabStops, &MultipleValues::tabStops, [&tabs](qv::MutableParagraphStyle& style) { style.setTabStops(tabs); });
}

// The flag is tested besides the list, because with mixed tabs the style still holds the first
// run's stops although tabStops() shows none.
bool QXTextFormatInspector::canDeleteTabStop() const
{
    return m_hasParagraphStyle && !m_multiple.tabStops && !m_paragraphStyle->tabStops().isEmpty();
}

void QXTextFormatInspector::addTextTab()
{
    qv::TextTabList tabs = m_paragraphStyle->tabStops();
    const double last = tabs.isEmpty() ? 0 : tabs.last()->location();
    // The new stop goes one interval past the last one in the list, with 36 in place of an
    // interval of 0. No stops and interval 0 give 36; a last stop at 72 with interval 36 gives
    // 108.
    const double interval = m_paragraphStyle->defaultTabInterval() == 0 ? 36.0 : m_paragraphStyle->defaultTabInterval();
    tabs.append(qv::TextTab::create(qv::TextTab::Left, last + interval));
    setTabStops(tabs);
}

void QXTextFormatInspector::removeTextTab(int row)
{
    const std::optional<qv::TextTabList> tabs = tabStops();
    // A mixed selection gives an empty list, so every row is out of range and nothing is removed.
    if (row < 0 || !tabs || row >= tabs->size())
        return;
    const qv::Ref<qv::TextTab> removed = tabs->at(row);
    qv::TextTabList remaining;
    for (const qv::Ref<qv::TextTab>& tab : *tabs) {
        // Compares by content, so duplicates of the chosen stop go with it.
        if (!tab->isEqual(*removed))
            remaining.append(tab);
    }
    setTabStops(remaining);
}

// The inverse of tabTypeForAlignmentIndex; the two must be changed together. Types not named here
// count as left, index 0.
int QXTextFormatInspector::alignmentIndexForTabType(qv::TextTab::Type type)
{
    switch (type) {
    case qv::TextTab::Center:
        return 1;
    case qv::TextTab::Right:
        return 2;
    case qv::TextTab::Decimal:
        return 3;
    default:
        return 0;
    }
}

qv::TextTab::Type QXTextFormatInspector::tabTypeForAlignmentIndex(qint64 index)
{
    switch (index) {
    case 3:
        return qv::TextTab::Decimal;
    case 2:
        return qv::TextTab::Right;
    case 1:
        return qv::TextTab::Center;
    default:
        return qv::TextTab::Left;
    }
}

void QXTextFormatInspector::setTabStopValue(int row, int column, double value)
{
    qv::TextTabList tabs = m_paragraphStyle->tabStops();
    if (row < 0 || row >= tabs.size())
        return;
    const qv::TextTab& old = *tabs[row];
    // The stop is replaced by a new one that carries over the field not edited. Column 0 takes an
    // alignment index, so value 2 makes a right tab at the old location; any other column takes
    // the new location and keeps the type.
    tabs[row] = column == 0 ? qv::TextTab::create(tabTypeForAlignmentIndex(qint64(value)), old.location())
                            : qv::TextTab::create(old.tabStopType(), value);
    setTabStops(tabs);
}

std::optional<double> QXTextFormatInspector::defaultTabInterval() const
{
    return paragraphValue(m_hasParagraphStyle, m_multiple.defaultTabInterval, m_paragraphStyle->defaultTabInterval());
}

void QXTextFormatInspector::setDefaultTabInterval(double points)
{
    writeParagraphProperty(DefaultTabInterval, &MultipleValues::defaultTabInterval, [points](qv::MutableParagraphStyle& style) { style.setDefaultTabInterval(points); });
}

// Writing --------------------------------------------------------------------------------------------------

qv::ValueDictionary QXTextFormatInspector::convertAttributes(const qv::ValueDictionary& attributes, ChangeType type) const
{
    // Starts from all the run's attributes, because convertSelectedRuns sets the result as the
    // run's complete attributes; anything left out here would be lost from the text.
    qv::ValueDictionary changed = attributes;
    const qv::FontManager& fonts = qv::FontManager::sharedFontManager();
    // Unlike fontOf there is no fallback: a run without a font attribute doesn't get one from a
    // family, typeface or size change.
    auto* font = attributes.value(qv::FontAttributeName).object<qv::Font>();
    switch (type) {
    case ChangeType::FontFamily:
        if (font && !m_fontFamily.isEmpty())
            changed.insert(qv::FontAttributeName, qv::Value(fonts.convertFontToFamily(*font, m_fontFamily)));
        break;
    case ChangeType::Typeface:
        if (font && !m_fontName.isEmpty()) {
            // The face is made at the run's own size, so mixed sizes survive. If no font of that
            // name is found, the run keeps its font.
            if (qv::RefPtr<qv::Font> face = qv::Font::fontWithName(m_fontName, font->pointSize()))
                changed.insert(qv::FontAttributeName, qv::Value(face));
        }
        break;
    case ChangeType::Size:
        if (font && m_fontSize != 0)
            changed.insert(qv::FontAttributeName, qv::Value(fonts.convertFontToSize(*font, m_fontSize)));
        break;
    case ChangeType::TextColor:
    case ChangeType::BackgroundColor: {
        const QString& name = type == ChangeType::TextColor ? qv::ForegroundColorAttributeName : qv::BackgroundColorAttributeName;
        const qv::RefPtr<qv::Color> value = type == ChangeType::TextColor ? color() : backgroundColor();
        if (value)
            changed.insert(name, qv::Value(value));
        else
            changed.remove(name);
        break;
    }
    }
    return changed;
}

// Applies `convert` to each run of the selection and then to the typing attributes. Callers make
// sure that there is a text view.
void QXTextFormatInspector::convertSelectedRuns(const std::function<qv::ValueDictionary(const qv::ValueDictionary&)>& convert, const QString& actionName)
{
    Raise own(m_internalUpdate);
    QList<qv::Range> ranges;
    for (qv::Range range : m_textView->rangesForUserTextChange()) {
        if (range.length > 0)
            ranges << range;
    }
    // The view may refuse the change, and then the storage is left alone. The nullopt stands where
    // replacement strings would go, as only attributes change.
    if (!ranges.isEmpty() && m_textView->shouldChangeTextInRanges(ranges, std::nullopt)) {
        qv::TextStorage& storage = *m_textView->textStorage();
        storage.beginEditing();
        for (qv::Range range : ranges) {
            // The new attributes are collected first and set afterwards, because setting them
            // during the walk could change the runs being walked.
            QList<std::pair<qv::Range, qv::ValueDictionary>> runs;
            storage.forEachRun(range, [&](qv::Range run, const qv::ValueDictionary& attributes) { runs.append({ run, convert(attributes) }); });
            for (const auto& [run, attributes] : runs)
                storage.setAttributes(attributes, run);
        }
        storage.endEditing();
        if (qv::UndoManager* undo = undoManager())
            undo->setActionName(actionName);
        m_textView->didChangeText();
    }
    // Done for a caret too, where it is the whole change: the next typed text gets the new
    // formatting.
    m_textView->setTypingAttributes(convert(m_textView->typingAttributes()));
    setNeedsUpdate();
}

void QXTextFormatInspector::updateTextStorageForChangeType(ChangeType type)
{
    if (!m_textView || !m_textView->textStorage())
        return;
    const bool colour = type == ChangeType::TextColor || type == ChangeType::BackgroundColor;
    convertSelectedRuns([this, type](const qv::ValueDictionary& attributes) { return convertAttributes(attributes, type); },
        qv::localizedString(colour ? QStringLiteral("Color") : QStringLiteral("Font")));
}

// Copies the properties named in the mask from `source` and leaves the others of `style`
// untouched. The result tells whether the mask named any property handled here, not whether a
// value differs.
bool QXTextFormatInspector::updateParagraphStyle(qv::MutableParagraphStyle& style, quint64 mask, const qv::ParagraphStyle& source)
{
    bool named = false;
    const auto copy = [&](quint64 bit, const auto& apply) {
        if (mask & bit) {
            apply();
            named = true;
        }
    };
    for (int length = 0; length < ParagraphLengthCount; ++length) {
        const ParagraphLengthProperty& property = paragraphLengthProperty(ParagraphLength(length));
        copy(property.mask, [&] { (style.*property.set)((source.*property.get)()); });
    }
    copy(LineHeightMultiple, [&] { style.setLineHeightMultiple(source.lineHeightMultiple()); });
    copy(MinimumLineHeight, [&] { style.setMinimumLineHeight(source.minimumLineHeight()); });
    copy(MaximumLineHeight, [&] { style.setMaximumLineHeight(source.maximumLineHeight()); });
    copy(TabStops, [&] { style.setTabStops(source.tabStops()); });
    copy(DefaultTabInterval, [&] { style.setDefaultTabInterval(source.defaultTabInterval()); });
    return named;
}

void QXTextFormatInspector::updateTextStorageParagraphProperties(quint64 mask)
{
    if (!m_textView || !m_textView->textStorage())
        return;
    Raise own(m_internalUpdate);
    qv::TextStorage& storage = *m_textView->textStorage();
    QList<qv::Range> ranges;
    for (qv::Range range : m_textView->selectedRanges()) {
        // Paragraph properties belong to whole paragraphs, so a selection of a few characters, or
        // a caret, is widened to the paragraphs it touches.
        if (range.location != qv::NotFound)
            ranges << storage.paragraphRangeForRange(range);
    }
    if (ranges.isEmpty())
        return;
    qint64 length = 0;
    for (qv::Range range : ranges)
        length += range.length;
    // The total is 0 for a caret in an empty paragraph at the end of the text. There is nothing to
    // change in the storage then, and the typing attributes below take the new value.
    if (length > 0 && m_textView->shouldChangeTextInRanges(ranges, std::nullopt)) {
        storage.beginEditing();
        for (qv::Range range : ranges) {
            QList<std::pair<qv::Range, qv::Ref<qv::ParagraphStyle>>> changes;
            storage.enumerateAttribute(qv::ParagraphStyleAttributeName, range, 0, [&](const qv::Value& value, qv::Range run, bool&) {
                auto* style = value.object<qv::ParagraphStyle>();
                if (!style)
                    return; // runs without a paragraph record are left alone
                // Each run's own style is copied and altered, so its other properties stay and a
                // style shared with text outside the selection isn't edited in place.
                qv::Ref<qv::MutableParagraphStyle> changed = style->mutableCopy();
                if (updateParagraphStyle(*changed, mask, *m_paragraphStyle))
                    changes.append({ run, changed->copy() });
            });
            // Set after the walk, as in convertSelectedRuns, and as a single attribute, so fonts
            // and colours in the run remain.
            for (const auto& [run, style] : changes)
                storage.addAttribute(qv::ParagraphStyleAttributeName, qv::Value(style), run);
        }
        storage.endEditing();
        if (qv::UndoManager* undo = undoManager())
            undo->setActionName(qv::localizedString(QStringLiteral("Paragraph Attribute")));
        m_textView->didChangeText();
    }
    qv::ValueDictionary typing = m_textView->typingAttributes();
    // Typing attributes without a paragraph style are left without one, the same rule as for the
    // runs above.
    if (const qv::ParagraphStyle* style = paragraphStyleOf(typing)) {
        qv::Ref<qv::MutableParagraphStyle> changed = style->mutableCopy();
        updateParagraphStyle(*changed, mask, *m_paragraphStyle);
        typing.insert(qv::ParagraphStyleAttributeName, qv::Value(changed->copy()));
        m_textView->setTypingAttributes(typing);
    }
    setNeedsUpdate();
}
