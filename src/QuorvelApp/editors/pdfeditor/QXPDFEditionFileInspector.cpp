/*
 * Builds the panes that edit a PDF book as a whole: its metadata, page size and bleed. loadView
 * makes the widgets and gives them refills through onReload; loadPanes in the base class ends with
 * a reload, which fills them from the edition. Edits travel the other way, from a widget's signal
 * to an undoable setter of the edition. A printer's paper arrives through the callback of a sheet
 * and is followed by a reload, so that the widgets show it.
 */
#include "QuorvelApp/editors/pdfeditor/QXPDFEditionFileInspector.h"

#include "QuorvelApp/editors/pdfview/QXPaperSizePicker.h"

#include "platform/foundation/LocalizedString.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

QStringList QXPDFEditionFileInspector::paneIdentifiers()
{
    // loadPanes pairs these with the panes by position, so their order is that of the list in
    // loadView: properties, page size, bleed.
    return { QStringLiteral("com.quorvel.inspector.pdf.file.propertiesPane"), QStringLiteral("com.quorvel.inspector.pdf.file.pageSizePane"),
        QStringLiteral("com.quorvel.inspector.pdf.file.bleedPane") };
}

void QXPDFEditionFileInspector::loadView()
{
    auto* general = new QLabel;
    general->setObjectName(QStringLiteral("bookTitle"));
    general->setContentsMargins(8, 6, 8, 6);
    onReload([this, general] { general->setText(m_resource ? m_resource->title() : QString()); });
    // sidesPane labels the sides by position, so they must stay in the order top, left, bottom,
    // right.
    const Sides bleed {
        { { { "topBleed", &QXPDFEdition::undoableTopBleed, &QXPDFEdition::setUndoableTopBleed },
            { "leftBleed", &QXPDFEdition::undoableLeftBleed, &QXPDFEdition::setUndoableLeftBleed },
            { "bottomBleed", &QXPDFEdition::undoableBottomBleed, &QXPDFEdition::setUndoableBottomBleed },
            { "rightBleed", &QXPDFEdition::undoableRightBleed, &QXPDFEdition::setUndoableRightBleed } } },
        &QXPDFEdition::leftBleedLabel, &QXPDFEdition::rightBleedLabel, "Mirror bleed on facing pages", "mirrorBleed",
        &QXPDFEdition::undoableShouldMirrorBleed, &QXPDFEdition::setUndoableShouldMirrorBleed
    };
    loadPanes(QXPDFEditionInspectorExpandedPanesKey, paneIdentifiers(), general,
        { { qv::localizedString(QStringLiteral("PDF Properties")), makePropertiesPane() }, { qv::localizedString(QStringLiteral("Page Size")), makePageSizePane() },
            { qv::localizedString(QStringLiteral("Bleed")), sidesPane(bleed) } });
}

QWidget* QXPDFEditionFileInspector::makePropertiesPane()
{
    auto* pane = new QWidget;
    QFormLayout* form = formOn(pane);
    using Getter = std::optional<QString> (QXPDFEdition::*)() const;
    using Setter = void (QXPDFEdition::*)(std::optional<QString>);
    // The handlers copy the member pointers out of this table, which is gone once the pane is
    // built.
    const struct {
        const char* label;
        const char* name;
        Getter getter;
        Setter setter;
    } fields[] = {
        { "Title:", "title", &QXPDFEdition::undoableTitle, &QXPDFEdition::setUndoableTitle },
        { "Author:", "author", &QXPDFEdition::undoableAuthor, &QXPDFEdition::setUndoableAuthor },
        { "Keywords:", "keywords", &QXPDFEdition::undoableKeywords, &QXPDFEdition::setUndoableKeywords },
        { "Description:", "description", &QXPDFEdition::undoableDescription, &QXPDFEdition::setUndoableDescription },
    };
    for (const auto& field : fields) {
        auto* edit = new QLineEdit;
        edit->setObjectName(QString::fromLatin1(field.name));
        form->addRow(qv::localizedString(QString::fromLatin1(field.label)), edit);
        onReload([this, edit, getter = field.getter] { edit->setText(digitalEdition() ? (digitalEdition()->*getter)().value_or(QString()) : QString()); });
        // editingFinished also comes when the field merely loses focus, so an unchanged text is
        // not written again. A missing value counts as empty text: leaving an unset author blank
        // writes nothing, while clearing "Draft" from the title stores an empty string rather than
        // no value.
        QObject::connect(edit, &QLineEdit::editingFinished, edit, [this, edit, getter = field.getter, setter = field.setter] {
            QXPDFEdition* edition = digitalEdition();
            if (!edition || isReloading() || (edition->*getter)().value_or(QString()) == edit->text())
                return;
            (edition->*setter)(edit->text());
        });
    }
    return pane;
}

QWidget* QXPDFEditionFileInspector::makePageSizePane()
{
    auto* pane = new QWidget;
    QFormLayout* form = formOn(pane);
    auto* choose = new QPushButton(qv::localizedString(QStringLiteral("Choose Paper…")));
    choose->setObjectName(QStringLiteral("choosePageSize"));
    form->addRow(qv::localizedString(QStringLiteral("Size:")), pageSizeBox(QStringLiteral("pageSize")));
    form->addRow(QString(), choose);
    QObject::connect(choose, &QPushButton::clicked, choose, [this] { choosePageSize(); });
    return pane;
}

void QXPDFEditionFileInspector::choosePageSize()
{
    if (!digitalEdition() || !inspectorView())
        return;
    auto* picker = new QXPaperSizePicker(inspectorView()->window());
    picker->setAttribute(Qt::WA_DeleteOnClose);
    // The answer may come after this method has returned, when the inspector or the picker is
    // gone; hence the weak pointers, and the edition is asked for again.
    picker->beginSheetForWindow(inspectorView()->window(), [self = qv::WeakPtr<QXPDFEditionFileInspector>(this), picker = QPointer<QXPaperSizePicker>(picker)](int code) {
        if (!self || !picker || code != 1 || !picker->selectedPageSpecification() || !self->digitalEdition())
            return;
        const QXPaperSpecification& paper = *picker->selectedPageSpecification();
        const QMarginsF& margins = paper.unprintableMargins;
        // QMarginsF lists left first but the insets start at the top, so the sides are picked by
        // name: top 18, left 12, bottom 20 and right 14 become { 18, 12, 20, 14 }.
        self->digitalEdition()->setUndoablePageSize(qv::make<QXPageSpecification>(paper.pageSize, paper.displayName, QXEdgeInsets { margins.top(), margins.left(), margins.bottom(), margins.right() }));
        self->reload();
    });
}
