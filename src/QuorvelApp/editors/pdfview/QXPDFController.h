#pragma once

// The content controller that shows one PDF document in an editor pane: three page display modes, zoom
// modes shared with the pane, page guides, the theme's page background (another one in full screen),
// and the scroll point the pane keeps in its history and the window's workspace. The edition editor
// builds on it.
//
// View modes: 0 and 1 show one page at a time in a continuous column, 2 two pages side by side laid out
// as a book; a new controller is in mode 1. Zoom modes: 0 a fixed scale set by the zoom commands, 1 fit
// page (the view's scaling is left as it is), 2 fit width. Commands: "zoomIn", "zoomOut", "zoomActualSize"
// (also the View menu's "zoomImageToActualSize"), "zoomFitWidth", "normalView", "pageView",
// "pageViewTwoUp" (checked by the mode shown) and "togglePageGuides" (titled "Hide Page Guides" while
// guides are shown, "Show Page Guides" otherwise). Letters, Return and Delete typed on the pages are
// refused with `attemptedToModifyContents`, which the edition editor answers.
//
// A workspace handed in between loading the view and its first appearance is kept (only the first one)
// and applied when the view appears. Main thread only.

#include "QuorvelApp/editors/pdfview/QXPDFDocument.h"
#include "QuorvelApp/editors/pdfview/QXPDFViewDelegate.h"

#include "QVAppKit/views/workspace/QXHistoryViewControllerClient.h"
#include "QVAppKit/views/workspace/QXViewController.h"

#include "platform/foundation/Forward.h"

#include <QPointer>

#include <functional>

class QXPDFView;

class QXPDFController : public QXViewController, public QXHistoryViewControllerClient, public QXPDFViewDelegate {
public:
    QXPDFController();
    ~QXPDFController() override;

    QXPDFView* pdfView();
    QXPDFDocument* pdfDocument() const { return m_pdfDocument.get(); }
    void setPdfDocument(QXPDFDocument* document);

    quint64 viewMode() const { return m_viewMode; }
    void setViewMode(quint64 mode);
    quint64 zoomMode() const { return m_zoomMode; }
    void setZoomMode(quint64 mode);
    // Applies the view mode and the zoom mode to the view.
    void updateDisplayMode();

    bool showPageGuides() const { return m_showPageGuides; }
    // Turns the guides of every page of the shown document on or off and redraws.
    void togglePageGuides();
    void zoomIn();
    void zoomOut();
    void zoomActualSize();
    void zoomFitWidth();

    bool deferWorkspaceDecoding() const { return m_deferWorkspaceDecoding; }
    void encodeWorkspace(qv::ValueDictionary& workspace) override;
    void decodeWorkspace(const qv::ValueDictionary& workspace) override;
    void viewWillAppear() override;

    void setIsInFullScreenMode(bool inFullScreen) override;
    // The theme's page background (full-screen or not) onto the view.
    void updatePageBackground(bool inFullScreen);

    bool validateMenuItem(qv::MenuItem& item) override;

    // The pane.
    QWidget* historyContentView() override;
    QWidget* initialFirstResponder() override;
    void historyViewControllerWillNavigateToItem(QXHistoryViewController& pane, QXHistoryItem& item) override;
    void historyViewControllerUpdateStateForItem(QXHistoryViewController& pane, QXHistoryItem& item) override;
    void updateStateForHistoryViewController(QXHistoryViewController& pane) override;

    // The view's delegate; the edition editor takes over these two.
    void pdfViewWillClickOnPage(QXPDFView& view, qsizetype pageIndex, const QPointF& point) override;
    bool pdfViewDidAttemptToModifyContents(QXPDFView& view) override;
    // Called for a refused editing key; true: handled. Unset, the key scrolls as usual.
    void setAttemptedToModifyContents(std::function<bool()> handler) { m_attemptedToModifyContents = std::move(handler); }

    QString className() const override { return QStringLiteral("QXPDFController"); }

protected:
    void loadView() override;
    void viewDidLoad() override;
    // Makes the PDF view (this controller its delegate); a subclass's `loadView` puts it into its own view.
    QXPDFView* makePDFView();

private:
    void themeDidChange(const QString& changedKey);

    bool m_showPageGuides { false };
    bool m_deferWorkspaceDecoding { false };
    QPointer<QXPDFView> m_pdfView;
    qv::RefPtr<QXPDFDocument> m_pdfDocument;
    quint64 m_viewMode { 1 };
    quint64 m_zoomMode { 0 };
    std::optional<qv::ValueDictionary> m_deferredWorkspace;
    std::function<bool()> m_attemptedToModifyContents;
};
