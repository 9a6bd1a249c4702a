/*
 * Runs a dialog for choosing a template by category, with cards for the chosen row and details of
 * the selected card below. build() makes the widgets on the first showing or the first call of
 * categoryList(), then loads the lists and selects the default template if there is one. A
 * category change refills m_shown and the parallel m_cardItems, which feed the card list through
 * the data source methods. Selection changes end in stackViewSelectionDidChange, which sets
 * m_templateResource; the labels, the buttons and the delete and default actions follow that
 * record.
 */
#include "QuorvelApp/editors/templates/QXTemplateController.h"

#include "QVAppKit/views/themes/views/QXDividerTextCell.h"
#include "QVRDF/RDFConstants.h"

#include "QuorvelApp/editors/folderview/QXFolderCardView.h"
#include "QuorvelApp/editors/folderview/QXFolderController.h"

#include "platform/foundation/KeyValueCoding.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/UserDefaultsController.h"
#include "platform/ui/panels/Alert.h"
#include "platform/ui/views/StandardIcons.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace {

const QString Divider = QStringLiteral("---");

QIcon iconForTemplate(const TemplateRecord& record)
{
    if (record.type == TemplateRecord::projectType())
        return qv::standardIcon(QStyle::SP_DirIcon);
    if (record.type == QVBookClass)
        return qv::standardIcon(QStyle::SP_FileDialogContentsView);
    if (record.type == QVNoteClass)
        return qv::standardIcon(QStyle::SP_FileIcon);
    return qv::standardIcon(QStyle::SP_FileDialogDetailedView);
}

// A template as an item of the card list: its title under the card, its description on it.
class TemplateCard final : public qv::Object {
public:
    explicit TemplateCard(const TemplateRecord& record)
        : m_title(record.title)
        , m_summary(record.summary)
    {
    }

    const qv::KeyTable& keyTable() const override
    {
        // One static table serves every card, since the getters take the card as an argument.
        // Colour and children answer with an empty value and isLeaf with true, so a template reads
        // as a plain item with nothing below it.
        static const qv::KeyTable table = qv::KeyTableBuilder<TemplateCard>(qv::Object::keyTable())
                                              .readOnly("title", [](const TemplateCard& card) { return qv::Value(card.m_title); })
                                              .readOnly("summary", [](const TemplateCard& card) { return qv::Value(card.m_summary); })
                                              .readOnly("color", [](const TemplateCard&) { return qv::Value(); })
                                              .readOnly("isLeaf", [](const TemplateCard&) { return qv::Value(true); })
                                              .readOnly("children", [](const TemplateCard&) { return qv::Value(); })
                                              .build();
        return table;
    }

private:
    QString m_title;
    QString m_summary;
};

} // namespace

QXTemplateController::QXTemplateController(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(qv::localizedString("Choose a Template"));
    // Quitting cancels an open chooser.
    qv::NotificationCenter::defaultCenter().addObserver(this, QVCloseTemplatePickersNotification, nullptr, [this](const qv::Notification&) {
        // The observer stays registered while the dialog is hidden, so a chooser that is not open
        // has to ignore the notification.
        if (isVisible())
            cancelAction();
    });
}

QXTemplateController::~QXTemplateController() { qv::NotificationCenter::defaultCenter().removeObserver(this); }

QString QXTemplateController::prompt() const
{
    if (!m_prompt.isEmpty())
        return m_prompt;
    // A non-empty m_prompt has won already. Mode 0 has no case of its own and takes the project
    // wording, as does any mode not listed.
    switch (m_mode) {
    case 1:
        return qv::localizedString("Choose a template for your new text file:");
    case 2:
        return qv::localizedString("Choose a template for your new story sheet:");
    case 3:
        return qv::localizedString("Choose a template for your new book:");
    default:
        return qv::localizedString("Choose a template for your new project:");
    }
}

QListWidget* QXTemplateController::categoryList()
{
    build();
    return m_categoryList;
}

void QXTemplateController::setVisible(bool visible)
{
    // The lists are built for the mode before the first showing lays the chooser out.
    if (visible)
        build();
    QDialog::setVisible(visible);
}

void QXTemplateController::build()
{
    // m_mode has to be settled before the first build, which reads it for the prompt, the visible
    // buttons and the template lists.
    if (m_built)
        return;
    m_built = true;
    auto* layout = new QVBoxLayout(this);
    m_promptLabel = new QLabel(prompt());
    layout->addWidget(m_promptLabel);
    auto* columns = new QHBoxLayout;
    m_categoryList = new QListWidget;
    m_categoryList->setObjectName(QStringLiteral("categories"));
    m_categoryList->setFixedWidth(160);
    m_categoryList->setItemDelegate(new QXDividerTextCell(m_categoryList));
    columns->addWidget(m_categoryList);
    m_cardsArea = new QScrollArea;
    m_cardsArea->setObjectName(QStringLiteral("cardsArea"));
    m_cardsArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_cardsArea->setFocusPolicy(Qt::NoFocus);
    m_cards = new QXCardList;
    m_cards->setObjectName(QStringLiteral("cards"));
    m_cards->setCellSize(QXFolderController::CellSize);
    m_cards->setAllowsMultipleSelection(false);
    m_cards->setDataSource(this);
    m_cards->setDelegate(this);
    m_cardsArea->setWidget(m_cards);
    columns->addWidget(m_cardsArea, 1);
    layout->addLayout(columns, 1);
    m_title = new QLabel;
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_designator = new QLabel;
    m_designator->setObjectName(QStringLiteral("designator"));
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(m_title);
    titleRow->addWidget(m_designator);
    titleRow->addStretch();
    layout->addLayout(titleRow);
    m_summary = new QLabel;
    m_summary->setWordWrap(true);
    m_summary->setMinimumHeight(36);
    layout->addWidget(m_summary);
    auto* buttons = new QHBoxLayout;
    m_delete = new QPushButton(qv::localizedString("Delete"));
    m_delete->setObjectName(QStringLiteral("deleteTemplate"));
    m_setDefault = new QPushButton(qv::localizedString("Set as Default"));
    m_setDefault->setObjectName(QStringLiteral("setAsDefault"));
    auto* cancel = new QPushButton(qv::localizedString("Cancel"));
    cancel->setObjectName(QStringLiteral("cancel"));
    m_choose = new QPushButton(qv::localizedString("Choose"));
    m_choose->setObjectName(QStringLiteral("choose"));
    m_choose->setDefault(true);
    buttons->addWidget(m_delete);
    buttons->addWidget(m_setDefault);
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(m_choose);
    layout->addLayout(buttons);
    resize(720, 480);

    // Mode 2 shows neither button; mode 3 shows Delete but not Set as Default.
    m_delete->setVisible(m_mode != 2);
    m_setDefault->setVisible(m_mode == 0 || m_mode == 1);
    QObject::connect(m_delete, &QPushButton::clicked, this, [this] { deleteTemplate(); });
    QObject::connect(m_setDefault, &QPushButton::clicked, this, [this] { setAsDefaultTemplate(); });
    QObject::connect(cancel, &QPushButton::clicked, this, [this] { cancelAction(); });
    QObject::connect(m_choose, &QPushButton::clicked, this, [this] { chooseAction(); });
    QObject::connect(m_categoryList, &QListWidget::currentRowChanged, this, [this](int row) {
        // The divider cannot be chosen: the selection goes back to "All".
        if (row == dividerRow()) {
            // This call comes back into the handler with row 0, which fills the cards, hence the
            // return.
            m_categoryList->setCurrentRow(0);
            return;
        }
        if (row >= 0)
            noteCatagoryChangedToIndex(row);
    });

    // Read before any card is selected, because defaultTemplateDesignator compares against it.
    m_defaultTemplateValue = TemplateLibrary::defaultTemplateValue(m_mode);
    updateTemplates();
    m_categoryList->setCurrentRow(0);
    // Called outright as well, since currentRowChanged is sent only when the row really changes
    // and the cards must be filled either way.
    noteCatagoryChangedToIndex(0);
    // Row 0 is not filtered, so the default can be found whichever category it belongs to. Without
    // a match the first card, selected by the refill, stays selected.
    const std::optional<TemplateRecord> preferred = resourceOfDefaultTemplate();
    for (int index = 0; index < m_shown.size(); ++index) {
        if (preferred && m_shown[index].path == preferred->path)
            selectCard(index);
    }
}

void QXTemplateController::updateTemplates()
{
    m_builtInTemplates = TemplateLibrary::builtInTemplates(m_mode);
    m_userTemplates = TemplateLibrary::userTemplates(m_mode);
    m_categories = TemplateLibrary::categories(m_mode);
    // Clearing and refilling could otherwise send currentRowChanged while the list is half built.
    // On return m_shown and the cards still hold the old state, so callers must set the row and
    // call noteCatagoryChangedToIndex.
    const QSignalBlocker quiet(m_categoryList);
    m_categoryList->clear();
    for (const QString& row : categoryRows()) {
        auto* item = new QListWidgetItem(row, m_categoryList);
        if (row == Divider) {
            // Drawn by the list's divider cell as a thin line between the fixed rows and the categories, never chosen.
            item->setFlags(Qt::NoItemFlags);
            item->setSizeHint(QSize(0, 9));
        }
    }
}

QStringList QXTemplateController::categoryRows() const
{
    // Other methods go by row number, so the order matters. With user templates the rows are All,
    // My Templates, the divider, then categories from row 3; without them the divider moves up to
    // row 1 and the categories start at row 2.
    QStringList rows { qv::localizedString("All") };
    if (!m_userTemplates.isEmpty())
        rows << qv::localizedString("My Templates");
    rows << Divider;
    for (const QString& category : m_categories)
        rows << qv::localizedString(category);
    return rows;
}

void QXTemplateController::noteCatagoryChangedToIndex(int row)
{
    QList<TemplateRecord> shown;
    if (row == 1 && !m_userTemplates.isEmpty()) {
        shown = m_userTemplates;
    } else {
        shown = m_builtInTemplates + m_userTemplates;
        // With the divider at row 2, row 4 gives 4 - 1 - 2 = 1, the second category. The divider's
        // own row gives -1 and stays unfiltered.
        const qsizetype category = row - 1 - dividerRow();
        if (row != 0 && category >= 0 && category < m_categories.size()) {
            const QString name = m_categories[category];
            shown.erase(std::remove_if(shown.begin(), shown.end(),
                            [&](const TemplateRecord& record) { return !TemplateLibrary::categoryMatches(record.category, name); }),
                shown.end());
        }
    }
    TemplateLibrary::sortByTitle(shown);
    // m_cardItems must match m_shown index for index, as icons and the selected record are looked
    // up by position. Both are filled before reloadData, because the data source methods read
    // them.
    m_shown = shown;
    m_cardItems.clear();
    for (const TemplateRecord& record : m_shown)
        m_cardItems.emplace_back(qv::make<TemplateCard>(record));
    m_cards->reloadData();
    // The scroll area is not set to resize its widget, so the card list gets its width here.
    m_cards->resizeWithWidth(m_cardsArea->viewport()->width());
    // An empty category passes -1, which clears the details and disables Delete, Set as Default
    // and Choose.
    selectCard(m_shown.isEmpty() ? -1 : 0);
}

QStringList QXTemplateController::cardTitles() const
{
    QStringList titles;
    for (const TemplateRecord& record : m_shown)
        titles << record.title;
    return titles;
}

void QXTemplateController::selectCard(int index)
{
    const bool shown = index >= 0 && size_t(index) < m_cardItems.size();
    m_cards->selectResource(shown ? m_cardItems[size_t(index)].ptr() : nullptr, false);
    if (shown)
        m_cards->scrollResourceToVisible(*m_cardItems[size_t(index)]);
    // Told whether or not the selection changed: the fields below follow the card.
    stackViewSelectionDidChange();
}

QRectF QXTemplateController::cardRect(int index) const
{
    return index >= 0 && size_t(index) < m_cardItems.size() ? m_cards->rectForResource(*m_cardItems[size_t(index)]) : QRectF();
}

qint64 QXTemplateController::numberOfChildrenOfItem(QXCardList&, qv::Object* item)
{
    // A null item stands for the root; the list is flat, so a card has no children.
    return item ? 0 : qint64(m_cardItems.size());
}

qv::Ref<qv::Object> QXTemplateController::childOfItem(QXCardList&, qint64 index, qv::Object*)
{
    return m_cardItems.at(size_t(index));
}

QXCardListItemView* QXTemplateController::viewForItem(QXCardList& list, qv::Object& item, const QRectF& frame)
{
    auto* card = new QXFolderCardView;
    card->setGeometry(QRectF(frame.topLeft(), list.cellSize()).toRect());
    card->setItem(&item);
    // The item is matched by identity, and its position leads to the record in m_shown. An item
    // not among the cards gets no icon here.
    const auto found = std::find_if(m_cardItems.begin(), m_cardItems.end(), [&](const qv::Ref<qv::Object>& shown) { return shown.ptr() == &item; });
    if (found != m_cardItems.end())
        card->setIcon(iconForTemplate(m_shown[found - m_cardItems.begin()]));
    return card;
}

void QXTemplateController::didDoubleClickView(QXCardList&, QXCardListItemView&)
{
    // Works on the selected template, not on the view passed in; with nothing selected the double
    // click does nothing.
    if (m_templateResource)
        chooseAction();
}

void QXTemplateController::selectionDidChange(QXCardList&)
{
    stackViewSelectionDidChange();
}

void QXTemplateController::stackViewSelectionDidChange()
{
    const std::vector<qv::Object*> selected = m_cards->selectedResources();
    // The last selected object decides. Its position is turned into a copy of the record, so
    // m_templateResource does not depend on m_shown staying as it is.
    const auto found = selected.empty() ? m_cardItems.end() : std::find_if(m_cardItems.begin(), m_cardItems.end(), [&](const qv::Ref<qv::Object>& shown) { return shown.ptr() == selected.back(); });
    const qsizetype row = found == m_cardItems.end() ? -1 : found - m_cardItems.begin();
    m_templateResource = row >= 0 && row < m_shown.size() ? std::optional<TemplateRecord>(m_shown[row]) : std::nullopt;
    m_title->setText(m_templateResource ? m_templateResource->title : QString());
    m_summary->setText(m_templateResource ? m_templateResource->summary : QString());
    // The designator and canDeleteTemplate() read m_templateResource, so it has to be set before
    // them.
    m_designator->setText(defaultTemplateDesignator());
    m_delete->setEnabled(canDeleteTemplate());
    m_setDefault->setEnabled(m_templateResource.has_value() && (m_mode == 0 || m_mode == 1));
    m_choose->setEnabled(m_templateResource.has_value());
}

QString QXTemplateController::defaultTemplateDesignator() const
{
    // An empty default marks no card. The path is converted first because the default is kept in
    // the form userDefaultsValueForPath gives, not as the record's path.
    if (m_templateResource && !m_defaultTemplateValue.isEmpty()
        && TemplateLibrary::userDefaultsValueForPath(m_templateResource->path) == m_defaultTemplateValue)
        return qv::localizedString("(DEFAULT)");
    return QString();
}

bool QXTemplateController::canDeleteTemplate() const
{
    if (!m_templateResource)
        return false;
    return std::any_of(m_userTemplates.begin(), m_userTemplates.end(), [&](const TemplateRecord& record) { return record.path == m_templateResource->path; });
}

std::optional<TemplateRecord> QXTemplateController::resourceOfDefaultTemplate() const
{
    // Looks only through the templates now shown, so a default filtered out by the category is not
    // found.
    for (const TemplateRecord& record : m_shown) {
        if (TemplateLibrary::userDefaultsValueForPath(record.path) == m_defaultTemplateValue)
            return record;
    }
    return std::nullopt;
}

void QXTemplateController::deleteTemplate()
{
    if (!canDeleteTemplate())
        return;
    // A copy, so the template named in the alert is the one removed even if m_templateResource
    // changes while the alert runs.
    const TemplateRecord doomed = *m_templateResource;
    qv::Alert alert;
    alert.setMessageText(qv::localizedString("Delete Template?"));
    alert.setInformativeText(qv::localizedString("Are you sure you want to delete the template named \"%1?\"  This operation can't be undone.").arg(doomed.title));
    alert.addButtonWithTitle(qv::localizedString("Delete"));
    alert.addButtonWithTitle(qv::localizedString("Cancel"));
    if (alert.runModal() != qv::AlertFirstButtonReturn)
        return;
    // Failures are ignored: the lists are read from disk again, so a file that stayed stays listed.
    QFile::remove(doomed.path);
    const QFileInfo info(doomed.path);
    // completeBaseName drops just the last extension: for Draft.v2.txt the companion file is
    // Draft.v2.plist in the same folder.
    QFile::remove(info.path() + u'/' + info.completeBaseName() + QStringLiteral(".plist"));
    const qsizetype oldDivider = dividerRow();
    const int selectedRow = m_categoryList->currentRow();
    updateTemplates();
    // Deleting the last user template removes the "My Templates" row and moves the divider from 2
    // to 1. If that row was selected (1 = 2 - 1), the list falls back to "All".
    if (selectedRow == oldDivider - 1 && dividerRow() != oldDivider) {
        m_categoryList->setCurrentRow(0);
        noteCatagoryChangedToIndex(0);
    } else {
        // The row is clamped to the rebuilt list, 7 becoming 5 when six rows are left, and a row
        // that is now the divider becomes 0. Signals are blocked so that only the call below
        // refills the cards.
        const int row = std::min(selectedRow, m_categoryList->count() - 1);
        const QSignalBlocker quiet(m_categoryList);
        m_categoryList->setCurrentRow(row == dividerRow() ? 0 : row);
        noteCatagoryChangedToIndex(m_categoryList->currentRow());
    }
}

void QXTemplateController::setAsDefaultTemplate()
{
    const QString key = TemplateLibrary::defaultTemplateKey(m_mode);
    if (!m_templateResource || key.isEmpty())
        return;
    // The member is updated along with the stored default, so the designator is right at once
    // without reading the defaults again.
    m_defaultTemplateValue = TemplateLibrary::userDefaultsValueForPath(m_templateResource->path);
    qv::UserDefaultsController::sharedUserDefaultsController().defaults().setObject(m_defaultTemplateValue, key);
    m_designator->setText(defaultTemplateDesignator());
}
