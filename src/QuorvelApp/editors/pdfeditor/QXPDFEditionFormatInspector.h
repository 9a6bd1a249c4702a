#pragma once

// The format inspector of a book open in its editor: the items selected in the editor (role, contents
// entry, template, the template's styles and the style map of a single item, the text substitutions,
// starting page and numbering) and the book's geometry (page size and orientation, margins, header and
// footer spacing). A change of an item control applies to every selected item whose value differs. Which
// panes are open is kept under "QXPDFEditionFormatInspectorExpandedPanes" (all open at first). Main
// thread only.

#include "QuorvelApp/editors/pdfeditor/QXPDFEditionInspectorBase.h"

#include <functional>

class QXPDFEditionEditor;
class QXPDFEditionStyleMapTable;

inline const QString QXPDFEditionFormatInspectorExpandedPanesKey = QStringLiteral("QXPDFEditionFormatInspectorExpandedPanes");

class QXPDFEditionFormatInspector final : public QXPDFEditionInspectorBase {
public:
    static QStringList paneIdentifiers();
    // The role labels in book order, from the half-title page to the index.
    static QStringList availableLocalizedRoles();

    QXPDFEditionEditor* controller() const { return m_controller; }
    void setController(QXPDFEditionEditor* controller) { m_controller = controller; }
    // The items the controls edit: the editor's selection.
    QList<QXPDFEditionItem*> selectedItems() const;
    // The Styles pane's rows, once the view is loaded.
    QXPDFEditionStyleMapTable* styleMapTable() const { return m_styleMap; }

    QString className() const override { return QStringLiteral("QXPDFEditionFormatInspector"); }

protected:
    void loadView() override;

private:
    // The (title, value) choices of a pop-up, asked again at each refill.
    using Choices = std::function<QList<std::pair<QString, QString>>()>;

    QWidget* makeGeneralPane();
    QWidget* makeStylesPane();
    QWidget* makeTransformationsPane();
    QWidget* makePaginationPane();
    QWidget* makeHeaderFooterPane();
    QWidget* makeOrientationButtons();
    // A check box over a boolean of every selected item.
    QWidget* itemCheckBox(const QString& title, const QString& name, bool (QXPDFEditionItem::*getter)() const, void (QXPDFEditionItem::*setter)(bool));
    // A pop-up over a string of every selected item, showing the first one's.
    QComboBox* itemChoiceBox(const QString& name, Choices choices, std::function<QString(const QXPDFEditionItem&)> getter,
        std::function<void(QXPDFEditionItem&, const QString&)> setter);
    // Applies the value to every selected item whose value differs.
    template<typename V, typename Getter, typename Setter>
    void changeSelectedItems(Getter getter, Setter setter, const V& value);

    QXPDFEditionEditor* m_controller { nullptr };
    QXPDFEditionStyleMapTable* m_styleMap { nullptr };
};
