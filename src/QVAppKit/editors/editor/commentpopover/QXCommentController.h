#pragma once

// The content of the comment popover: the text of one comment (a QXTextMarker, the represented object)
// edited in place, a Delete button and a two-segment control stepping to the previous (segment 0) or next
// (segment 1) comment. Each change of the text sets the marker's text and date to now and the comment
// resource's summary to the text; deleting and stepping are the delegate's. A new controller is made for
// each opening of the popover. Main thread only.

#include "QVRDF/RDFResource.h"

#include "platform/foundation/Object.h"
#include "platform/foundation/WeakInterface.h"
#include "platform/ui/window/ViewController.h"

#include <QPointer>

class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QXCommentController;
class QXTextMarker;

class QXCommentControllerDelegate {
public:
    virtual ~QXCommentControllerDelegate() = default;
    virtual void deleteComment(QXCommentController& sender) = 0;
    virtual void previousComment(QXCommentController& sender) = 0;
    virtual void nextComment(QXCommentController& sender) = 0;
};

class QXCommentController : public qv::ViewController {
public:
    QXCommentController();
    ~QXCommentController() override;

    QXCommentControllerDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(qv::Object* object, QXCommentControllerDelegate* delegate) { m_delegate.set(object, delegate); }
    RDFResource* resource() const { return m_resource.get(); }
    void setResource(qv::RefPtr<RDFResource> resource) { m_resource = std::move(resource); }
    // The comment edited: the represented object's marker, or null.
    QXTextMarker* marker() const;

    // The comment's text changed in the text view.
    void textDidChange();
    void deleteCommentAction();
    // The navigation control's segment: 0 previous, any other next.
    void commentNavigationAction(int segment);

    // The parts of the view (loading it).
    QPlainTextEdit* textView();
    QPushButton* deleteButton();
    QToolButton* segmentButton(int segment);

    QString className() const override { return QStringLiteral("QXCommentController"); }

protected:
    void loadView() override;

private:
    qv::WeakInterface<QXCommentControllerDelegate> m_delegate;
    qv::RefPtr<RDFResource> m_resource;
    QPointer<QPlainTextEdit> m_textView;
    QPointer<QPushButton> m_deleteButton;
    QPointer<QToolButton> m_previousButton;
    QPointer<QToolButton> m_nextButton;
    bool m_loading { false };
};
