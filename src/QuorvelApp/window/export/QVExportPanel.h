#pragma once

// The sheet through which the user exports project items: the export type, its format, the items in a
// check-box outline of the project, and the project's presets. Next is offered once some item is checked
// and the chosen format has a step controller; it then asks where to export (QVExportSaveStage) and lets
// that controller write. The type and the last format chosen are remembered ("QVExportTypeIndex",
// "QVLastExportExtension").
//
// In template mode the panel saves the project as a book template: the items are chosen on the first
// page, the PDF book controller's template steps follow, and the last page's "Save" writes the template
// to the file given, with no save panel.
//
// The outline's rows show their items' icons; Space sets every selected row at once (on, or off when the
// first of them is not off), and the folders above follow. The Help buttons open the pages on exporting
// and on presets.
//
// A preset keeps the whole choice: type, format, the checked items and the step controller's details (an
// ePub's metadata, Kindle's options). Choosing it brings that choice back on the first page, leaving off
// items the project no longer has.
//
// Main thread only.

#include "QuorvelApp/model/goals/QXExportItem.h"

#include "platform/foundation/Error.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QStackedWidget;
class QXEPubExportController;
class QuorvelDocument;
class QXExportController;
class QXFileExportController;
class QXExportSettings;
class QXOutlineExportController;
class QXPDFBookExportController;
class QXScrivenerExportController;

class QVExportPanel final : public QDialog {
public:
    using Items = QList<qv::Ref<QXExportItem>>;
    // Called once the export is over: with nothing after success, else with its error
    // (userCancelledError() when the user stopped it).
    using Completion = std::function<void(const qv::Result<void>& done)>;

    QVExportPanel(QuorvelDocument& document, const Items& exportableItems, QWidget* parent = nullptr);
    ~QVExportPanel() override;

    void beginSheetModalForWindow(QWidget* window, Completion completion);
    // Before the sheet begins: the panel saves the project as a book template at `templatePath`, with the
    // description beside it.
    void setTemplateMode(const QString& templatePath, const QString& templateDescription);
    bool isTemplateMode() const { return m_templateMode; }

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

    // The step controller of the chosen type and format; null when the format cannot be exported yet.
    QXExportController* activeController() const;
    QXFileExportController& filesController();
    QXEPubExportController& epubController();
    QXOutlineExportController& outlineController();
    QXScrivenerExportController& scrivenerController();
    QXPDFBookExportController& pdfController();
    // Some item is checked and, on a step page, the controller lets the user go on.
    bool canGoForward() const;
    // 0 for the first page; k for the step page of the controller's step k-1.
    int currentPage() const;

    QPushButton* nextButton() const { return m_next; }
    QMenu* presetMenu() const { return m_presetMenu; }
    // Rebuilt each time it is about to show.
    void rebuildPresetMenu();
    // The present choice as a preset record, named `name`.
    qv::Ref<QXExportSettings> currentSettings(const QString& name) const;
    // Brings the preset's choice back and returns to the first page.
    void loadPreset(const QXExportSettings& preset);

private:
    QuorvelDocument& m_document;
    Items m_exportableItems;
    qint64 m_exportFormatType { 0 };
    QComboBox* m_typePopup = nullptr;
    QComboBox* m_formatPopup = nullptr;
    QTreeWidget* m_outline = nullptr;
    QToolButton* m_presetButton = nullptr;
    QToolButton* m_presetHelpButton = nullptr;
    QMenu* m_presetMenu = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_back = nullptr;
    QStackedWidget* m_pages = nullptr;
    QCheckBox* m_mirrorFolders = nullptr;
    QLabel* m_unavailableNote = nullptr;
    qv::RefPtr<QXFileExportController> m_filesController;
    qv::RefPtr<QXEPubExportController> m_epubController;
    qv::RefPtr<QXOutlineExportController> m_outlineController;
    qv::RefPtr<QXScrivenerExportController> m_scrivenerController;
    qv::RefPtr<QXPDFBookExportController> m_pdfController;
    QWidget* m_formatChooser = nullptr;
    bool m_templateMode { false };
    QString m_templatePath;
    QHash<QTreeWidgetItem*, QXExportItem*> m_itemsOfRows;
    QHash<QXExportItem*, QTreeWidgetItem*> m_rowsOfItems;
    bool m_updatingRows = false;

    void buildOutline(const Items& items, QTreeWidgetItem* parent);
    void updateFormatMenu();
    void rowChanged(QTreeWidgetItem* row);
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Space: every selected row on, or off when the first of them is on or mixed; the folders follow.
    void setSelectedRowsState();
    void refreshRows();
    void updateButtons();
    void updateActiveController();
    void nextButtonAction();
    void backButtonAction();
    void showPage(int page);
    void syncStepPages();
    void controllerDidChange();
    void savePreset();
    QXExportItem* parentOf(const QXExportItem& item) const;
};
