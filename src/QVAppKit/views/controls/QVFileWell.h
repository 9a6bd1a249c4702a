#pragma once

// A box that files can be dropped on; its delegate decides. A drag that carries no local files, or any
// drag while there is no delegate, is refused. Main thread only.

#include "platform/foundation/WeakInterface.h"

#include <QFrame>

class QMimeData;
class QVFileWell;

class QVFileWellDelegate {
public:
    virtual ~QVFileWellDelegate() = default;
    // The operation a drag of these files would do; Qt::IgnoreAction refuses it.
    virtual Qt::DropAction fileWellDraggingEntered(QVFileWell&, const QMimeData&) { return Qt::IgnoreAction; }
    // Whether the dropped files were taken.
    virtual bool fileWellPerformDragOperation(QVFileWell&, const QMimeData&) { return false; }
};

class QVFileWell : public QFrame {
public:
    explicit QVFileWell(QWidget* parent = nullptr);

    QVFileWellDelegate* delegate() const { return m_delegate.get(); }
    // Held weakly: `object` is the delegate's lifetime (null clears).
    void setDelegate(qv::Object* object, QVFileWellDelegate* delegate) { m_delegate.set(object, delegate); }
    template<typename T>
    void setDelegate(T* delegate)
    {
        setDelegate(delegate, delegate);
    }

    // What a drag of `data` is answered with (the delegate's operation, or none).
    Qt::DropAction draggingEntered(const QMimeData& data);
    // Whether a drop of `data` is taken.
    bool performDragOperation(const QMimeData& data);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    qv::WeakInterface<QVFileWellDelegate> m_delegate;
};
