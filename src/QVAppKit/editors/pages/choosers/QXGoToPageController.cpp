/*
 * Keeps a page number in step with a spin box and hands it to the delegate on request. The number
 * can be set before the view exists; loading the view then shows it, and from there each change of
 * the field writes back to it. Return and the Go button share one path, which first commits the
 * text being typed.
 */
#include "QVAppKit/editors/pages/choosers/QXGoToPageController.h"

#include "platform/foundation/LocalizedString.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

QXGoToPageController::QXGoToPageController() = default;

void QXGoToPageController::setPageNumber(quint64 pageNumber)
{
    m_pageNumber = pageNumber;
    // The limit is applied before the cast, since a large 64-bit number could turn into an
    // unrelated int.
    if (m_field && m_field->value() != qint64(pageNumber))
        m_field->setValue(int(std::min<quint64>(pageNumber, MaximumPageNumber)));
}

void QXGoToPageController::loadView()
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("QXGoToPageController"));
    auto* layout = new QHBoxLayout(view);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->addWidget(new QLabel(qv::localizedString(QStringLiteral("Go to page:")), view));
    m_field = new QSpinBox(view);
    // The range precedes the value: a spin box starts with 0 to 99 and would cut page 150 to 99.
    m_field->setRange(1, MaximumPageNumber);
    m_field->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_field->setAlignment(Qt::AlignRight);
    m_field->setMinimumWidth(64);
    m_field->setValue(int(std::clamp<quint64>(m_pageNumber, 1, MaximumPageNumber)));
    layout->addWidget(m_field);
    m_go = new QPushButton(qv::localizedString(QStringLiteral("Go")), view);
    m_go->setDefault(true);
    layout->addWidget(m_go);
    // Connected after the first value is set, so a number of 0 shows as 1 without being
    // overwritten by loading.
    QObject::connect(m_field, &QSpinBox::valueChanged, view, [this](int value) { m_pageNumber = quint64(value); });
    // Return in the field goes; leaving it only keeps the number.
    if (auto* edit = m_field->findChild<QLineEdit*>())
        QObject::connect(edit, &QLineEdit::returnPressed, view, [this] { goToPage(); });
    QObject::connect(m_go, &QPushButton::clicked, view, [this] { goToPage(); });
    setView(view);
}

void QXGoToPageController::viewDidLoad()
{
    ViewController::viewDidLoad();
    m_didLoadView = true;
}

void QXGoToPageController::goToPage()
{
    if (!m_didLoadView || !m_delegate)
        return;
    // May emit valueChanged, which updates m_pageNumber before it is passed on below.
    if (m_field)
        m_field->interpretText();
    m_delegate->goToPageControllerGoToPage(*this, m_pageNumber);
}
