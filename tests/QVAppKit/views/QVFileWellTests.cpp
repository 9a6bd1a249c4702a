// The file well: its delegate decides about dragged files; without one every drag is refused.

#include "QVAppKit/views/controls/QVFileWell.h"

#include "platform/foundation/Object.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Agrees to whatever it is asked and gathers the URLs of each drop. As it never refuses, a refusal
// in a test that uses it comes from the well, not from the delegate.
class Taker final : public qv::Object, public QVFileWellDelegate {
public:
    Qt::DropAction fileWellDraggingEntered(QVFileWell&, const QMimeData&) override { return Qt::CopyAction; }
    bool fileWellPerformDragOperation(QVFileWell&, const QMimeData& data) override
    {
        taken += data.urls();
        return true;
    }
    QString className() const override { return QStringLiteral("Taker"); }
    QList<QUrl> taken;
};

// The caller owns the data and must keep it until the event has been handled, since drag events
// carry only a pointer to it.
std::unique_ptr<QMimeData> filesData(const QList<QUrl>& urls)
{
    auto data = std::make_unique<QMimeData>();
    data->setUrls(urls);
    return data;
}

// sendEvent delivers at once, so the event already holds the well's answer when it is read.
bool enterAccepted(QVFileWell& well, const QMimeData& data)
{
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&well, &enter);
    return enter.isAccepted();
}

bool dropAccepted(QVFileWell& well, const QMimeData& data)
{
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Starting from refused means that only the well's handling can turn the answer into accepted.
    drop.ignore();
    QCoreApplication::sendEvent(&well, &drop);
    return drop.isAccepted();
}

TEST(QVFileWell, WithoutADelegateEveryDragIsRefused)
{
    QVFileWell well;
    EXPECT_TRUE(well.acceptDrops());
    const auto files = filesData({ QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt")) });
    // The same question is put directly and through real events, so the method and the event
    // handlers must agree.
    EXPECT_EQ(well.draggingEntered(*files), Qt::IgnoreAction);
    EXPECT_FALSE(enterAccepted(well, *files));
    EXPECT_FALSE(dropAccepted(well, *files));
}

TEST(QVFileWell, TheDelegateTakesDroppedFilesButNeverOtherDrags)
{
    QVFileWell well;
    auto taker = qv::make<Taker>();
    well.setDelegate(taker.ptr());
    const QList<QUrl> urls { QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt")), QUrl::fromLocalFile(QStringLiteral("/tmp/b.png")) };
    const auto files = filesData(urls);
    EXPECT_EQ(well.draggingEntered(*files), Qt::CopyAction);
    EXPECT_TRUE(enterAccepted(well, *files));
    EXPECT_TRUE(dropAccepted(well, *files));
    EXPECT_EQ(taker->taken, urls);

    // One drag has no URLs, the other has a URL that is not a local file. Taker would accept both,
    // so the well has to sort them out before it asks.
    QMimeData text;
    text.setText(QStringLiteral("words"));
    const auto web = filesData({ QUrl(QStringLiteral("https://example.org/a.txt")) });
    for (const QMimeData* other : { static_cast<const QMimeData*>(&text), static_cast<const QMimeData*>(web.get()) }) {
        EXPECT_FALSE(enterAccepted(well, *other));
        EXPECT_FALSE(dropAccepted(well, *other));
    }
    EXPECT_EQ(taker->taken, urls) << "nothing else was taken";

    // The new Taker is never handed to the well, so the refusal shows that the well neither keeps
    // its delegate alive nor goes on using the old pointer.
    taker = qv::make<Taker>(); // the first delegate is gone: the well is without one again
    EXPECT_FALSE(enterAccepted(well, *files));
}

} // namespace
