/*
 * Wraps a QMessageBox and turns the clicked button into a return code. Buttons are kept in
 * m_buttons in the order they were added, and that position gives the code. prepare() supplies a
 * missing OK button and Escape button before the alert runs, modally or as a sheet. Both ways end
 * by passing clickedButton() through returnCodeOfButton.
 */
#include "platform/ui/panels/Alert.h"

#include "platform/foundation/Error.h"
#include "platform/foundation/LocalizedString.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>

namespace qv {

Alert::Alert()
    : m_box(new QMessageBox)
{
    m_box->setIcon(QMessageBox::Warning);
    // Keeps characters such as < in a message literal; Qt's default format could take them for
    // markup.
    m_box->setTextFormat(Qt::PlainText);
    m_box->setWindowTitle(QString());
}

Alert::~Alert()
{
    // The QPointer is null if the box was already destroyed elsewhere, and deleting null does
    // nothing.
    delete m_box.data();
}

QMessageBox* Alert::window() const
{
    return m_box;
}

std::unique_ptr<Alert> Alert::alertWithError(const Error& error)
{
    // No button is added here, so prepare() gives the alert its OK button unless the caller adds
    // others first.
    auto alert = std::make_unique<Alert>();
    alert->setMessageText(error.localizedDescription());
    alert->setInformativeText(error.localizedFailureReason());
    alert->setAlertStyle(AlertStyle::Critical);
    return alert;
}

QString Alert::messageText() const
{
    return m_box->text();
}

void Alert::setMessageText(const QString& text)
{
    m_box->setText(text);
}

QString Alert::informativeText() const
{
    return m_box->informativeText();
}

void Alert::setInformativeText(const QString& text)
{
    m_box->setInformativeText(text);
}

void Alert::setAlertStyle(AlertStyle style)
{
    m_style = style;
    m_box->setIcon(style == AlertStyle::Critical ? QMessageBox::Critical
            : style == AlertStyle::Informational ? QMessageBox::Information
                                                 : QMessageBox::Warning);
}

QPushButton* Alert::addButtonWithTitle(const QString& title)
{
    // The test is against the localized word, so a caller must pass the localized title to get the
    // Escape key. The role may change where the platform places a button, but not its code, which
    // follows the order of the calls.
    const bool cancel = title == localizedString("Cancel");
    const QMessageBox::ButtonRole role = m_buttons.isEmpty() ? QMessageBox::AcceptRole
        : cancel                                             ? QMessageBox::RejectRole
                                                             : QMessageBox::ActionRole;
    QPushButton* button = m_box->addButton(title, role);
    if (m_buttons.isEmpty())
        m_box->setDefaultButton(button);
    if (cancel)
        m_box->setEscapeButton(button);
    m_buttons.append(button);
    return button;
}

void Alert::setShowsSuppressionButton(bool shows)
{
    if (shows)
        suppressionButton();
    else if (m_suppressionButton) {
        // The message box lets go of its check box, so the pointer must be cleared too;
        // showsSuppressionButton() tests it. Showing it again makes a new, unchecked box with the
        // standard title.
        m_box->setCheckBox(nullptr);
        m_suppressionButton = nullptr;
    }
}

QCheckBox* Alert::suppressionButton()
{
    if (!m_suppressionButton) {
        m_suppressionButton = new QCheckBox(localizedString("Do not show this message again"));
        m_box->setCheckBox(m_suppressionButton);
    }
    return m_suppressionButton;
}

void Alert::setShowsHelp(bool shows)
{
    if (!shows) {
        delete m_helpButton;
        m_helpButton = nullptr;
        return;
    }
    if (m_helpButton)
        return;
    // In the row of buttons, but cut off from the box's click handling, which would end the alert.
    m_helpButton = new QPushButton(localizedString("Help"));
    // An auto-default button takes over Return while it has the focus.
    m_helpButton->setAutoDefault(false);
    if (auto* box = m_box->findChild<QDialogButtonBox*>()) {
        box->addButton(m_helpButton, QDialogButtonBox::HelpRole);
        QObject::disconnect(m_helpButton, nullptr, box, nullptr);
    } else if (auto* grid = qobject_cast<QGridLayout*>(m_box->layout())) {
        grid->addWidget(m_helpButton, grid->rowCount(), 0, 1, 1, Qt::AlignLeft);
    }
    QObject::connect(m_helpButton, &QPushButton::clicked, m_box, [this] {
        if (m_helpHandler)
            m_helpHandler();
    });
}

void Alert::setAccessoryView(QWidget* view)
{
    // Row rowCount() is one past the last, so the view gets a new row at the bottom. It starts at
    // column 1 and spans the rest: two columns in a grid of three.
    if (auto* grid = qobject_cast<QGridLayout*>(m_box->layout()))
        grid->addWidget(view, grid->rowCount(), 1, 1, grid->columnCount() - 1);
}

void Alert::prepare()
{
    // A second run adds no second OK, because the list is no longer empty.
    if (m_buttons.isEmpty())
        addButtonWithTitle(localizedString("OK"));
    if (!m_box->escapeButton() && m_buttons.size() == 1)
        m_box->setEscapeButton(m_buttons.first());
}

int Alert::returnCodeOfButton(QAbstractButton* button) const
{
    // The cast serves only to compare pointers. The third button has index 2 and gives 1002; null
    // or a button not in the list gives -1 and so ModalResponseCancel.
    const qsizetype index = m_buttons.indexOf(static_cast<QPushButton*>(button));
    return index < 0 ? ModalResponseCancel : AlertFirstButtonReturn + int(index);
}

int Alert::runModal()
{
    prepare();
    m_box->setWindowModality(Qt::ApplicationModal);
    m_box->exec();
    return returnCodeOfButton(m_box->clickedButton());
}

void Alert::beginSheetModalForWindow(QWidget* window, SheetCompletion completion)
{
    prepare();
    // The dialog's own result is ignored, since it does not tell which titled button was clicked
    // in terms of this class's codes.
    beginSheet(window, m_box, [this, completion = std::move(completion)](int) {
        if (completion)
            completion(returnCodeOfButton(m_box->clickedButton()));
    });
}

} // namespace qv
