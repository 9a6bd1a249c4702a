#pragma once

// The controller of one view (a QWidget and everything in it), with the view's lifecycle and child
// controllers. It follows its view in the responder chain.
//
// The view is made on first use of `view()`: `loadView` (a subclass builds its widgets here and sets
// them with `setView`; the default makes an empty QWidget), then `viewDidLoad`; asked for while
// `loadView` runs, `view()` answers null. Each time the view is shown the controller hears
// `viewWillAppear` and `viewDidAppear`, each time it is hidden `viewWillDisappear` and
// `viewDidDisappear`. The controller deletes its view when it goes unless the view then has a parent
// widget (the widget tree owns it). Child controllers are kept alive by their parent; a child knows its
// parent weakly.
//
// Make controllers with qv::make.

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "platform/ui/responder/Responder.h"

#include <QList>
#include <QPointer>
#include <QWidget>

namespace qv {

class ViewController : public Object, public Responder {
public:
    struct Key {
        static inline const QString representedObject = QStringLiteral("representedObject");
        static inline const QString title = QStringLiteral("title");
    };

    ViewController();
    ~ViewController() override;

    QWidget* view();
    bool isViewLoaded() const { return bool(m_view); }
    // Takes the view (see above for who deletes it).
    void setView(QWidget* view);

    virtual Value representedObject() const { return m_representedObject; }
    virtual void setRepresentedObject(const Value& object);
    QString title() const { return m_title; }
    void setTitle(const QString& title);

    ViewController* parentViewController() const { return m_parent.get(); }
    const QList<Ref<ViewController>>& childViewControllers() const { return m_children; }
    void addChildViewController(const Ref<ViewController>& child);
    void insertChildViewController(const Ref<ViewController>& child, qsizetype index);
    void removeChildViewControllerAtIndex(qsizetype index);
    void removeFromParentViewController();

    // The controller whose view `view` is, or null.
    static ViewController* controllerOfView(const QWidget* view);

    const KeyTable& keyTable() const override;
    QString className() const override { return QStringLiteral("ViewController"); }

    virtual void viewWillAppear() { }
    virtual void viewDidAppear() { }
    virtual void viewWillDisappear() { }
    virtual void viewDidDisappear() { }

protected:
    virtual void loadView();
    virtual void viewDidLoad() { }

private:
    class LifecycleFilter;
    QPointer<QWidget> m_view;
    bool m_loadingView { false };
    Value m_representedObject;
    QString m_title;
    WeakPtr<ViewController> m_parent;
    QList<Ref<ViewController>> m_children;
};

} // namespace qv
