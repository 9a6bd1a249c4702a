#pragma once

// The sheet that asks which style takes the place of a style being deleted from the text. The caller
// sets the style being deleted and the candidates; the first candidate starts selected. The answer is
// the last selected candidate (in list order). OK (enabled while a candidate is selected) ends the sheet
// with 1, Cancel (and Escape) with 0.

#include "platform/foundation/Object.h"

#include <QDialog>

#include <functional>

class QLabel;
class QListWidget;
class QPushButton;
class QVStyle;

class QVDeleteStyleController : public QDialog {
public:
    explicit QVDeleteStyleController(QWidget* parent = nullptr);
    ~QVDeleteStyleController() override;

    const QList<qv::Ref<QVStyle>>& replacementStyles() const { return m_replacementStyles; }
    void setReplacementStyles(const QList<qv::Ref<QVStyle>>& styles);
    QVStyle* deleteStyle() const { return m_deleteStyle.get(); }
    void setDeleteStyle(qv::RefPtr<QVStyle> style);
    // The last selected candidate; null when none is selected.
    QVStyle* replacementStyle() const;

    void okButtonClicked();
    void cancelButtonClicked();
    void reject() override { cancelButtonClicked(); }

    // Shows the sheet on `window`; `completion` gets 1 or 0 when it ends.
    void beginSheetForWindow(QWidget* window, std::function<void(int returnCode)> completion);

    QLabel* messageLabel() const { return m_message; }
    QListWidget* replacementList() const { return m_list; }
    QPushButton* okButton() const { return m_okButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

private:
    void updateMessage();

    QList<qv::Ref<QVStyle>> m_replacementStyles;
    qv::RefPtr<QVStyle> m_deleteStyle;
    QLabel* m_message;
    QListWidget* m_list;
    QPushButton* m_okButton;
    QPushButton* m_cancelButton;
};
