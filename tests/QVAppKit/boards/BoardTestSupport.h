#pragma once

// A board test kit: a data source over a list of plain objects, a prototype card view of a given size,
// a clock the test moves by hand, and a scroll area of a given viewport size holding a board.

#include "QVAppKit/boards/QVStackView.h"
#include "QVAppKit/boards/QVStackViewDataSource.h"
#include "QVAppKit/boards/QVStackViewItemContainer.h"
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
