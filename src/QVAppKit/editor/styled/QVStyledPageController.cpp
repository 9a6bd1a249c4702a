/*
 * Runs a page of styled text by keeping its text storage, style sheet, list of styles and word
 * count in step and passing what happens to a set of feature objects. Edits, selection moves and
 * changed user defaults arrive as notifications or delegate calls; the controller updates its own
 * state first and then tells the features, which act on the view or its placards. The style sheet
 * fills the style list through a binding, and the style list's selection follows the text
 * selection. Document attributes bring in the sheet, the completion lists and the outline
 * template. Construction order matters: features first, then the text, the style list and the
 * sheet.
 */
#include "QVAppKit/editor/styled/QVStyledPageController.h"

#include "QVAppKit/pages/QVGlyphGenerator.h"
#include "QVAppKit/editor/styled/QVCommandInvocation.h"
#include "QVAppKit/editor/styled/QVCompletionFeature.h"
#include "QVAppKit/editor/styled/QVHeadingMoveFeature.h"
#include "QVAppKit/editor/styled/QVOutlineUpkeepFeature.h"
#include "QVAppKit/editor/styled/QVStyleActionsFeature.h"
#include "QVAppKit/editor/styled/QVStyleShortcutFeature.h"
#include "QVAppKit/editor/styled/QVStyledPasteboardFeature.h"
// The page controller hands out its scroll view through a guarded pointer, which needs the whole class.
#include "QVAppKit/pages/textpages/QVPagination.h"
#include "QVAppKit/pages/textpages/QXScalingScrollView.h"

#include "QVWP/additions/QVWPTextAdditions.h"
#include "QVWP/controllers/QVCompletionController.h"
#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVOutline.h"

#include "platform/foundation/UndoManager.h"
#include "platform/foundation/UserDefaultsController.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/itemviews/ArrayController.h"
#include "platform/ui/textview/TextView.h"

#include <QDebug>
#include <QUuid>

namespace {

// Paths into the nested dictionaries of the document attributes, read with valueAtKeyPath. The
// outline level settings are a list, so the last path gives one default style per level.
const QString CompletionsKeyPath = QStringLiteral("settings.documentSettings.completions");
const QString OutlineLevelSettingsKeyPath = QStringLiteral("settings.outlineSettings.outlineLevelSettings");
const QString OutlineDefaultStylesKeyPath = QStringLiteral("settings.outlineSettings.outlineLevelSettings.defaultStyle");

// The value at a key path of nested dictionaries; a key met at an array is read from each element.
qv::Value valueAtKeyPath(const qv::Value& root, QStringView keyPath)
{
    // Each call takes one key off the front. For
    // "settings.outlineSettings.outlineLevelSettings.defaultStyle" the first dot is at 8, so
    // "settings" is looked up here and the rest goes to the next call. Without a dot the value
    // found is the answer, even when it is itself an array.
    const qsizetype dot = keyPath.indexOf(u'.');
    if (root.kind() == qv::Value::Kind::Array) {
        qv::ValueArray values;
        // The path is not shortened here: an array uses up no key, so every element is asked for
        // the same remaining path. An element without the key still adds an empty value, which
        // keeps positions in the result equal to positions in the array.
        for (const qv::Value& element : root.toArray())
            values.append(valueAtKeyPath(element, keyPath));
        return qv::Value(values);
    }
    // A path that runs into a string, a number or a missing key ends with an empty value, so
    // callers can ask for settings a document does not have.
    if (root.kind() != qv::Value::Kind::Dictionary)
        return {};
    const qv::Value value = root.toDictionary().value((dot < 0 ? keyPath : keyPath.left(dot)).toString());
    return dot < 0 ? value : valueAtKeyPath(value, keyPath.mid(dot + 1));
}

} // namespace

// Creation and teardown -----------------------------------------------------------------------------------

QVStyledPageController::QVStyledPageController()
{
    // The order in which they are asked: the shortcuts see Return and Tab before anything else.
    addFeature(std::make_unique<QVStyleShortcutFeature>(*this));
    addFeature(std::make_unique<QVHeadingMoveFeature>(*this));
    // The controller keeps a direct pointer to this feature because setDocumentAttributes and the
    // "editCompletions" action need its completion lists.
    m_completion = &addFeature(std::make_unique<QVCompletionFeature>(*this));
    addFeature(std::make_unique<QVStyledPasteboardFeature>(*this));
    addFeature(std::make_unique<QVOutlineUpkeepFeature>(*this));
    auto& styleActions = addFeature(std::make_unique<QVStyleActionsFeature>(*this));
    // Calls the base class directly: the override below would also tell the features and reset the
    // selection, which belongs to replacing a text in a running editor.
    QVPageController::replaceTextStorage(QVStyledTextStorage::create());
    // Has to come before setStylesheet, which empties and binds the style controller without
    // checking that there is one.
    setStyleController(qv::make<qv::ArrayController>());
    setStylesheet(QVStylesheet::defaultScreenplayStylesheet());
    // Text transforms show at display time, over whatever generator the layout manager had.
    QVGlyphGenerator::installInLayoutManager(layoutManager());
    observeDefaults();
    addActionHandler(QStringLiteral("editCompletions"), [this](QObject*) { completion().editCompletions(); });
    // One handler per action name, all ending in the same feature. The handlers hold a reference
    // to it, so the feature must stay in the controller for as long as they can be called.
    for (const QString& action : QVStyleActionsFeature::actionNames())
        addActionHandler(action, [&styleActions, action](QObject* sender) { styleActions.perform(action, sender); });
    qv::NotificationCenter::defaultCenter().addObserver(this, QVCloseTemplatePickersNotification, nullptr, [this](const qv::Notification&) { appWillQuit(); });
}

QVStyledPageController::~QVStyledPageController()
{
    // The observers' callbacks capture this controller, so they go before anything else is taken
    // down. Setting a null sheet then ends the observation of the sheet's styles and empties the
    // style list.
    qv::NotificationCenter::defaultCenter().removeObserver(this);
    m_defaultsObservations.clear();
    setStylesheet(nullptr);
}

void QVStyledPageController::appWillQuit()
{
    tellFeatures([](QVEditorFeature& feature) { feature.closePopover(); });
}

void QVStyledPageController::observeDefaults()
{
    auto& defaults = qv::UserDefaultsController::sharedUserDefaultsController();
    // The observation is asked for with no options, so each setting is also read once by hand to
    // give the flags their starting values.
    for (const QString& keyPath : { QVReturnStyleShortcutEnabledKeyPath, QVTabStyleShortcutEnabledKeyPath, QVTypewriterScrollingEnabledKeyPath }) {
        m_defaultsObservations.push_back(
            defaults.observe(keyPath, 0, [this, keyPath](qv::Object&, const qv::KeyValueChange&) { defaultsDidChange(keyPath); }));
        defaultsDidChange(keyPath);
    }
}

void QVStyledPageController::defaultsDidChange(const QString& keyPath)
{
    const bool on = qv::UserDefaultsController::sharedUserDefaultsController().valueForKeyPath(keyPath).toBool();
    // The last branch takes whatever key is left, so a further key added to the list in
    // observeDefaults needs a branch of its own here, or it would switch typewriter scrolling.
    if (keyPath == QVReturnStyleShortcutEnabledKeyPath)
        m_stylePickerEnabled = on;
    else if (keyPath == QVTabStyleShortcutEnabledKeyPath)
        m_tabStyleShortcutEnabled = on;
    else
        m_typewriterScrollingEnabled = on;
    // The status is refreshed only when the active view shows this controller's text. During
    // construction there may be no active view, and then only the flag is set.
    qv::TextView* view = activeTextView();
    if (view && view->textStorage() == &textStorage())
        tellFeatures([view](QVEditorFeature& feature) { feature.updateStatus(*view, view->typingAttributes()); });
}

// Text system ---------------------------------------------------------------------------------------------

void QVStyledPageController::setTextStorage(qv::Ref<qv::TextStorage> storage)
{
    auto& center = qv::NotificationCenter::defaultCenter();
    // The observation is tied to one storage. Without removing the old one, edits to the previous
    // text would go on triggering counts here.
    if (m_storageObservation)
        center.removeObserver(m_storageObservation);
    QVPageController::setTextStorage(storage);
    m_storageObservation = center.addObserver(this, qv::TextStorageDidProcessEditingNotification, storage.ptr(),
        [this](const qv::Notification&) { storageDidProcessEditing(); });
    // A text handed over complete has processed no edit since the observation began, so its word
    // count is taken once now.
    storageDidProcessEditing();
}

void QVStyledPageController::storageDidProcessEditing()
{
    // Only the word-processing storages keep a word count.
    if (auto* storage = dynamic_cast<QVXMLStorage*>(&textStorage()))
        setWordCount(quint64(storage->wordCount()));
}

void QVStyledPageController::replaceTextStorage(qv::RefPtr<qv::TextStorage> storage)
{
    // The base class swaps the text first, so features told afterwards already find the new one.
    // With a null storage nobody is told. The caret then goes to the start, since the old
    // selection may lie beyond the end of the new text.
    QVPageController::replaceTextStorage(storage);
    if (!storage)
        return;
    tellFeatures([](QVEditorFeature& feature) { feature.textStorageReplaced(); });
    if (qv::TextView* view = firstTextView())
        view->setSelectedRange({ 0, 0 });
}

void QVStyledPageController::setWordCount(quint64 count)
{
    // This runs after every processed edit, so an unchanged count stops here and spares the
    // placard. The new count is stored even when a selection keeps the placard from being told.
    if (count == m_wordCount)
        return;
    m_wordCount = count;
    qv::TextView* view = firstTextView();
    if (view && view->selectedRange().length == 0)
        tellFeatures([count](QVEditorFeature& feature) { feature.updateWordCountPlacard(count); });
}

qv::ValueDictionary QVStyledPageController::defaultTypingAttributes() const
{
    // Builds in layers: the base attributes, then a paragraph style applied over them. The style
    // named by the first outline level is preferred; when that entry is not a string or the sheet
    // has no style of that name, the sheet's default paragraph style is used.
    qv::ValueDictionary attributes = QVPageController::defaultTypingAttributes();
    if (!m_stylesheet)
        return attributes;
    qv::RefPtr<QVStyle> style;
    const qv::Value names = valueAtKeyPath(qv::Value(documentAttributes()), OutlineDefaultStylesKeyPath);
    if (!names.toArray().isEmpty() && names.toArray().first().kind() == qv::Value::Kind::String)
        style = m_stylesheet->styleForName(names.toArray().first().toString());
    if (!style)
        style = m_stylesheet->defaultParagraphStyle();
    style->applyToAttributes(attributes);
    return attributes;
}

bool QVStyledPageController::isUndoManagerActive() const
{
    const qv::UndoManager& undo = undoManager();
    return undo.isUndoing() || undo.isRedoing();
}

void QVStyledPageController::textViewDidChangeSelection(qv::TextView& view)
{
    QVPageController::textViewDidChangeSelection(view);
    // A view showing some other text must not move the style list, because updateStuff applies the
    // view's range to this controller's own storage.
    if (view.textStorage() != &textStorage())
        return;
    updateStuff(view);
    tellFeatures([&view](QVEditorFeature& feature) { feature.selectionDidChange(view); });
}

// Document attributes, style sheet and style list ---------------------------------------------------------

void QVStyledPageController::setDocumentAttributes(const qv::ValueDictionary& attributes)
{
    // The sheet is replaced only when the attributes carry one; otherwise the current sheet stays.
    if (auto* sheet = attributes.value(QVStylesheetDocumentAttribute).object<QVStylesheet>())
        setStylesheet(qv::RefPtr<QVStylesheet>(sheet));
    // Completions stored under their own attribute win over those in the nested settings. The test
    // is whether the key is present, so an empty dictionary there clears the lists instead of
    // falling back.
    const auto completions = attributes.constFind(QVTextCompletionsDocumentAttribute);
    const qv::Value lists = completions != attributes.constEnd() ? *completions : valueAtKeyPath(qv::Value(attributes), CompletionsKeyPath);
    completion().completionController().setCompletions(lists.toDictionary());
    m_outlineTemplate = valueAtKeyPath(qv::Value(attributes), OutlineLevelSettingsKeyPath).toArray();
    QVPageController::setDocumentAttributes(attributes);
}

void QVStyledPageController::setStylesheet(qv::RefPtr<QVStylesheet> stylesheet)
{
    if (stylesheet == m_stylesheet)
        return;
    // Order matters: the old sheet is no longer observed and the list is emptied before the sheet
    // changes, so no callback or row of the old sheet is left when the new one is bound. Passing
    // null stops after that clearing.
    m_stylesObservation.invalidate();
    m_styleController->setContent({});
    m_stylesheet = std::move(stylesheet);
    if (!m_stylesheet)
        return;
    m_stylesObservation = m_stylesheet->observe(QVStylesheet::Key::styles, 0, [this](qv::Object&, const qv::KeyValueChange&) { styleSheetStylesDidChange(); });
    m_styleController->bindContent(*m_stylesheet, QVStylesheet::Key::styles);
}

void QVStyledPageController::styleSheetStylesDidChange()
{
    // Reads the whole sheet again on each change, so that removing the last style with special
    // needs turns the extra pagination pass off too.
    pagination().setPostProcessesContainers(m_stylesheet && m_stylesheet->requiresSpecialPagination());
}

void QVStyledPageController::setStyleController(qv::Ref<qv::ArrayController> controller)
{
    m_styleController = controller;
    controller->setSortDescriptors(styleSortDescriptors());
    // A controller put in later takes over the current sheet's styles at once. During construction
    // there is no sheet yet, and setStylesheet does the binding.
    if (m_stylesheet)
        controller->bindContent(*m_stylesheet, QVStylesheet::Key::styles);
}

QList<qv::SortDescriptor> QVStyledPageController::styleSortDescriptors()
{
    // Each later key only settles ties left by the one before: styles of equal outline level are
    // compared by the default flag, then by display name.
    return { { QVStyle::Key::outlineLevel, true }, { QVStyle::Key::isDefaultStyle, true }, { QStringLiteral("displayName"), true } };
}

// Styles of the text --------------------------------------------------------------------------------------

QVStyle* QVStyledPageController::styleAtIndex(qint64 index) const
{
    const qv::TextStorage& storage = textStorage();
    // An index equal to the length is allowed, since a caret can stand after the last character.
    // In a text of 10 characters, index 10 reads the style of character 9, while 11 gives null. An
    // empty text gives null as well.
    if (storage.length() == 0 || index < 0 || index > storage.length())
        return nullptr;
    return storage.attribute(QVParagraphStyleAttributeName, std::min(index, storage.length() - 1)).object<QVStyle>();
}

QList<qv::Ref<QVStyle>> QVStyledPageController::stylesInRange(qv::Range range, const qv::TextStorage& storage, const qv::TextView& view) const
{
    // The text can answer only when the range starts on an existing character and ends inside it.
    // A caret at {10, 0} in a text of 10 characters, or any caret in an empty text, has no
    // character to read, so the style comes from the view's typing attributes.
    if (range.location >= 0 && range.location < storage.length() && range.end() <= storage.length())
        return QVWPAdditions::stylesInRange(storage, range);
    if (auto* style = view.typingAttributes().value(QVParagraphStyleAttributeName).object<QVStyle>())
        return { qv::Ref<QVStyle>(*style) };
    return {};
}

// A style that names no tab style stands for itself, so callers get a usable style in either case.
QVStyle& QVStyledPageController::tabStyleForStyle(QVStyle& style) const { return style.tabStyle() ? *style.tabStyle() : style; }

void QVStyledPageController::processParagraphContentInRange(qv::Range range, QVStyle* style, qv::TextView&)
{
    // paragraphDidEnd takes the style by reference, so a paragraph without a style is not
    // reported.
    if (style)
        tellFeatures([style, range](QVEditorFeature& feature) { feature.paragraphDidEnd(*style, range); });
}

// Selection ---------------------------------------------------------------------------------------------------

void QVStyledPageController::updateStuff(qv::TextView& view)
{
    // Selects in the style list all styles the selection touches, then has the features show the
    // status for the same typing attributes. An empty result clears the list's selection.
    QList<qv::Object*> selected;
    for (const qv::Ref<QVStyle>& style : stylesInRange(view.selectedRange(), textStorage(), view))
        selected.append(style.ptr());
    (void)m_styleController->setSelectedObjects(selected);
    tellFeatures([&view](QVEditorFeature& feature) { feature.updateStatus(view, view.typingAttributes()); });
}

qv::Ref<QVOutline> QVStyledPageController::entryWithRange(qv::Range range, qint64 level)
{
    auto entry = QVOutline::entryWithRange(range, level);
    entry->setIdentifier(uniqueID());
    return entry;
}

// Identifiers and diagnostics -----------------------------------------------------------------------------

QString QVStyledPageController::uniqueID()
{
    // The Id128 form is 32 hexadecimal digits without braces or dashes, so an identifier has 34
    // characters. Only the digits are put in upper case; the "id" prefix stays lower and makes the
    // identifier begin with a letter.
    return QStringLiteral("id") + QUuid::createUuid().toString(QUuid::Id128).toUpper();
}

void QVStyledPageController::dumpTextStorage() { qDebug().noquote() << textStorage().description(); }
