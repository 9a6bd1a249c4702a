// The sheet page's part in its text views' delegate calls, its closing feature: the element under a range
// or index decides where the selection goes, what may be edited, what commands do; clicks run the sheet's
// scripts; drags reach the element under the pointer as drag events; completion waits for a pause in
// typing.

#include "QVAppKit/editors/sheets/QVXMLPageController.h"

#include "QVAppKit/editors/sheets/QVImageWellObjectElement.h"
#include "QVAppKit/editors/sheets/QVJavaScriptObject.h"
#include "QVAppKit/editors/sheets/QVPopUpAttachmentCell.h"
#include "QVAppKit/editors/sheets/QVTextAreaObjectElement.h"
#include "QVAppKit/editors/sheets/QVXMLStorageDocument.h"
#include "QVAppKit/editors/sheets/QVXMLStorageElement.h"

#include "QVAppKit/editors/editor/rollover/QXRolloverTextView.h"
#include "QVAppKit/editors/pages/textpages/QVPageLinksFeature.h"

#include "QVXML/QVXMLEvent.h"

#include "platform/foundation/UndoManager.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/TextAttachment.h"
#include "platform/ui/menu/Menu.h"
#include "platform/ui/textview/TextView.h"

#include <QApplication>
#include <QDebug>
#include <QMimeData>
#include <QMouseEvent>

#include <optional>

namespace {

// The storage element that answers for a node: a text node's element, else the node itself.
QVXMLStorageElement* answeringElement(const qv::RefPtr<QVXMLNode>& node)
{
    if (!node)
        return nullptr;
    if (node->nodeType() == XML_TEXT_NODE)
        return dynamic_cast<QVXMLStorageElement*>(node->parentNode().get());
    return dynamic_cast<QVXMLStorageElement*>(node.get());
}

// Whether the view shows a select's pop-up at the character.
bool isPopUpAt(QXRolloverTextView& view, qint64 index)
{
    qv::TextStorage* storage = view.textStorage();
    if (!storage || index < 0 || index >= storage->length())
        return false;
    auto* attachment = storage->attribute(qv::AttachmentAttributeName, index, nullptr).object<qv::TextAttachment>();
    return attachment && dynamic_cast<QVPopUpAttachmentCell*>(attachment->attachmentCell().get());
}

} // namespace

// What element commands do to the view that sent them.
class QVXMLPageController::ViewCommandTarget final : public QVSheetCommandTarget {
public:
    explicit ViewCommandTarget(qv::TextView& view, std::optional<QPoint> click = std::nullopt)
        : m_view(view)
        , m_click(click)
    {
    }
    void setSelectedRange(qv::Range range) override { m_view.setSelectedRange(range); }
    void beep() override { QApplication::beep(); }
    qv::UndoManager* undoManager() override { return m_view.undoManager(); }
    QWidget* windowForSheet() override { return m_view.window(); }
    void popUpMenu(qv::Menu& menu) override
    {
        if (m_click)
            menu.popUpContextMenu(m_view.viewport(), *m_click);
    }

private:
    qv::TextView& m_view;
    std::optional<QPoint> m_click;
};

// Selection ------------------------------------------------------------------------------------------

QList<qv::Range> QVXMLPageController::filteredSelection(qv::TextView& view, const QList<qv::Range>& old, const QList<qv::Range>& proposed)
{
    if (m_allowAll)
        return proposed;
    if (old.size() != proposed.size()) {
        qWarning().noquote() << QStringLiteral("Ranges counts are not equal");
        return old;
    }
    // Typing at the point where completion was started keeps it pending.
    const bool atCompletionPoint = proposed.isEmpty() || (proposed.size() == 1 && proposed.first().length == 0 && proposed.first().location == m_nextInsertionIndex);
    if (!atCompletionPoint)
        stopCompletionTimer();
    const qint64 length = view.textStorage() ? view.textStorage()->length() : 0;
    QList<qv::Range> result;
    for (qsizetype i = 0; i < proposed.size(); ++i) {
        qv::RefPtr<QVXMLNode> node = elementContainingRange(proposed[i]);
        std::optional<std::vector<qv::Range>> filtered;
        if (auto* element = dynamic_cast<QVXMLStorageElement*>(node.get()))
            filtered = element->filteredRangesForSelection(proposed[i]);
        if (filtered)
            result.append(QList<qv::Range>(filtered->begin(), filtered->end()));
        else
            result.append(old[i].location < length ? old[i] : proposed[i]);
    }
    return result;
}

void QVXMLPageController::selectionDidChangeInView(qv::TextView& view)
{
    if (m_handlingSelectionChange)
        return;
    m_handlingSelectionChange = true;
    const qv::Range now = view.selectedRange();
    // The element the selection leaves hears of it (a field checks what was typed then).
    const QList<qv::Range> previous = std::exchange(m_lastSelection, view.selectedRanges());
    ViewCommandTarget target(view);
    for (qv::Range old : previous) {
        if (QVXMLStorageElement* element = answeringElement(nodeContainingRange(old)))
            element->didChangeSelection(old, now, target);
    }
    refreshWordCountPlacard();
    updatePlacardsForSelectionInTextView(&view);
    m_handlingSelectionChange = false;
}

// Edits ----------------------------------------------------------------------------------------------

bool QVXMLPageController::allowsChange(qv::TextView& view, const QList<qv::Range>& ranges, const std::optional<QStringList>& replacements)
{
    if (m_allowAll)
        return true;
    // Typed links first: the link manager may make the change itself.
    if (!linksAllowChange(view, ranges, replacements))
        return false;
    ViewCommandTarget target(view);
    for (qsizetype i = 0; i < ranges.size(); ++i) {
        QVXMLStorageElement* element = answeringElement(nodeContainingRange(ranges[i]));
        // A null replacement asks about attributes; a deletion's is empty, never null.
        QString replacement;
        if (replacements)
            replacement = replacements->value(i).isNull() ? QStringLiteral("") : replacements->value(i);
        if (!element || !element->shouldChangeTextInRange(ranges[i], replacement, target))
            return false;
    }
    // What the user types is a value, never default text, whatever it was typed over: it takes the
    // field's own look, not the prompt's.
    if (replacements && view.typingAttributes().contains(QVXMLStorageElement::DefaultTextAttributeName)) {
        QVXMLStorageElement* field = ranges.isEmpty() ? nullptr : answeringElement(nodeContainingRange(ranges.first()));
        qv::ValueDictionary typing = field ? field->styleAttributes() : view.typingAttributes();
        typing.remove(QVXMLStorageElement::DefaultTextAttributeName);
        view.setTypingAttributes(typing);
    }
    return true;
}

QList<qv::Range> QVXMLPageController::filteredRangesForUserChange(const QList<qv::Range>& ranges)
{
    if (m_allowAll)
        return ranges;
    QList<qv::Range> result;
    for (qv::Range range : ranges) {
        if (QVXMLStorageElement* element = answeringElement(nodeContainingRange(range))) {
            const std::vector<qv::Range> filtered = element->filteredRangesForUserTextChange(range);
            result.append(QList<qv::Range>(filtered.begin(), filtered.end()));
        } else {
            result.append(range);
        }
    }
    return result;
}

void QVXMLPageController::textDidChangeInView(qv::TextView& view)
{
    showPromptOfEmptiedField(view);
    countWordsAgain();
}

void QVXMLPageController::countWordsAgain()
{
    if (m_xmlDocument && m_xmlDocument->textStorage())
        setWordCount(m_xmlDocument->textStorage()->wordCount());
    refreshWordCountPlacard();
}

// A field the writer has just emptied shows its prompt again, as an edit of its own that undo takes
// back. Undo and redo bring back their own texts, and the prompt's insertion is no emptying.
void QVXMLPageController::showPromptOfEmptiedField(qv::TextView& view)
{
    qv::UndoManager* undo = view.undoManager();
    if (m_showingPrompt || (undo && (undo->isUndoing() || undo->isRedoing())))
        return;
    auto* field = dynamic_cast<QVTextAreaObjectElement*>(answeringElement(nodeContainingRange(view.selectedRange())));
    const qv::RefPtr<qv::AttributedString> prompt = field ? field->promptForEmptiedField() : nullptr;
    if (!prompt)
        return;
    const qv::Range empty = field->editableRange();
    m_showingPrompt = true;
    if (view.shouldChangeTextInRange(empty, prompt->string())) {
        view.textStorage()->replaceCharactersInRange(empty, *prompt);
        view.setSelectedRange({ empty.location, 0 });
        view.didChangeText();
    }
    m_showingPrompt = false;
}

// Commands ------------------------------------------------------------------------------------------

bool QVXMLPageController::doCommandOfElement(qv::TextView& view, const QString& selector)
{
    static const QStringList RoutedCommands = { QStringLiteral("insertNewline:"), QStringLiteral("insertNewlineIgnoringFieldEditor:"), QStringLiteral("deleteBackward:"), QStringLiteral("deleteForward:") };
    const bool tab = selector == QVXMLStorageElement::InsertTabCommand || selector == QVXMLStorageElement::InsertBacktabCommand;
    // The link panel and the commands no element takes go on to the page.
    if ((tab && !m_processTabCommands) || (!tab && !RoutedCommands.contains(selector)))
        return false;
    QVXMLStorageElement* element = answeringElement(nodeContainingRange(view.rangeForUserTextChange()));
    if (!element)
        return false;
    ViewCommandTarget target(view);
    return element->doCommand(selector, target);
}

// Completion -----------------------------------------------------------------------------------------

void QVXMLPageController::startCompletionTimerAtIndex(qint64 index)
{
    stopCompletionTimer();
    m_nextInsertionIndex = index;
    m_completionTimer = std::make_unique<QTimer>();
    m_completionTimer->setSingleShot(true);
    m_completionTimer->setInterval(CompletionDelayMilliseconds);
    QObject::connect(m_completionTimer.get(), &QTimer::timeout, [this] { doCompletion(); });
    m_completionTimer->start();
}

void QVXMLPageController::stopCompletionTimer()
{
    if (!m_completionTimer)
        return;
    m_completionTimer->stop();
    // Not deleted here: a timer's own timeout may have called us.
    m_completionTimer.release()->deleteLater();
}

void QVXMLPageController::doCompletion()
{
    stopCompletionTimer();
    if (qv::TextView* view = firstTextView())
        view->complete();
}

std::optional<QStringList> QVXMLPageController::completionsOfElement(qv::Range range)
{
    QVXMLStorageElement* element = answeringElement(nodeContainingRange(range));
    return element ? element->completionsForPartialWordRange(range) : std::nullopt;
}

bool QVXMLPageController::shouldInsertCompletion(const QString& word, qv::Range range, bool isFinal)
{
    QVXMLStorageElement* element = answeringElement(nodeContainingRange(range));
    return (element ? element->shouldInsertCompletion(word, range, isFinal) : std::nullopt).value_or(true);
}

// Clicks and scripts ---------------------------------------------------------------------------------

bool QVXMLPageController::runScriptAttribute(const QString& attribute, qint64 characterIndex)
{
    for (qv::RefPtr<QVXMLNode> node = nodeContainingLocation(characterIndex); node; node = node->parentNode()) {
        auto* element = dynamic_cast<QVXMLElement*>(node.get());
        if (!element || !element->hasAttribute(attribute))
            continue;
        // A failing script is logged by the evaluator; the click is still the script's.
        (void)QVJavaScriptObject::runScript(element->getAttribute(attribute), qv::RefPtr<qv::Object>(this), qv::RefPtr<qv::Object>(element));
        return true;
    }
    return false;
}

bool QVXMLPageController::clickAtIndex(qint64 characterIndex, int clickCount)
{
    return runScriptAttribute(clickCount < 2 ? QStringLiteral("onclick") : QStringLiteral("ondblclock"), characterIndex);
}

void QVXMLPageController::mouseUpInView(QXRolloverTextView& view, QMouseEvent* event)
{
    const int clicks = event->type() == QEvent::MouseButtonDblClick ? 2 : 1;
    const QPointF point = view.viewPointFromViewport(event->position());
    // A control drawn in the text (a select's pop-up) takes the click wherever on it it lands.
    qint64 index = view.attachmentIndexAtPoint(point);
    if (index == qv::NotFound || !isPopUpAt(view, index))
        index = view.characterIndexForInsertionAtPoint(point);
    ViewCommandTarget target(view, event->position().toPoint());
    // The element under the click, or the nearest ancestor that takes clicks (a property list for its rows).
    for (qv::RefPtr<QVXMLNode> node = nodeContainingLocation(index); node; node = node->parentNode()) {
        auto* element = dynamic_cast<QVXMLStorageElement*>(node.get());
        if (element && element->clickedAtIndex(index, clicks, target))
            return;
    }
    (void)clickAtIndex(index, clicks);
}

bool QVXMLPageController::rightMouseDownInView(QXRolloverTextView& view, QMouseEvent* event)
{
    const qint64 index = view.characterIndexForInsertionAtPoint(view.viewPointFromViewport(event->position()));
    if (runScriptAttribute(QStringLiteral("oncontextmenu"), index))
        return true;
    // The element under the click, or the nearest ancestor with a menu of its own.
    for (qv::RefPtr<QVXMLNode> node = nodeContainingLocation(index); node; node = node->parentNode()) {
        auto* element = dynamic_cast<QVXMLStorageElement*>(node.get());
        if (qv::Menu* menu = element ? element->contextMenuForIndex(index) : nullptr) {
            menu->popUpContextMenu(view.viewport(), event->position().toPoint());
            return true;
        }
    }
    return false;
}

// Drag and drop --------------------------------------------------------------------------------------

bool QVXMLPageController::dispatchDragEvent(int type, QVXMLNode& target, const QMimeData* data)
{
    qv::Ref<QVXMLDragEvent> event = QVXMLDragEvent::dragEventWithTarget(&target, type, const_cast<QMimeData*>(data));
    return target.dispatchEvent(*event);
}

void QVXMLPageController::dragEntered()
{
    m_dragTarget = nullptr;
}

std::optional<int> QVXMLPageController::dragUpdated(qint64 characterIndex, bool resourceDrag, const QMimeData* data)
{
    qv::RefPtr<QVXMLNode> target = nodeContainingLocation(characterIndex);
    if (target && target->nodeType() == XML_TEXT_NODE)
        target = target->parentNode();
    bool accepted = false;
    if (target != m_dragTarget) {
        // The new element hears of the drag before the old one hears it left.
        if (target)
            accepted = dispatchDragEvent(DragEntered, *target, data);
        if (m_dragTarget)
            (void)dispatchDragEvent(DragExited, *m_dragTarget, data);
    } else if (target) {
        accepted = dispatchDragEvent(DragUpdated, *target, data);
    }
    m_dragTarget = target;
    if (resourceDrag) {
        auto* element = dynamic_cast<QVXMLStorageElement*>(target.get());
        return element && element->sheetFieldKind() == QVSheetFieldKind::ImageWell && element->acceptsDroppedResources() ? 1 : 0;
    }
    if (accepted)
        return 4;
    return std::nullopt;
}

bool QVXMLPageController::dragExited()
{
    qv::RefPtr<QVXMLNode> target = std::exchange(m_dragTarget, nullptr);
    return target && dispatchDragEvent(DragExited, *target, nullptr);
}

std::optional<bool> QVXMLPageController::prepareForDrop() const
{
    if (m_dragTarget)
        return true;
    return std::nullopt;
}

std::optional<bool> QVXMLPageController::performDrop(const QMimeData* data)
{
    if (m_dragTarget && dispatchDragEvent(DragDropped, *m_dragTarget, data))
        return true;
    return std::nullopt;
}

// The sheet's feature ------------------------------------------------------------------------------------

class QVXMLPageController::SheetFeature final : public QVKeyHandling,
                                                public QVClickHandling,
                                                public QVEditChecking,
                                                public QVSelectionFollowing,
                                                public QVWordCompletion,
                                                public QVDragHandling {
public:
    explicit SheetFeature(QVXMLPageController& sheet)
        : m_sheet(sheet) { }

    bool doCommand(qv::TextView& view, const QString& selector) override { return m_sheet.doCommandOfElement(view, selector); }

    void mouseUp(QXRolloverTextView& view, QMouseEvent* event) override { m_sheet.mouseUpInView(view, event); }
    bool rightMouseDown(QXRolloverTextView& view, QMouseEvent* event) override { return m_sheet.rightMouseDownInView(view, event); }

    bool shouldChangeText(qv::TextView& view, const QList<qv::Range>& ranges, const std::optional<QStringList>& replacements) override
    {
        return m_sheet.allowsChange(view, ranges, replacements);
    }
    QList<qv::Range> filteredRangesForUserChange(QXRolloverTextView&, const QList<qv::Range>& ranges) override { return m_sheet.filteredRangesForUserChange(ranges); }
    void textDidChange(qv::TextView& view) override { m_sheet.textDidChangeInView(view); }

    QList<qv::Range> willChangeSelection(qv::TextView& view, const QList<qv::Range>& old, const QList<qv::Range>& proposed) override
    {
        return m_sheet.filteredSelection(view, old, proposed);
    }
    void selectionDidChange(qv::TextView& view) override { m_sheet.selectionDidChangeInView(view); }

    std::optional<QStringList> completions(qv::TextView&, const QStringList&, qv::Range range) override { return m_sheet.completionsOfElement(range); }
    bool shouldInsertCompletion(QXRolloverTextView&, const QString& word, qv::Range range, int, bool isFinal) override
    {
        return m_sheet.shouldInsertCompletion(word, range, isFinal);
    }

    // The view's drags go to the element under the pointer (copy for both operations the page answers).
    void dragEntered(QXRolloverTextView&) override { m_sheet.dragEntered(); }
    std::optional<Qt::DropAction> dragUpdated(QXRolloverTextView&, const QMimeData& data, qint64 characterIndex) override
    {
        const std::optional<int> operation = m_sheet.dragUpdated(characterIndex, QVImageWellObjectElement::carriesProjectItems(data), &data);
        if (!operation)
            return std::nullopt;
        return *operation == 0 ? Qt::IgnoreAction : Qt::CopyAction;
    }
    void dragExited(QXRolloverTextView&) override { (void)m_sheet.dragExited(); }
    bool performDrop(QXRolloverTextView&, const QMimeData& data) override { return m_sheet.prepareForDrop() && m_sheet.performDrop(&data).value_or(false); }

private:
    QVXMLPageController& m_sheet;
};

void QVXMLPageController::addSheetFeature()
{
    addFeature(std::make_unique<SheetFeature>(*this), FeaturePlace::Closing);
    // The sheet takes typed links in its own order (before its elements, not with `allowAll`), and a
    // clicked link is left to the subclasses' features.
    pageLinks().setFollowsTypedLinks(false);
    pageLinks().setOpensClickedLinks(false);
}
