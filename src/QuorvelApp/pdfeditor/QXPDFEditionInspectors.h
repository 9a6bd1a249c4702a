#pragma once

// The inspectors of a book open in its editor. The file inspector edits the book as a whole: its PDF
// properties (title, author, keywords, description), its page size (a listed size, or one chosen from
// the printer's papers) and its bleed, in points whatever the user's units. The format inspector edits
// the items selected in the editor (role, contents entry, template, template styles, the text
// substitutions, starting page and numbering) and the book's geometry (page size and orientation,
// margins, header and footer spacing). Every change goes through the undoable setters of the book and
// its items, one undo step each. Which panes are open is kept under
// "QXPDFEditionInspectorExpandedPanes" and "QXPDFEditionFormatInspectorExpandedPanes" (all open at
// first). Main thread only.

#include "QuorvelApp/pdfbook/QXPDFEdition.h"

#include "QVAppKit/window/inspectors/QXInspectorView.h"
#include "QVRDF/RDFResource.h"

#include "platform/foundation/Object.h"
#include "platform/ui/window/ViewController.h"

#include <QPointer>
#include <QStringList>

#include <functional>
#include <vector>

class QXPDFEditionEditor;
class QWidget;

inline const QString QXPDFEditionInspectorExpandedPanesKey = QStringLiteral("QXPDFEditionInspectorExpandedPanes");
inline const QString QXPDFEditionFormatInspectorExpandedPanesKey = QStringLiteral("QXPDFEditionFormatInspectorExpandedPanes");

// What both inspectors share: the pane stack in a scroll area and the controls refilled from the model.
class QXPDFEditionInspectorBase : public qv::ViewController {
public:
    // The controls follow undo and redo.
    QXPDFEditionInspectorBase();
    ~QXPDFEditionInspectorBase() override;

    QXInspectorView* inspectorView() const { return m_inspectorView; }
    // Every control shows the model's present value again.
    void reload();

protected:
    // Builds the stack: the general view on top, then the panes (title, identifier, view) in order.
    void loadPanes(const QString& autosaveName, const QStringList& identifiers, QWidget* general, const QList<std::pair<QString, QWidget*>>& panes);
    // Adds a refill of a control.
    void onReload(std::function<void()> refill) { m_refills.push_back(std::move(refill)); }
    // True while the controls are refilled: their signals then change nothing.
    bool isReloading() const { return m_reloading; }

private:
    QPointer<QXInspectorView> m_inspectorView;
    std::vector<std::function<void()>> m_refills;
    bool m_reloading { false };
};

class QXPDFEditionFileInspector final : public QXPDFEditionInspectorBase {
public:
    static QStringList paneIdentifiers();

    RDFResource* resource() const { return m_resource.get(); }
    void setResource(RDFResource* resource) { m_resource = qv::RefPtr<RDFResource>(resource); }
    QXPDFEdition* digitalEdition() const { return m_edition.get(); }
    void setDigitalEdition(QXPDFEdition* edition);
    // Runs the paper size picker as a sheet; a chosen paper becomes the page size (one undo step).
    void choosePageSize();

    QString className() const override { return QStringLiteral("QXPDFEditionFileInspector"); }

protected:
    void loadView() override;

private:
    QWidget* makePropertiesPane();
    QWidget* makePageSizePane();
    QWidget* makeBleedPane();

    qv::RefPtr<RDFResource> m_resource;
    qv::RefPtr<QXPDFEdition> m_edition;
};

class QXPDFEditionFormatInspector final : public QXPDFEditionInspectorBase {
public:
    static QStringList paneIdentifiers();
    // The role labels in book order, from the half-title page to the index.
    static QStringList availableLocalizedRoles();

    QXPDFEditionEditor* controller() const { return m_controller; }
    void setController(QXPDFEditionEditor* controller) { m_controller = controller; }
    QXPDFEdition* digitalEdition() const { return m_edition.get(); }
    void setDigitalEdition(QXPDFEdition* edition);
    // The items the controls edit: the editor's selection.
    QList<QXPDFEditionItem*> selectedItems() const;

    QString className() const override { return QStringLiteral("QXPDFEditionFormatInspector"); }

protected:
    void loadView() override;

private:
    QWidget* makeGeneralPane();
    QWidget* makeStylesPane();
    QWidget* makeTransformationsPane();
    QWidget* makePaginationPane();
    QWidget* makeMarginsPane();
    QWidget* makeHeaderFooterPane();
    // A check box over a boolean of every selected item.
    QWidget* itemCheckBox(const QString& title, const QString& name, bool (QXPDFEditionItem::*getter)() const, void (QXPDFEditionItem::*setter)(bool));

    QXPDFEditionEditor* m_controller { nullptr };
    qv::RefPtr<QXPDFEdition> m_edition;
};
