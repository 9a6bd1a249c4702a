// libFuzzer target for a project's saved workspace ("settings/current-workspace.plist", and the windows of
// each named workspace): every input is read as a project opens it; its windows are taken as restoring
// takes them, each window's frame is fitted to the screen as the window fits it, its main split's state is
// applied to a three-column split view, and its editing area's split tree is decoded by the editing area's
// own controller (panes that keep what they are given). The tree is then written back as a save writes it,
// read again, decoded and written once more. Any crash, sanitizer report, leak or hang is a finding; so is
// more than `SavedWorkspace::MaximumWindows` windows, an area of more panes or levels than
// `QXSplitTreeBounds` allows or without a pane, a frame outside the screen, and a tree that does not come
// back as it was written. Data that is no workspace is the expected outcome.

#include "QuorvelApp/window/workspaces/SavedWorkspace.h"

#include "QVAppKit/views/workspace/QXSplitTreeBounds.h"
#include "QVAppKit/views/workspace/QXSplitView.h"
#include "QVAppKit/views/workspace/QXSplittableViewController.h"

#include "platform/foundation/PropertyListSerialization.h"
#include "platform/ui/views/SplitView.h"
#include "platform/ui/window/Window.h"

#include <QApplication>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>
#include <cstdlib>

namespace {

// The editing area's part in a window dictionary.
const QString EditingAreaIdentifier = QStringLiteral("editorContainer");

// A pane that writes back the dictionary it was restored from.
class Pane final : public qv::ViewController, public QXWorkspaceCoding {
public:
    void encodeWorkspace(qv::ValueDictionary& workspace) override { workspace = m_saved; }
    void decodeWorkspace(const qv::ValueDictionary& workspace) override { m_saved = workspace; }

protected:
    void loadView() override { setView(new QWidget); }

private:
    qv::ValueDictionary m_saved;
};

class PaneMaker final : public qv::Object, public QXSplittableViewControllerDelegate {
public:
    qv::RefPtr<qv::SplitViewItem> splitViewControllerSplitViewItemForItem(QXSplittableViewController&, qv::SplitViewItem*) override
    {
        return qv::SplitViewItem::splitViewItemWithViewController(qv::make<Pane>());
    }
    bool splitViewControllerShouldSplitItem(QXSplittableViewController&, qv::SplitViewItem&) override { return true; }
    void splitViewControllerDidSplitItem(QXSplittableViewController&, qv::SplitViewItem*) override { }
    void splitViewControllerWillCloseItem(QXSplittableViewController&, qv::SplitViewItem&) override { }
    void splitViewControllerDidCloseItem(QXSplittableViewController&, qv::SplitViewItem&) override { }
    void splitViewControllerDidReplaceItem(QXSplittableViewController&, qv::SplitViewItem&, qv::SplitViewItem&) override { }
    QString className() const override { return QStringLiteral("PaneMaker"); }
};

struct Shape {
    qsizetype panes = 0;
    qsizetype depth = 0;
    bool emptyNode = false;
    QString tree; // panes as "p", nodes as "V(...)" (side by side), "H(...)" or, with one item, "(...)"
};

void measure(QXSplittableViewController& node, qsizetype depth, Shape& shape)
{
    shape.depth = std::max(shape.depth, depth);
    if (node.splitViewItems().isEmpty())
        shape.emptyNode = true;
    shape.tree += node.isSplit() ? (node.isVertical() ? QStringLiteral("V(") : QStringLiteral("H(")) : QStringLiteral("(");
    for (const qv::Ref<qv::SplitViewItem>& item : node.splitViewItems()) {
        if (auto* nested = dynamic_cast<QXSplittableViewController*>(&item->viewController())) {
            measure(*nested, depth + 1, shape);
        } else {
            ++shape.panes;
            shape.tree += u'p';
        }
    }
    shape.tree += u')';
}

// The tree without the sizes, which follow the layout rather than the file.
qv::ValueDictionary withoutSizes(qv::ValueDictionary tree)
{
    if (tree.contains(QXSplitTreeSplitViewKey))
        tree[QXSplitTreeSplitViewKey] = QString();
    tree.remove(QXSplitTreeSplitPositionKey);
    qv::ValueArray children;
    for (const qv::Value& child : tree.value(QXSplitTreeSubviewsKey).toArray())
        children.append(child.kind() == qv::Value::Kind::Dictionary ? qv::Value(withoutSizes(child.toDictionary())) : child);
    if (tree.contains(QXSplitTreeSubviewsKey))
        tree[QXSplitTreeSubviewsKey] = children;
    return tree;
}

// The editing area restored from the saved node, checked against the bounds, and written back; `tree`
// takes the area's shape.
qv::ValueDictionary restoreEditingArea(const qv::ValueDictionary& saved, QString& tree)
{
    static const qv::Ref<PaneMaker> maker = qv::make<PaneMaker>();
    QWidget window;
    window.resize(801, 401);
    qv::Ref<QXSplittableViewController> area = QXSplittableViewController::configuredSplittableViewController();
    area->setDelegate(maker.ptr());
    area->addSplitViewItem(qv::SplitViewItem::splitViewItemWithViewController(qv::make<Pane>()));
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(area->view());
    area->decodeWorkspace(saved);
    Shape shape;
    measure(*area, 1, shape);
    if (shape.panes < 1 || shape.panes > QXSplitTreeBounds::MaximumPanes || shape.depth > QXSplitTreeBounds::MaximumDepth || shape.emptyNode)
        std::abort(); // the area holds no pane, too many, too deep a tree, or a node without items
    tree = shape.tree;
    for (const qv::Ref<qv::SplitViewItem>& item : area->splitViewItems()) {
        if (!item->viewController().isViewLoaded())
            continue;
        const QRect geometry = item->viewController().view()->geometry();
        if (geometry.width() < 0 || geometry.height() < 0)
            std::abort();
    }
    qv::ValueDictionary written;
    area->encodeWorkspace(written);
    layout->removeWidget(area->view());
    area->view()->setParent(nullptr);
    return written;
}

// The frame as a restored window takes it: inside the screen's free area, its top edge on the screen.
void checkFrame(const QRectF& frame)
{
    static qv::Window* window = new qv::Window;
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRectF available = screen->availableGeometry();
    const QRectF fitted = window->constrainFrameRect(frame, screen);
    if (!std::isfinite(fitted.x()) || !std::isfinite(fitted.y()) || fitted.width() <= 0 || fitted.height() <= 0)
        std::abort();
    if (fitted.width() > available.width() || fitted.height() > available.height())
        std::abort(); // larger than the screen
    if (fitted.top() < available.top() || fitted.top() > available.bottom() || fitted.right() < available.left() || fitted.left() > available.right())
        std::abort(); // its title bar off the screen
}

// The main split's state as a window applies it to its columns (sidebar, editing area, inspector).
void checkMainSplit(const QString& state)
{
    static QXSplitView* split = [] {
        auto* view = new QXSplitView(Qt::Horizontal);
        for (int column = 0; column < 3; ++column)
            view->addWidget(new QWidget);
        view->resize(1200, 700);
        return view;
    }();
    if (!split->setStateFromString(state))
        return;
    for (const int size : split->sizes()) {
        if (size < 0)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    static QApplication* application = new QApplication(*argc, *argv);
    (void)application;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::optional<qv::ValueDictionary> workspace = SavedWorkspace::read(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!workspace)
        return 0;
    const qv::Value saved = workspace->value(SavedWorkspace::WindowsKey);
    const QList<qv::ValueDictionary> windows = SavedWorkspace::windows(saved.toArray());
    if (windows.size() > SavedWorkspace::MaximumWindows)
        std::abort();
    qv::ValueArray writtenWindows;
    QStringList trees;
    for (const qv::ValueDictionary& window : windows) {
        if (const std::optional<QRectF> frame = SavedWorkspace::frameFromString(window.value(SavedWorkspace::FrameKey).toString()))
            checkFrame(*frame);
        checkMainSplit(window.value(QXSplitTreeSplitViewKey).toString());
        const qv::ValueDictionary* area = SavedWorkspace::itemWithIdentifier(EditingAreaIdentifier, window);
        if (!area)
            continue;
        qv::ValueDictionary written = restoreEditingArea(*area, trees.emplace_back());
        written.insert(SavedWorkspace::IdentifierKey, EditingAreaIdentifier);
        // The window as a window writes itself: its frame, its main split and its parts.
        writtenWindows.append(qv::ValueDictionary { { SavedWorkspace::FrameKey, window.value(SavedWorkspace::FrameKey) },
            { QXSplitTreeSplitViewKey, window.value(QXSplitTreeSplitViewKey) }, { SavedWorkspace::SubviewsKey, qv::ValueArray { qv::Value(written) } } });
    }
    if (writtenWindows.isEmpty())
        return 0;
    const qv::ValueDictionary stored { { SavedWorkspace::WindowsKey, writtenWindows } };
    const qv::Result<QByteArray> file = qv::PropertyListSerialization::dataWithPropertyList(stored, qv::PropertyListFormat::Xml);
    if (!file)
        return 0; // values no property list can hold
    const std::optional<qv::ValueDictionary> again = SavedWorkspace::read(*file);
    if (!again)
        std::abort(); // what a save writes must open again
    const QList<qv::ValueDictionary> windowsAgain = SavedWorkspace::windows(again->value(SavedWorkspace::WindowsKey).toArray());
    if (windowsAgain.size() != writtenWindows.size())
        std::abort();
    for (qsizetype index = 0; index < windowsAgain.size(); ++index) {
        const qv::ValueDictionary* area = SavedWorkspace::itemWithIdentifier(EditingAreaIdentifier, windowsAgain[index]);
        if (!area)
            std::abort();
        // The tree a restore writes is one a restore keeps: read again, it comes back as written.
        QString tree;
        qv::ValueDictionary rewritten = restoreEditingArea(*area, tree);
        rewritten.insert(SavedWorkspace::IdentifierKey, EditingAreaIdentifier);
        if (tree != trees[index] || withoutSizes(rewritten) != withoutSizes(*area))
            std::abort();
    }
    return 0;
}
