/*
 * Turns the page sizes of the default printer into list rows and hands back the one the user
 * picks. A replaceable source function supplies the formats; each is converted from a printable
 * rectangle to four margins, and the result is sorted by name and kept in an array whose indexes
 * match the list's rows. Choosing reads the current row back into that array, so the two must be
 * refilled together.
 */
#include "QuorvelApp/editors/pdfview/QXPaperSizePicker.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/ui/panels/Sheet.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString pageSizeDescription(const QSizeF& size)
{
    // Format 'f' with 0 decimals rounds to whole points, so a paper of 595.3 by 841.9 reads "595 ×
    // 842 pt".
    return qv::localizedString("%1 × %2 pt").arg(QLocale().toString(size.width(), 'f', 0), QLocale().toString(size.height(), 'f', 0));
}

} // namespace

std::optional<QList<QXPaperFormat>> QXPaperSizePicker::currentPrinterFormats()
{
    const QPrinterInfo printerInfo = QPrinterInfo::defaultPrinter();
    // No printer gives nullopt, which makes the caller keep its old list; an empty list would
    // replace it.
    if (printerInfo.isNull())
        return std::nullopt;
    QList<QXPaperFormat> formats;
    QPrinter printer(printerInfo, QPrinter::HighResolution);
    for (const QPageSize& size : printerInfo.supportedPageSizes()) {
        if (!size.isValid())
            continue;
        // The minimum margins belong to the size set on the printer, so the size is set first and
        // the layout read back for each one.
        printer.setPageSize(size);
        QPageLayout layout = printer.pageLayout();
        layout.setOrientation(QPageLayout::Portrait);
        // The margins are subtracted from the paper's size below, so both must be in points.
        layout.setUnits(QPageLayout::Point);
        const QSizeF paper = size.size(QPageSize::Point);
        const QMarginsF margins = layout.minimumMargins();
        // The rectangle's y is the bottom margin because its origin is at the bottom left. A 595 ×
        // 842 paper with margins of 18 left and right, 12 top and 36 bottom gives (18, 36, 559,
        // 794).
        formats.append({ size.name(), paper,
            QRectF(margins.left(), margins.bottom(), paper.width() - margins.left() - margins.right(), paper.height() - margins.top() - margins.bottom()) });
    }
    return formats;
}

QXPaperSizePicker::QXPaperSizePicker(QWidget* parent, FormatSource source)
    : QDialog(parent)
    , m_source(std::move(source))
    , m_list(new QListWidget)
{
    setWindowTitle(qv::localizedString("Paper Size"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(qv::localizedString("Choose a paper size of the current printer:")));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(m_list);
    auto* buttons = new QDialogButtonBox;
    m_chooseButton = buttons->addButton(qv::localizedString("Choose"), QDialogButtonBox::AcceptRole);
    m_cancelButton = buttons->addButton(qv::localizedString("Cancel"), QDialogButtonBox::RejectRole);
    m_chooseButton->setDefault(true);
    layout->addWidget(buttons);
    connect(m_chooseButton, &QPushButton::clicked, this, [this] { chooseAction(); });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { cancelAction(); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { chooseAction(); });
    // Needed although the next call fills the list too: when the source fails that call returns
    // early, and Choose would stay enabled over an empty list.
    fillList();
    updatePageSpecifications();
}

QXPaperSizePicker::~QXPaperSizePicker() = default;

// Undoes the rectangle made from the margins. For 595 × 842 and (18, 36, 559, 794) the top is 842
// - (36 + 794) = 12 and the right 595 - (18 + 559) = 18.
QXPaperSpecification QXPaperSizePicker::specificationOfFormat(const QXPaperFormat& format)
{
    const double width = format.paperSize.width();
    const double height = format.paperSize.height();
    const QRectF& area = format.imageableBounds;
    // The imageable area's origin is its bottom-left corner.
    const QMarginsF margins(area.x(), height - (area.y() + area.height()), width - (area.x() + area.width()), area.y());
    return { format.paperSize, format.name, margins };
}

void QXPaperSizePicker::updatePageSpecifications()
{
    // An empty source function is treated like one that fails.
    const std::optional<QList<QXPaperFormat>> formats = m_source ? m_source() : std::nullopt;
    if (!formats)
        return;
    QList<QXPaperSpecification> specifications;
    for (const QXPaperFormat& format : *formats)
        specifications.append(specificationOfFormat(format));
    // Names compare character by character, so "A10" comes before "A4"; formats with equal names
    // keep the source's order.
    std::stable_sort(specifications.begin(), specifications.end(),
        [](const QXPaperSpecification& a, const QXPaperSpecification& b) { return a.displayName.compare(b.displayName) < 0; });
    m_pageSpecifications = std::move(specifications);
    fillList();
}

void QXPaperSizePicker::fillList()
{
    m_list->clear();
    // Both texts go in with one arg call, so a "%2" inside a paper's name is not taken for a
    // placeholder.
    for (const QXPaperSpecification& specification : std::as_const(m_pageSpecifications))
        m_list->addItem(QStringLiteral("%1 (%2)").arg(specification.displayName, pageSizeDescription(specification.pageSize)));
    // One row stays selected while there are rows.
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    m_chooseButton->setEnabled(m_list->count() > 0);
}

void QXPaperSizePicker::chooseAction()
{
    const int row = m_list->currentRow();
    if (row < 0 || row >= m_pageSpecifications.size())
        return;
    // Stored before done, because the caller reads the choice once the sheet has ended.
    m_selectedPageSpecification = m_pageSpecifications[row];
    done(1);
}

void QXPaperSizePicker::beginSheetForWindow(QWidget* window, std::function<void(int)> completion)
{
    qv::beginSheet(window, this, std::move(completion));
}
