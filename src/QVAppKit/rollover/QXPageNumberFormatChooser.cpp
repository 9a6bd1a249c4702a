/*
 * Builds a form whose pop-up items carry their format codes as item data; the user's choice copies
 * that code to m_numberFormat, where the caller finds it after the sheet ends.
 */
#include "QVAppKit/rollover/QXPageNumberFormatChooser.h"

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
    m_formats->addItem(QStringLiteral("1, 2, 3"), QStringLiteral("1"));
    m_formats->addItem(QStringLiteral("i, ii, iii"), QStringLiteral("i"));
    m_formats->addItem(QStringLiteral("I, II, III"), QStringLiteral("I"));
    // Qt sends activated only for a choice by the user, even of the item already shown. So picking
    // the first item stores "1", while the preselected item left untouched, or an index set by
    // code, leaves the string empty.
    connect(m_formats, &QComboBox::activated, this, [this](int index) { m_numberFormat = m_formats->itemData(index).toString(); });
    layout->addRow(qv::localizedString(QStringLiteral("Format:")), m_formats);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(qv::localizedString(QStringLiteral("Insert")), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { qv::endSheet(this, 1); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { qv::endSheet(this, 0); });
    layout->addRow(buttons);
}
