/*
 * Builds a form with a label pop-up and six check boxes, and keeps it in step with an outline
 * controller in both directions. User choices go from the widgets to the controller;
 * updateColorMenu and updateOptions bring the controller's state back into the widgets. While they
 * do so m_updating is set, so that a box changed by the code does not call the controller again.
 * The widgets exist only once the view is loaded, and the update methods return early before that.
 */
#include "QuorvelApp/editors/outlineeditor/QXOutlineFormatInspector.h"

#include "QuorvelApp/editors/outline/QXOutlineTableCellView.h"
#include "QuorvelApp/editors/outlineeditor/QXOutlineController.h"

#include "QVAppKit/views/themes/QXTheme.h"
#include "QVAppKit/views/themes/QXThemeRegistry.h"
#include "QVWP/styles/QVWPColorExtensions.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/text/Color.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QSet>
#include <QVBoxLayout>

#include <functional>

namespace {

QString noSelectionTitle()
{
    return qv::localizedString(QStringLiteral("No Selection"));
}

QString multipleValuesTitle()
{
    return qv::localizedString(QStringLiteral("Multiple Values"));
}

} // namespace

QXOutlineFormatInspector::QXOutlineFormatInspector() = default;

QXOutlineFormatInspector::~QXOutlineFormatInspector()
{
    m_outlineController = nullptr;
}

// Does not load the view just to update it; loadView ends with the same two updates and so picks
// up a controller set earlier.
void QXOutlineFormatInspector::setOutlineController(QXOutlineController* controller)
{
    m_outlineController = controller;
    if (isViewLoaded()) {
        updateColorMenu();
        updateOptions();
    }
}

QComboBox* QXOutlineFormatInspector::colorPopup()
{
    view();
    return m_colorPopup;
}

void QXOutlineFormatInspector::loadView()
{
    auto* inspectorView = new QWidget;
    inspectorView->setObjectName(QStringLiteral("QXOutlineFormatInspector"));
    auto* layout = new QVBoxLayout(inspectorView);
    auto* appearance = new QFormLayout;
    m_colorPopup = new QComboBox(inspectorView);
    m_colorPopup->setObjectName(QStringLiteral("colorPopup"));
    // Each entry carries its tag as item data, which updateColorMenu searches and setColor reads.
    // A tag without a valid system colour gets no circle.
    for (qint64 tag = 0; tag <= 7; ++tag) {
        const QColor system = QXOutlineTableCellView::systemColorForTag(tag);
        QIcon icon;
        if (system.isValid())
            icon = QIcon(QPixmap::fromImage(QVWPExtensions::circleImageOfDiameter(qv::Color::colorWithQColor(system), 10)));
        m_colorPopup->addItem(icon, QXOutlineController::labelTitle(tag), tag);
    }
    appearance->addRow(qv::localizedString(QStringLiteral("Label:")), m_colorPopup.data());
    // The activated signal comes only from a choice by the user, so setCurrentIndex in
    // updateColorMenu does not set labels.
    QObject::connect(m_colorPopup, &QComboBox::activated, m_colorPopup, [this](int) { setColor(); });

    // The editor's display options.
    const QList<std::pair<QString, std::function<void(QXOutlineController&, bool)>>> options {
        { QStringLiteral("Show Summaries"), [](QXOutlineController& c, bool on) { c.setShouldShowSummary(on); } },
        { QStringLiteral("Show Item Colors"), [](QXOutlineController& c, bool on) { c.setShouldShowColor(on); } },
        { QStringLiteral("Word Count"), [](QXOutlineController& c, bool on) { if (c.shouldShowWordCount() != on) c.toggleShowWordCount(); } },
        { QStringLiteral("Rating"), [](QXOutlineController& c, bool on) { if (c.shouldShowRating() != on) c.toggleShowRating(); } },
        { QStringLiteral("Status"), [](QXOutlineController& c, bool on) { if (c.shouldShowStatus() != on) c.toggleShowStatus(); } },
        { QStringLiteral("Alternating Rows"), [](QXOutlineController& c, bool on) { c.setBackgroundMode(on ? 1 : 0); } },
    };
    // The order of this list is also the order of the values in updateOptions; a new option has to
    // be added at the same place in both, and the count of six there raised.
    for (const auto& [title, apply] : options) {
        auto* box = new QCheckBox(qv::localizedString(title), inspectorView);
        QObject::connect(box, &QCheckBox::toggled, box, [this, apply](bool on) {
            if (!m_updating && m_outlineController)
                apply(*m_outlineController, on);
        });
        m_options << box;
        appearance->addRow(QString(), box);
    }
    layout->addLayout(appearance);
    layout->addStretch(1);
    setView(inspectorView);
    updateColorMenu();
    updateOptions();
}

// The size test also covers calls made before loadView has created the boxes.
void QXOutlineFormatInspector::updateOptions()
{
    if (!m_outlineController || m_options.size() != 6)
        return;
    m_updating = true;
    const bool values[] = { m_outlineController->shouldShowSummary(), m_outlineController->shouldShowColor(), m_outlineController->shouldShowWordCount(),
        m_outlineController->shouldShowRating(), m_outlineController->shouldShowStatus(), m_outlineController->backgroundMode() == 1 };
    for (int i = 0; i < 6; ++i) {
        if (m_options[i])
            m_options[i]->setChecked(values[i]);
    }
    m_updating = false;
}

// The entries are found by their localized titles. Both are looked for, as the one left from the
// last update need not be the one needed now.
void QXOutlineFormatInspector::removePlaceholders()
{
    for (const QString& title : { noSelectionTitle(), multipleValuesTitle() }) {
        const int index = m_colorPopup->findText(title);
        if (index >= 0)
            m_colorPopup->removeItem(index);
    }
}

// The set folds equal labels together. Objects tagged 3 and 3 give one tag, and the entry for 3 is
// chosen; tags 3 and 5 give two, so a placeholder is added behind the eight labels at index 8 and
// selected.
void QXOutlineFormatInspector::updateColorMenu()
{
    if (!m_colorPopup)
        return;
    m_updating = true;
    removePlaceholders();
    QSet<qint64> tags;
    const RDFResourceList objects = m_outlineController ? m_outlineController->objectsForAction() : RDFResourceList();
    for (const auto& object : objects)
        tags.insert(QXOutlineController::labelTagOf(*object));
    if (tags.size() == 1) {
        m_colorPopup->setCurrentIndex(m_colorPopup->findData(*tags.begin()));
    } else {
        const QString title = tags.isEmpty() ? noSelectionTitle() : multipleValuesTitle();
        // The data of -1 marks a placeholder, which setColor refuses as a label.
        m_colorPopup->addItem(title, qint64(-1));
        m_colorPopup->setCurrentIndex(m_colorPopup->count() - 1);
    }
    // Cleared before updateOptions, which sets and clears the flag itself.
    m_updating = false;
    updateOptions();
}

void QXOutlineFormatInspector::setColor()
{
    if (!m_outlineController || !m_colorPopup)
        return;
    const qint64 tag = m_colorPopup->currentData().toLongLong();
    if (tag < 0)
        return;
    const qv::Value value = QXOutlineController::labelColorValue(tag);
    // Unlike the editor's own command, the pop-up sets the label also in a project opened read-only.
    for (const auto& object : m_outlineController->objectsForAction())
        m_outlineController->makeObjectSetColor(*object, value);
    // Once all objects share the new label, the "Multiple Values" entry has to go from the pop-up.
    updateColorMenu();
}
