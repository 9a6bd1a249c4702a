/*
 * Builds a form once from the option descriptions in an action's bundle and keeps the result, be
 * it a widget or null. Parameter values pass into the controls while the form is built and come
 * back through `setOption` when a control changes. The handlers hold the action's bare address, so
 * the action must outlive the view.
 */
#include "actions/frame/QVActionOptionsView.h"

#include "QVWP/actions/QVAction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

QVActionOptionsView::~QVActionOptionsView()
{
    delete m_view.data();
}

QWidget* QVActionOptionsView::view(QVAction& action)
{
    if (m_made)
        return m_view;
    // Set before anything is built, so that an answer of null is remembered too and the options
    // are not walked again.
    m_made = true;
    auto* view = new QWidget;
    auto* form = new QFormLayout(view);
    for (const qv::Value& option : action.bundle().options) {
        const qv::ValueDictionary description = option.toDictionary();
        const QString key = description.value(QStringLiteral("key")).toString();
        const QString type = description.value(QStringLiteral("type")).toString();
        const QString label = description.value(QStringLiteral("summary")).toString();
        const qv::Value current = action.parameters().value(key);
        QVAction* target = &action;
        // A list of values leads to a pop-up whatever the type says; an option with neither values
        // nor a known type gets no row.
        if (const qv::ValueArray values = description.value(QStringLiteral("values")).toArray(); !values.isEmpty()) {
            auto* popup = new QComboBox;
            popup->setObjectName(key);
            for (const qv::Value& value : values)
                popup->addItem(value.toDictionary().value(QStringLiteral("title")).toString(), qint64(value.toDictionary().value(QStringLiteral("value")).toInteger()));
            // A parameter that matches no choice gives -1, raised to 0, so the first choice is
            // shown; the handler is connected afterwards, so showing it does not write the option.
            popup->setCurrentIndex(std::max(0, popup->findData(qint64(current.toInteger()))));
            QObject::connect(popup, &QComboBox::currentIndexChanged, popup, [target, key, popup](int) { target->setOption(key, popup->currentData().toLongLong()); });
            form->addRow(label + QLatin1Char(':'), popup);
        } else if (type == QLatin1String("boolean")) {
            auto* box = new QCheckBox(label);
            box->setObjectName(key);
            box->setChecked(current.toBool());
            QObject::connect(box, &QCheckBox::toggled, box, [target, key](bool on) { target->setOption(key, on); });
            form->addRow(box);
        } else if (type == QLatin1String("string")) {
            auto* field = new QLineEdit(current.toString());
            field->setObjectName(key);
            QObject::connect(field, &QLineEdit::textEdited, field, [target, key](const QString& text) { target->setOption(key, text); });
            form->addRow(label + QLatin1Char(':'), field);
        }
    }
    if (form->rowCount() == 0) {
        delete view;
        return nullptr;
    }
    view->adjustSize();
    m_view = view;
    return m_view;
}
