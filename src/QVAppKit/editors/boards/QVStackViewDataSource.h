#pragma once

// What a board asks of its data source. The board records which methods a data source implements when
// it is set (implementedMethods) and sends only those; the first four are the minimum a board needs.

#include "platform/foundation/IndexSet.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

#include <QFlags>
#include <QPointF>
#include <QRectF>

#include <algorithm>
#include <vector>

class QMimeData;
class QObject;
class QVStackView;
class QVStackViewItemContainer;

enum class QVStackViewDataSourceMethod : quint32 {
    NumberOfStacks = 1u << 0,
    StackAtIndex = 1u << 1,
    ItemsInStack = 1u << 2,
    IsStackExpanded = 1u << 3,
    ClickedOnStack = 1u << 4,
    DoubleClickedOnStack = 1u << 5,
    IsStackExpandable = 1u << 6,
    ShouldBeginEditing = 1u << 7,
    OriginForStack = 1u << 8,
    SetOriginForStack = 1u << 9,
    SizeForStack = 1u << 10,
    TargetFrameForStack = 1u << 11,
    PrototypeViewForStack = 1u << 12,
    WriteStacksToPasteboard = 1u << 13,
    ValidateDrop = 1u << 14,
    AcceptDrop = 1u << 15,
    SetScaleFactor = 1u << 16,
    SetTargetFrameForStack = 1u << 17,
    ResizingStack = 1u << 18,
    WillPictureStack = 1u << 19,
    DidEditStack = 1u << 20,
};
Q_DECLARE_FLAGS(QVStackViewDataSourceMethods, QVStackViewDataSourceMethod)
Q_DECLARE_OPERATORS_FOR_FLAGS(QVStackViewDataSourceMethods)

inline constexpr QVStackViewDataSourceMethods QVStackViewMinimumDataSourceMethods { 0xF };
// A board takes and gives drags only with all three.
inline constexpr QVStackViewDataSourceMethods QVStackViewDragAndDropDataSourceMethods { 0xE000 };

// Where a drop goes relative to the stack at the drop index.
enum class QVStackDropOperation : quint64 { Onto = 0,
    Before = 1 };

// A drag over a board, as its data source sees it. The board itself never reads the data.
struct QVStackDraggingInfo {
    const QMimeData* data { nullptr };
    // The widget the drag started from; null when it came from another program.
    QObject* source { nullptr };
    // Board coordinates.
    QPointF location;
    // QVDragOperation bits the source allows.
    unsigned sourceOperations { 0 };
};

class QVStackViewDataSource {
public:
    virtual ~QVStackViewDataSource() = default;

    virtual QVStackViewDataSourceMethods implementedMethods() const { return QVStackViewMinimumDataSourceMethods; }

    virtual qint64 numberOfStacksInStackView(QVStackView& stackView) = 0;
    virtual qv::Ref<qv::Object> stackAtIndex(QVStackView& stackView, qint64 index) = 0;
    // Every stack in order, as a reload takes them. Asked for one by one unless the data source holds
    // them in a list it can hand over at once.
    virtual std::vector<qv::Ref<qv::Object>> stacksInStackView(QVStackView& stackView)
    {
        std::vector<qv::Ref<qv::Object>> stacks;
        const qint64 count = numberOfStacksInStackView(stackView);
        stacks.reserve(static_cast<size_t>(std::max<qint64>(count, 0)));
        for (qint64 index = 0; index < count; ++index)
            stacks.push_back(stackAtIndex(stackView, index));
        return stacks;
    }

    virtual void clickedOnStack(QVStackView&, qv::Object&) { }
    virtual void doubleClickedOnStack(QVStackView&, qv::Object&) { }
    virtual bool stackViewShouldBeginEditing(QVStackView&) { return true; }
    virtual QPointF originForStack(QVStackView&, qv::Object&) { return {}; }
    virtual void setOriginForStack(QVStackView&, QPointF, qv::Object&) { }
    virtual QSizeF sizeForStack(QVStackView&, qv::Object&) { return {}; }
    virtual QRectF targetFrameForStack(QVStackView&, qv::Object&) { return {}; }
    // Stores a frame a free-form board gave the stack, or one a resize handle gave it (unscaled).
    virtual void setTargetFrameForStack(QVStackView&, const QRectF&, qv::Object&) { }
    // Bracket a drag of a resize handle, which sets the target frame at every move: a data source
    // that records undo makes the whole drag one step.
    virtual void stackViewWillResizeStack(QVStackView&, qv::Object&) { }
    virtual void stackViewDidResizeStack(QVStackView&, qv::Object&) { }
    // An edit in place has ended having changed the stack's object: `previousValues` holds each key the
    // editor wrote ("title", "summary") with its value from before the edit, which the object no longer
    // holds. The editors write as the user types; a data source that records undo makes the edit one step.
    virtual void stackViewDidEditStack(QVStackView&, qv::Object&, const qv::ValueDictionary& previousValues) { }
    // Null: the board's item prototype.
    virtual QVStackViewItemContainer* prototypeViewForStack(QVStackView&, qv::Object&) { return nullptr; }
    // The board is about to draw a picture of the stack from its object: what was never pictured need
    // not be followed until it is.
    virtual void stackViewWillPictureStack(QVStackView&, qv::Object&) { }

    // A data source that takes the zoom commands' factor stores it and passes it on to the board.
    virtual void setScaleFactor(QVStackView&, double) { }

    // Drag and drop. Writing NO cancels the drag; validation answers QVDragOperation bits (None refuses).
    virtual bool writeStacksToPasteboard(QVStackView&, const qv::IndexSet&, QMimeData&) { return false; }
    virtual unsigned validateDrop(QVStackView&, const QVStackDraggingInfo&, qint64, QVStackDropOperation) { return 0; }
    virtual bool acceptDrop(QVStackView&, const QVStackDraggingInfo&, qint64, QVStackDropOperation) { return false; }
    // Delete and Backspace on the board: takes the selected stacks away; false when it cannot.
    virtual bool stackViewDoDelete(QVStackView&) { return false; }
};
