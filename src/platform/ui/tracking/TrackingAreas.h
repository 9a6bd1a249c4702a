#pragma once

// Pointer tracking for any view: tracking areas, cursor rectangles and tool-tip rectangles.
//
//     auto& tracking = qv::ViewTracking::of(view);
//     tracking.addTrackingArea(qv::make<qv::TrackingArea>(buttonRect,
//         qv::TrackingArea::MouseEnteredAndExited | qv::TrackingArea::ActiveInKeyWindow, &owner));
//     tracking.setCursorRectsProvider([&] { tracking.addCursorRect(headerRect, Qt::IBeamCursor); });
//     tracking.invalidateCursorRects();                    // after the layout changed
//
// A tracking area tells its owner when the pointer enters or leaves its rectangle (and, when asked, of
// every move inside it), but only while it is active: always, while its window is the active window,
// while the application is active, or while its view has the keyboard focus. An area "in the visible
// rectangle" follows the view's visible part instead of a fixed rectangle. Leaving the view, hiding it
// or deactivating the window counts as leaving every area the pointer was in.
//
// Cursor rectangles are rebuilt on demand: invalidating them calls the view's provider once, before the
// next pointer event needs them (the provider adds the rectangles again). The cursor over a rectangle
// is that rectangle's (the last added wins where they overlap), elsewhere the view's own cursor.
// Tool-tip rectangles show their text when the desktop asks for a tool tip over them.
//
// Everything runs on the main thread; a `ViewTracking` lives as a child of its view.

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

#include <QCursor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>

#include <functional>
#include <memory>

class QWidget;

namespace qv {

class TrackingArea;

// What a tracking area reports to.
// Areas hold their owner weakly: an owner that goes first is simply no longer told.
class TrackingOwner {
public:
    virtual ~TrackingOwner() = default;
    virtual void mouseEntered(TrackingArea&, QPointF /*location*/) { }
    virtual void mouseExited(TrackingArea&, QPointF /*location*/) { }
    virtual void mouseMoved(TrackingArea&, QPointF /*location*/) { }

private:
    friend class TrackingArea;
    std::shared_ptr<const bool> m_alive { std::make_shared<const bool>(true) };
};

class TrackingArea : public Object {
public:
    enum Option : unsigned {
        MouseEnteredAndExited = 0x01,
        MouseMoved = 0x02,
        ActiveWhenFirstResponder = 0x10,
        ActiveInKeyWindow = 0x20,
        ActiveInActiveApp = 0x40,
        ActiveAlways = 0x80,
        AssumeInside = 0x100,
        InVisibleRect = 0x200,
    };

    // The owner is not kept alive; once it is gone the area tells nobody.
    TrackingArea(const QRectF& rect, unsigned options, TrackingOwner* owner, ValueDictionary userInfo = {})
        : m_rect(rect), m_options(options), m_owner(owner), m_ownerAlive(owner ? owner->m_alive : nullptr), m_userInfo(std::move(userInfo))
    {
    }

    QRectF rect() const { return m_rect; }
    unsigned options() const { return m_options; }
    TrackingOwner* owner() const { return m_ownerAlive.expired() ? nullptr : m_owner; }
    const ValueDictionary& userInfo() const { return m_userInfo; }

    QString className() const override { return QStringLiteral("TrackingArea"); }

private:
    friend class ViewTracking;
    QRectF m_rect;
    unsigned m_options;
    TrackingOwner* m_owner;
    std::weak_ptr<const bool> m_ownerAlive;
    ValueDictionary m_userInfo;
    bool m_inside { false };
};

class ViewTracking : public QObject {
public:
    // The view's tracking, made on first use (it turns on the view's mouse tracking).
    static ViewTracking& of(QWidget* view);

    void addTrackingArea(const Ref<TrackingArea>& area);
    void removeTrackingArea(const TrackingArea& area);
    const QList<Ref<TrackingArea>>& trackingAreas() const { return m_areas; }

    void setCursorRectsProvider(std::function<void()> provider) { m_cursorRectsProvider = std::move(provider); }
    void addCursorRect(const QRectF& rect, const QCursor& cursor);
    void discardCursorRects();
    // The rectangles go and the provider runs again before the next pointer event that needs them.
    void invalidateCursorRects() { m_cursorRectsValid = false; }
    // The cursor the view shows at `location` (after rebuilding the rectangles when invalid).
    QCursor cursorAt(QPointF location);

    void addToolTipRect(const QRectF& rect, const QString& text);
    void removeAllToolTips() { m_toolTips.clear(); }
    QString toolTipAt(QPointF location) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ViewTracking(QWidget* view);
    bool isActive(const TrackingArea& area) const;
    QRectF areaRect(const TrackingArea& area) const;
    void pointerMoved(QPointF location);
    void pointerLeft();
    void updateCursor(QPointF location);

    QPointer<QWidget> m_view;
    QList<Ref<TrackingArea>> m_areas;
    struct CursorRect {
        QRectF rect;
        QCursor cursor;
    };
    QList<CursorRect> m_cursorRects;
    std::function<void()> m_cursorRectsProvider;
    bool m_cursorRectsValid { false };
    bool m_cursorSet { false };
    QCursor m_ownCursor;
    bool m_viewHadOwnCursor { false };
    struct ToolTipRect {
        QRectF rect;
        QString text;
    };
    QList<ToolTipRect> m_toolTips;
    QPointF m_lastLocation;
};

} // namespace qv
