#pragma once

// The file inspector of a text file. Its general part (always open) shows the text file's icon, with a
// menu to choose another (none, manuscript, notebook), its title and word count, whether the text is
// edited as ordinary text or as a screenplay, and a button for the screenplay completion lists. Below it
// two panes that open and close: "Outlining" (the outline elements sheet, help) and "Shortcuts" (whether
// the Tab and Return style shortcuts follow the application's settings or the text's own, and those).
//
// Every change lives in the text's model (its settings, saved with the text) or in the text file's item
// (its interface icon), and each is one undo step on the inspector's undo manager. A changed icon is
// announced as a theme change of the text-file icon, also on undo and redo, so every view that draws
// text-file icons draws the new one. The window keeps one text file inspector and points it at each text
// in turn (`setStyledTextObject`, `setResource`, ...). Main thread only.

#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVAppKit/editors/styles/outline/QVOutlineEditor.h"
#include "QVAppKit/window/inspectors/QXInspectorView.h"
#include "QVRDF/RDFResource.h"

#include "platform/foundation/KeyValueObserving.h"
#include "platform/foundation/Object.h"
#include "platform/ui/window/ViewController.h"

#include <QIcon>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QToolButton>

class QuorvelDocument;
class QVCompletionController;

namespace qv {
class UndoManager;
}

inline const QString QXTextFileInspectorExpandedPanesKey = QStringLiteral("QXTextFileInspectorExpandedPanes");
inline const QString QXTextFileInspectorOutliningPaneIdentifier = QStringLiteral("com.quorvel.inspector.text.file.outliningPane");
inline const QString QXTextFileInspectorShortcutsPaneIdentifier = QStringLiteral("com.quorvel.inspector.text.file.shortcutsPane");
inline const QString QXManuscriptInterfaceIcon = QStringLiteral("chrome:/global/content/Manuscript.icns");
inline const QString QXNotebookInterfaceIcon = QStringLiteral("chrome:/global/content/Notebook.icns");

class QXTextFileInspector : public qv::ViewController {
public:
    enum IconTag { NoIconTag = 0,
        ManuscriptIconTag = 100,
        NotebookIconTag = 101 };

    QXTextFileInspector();
    ~QXTextFileInspector() override;

    RDFResource* resource() const { return m_resource.get(); }
    void setResource(RDFResource* resource);
    QXStyledTextObject* styledTextObject() const { return m_styledTextObject.get(); }
    void setStyledTextObject(QXStyledTextObject* text);
    QuorvelDocument* document() const;
    void setDocument(QuorvelDocument* document);
    qv::UndoManager* undoManager() const { return m_undoManager.get(); }
    void setUndoManager(qv::UndoManager* undoManager) { m_undoManager = qv::RefPtr<qv::UndoManager>(undoManager); }

    QString identifier() const { return QStringLiteral("com.quorvel.quorvel.inspector.pageInspector"); }
    static QStringList defaultExpandedPanes() { return { QXTextFileInspectorOutliningPaneIdentifier, QXTextFileInspectorShortcutsPaneIdentifier }; }
    // The interface icon a menu tag stands for: none for 0, the notebook for 101, else the manuscript.
    static QString interfaceIconForTag(int tag);

    // The text file's icon at 32 × 32.
    QIcon resourceImage() const;
    // Sets the icon of the tag (undoable) and announces the change.
    void changeInterfaceIcon(int tag);

    // 1 screenplay, 0 ordinary text; setting any value but 0 makes it a screenplay.
    qint64 editingMode() const;
    void setEditingMode(qint64 mode);
    // 0 the application's Tab and Return settings, 1 the text's own.
    qint64 shortcutIndex() const;
    void setShortcutIndex(qint64 index);
    void setTabCommandsEnabled(bool enabled);
    void setReturnCommandsEnabled(bool enabled);

    // The completion lists sheet (the factory lists are stored first when the text has none) and the
    // outline elements sheet; each runs on the window of the inspector's view.
    void editCompletions();
    void editOutlineElements();
    void showHelp();
    QVCompletionController* completionController() const { return m_completionController.get(); }
    QVOutlineEditor* outlineEditor() const { return m_outlineEditor; }

    // Shows the model's values again.
    void refresh();

    // The controls, for tests.
    QXInspectorView* inspectorView() const { return m_inspectorView; }
    QToolButton* iconButton() const { return m_iconButton; }
    QMenu* iconMenu() const { return m_iconMenu; }
    QComboBox* editingModeChooser() const { return m_editingMode; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* wordCountLabel() const { return m_wordCount; }
    QButtonGroup* shortcutChoice() const { return m_shortcutChoice; }
    QCheckBox* tabShortcutsBox() const { return m_tabShortcuts; }
    QCheckBox* returnShortcutsBox() const { return m_returnShortcuts; }

    QString className() const override { return QStringLiteral("QXTextFileInspector"); }

protected:
    void loadView() override;

private:
    QWidget* makeGeneralPane();
    QWidget* makeOutliningPane();
    QWidget* makeShortcutsPane();
    // One undoable change of a yes/no setting of the text, refreshed on undo and redo.
    void changeTextSetting(const QString& actionName, bool (QXStyledTextObject::*getter)() const, void (QXStyledTextObject::*setter)(bool), bool value);

    qv::RefPtr<RDFResource> m_resource;
    qv::RefPtr<QXStyledTextObject> m_styledTextObject;
    qv::WeakPtr<QuorvelDocument> m_document;
    qv::RefPtr<qv::UndoManager> m_undoManager;
    qv::RefPtr<QVCompletionController> m_completionController;
    QPointer<QVOutlineEditor> m_outlineEditor;
    qv::KeyValueObservation m_titleObservation;

    QPointer<QXInspectorView> m_inspectorView;
    QPointer<QToolButton> m_iconButton;
    QPointer<QMenu> m_iconMenu;
    QPointer<QLabel> m_title;
    QPointer<QLabel> m_wordCount;
    QPointer<QComboBox> m_editingMode;
    QPointer<QButtonGroup> m_shortcutChoice;
    QPointer<QCheckBox> m_tabShortcuts;
    QPointer<QCheckBox> m_returnShortcuts;
    bool m_refreshing { false };
};
