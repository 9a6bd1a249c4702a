/*
 * Gives the book inspectors their common frame: the pane layout, the controls bound to the
 * edition, and the reload that keeps them in step. A control has a refill, which copies a value
 * from the edition to the widget, and a handler, which writes the user's change back. reload runs
 * the refills with m_reloading set, so that handlers can tell a refill from an edit. Setting an
 * edition, undoing and redoing each reload a loaded view. Controls must be made before loadPanes
 * is called, because its closing reload fills them for the first time.
 */
#include "QuorvelApp/editors/pdfeditor/QXPDFEditionInspectorBase.h"

#include "QuorvelApp/editors/fileinspectors/QXFileInspectorSupport.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UndoManager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QScrollArea>

QXPDFEditionInspectorBase::QXPDFEditionInspectorBase() = default;

void QXPDFEditionInspectorBase::setUndoManager(qv::UndoManager* manager)
{
    qv::NotificationCenter& center = qv::NotificationCenter::defaultCenter();
    // Registrations for an earlier manager go first, so that its changes no longer cause reloads.
    // A null manager ends here with nothing observed.
    center.removeObserver(this);
    for (const QString& name : { qv::UndoManagerDidUndoChangeNotification, qv::UndoManagerDidRedoChangeNotification }) {
        if (!manager)
            break;
        center.addObserver(this, name, manager, [this](const qv::Notification&) {
            // Before the view is loaded there is nothing to refresh; loadPanes fills the controls
            // when it comes.
            if (isViewLoaded())
                reload();
        });
    }
}

QXPDFEditionInspectorBase::~QXPDFEditionInspectorBase()
{
    // The handlers capture this object, so they must not outlive it.
    qv::NotificationCenter::defaultCenter().removeObserver(this);
}

void QXPDFEditionInspectorBase::setDigitalEdition(QXPDFEdition* edition)
{
    // Stored before the reload, since the refills read the edition from here. Null is allowed and
    // shows empty controls.
    m_edition = qv::RefPtr<QXPDFEdition>(edition);
    if (isViewLoaded())
        reload();
}

void QXPDFEditionInspectorBase::reload()
{
    // This is a plain flag and not a count: a reload started by a refill would clear it while the
    // outer one is still running. A handler that reloads on a signal refills can raise must
    // therefore check isReloading first.
    m_reloading = true;
    for (const std::function<void()>& refill : m_refills)
        refill();
    m_reloading = false;
}

void QXPDFEditionInspectorBase::loadPanes(const QString& autosaveName, const QStringList& identifiers, QWidget* general, const QList<std::pair<QString, QWidget*>>& panes)
{
    QXFileInspectorSupport::seedExpandedPanes(autosaveName, identifiers);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(className());
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    m_inspectorView = new QXInspectorView;
    // The general view keeps the height of its contents; the panes follow right under it.
    general->setFixedHeight(general->sizeHint().height());
    m_inspectorView->addPlainView(general);
    // Stops at the shorter list: three panes with two identifiers add two panes.
    for (qsizetype index = 0; index < panes.size() && index < identifiers.size(); ++index) {
        // A pane's body is as high as its view is when added.
        panes[index].second->adjustSize();
        m_inspectorView->addInspectorPane(panes[index].second, panes[index].first, identifiers[index]);
    }
    // The stored open panes apply to the panes there are.
    m_inspectorView->setAutosaveName(autosaveName);
    m_inspectorView->layoutInspectorPanes();
    scroll->setWidget(m_inspectorView);
    setView(scroll);
    reload();
}

QFormLayout* QXPDFEditionInspectorBase::formOn(QWidget* pane)
{
    auto* form = new QFormLayout(pane);
    form->setContentsMargins(8, 6, 8, 8);
    // The inspector column is narrow: a field that does not fit beside its label goes under it, rather
    // than both being cut.
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    return form;
}

// Makes a number field for a length of the book in points, showing 0 without an edition. The
// comparison in its handler keeps an equal value from being written again.
QDoubleSpinBox* QXPDFEditionInspectorBase::editionPointsBox(const QString& name, NumberGetter getter, NumberSetter setter)
{
    auto* box = new QDoubleSpinBox;
    box->setObjectName(name);
    box->setRange(0, LargestInset);
    // The field rounds to one decimal: a stored 12.34 shows as 12.3. The refill does not write
    // that back, so the edition keeps 12.34 until the user changes the field.
    box->setDecimals(1);
    box->setSuffix(qv::localizedString(QStringLiteral(" pt")));
    // One change when the user is done typing, not one per digit.
    box->setKeyboardTracking(false);
    onReload([this, box, getter] { box->setValue(m_edition ? (m_edition.get()->*getter)() : 0); });
    QObject::connect(box, &QDoubleSpinBox::valueChanged, box, [this, getter, setter](double value) {
        if (m_edition && !isReloading() && (m_edition.get()->*getter)() != value)
            (m_edition.get()->*setter)(value);
    });
    return box;
}

QCheckBox* QXPDFEditionInspectorBase::editionCheckBox(const QString& title, const QString& name, SwitchGetter getter, SwitchSetter setter)
{
    auto* box = new QCheckBox(title);
    box->setObjectName(name);
    onReload([this, box, getter] { box->setChecked(m_edition && (m_edition.get()->*getter)()); });
    QObject::connect(box, &QCheckBox::toggled, box, [this, getter, setter](bool on) {
        // toggled also comes from the refill's setChecked, so without this check a reload would
        // start another.
        if (!m_edition || isReloading() || (m_edition.get()->*getter)() == on)
            return;
        (m_edition.get()->*setter)(on);
        // Other controls can depend on the switch; the side labels, for one, are asked of the
        // edition again.
        reload();
    });
    return box;
}

QWidget* QXPDFEditionInspectorBase::sidesPane(const Sides& sides)
{
    auto* pane = new QWidget;
    QFormLayout* form = formOn(pane);
    // Functions rather than texts, because the edition words the left and right labels and is
    // asked at each reload: "Inside" becomes "Inside:". The label getters are copied, since sides
    // may be gone by then. The order is that of sides.sides.
    const std::array<std::function<QString()>, 4> labels {
        [] { return qv::localizedString(QStringLiteral("Top:")); },
        [this, label = sides.leftLabel] { return m_edition ? qv::localizedString(QStringLiteral("%1:")).arg((m_edition.get()->*label)()) : QString(); },
        [] { return qv::localizedString(QStringLiteral("Bottom:")); },
        [this, label = sides.rightLabel] { return m_edition ? qv::localizedString(QStringLiteral("%1:")).arg((m_edition.get()->*label)()) : QString(); },
    };
    for (std::size_t index = 0; index < sides.sides.size(); ++index) {
        const Side& side = sides.sides[index];
        auto* label = new QLabel;
        form->addRow(label, editionPointsBox(QString::fromLatin1(side.name), side.getter, side.setter));
        onReload([label, text = labels[index]] { label->setText(text()); });
    }
    form->addRow(editionCheckBox(qv::localizedString(QString::fromLatin1(sides.mirrorTitle)), QString::fromLatin1(sides.mirrorName), sides.mirrorGetter, sides.mirrorSetter));
    return pane;
}

QComboBox* QXPDFEditionInspectorBase::pageSizeBox(const QString& name)
{
    auto* sizes = new QComboBox;
    sizes->setObjectName(name);
    onReload([this, sizes] {
        sizes->clear();
        if (!m_edition)
            return;
        const qv::Ref<QXPageSpecification> current = m_edition->undoablePageSize();
        for (const qv::Ref<QXPageSpecification>& size : m_edition->availablePageSizes()) {
            sizes->addItem(size->displayName());
            // The current size is found by identity, so an equal size held in another object does
            // not match.
            if (size.ptr() == current.ptr())
                sizes->setCurrentIndex(sizes->count() - 1);
        }
    });
    QObject::connect(sizes, &QComboBox::activated, sizes, [this](int index) {
        if (!m_edition)
            return;
        // The index counts in the list as it was at the last refill, so it is checked against the
        // list fetched now. Choosing the current size again writes nothing.
        const QList<qv::Ref<QXPageSpecification>> available = m_edition->availablePageSizes();
        if (index >= 0 && index < available.size() && available[index].ptr() != m_edition->undoablePageSize().ptr())
            m_edition->setUndoablePageSize(available[index]);
        // Shows what the edition now holds, also when nothing was written.
        reload();
    });
    return sizes;
}
