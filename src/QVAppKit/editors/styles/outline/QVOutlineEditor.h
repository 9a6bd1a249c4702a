#pragma once

// The sheet in which the writer defines a text's outline elements: which heading levels the outline has
// (level 0 the body text, then 1, 2, …), what each level is called in the menus, and which style of that
// heading level a new paragraph of the level gets.
//
// The caller sets the style sheet, then the stored template (an array of level dictionaries with
// "displayName" and "defaultStyle", the style's internal name). While the sheet is up each level also
// carries "level" (its name in the first column), "defaultStyleRef" (the chosen style) and
// "availableStyles" (the styles of that heading level, in the sheet's order). Levels are only added and
// removed at the end, ten at most, and only for a heading level the style sheet has a style of. Close
// (and Escape, and closing the window) writes each chosen style back as "defaultStyle", drops the editing
// keys and ends the sheet with `CloseResponse`: the caller stores what is left as the text's template,
// whatever the code.

#include "QVWP/stylesheets/QVStylesheet.h"

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

#include <QDialog>

#include <functional>

class QPushButton;
class QTableWidget;

class QVOutlineEditor : public QDialog {
public:
    static constexpr qsizetype MaximumLevels = 10;
    static constexpr int CloseResponse = 1000;
    struct Key {
        static inline const QString displayName = QStringLiteral("displayName");
        static inline const QString defaultStyle = QStringLiteral("defaultStyle");
        static inline const QString level = QStringLiteral("level");
        static inline const QString defaultStyleRef = QStringLiteral("defaultStyleRef");
        static inline const QString availableStyles = QStringLiteral("availableStyles");
    };

    explicit QVOutlineEditor(QWidget* parent = nullptr);
    ~QVOutlineEditor() override;

    QVStylesheet* stylesheet() const { return m_stylesheet.get(); }
    void setStylesheet(qv::RefPtr<QVStylesheet> stylesheet);
    // The template being edited (after `closeEditor`: the one to store).
    const qv::ValueArray& outlineTemplate() const { return m_outlineTemplate; }
    // Builds the editing template from a stored one; the style sheet must be set first.
    void setOutlineTemplate(const qv::ValueArray& stored);

    void addToTemplate(const qv::ValueDictionary& level);
    // Removes the last level.
    void removeFromTemplate();
    // The styles of the sheet whose heading level is `level`, in the sheet's order.
    QVStyleList stylesForLevel(qint64 level) const;
    bool canAddTemplate() const { return m_outlineTemplate.size() < MaximumLevels; }
    bool canRemoveTemplate() const { return !m_outlineTemplate.isEmpty(); }

    // The Add and Remove buttons: a level for the next heading level (nothing when the sheet has no
    // style of it), or the last level gone.
    void addLevelTemplate();
    void removeLevelTemplate();
    // A level's name, and its default style among its available styles.
    void setDisplayName(int level, const QString& name);
    void setDefaultStyle(int level, QVStyle& style);
    // The Close button.
    void closeEditor();
    void reject() override { closeEditor(); }

    // Shows the sheet on `window`; `completion` gets `CloseResponse` when it ends.
    void beginSheetForWindow(QWidget* window, std::function<void(int returnCode)> completion);

    QTableWidget* levelTable() const { return m_table; }
    QPushButton* addButton() const { return m_addButton; }
    QPushButton* removeButton() const { return m_removeButton; }
    QPushButton* closeButton() const { return m_closeButton; }

private:
    static QString levelName(qsizetype index);
    void updateControls();

    qv::RefPtr<QVStylesheet> m_stylesheet;
    qv::ValueArray m_outlineTemplate;
    bool m_updating { false };
    QTableWidget* m_table;
    QPushButton* m_addButton;
    QPushButton* m_removeButton;
    QPushButton* m_closeButton;
};
