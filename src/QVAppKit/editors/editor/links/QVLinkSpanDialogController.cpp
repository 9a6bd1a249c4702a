/*
 * Builds a sheet for making a link and turns its controls' state into a link span. Input arrives
 * two ways: setters called by the owner write both the member and its control, and signal handlers
 * copy what the user does back into the members. The results are then read from the members.
 * `windowDidLoad` belongs after the setters, since it applies the initial selection to a list that
 * must already be filled and shows the first details pane. Changes that can affect the target end
 * in `updateInsertButton`, which keeps the Insert button in step with `canInsert`.
 */
#include "QVAppKit/editors/editor/links/QVLinkSpanDialogController.h"

#include "QVAppKit/editors/editor/links/QVLinkManager.h"
#include "QVRDF/RDFResource.h"
#include "QVWP/textobjects/QVLinkSpan.h"
#include "platform/ui/panels/HelpButton.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/panels/Sheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>

#include <algorithm>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

} // namespace

QVLinkSpanDialogController::QVLinkSpanDialogController(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("QVLinkSpanDialog"));
    setWindowTitle(qv::localizedString(QStringLiteral("Insert Link")));
    auto* layout = new QVBoxLayout(this);
    // The window takes the layout's size hint as its fixed size, so it follows the details pane
    // that is showing and the user can't resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto* form = new QFormLayout;
    m_typeSelector = new QComboBox(this);
    // Each row's number equals its stored type (row 0 holds 0, row 1 holds 1). `setLinkType` picks
    // the row by number while the signal handler reads the stored value, so a new or reordered
    // entry has to keep both in agreement.
    m_typeSelector->addItem(qv::localizedString(QStringLiteral("Web Page")), 0);
    m_typeSelector->addItem(qv::localizedString(QStringLiteral("Story Element")), 1);
    form->addRow(qv::localizedString(QStringLiteral("Link to:")), m_typeSelector);
    m_displayField = new QLineEdit(this);
    form->addRow(qv::localizedString(QStringLiteral("Text:")), m_displayField);
    layout->addLayout(form);

    m_webPageDetails = new QWidget(this);
    auto* webForm = new QFormLayout(m_webPageDetails);
    webForm->setContentsMargins(0, 0, 0, 0);
    m_urlField = new QLineEdit(m_webPageDetails);
    m_urlField->setPlaceholderText(QStringLiteral("https://"));
    webForm->addRow(qv::localizedString(QStringLiteral("Address:")), m_urlField);
    layout->addWidget(m_webPageDetails);

    m_storyElementDetails = new QWidget(this);
    auto* elementLayout = new QVBoxLayout(m_storyElementDetails);
    elementLayout->setContentsMargins(0, 0, 0, 0);
    m_elementList = new QListWidget(m_storyElementDetails);
    m_elementList->setMinimumSize(320, 220);
    m_elementList->setSelectionMode(QAbstractItemView::SingleSelection);
    elementLayout->addWidget(m_elementList);
    m_autoUpdateSwitch = new QCheckBox(qv::localizedString(QStringLiteral("Update the text when the title changes")), m_storyElementDetails);
    m_autoUpdateSwitch->setChecked(m_autoUpdates);
    elementLayout->addWidget(m_autoUpdateSwitch);
    layout->addWidget(m_storyElementDetails);
    // Both panes start hidden while `m_currentView` is null, so the first `updateUI` always finds
    // a pane to show, whichever type is set.
    m_storyElementDetails->hide();
    m_webPageDetails->hide();

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* help = buttons->addButton(QDialogButtonBox::Help);
    m_insertButton = buttons->addButton(qv::localizedString(QStringLiteral("Insert")), QDialogButtonBox::AcceptRole);
    m_insertButton->setDefault(true);
    buttons->addButton(QDialogButtonBox::Cancel);
    layout->addWidget(buttons);

    // `activated` fires for the user's choice only, not for `setCurrentIndex`, so `setLinkType`
    // can move the selector without calling itself again. Code that calls `setLinkType` directly
    // must call `updateUI` too, because the setter doesn't swap the panes.
    connect(m_typeSelector, &QComboBox::activated, this, [this](int index) {
        setLinkType(m_typeSelector->itemData(index).toULongLong());
        updateUI();
    });
    // `textEdited` reports typing but not `setText`, so the setters don't come back through these
    // two handlers.
    connect(m_displayField, &QLineEdit::textEdited, this, [this](const QString& text) { m_displayString = text; });
    connect(m_urlField, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_urlString = text;
        updateInsertButton();
    });
    connect(m_autoUpdateSwitch, &QCheckBox::toggled, this, [this](bool on) { m_autoUpdates = on; });
    // Keeps `m_resourceURI` and the shown text in step with the selected row, except while the
    // list is being refilled.
    connect(m_elementList, &QListWidget::itemSelectionChanged, this, [this] {
        if (!m_updating)
            updateSelectionValues();
    });
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { insert(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { cancel(); });
    help->setObjectName(QStringLiteral("helpButton"));
    qv::connectHelpButton(*help, QStringLiteral("creating-a-link"));
}

QVLinkSpanDialogController::~QVLinkSpanDialogController() = default;

void QVLinkSpanDialogController::setDisplayString(const QString& string)
{
    m_displayString = string;
    m_displayField->setText(string);
}

void QVLinkSpanDialogController::setUrlString(const QString& string)
{
    m_urlString = string;
    m_urlField->setText(string);
    updateInsertButton();
}

// The type is written to the user defaults on each call, including calls made by code and not by
// the user.
void QVLinkSpanDialogController::setLinkType(quint64 type)
{
    m_linkType = type;
    m_typeSelector->setCurrentIndex(type == 1 ? 1 : 0);
    qv::UserDefaults::standardUserDefaults().setInteger(qint64(type), QVLinkControllerLastLinkType);
    updateInsertButton();
}

void QVLinkSpanDialogController::setAutoUpdates(bool autoUpdates)
{
    m_autoUpdates = autoUpdates;
    m_autoUpdateSwitch->setChecked(autoUpdates);
}

void QVLinkSpanDialogController::setLinkableObjects(const QList<LinkableObject>& objects)
{
    // Clearing the list can signal a selection change. The flag stops that signal from running
    // `updateSelectionValues` halfway through the refill, when rows and `m_linkableObjects` don't
    // match yet.
    m_updating = true;
    m_linkableObjects = objects;
    m_elementList->clear();
    // Rows are added in the order of `m_linkableObjects`, so a row number is also an index into
    // it. `updateSelectionValues` depends on this, so sorting or filtering the list alone would
    // link to the wrong element.
    for (const LinkableObject& object : objects)
        m_elementList->addItem(new QListWidgetItem(object.image, object.string));
    m_updating = false;
    updateInsertButton();
}

QList<qint64> QVLinkSpanDialogController::selectedObjectIndexes() const
{
    QList<qint64> indexes;
    for (const QModelIndex& index : m_elementList->selectionModel()->selectedIndexes())
        indexes.append(index.row());
    // Sorted ascending so that `last()` is the highest selected row, which is the one
    // `updateSelectionValues` uses.
    std::sort(indexes.begin(), indexes.end());
    return indexes;
}

// Indexes outside the list are ignored. The list allows one selected row, so with several valid
// indexes the last one given stays selected.
void QVLinkSpanDialogController::setSelectedObjectIndexes(const QList<qint64>& indexes)
{
    m_elementList->clearSelection();
    for (qint64 index : indexes) {
        if (index >= 0 && index < m_elementList->count()) {
            m_elementList->item(int(index))->setSelected(true);
            m_elementList->setCurrentRow(int(index));
        }
    }
}

void QVLinkSpanDialogController::windowDidLoad()
{
    // `NotFound` means no preselection; the default of 0 selects the first element.
    if (m_initialSelectedObjectIndex != qv::NotFound)
        setSelectedObjectIndexes({ m_initialSelectedObjectIndex });
    // Called directly because the selection signal only comes when the selection changes, and the
    // members must be right without one too.
    updateSelectionValues();
    updateUI();
}

void QVLinkSpanDialogController::updateSelectionValues()
{
    const QList<qint64> selected = selectedObjectIndexes();
    if (!selected.isEmpty() && selected.last() < m_linkableObjects.size()) {
        const LinkableObject& object = m_linkableObjects[selected.last()];
        m_resourceURI = object.resource->stringValue();
        // With auto-update on, the element's title replaces whatever text was there, including
        // text the user typed. With it off, the text is left alone and only the target changes.
        if (m_autoUpdates)
            setDisplayString(object.resource->title());
    } else {
        m_resourceURI.clear();
    }
    updateInsertButton();
}

// Does nothing when the right pane is already showing, so it can be called repeatedly.
void QVLinkSpanDialogController::updateUI()
{
    QWidget* next = m_linkType == 1 ? m_storyElementDetails : m_webPageDetails;
    if (!next || next == m_currentView)
        return;
    // The top edge stays where it is: the window grows or shrinks downwards.
    const QPoint topLeft = pos();
    if (m_currentView)
        m_currentView->hide();
    next->show();
    m_currentView = next;
    adjustSize();
    // Before the window is shown its position is not settled yet, so it is only put back when
    // visible.
    if (isVisible())
        move(topLeft);
    updateInsertButton();
}

bool QVLinkSpanDialogController::canInsert() const
{
    if (m_linkType == 1)
        return !selectedObjectIndexes().isEmpty();
    // A scheme is required because a bare "page.html" parses as a valid relative URL but names no
    // web page. "https:" followed by a host passes, and so does any other scheme.
    const QUrl url(m_urlString, QUrl::StrictMode);
    return !m_urlString.isEmpty() && url.isValid() && !url.scheme().isEmpty();
}

void QVLinkSpanDialogController::updateInsertButton()
{
    if (m_insertButton)
        m_insertButton->setEnabled(canInsert());
}

// Reads only the members and makes a new span on each call. An empty target or one that does not
// parse strictly as a URL gives null, so callers must check the result.
qv::RefPtr<QVLinkSpan> QVLinkSpanDialogController::linkSpan() const
{
    const QString target = m_linkType == 1 ? m_resourceURI : m_urlString;
    if (target.isEmpty())
        return nullptr;
    const QUrl url(target, QUrl::StrictMode);
    if (!url.isValid())
        return nullptr;
    qv::Ref<QVLinkSpan> span = qv::make<QVLinkSpan>(qv::Value(url));
    // The auto-update switch counts for story elements only: a web link never updates itself, even
    // with the hidden switch still checked. The two flags are opposites, so a span that updates
    // itself is not editable.
    const bool updates = m_linkType == 1 && m_autoUpdates;
    span->setAutomaticallyUpdates(updates);
    span->setEditable(!updates);
    return span;
}

void QVLinkSpanDialogController::insert()
{
    // Checked again here because `insert` is public and can be called without going through the
    // button's enabled state.
    if (canInsert())
        qv::endSheet(this, 1);
}

void QVLinkSpanDialogController::cancel() { qv::endSheet(this, 0); }
