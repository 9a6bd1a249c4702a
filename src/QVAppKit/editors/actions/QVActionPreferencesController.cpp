/*
 * Keeps two row lists built from the action registry and shows them as trees with a pop-up in the
 * second column. Data runs from the registry through `rows` into the stored lists, and `fill`
 * copies those into widgets. A user's pick comes back through `selectAction`, which addresses a
 * row by its position in the stored list. For that reason the rows and the widgets have to be
 * rebuilt together once the view exists.
 */
#include "QVAppKit/editors/actions/QVActionPreferencesController.h"

#include "QVWP/actions/QVActionRegistry.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

QVActionPreferencesController::QVActionPreferencesController(QVActionRegistry& registry)
    : m_registry(registry)
{
    setTitle(QStringLiteral("Converters"));
}

QVActionPreferencesController& QVActionPreferencesController::sharedInstance()
{
    // Created on the first call and bound to the shared registry; the static reference holds it
    // from then on.
    static qv::Ref<QVActionPreferencesController> shared = qv::make<QVActionPreferencesController>(QVActionRegistry::sharedInstance());
    return *shared;
}

qv::ValueDictionary QVActionPreferencesController::defaultImportPreferences()
{
    return QVActionRegistry::defaultImportPreferences();
}

qv::ValueDictionary QVActionPreferencesController::defaultExportPreferences()
{
    return QVActionRegistry::defaultExportPreferences();
}

// Takes a fresh snapshot from the registry. For import the file type is the source of the
// conversion and `QVQuorvelContentUTI` the target; for export the two swap places.
QList<QVActionPreferencesController::Row> QVActionPreferencesController::rows(bool importer)
{
    QList<Row> rows;
    for (const QString& type : importer ? m_registry.importableUTIs() : m_registry.exportableUTIs()) {
        qv::RefPtr<QVAction> preferred = importer ? m_registry.preferredActionForConversionFromUTI(type) : m_registry.preferredActionForConversionToUTI(type);
        const QString preferredIdentifier = preferred ? preferred->bundle().bundleIdentifier : QString();
        Row row { type, m_registry.displayNameForUTI(type), {}, -1 };
        const auto actions = importer ? m_registry.actionsForConversion(type, QVQuorvelContentUTI) : m_registry.actionsForConversion(QVQuorvelContentUTI, type);
        for (const qv::Ref<QVAction>& action : actions) {
            // The size before the append is the index this action is about to get: with actions A,
            // B, C and B preferred, the size is 1 when B is reached. If the preferred action is
            // not among them, the index stays -1.
            if (action->bundle().bundleIdentifier == preferredIdentifier)
                row.selectedAction = row.availableActions.size();
            row.availableActions.append(Choice { action->bundle().bundleIdentifier, action->title() });
        }
        rows.append(row);
    }
    // Descriptions compare by character code, so "Zip" sorts before "aiff". Types with equal
    // descriptions keep the registry's order, because the sort is stable.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.typeDescription < b.typeDescription; });
    return rows;
}

void QVActionPreferencesController::updatePlugins()
{
    m_importPlugins = rows(true);
    m_exportPlugins = rows(false);
    // The list pointers are null until `loadView` has run, and `loadView` fills the lists itself,
    // so before that only the rows are renewed.
    if (isViewLoaded()) {
        fill(m_importList, true);
        fill(m_exportList, false);
    }
}

void QVActionPreferencesController::selectAction(bool importer, qsizetype row, qsizetype choice)
{
    QList<Row>& rows = importer ? m_importPlugins : m_exportPlugins;
    // Indexes outside the row list or its choices are ignored, and a row without actions accepts
    // no choice at all.
    if (row < 0 || row >= rows.size() || choice < 0 || choice >= rows[row].availableActions.size())
        return;
    // The stored row is updated along with the registry, so a later `fill` from the same rows
    // shows this choice.
    rows[row].selectedAction = choice;
    const QString& identifier = rows[row].availableActions[choice].identifier;
    if (importer)
        m_registry.setPreferredImporterIdentifier(identifier, rows[row].UTI);
    else
        m_registry.setPreferredExporterIdentifier(identifier, rows[row].UTI);
}

void QVActionPreferencesController::fill(QTreeWidget* list, bool importer)
{
    // The old pop-ups go with their items; their handlers hold indexes into the rows they were
    // built from.
    list->clear();
    const QList<Row>& rows = importer ? m_importPlugins : m_exportPlugins;
    for (qsizetype index = 0; index < rows.size(); ++index) {
        const Row& row = rows[index];
        auto* item = new QTreeWidgetItem(list, { row.typeDescription });
        auto* popUp = new QComboBox;
        for (const Choice& choice : row.availableActions)
            popUp->addItem(choice.title, choice.identifier);
        // A combo box selects its first entry by itself when it gets one, so -1 has to be set
        // explicitly to show that no action is preferred.
        popUp->setCurrentIndex(int(row.selectedAction));
        popUp->setEnabled(!row.availableActions.isEmpty());
        popUp->setAccessibleName(row.typeDescription);
        list->setItemWidget(item, 1, popUp);
        // `activated` fires for a user's choice but not for `setCurrentIndex`, so filling the list
        // writes no preferences. The captured index is the position in the sorted rows, and using
        // the list as context ends the connection with it.
        QObject::connect(popUp, &QComboBox::activated, list, [this, importer, index](int choice) { selectAction(importer, index, choice); });
    }
}

void QVActionPreferencesController::loadView()
{
    auto* view = new QWidget;
    auto* layout = new QVBoxLayout(view);
    const auto makeList = [&](const QString& heading) {
        layout->addWidget(new QLabel(heading));
        auto* list = new QTreeWidget;
        list->setColumnCount(2);
        list->setHeaderLabels({ QStringLiteral("File Type"), QStringLiteral("Converter") });
        list->setRootIsDecorated(false);
        list->setSelectionMode(QAbstractItemView::NoSelection);
        list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
        list->header()->setSectionResizeMode(1, QHeaderView::Stretch);
        layout->addWidget(list);
        return list;
    };
    m_importList = makeList(QStringLiteral("Import files with:"));
    m_exportList = makeList(QStringLiteral("Export files with:"));
    setView(view);
    // The rows are shown as the last `updatePlugins` left them; nothing is read from the registry
    // here.
    fill(m_importList, true);
    fill(m_exportList, false);
}

void QVActionPreferencesController::showPreferences()
{
    // Comes before the window is built, so that a view loaded for the first time below finds
    // current rows, and one already loaded is refilled.
    updatePlugins();
    // The window is built once and then reused, so the initial size does not override a later
    // resize by the user.
    if (!m_preferencesWindow) {
        m_preferencesWindow = new QWidget(nullptr, Qt::Window);
        m_preferencesWindow->setWindowTitle(QStringLiteral("Converters"));
        auto* layout = new QVBoxLayout(m_preferencesWindow);
        layout->addWidget(view());
        m_preferencesWindow->resize(560, 420);
    }
    m_preferencesWindow->show();
    m_preferencesWindow->raise();
    m_preferencesWindow->activateWindow();
}
