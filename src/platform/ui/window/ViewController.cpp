/*
 * Builds a controller's view on first use, links the two and passes showing and hiding on to the
 * controller. setView() is the place where the link is made: it enters the view in a shared table,
 * which controllerOfView() reads, and installs an event filter that calls the appear and disappear
 * methods. Child controllers form a tree in which parents hold strong references and children weak
 * ones, and insertion and removal keep both sides in step.
 */
#include "platform/ui/window/ViewController.h"

#include "platform/foundation/KeyValueCoding.h"

#include <QEvent>
#include <QHash>

namespace qv {

namespace {

QHash<const QWidget*, ViewController*>& controllersByView()
{
    static QHash<const QWidget*, ViewController*> map;
    return map;
}

} // namespace

// Tells the controller when its view is shown or hidden.
class ViewController::LifecycleFilter : public QObject {
public:
    // The filter is a child of the view and goes with it. It holds the controller weakly, since a
    // view owned by the widget tree can outlive its controller.
    LifecycleFilter(ViewController& controller, QWidget* view)
        : QObject(view), m_controller(&controller) { }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        ViewController* controller = m_controller.get();
        if (controller && watched == parent()) {
            // Both calls of a pair run inside the filter, before the view itself handles the
            // event.
            if (event->type() == QEvent::Show) {
                controller->viewWillAppear();
                controller->viewDidAppear();
            } else if (event->type() == QEvent::Hide) {
                controller->viewWillDisappear();
                controller->viewDidDisappear();
            }
        }
        return false;
    }

private:
    WeakPtr<ViewController> m_controller;
};

ViewController::ViewController() = default;

ViewController::~ViewController()
{
    if (!m_view)
        return;
    // Taken out of the table first, so that a view that lives on in a widget tree no longer leads
    // to a destroyed controller.
    controllersByView().remove(m_view);
    if (!m_view->parentWidget())
        delete m_view.data();
}

QWidget* ViewController::view()
{
    // While the view is being built, code that asks for it gets what is set so far (null): a second
    // build would replace the first.
    if (!m_view && !m_loadingView) {
        m_loadingView = true;
        loadView();
        // Cleared before viewDidLoad(), so that a subclass calling view() there gets the finished
        // view. If loadView() set none, an empty widget stands in.
        m_loadingView = false;
        if (!m_view)
            setView(new QWidget);
        viewDidLoad();
    }
    return m_view;
}

void ViewController::loadView()
{
    setView(new QWidget);
}

void ViewController::setView(QWidget* view)
{
    if (m_view == view)
        return;
    if (m_view)
        controllersByView().remove(m_view);
    m_view = view;
    if (!view)
        return;
    controllersByView().insert(view, this);
    // The widget is already being destroyed when this runs, so the pointer serves only as a key.
    QObject::connect(view, &QObject::destroyed, view, [view] { controllersByView().remove(view); });
    view->installEventFilter(new LifecycleFilter(*this, view));
}

void ViewController::setRepresentedObject(const Value& object)
{
    changeValueForKey(Key::representedObject, [&] { m_representedObject = object; });
}

void ViewController::setTitle(const QString& title)
{
    changeValueForKey(Key::title, [&] { m_title = title; });
}

void ViewController::addChildViewController(const Ref<ViewController>& child)
{
    insertChildViewController(child, m_children.size());
}

void ViewController::insertChildViewController(const Ref<ViewController>& child, qsizetype index)
{
    // Detaching first keeps a child in one list only, and the index counts positions after that.
    // Adding A again to A, B, C asks for index 3; two children are left by then, so it is clamped
    // to 2 and the order becomes B, C, A.
    child->removeFromParentViewController();
    m_children.insert(std::clamp<qsizetype>(index, 0, m_children.size()), child);
    child->m_parent = this;
}

void ViewController::removeChildViewControllerAtIndex(qsizetype index)
{
    if (index < 0 || index >= m_children.size())
        return;
    // The local reference keeps the child alive until its parent pointer is cleared, even if the
    // list held the last one.
    const Ref<ViewController> child = m_children.takeAt(index);
    child->m_parent = nullptr;
}

void ViewController::removeFromParentViewController()
{
    ViewController* parent = m_parent.get();
    if (!parent)
        return;
    for (qsizetype i = 0; i < parent->m_children.size(); ++i) {
        if (parent->m_children[i].ptr() == this) {
            // The parent's list may have held the last reference to this controller, so nothing of
            // it is touched after the call.
            parent->removeChildViewControllerAtIndex(i);
            return;
        }
    }
}

ViewController* ViewController::controllerOfView(const QWidget* view)
{
    return controllersByView().value(view);
}

const KeyTable& ViewController::keyTable() const
{
    static const KeyTable table = KeyTableBuilder<ViewController>(Object::keyTable())
                                      .property(Key::representedObject, &ViewController::representedObject, &ViewController::setRepresentedObject)
                                      .property(Key::title, &ViewController::title, &ViewController::setTitle)
                                      .build();
    return table;
}

} // namespace qv
