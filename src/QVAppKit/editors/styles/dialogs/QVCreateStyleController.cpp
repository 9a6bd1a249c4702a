/*
 * Keeps the typed name, the uniqueness flag and the OK button in step, and turns the user's answer
 * into a dialog result. A change of name or of style sheet runs updateUniqueness(), which sets
 * flag and button together. A click on OK and the Return key both reach okButtonClicked(), which
 * tests the flag again before ending. The check box mirrors a user default, read when the dialog
 * is shown and written when it is toggled.
 */
#include "QVAppKit/editors/styles/dialogs/QVCreateStyleController.h"

#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/panels/Sheet.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

QVCreateStyleController::QVCreateStyleController(QWidget* parent)
    : QDialog(parent)
    , m_nameField(new QLineEdit)
    , m_applySwitch(new QCheckBox(qv::localizedString(QStringLiteral("Apply style on creation"))))
{
    setObjectName(QStringLiteral("QVCreateStyleController"));
    setWindowTitle(qv::localizedString(QStringLiteral("New Style")));
    auto* layout = new QVBoxLayout(this);
    // The dialog takes the size its layout asks for and cannot be resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* form = new QFormLayout;
    m_nameField->setMinimumWidth(260);
    form->addRow(qv::localizedString(QStringLiteral("Style name:")), m_nameField);
    form->addRow(QString(), m_applySwitch);
    layout->addLayout(form);

    auto* buttons = new QDialogButtonBox;
    m_cancelButton = buttons->addButton(QDialogButtonBox::Cancel);
    m_okButton = buttons->addButton(QDialogButtonBox::Ok);
    m_okButton->setDefault(true);
    layout->addWidget(buttons);

    // The comparison ends the round trip between field and member: setStyleDisplayName() stores
    // the name before it calls setText(), so the signal this causes finds equal texts and stops.
    connect(m_nameField, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text != m_styleDisplayName)
            setStyleDisplayName(text);
    });
    connect(m_applySwitch, &QCheckBox::toggled, this, [this](bool on) { setApplyOnCreation(on); });
    connect(m_okButton, &QPushButton::clicked, this, [this] { okButtonClicked(); });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { cancelButtonClicked(); });
    // Needs m_okButton, so it comes after the buttons are made. The name is still empty here, so
    // OK starts disabled.
    updateUniqueness();
}

QVCreateStyleController::~QVCreateStyleController() = default;

void QVCreateStyleController::setStyleDisplayName(const QString& name)
{
    m_styleDisplayName = name;
    if (m_nameField->text() != name)
        m_nameField->setText(name);
    updateUniqueness();
}

void QVCreateStyleController::setStylesheet(qv::RefPtr<QVStylesheet> stylesheet)
{
    m_stylesheet = std::move(stylesheet);
    updateUniqueness();
}

// Without a style sheet any name that is not empty passes. With a sheet that has "Title", the name
// "Title" disables OK and "Title 2" enables it, if no style is called that.
void QVCreateStyleController::updateUniqueness()
{
    setStyleDisplayNameIsUnique(!m_styleDisplayName.isEmpty() && !(m_stylesheet && m_stylesheet->styleForDisplayName(m_styleDisplayName)));
}

// Sets the flag and the button in one place, so that what the user sees agrees with what
// okButtonClicked() tests.
void QVCreateStyleController::setStyleDisplayNameIsUnique(bool unique)
{
    m_styleDisplayNameIsUnique = unique;
    m_okButton->setEnabled(unique);
}

bool QVCreateStyleController::applyOnCreation() const { return qv::UserDefaults::standardUserDefaults().boolForKey(QVApplyStyleOnCreateKey); }

// Changing the check box emits toggled, which calls this again with the same value. The second
// call finds the box already right and goes no further.
void QVCreateStyleController::setApplyOnCreation(bool apply)
{
    qv::UserDefaults::standardUserDefaults().setBool(apply, QVApplyStyleOnCreateKey);
    if (m_applySwitch->isChecked() != apply)
        m_applySwitch->setChecked(apply);
}

void QVCreateStyleController::showEvent(QShowEvent* event)
{
    // The default may have changed since the sheet was last shown.
    m_applySwitch->setChecked(applyOnCreation());
    // With the old name selected, the first key typed replaces it.
    m_nameField->selectAll();
    m_nameField->setFocus();
    QDialog::showEvent(event);
}

void QVCreateStyleController::keyPressEvent(QKeyEvent* event)
{
    // Return is OK, and only OK: with a name that cannot be used it does nothing.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Returns before QDialog's own handling, which would look for a default button to press.
        // Other keys go on to it, and Escape comes back through reject() as a cancel.
        okButtonClicked();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The flag is tested here because Return and direct calls do not pass through the button, so its
// disabled state would not stop them.
void QVCreateStyleController::okButtonClicked()
{
    if (m_styleDisplayNameIsUnique)
        endWithCode(qv::ModalResponseOK);
}

void QVCreateStyleController::cancelButtonClicked() { endWithCode(qv::ModalResponseCancel); }

// A dialog's result ends its sheet with the same code (1 accepted, 0 rejected).
void QVCreateStyleController::endWithCode(int code) { done(code); }

void QVCreateStyleController::beginSheetForWindow(QWidget* window, std::function<void(int)> completion)
{
    qv::beginSheet(window, this, std::move(completion));
}
