#pragma once

// The controller under every rich-text editor: it owns one text system (storage, QVLayoutManager,
// QVTypesetter, master page, print settings) and shows the text in a QXScalingScrollView (its view) in
// one of three view modes: 0 one scrolling text view, 1 pages one-up, 2 pages two-up.
//
// Pages: in the page modes each page contributes one QVTextContainer to the layout manager, in page
// order; the controller's QVPagination, the layout manager's delegate, adds and removes pages as the
// text needs them and cuts them short for widows, orphans and keep-with-next paragraphs.
//
// Its roles live in files of their own: the text views' delegate, which hands every call to the editor
// features (QVPageControllerFeatures.cpp, over the lists of QVFeatureList; the page's own links are
// QVPageLinksFeature), the responder and its commands (QVPageControllerCommands.cpp), the pane's content
// (QVPageControllerPaneClient.cpp), view state (QVPageControllerViewState.cpp), scrolling (the owned
// QVPageScrolling), printing (QVPageControllerPrinting.cpp) and the text-checking switches
// (QVPageControllerTextChecking.cpp).
//
// Switching to a page mode lays the whole text out at once for up to 30,000 characters; a longer text is
// laid out after the current event (unless `forceImmediatePageLayout`). View state restored meanwhile
// (selection, scroll point, invisibles, rulers) waits for the end of that layout.
//
// Printing draws the pages as shown (page modes) or the text flowed into pages of the paper inside its
// margins (scrolling mode) through QtPrintSupport; "print to PDF" writes a PDF file.

#include "QVAppKit/editors/pages/QVRulerView.h"
#include "QVAppKit/editors/pages/textpages/QVFeatureList.h"
#include "QVAppKit/editors/editor/rollover/QXRolloverTextViewDelegate.h"
#include "QVAppKit/views/workspace/QXHistoryViewControllerClient.h"
#include "QVAppKit/views/workspace/QXViewController.h"

#include "QVWP/layout/PrintInfo.h"
#include "QVWP/layout/QVLayoutManager.h"

#include "platform/foundation/KeyValueObserving.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/Signal.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/Forward.h"

#include <QPointF>
#include <QPointer>

#include <memory>
#include <optional>

class QMimeData;
class QPrinter;
class QVLinkManager;
class QVMasterPage;
class QVPageColors;
class QVPageLinksFeature;
class QVParagraphRulerMarkers;
class QVPage;
class QVPageView;
class QVPageScrolling;
class QVPagination;
class QVTypesetter;
class QXHistoryViewController;
class QXScalingScrollView;

// Workspace keys of the text pages (besides the selection and scroll point of every content controller).
inline const QString QVWorkspaceShowsInvisibleCharactersKey = QStringLiteral("showsInvisibleCharacters");
inline const QString QVWorkspaceIsRulerVisibleKey = QStringLiteral("isRulerVisible");

// The display settings an editor pane keeps for its whole window and gives the controller it shows
// (zoom, zoom mode, view mode, rulers, page guides, full screen).
struct QVPageWindowSettings {
    double zoomFactor { 1.0 };
    quint64 zoomMode { 0 };
    quint64 viewMode { 0 };
    bool rulersVisible { false };
    bool pageGuidesVisible { false };
    bool fullScreen { false };
};

// View state waiting to be applied: restored (or asked for) before the text has a view, or while a
// page layout runs; applied by `updatePendingDisplayValues`.
struct QVPendingDisplayValues {
    qv::Range selectedRange { 0, 0 }; // location NotFound: none
    quint64 scrollLocation { 0 }; // 0 the selection into view, 1 its top to the top quarter, 2 `scrollPoint`
    QPointF scrollPoint;
    bool showsInvisibles { false };
    bool showRulers { false };
};

// The views of the text (the scrolling view and every page's body view) are the editors' rollover text
// views with the controller as their delegate: typed "[[…]]" links go to the link manager (when a
// subclass has set one), clicked links open through it, and its insert-link sheet answers the link panel
// command. The page colours (paper, page background, full-screen text) follow the mode and the
// full-screen state.
//
// In the responder chain the controller follows its scroll view: it answers the view-mode commands
// ("normalView", "pageView", "pageViewTwoUp", "oneUp", "twoUp"), "toggleShowInvisibles", "toggleRuler"
// and "goToEnclosingGroup", and checks and titles their menu items. All its views share
// one undo manager (the document's, once set), so undo follows the user's edits across pages.
class QVPageController : public QXViewController,
                         public QXRolloverTextViewDelegate,
                         public QXHistoryViewControllerClient {
public:
    static constexpr qint64 ImmediateLayoutLimit = 30000;

    QVPageController();
    ~QVPageController() override;

    // The text system.
    qv::TextStorage& textStorage() const { return *m_textStorage; }
    virtual void setTextStorage(qv::Ref<qv::TextStorage> storage) { m_textStorage = std::move(storage); }
    // Moves the layout manager onto `storage` (none: off the current one) and keeps it.
    virtual void replaceTextStorage(qv::RefPtr<qv::TextStorage> storage);
    QVLayoutManager& layoutManager() const { return *m_layoutManager; }
    QVTypesetter& typesetter() const { return *m_typesetter; }
    // A typesetter of a kind of page (a sheet's table cells side by side); it keeps the page mode.
    void setTypesetter(qv::Ref<QVTypesetter> typesetter);
    QVMasterPage& masterPage() const { return *m_masterPage; }
    virtual void setMasterPage(qv::Ref<QVMasterPage> masterPage);
    const qv::ValueDictionary& documentAttributes() const { return m_documentAttributes; }
    // Margins among the attributes go to the master page's layout, which is then laid out at once.
    virtual void setDocumentAttributes(const qv::ValueDictionary& attributes);

    // The print settings (the default ones, 90-point margins, when none were given).
    qv::PrintInfo printInfo() const;
    void setPrintInfo(std::optional<qv::PrintInfo> printInfo);

    // The link manager of the text (none until a subclass sets one); its map and delegate are cleared
    // when the controller goes.
    QVLinkManager* linkManager() const { return m_linkManager.get(); }
    void setLinkManager(qv::RefPtr<QVLinkManager> manager);
    QVPageColors& pageColors() const { return *m_pageColors; }
    // The paragraph markers of the horizontal ruler (null until the controller has its scroll view).
    QVParagraphRulerMarkers* rulerMarkers() const { return m_rulerMarkers.get(); }
    // Applies the full-screen paper, background and text colours when the state changes.
    void setIsInFullScreenMode(bool inFullScreen) override;

    // Editor features (QVPageFeature.h; QVFeatureList.h; QVPageControllerFeatures.cpp) --------------------
    // Where a feature is asked: `InOrder` after the features added before it; `First` before every other;
    // `Closing` after every other feature, ahead of the closing features added before it (an editor's own
    // behaviour that its subclasses' features come before, as the page's links close every list).
    using FeaturePlace = QVFeatureList::Place;
    // Adds `feature` at its place and returns it.
    template<class Feature>
    Feature& addFeature(std::unique_ptr<Feature> feature, FeaturePlace place = FeaturePlace::InOrder)
    {
        Feature& added = *feature;
        m_features.insert(std::unique_ptr<QVPageFeature>(std::move(feature)), place);
        return added;
    }
    // The first feature of that class; null without one.
    template<class Feature>
    Feature* feature() const
    {
        return m_features.find<Feature>();
    }
    // The page's own feature: typed "[[…]]" links, clicked links and the link panel go to the link
    // manager; in the page modes the pages centre the selection.
    QVPageLinksFeature& pageLinks() const { return *m_pageLinks; }
    // The typed-link step of a change: the link manager may make the change itself (false then). Undo and
    // redo put text back as it was: no link is made of it again.
    bool linksAllowChange(qv::TextView& view, const QList<qv::Range>& ranges, const std::optional<QStringList>& replacements);
    // Whether a keystroke starts the completion timer: the first feature that answers `startsCompletion`.
    bool featuresStartCompletion(qv::TextView& view, qv::Range range, const QString& string);
    // Every feature restores its own pasteboard data into rich text about to be pasted.
    void applyCustomTypesFromPasteboard(QXRolloverTextView& view, const QMimeData& data, qv::Range range, qv::MutableAttributedString& text);

    // Programmatic edits the editor or a feature pushes through a text view run inside one of these: the
    // features do not take them for typing, and the edit checks let them through.
    class InternalUpdate {
    public:
        explicit InternalUpdate(QVPageController& controller)
            : m_controller(controller) { ++m_controller.internalUpdate; }
        ~InternalUpdate() { --m_controller.internalUpdate; }
        InternalUpdate(const InternalUpdate&) = delete;
        InternalUpdate& operator=(const InternalUpdate&) = delete;

    private:
        QVPageController& m_controller;
    };
    bool isInternalUpdate() const { return internalUpdate != 0; }

    // The text views' delegate: every call goes to the features (QVPageControllerFeatures.cpp). The
    // dispatchers are final: an editor that needs more from them adds a feature.
    bool textViewShouldChangeTextInRanges(qv::TextView& view, const QList<qv::Range>& ranges, const std::optional<QStringList>& replacements) final;
    void textDidChange(qv::TextView& view) final;
    QList<qv::Range> textViewWillChangeSelection(qv::TextView& view, const QList<qv::Range>& old, const QList<qv::Range>& proposed) final;
    void textViewDidChangeSelection(qv::TextView& view) final;
    bool textViewDoCommandBySelector(qv::TextView& view, const QString& selector) final;
    // A feature's own list preselects its first word (none when empty).
    QStringList textViewCompletions(qv::TextView& view, const QStringList& words, qv::Range range, qint64* index) final;
    QMenu* textViewMenu(qv::TextView& view, QMenu* menu, qint64 characterIndex) final;
    bool textViewClickedOnCell(qv::TextView& view, qint64 characterIndex) final;
    bool textViewDoubleClickedOnCell(qv::TextView& view, qint64 characterIndex) final;
    QList<qv::Range> qvTextViewFilteredRangesForUserTextChange(QXRolloverTextView& view, const QList<qv::Range>& ranges) final;
    QWidget* previousValidKeyViewForTextView(QXRolloverTextView& view) final;
    QWidget* nextValidKeyViewForTextView(QXRolloverTextView& view) final;
    bool qvTextViewDoMouseDown(QXRolloverTextView& view, QMouseEvent* event) final;
    void qvTextViewDoMouseUp(QXRolloverTextView& view, QMouseEvent* event) final;
    bool qvTextViewDoRightMouseDown(QXRolloverTextView& view, QMouseEvent* event) final;
    bool qvTextViewClickedOnLink(QXRolloverTextView& view, const qv::Value& link, qint64 characterIndex) final;
    void qvTextViewDidInsertTextOrDoCommand(QXRolloverTextView& view) final;
    bool qvTextViewReadSelectionFromPasteboard(QXRolloverTextView& view, const QMimeData& data, qv::Range range) final;
    bool qvTextViewWriteSelectionToPasteboard(QXRolloverTextView& view, QMimeData& data) final;
    QStringList customReadablePasteboardTypesForTextView(QXRolloverTextView& view) final;
    QStringList customWritablePasteboardTypesForTextView(QXRolloverTextView& view) final;
    bool qvTextViewAcceptsDrop(QXRolloverTextView& view, const QMimeData& data, qint64 characterIndex) final;
    void qvTextViewDragEntered(QXRolloverTextView& view) final;
    std::optional<Qt::DropAction> qvTextViewDragUpdated(QXRolloverTextView& view, const QMimeData& data, qint64 characterIndex) final;
    void qvTextViewDragExited(QXRolloverTextView& view) final;
    bool qvTextViewPerformDrop(QXRolloverTextView& view, const QMimeData& data) final;
    std::optional<qv::Range> rangeForUserCompletionForTextView(QXRolloverTextView& view) final;
    bool qvTextViewShouldInsertCompletion(QXRolloverTextView& view, const QString& word, qv::Range range, int movement, bool isFinal) final;
    void qvTextViewDidInsertCompletion(QXRolloverTextView& view, const QString& word, qv::Range range, int movement, bool isFinal) final;
    bool qvTextViewCanInsertImage(QXRolloverTextView& view) final;
    void qvTextViewInsertImage(QXRolloverTextView& view, QObject* sender) final;
    bool qvTextViewPerformKeyEquivalent(QXRolloverTextView& view, QKeyEvent* event) final;
    // The page's own: a page not shown yet makes its body view when the insertion point moves onto it
    // (QVPageControllerTextViews.cpp).
    qv::TextView* textViewForContainer(qv::TextView& view, qv::TextContainer& container) final;
    // The news below is sent after the features were told.
    void textViewDidChangeTypingAttributes(qv::TextView& view) final;

    // News of the text views the controller shows (whichever page, header or footer the user works in),
    // for the parts that follow this controller (placards, the style picker, the ruler): connect with the
    // listener as owner.
    qv::Signal<qv::TextView&>& selectionChanged() { return m_selectionChanged; }
    qv::Signal<qv::TextView&>& typingAttributesChanged() { return m_typingAttributesChanged; }
    qv::Signal<qv::TextView&>& textChanged() { return m_textChanged; }
    // A page began (true) or ended (false) editing one of its headers or footers.
    qv::Signal<bool>& headerFooterEditingToggled() { return m_headerFooterEditingToggled; }

    // The scroll view, which is the controller's view (owned from now on).
    // Out of line: the pointer's conversion needs the complete class.
    QXScalingScrollView* scrollView() const;
    void setScrollView(QXScalingScrollView* scrollView);
    QVPageView* pageView() const;
    // The scrolling text view, or the first page's body view.
    qv::TextView* firstTextView() const;
    virtual qv::ValueDictionary defaultTypingAttributes() const;

    // View modes.
    quint64 viewMode() const;
    void setViewMode(quint64 mode);
    bool hasMultiplePages() const { return m_hasMultiplePages; }
    virtual void setHasMultiplePages(bool multiple);
    bool isPerformingPageLayout() const { return m_isPerformingPageLayout; }
    bool forceImmediatePageLayout() const { return m_forceImmediatePageLayout; }
    void setForceImmediatePageLayout(bool force) { m_forceImmediatePageLayout = force; }
    // The next page layout lays out only the pages its window can show (for a text shown at once in a
    // window about to paint: the first paint waits for those alone), and the rest of the text on the turn
    // of the event loop after the page view's first paint (or 200 ms later unpainted), unless the storage
    // has been replaced by then. Pages, page count and lines then end up as a layout made at once.
    void setLaysOutFirstScreenFirst(bool first) { m_laysOutFirstScreenFirst = first; }
    // Whether pages after the first screen wait to be laid out.
    bool hasPagesToLayOut() const { return m_pagesToLayOut; }
    double zoomFactor() const;
    void setZoomFactor(double factor);
    bool showsInvisibles() const { return m_showsInvisibles; }
    void setShowsInvisibles(bool shows);
    bool isRulerVisible() const;
    void setRulerVisible(bool visible);

    // Pages.
    quint64 numberOfPages() const;
    QVPage* pageAtIndex(qint64 index) const;
    void addPage();
    void removePage();
    void adjustPagesToFit();
    quint64 estimatePageCount();
    // Lays every page out again from the master page (after a change of the page layout).
    void doPageLayout();
    // The layout manager's delegate: page additions, removals and cuts (QVPagination.h).
    QVPagination& pagination() const { return *m_pagination; }

    // Printing (QVPageControllerPrinting.cpp). Prints every page to the printer (its page size and
    // margins are set here); false when nothing could be drawn. With `ShapingOfPrintedPages::Released`
    // the pages' line layouts are let go as the pages are printed (a long text printed once, whose
    // view does not show it): the lines stay laid out and are shaped again if asked for.
    enum class ShapingOfPrintedPages { Kept,
        Released };
    bool printToPrinter(QPrinter& printer, ShapingOfPrintedPages shaping = ShapingOfPrintedPages::Kept);
    // Writes the text as a PDF file of the shown pages.
    [[nodiscard]] bool printToPDF(const QString& path, qv::Error* error);

    // View state (QVPageControllerViewState.cpp).
    void encodeWorkspace(qv::ValueDictionary& workspace) override;
    void decodeWorkspace(const qv::ValueDictionary& workspace) override;
    virtual void updatePendingDisplayValues();
    // Before the controller is shown in a pane: takes the pane's window-wide settings (full screen, zoom
    // factor then zoom mode, view mode, rulers, page guides) and applies the pending values unless a page
    // layout runs.
    void takeWindowSettings(const QVPageWindowSettings& settings);
    // What the controller gives back to the pane for its window: the zoom factor and zoom mode shown.
    QVPageWindowSettings windowSettings() const;
    QVPendingDisplayValues& pendingDisplayValues() { return m_pending; }
    // The scroll position, scrolling to a location or a page, the page shown (QVPageScrolling.h).
    QVPageScrolling& scrolling() const { return *m_scrolling; }

    // In an editor pane (QVPageControllerPaneClient.cpp): the scroll view is the pane's content, the
    // first text view takes the focus; shown for an item, the controller takes the window-wide display
    // settings of the pane (full screen, zoom, view mode, rulers, page guides); left, it saves its
    // workspace into the item's state and gives the pane its zoom factor.
    QWidget* historyContentView() override;
    QWidget* initialFirstResponder() override;
    void historyViewControllerWillNavigateToItem(QXHistoryViewController& pane, QXHistoryItem& item) override;
    void historyViewControllerUpdateStateForItem(QXHistoryViewController& pane, QXHistoryItem& item) override;
    void updateStateForHistoryViewController(QXHistoryViewController& pane) override;
    // The pane's window-wide settings as this controller takes them.
    static QVPageWindowSettings windowSettingsOfPane(QXHistoryViewController& pane);

    // Commands and navigation (QVPageControllerCommands.cpp).
    bool validateMenuItem(qv::MenuItem& item) override;
    // The nearest history pane up the chain from the controller (its next responders, then the views
    // around the scroll view and their controllers); null when the controller is shown in none.
    QXHistoryViewController* enclosingHistoryViewController() const;
    // At the start of the text: the pane goes to the enclosing group; elsewhere the caret goes to the start.
    void goToEnclosingGroup(QObject* sender = nullptr);
    // The view of the text the user works in: the focused one among the controller's views (a page's
    // body keeps its own selection), else the first.
    qv::TextView* activeTextView() const;

    // The undo manager of every view of the text (the controller's own until the document's is set).
    qv::UndoManager& undoManager() const;
    void setUndoManager(qv::RefPtr<qv::UndoManager> undoManager);
    qv::UndoManager* undoManagerForTextView(QXRolloverTextView& view) final;

    QString className() const override { return QStringLiteral("QVPageController"); }

protected:
    // Makes the scroll view.
    void loadView() override;
    virtual void didFinishPageLayout();
    // The pages after the first screen are laid out (setLaysOutFirstScreenFirst): the page count is final.
    virtual void didLayOutRemainingPages() { }
    // Replaces the stored attributes without applying their page margins (a subclass that only adds
    // entries of its own).
    void storeDocumentAttributes(const qv::ValueDictionary& attributes) { m_documentAttributes = attributes; }

    // Raised around programmatic edits pushed through a text view (InternalUpdate).
    qint32 internalUpdate { 0 };

    // Takes the feature out (an editor takes the features that stand for it out when it goes, so that
    // what its base does meanwhile no longer reaches it).
    void removeFeature(const QVPageFeature& feature);
    // Takes out every feature but the page's own links (an editor's features go before its base does).
    void removeEditorFeatures();
    // Calls `call` with each feature of the capability in order (a feature added meanwhile after the one
    // being called is called too; one taken out meanwhile is not).
    template<class Capability, class Call>
    void tellFeatures(Call call)
    {
        m_features.tell<Capability>(call);
    }
    // The first answer `ask` gets from the features of the capability that is a true or a value, else
    // `otherwise`.
    template<class Capability, class Answer, class Ask>
    Answer firstAnswer(Ask ask, Answer otherwise)
    {
        return m_features.firstAnswer<Capability>(ask, std::move(otherwise));
    }

private:
    void registerCommands();
    // The application-wide text-checking switches (spelling, grammar, substitutions; the user defaults of
    // TextChecker.h): a change reaches every text view the controller shows at once.
    void observeTextCheckingDefaults();
    void applyTextCheckingDefaults();
    void switchToScrollingView();
    void switchToPages();
    void performPageLayout(bool hadTextView);
    void layOutFirstScreen();
    void setHasMultiplePagesForced(bool multiple, bool force);
    void pageLayoutDidChange();
    void installDisplayHandler();
    // Points the page colours at what the mode shows and applies them.
    void updatePageColors();
    // The selection of the view left by a mode switch, given to the first view of the new mode.
    void carrySelectionIntoNewMode(qv::Range selection);
    // The full-screen text colour on the headers and footers (ends their editing).
    void updateHeaderFooterTextColor();
    std::vector<QVRulerView::PageSpan> rulerSpans(bool horizontal) const;

    qv::ValueDictionary m_documentAttributes;
    std::optional<qv::PrintInfo> m_printInfo;
    QPointer<QXScalingScrollView> m_scrollView;
    qv::RefPtr<QVMasterPage> m_masterPage;
    qv::Ref<qv::TextStorage> m_textStorage;
    bool m_hasMultiplePages { false };
    bool m_multiplePagesInitialized { false };
    qv::Ref<QVTypesetter> m_typesetter;
    bool m_showsInvisibles { false };
    // The page guides of the page views to come (a switch to the scrolling view drops the page view).
    bool m_pageGuidesVisible { false };
    qv::Ref<QVLayoutManager> m_layoutManager;
    std::unique_ptr<QVPagination> m_pagination;
    std::unique_ptr<QVPageScrolling> m_scrolling;
    QVPendingDisplayValues m_pending;
    bool m_isPerformingPageLayout { false };
    bool m_forceImmediatePageLayout { false };
    bool m_laysOutFirstScreenFirst { false };
    bool m_pagesToLayOut { false };
    bool m_twoUpWanted { false }; // the last view mode asked for shows two pages a row
    QPointer<qv::TextView> m_scrollingTextView;
    qv::NotificationCenter::Token m_pageLayoutObservation {};
    qv::RefPtr<QVLinkManager> m_linkManager;
    std::unique_ptr<QVPageColors> m_pageColors;
    std::unique_ptr<QVParagraphRulerMarkers> m_rulerMarkers;
    mutable qv::RefPtr<qv::UndoManager> m_undoManager; // made on first use
    std::vector<qv::KeyValueObservation> m_textCheckingObservations;
    QVFeatureList m_features;
    QVPageLinksFeature* m_pageLinks { nullptr };
    qv::Signal<qv::TextView&> m_selectionChanged;
    qv::Signal<qv::TextView&> m_typingAttributesChanged;
    qv::Signal<qv::TextView&> m_textChanged;
    qv::Signal<bool> m_headerFooterEditingToggled;
};
