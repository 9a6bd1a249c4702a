/*
 * Converts between DocumentPrintInfo and QPrinter, and runs the print and page setup dialogs.
 * PrintPanel copies the print information into a printer of its own, which QPrintDialog then
 * edits. PageLayoutPanel builds its form by hand and changes the print information it was given
 * only in accept(). Both make their dialog on first use, run it modally or as a sheet, and delete
 * it themselves. The conversions have to bridge one difference: the paper size in
 * DocumentPrintInfo turns with the orientation, while Qt's stays upright.
 */
#include "platform/ui/panels/PrintPanel.h"

#include "platform/ui/document/DocumentPrintInfo.h"

#include "platform/foundation/LocalizedString.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLocale>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QPrintDialog>
#include <QPrinter>

namespace qv {

void applyPrintInfo(const DocumentPrintInfo& info, QPrinter& printer)
{
    // The print information's paper size is as oriented (wider than high in landscape); Qt's page size
    // is always upright and turned by the orientation.
    QSizeF paper = info.paperSize();
    // The shape decides, not the orientation: 792 by 612 points becomes 612 by 792, and an upright
    // size is left alone.
    if (paper.width() > paper.height())
        paper.transpose();
    // FuzzyMatch lets a size that is off by a rounding error still count as the standard paper
    // rather than a custom one.
    const QPageSize pageSize(paper, QPageSize::Point, QString(), QPageSize::FuzzyMatch);
    const QPageLayout layout(pageSize,
        info.orientation() == PrintOrientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
        info.margins(), QPageLayout::Point);
    printer.setPageLayout(layout);
}

Ref<DocumentPrintInfo> printInfoFromPrinter(const QPrinter& printer)
{
    const QPageLayout layout = printer.pageLayout();
    const bool landscape = layout.orientation() == QPageLayout::Landscape;
    // The reverse of applyPrintInfo: A4 in landscape comes as 595 by 842 points and is stored as
    // 842 by 595. The margins are not swapped, because both sides count them on the turned page.
    QSizeF paper = layout.pageSize().size(QPageSize::Point);
    if (landscape)
        paper.transpose();
    return make<DocumentPrintInfo>(paper, layout.margins(QPageLayout::Point), landscape ? PrintOrientation::Landscape : PrintOrientation::Portrait);
}

namespace {

int responseOf(int dialogResult)
{
    return dialogResult == QDialog::Accepted ? ModalResponseOK : ModalResponseCancel;
}

} // namespace

PrintPanel::PrintPanel(const DocumentPrintInfo& info)
    : m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    applyPrintInfo(info, *m_printer);
}

PrintPanel::~PrintPanel()
{
    // The dialog works on *m_printer, so it must go before the members are destroyed.
    delete m_dialog.data();
}

void PrintPanel::addAccessoryController(QWidget* tab)
{
    // Tabs are handed over when the dialog is made, so they must be added before the first call of
    // dialog(), runModal() or beginSheetModalForWindow().
    m_tabs.append(tab);
}

QPrintDialog* PrintPanel::dialog()
{
    if (!m_dialog) {
        m_dialog = new QPrintDialog(m_printer.get());
        if (!m_tabs.isEmpty())
            m_dialog->setOptionTabs(m_tabs);
    }
    return m_dialog;
}

int PrintPanel::runModal()
{
    return responseOf(dialog()->exec());
}

void PrintPanel::beginSheetModalForWindow(QWidget* window, SheetCompletion completion)
{
    beginSheet(window, dialog(), std::move(completion));
}

PageLayoutPanel::PageLayoutPanel(const Ref<DocumentPrintInfo>& info)
    : m_info(info) { }

PageLayoutPanel::~PageLayoutPanel()
{
    delete m_dialog.data();
}

QDialog* PageLayoutPanel::dialog()
{
    // Building late means the fields start from the print information as it is at first use, not
    // at construction.
    if (!m_dialog)
        build();
    return m_dialog;
}

void PageLayoutPanel::build()
{
    m_dialog = new QDialog;
    m_dialog->setWindowTitle(localizedString("Page Setup"));
    auto* form = new QFormLayout;
    m_paper = new QComboBox;
    m_paper->setObjectName(QStringLiteral("paper"));
    const QPageSize::PageSizeId sizes[] = { QPageSize::Letter, QPageSize::Legal, QPageSize::Executive, QPageSize::A4, QPageSize::A5,
        QPageSize::B5, QPageSize::A3, QPageSize::Tabloid };
    // Turned upright, because the standard sizes below are upright too.
    QSizeF paper = m_info->paperSize();
    if (paper.width() > paper.height())
        paper.transpose();
    for (QPageSize::PageSizeId id : sizes) {
        const QPageSize size(id);
        // The id travels as the item's data; accept() rebuilds the page size from it, so the
        // visible name can change freely.
        m_paper->addItem(size.name(), int(id));
        const QSizeF points = size.size(QPageSize::Point);
        // The differences in width and height may add up to just under 2 points: 612.5 by 791.5
        // differs from Letter (612 by 792) by 1 and selects it.
        if (std::abs(points.width() - paper.width()) + std::abs(points.height() - paper.height()) < 2)
            m_paper->setCurrentIndex(m_paper->count() - 1);
    }
    form->addRow(localizedString("Paper size:"), m_paper);

    auto* orientation = new QHBoxLayout;
    m_portrait = new QRadioButton(localizedString("Portrait"));
    m_portrait->setObjectName(QStringLiteral("portrait"));
    m_landscape = new QRadioButton(localizedString("Landscape"));
    m_landscape->setObjectName(QStringLiteral("landscape"));
    (m_info->orientation() == PrintOrientation::Landscape ? m_landscape : m_portrait)->setChecked(true);
    // The layouts make both buttons children of the dialog, and radio buttons with the same parent
    // exclude each other.
    orientation->addWidget(m_portrait);
    orientation->addWidget(m_landscape);
    orientation->addStretch();
    form->addRow(localizedString("Orientation:"), orientation);

    // Margins in the unit of the locale's measurement system.
    const bool metric = QLocale().measurementSystem() == QLocale::MetricSystem;
    // Points per centimetre, about 28.35, or per inch. A margin of 72 points shows as 2.54 cm or
    // 1.00 in, and accept() multiplies by the same factor to get points back.
    m_pointsPerUnit = metric ? 72.0 / 2.54 : 72.0;
    const QString suffix = metric ? QStringLiteral(" cm") : QStringLiteral(" in");
    const QMarginsF margins = m_info->margins();
    // This order, top, bottom, left, right, fixes the indices of m_margins that accept() reads.
    const double values[4] = { margins.top(), margins.bottom(), margins.left(), margins.right() };
    const char* names[4] = { "top", "bottom", "left", "right" };
    const QString labels[4] = { localizedString("Top margin:"), localizedString("Bottom margin:"), localizedString("Left margin:"), localizedString("Right margin:") };
    for (int i = 0; i < 4; ++i) {
        m_margins[i] = new QDoubleSpinBox;
        m_margins[i]->setObjectName(QString::fromLatin1(names[i]));
        // Range and decimals come before setValue, which clamps and rounds to them: 100 points
        // shows as 3.53 cm and reads back as about 100.06 points.
        m_margins[i]->setRange(0, metric ? 20 : 8);
        m_margins[i]->setDecimals(2);
        m_margins[i]->setSingleStep(metric ? 0.1 : 0.05);
        m_margins[i]->setSuffix(suffix);
        m_margins[i]->setValue(values[i] / m_pointsPerUnit);
        form->addRow(labels[i], m_margins[i]);
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, m_dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, m_dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(m_dialog);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // Hooked to the dialog's signal, so the choice is stored both for a modal run and for a sheet;
    // runModal() returns after it has been.
    QObject::connect(m_dialog, &QDialog::accepted, m_dialog, [this] { accept(); });
}

void PageLayoutPanel::accept()
{
    const bool landscape = m_landscape->isChecked();
    // Qt gives the upright size, so landscape has to turn it before it is compared with the
    // margins and stored.
    QSizeF paper = QPageSize(QPageSize::PageSizeId(m_paper->currentData().toInt())).size(QPageSize::Point);
    if (landscape)
        paper.transpose();
    // QMarginsF takes left, top, right, bottom, hence the indices 2, 0, 3, 1.
    const QMarginsF margins(m_margins[2]->value() * m_pointsPerUnit, m_margins[0]->value() * m_pointsPerUnit,
        m_margins[3]->value() * m_pointsPerUnit, m_margins[1]->value() * m_pointsPerUnit);
    // A choice that leaves no room to print keeps the print information as it was.
    if (margins.left() + margins.right() >= paper.width() || margins.top() + margins.bottom() >= paper.height())
        return;
    // The setters come after the check, so the print information changes as a whole or not at all.
    // On upright Letter, left and right margins of 4.25 in make 306 + 306 = 612 points, the full
    // width, and are already refused.
    m_info->setPaperSize(paper);
    m_info->setMargins(margins);
    m_info->setOrientation(landscape ? PrintOrientation::Landscape : PrintOrientation::Portrait);
}

int PageLayoutPanel::runModal()
{
    return responseOf(dialog()->exec());
}

void PageLayoutPanel::beginSheetModalForWindow(QWidget* window, SheetCompletion completion)
{
    beginSheet(window, dialog(), std::move(completion));
}

} // namespace qv
