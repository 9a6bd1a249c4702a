/*
 * Shows a controller's completion lists in a dialog and writes each edit straight back to it. The
 * controller is the model: the two list widgets are rebuilt from it, and a widget row is used
 * directly as an index into the controller, so both must stay in step. Choosing a list sets the
 * controller's current index, then reloads the entries and the state of the buttons. While widgets
 * are being filled, m_reloading is set so that their signals are not taken for user edits. Closing
 * commits an open editor, lets the controller validate, and only then ends the sheet.
 */
#include "QVAppKit/editors/editor/completions/QVCompletionSheet.h"

#include "QVWP/controllers/QVCompletionController.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/ui/panels/Sheet.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Each entry is a dictionary whose text sits under this key, both when read and when written.
const QString stringValueKey = QStringLiteral("stringValue");

// The switch of each list the program knows; other lists have none.
struct OfferSwitch {
    // Compared with the "key" value of the controller's list descriptions. The two member pointers
    // read and set the matching option on the controller.
    const char* key;
    bool (QVCompletionController::*get)() const;
    void (QVCompletionController::*set)(bool);
};

// A list missing here can still be edited, but its checkbox stays unchecked and disabled. A new
// list with a switch needs a row in this table.
const OfferSwitch offerSwitches[] = {
    { "sceneIntros", &QVCompletionController::shouldCompleteSceneIntros, &QVCompletionController::setCompleteSceneIntros },
    { "locations", &QVCompletionController::shouldCompleteLocations, &QVCompletionController::setCompleteLocations },
    { "times", &QVCompletionController::shouldCompleteTimes, &QVCompletionController::setCompleteTimes },
    { "characters", &QVCompletionController::shouldCompleteCharacters, &QVCompletionController::setCompleteCharacters },
    { "extensions", &QVCompletionController::shouldCompleteExtensions, &QVCompletionController::setCompleteExtensions },
    { "transitions", &QVCompletionController::shouldCompleteTransitions, &QVCompletionController::setCompleteTransitions },
};

const OfferSwitch* offerSwitchForKey(const QString& key)
{
    for (const OfferSwitch& offer : offerSwitches) {
        if (key == QLatin1String(offer.key))
            return &offer;
    }
    // Also the result for the empty key that currentKey() gives when no list is current.
    return nullptr;
}

// The entries list: Delete and Backspace remove the selected entries.
class EntriesView : public QListWidget {
public:
    explicit EntriesView(QVCompletionSheet& sheet)
        : m_sheet(sheet)
    {
    }

    // Commits what is typed in an entry still being edited.
    void commitOpenEditor()
    {
        // Committing writes the editor's text into the item. That raises itemChanged, and
        // entryEdited() then passes the text to the controller.
        if (QWidget* editor = indexWidget(currentIndex()))
            commitData(editor);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // During an edit these keys belong to the text being typed, so they remove entries only
        // outside the editing state.
        if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) && state() != QAbstractItemView::EditingState) {
            m_sheet.removeCompletion();
            return;
        }
        QListWidget::keyPressEvent(event);
    }

private:
    QVCompletionSheet& m_sheet;
};

} // namespace

QVCompletionSheet::QVCompletionSheet(QVCompletionController& controller, QWidget* parent)
    : QDialog(parent)
    , m_controller(controller)
    , m_lists(new QListWidget)
    , m_entries(new EntriesView(*this))
    , m_add(new QPushButton(QStringLiteral("+")))
    , m_remove(new QPushButton(QStringLiteral("−")))
    , m_offer(new QCheckBox(qv::localizedString("Suggest these while typing")))
    , m_done(new QPushButton(qv::localizedString("Done")))
{
    setWindowTitle(qv::localizedString("Screenplay Completions"));
    m_lists->setObjectName(QStringLiteral("completionLists"));
    m_entries->setObjectName(QStringLiteral("completionEntries"));
    m_entries->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Typing on an entry starts editing it, as do a double click and the platform's edit key. A
    // single click just selects.
    m_entries->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    m_add->setToolTip(qv::localizedString("Add a completion"));
    m_remove->setToolTip(qv::localizedString("Remove the selected completions"));
    for (QPushButton* button : { m_add, m_remove }) {
        button->setFixedWidth(32);
        // In a dialog a focused auto-default button takes over Return, which would then add or
        // remove an entry and not press Done.
        button->setAutoDefault(false);
    }
    m_lists->setFixedWidth(160);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(qv::localizedString("Lists:")), 0, 0);
    grid->addWidget(new QLabel(qv::localizedString("Completions:")), 0, 1);
    grid->addWidget(m_lists, 1, 0);
    grid->addWidget(m_entries, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(2);
    buttons->addWidget(m_add);
    buttons->addWidget(m_remove);
    buttons->addSpacing(12);
    buttons->addWidget(m_offer);
    buttons->addStretch();
    grid->addLayout(buttons, 2, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(m_done);
    m_done->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(qv::localizedString("Completions offered while you type scene headings and character names. "
                                                     "Scene headings and characters you write are added automatically.")));
    // The layout hands back a plain QWidget, so word wrap is set by property name. Index 0 is the
    // label only because it was added first.
    layout->itemAt(0)->widget()->setProperty("wordWrap", true);
    layout->addLayout(grid);
    layout->addLayout(bottom);
    resize(520, 400);

    // Row -1 means that no list is selected, for example after clearing, and leaves the
    // controller's index alone.
    connect(m_lists, &QListWidget::currentRowChanged, this, [this](int row) {
        if (m_reloading || row < 0)
            return;
        // The index has to be set first, since reloadEntries() reads the entries and the switch of
        // the controller's current list.
        m_controller->setCurrentCompletionsIndex(row);
        reloadEntries();
    });
    connect(m_entries, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) { entryEdited(item); });
    connect(m_entries, &QListWidget::itemSelectionChanged, this, [this] { updateControls(); });
    connect(m_add, &QPushButton::clicked, this, [this] { addCompletion(); });
    connect(m_remove, &QPushButton::clicked, this, [this] { removeCompletion(); });
    // The signal also comes when reloadEntries() sets the checkbox for another list. The guard
    // keeps that from being written back as a choice of the user.
    connect(m_offer, &QCheckBox::toggled, this, [this](bool on) {
        if (m_reloading)
            return;
        if (const OfferSwitch* offer = offerSwitchForKey(currentKey()))
            (m_controller.ptr()->*offer->set)(on);
    });
    connect(m_done, &QPushButton::clicked, this, [this] { doneEditing(); });
    reloadLists();
}

QVCompletionSheet::~QVCompletionSheet() = default;

void QVCompletionSheet::beginSheetForWindow(QWidget* window, std::function<void(int)> completion)
{
    // Reads the controller again, as its lists may have changed since the sheet was built or last
    // shown.
    reloadLists();
    qv::beginSheet(window, this, std::move(completion));
}

QString QVCompletionSheet::currentKey() const
{
    // The index is checked against the keys, so an unset or outdated one gives an empty key and no
    // failed lookup.
    const qint64 index = m_controller->currentCompletionsIndex();
    const qv::ValueArray& keys = m_controller->completionKeys();
    if (index < 0 || index >= keys.size())
        return {};
    return keys.at(index).toDictionary().value(QStringLiteral("key")).toString();
}

void QVCompletionSheet::reloadLists()
{
    // Selecting a row below raises currentRowChanged, which without this flag would set the
    // controller's index and reload the entries halfway through.
    m_reloading = true;
    m_lists->clear();
    for (const qv::Value& entry : m_controller->completionKeys())
        m_lists->addItem(entry.toDictionary().value(QStringLiteral("displayName")).toString());
    const qint64 index = m_controller->currentCompletionsIndex();
    // The selection follows the controller. An index outside the list becomes -1, which leaves the
    // entries empty and the controls disabled.
    m_lists->setCurrentRow(index >= 0 && index < m_lists->count() ? int(index) : -1);
    m_reloading = false;
    // Called after the flag is cleared, because reloadEntries() sets and clears the same plain
    // bool and the two uses do not nest.
    reloadEntries();
}

void QVCompletionSheet::reloadEntries()
{
    m_reloading = true;
    m_entries->clear();
    if (m_lists->currentRow() >= 0) {
        const qint64 count = m_controller->countOfCurrentCompletions();
        for (qint64 i = 0; i < count; ++i) {
            auto* item = new QListWidgetItem(m_controller->objectInCurrentCompletionsAtIndex(i).value(stringValueKey).toString());
            // List widget items are not editable by default, so without this flag the edit
            // triggers would do nothing.
            item->setFlags(item->flags() | Qt::ItemIsEditable);
            m_entries->addItem(item);
        }
    }
    const OfferSwitch* offer = offerSwitchForKey(currentKey());
    m_offer->setChecked(offer && (m_controller.ptr()->*offer->get)());
    m_reloading = false;
    // Rebuilding dropped the selection, and the list may have changed, so the buttons are worked
    // out again.
    updateControls();
}

void QVCompletionSheet::updateControls()
{
    const bool hasList = m_lists->currentRow() >= 0;
    m_add->setEnabled(hasList);
    m_remove->setEnabled(hasList && !m_entries->selectedItems().isEmpty());
    m_offer->setEnabled(hasList && offerSwitchForKey(currentKey()) != nullptr);
}

void QVCompletionSheet::entryEdited(QListWidgetItem* item)
{
    if (m_reloading)
        return;
    const int row = m_entries->row(item);
    // A row the controller does not have is ignored, so the replacement below stays in range.
    if (row < 0 || row >= m_controller->countOfCurrentCompletions())
        return;
    // The whole dictionary is replaced by one holding just the text.
    m_controller->replaceObjectInCurrentCompletionsAtIndex(row, qv::ValueDictionary { { stringValueKey, item->text() } });
}

void QVCompletionSheet::addCompletion()
{
    if (m_lists->currentRow() < 0)
        return;
    const QList<QListWidgetItem*> selected = m_entries->selectedItems();
    // With 5 entries and none selected the new one goes to index 5; with row 2 selected it goes to
    // 3. If several are selected, the last one in the order of selectedItems() decides.
    int at = int(m_controller->countOfCurrentCompletions());
    if (!selected.isEmpty())
        at = m_entries->row(selected.last()) + 1;
    m_controller->insertObjectInCurrentCompletionsAtIndex(qv::ValueDictionary { { stringValueKey, QString() } }, at);
    // This deletes the old items, including those in `selected`, so the new item is fetched by its
    // row afterwards.
    reloadEntries();
    QListWidgetItem* item = m_entries->item(at);
    m_entries->setCurrentItem(item);
    m_entries->editItem(item);
}

void QVCompletionSheet::removeCompletion()
{
    QList<int> rows;
    for (QListWidgetItem* item : m_entries->selectedItems())
        rows.append(m_entries->row(item));
    if (rows.isEmpty())
        return;
    // Highest row first, so that a removal does not shift the rows still to go. For rows 1 and 3,
    // removing 1 first would make index 3 mean the old row 4.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    for (int row : std::as_const(rows))
        m_controller->removeObjectFromCurrentCompletionsAtIndex(row);
    reloadEntries();
    // After the sort the last row is the lowest one removed. Removing rows 1 and 3 of 5 leaves 3
    // entries and selects row 1, where old row 2 now stands. An emptied list gives -1 and no
    // selection.
    const int next = std::min(rows.last(), m_entries->count() - 1);
    if (next >= 0)
        m_entries->setCurrentRow(next);
}

// The steps depend on their order: text still in an editor must reach the controller before
// validation looks at the entries. The cast holds because the constructor always makes m_entries
// an EntriesView.
void QVCompletionSheet::doneEditing()
{
    // An entry still being typed is committed first.
    static_cast<EntriesView*>(m_entries)->commitOpenEditor();
    m_controller->validateCompletions();
    // Validation may have dropped entries, so the rows are matched to the controller again in case
    // the sheet is shown once more.
    reloadEntries();
    qv::endSheet(this, QVCompletionSheetDoneReturnCode);
    hide();
}

// QDialog calls this for Escape and when its window is closed, so those ways out also commit,
// validate and deliver the return code.
void QVCompletionSheet::reject()
{
    // The sheet has no Cancel: its edits are made already, so leaving it is Done.
    doneEditing();
}
