/*
 * Keeps the choices for printing a storyboard and builds the tab of check boxes that edits them.
 * Four options live in the user defaults and so carry over to later print panels, while the choice
 * to print only the selection is a member and ends with the controller. Toggling a box stores its
 * option at once, and values() gathers the five for the printing code.
 */
#include "QuorvelApp/editors/storyboard/QXStoryboardPrintingOptions.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/UserDefaults.h"

#include <QCheckBox>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>

namespace {

bool storedOption(const QString& key, bool fallback)
{
    const qv::UserDefaults& defaults = qv::UserDefaults::standardUserDefaults();
    // boolForKey alone could not tell an option never stored from one switched off. Borders, with
    // a fallback of true, are on until a false has been stored.
    return defaults.objectForKey(key).isNull() ? fallback : defaults.boolForKey(key);
}

void storeOption(const QString& key, bool on)
{
    qv::UserDefaults::standardUserDefaults().setBool(on, key);
}

} // namespace

QXStoryboardPrintController::~QXStoryboardPrintController()
{
    // The panel owns the tab once it was handed over; one never handed over is ours.
    if (m_view && !m_view->parent())
        delete m_view.data();
}

bool QXStoryboardPrintController::printBorders()
{
    return storedOption(PrintBordersKey, true);
}

void QXStoryboardPrintController::setPrintBorders(bool on)
{
    storeOption(PrintBordersKey, on);
}

bool QXStoryboardPrintController::printColorCoding()
{
    return storedOption(PrintColorCodingKey, false);
}

void QXStoryboardPrintController::setPrintColorCoding(bool on)
{
    storeOption(PrintColorCodingKey, on);
}

bool QXStoryboardPrintController::printIndexCardLines()
{
    return storedOption(PrintIndexCardLinesKey, true);
}

void QXStoryboardPrintController::setPrintIndexCardLines(bool on)
{
    storeOption(PrintIndexCardLinesKey, on);
}

bool QXStoryboardPrintController::printHeadersAndFooters()
{
    return storedOption(PrintHeadersAndFootersKey, true);
}

void QXStoryboardPrintController::setPrintHeadersAndFooters(bool on)
{
    storeOption(PrintHeadersAndFootersKey, on);
}

void QXStoryboardPrintController::setPrintOnlySelectedItems(bool on)
{
    m_printOnlySelectedItems = on;
    updateView();
}

// May be called before or after view(): without a box updateView does nothing, and view() itself
// ends by calling it.
void QXStoryboardPrintController::setViewHasSelectedObjects(bool has)
{
    m_viewHasSelectedObjects = has;
    updateView();
}

QXStoryboardPrintOptionValues QXStoryboardPrintController::values() const
{
    // Filled by position, and all five are bools, so the compiler would not notice two that
    // changed places; keep the order of the struct's fields.
    return { printOnlySelectedItems(), printHeadersAndFooters(), printBorders(), printColorCoding(), printIndexCardLines() };
}

QList<std::pair<QString, QString>> QXStoryboardPrintController::localizedSummaryItems() const
{
    const QXStoryboardPrintOptionValues options = values();
    const auto onOff = [](bool on) { return qv::localizedString(on ? QStringLiteral("On") : QStringLiteral("Off")); };
    // The titles repeat those of the check boxes in view(), so a change of wording is needed in
    // both places.
    return {
        { qv::localizedString(QStringLiteral("Print Only Selected Items")), onOff(options.printOnlySelectedItems) },
        { qv::localizedString(QStringLiteral("Headers and Footers")), onOff(options.printHeadersAndFooters) },
        { qv::localizedString(QStringLiteral("Borders")), onOff(options.printBorders) },
        { qv::localizedString(QStringLiteral("Index Card Color")), onOff(options.printColorCoding) },
        { qv::localizedString(QStringLiteral("Index Card Lines")), onOff(options.printIndexCardLines) },
    };
}

QWidget* QXStoryboardPrintController::view()
{
    if (m_view)
        return m_view;
    m_view = new QWidget;
    m_view->setObjectName(QStringLiteral("QXStoryboardPrintController"));
    m_view->setWindowTitle(qv::localizedString(QStringLiteral("Storyboard")));
    auto* layout = new QVBoxLayout(m_view);
    const auto addBox = [&](const QString& name, const QString& title, bool on, std::function<void(bool)> store) {
        auto* box = new QCheckBox(qv::localizedString(title), m_view);
        box->setObjectName(name);
        // Checked before the signal is connected. The other way round, setting up a box that is on
        // would fire toggled and write a mere fallback into the user defaults.
        box->setChecked(on);
        QObject::connect(box, &QCheckBox::toggled, box, std::move(store));
        layout->addWidget(box);
        return box;
    };
    // This box is the one kept in a member, because updateView changes it later. Its lambda
    // captures this, so the controller must live as long as the box can be toggled; the setters
    // passed below are static and need no controller.
    m_onlySelected = addBox(QStringLiteral("printOnlySelectedItems"), QStringLiteral("Print Only Selected Items"), m_printOnlySelectedItems,
        [this](bool on) { m_printOnlySelectedItems = on; });
    addBox(QStringLiteral("printHeadersAndFooters"), QStringLiteral("Headers and Footers"), printHeadersAndFooters(), &setPrintHeadersAndFooters);
    addBox(QStringLiteral("printBorders"), QStringLiteral("Borders"), printBorders(), &setPrintBorders);
    addBox(QStringLiteral("printColorCoding"), QStringLiteral("Index Card Color"), printColorCoding(), &setPrintColorCoding);
    addBox(QStringLiteral("printIndexCardLines"), QStringLiteral("Index Card Lines"), printIndexCardLines(), &setPrintIndexCardLines);
    layout->addStretch();
    // Brings the selection box in line with a selection state that was set before the tab existed.
    updateView();
    return m_view;
}

void QXStoryboardPrintController::updateView()
{
    if (!m_onlySelected)
        return;
    m_onlySelected->setEnabled(m_viewHasSelectedObjects);
    // Without the blocker, clearing the box for want of a selection would fire toggled and
    // overwrite the choice itself. As it is, a choice of true shows as unchecked and disabled
    // while nothing is selected, and shows as checked again once setViewHasSelectedObjects(true)
    // is called.
    const QSignalBlocker quiet(m_onlySelected.data());
    m_onlySelected->setChecked(m_printOnlySelectedItems && m_viewHasSelectedObjects);
}
