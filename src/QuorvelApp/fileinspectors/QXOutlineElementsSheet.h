#pragma once

// The sheet in which the user defines a text's outline elements: one row per level of the outline
// template (level 0 the body text, 1 and up the headings), each with its name and the paragraph style a
// new paragraph of that level gets, chosen among the style sheet's styles of that heading level. Levels
// are added and removed at the end only, at most ten. Close writes every row's chosen style back as its
// name and ends the sheet with 1000; the caller then stores `outlineTemplate()` whatever the code.
// Set the style sheet before the template. Main thread only.
//
// It stands in for the styled editor's outline editor until that one is part of the program, with the
// calls the inspector makes of it.

#include "QVWP/stylesheets/QVStylesheet.h"

#include "platform/foundation/Value.h"

#include <QDialog>
#include <QList>

#include <functional>

class QPushButton;
class QTableWidget;

inline constexpr int QXOutlineElementsSheetCloseReturnCode = 1000;

class QXOutlineElementsSheet : public QDialog {
public:
    static constexpr qsizetype MaximumLevels = 10;

    explicit QXOutlineElementsSheet(QWidget* parent = nullptr);
    ~QXOutlineElementsSheet() override;

    QVStylesheet* stylesheet() const { return m_stylesheet.get(); }
    void setStylesheet(qv::RefPtr<QVStylesheet> stylesheet) { m_stylesheet = std::move(stylesheet); }
    // Builds the rows from a stored template (only its names and default styles are taken).
    void setOutlineTemplate(const qv::ValueArray& outlineTemplate);
    // The levels as stored: {"displayName", "defaultStyle", "level"} each.
    qv::ValueArray outlineTemplate() const;

    // The style sheet's styles of that heading level, in the sheet's order.
    QVStyleList stylesForLevel(qsizetype level) const;
    bool canAddTemplate() const { return m_levels.size() < MaximumLevels; }
    bool canRemoveTemplate() const { return !m_levels.isEmpty(); }
    // Appends a level when the style sheet has a style of its heading level; nothing otherwise.
    void addLevelTemplate();
    void removeLevelTemplate();
    // Chooses a level's style by its index in the level's styles.
    void setStyleOfLevel(qsizetype level, qsizetype styleIndex);
    void closeEditor();
    void beginSheetForWindow(QWidget* window, std::function<void(int returnCode)> completion);

    QTableWidget* tableView() const { return m_table; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* removeButton() const { return m_remove; }
    QPushButton* closeButton() const { return m_close; }

protected:
    // Escape and closing the window close the editor as its Close button does.
    void reject() override { closeEditor(); }

private:
    struct Level {
        QString level;
        QString displayName;
        QString defaultStyle;
        qv::RefPtr<QVStyle> defaultStyleRef;
        QVStyleList availableStyles;
    };
    static QString levelName(qsizetype index);
    void reloadTable();

    qv::RefPtr<QVStylesheet> m_stylesheet;
    QList<Level> m_levels;
    QTableWidget* m_table;
    QPushButton* m_add;
    QPushButton* m_remove;
    QPushButton* m_close;
    bool m_reloading { false };
};
