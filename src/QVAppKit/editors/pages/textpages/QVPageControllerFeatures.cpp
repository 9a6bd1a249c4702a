// The text views' delegate calls the page controller hands to its features, in their order (the page's
// own links close every list).

#include "QVAppKit/editors/pages/textpages/QVPageController.h"

#include "QVAppKit/editors/pages/textpages/QVPageLinksFeature.h"

#include "QVAppKit/editors/editor/rollover/QXRolloverTextView.h"

#include "platform/ui/textview/TextView.h"

// The list ------------------------------------------------------------------------------------------------

void QVPageController::removeFeature(const QVPageFeature& feature)
{
    m_features.remove(feature);
}

void QVPageController::removeEditorFeatures()
{
    // m_pageLinks stays, so the page keeps its own link handling after an editor's features are
    // gone.
    m_features.removeAllBut(m_pageLinks);
}

bool QVPageController::featuresStartCompletion(qv::TextView& view, qv::Range range, const QString& string)
{
    // The last argument of firstAnswer is the result when no feature gives an answer. Here false
    // means that none started a completion, and the first true ends the search.
    return firstAnswer<QVWordCompletion>([&](QVWordCompletion& feature) { return feature.startsCompletion(view, range, string); }, false);
}

void QVPageController::applyCustomTypesFromPasteboard(QXRolloverTextView& view, const QMimeData& data, qv::Range range, qv::MutableAttributedString& text)
{
    // The features work in turn on the same mutable text, so a later one sees what an earlier one
    // changed.
    tellFeatures<QVPasteboardHandling>([&](QVPasteboardHandling& feature) { feature.applyCustomTypes(view, data, range, text); });
}

// Commands and keys ---------------------------------------------------------------------------------------

bool QVPageController::textViewDoCommandBySelector(qv::TextView& view, const QString& selector)
{
    // True means a feature has carried out the command, and those after it are not asked.
    return firstAnswer<QVKeyHandling>([&](QVKeyHandling& feature) { return feature.doCommand(view, selector); }, false);
}

bool QVPageController::qvTextViewPerformKeyEquivalent(QXRolloverTextView& view, QKeyEvent* event)
{
    return firstAnswer<QVKeyHandling>([&](QVKeyHandling& feature) { return feature.performKeyEquivalent(view, event); }, false);
}

void QVPageController::qvTextViewDidInsertTextOrDoCommand(QXRolloverTextView& view)
{
    // This is a notification without an answer, so no feature can keep it from the others.
    tellFeatures<QVKeyHandling>([&](QVKeyHandling& feature) { feature.didInsertTextOrDoCommand(view); });
}

QWidget* QVPageController::nextValidKeyViewForTextView(QXRolloverTextView& view)
{
    // The result type is spelled out because nullptr does not carry it. The flag true asks for the
    // next key view, false in the method below for the previous one, and null means that no
    // feature names one.
    return firstAnswer<QVKeyHandling, QWidget*>([&](QVKeyHandling& feature) { return feature.keyViewOutsidePages(view, true); }, nullptr);
}

QWidget* QVPageController::previousValidKeyViewForTextView(QXRolloverTextView& view)
{
    return firstAnswer<QVKeyHandling, QWidget*>([&](QVKeyHandling& feature) { return feature.keyViewOutsidePages(view, false); }, nullptr);
}

// Clicks ----------------------------------------------------------------------------------------------------

bool QVPageController::textViewClickedOnCell(qv::TextView& view, qint64 characterIndex)
{
    // Single and double clicks reach the features through one call, told apart by the click count
    // in the last argument, 1 here and 2 below.
    return firstAnswer<QVClickHandling>([&](QVClickHandling& feature) { return feature.clickedOnCell(view, characterIndex, 1); }, false);
}

bool QVPageController::textViewDoubleClickedOnCell(qv::TextView& view, qint64 characterIndex)
{
    return firstAnswer<QVClickHandling>([&](QVClickHandling& feature) { return feature.clickedOnCell(view, characterIndex, 2); }, false);
}

bool QVPageController::qvTextViewClickedOnLink(QXRolloverTextView& view, const qv::Value& link, qint64 characterIndex)
{
    // The page's own links come last in the order, so another feature can take a click on a link
    // before them.
    return firstAnswer<QVClickHandling>([&](QVClickHandling& feature) { return feature.clickedOnLink(view, link, characterIndex); }, false);
}

bool QVPageController::qvTextViewDoMouseDown(QXRolloverTextView& view, QMouseEvent* event)
{
    return firstAnswer<QVClickHandling>([&](QVClickHandling& feature) { return feature.mouseDown(view, event); }, false);
}

void QVPageController::qvTextViewDoMouseUp(QXRolloverTextView& view, QMouseEvent* event)
{
    // Unlike mouse down, which stops at the first feature that takes it, mouse up is told to the
    // features without stopping. A feature can therefore get a mouse up whose mouse down it was
    // not asked about.
    tellFeatures<QVClickHandling>([&](QVClickHandling& feature) { feature.mouseUp(view, event); });
}

bool QVPageController::qvTextViewDoRightMouseDown(QXRolloverTextView& view, QMouseEvent* event)
{
    return firstAnswer<QVClickHandling>([&](QVClickHandling& feature) { return feature.rightMouseDown(view, event); }, false);
}

// Text changes --------------------------------------------------------------------------------------------

bool QVPageController::textViewShouldChangeTextInRanges(qv::TextView& view, const QList<qv::Range>& ranges, const std::optional<QStringList>& replacements)
{
    // The first refusal stops the change: the features after it (the links last) never see it.
    const bool refused = firstAnswer<QVEditChecking>([&](QVEditChecking& feature) { return !feature.shouldChangeText(view, ranges, replacements); }, false);
    // The question is put in the negative: a feature that permits the change yields false, which
    // counts as no answer and passes the question on. With no feature to object, the change is
    // allowed.
    const bool allowed = !refused;
    // The editor's own programmatic edits are not typing.
    if (internalUpdate == 0)
        tellFeatures<QVEditChecking>([&](QVEditChecking& feature) { feature.textChangeDecided(view, ranges, replacements, allowed); });
    // A programmatic edit skips only the notice above. It was still put to the features and can be
    // refused. For other edits the notice goes out after a refusal too, so features that were not
    // asked still learn the outcome.
    return allowed;
}

QList<qv::Range> QVPageController::qvTextViewFilteredRangesForUserTextChange(QXRolloverTextView& view, const QList<qv::Range>& ranges)
{
    QList<qv::Range> filtered = ranges;
    // The features form a chain in which each gets the ranges the one before it left. If the first
    // reduces two ranges to {0, 10}, the second sees just that one. Without features the ranges
    // come back unchanged.
    tellFeatures<QVEditChecking>([&](QVEditChecking& feature) { filtered = feature.filteredRangesForUserChange(view, filtered); });
    return filtered;
}

void QVPageController::textDidChange(qv::TextView& view)
{
    tellFeatures<QVEditChecking>([&](QVEditChecking& feature) { feature.textDidChange(view); });
    // Sent after the features have reacted, so listeners find their work on the change already
    // done.
    m_textChanged.send(view);
}

// The selection -------------------------------------------------------------------------------------------

QList<qv::Range> QVPageController::textViewWillChangeSelection(qv::TextView& view, const QList<qv::Range>& old, const QList<qv::Range>& proposed)
{
    QList<qv::Range> selection = proposed;
    // The old selection is the same for the whole chain, while the proposed one is replaced by
    // each feature's result. The last feature therefore has the final say.
    tellFeatures<QVSelectionFollowing>([&](QVSelectionFollowing& feature) { selection = feature.willChangeSelection(view, old, selection); });
    return selection;
}

void QVPageController::textViewDidChangeSelection(qv::TextView& view)
{
    tellFeatures<QVSelectionFollowing>([&](QVSelectionFollowing& feature) { feature.selectionDidChange(view); });
    // As with text changes, the features come before the outside listeners.
    m_selectionChanged.send(view);
}

void QVPageController::textViewDidChangeTypingAttributes(qv::TextView& view)
{
    // No feature is told of this change; it goes straight to the listeners.
    m_typingAttributesChanged.send(view);
}

// Completion ----------------------------------------------------------------------------------------------

QStringList QVPageController::textViewCompletions(qv::TextView& view, const QStringList& words, qv::Range range, qint64* index)
{
    // An empty optional means that a feature has no opinion and the next is asked. An empty list
    // is an answer: it ends the search and replaces the proposed words with nothing.
    const std::optional<QStringList> own = firstAnswer<QVWordCompletion, std::optional<QStringList>>(
        [&](QVWordCompletion& feature) { return feature.completions(view, words, range); }, std::nullopt);
    if (!own)
        return words;
    // The caller may pass no index. Two own words give 0, which preselects the first, and an empty
    // list gives -1 for no selection. When the proposed words are returned above, the index is
    // left as the caller set it.
    if (index)
        *index = own->isEmpty() ? -1 : 0;
    return *own;
}

std::optional<qv::Range> QVPageController::rangeForUserCompletionForTextView(QXRolloverTextView& view)
{
    // Without a value, no feature has a completion range of its own for this view.
    return firstAnswer<QVWordCompletion, std::optional<qv::Range>>([&](QVWordCompletion& feature) { return feature.rangeForUserCompletion(view); }, std::nullopt);
}

bool QVPageController::qvTextViewShouldInsertCompletion(QXRolloverTextView& view, const QString& word, qv::Range range, int movement, bool isFinal)
{
    // Negated twice so that one refusal decides: shouldInsertCompletion returning false becomes
    // true inside, ends the search and comes out as false. If no feature refuses, the word may be
    // inserted.
    return !firstAnswer<QVWordCompletion>([&](QVWordCompletion& feature) { return !feature.shouldInsertCompletion(view, word, range, movement, isFinal); }, false);
}

void QVPageController::qvTextViewDidInsertCompletion(QXRolloverTextView& view, const QString& word, qv::Range range, int movement, bool isFinal)
{
    tellFeatures<QVWordCompletion>([&](QVWordCompletion& feature) { feature.didInsertCompletion(view, word, range, movement, isFinal); });
}

// Menus ---------------------------------------------------------------------------------------------------

QMenu* QVPageController::textViewMenu(qv::TextView& view, QMenu* menu, qint64 characterIndex)
{
    // The features get the menu by reference, so a null one must return before it is dereferenced
    // below.
    if (!menu)
        return menu;
    // Items are added to the one menu in feature order, and the same menu is handed back.
    tellFeatures<QVMenuHandling>([&](QVMenuHandling& feature) { feature.addContextMenuItems(view, *menu, characterIndex); });
    return menu;
}

bool QVPageController::qvTextViewCanInsertImage(QXRolloverTextView& view)
{
    return firstAnswer<QVMenuHandling>([&](QVMenuHandling& feature) { return feature.canInsertImage(view); }, false);
}

void QVPageController::qvTextViewInsertImage(QXRolloverTextView& view, QObject* sender)
{
    (void)firstAnswer<QVMenuHandling>([&](QVMenuHandling& feature) { return feature.insertImage(view, sender); }, false);
}

// Pasteboard ----------------------------------------------------------------------------------------------

QStringList QVPageController::customWritablePasteboardTypesForTextView(QXRolloverTextView&)
{
    QStringList types;
    // The types are joined in feature order, and duplicates are not removed here.
    tellFeatures<QVPasteboardHandling>([&types](QVPasteboardHandling& feature) { types += feature.writablePasteboardTypes(); });
    return types;
}

bool QVPageController::qvTextViewWriteSelectionToPasteboard(QXRolloverTextView& view, QMimeData& data)
{
    // The features write into the same data object, so one selection can carry the custom types of
    // several of them.
    tellFeatures<QVPasteboardHandling>([&](QVPasteboardHandling& feature) { feature.writeSelection(view, data); });
    return false; // the view writes its own types beside these
}

QStringList QVPageController::customReadablePasteboardTypesForTextView(QXRolloverTextView&)
{
    QStringList types;
    tellFeatures<QVPasteboardHandling>([&types](QVPasteboardHandling& feature) { types += feature.readablePasteboardTypes(); });
    return types;
}

bool QVPageController::qvTextViewReadSelectionFromPasteboard(QXRolloverTextView& view, const QMimeData& data, qv::Range range)
{
    // Writing gathers from the features, but reading stops at the first that takes the data, so
    // one paste is not inserted twice.
    return firstAnswer<QVPasteboardHandling>([&](QVPasteboardHandling& feature) { return feature.readSelection(view, data, range); }, false);
}

// Drags -----------------------------------------------------------------------------------------------------

bool QVPageController::qvTextViewAcceptsDrop(QXRolloverTextView& view, const QMimeData& data, qint64 characterIndex)
{
    // One feature's refusal rejects the drop. If none objects, or there is none to ask, it is
    // accepted.
    return !firstAnswer<QVDragHandling>([&](QVDragHandling& feature) { return !feature.acceptsDrop(view, data, characterIndex); }, false);
}

void QVPageController::qvTextViewDragEntered(QXRolloverTextView& view)
{
    // Entering and leaving are told to the features without stopping, so one that does not decide
    // the drop action can still set up and clear its drag state.
    tellFeatures<QVDragHandling>([&](QVDragHandling& feature) { feature.dragEntered(view); });
}

std::optional<Qt::DropAction> QVPageController::qvTextViewDragUpdated(QXRolloverTextView& view, const QMimeData& data, qint64 characterIndex)
{
    // An empty optional passes the question on, whereas Qt::IgnoreAction is a value and so counts
    // as an answer that ends the search.
    return firstAnswer<QVDragHandling, std::optional<Qt::DropAction>>(
        [&](QVDragHandling& feature) { return feature.dragUpdated(view, data, characterIndex); }, std::nullopt);
}

void QVPageController::qvTextViewDragExited(QXRolloverTextView& view)
{
    tellFeatures<QVDragHandling>([&](QVDragHandling& feature) { feature.dragExited(view); });
}

bool QVPageController::qvTextViewPerformDrop(QXRolloverTextView& view, const QMimeData& data)
{
    // The first feature that performs the drop ends the search; false means that none took it.
    return firstAnswer<QVDragHandling>([&](QVDragHandling& feature) { return feature.performDrop(view, data); }, false);
}
