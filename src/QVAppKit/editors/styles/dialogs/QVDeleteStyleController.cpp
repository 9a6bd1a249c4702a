/*
 * Shows the candidate styles by name and maps the selected row back to a style. Row n of the list
 * stands for entry n of m_replacementStyles, so the two are filled together in
 * setReplacementStyles(). replacementStyle() is the single test behind the state of OK and behind
 * okButtonClicked(), and the caller can ask it for the answer once the sheet has ended.
 */
#include "QVAppKit/editors/styles/dialogs/QVDeleteStyleController.h"

#include "QVWP/styles/QVStyle.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/ui/panels/Sheet.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

QVDeleteStyleController::QVDeleteStyleController(QWidget* parent)
    : QDialog(parent)
    , m_message(new QLabel)
    , m_list(new QListWidget)
{
    setObjectName(QStringLiteral("QVDeleteStyleController"));
    setWindowTitle(qv::localizedString(QStringLiteral("Delete Style")));
    auto* layout = new QVBoxLayout(this);
    m_message->setWordWrap(true);
    layout->addWidget(m_message);
    // Several rows can be selected at once; replacementStyle() settles which one counts.
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setMinimumSize(300, 200);
    layout->addWidget(m_list);

    auto* buttons = new QDialogButtonBox;
    m_cancelButton = buttons->addButton(QDialogButtonBox::Cancel);
    m_okButton = buttons->addButton(QDialogButtonBox::Ok);
    m_okButton->setDefault(true);
    layout->addWidget(buttons);

    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] { m_okButton->setEnabled(replacementStyle()); });
    // A double click takes the same guarded path as the OK button.
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { okButtonClicked(); });
    connect(m_okButton, &QPushButton::clicked, this, [this] { okButtonClicked(); });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { cancelButtonClicked(); });
    m_okButton->setEnabled(false);
    updateMessage();
}

QVDeleteStyleController::~QVDeleteStyleController() = default;

void QVDeleteStyleController::setReplacementStyles(const QList<qv::Ref<QVStyle>>& styles)
{
    // Stored before the list is filled, because selecting a row emits a signal whose handler looks
    // the style up in this member.
    m_replacementStyles = styles;
    m_list->clear();
    for (const qv::Ref<QVStyle>& style : styles)
        m_list->addItem(style->displayName());
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    // Set directly as well, so that an empty list leaves OK disabled whichever signals were sent.
    m_okButton->setEnabled(replacementStyle());
}

void QVDeleteStyleController::setDeleteStyle(qv::RefPtr<QVStyle> style)
{
    m_deleteStyle = std::move(style);
    updateMessage();
}

void QVDeleteStyleController::updateMessage()
{
    // Without a style to delete, the quotation marks in the message stay empty.
    const QString name = m_deleteStyle ? m_deleteStyle->displayName() : QString();
    m_message->setText(qv::localizedString(QStringLiteral("Replace the style \u201C%1\u201D in the text with:")).arg(name));
}

// Searches from the bottom, so with rows 0 and 2 selected the style of row 2 is returned. The
// pointer is borrowed from m_replacementStyles, so keep a reference of your own before setting new
// candidates.
QVStyle* QVDeleteStyleController::replacementStyle() const
{
    for (int row = m_list->count() - 1; row >= 0; --row) {
        if (m_list->item(row)->isSelected() && row < m_replacementStyles.size())
            return m_replacementStyles[row].ptr();
    }
    return nullptr;
}

void QVDeleteStyleController::okButtonClicked()
{
    // Needed for the double click and for direct calls, which the disabled button does not hold
    // back.
    if (replacementStyle())
        done(qv::ModalResponseOK);
}

void QVDeleteStyleController::cancelButtonClicked() { done(qv::ModalResponseCancel); }

void QVDeleteStyleController::beginSheetForWindow(QWidget* window, std::function<void(int)> completion)
{
    qv::beginSheet(window, this, std::move(completion));
}
