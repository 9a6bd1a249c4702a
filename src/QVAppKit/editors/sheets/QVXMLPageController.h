#pragma once

// The page controller of one story sheet: its text storage is the sheet document's, shown in the text
// pages' rollover text views, and it is their delegate. It binds the sheet's templates and links, keeps
// the word-count, page-count, Tab/Return and selection placards, and lets the element under a range or
// index decide where the selection may go, what may be edited, what Tab, Return and Delete do, which
// completions are offered, what a click runs and whether a drag is accepted.
//
// Text interaction (QVXMLPageControllerText.cpp): a caret may go only into editable elements (a click
// into fixed text keeps the previous selection); an edit must lie inside one editable element's
// editable range, so an edit that straddles two elements or touches a label is refused. With `allowAll`
// the selection and edit filters let everything through; commands, clicks and drags are still routed.
//
// Sheet controllers for the project's item kinds derive from it: they open the document, show its body
// and call `processTemplates` and `processLinks` (or `showSheet`, which does the generic part).
//
// Main thread only; the completion timer runs on the main event loop.

#include "QVAppKit/editors/sheets/QVSheetCommandTarget.h"
#include "QVAppKit/editors/sheets/QVSheetPlacards.h"
#include "QVAppKit/editors/sheets/QVSheetTemplateBinder.h"

#include "QVAppKit/editors/editor/links/QVLinkManager.h"
#include "QVAppKit/editors/pages/textpages/QVPageController.h"

#include "platform/foundation/KeyValueObserving.h"

#include <QPointer>
#include <QTimer>

#include <memory>

class QMimeData;
namespace qv {
class Popover;
}
class QVXMLElement;
class QVXMLNode;
class QVXMLStorageDocument;
class QVXMLStorageElement;
class QXPlacardPopovers;
class QXPlacardView;

class QVXMLPageController : public QVPageController, public QVTemplateDelegate, public QVLinkManagerDelegate {
public:
    // The drag event types sent to the element under a drag.
    enum DragEvent : int { DragEntered = 32,
        DragUpdated = 64,
        DragExited = 128,
        DragDropped = 256 };
    // How long typing must pause before completion is offered.
    static constexpr int CompletionDelayMilliseconds = 500;

    QVXMLPageController();
    ~QVXMLPageController() override;
    QString className() const override { return QStringLiteral("QVXMLPageController"); }

    // The shown sheet. A new one (or none) unloads the old document and removes its templates first.
    QVXMLStorageDocument* xmlDocument() const { return m_xmlDocument.get(); }
    virtual void setXmlDocument(qv::RefPtr<QVXMLStorageDocument> document);
    // The generic load: shows the document, makes its body the display element and binds its templates
    // with the item as "$id" and its links. False (nothing shown) when the sheet has no body or its body
    // cannot be flowed.
    bool showSheet(qv::RefPtr<QVXMLStorageDocument> document, const qv::Value& item);
    // Makes `body` the document's display element; a body the flow refuses (a programming error, which
    // markup nobody wrote for a sheet can raise) is logged and leaves the page's text empty. False then.
    static bool displayBody(QVXMLStorageDocument& document, QVXMLStorageElement& body);
    void processTemplates(QVXMLElement& element, const QVPathContext& context) override;
    void removeTemplates(QVXMLElement& element) override;
    void processLinks();

    bool allowAll() const { return m_allowAll; }
    void setAllowAll(bool allow) { m_allowAll = allow; }
    bool processTabCommands() const { return m_processTabCommands; }
    void setProcessTabCommands(bool process) { m_processTabCommands = process; }

    // Look-ups in the display element; none outside it.
    qv::RefPtr<QVXMLNode> nodeContainingRange(qv::Range range) const;
    qv::RefPtr<QVXMLNode> elementContainingRange(qv::Range range) const;
    qv::RefPtr<QVXMLNode> nodeContainingLocation(qint64 location) const;

    // Word and page counts and the placards (each made on first use).
    qint64 wordCount() const { return m_wordCount; }
    virtual void setWordCount(qint64 count) { m_wordCount = count; }
    void updateWordCountPlacard(qint64 count);
    void updatePageCount(qint64 pages);
    // Clicked, the word-count placard opens the text statistics popover and the page-count placard the
    // go-to-page popover; one at a time, closed when the program quits ("CloseTemplatePickers").
    QXPlacardView& wordCountPlacard();
    QXPlacardView& pageCountPlacard();
    // The popover a placard opened, while it shows; null otherwise.
    qv::Popover* placardPopover() const;
    QXPlacardView& shortcutsPlacard();
    QXPlacardView& selectionPlacard();
    // The kind placard ("Story Sheet") and the others by status option; none for "none" and unknown
    // options (logged "Unknown file status option %1").
    QXPlacardView* placardForOption(const QString& option);
    // Whether Tab applies a style where the writer's preference "QVTabStyleShortcutEnabled" says so;
    // followed as it changes, which refreshes the placards of the active view when it shows this sheet.
    bool tabStyleShortcutEnabled() const { return m_tabStyleShortcutEnabled; }
    // Refreshes the Tab/Return and selection placards (those made) from the view's selection.
    void updatePlacardsForSelectionInTextView(qv::TextView* view);
    // The texts the placards show for the view's selection.
    qvsheets::ShortcutTexts shortcutTextsForTextView(qv::TextView* view) const;

    // Completion, started by fields while the user types.
    void startCompletionTimerAtIndex(qint64 index);
    void stopCompletionTimer();
    bool isCompletionPending() const { return m_completionTimer && m_completionTimer->isActive(); }
    qint64 nextInsertionIndex() const { return m_nextInsertionIndex; }
    QTimer* completionTimer() const { return m_completionTimer.get(); }

    // Sheet scripts: the script of the attribute on the node at the index or its nearest ancestor that
    // has one, run with this controller as the global object; false when there is none.
    bool runScriptAttribute(const QString& attribute, qint64 characterIndex);
    // A click at the character index: "onclick" for one click, "ondblclock" for more.
    bool clickAtIndex(qint64 characterIndex, int clickCount);

    // Drags over the sheet, by the character index under the pointer. `resourceDrag`: the drag carries
    // project items; `data` is what is dragged (the elements read it during the call only). Returns the
    // drag operation (0 none, 1 copy, 4 generic) or none to let the view decide as for text.
    void dragEntered();
    std::optional<int> dragUpdated(qint64 characterIndex, bool resourceDrag, const QMimeData* data = nullptr);
    bool dragExited();
    std::optional<bool> prepareForDrop() const;
    std::optional<bool> performDrop(const QMimeData* data = nullptr);
    QVXMLNode* dragTarget() const { return m_dragTarget.get(); }

    // Coming back to a sheet in its pane restores the selection and scroll point it was left with.
    void historyViewControllerWillNavigateToItem(QXHistoryViewController& pane, QXHistoryItem& item) override;

    // The sheet's part in the text views' delegate calls is its closing feature (QVXMLPageControllerText.cpp),
    // which a subclass's features come before. A click on a link opens nothing unless a feature takes it.

    // Links to items made from the sheet: the sheet controllers of the item kinds make them.
    qv::RefPtr<RDFResource> makeResourceOfType(const QString& type) override;

protected:
    // The sheet's own feature, asked after the subclasses' features and before the page's links.
    class SheetFeature;

private:
    class ViewCommandTarget;
    void addSheetFeature();
    // What the sheet feature answers, by the element under the range or index.
    QList<qv::Range> filteredSelection(qv::TextView& view, const QList<qv::Range>& old, const QList<qv::Range>& proposed);
    void selectionDidChangeInView(qv::TextView& view);
    bool allowsChange(qv::TextView& view, const QList<qv::Range>& ranges, const std::optional<QStringList>& replacements);
    QList<qv::Range> filteredRangesForUserChange(const QList<qv::Range>& ranges);
    void textDidChangeInView(qv::TextView& view);
    bool doCommandOfElement(qv::TextView& view, const QString& selector);
    std::optional<QStringList> completionsOfElement(qv::Range range);
    bool shouldInsertCompletion(const QString& word, qv::Range range, bool isFinal);
    void mouseUpInView(QXRolloverTextView& view, QMouseEvent* event);
    bool rightMouseDownInView(QXRolloverTextView& view, QMouseEvent* event);
    void doCompletion();
    // Observes the new storage's processed edits for the word count.
    void observeTextStorage();
    void refreshWordCountPlacard();
    // The sheet's text changed with the values its templates show (a point added from a menu, a value
    // set elsewhere), not in a view: its words are counted again, as after typing.
    void countWordsAgain();
    void tabStyleShortcutDidChange();
    void showPromptOfEmptiedField(qv::TextView& view);
    bool dispatchDragEvent(int type, QVXMLNode& target, const QMimeData* data);
    QXPlacardView& makePlacard(std::unique_ptr<QXPlacardView>& slot, const QString& name, const QString& identifier, const QString& toolTip);
    QXPlacardPopovers& placardPopovers();

    qv::RefPtr<QVXMLStorageDocument> m_xmlDocument;
    std::unique_ptr<QVSheetTemplateBinder> m_binder;
    qint64 m_wordCount { 0 };
    bool m_allowAll { false };
    bool m_processTabCommands { true };
    bool m_handlingSelectionChange { false };
    bool m_showingPrompt { false };
    QList<qv::Range> m_lastSelection;
    std::unique_ptr<QTimer> m_completionTimer;
    qint64 m_nextInsertionIndex { 0 };
    qv::RefPtr<QVXMLNode> m_dragTarget;
    std::unique_ptr<QXPlacardView> m_wordCountPlacard;
    std::unique_ptr<QXPlacardView> m_pageCountPlacard;
    std::unique_ptr<QXPlacardView> m_shortcutsPlacard;
    std::unique_ptr<QXPlacardView> m_selectionPlacard;
    std::unique_ptr<QXPlacardView> m_kindPlacard;
    std::unique_ptr<QXPlacardPopovers> m_placardPopovers;
    bool m_tabStyleShortcutEnabled { false };
    qv::KeyValueObservation m_tabStyleShortcutObservation;
};
