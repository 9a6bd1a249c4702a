#pragma once

// The sheet that asks for the display name of a new style. OK is enabled only for a name the style sheet
// does not have yet (compared exactly, case-sensitive; an empty name never). The check box "Apply style
// on creation" is the user default `QVApplyStyleOnCreateKey`, not a field of the sheet, so it stays as
// the user left it. OK ends the sheet with 1, Cancel (and Escape) with 0.

#include "QVWP/styles/QVStyle.h"
#include "platform/foundation/Object.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QVStyle;
class QVStylesheet;

inline const QString QVApplyStyleOnCreateKey = QStringLiteral("QVApplyStyleOnCreate");

class QVCreateStyleController : public QDialog {
public:
    explicit QVCreateStyleController(QWidget* parent = nullptr);
    ~QVCreateStyleController() override;

    const QString& styleDisplayName() const { return m_styleDisplayName; }
    // Stores the name (and shows it in the field) and decides whether it may be used.
    void setStyleDisplayName(const QString& name);
    bool styleDisplayNameIsUnique() const { return m_styleDisplayNameIsUnique; }
    void setStyleDisplayNameIsUnique(bool unique);
    // The style the new one is based on and the sheet that receives it (set by the caller).
    QVStyle* style() const { return m_style.get(); }
    void setStyle(qv::RefPtr<QVStyle> style) { m_style = std::move(style); }
    QVStylesheet* stylesheet() const { return m_stylesheet.get(); }
    // Also checks the name again against the new sheet.
    void setStylesheet(qv::RefPtr<QVStylesheet> stylesheet);

    // The user default; no storage of its own.
    bool applyOnCreation() const;
    void setApplyOnCreation(bool apply);

    void okButtonClicked();
    void cancelButtonClicked();
    void reject() override { cancelButtonClicked(); }

    // Shows the sheet on `window`; `completion` gets 1 or 0 when it ends.
    void beginSheetForWindow(QWidget* window, std::function<void(int returnCode)> completion);

    QLineEdit* nameField() const { return m_nameField; }
    QCheckBox* applySwitch() const { return m_applySwitch; }
    QPushButton* okButton() const { return m_okButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void updateUniqueness();
    void endWithCode(int code);

    QString m_styleDisplayName;
    qv::RefPtr<QVStyle> m_style;
    qv::RefPtr<QVStylesheet> m_stylesheet;
    bool m_styleDisplayNameIsUnique { false };
    QLineEdit* m_nameField;
    QCheckBox* m_applySwitch;
    QPushButton* m_okButton;
    QPushButton* m_cancelButton;
};
