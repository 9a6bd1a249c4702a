#pragma once

// A board test kit: a data source over a list of plain objects, a prototype card view of a given size,
// a clock the test moves by hand, and a scroll area of a given viewport size holding a board.

#include "QVAppKit/editors/boards/QVStackView.h"
#include "QVAppKit/editors/boards/QVStackViewDataSource.h"
#include "QVAppKit/editors/boards/QVStackViewItemContainer.h"
#include "platform/foundation/NotificationCenter.h"

#include <QScrollArea>

#include <memory>
#include <vector>

namespace BoardTesting {

class ListSource : public qv::Object, public QVStackViewDataSource {
public:
    std::vector<qv::Ref<qv::Object>> objects;
    QVStackViewDataSourceMethods methods = QVStackViewMinimumDataSourceMethods;
    int countRequests = 0;
    std::vector<qv::Object*> clicked;
    std::vector<qv::Object*> doubleClicked;
    bool allowsEditing = true;
    // The ended edits reported, with the values from before each.
    std::vector<std::pair<qv::Object*, qv::ValueDictionary>> edits;

    static std::vector<qv::Ref<qv::Object>> makeObjects(int count)
    {
        std::vector<qv::Ref<qv::Object>> result;
        for (int i = 0; i < count; ++i)
            result.push_back(qv::make<qv::Object>());
        return result;
    }

    QVStackViewDataSourceMethods implementedMethods() const override { return methods; }
    qint64 numberOfStacksInStackView(QVStackView&) override
    {
        ++countRequests;
        return static_cast<qint64>(objects.size());
    }
    qv::Ref<qv::Object> stackAtIndex(QVStackView&, qint64 index) override { return objects[static_cast<size_t>(index)]; }
    void clickedOnStack(QVStackView&, qv::Object& object) override { clicked.push_back(&object); }
    void doubleClickedOnStack(QVStackView&, qv::Object& object) override { doubleClicked.push_back(&object); }
    bool stackViewShouldBeginEditing(QVStackView&) override { return allowsEditing; }
    void stackViewDidEditStack(QVStackView&, qv::Object& object, const qv::ValueDictionary& previousValues) override { edits.emplace_back(&object, previousValues); }
};

// A card prototype: its frame decides the cell size, its original size each stack's size.
inline std::unique_ptr<QVStackViewItemContainer> makePrototype(QSize size, QColor color = Qt::darkCyan)
{
    auto view = std::make_unique<QVStackViewItemContainer>();
    view->resize(size);
    view->setOriginalSize(size.toSizeF());
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, color);
    view->setPalette(palette);
    view->setAutoFillBackground(true);
    return view;
}

struct ManualClock {
    std::shared_ptr<double> now = std::make_shared<double>(100.0);
    QVAnimatedCellLayout::Clock clock() const
    {
        return [now = now] { return *now; };
    }
};

// A board inside a scroll area whose viewport has the given size, on a given clock.
struct ScrolledBoard {
    ManualClock time;
    QScrollArea area;
    QVStackView* board;

    explicit ScrolledBoard(QSize viewport)
    {
        area.setFrameShape(QFrame::NoFrame);
        area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area.resize(viewport);
        area.show();
        board = new QVStackView(nullptr, time.clock());
        area.setWidget(board);
    }
};

// A board of `count` 128-point cards in a scroll area of the given viewport size (four columns at 600).
struct GridBoard : ScrolledBoard {
    std::unique_ptr<QVStackViewItemContainer> prototype = makePrototype({ 128, 128 });
    qv::Ref<ListSource> source = qv::make<ListSource>();

    explicit GridBoard(int count, QSize viewport = { 600, 400 })
        : ScrolledBoard(viewport)
    {
        source->objects = ListSource::makeObjects(count);
        board->setItemPrototype(prototype.get());
        board->setDataSource(source.ptr(), source.ptr());
    }
    QRectF cellFrame(qint64 index) const { return board->gridRectForIndex(index); }
    float opacity(qint64 index) const { return board->cellLayout().parameterOfCell(board->cellForStackIndex(index)); }
    // The rows of the stacks, as the y of their cells.
    std::vector<double> rows() const
    {
        std::vector<double> result;
        for (qint64 i = 0; i < static_cast<qint64>(board->stackViewItems().size()); ++i)
            result.push_back(cellFrame(i).y());
        return result;
    }
};

// Counts the selection notices of one board.
struct SelectionNotices {
    int count = 0;
    explicit SelectionNotices(const QVStackView& board)
    {
        qv::NotificationCenter::defaultCenter().addObserver(this, QVStackViewSelectionDidChangeNotification, &board,
            [this](const qv::Notification&) { ++count; });
    }
    ~SelectionNotices() { qv::NotificationCenter::defaultCenter().removeObserver(this); }
};

} // namespace BoardTesting
