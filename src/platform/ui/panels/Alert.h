#pragma once

// An alert: a message, an informative text, buttons, and optionally a suppression check box ("Do not
// show this message again"), a help button and an accessory view; run as an application-modal dialog
// or as a sheet on a window.
//
// Buttons are added in order of importance; the first is the default (Return) and answers
// AlertFirstButtonReturn (1000), the second 1001, the third 1002 and so on. A button titled "Cancel"
// also answers Escape. An alert without buttons gets one "OK" button. The suppression button's state is
// read after the alert ends (`suppressionButton()->isChecked()`); the help button calls the help
// handler and leaves the alert open.

#include "platform/ui/panels/Sheet.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QAbstractButton;
class QCheckBox;
class QMessageBox;
class QPushButton;
class QWidget;

namespace qv {

class Error;

inline constexpr int AlertFirstButtonReturn = 1000;
inline constexpr int AlertSecondButtonReturn = 1001;
inline constexpr int AlertThirdButtonReturn = 1002;

enum class AlertStyle { Warning = 0,
    Informational = 1,
    Critical = 2 };

class Alert {
public:
    Alert();
    ~Alert();
    // An alert that shows an error: its description as the message, its failure reason (or recovery
    // suggestion) as the informative text, and an OK button.
    static std::unique_ptr<Alert> alertWithError(const Error& error);

    QString messageText() const;
    void setMessageText(const QString& text);
    QString informativeText() const;
    void setInformativeText(const QString& text);
    AlertStyle alertStyle() const { return m_style; }
    void setAlertStyle(AlertStyle style);

    QPushButton* addButtonWithTitle(const QString& title);
    const QList<QPushButton*>& buttons() const { return m_buttons; }

    bool showsSuppressionButton() const { return m_suppressionButton != nullptr; }
    void setShowsSuppressionButton(bool shows);
    // The check box, made on first use, titled "Do not show this message again" unless retitled.
    QCheckBox* suppressionButton();

    void setShowsHelp(bool shows);
    void setHelpHandler(std::function<void()> handler) { m_helpHandler = std::move(handler); }
    void setAccessoryView(QWidget* view);

    // Runs the alert until a button ends it; answers the button's return code.
    int runModal();
    // Shows the alert as a sheet on `window` and returns at once; `completion` gets the return code.
    void beginSheetModalForWindow(QWidget* window, SheetCompletion completion);

    // The dialog (for tests and for callers that place it). A sheet keeps a reference to the alert:
    // keep the alert alive until its completion has run.
    QMessageBox* window() const;

private:
    void prepare();
    int returnCodeOfButton(QAbstractButton* button) const;

    QPointer<QMessageBox> m_box;
    QList<QPushButton*> m_buttons;
    QCheckBox* m_suppressionButton { nullptr };
    QPushButton* m_helpButton { nullptr };
    std::function<void()> m_helpHandler;
    AlertStyle m_style { AlertStyle::Warning };
};

} // namespace qv
