#pragma once

// What both inspectors of a book share: the pane stack in a scroll area, the book they edit, controls
// refilled from the model (after every change, undo and redo), and the makers of the controls both
// use over the book's own values: a points field, a switch, the four sides of an inset with their
// mirror switch, and the page-size pop-up. Every control change goes through an undoable setter of the
// book, one undo step each, and only when the value differs. Main thread only.

#include "QuorvelApp/model/pdfbook/QXPDFEdition.h"

#include "QVAppKit/window/inspectors/QXInspectorView.h"

#include "platform/foundation/Forward.h"
#include "platform/foundation/Object.h"
#include "platform/ui/window/ViewController.h"

#include <QPointer>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QWidget;

class QXPDFEditionInspectorBase : public qv::ViewController {
public:
    using NumberGetter = double (QXPDFEdition::*)() const;
    using NumberSetter = void (QXPDFEdition::*)(double);
    using SwitchGetter = bool (QXPDFEdition::*)() const;
    using SwitchSetter = void (QXPDFEdition::*)(bool);
    // One side of an inset (bleed or margin): the field's name and the book's value.
    struct Side {
        const char* name;
        NumberGetter getter;
        NumberSetter setter;
    };
    // The four sides, top, left, bottom and right; the left and right labels, which name the inside and
    // outside while the pages are mirrored; and the mirror switch.
    struct Sides {
        std::array<Side, 4> sides;
        QString (QXPDFEdition::*leftLabel)() const;
        QString (QXPDFEdition::*rightLabel)() const;
        const char* mirrorTitle;
        const char* mirrorName;
        SwitchGetter mirrorGetter;
        SwitchSetter mirrorSetter;
    };

    QXPDFEditionInspectorBase();
    ~QXPDFEditionInspectorBase() override;

    QXPDFEdition* digitalEdition() const { return m_edition.get(); }
    void setDigitalEdition(QXPDFEdition* edition);
    // The controls follow undo and redo of the book's project (its undo manager; null: none).
    void setUndoManager(qv::UndoManager* manager);
    QXInspectorView* inspectorView() const { return m_inspectorView; }
    // Every control shows the model's present value again.
    void reload();

    // Bleed, margins and spacing are typed in points, up to two inches.
    static constexpr double LargestInset = 144;

protected:
    // Builds the stack: the general view on top, then the panes (title, identifier, view) in order.
    void loadPanes(const QString& autosaveName, const QStringList& identifiers, QWidget* general, const QList<std::pair<QString, QWidget*>>& panes);
    // Adds a refill of a control.
    void onReload(std::function<void()> refill) { m_refills.push_back(std::move(refill)); }
    // True while the controls are refilled: their signals then change nothing.
    bool isReloading() const { return m_reloading; }

    // A pane's form, with the inspectors' spacing.
    static QFormLayout* formOn(QWidget* pane);
    // A field in points over a number of the book.
    QDoubleSpinBox* editionPointsBox(const QString& name, NumberGetter getter, NumberSetter setter);
    // A check box over a switch of the book; every control is refilled after a change (labels depend on
    // switches).
    QCheckBox* editionCheckBox(const QString& title, const QString& name, SwitchGetter getter, SwitchSetter setter);
    // A pane of the four sides of an inset and its mirror switch.
    QWidget* sidesPane(const Sides& sides);
    // The book's page-size choice among the sizes it offers.
    QComboBox* pageSizeBox(const QString& name);

private:
    qv::RefPtr<QXPDFEdition> m_edition;
    QPointer<QXInspectorView> m_inspectorView;
    std::vector<std::function<void()>> m_refills;
    bool m_reloading { false };
};
