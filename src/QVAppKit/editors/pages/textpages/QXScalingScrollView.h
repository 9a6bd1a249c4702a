#pragma once

// The scroll view of every text page. It knows the page controller's view mode (0 scrolling text, 1
// pages one-up, 2 pages two-up) and its zoom: a zoom factor limited to 0.25 ... 4.0, stepped through a
// table of standard factors, fitted to the page's width or height, snapped to the nearest standard factor
// after a pinch, with an overlay that shows the percentage while zooming. In the page modes the zoom is
// the magnification; in the scrolling mode it is the stored factor.
//
// The zoom is drawn by the document view: a page view takes the magnification as its scale, a scrolling
// text view the stored factor (its text then wraps at the viewport's width divided by it). A new document
// view takes the zoom when it is set; the rulers follow it.
//
// Notifications: "QVViewModeDidChange", "QVZoomModeDidChange", "QVRulerModeDidChange", each when the
// value changes, with the new value and the view's window number (QVDisplayModeNotices.h).
//
// In the responder chain it answers the zoom commands ("zoomIn", "zoomOut", "zoomActualSize",
// "zoomFitWidth", "zoomFitPage", "zoomPopUpAction" with the factor as the item's represented object)
// and "oneUp"/"twoUp", all enabled, the fit and page-display items checked by the current modes
// (QXScalingScrollViewCommands.cpp). The View menu's one "Actual Size" item sends the picture viewer's
// "zoomImageToActualSize"; the pages answer it as "zoomActualSize".

#include "QVAppKit/editors/pages/textpages/QXScrollView.h"

#include "platform/ui/responder/Responder.h"
#include "platform/foundation/Value.h"

#include <QPointer>
#include <QSizeF>

#include <array>

inline const QString QVViewModeDidChangeNotification = QStringLiteral("QVViewModeDidChange");
inline const QString QVZoomModeDidChangeNotification = QStringLiteral("QVZoomModeDidChange");
inline const QString QVRulerModeDidChangeNotification = QStringLiteral("QVRulerModeDidChange");

class QXScalingScrollView : public QXScrollView, public qv::Responder {
public:
    enum ZoomMode : quint64 { FreeZoom = 0,
        FitPage = 1,
        FitWidth = 2 };
    static constexpr std::array<double, 9> ScaleFactors { 0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 1.75, 2.0, 4.0 };
    static constexpr double MinimumZoom = 0.25;
    static constexpr double MaximumZoom = 4.0;

    explicit QXScalingScrollView(QWidget* parent = nullptr);
    ~QXScalingScrollView() override;

    quint64 viewMode() const { return m_viewMode; }
    void setViewMode(quint64 mode);
    quint64 zoomMode() const { return m_zoomMode; }
    void setZoomMode(quint64 mode);
    bool isPageMode() const { return m_viewMode == 1 || m_viewMode == 2; }
    bool allowsMagnification() const { return m_allowsMagnification; }
    double magnification() const { return m_magnification; }

    double zoomFactor() const { return isPageMode() ? m_magnification : m_zoomFactor; }
    void setZoomFactor(double factor);
    QSizeF pageSize() const { return m_pageSize; }
    void setPageSize(QSizeF size);

    void zoomFitWidth();
    void zoomFitPage();
    void zoomIn();
    void zoomOut();
    void zoomActualSize();
    // A zoom menu's choice: the item's represented number (none is a programming error); page modes only.
    void zoomPopUpAction(const qv::Value& representedObject);
    void oneUp();
    void twoUp();

    bool rulersVisible() const { return m_rulersVisible; }
    // Shows or hides the rulers (beside the content, which moves aside for them).
    void setRulersVisible(bool visible);
    // The rulers along the top and the left edge (owned by the view from now on).
    void setRulerViews(QWidget* horizontal, QWidget* vertical);
    QWidget* horizontalRuler() const { return m_horizontalRuler; }
    QWidget* verticalRuler() const { return m_verticalRuler; }

    bool canPrintAtCurrentZoomFactor() const { return true; }
    double closestPrintableZoomFactor() const;

    QXOverlayView& zoomOverlay();
    void addZoomOverlayForScaleFactor(double factor);
    void removeZoomOverlay();
    void updateZoomOverlay();
    bool inLiveMagnify() const { return m_inLiveMagnify; }

    void viewWillMagnify() override;
    void viewDidMagnify() override;
    // Sets the magnification as a pinch does (page modes only).
    void setLiveMagnification(double magnification);
    // A smart-magnify gesture (a two-finger double tap) at a point of the viewport: zooms the pages so the
    // page rectangle there fills the width; at that zoom already, back to actual size (page modes only).
    void smartMagnifyAtPoint(QPointF viewportPoint);

    // The title the overlay shows for a factor: the nearest standard factor within 0.03, else the factor.
    static QString zoomTitleForFactor(double factor);

    // A zoom menu's item: the factor is its represented object.
    void zoomPopUpAction(QObject* sender);
    bool validateMenuItem(qv::MenuItem& item) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Touchpad gestures (QXScalingScrollViewGestures.cpp): a pinch is a live magnification.
    bool viewportEvent(QEvent* event) override;

private:
    void registerCommands();
    void stepTo(double factor);
    // Gives the document view (and the rulers) the zoom it shows.
    void applyZoom();
    // The document view's width in points (unscaled).
    double documentWidth() const;
    void placeRulers();

    double m_zoomFactor { 1.0 };
    double m_magnification { 1.0 };
    quint64 m_zoomMode { FreeZoom };
    quint64 m_viewMode { 0 };
    QSizeF m_pageSize;
    bool m_allowsMagnification { false };
    bool m_inLiveMagnify { false };
    bool m_shouldUpdateZoomOverlay { false };
    bool m_rulersVisible { false };
    QPointer<QXOverlayView> m_zoomOverlay;
    QPointer<QWidget> m_horizontalRuler;
    QPointer<QWidget> m_verticalRuler;
};
