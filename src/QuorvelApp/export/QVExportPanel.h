#pragma once

// The sheet through which the user exports project items: the export type, its format, the items in a
// check-box outline of the project, and the project's presets. Next is offered once some item is checked.
// The type and the last format chosen are remembered ("QVExportTypeIndex", "QVLastExportExtension").
//
// Main thread only.

#include "QuorvelApp/goals/QXExportItem.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <functional>

class QComboBox;
class QMenu;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QuorvelDocument;

class QVExportPanel final : public QDialog {
public:
    using Items = QList<qv::Ref<QXExportItem>>;
    // Ends with 1 (Next on the last page) or 0 (Cancel).
    using Completion = std::function<void(int returnCode)>;

    QVExportPanel(QuorvelDocument& document, const Items& exportableItems, QWidget* parent = nullptr);
    ~QVExportPanel() override;

    void beginSheetModalForWindow(QWidget* window, Completion completion);

    quint64 exportTypeIndex() const;
    void setExportTypeIndex(quint64 index);
    qint64 exportFormatType() const { return m_exportFormatType; }
    void setExportFormatType(qint64 type);
    // The chosen format's extension, "rtf" when the type has none.
    QString exportFormatExtension() const;
    // The "QVLastExportExtension" default, "rtf" when absent.
    static QString extensionOfLastExport();

    const Items& exportableItems() const { return m_exportableItems; }
    // Some root item is on or mixed.
    bool hasSelectedItems() const;
    // Sets the item and everything below it on or off and brings its ancestors up to date.
    void setItemState(QXExportItem& item, bool on);
    void selectAll(bool on);

    QPushButton* nextButton() const { return m_next; }
    QMenu* presetMenu() const { return m_presetMenu; }
    // Rebuilt each time it is about to show.
    void rebuildPresetMenu();

private:
    QuorvelDocument& m_document;
    Items m_exportableItems;
    qint64 m_exportFormatType { 0 };
    QComboBox* m_typePopup = nullptr;
    QComboBox* m_formatPopup = nullptr;
    QTreeWidget* m_outline = nullptr;
    QToolButton* m_presetButton = nullptr;
    QMenu* m_presetMenu = nullptr;
    QPushButton* m_next = nullptr;
    QHash<QTreeWidgetItem*, QXExportItem*> m_itemsOfRows;
    QHash<QXExportItem*, QTreeWidgetItem*> m_rowsOfItems;
    bool m_updatingRows = false;

    void buildOutline(const Items& items, QTreeWidgetItem* parent);
    void updateFormatMenu();
    void rowChanged(QTreeWidgetItem* row);
    void refreshRows();
    void updateButtons();
    void savePreset();
    QXExportItem* parentOf(const QXExportItem& item) const;
};
