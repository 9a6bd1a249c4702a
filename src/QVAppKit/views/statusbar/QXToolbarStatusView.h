#pragma once

// The status bar of a project window (an item of its toolbar): up to three placards that describe what
// the active editor pane shows. The content controller the pane shows supplies them
// (`QXToolbarStatusViewProvider`); its window hands it what its panes show (`didShowController`, or
// `didShowNothing`), and it takes only controllers shown in that window; it builds the placards again on
// `QXToolbarStatusViewNeedsUpdateNotification`, lays them out in three slots and recolours them when its
// window becomes or stops being the active one and when the theme changes. Alt+click on the bar (or on a
// placard) asks the host to open the placard editor. Without a host the bar serves as a sample.
//
// Main thread only.

#include "QVAppKit/views/statusbar/QXCommandBar.h"

#include "platform/foundation/Object.h"
#include "platform/foundation/WeakInterface.h"
#include "platform/foundation/Forward.h"

#include <optional>

class QXPlacardView;
class QXToolbarStatusViewHost;
class QXToolbarStatusViewProvider;

class QXToolbarStatusView : public QXCommandBar {
public:
    explicit QXToolbarStatusView(QWidget* parent = nullptr);
    ~QXToolbarStatusView() override;

    // The content controller whose placards are shown (held weakly; null shows none).
    QXToolbarStatusViewProvider* currentStatusProvider() const;
    void setCurrentStatusProvider(qv::Object* object, QXToolbarStatusViewProvider* provider);
    // The window controller (held weakly: `object` is its lifetime); null for sample bars.
    QXToolbarStatusViewHost* host() const;
    void setHost(qv::Object* object, QXToolbarStatusViewHost* host);
    template<typename T>
    void setHost(T* host)
    {
        setHost(host, host);
    }
    // The project window while it is in full screen (the toolbar then lives in a window of its own).
    QWidget* windowForFullScreen() const { return m_windowForFullScreen; }
    void setWindowForFullScreen(QWidget* window) { m_windowForFullScreen = window; }
    // Whether the observations of the bar's window are in place.
    bool observersInstalled() const { return m_observedWindow != nullptr; }

    void setupStatusView();
    // A 16-point square centred in the left strip of 32 points.
    QRect iconRectForBounds(const QRect& bounds) const override;
    // Inside the bezel.
    QRect layoutRectForBounds(const QRect& bounds) const override;
    // Room for every placard's whole title in the slots below (the window gives less when it has less,
    // and the placards then elide).
    QSize sizeHint() const override;
    // The height the bar asks for (its size policy keeps it): a line of placard title with its margins
    // inside the bezel.
    static int rowHeight();
    // The bezel's border above and below the placards.
    static constexpr int BezelInset = 1;
    // Equal slots; a wide second placard of three or more keeps its width and the others share the rest.
    void layoutItems() override;
    // Keeps the views that are not placards and shows `placards` after them in slot order.
    void installSubviews(const QList<QXPlacardView*>& placards);

    // Grey 86/255.
    static QColor placardTextColor();
    void configurePlacard(QXPlacardView& placard) const;
    // Asks the provider for its placards again and lays them out.
    void updateFileStatusPlacards();
    void updateStatusPlacards() { updateFileStatusPlacards(); }
    void statusViewNeedsUpdate() { updateFileStatusPlacards(); }
    // A pane of the window showed the controller; null, or a controller of another window, changes
    // nothing.
    void didShowController(qv::Object* controller);
    // The window shows nothing any more (its active pane was emptied, or an empty pane became active):
    // the bar lets go of its provider and holds no placards until a pane shows a controller again.
    void didShowNothing();
    void keyStateDidChange();
    void subviewFrameDidChange();

    // The placards shown, in slot order.
    QList<QXPlacardView*> placards() const;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QWidget* referenceWindow() const;
    void followWindow();
    void removeWindowObservations();
    void installWindowObservations(QWidget* window);
    QColor placardColorForKeyState() const;

    qv::WeakInterface<QXToolbarStatusViewProvider> m_provider;
    qv::WeakInterface<QXToolbarStatusViewHost> m_host;
    QPointer<QWidget> m_windowForFullScreen;
    QPointer<QWidget> m_observedWindow;
    bool m_layingOut { false };
};
