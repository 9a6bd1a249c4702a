/*
 * Turns a choice in the pop-up into a format string and reports Insert or Cancel through the
 * sheet's return code. Each item carries its tag as item data, so the choice depends on neither
 * the item's position nor its text. The format is kept in the dialog, where the caller can read it
 * after the sheet ends.
 */
#include "QVAppKit/editors/pages/choosers/QXPageNumberFormatChooser.h"

#include "platform/foundation/Exception.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/ui/panels/Sheet.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>

QXPageNumberFormatChooser::QXPageNumberFormatChooser(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("QXPageNumberFormatChooser"));
    setWindowTitle(qv::localizedString(QStringLiteral("Insert Page Number")));
    auto* layout = new QFormLayout(this);
    m_formats = new QComboBox(this);
    m_formats->addItem(QStringLiteral("1, 2, 3"), DecimalTag);
    m_formats->addItem(QStringLiteral("i, ii, iii"), LowerRomanTag);
    m_formats->addItem(QStringLiteral("I, II, III"), UpperRomanTag);
    // The activated signal comes from a user's pick, even of the item already shown, so picking
    // decimal sets "1" while leaving the pop-up untouched keeps the format as it was.
    connect(m_formats, &QComboBox::activated, this, [this] { formatPopupAction(m_formats); });
    layout->addRow(qv::localizedString(QStringLiteral("Format:")), m_formats);
    auto* buttons = new QDialogButtonBox(this);
    m_insert = buttons->addButton(qv::localizedString(QStringLiteral("Insert")), QDialogButtonBox::AcceptRole);
    m_insert->setDefault(true);
    m_cancel = buttons->addButton(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { insertAction(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { cancelAction(); });
    layout->addRow(buttons);
}

void QXPageNumberFormatChooser::formatPopupAction(QObject* sender)
{
    auto* popUp = qobject_cast<QComboBox*>(sender);
    QV_ASSERT_PARAMETER(popUp);
    switch (popUp->currentData().toInt()) {
    case LowerRomanTag:
        m_numberFormat = QStringLiteral("i");
        break;
    case UpperRomanTag:
        m_numberFormat = QStringLiteral("I");
        break;
    // DecimalTag lands here, and so does a missing selection, whose empty data converts to 0.
    default:
        m_numberFormat = QStringLiteral("1");
    }
}

void QXPageNumberFormatChooser::insertAction() { qv::endSheet(this, 1); }

void QXPageNumberFormatChooser::cancelAction() { qv::endSheet(this, 0); }

void QXPageNumberFormatChooser::reject()
{
    // Escape arrives here without passing the Cancel button's handler, so the sheet's code 0 is
    // given before QDialog closes the dialog.
    cancelAction();
    QDialog::reject();
}
