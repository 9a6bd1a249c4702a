/*
 * Builds a dialog that lists one sample date in several formats and turns the selected row back
 * into a format. The row number is the only link between the list and m_formats, so both must keep
 * the same order. The dialog does not insert anything itself: insert and cancel end the sheet with
 * a result code, and dateStringForDate then gives the text for a date in the chosen format.
 */
#include "QVAppKit/editors/editor/rollover/QVDateSpanDialogController.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/ui/panels/Sheet.h"

#include <QDialogButtonBox>

#include <algorithm>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

QVDateSpanDialogController::QVDateSpanDialogController(QWidget* parent)
    : QDialog(parent)
    , m_exampleDate(QDateTime::currentDateTime())
    , m_formats(defaultFormats())
{
    setObjectName(QStringLiteral("QVDateSpanDialog"));
    setWindowTitle(qv::localizedString(QStringLiteral("Insert Date and Time")));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(qv::localizedString(QStringLiteral("Choose a format:")), this));
    m_formatTable = new QListWidget(this);
    // The rows share one sample moment, so they differ in format alone and do not drift while the
    // list is filled.
    for (const QString& format : m_formats)
        m_formatTable->addItem(dateStringForDate(m_exampleDate, format));
    m_formatTable->setCurrentRow(0);
    layout->addWidget(m_formatTable);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* insertButton = buttons->addButton(qv::localizedString(QStringLiteral("Insert")), QDialogButtonBox::AcceptRole);
    insertButton->setDefault(true);
    buttons->addButton(QDialogButtonBox::Cancel);
    // The buttons and a double click go through insert and cancel, so the sheet ends with their
    // result codes.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { insert(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { cancel(); });
    connect(m_formatTable, &QListWidget::itemDoubleClicked, this, [this] { insert(); });
    layout->addWidget(buttons);
}

QVDateSpanDialogController::~QVDateSpanDialogController() = default;

QStringList QVDateSpanDialogController::defaultFormats()
{
    return {
        QStringLiteral("EEEE, MMMM d, yyyy"),
        QStringLiteral("MMMM d, yyyy"),
        QStringLiteral("MMM d, yyyy"),
        QStringLiteral("M/d/yy"),
        QStringLiteral("h:mm a"),
        QStringLiteral("h:mm:ss a"),
        QStringLiteral("MMMM d, yyyy h:mm a"),
    };
}

QString QVDateSpanDialogController::dateStringForDate(const QDateTime& date, const QString& format)
{
    // A pattern or locale that yields no formatter gives an empty string.
    auto formatter = qv::DateFormatter::create(format, QLocale().name());
    if (!formatter)
        return QString();
    return formatter->stringFromDate(date);
}

QString QVDateSpanDialogController::dateStringForDate(const QDateTime& date) const
{
    // currentRow is -1 when nothing is selected, which counts as row 0; row 3 gives "M/d/yy". The
    // fallback reads the first format, so the list of formats must not be empty.
    const int row = std::max(0, m_formatTable->currentRow());
    return dateStringForDate(date, m_formats.value(row, m_formats.first()));
}

void QVDateSpanDialogController::insert() { qv::endSheet(this, 1); }

void QVDateSpanDialogController::cancel() { qv::endSheet(this, 0); }
