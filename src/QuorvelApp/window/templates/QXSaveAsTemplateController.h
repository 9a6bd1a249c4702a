#pragma once

// The Save as Template sheet: the user names the template, picks its kind (a text file when the caller
// allows it, a project, or a book template) and category, and describes it. Save works out the file in the category's
// folder of the Templates folder (made when missing), asks before an existing template of that name and
// kind is replaced, and ends with 1; the caller then writes the template and its sidecar. The sheet
// writes nothing itself.
//
// The name becomes a file name: a name that is empty, or holds a folder separator or only dots, cannot
// be saved (Save stays disabled), so a template always lies directly in its category's folder.

#include "platform/foundation/Value.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QUrl>

class QXSaveAsTemplateController : public QDialog {
public:
    enum TemplateType { TextFileTemplate = 0,
        ProjectTemplate = 1,
        BookTemplate = 2 };

    explicit QXSaveAsTemplateController(QWidget* parent = nullptr);

    // Set by the caller before the sheet is shown.
    void setTitle(const QString& title);
    void setCanSaveTextFileTemplate(bool can);
    void setCategory(int category);
    void setShowOutline(bool showOutline) { m_showOutline = showOutline; }
    QString textFileExtension { QStringLiteral("xml") };
    QString projectExtension { QStringLiteral("quorv") };
    QString bookExtension { QStringLiteral("qbt") };

    QString title() const { return m_name->text().trimmed(); }
    static bool isUsableName(const QString& name);
    QStringList templateOptions() const;
    // The kind of the chosen row: 0 text file, 1 project, 2 book template.
    int templateType() const;
    static int templateTypeForRow(int row, bool canSaveTextFileTemplate);
    // 0 "Blank", 1 "Fiction", 2 "Scripts", anything else "Other".
    int category() const { return m_category->currentIndex(); }
    QString categoryString() const;
    qv::ValueDictionary templateMetadata() const;
    const QUrl& destinationURL() const { return m_destinationURL; }

    // Save: false while the sheet stays open (no usable name, the folder cannot be made, replacing declined).
    bool chooseAction();
    void cancelAction() { done(0); }

    QLineEdit* nameField() { return m_name; }
    QComboBox* kindPopUp() { return m_kind; }
    QComboBox* categoryPopUp() { return m_category; }
    QPlainTextEdit* descriptionField() { return m_description; }
    QPushButton* saveButton() { return m_save; }

private:
    bool m_canSaveTextFileTemplate { false };
    bool m_showOutline { false };
    QUrl m_destinationURL;
    QPointer<QLineEdit> m_name;
    QPointer<QComboBox> m_kind;
    QPointer<QComboBox> m_category;
    QPointer<QPlainTextEdit> m_description;
    QPointer<QPushButton> m_save;
};
