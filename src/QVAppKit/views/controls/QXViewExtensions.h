#pragma once

// Small additions every view has: the nearest enclosing view of a class, the first direct subview of a
// class, the centre of a view's frame, snapshots (transparent where the view draws nothing) and the view
// trees and focus chains written to the log for debugging.

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QStringList>
#include <QWidget>

namespace QVAppKitExtensions {

// The nearest superview (the view itself not counted) of the class or a subclass, or null.
template<typename T>
T* enclosingViewOfClass(const QWidget& view)
{
    for (QWidget* up = view.parentWidget(); up; up = up->parentWidget()) {
        if (auto* found = dynamic_cast<T*>(up))
            return found;
    }
    return nullptr;
}

// The first direct subview of the class, in subview order (not searched deeper), or null.
template<typename T>
T* firstSubviewOfClass(const QWidget& view)
{
    for (QObject* child : view.children()) {
        if (auto* widget = dynamic_cast<T*>(child))
            return widget;
    }
    return nullptr;
}

// The midpoint of the view's frame, in its superview's coordinates; setting it moves the frame.
QPointF center(const QWidget& view);
void setCenter(QWidget& view, QPointF center);

QImage snapshot(QWidget& view);
QImage snapshotFromRect(QWidget& view, const QRect& rect);

// The view and each widget above it, one more space of indent per line.
QStringList responderChainLines(const QWidget& view);
void logResponderChain(const QWidget& view);
// Each subview, depth first: "<indent><address> <<class>> -> n:<next in focus chain> p:<previous>".
QStringList subviewLines(const QWidget& view, int level);
void logSubviews(const QWidget& view, int level = 0);

} // namespace QVAppKitExtensions
