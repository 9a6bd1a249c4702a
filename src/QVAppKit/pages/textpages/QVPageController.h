#pragma once

// The controller under every rich-text editor: it owns one text system (storage, QVLayoutManager whose
// delegate it is, QVTypesetter, master page, print settings) and shows the text in a QXScalingScrollView
// in one of three view modes: 0 one scrolling text view, 1 pages one-up, 2 pages two-up.
//
// Pages: in the page modes each page contributes one QVTextContainer to the layout manager, in page
// order. As the delegate of the layout manager the controller adds a page whenever text is left over,
// removes the pages the text no longer reaches, and keeps the last paragraph of a page from leaving its
// first line alone at the bottom (orphan) or its last line alone at the top of the next page (widow), and
// a keep-with-next paragraph with the one after it, by cutting the page short for the current layout pass
// (one pass per processed edit). Cut pages are laid out again; the cuts converge within a pass.
//
// Switching to a page mode lays the whole text out at once for up to 30,000 characters; a longer text is
// laid out after the current event (unless `forceImmediatePageLayout`). View state restored meanwhile
// (selection, scroll point, invisibles, rulers) waits for the end of that layout.
//
// Printing draws the pages as shown (page modes) or the text flowed into pages of the paper inside its
// margins (scrolling mode) through QtPrintSupport; "print to PDF" writes a PDF file.

#include "QVAppKit/pages/QVRulerView.h"
#include "QVAppKit/editor/rollover/QXRolloverTextViewDelegate.h"
#include "QVAppKit/window/workspace/QXHistoryViewControllerClient.h"

#include "QVWP/controllers/QXViewController.h"
#include "QVWP/layout/PrintInfo.h"
#include "QVWP/layout/QVLayoutManager.h"

#include "platform/foundation/KeyValueObserving.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Range.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/responder/Responder.h"
#include "platform/ui/Forward.h"

#include <QPointF>
#include <QPointer>

#include <memory>
#include <optional>

class QPrinter;
class QVLinkManager;
class QVMasterPage;
class QVPageColors;
class QVPage;
class QVPageView;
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

// The views of the text (the scrolling view and every page's body view) are the editors' rollover text
// views with the controller as their delegate: typed "[[…]]" links go to the link manager (when a
// subclass has set one), clicked links open through it, and its insert-link sheet answers the link panel
// command. The page colours (paper, page background, full-screen text) follow the mode and the
// full-screen state.
//
// In the responder chain the controller follows its scroll view: it answers the view-mode commands
// ("normalView", "pageView", "pageViewTwoUp", "oneUp", "twoUp"), "toggleShowInvisibles", "toggleRuler",
// "editTextSpacing" and "goToEnclosingGroup", and checks and titles their menu items. All its views share
// one undo manager (the document's, once set), so undo follows the user's edits across pages.
class QVPageController : public QXViewController,
                         public QVLayoutManagerDelegate,
                         public QXRolloverTextViewDelegate,
                         public qv::Responder,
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
    // Applies the full-screen paper, background and text colours when the state changes.
    void setIsInFullScreenMode(bool inFullScreen) override;

    // The text views' delegate.
    bool textViewShouldChangeTextInRanges(qv::TextView& view, const QList<qv::Range>& ranges, const std::optional<QStringList>& replacements) override;
    bool textViewDoCommandBySelector(qv::TextView& view, const QString& selector) override;
    bool qvTextViewClickedOnLink(QXRolloverTextView& view, const qv::Value& link, qint64 characterIndex) override;

    // The scroll view (owned from now on).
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
    // Told the page count at the end of a layout that added or removed pages; nothing here.
    virtual void updatePageCount(quint64 count) { }
    bool postProcessesContainers() const { return m_postProcessesContainers; }
    void setPostProcessesContainers(bool on) { m_postProcessesContainers = on; }
    // Lays every page out again from the master page (after a change of the page layout).
    void doPageLayout();

    // The layout manager's delegate.
    qint32 layoutPass() const override { return m_layoutPass; }
    // The widow, orphan and keep-with-next cuts depend on the text of the pages alone.
    bool cutsFollowFromText() const override { return true; }
    void processEditingForTextStorage(qv::TextStorage& storage, quint64 editedMask, qv::Range newCharRange, qint64 changeInLength,
        qv::Range invalidatedCharRange) override;
    void layoutManagerDidCompleteLayoutForTextContainer(qv::LayoutManager& layoutManager, qv::TextContainer* container, bool atEnd) override;
    bool processTextContainer(qv::TextContainer& container);
    bool processWidowsForTextContainer(qv::TextContainer& container, qv::Range glyphRange, qv::Range charRange);
    bool processOrphansAndKeepNextForTextContainer(qv::TextContainer& container, qv::Range glyphRange, qv::Range charRange);

    // Printing. Prints every page to the printer (its page size and margins are set here); false when
    // nothing could be drawn.
    bool printToPrinter(QPrinter& printer);
    // Writes the text as a PDF file of the shown pages.
    [[nodiscard]] bool printToPDF(const QString& path, qv::Error* error);

    // View state.
    void encodeWorkspace(qv::ValueDictionary& workspace) override;
    void decodeWorkspace(const qv::ValueDictionary& workspace) override;
    virtual void updatePendingDisplayValues();
    // Before the controller is shown in a pane: takes the pane's window-wide settings (full screen, zoom
    // factor then zoom mode, view mode, rulers, page guides) and applies the pending values unless a page
    // layout runs.
    void takeWindowSettings(const QVPageWindowSettings& settings);
    // What the controller gives back to the pane for its window: the zoom factor and zoom mode shown.
    QVPageWindowSettings windowSettings() const;
    qv::Range pendingSelectedRange() const { return m_pendingSelectedRange; }
    void setPendingSelectedRange(qv::Range range) { m_pendingSelectedRange = range; }
    quint64 pendingScrollLocation() const { return m_pendingScrollLocation; }
    void setPendingScrollLocation(quint64 location) { m_pendingScrollLocation = location; }
    QPointF pendingScrollPoint() const { return m_pendingScrollPoint; }
    void setPendingScrollPoint(QPointF point) { m_pendingScrollPoint = point; }
    bool pendingShowsInvisibles() const { return m_pendingShowsInvisibles; }
    void setPendingShowsInvisibles(bool shows) { m_pendingShowsInvisibles = shows; }
    bool pendingShowRulers() const { return m_pendingShowRulers; }
    void setPendingShowRulers(bool shows) { m_pendingShowRulers = shows; }
    // The scroll position: the visible area's top-left point in the document view, in points (the same
    // at every zoom).
    QPointF scrollPoint() const;
    void scrollToPoint(QPointF point);
    void scrollLocationToTop(qint64 location) { scrollLocationTo(location, false); }
    void scrollLocationToTopQuarter(qint64 location) { scrollLocationTo(location, true); }
    quint64 visiblePageNumber() const;
    void goToPage(quint64 pageNumber);
    // After a page layout: a view narrower than the page shows the first page's body (centred when it
    // fits) rather than the page's left margin.
    void keepFirstPageBodyInView();

    // In an editor pane (QVPageControllerPaneClient.cpp): the scroll view is the pane's content, the
    // first text view takes the focus; shown for an item, the controller takes the window-wide display
    // settings of the pane (full screen, zoom, view mode, rulers, page guides); left, it saves its
    // workspace into the item's state and gives the pane its zoom factor.
    QWidget* historyContentView() override;
    qv::Value representedObject() const override { return m_representedObject; }
    void setRepresentedObject(const qv::Value& object) override { m_representedObject = object; }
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
    // Nothing here; the styled editor opens its spacing sheet.
    virtual void editTextSpacing() { }
    // Page modes only: the top of the selection to the vertical middle of the visible area.
    void centerSelectionInVisibleArea();
    // The view of the text the user works in: the focused one among the controller's views (a page's
    // body keeps its own selection), else the first.
    qv::TextView* activeTextView() const;

    // The application-wide text-checking switches (spelling, grammar, substitutions; the user defaults of
    // TextChecker.h): a change reaches every text view the controller shows at once.
    static const QStringList& textCheckingKeys();
    void applyTextCheckingDefaults();

    // The undo manager of every view of the text (the controller's own until the document's is set).
    qv::UndoManager& undoManager() const;
    void setUndoManager(qv::RefPtr<qv::UndoManager> undoManager);
    qv::UndoManager* undoManagerForTextView(QXRolloverTextView& view) override;

    QString className() const override { return QStringLiteral("QVPageController"); }

protected:
    virtual void didFinishPageLayout();
    // Replaces the stored attributes without applying their page margins (a subclass that only adds
    // entries of its own).
    void storeDocumentAttributes(const qv::ValueDictionary& attributes) { m_documentAttributes = attributes; }

private:
    void registerCommands();
    void observeFullScreen();
    void observeTextCheckingDefaults();
    void switchToScrollingView();
    void switchToPages();
    void performPageLayout(bool hadTextView);
    void setHasMultiplePagesForced(bool multiple, bool force);
    void pageLayoutDidChange();
    void installDisplayHandler();
    // Points the page colours at what the mode shows and applies them.
    void updatePageColors();
    // The full-screen text colour on the headers and footers (ends their editing).
    void updateHeaderFooterTextColor();
    std::vector<QVRulerView::PageSpan> rulerSpans(bool horizontal) const;
    void scrollLocationTo(qint64 location, bool topQuarter);
    // The page view's zoom (1 outside the page modes): scroll-bar pixels per point.
    double pageScale() const;
    // The y of a glyph's line in the document view; none when it is not laid out.
    std::optional<double> documentYForGlyph(qint64 glyph);
    qv::Range paragraphRangeAt(qint64 index) const;
    QRectF lineFragment(qint64 glyph, qv::Range* lineGlyphs = nullptr) const;

    bool m_needsPageCountUpdate { true };
    qv::ValueDictionary m_documentAttributes;
    std::optional<qv::PrintInfo> m_printInfo;
    QPointer<QXScalingScrollView> m_scrollView;
    qv::RefPtr<QVMasterPage> m_masterPage;
    qv::Ref<qv::TextStorage> m_textStorage;
    qint32 m_layoutPass { 0 };
    bool m_hasMultiplePages { false };
    bool m_multiplePagesInitialized { false };
    qv::Ref<QVTypesetter> m_typesetter;
    bool m_showsInvisibles { false };
    qv::Ref<QVLayoutManager> m_layoutManager;
    bool m_postProcessesContainers { true };
    qv::Range m_pendingSelectedRange { 0, 0 };
    quint64 m_pendingScrollLocation { 0 };
    QPointF m_pendingScrollPoint;
    bool m_isPerformingPageLayout { false };
    bool m_forceImmediatePageLayout { false };
    bool m_pendingShowsInvisibles { false };
    bool m_pendingShowRulers { false };
    QPointer<qv::TextView> m_scrollingTextView;
    qv::NotificationCenter::Token m_pageLayoutObservation {};
    qv::RefPtr<QVLinkManager> m_linkManager;
    std::unique_ptr<QVPageColors> m_pageColors;
    mutable qv::RefPtr<qv::UndoManager> m_undoManager; // made on first use
    qv::Value m_representedObject;
    std::vector<qv::KeyValueObservation> m_textCheckingObservations;
};
