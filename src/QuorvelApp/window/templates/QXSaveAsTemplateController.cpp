/*
 * Builds the form in which a template is named and classed, and turns its fields into a
 * destination path and a metadata dictionary. The constructor fills the pop-ups, and the caller
 * then adjusts them through the setters. Each change of the name field decides whether Save is
 * enabled. Save runs chooseAction, which checks the name again, settles the path and closes the
 * dialog with 1. After that the caller reads destinationURL and templateMetadata.
 */
#include "QuorvelApp/window/templates/QXSaveAsTemplateController.h"

#include "QuorvelApp/model/templates/TemplateLibrary.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/ui/panels/Alert.h"

#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// The order is the row order of the category pop-up, and categoryString uses the row as an index
// here, so the last entry must stay the fallback at 3.
const char* const categoryNames[] = { "Blank", "Fiction", "Scripts", "Other" };

} // namespace

QXSaveAsTemplateController::QXSaveAsTemplateController(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(qv::localizedString("Save as Template"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("templateName"));
    m_kind = new QComboBox;
    m_kind->setObjectName(QStringLiteral("templateKind"));
    m_category = new QComboBox;
    m_category->setObjectName(QStringLiteral("templateCategory"));
    for (const char* name : categoryNames)
        m_category->addItem(qv::localizedString(name));
    m_description = new QPlainTextEdit;
    m_description->setObjectName(QStringLiteral("templateDescription"));
    m_description->setMaximumHeight(90);
    form->addRow(qv::localizedString("Template name:"), m_name);
    form->addRow(qv::localizedString("Kind:"), m_kind);
    form->addRow(qv::localizedString("Category:"), m_category);
    form->addRow(qv::localizedString("Description:"), m_description);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton(qv::localizedString("Cancel"));
    m_save = new QPushButton(qv::localizedString("Save"));
    m_save->setObjectName(QStringLiteral("save"));
    m_save->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(m_save);
    layout->addLayout(buttons);
    QObject::connect(cancel, &QPushButton::clicked, this, [this] { cancelAction(); });
    QObject::connect(m_save, &QPushButton::clicked, this, [this] { static_cast<void>(chooseAction()); });
    // Typing and setTitle both arrive here, since setText also emits textChanged.
    QObject::connect(m_name, &QLineEdit::textChanged, this, [this] { m_save->setEnabled(isUsableName(title())); });
    // Besides storing the flag, this call fills the kind pop-up for the first time, so m_kind must
    // exist by now.
    setCanSaveTextFileTemplate(false);
    setCategory(1);
    // The name is still empty and no textChanged has fired, so the button needs its first state
    // set by hand.
    m_save->setEnabled(false);
    resize(460, 280);
}

void QXSaveAsTemplateController::setTitle(const QString& title) { m_name->setText(title); }

// Rebuilds the rows and selects the first one, so a kind chosen earlier is lost.
void QXSaveAsTemplateController::setCanSaveTextFileTemplate(bool can)
{
    m_canSaveTextFileTemplate = can;
    m_kind->clear();
    m_kind->addItems(templateOptions());
    m_kind->setCurrentIndex(0);
}

void QXSaveAsTemplateController::setCategory(int category) { m_category->setCurrentIndex(std::clamp(category, 0, 3)); }

// Judges the trimmed name, as title() returns it. Any leading dot is refused, so ".draft" fails
// while "draft.2" passes.
bool QXSaveAsTemplateController::isUsableName(const QString& name)
{
    const QString trimmed = name.trimmed();
    return !trimmed.isEmpty() && !trimmed.contains(u'/') && !trimmed.contains(QChar(0)) && trimmed != QLatin1String(".")
        && trimmed != QLatin1String("..") && !trimmed.startsWith(u'.');
}

QStringList QXSaveAsTemplateController::templateOptions() const
{
    QStringList options;
    if (m_canSaveTextFileTemplate)
        options << qv::localizedString("Text File Template");
    options << qv::localizedString("Project Template") << qv::localizedString("Book Template");
    return options;
}

// Without the text file row the others move up by one: row 1 is a project when text files are
// allowed, and a book template when not. No selection (-1) counts as a project.
int QXSaveAsTemplateController::templateTypeForRow(int row, bool canSaveTextFileTemplate)
{
    if (row == 0)
        return canSaveTextFileTemplate ? TextFileTemplate : ProjectTemplate;
    if (row == 1)
        return canSaveTextFileTemplate ? ProjectTemplate : BookTemplate;
    return row == 2 ? BookTemplate : ProjectTemplate;
}

int QXSaveAsTemplateController::templateType() const
{
    return templateTypeForRow(m_kind->currentIndex(), m_canSaveTextFileTemplate);
}

QString QXSaveAsTemplateController::categoryString() const
{
    const int index = category();
    return qv::localizedString(categoryNames[index >= 0 && index < 3 ? index : 3]);
}

qv::ValueDictionary QXSaveAsTemplateController::templateMetadata() const
{
    qv::ValueDictionary metadata;
    const QString description = m_description->toPlainText();
    if (!description.isEmpty())
        metadata.insert(QStringLiteral("description"), description);
    // The outline flag only counts for a text file template; for other kinds it is stored as
    // false.
    metadata.insert(QStringLiteral("showOutline"), templateType() == TextFileTemplate && m_showOutline);
    return metadata;
}

bool QXSaveAsTemplateController::chooseAction()
{
    if (!isUsableName(title()))
        return false;
    const QString root = TemplateLibrary::templatesFolder();
    if (root.isEmpty())
        return false;
    // The folder carries the localized category name, the same text the pop-up shows.
    const QString folder = root + u'/' + categoryString();
    if (!QDir().mkpath(folder))
        return false;
    const int type = templateType();
    const QString extension = type == TextFileTemplate ? textFileExtension : type == BookTemplate ? bookExtension
                                                                                                  : projectExtension;
    const QString path = folder + u'/' + title() + u'.' + extension;
    // The extension is part of the path, so "Novel" saved as a project does not collide with a
    // book template called "Novel".
    if (QFileInfo::exists(path)) {
        qv::Alert alert;
        alert.setMessageText(qv::localizedString("Replace Existing Template?"));
        alert.setInformativeText(qv::localizedString("A template with this name already exists. Click Replace to replace that template with this one."));
        alert.addButtonWithTitle(qv::localizedString("Replace"));
        alert.addButtonWithTitle(qv::localizedString("Cancel"));
        if (alert.runModal() != qv::AlertFirstButtonReturn)
            return false;
    }
    // Set before done(), which emits the dialog's finished signals at once; a handler may already
    // read the URL.
    m_destinationURL = QUrl::fromLocalFile(path);
    done(1);
    return true;
}
