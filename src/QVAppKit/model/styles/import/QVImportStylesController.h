#pragma once

// The sheet that takes paragraph styles over from another document: an open panel first asks for an
// RTF file or a project file ("rtf", "quorv"), whose style sheet is read; then the sheet lists that
// sheet's paragraph styles for the writer to choose from, with a switch for whether chosen styles replace
// the text's styles of the same name. OK ends the sheet with 1, Cancel (and Escape) with 0; the caller
// imports `selectedStyles` into its style sheet.
//
// A project is read without unpacking it (QVZipArchive): its text "story.xml" when it has one, else its
// first text ("*.xml"). A file that cannot be read, is damaged or holds no styles shows the sheet with an
// empty list and the reason above it.

#include "QVWP/stylesheets/QVStylesheet.h"

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

class QVImportStylesController : public QDialog {
public:
    explicit QVImportStylesController(QWidget* parent = nullptr);
    ~QVImportStylesController() override;

    // The file types the open panel offers.
    static QStringList fileExtensions() { return { QStringLiteral("rtf"), QStringLiteral("quorv") }; }
    // The style sheet of an RTF file or a project file.
    [[nodiscard]] static qv::Result<qv::Ref<QVStylesheet>> readStylesheetOfFile(const QString& path);

    bool replaceDuplicateStyles() const { return m_replaceDuplicateStyles; }
    void setReplaceDuplicateStyles(bool replace);
    // Every style of the chosen file's sheet, in its order; the list offers the paragraph styles.
    const QVStyleList& availableStyles() const { return m_availableStyles; }
    void setAvailableStyles(const QVStyleList& styles);
    QVStylesheet* stylesheet() const { return m_stylesheet.get(); }
    void setStylesheet(qv::RefPtr<QVStylesheet> stylesheet);
    static bool isOffered(const QVStyle& style);
    // The offered styles the writer chose (all of them to begin with), in the list's order.
    QVStyleList selectedStyles() const;
    // Why the chosen file gave no styles; empty when it gave some.
    QString errorMessage() const;

    // Reads the file's styles into the list (an empty list and the reason when it cannot).
    void loadStylesFromFile(const QString& path);
    // The open panel on `window`, then this sheet there; `completion` gets the code of whichever ended
    // the import (the panel's when it was cancelled).
    void beginImportStylesModalForWindow(QWidget* window, std::function<void(int returnCode)> completion);
    void doOKAction();
    void doCancelAction();
    void reject() override { doCancelAction(); }

    QListWidget* styleList() const { return m_list; }
    QCheckBox* replaceSwitch() const { return m_replaceSwitch; }
    QLabel* errorLabel() const { return m_error; }
    QPushButton* okButton() const { return m_okButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

private:
    void showError(const QString& message);

    bool m_replaceDuplicateStyles { false };
    QVStyleList m_availableStyles;
    QVStyleList m_offered;
    qv::RefPtr<QVStylesheet> m_stylesheet;
    QLabel* m_error;
    QListWidget* m_list;
    QCheckBox* m_replaceSwitch;
    QPushButton* m_okButton;
    QPushButton* m_cancelButton;
};
