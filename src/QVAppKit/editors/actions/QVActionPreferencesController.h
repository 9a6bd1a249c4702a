#pragma once

// The converter preferences pane: every importable and every exportable file type with the actions that
// convert it, the preferred one chosen in a pop-up. A choice goes to the action registry at once, which
// keeps it in the user defaults; there is no apply step. The rows are rebuilt from the registry each
// time the pane is about to show (`updatePlugins`), sorted by their type descriptions.

#include "platform/ui/window/ViewController.h"

#include "platform/foundation/Value.h"

#include <QList>
#include <QString>

class QVActionRegistry;
class QTreeWidget;

class QVActionPreferencesController : public qv::ViewController {
public:
    struct Choice {
        QString identifier;
        QString title;
    };
    struct Row {
        QString UTI;
        QString typeDescription;
        QList<Choice> availableActions;
        qsizetype selectedAction { -1 }; // index into availableActions; -1 none
    };

    explicit QVActionPreferencesController(QVActionRegistry& registry);
    static QVActionPreferencesController& sharedInstance();

    static qv::ValueDictionary defaultImportPreferences();
    static qv::ValueDictionary defaultExportPreferences();

    void updatePlugins();
    const QList<Row>& importPlugins() const { return m_importPlugins; }
    const QList<Row>& exportPlugins() const { return m_exportPlugins; }
    // Rebuilds the rows and brings the preferences window (which shows the pane) to the front.
    void showPreferences();
    QWidget* preferencesWindow() const { return m_preferencesWindow; }

    // Chooses the action of a row, as the row's pop-up does.
    void selectAction(bool importer, qsizetype row, qsizetype choice);

    QTreeWidget* importList() const { return m_importList; }
    QTreeWidget* exportList() const { return m_exportList; }

    QString className() const override { return QStringLiteral("QVActionPreferencesController"); }

protected:
    void loadView() override;

private:
    QList<Row> rows(bool importer);
    void fill(QTreeWidget* list, bool importer);

    QVActionRegistry& m_registry;
    QList<Row> m_importPlugins;
    QList<Row> m_exportPlugins;
    QTreeWidget* m_importList { nullptr };
    QTreeWidget* m_exportList { nullptr };
    QWidget* m_preferencesWindow { nullptr };
};
