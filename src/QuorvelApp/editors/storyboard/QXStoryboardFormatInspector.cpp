/*
 * Keeps three pop-ups in step with a storyboard's selected cards and column count, and hands the
 * user's choices back to the storyboard. Each choice goes round in a circle: the handler changes
 * the storyboard, then the matching update method reads the state back, so the menus show what the
 * board holds and not what was clicked. A change of selection refreshes the label and kind menus,
 * while the layout menu is refreshed only by explicit calls. The storyboard may be null, which
 * reads as no selection and zero columns.
 */
#include "QuorvelApp/editors/storyboard/QXStoryboardFormatInspector.h"

#include "QuorvelApp/editors/outlineeditor/QXOutlineController.h"
#include "QuorvelApp/editors/storyboard/QXStoryboardController.h"

#include "QVAppKit/editors/boards/QVStackView.h"
#include "QVAppKit/editors/boards/QVStackViewItemRegistry.h"
#include "QVAppKit/views/themes/QXTheme.h"
#include "QVRDF/RDFConstants.h"
#include "QVWP/styles/QVWPColorExtensions.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/text/Color.h"

#include <QComboBox>
#include <QFormLayout>
#include <QInputDialog>
#include <QLabel>
#include <QSet>
#include <QVBoxLayout>

namespace {

// The fixed column counts of the layout pop-up; 0 fits the cards to the board's width.
constexpr qint64 FixedColumns[] = { 0, 3, 4, 6 };
// Limits only the count asked for in the dialog; counts from elsewhere are still shown as they
// are.
constexpr qint64 MaximumColumns = 24;
// Marks the one extra column item, under a role of its own, so that the next update can find and
// remove it.
const QString SpecifiedItem = QStringLiteral("specifiedMenuItem");
// Entries that only show the state of the selection carry this tag and are removed on every update.
constexpr qint64 PlaceholderTag = -1;

// For example, 4 is fixed and has its own item, while 5 is not and needs an extra one.
bool isFixedColumnCount(qint64 columns)
{
    return std::find(std::begin(FixedColumns), std::end(FixedColumns), columns) != std::end(FixedColumns);
}

} // namespace

QXStoryboardFormatInspector::QXStoryboardFormatInspector() = default;

// Passing null drops the selection observer, whose callback captures this object and must not
// outlive it.
QXStoryboardFormatInspector::~QXStoryboardFormatInspector()
{
    setStoryboardController(nullptr);
}

// Moves the observer from the old board to the new one and refreshes the menus. Calling it again
// with the same storyboard is useful: it subscribes to the board present now. Without a board
// nothing is observed until the next call.
void QXStoryboardFormatInspector::setStoryboardController(QXStoryboardController* storyboard)
{
    if (m_selectionObserver)
        qv::NotificationCenter::defaultCenter().removeObserver(m_selectionObserver);
    m_selectionObserver = {};
    m_storyboard = storyboard;
    if (storyboard && storyboard->stackView()) {
        m_selectionObserver = qv::NotificationCenter::defaultCenter().addObserver(this, QVStackViewSelectionDidChangeNotification,
            storyboard->stackView(), [this](const qv::Notification&) {
                updateColorMenu();
                updateDisplayAsMenu();
            });
    }
    // Before the view exists there is nothing to refresh; loadView fills the menus itself.
    if (isViewLoaded()) {
        updateColorMenu();
        updateDisplayAsMenu();
        updateLayoutMenu();
    }
}

// Before the view is loaded only the flag is kept, and loadView applies it once the pop-up and its
// label exist.
void QXStoryboardFormatInspector::setShouldHideLayout(bool hide)
{
    m_shouldHideLayout = hide;
    if (m_layoutPopup) {
        m_layoutPopup->setVisible(!hide);
        m_layoutLabel->setVisible(!hide);
    }
}

// Asking for the view first makes loadView run if needed, so the pointer is set on return. The
// update methods read the members directly instead and do nothing while they are null.
QComboBox* QXStoryboardFormatInspector::colorPopup()
{
    view();
    return m_colorPopup;
}

QComboBox* QXStoryboardFormatInspector::displayAsPopup()
{
    view();
    return m_displayAsPopup;
}

QComboBox* QXStoryboardFormatInspector::layoutPopup()
{
    view();
    return m_layoutPopup;
}

void QXStoryboardFormatInspector::loadView()
{
    auto* inspectorView = new QWidget;
    inspectorView->setObjectName(QStringLiteral("QXStoryboardFormatInspector"));
    auto* layout = new QVBoxLayout(inspectorView);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    layout->addStretch();

    m_colorPopup = new QComboBox(inspectorView);
    m_colorPopup->setObjectName(QStringLiteral("colorPopup"));
    // Each item's data is its label tag, 0 to 7, which showTags looks up later. A tag without a
    // valid system colour gets an empty icon.
    for (qint64 tag = 0; tag <= 7; ++tag) {
        const QColor system = QXTheme::systemColorForTag(tag);
        QIcon icon;
        if (system.isValid())
            icon = QIcon(QPixmap::fromImage(QVWPExtensions::circleImageOfDiameter(*qv::Color::colorWithQColor(system), 10)));
        m_colorPopup->addItem(icon, QXOutlineController::labelTitle(tag), tag);
    }
    form->addRow(qv::localizedString(QStringLiteral("Label:")), m_colorPopup.data());
    // The activated signal comes from a user's choice, not from setCurrentIndex, and also when the
    // current entry is picked again.
    QObject::connect(m_colorPopup, &QComboBox::activated, m_colorPopup, [this](int) { setColor(); });

    m_displayAsPopup = new QComboBox(inspectorView);
    m_displayAsPopup->setObjectName(QStringLiteral("displayAsPopup"));
    // The order must match the kinds of QVStackViewItemRegistry, because a kind's number is used
    // directly as the tag here and in the storyboard.
    const char* const kinds[DisplayTagCount] = { "Index Card", "Note", "Photo", "Image", "Icon" };
    for (qint64 tag = 0; tag < DisplayTagCount; ++tag)
        m_displayAsPopup->addItem(qv::localizedString(QString::fromLatin1(kinds[tag])), tag);
    form->addRow(qv::localizedString(QStringLiteral("Display As:")), m_displayAsPopup.data());
    QObject::connect(m_displayAsPopup, &QComboBox::activated, m_displayAsPopup, [this](int) { changeRepresentationOfSelection(); });

    m_layoutPopup = new QComboBox(inspectorView);
    m_layoutPopup->setObjectName(QStringLiteral("layoutPopup"));
    for (qint64 columns : FixedColumns)
        m_layoutPopup->addItem(columns == 0 ? qv::localizedString(QStringLiteral("Fit to Width")) : qv::localizedString(QStringLiteral("%1 Across")).arg(columns), columns);
    // updateLayoutMenu relies on this separator standing directly before "Other…"; an entry put
    // between them would misplace the extra column item.
    m_layoutPopup->insertSeparator(m_layoutPopup->count());
    m_layoutPopup->addItem(qv::localizedString(QStringLiteral("Other…")), OtherColumnsTag);
    m_layoutLabel = new QLabel(qv::localizedString(QStringLiteral("Layout:")), inspectorView);
    form->addRow(m_layoutLabel.data(), m_layoutPopup.data());
    QObject::connect(m_layoutPopup, &QComboBox::activated, m_layoutPopup, [this](int) { specifyNumberOfColumnsInLayout(); });

    setView(inspectorView);
    updateColorMenu();
    updateDisplayAsMenu();
    if (m_shouldHideLayout)
        setShouldHideLayout(true);
    else
        updateLayoutMenu();
}

RDFResourceList QXStoryboardFormatInspector::selectedResources() const
{
    return m_storyboard ? m_storyboard->selectedResources() : RDFResourceList();
}

// Callers gather the tags in a set, so ten cards with the same tag count as one value, and two
// different tags already give "Multiple Values".
void QXStoryboardFormatInspector::showTags(QComboBox& popup, const QSet<qint64>& tags)
{
    // Runs backwards, since removing an entry shifts the ones after it.
    for (int index = popup.count() - 1; index >= 0; --index)
        if (popup.itemData(index).toLongLong() == PlaceholderTag)
            popup.removeItem(index);
    if (tags.size() == 1) {
        popup.setCurrentIndex(popup.findData(*tags.begin()));
        return;
    }
    const QString title = qv::localizedString(tags.isEmpty() ? QStringLiteral("No Selection") : QStringLiteral("Multiple Values"));
    popup.addItem(title, PlaceholderTag);
    popup.setCurrentIndex(popup.count() - 1);
}

void QXStoryboardFormatInspector::updateColorMenu()
{
    if (!m_colorPopup)
        return;
    QSet<qint64> tags;
    for (const auto& resource : selectedResources())
        tags.insert(QXOutlineController::labelTagOf(*resource));
    m_updating = true;
    showTags(*m_colorPopup, tags);
    m_updating = false;
}

void QXStoryboardFormatInspector::updateDisplayAsMenu()
{
    if (!m_displayAsPopup)
        return;
    QSet<qint64> tags;
    for (const auto& resource : selectedResources())
        tags.insert(viewStateTagForResource(*resource));
    m_updating = true;
    showTags(*m_displayAsPopup, tags);
    m_updating = false;
}

// The result is also an index into the "Display As" entries. A stored representation wins; a
// negative kind means it names none, and the item's type decides instead. Types matched by no test
// show as a card.
qint64 QXStoryboardFormatInspector::viewStateTagForResource(const RDFResource& resource) const
{
    if (m_storyboard) {
        const int kind = QVStackViewItemRegistry::kindForRepresentation(m_storyboard->representationForStack(resource));
        if (kind >= 0)
            return kind;
    }
    if (resource.hasResourceType(QVCharacterClass) || resource.hasResourceType(QVSettingClass))
        return QVStackViewItemRegistry::Photo;
    if (resource.hasResourceType(QVAnnotationClass))
        return QVStackViewItemRegistry::Note;
    if (resource.hasResourceType(QVImageClass))
        return QVStackViewItemRegistry::Image;
    return QVStackViewItemRegistry::Card;
}

// Drops the extra item of the last update, adds one if the present count needs it, and selects the
// entry for that count.
void QXStoryboardFormatInspector::updateLayoutMenu()
{
    if (!m_layoutPopup || m_layoutPopup->findData(OtherColumnsTag) < 0)
        return;
    for (int index = m_layoutPopup->count() - 1; index >= 0; --index)
        if (m_layoutPopup->itemData(index, Qt::UserRole + 1).toString() == SpecifiedItem)
            m_layoutPopup->removeItem(index);
    // Without a board the count is 0, which selects "Fit to Width".
    const qint64 columns = m_storyboard && m_storyboard->stackView() ? static_cast<qint64>(m_storyboard->stackView()->numberOfColumns()) : 0;
    if (!isFixedColumnCount(columns)) {
        // Before the separator that leads to "Other…".
        const int at = m_layoutPopup->findData(OtherColumnsTag) - 1;
        // With 5 columns, "Other…" is at index 5 and the separator at 4, so "5 Across" goes in at
        // 4 and pushes both down. Its data is 5, so the lookup below finds it like a fixed item.
        m_layoutPopup->insertItem(at, qv::localizedString(QStringLiteral("%1 Across")).arg(columns), columns);
        m_layoutPopup->setItemData(at, SpecifiedItem, Qt::UserRole + 1);
    }
    m_updating = true;
    m_layoutPopup->setCurrentIndex(m_layoutPopup->findData(columns));
    m_updating = false;
}

void QXStoryboardFormatInspector::setColor()
{
    if (!m_storyboard || m_updating)
        return;
    const qint64 tag = m_colorPopup->currentData().toLongLong();
    // The placeholder only describes the selection; picking it must change no card.
    if (tag == PlaceholderTag)
        return;
    // Tag 0 passes an invalid colour, which stands for no label colour.
    const QColor color = tag == 0 ? QColor() : QXStoryboardController::colorForTag(tag);
    for (const auto& resource : selectedResources())
        m_storyboard->makeObjectSetColor(*resource, color);
    // Reads the labels back, which also removes a "Multiple Values" entry once the cards agree.
    updateColorMenu();
}

void QXStoryboardFormatInspector::changeRepresentationOfSelection()
{
    if (!m_storyboard || m_updating)
        return;
    const qint64 tag = m_displayAsPopup->currentData().toLongLong();
    if (tag == PlaceholderTag)
        return;
    // The storyboard ignores the request when it has no board or view state, so the menu is then
    // read back from the cards.
    m_storyboard->changeRepresentationOfSelectionToTag(tag);
    updateDisplayAsMenu();
}

// A column item is applied at once; "Other…" opens a dialog and the count is applied when the user
// accepts it.
void QXStoryboardFormatInspector::specifyNumberOfColumnsInLayout()
{
    if (!m_storyboard || m_updating)
        return;
    const qint64 tag = m_layoutPopup->currentData().toLongLong();
    if (tag != OtherColumnsTag) {
        m_storyboard->specifyNumberOfColumns(static_cast<quint64>(std::max<qint64>(0, tag)));
        updateLayoutMenu();
        return;
    }
    // Another count, asked for beside the pop-up; the menu shows the board's count meanwhile.
    updateLayoutMenu();
    auto* ask = new QInputDialog(view());
    ask->setObjectName(QStringLiteral("columnsSheet"));
    ask->setAttribute(Qt::WA_DeleteOnClose);
    ask->setInputMode(QInputDialog::IntInput);
    ask->setLabelText(qv::localizedString(QStringLiteral("Number of columns:")));
    ask->setIntRange(1, static_cast<int>(MaximumColumns));
    // A board fitted to its width reports 0, below the dialog's range, so the dialog then starts
    // at 1.
    ask->setIntValue(std::max(1, static_cast<int>(m_storyboard->stackView() ? m_storyboard->stackView()->numberOfColumns() : 1)));
    // The dialog does not block, so the storyboard may have been cleared by the time the answer
    // arrives; the pointer is tested again for that reason.
    QObject::connect(ask, &QInputDialog::intValueSelected, ask, [this](int columns) {
        if (!m_storyboard)
            return;
        m_storyboard->specifyNumberOfColumns(static_cast<quint64>(std::clamp<qint64>(columns, 1, MaximumColumns)));
        updateLayoutMenu();
    });
    // Returns at once; the dialog deletes itself when closed.
    ask->open();
}
