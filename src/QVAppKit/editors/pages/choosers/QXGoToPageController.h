#pragma once

// The content of the go-to-page popover: a page-number field and a Go button. The owner (an editor that
// shows pages) makes it, sets itself as delegate and the page number to the page in view, and shows its
// view in a popover; Return in the field or a click on Go tells the delegate the number typed. The number
// is neither clamped to the document's pages nor is the popover closed here: the delegate does both.

#include "platform/ui/window/ViewController.h"

class QPushButton;
class QSpinBox;
class QXGoToPageController;

class QXGoToPageControllerDelegate {
public:
    virtual ~QXGoToPageControllerDelegate() = default;
    virtual void goToPageControllerGoToPage(QXGoToPageController& controller, quint64 pageNumber) = 0;
};

class QXGoToPageController : public qv::ViewController {
public:
    // The largest number the field takes.
    static constexpr int MaximumPageNumber = 99999;

    QXGoToPageController();

    // Unowned.
    QXGoToPageControllerDelegate* delegate() const { return m_delegate; }
    void setDelegate(QXGoToPageControllerDelegate* delegate) { m_delegate = delegate; }
    // 1 for a new controller.
    quint64 pageNumber() const { return m_pageNumber; }
    void setPageNumber(quint64 pageNumber);
    bool didLoadView() const { return m_didLoadView; }

    // The field's or the button's action: the delegate goes to `pageNumber`. Nothing before the view has
    // loaded or without a delegate.
    void goToPage();

    // The controls, once the view is loaded.
    QSpinBox* pageNumberField() const { return m_field; }
    QPushButton* goButton() const { return m_go; }

    QString className() const override { return QStringLiteral("QXGoToPageController"); }

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    QXGoToPageControllerDelegate* m_delegate { nullptr };
    quint64 m_pageNumber { 1 };
    bool m_didLoadView { false };
    QSpinBox* m_field { nullptr };
    QPushButton* m_go { nullptr };
};
