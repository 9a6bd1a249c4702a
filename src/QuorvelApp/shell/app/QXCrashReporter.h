#pragma once

// The crash reporter: offers the log of the program's last crash, lets the user describe what they were
// doing, shows exactly what would be sent, and sends it only when the user clicks Send: a form post over
// HTTPS to the address in the user default "QXCrashReportURL" (none is built in; without an https
// address Send stays disabled and nothing can leave). The user's home folder in the log is written "~".
//
// The answer (or the failure, with Try Again) is shown in an alert; then the window closes. The post
// goes through a transport that tests replace.

#include "QuorvelApp/shell/app/CrashReport.h"

#include "platform/ui/document/Document.h"
#include "platform/ui/window/WindowController.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>

#include <functional>
#include <optional>

inline const QString QXCrashReportURL = QStringLiteral("QXCrashReportURL");

class QXCrashReporter : public qv::WindowController {
public:
    struct Answer {
        std::optional<QString> error; // a transport failure's description
        QByteArray body;
    };
    using Transport = std::function<void(const QUrl& url, const QByteArray& body, std::function<void(const Answer&)> done)>;
    // The program's transport: QNetworkAccessManager, 60 seconds, no cache, no downgrade on redirects.
    static Transport networkTransport();

    explicit QXCrashReporter(QString crashLogPath, Transport transport = networkTransport());
    ~QXCrashReporter() override;

    void showWindow(QObject* sender = nullptr) override;
    // Reads the log; false (and no report) when it cannot be read.
    bool generateCrashReportWithContentsOfFile(const QString& path);

    const QString& crashLogPath() const { return m_crashLogPath; }
    const QString& crashLog() const { return m_crashLog; }
    const std::optional<CrashReport::Fields>& crashReport() const { return m_crashReport; }
    QString userDescription() const;
    bool isAnimating() const { return m_animating; }
    // The https address reports go to, or nothing.
    static std::optional<QUrl> submissionURL();
    // The text the window shows as what will be sent.
    QString reportPreview() const;

    void closeWithoutSending();
    void sendAndClose();
    // Sends the report (nothing without one or without an address); the outcome is shown in an alert.
    void postCrashReport();

    QPlainTextEdit* descriptionField() const { return m_description; }
    QPlainTextEdit* previewView() const { return m_preview; }
    QPushButton* sendButton() const { return m_send; }
    QLabel* addressLabel() const { return m_address; }

    QString className() const override { return QStringLiteral("QXCrashReporter"); }

protected:
    qv::Window* loadWindow() override;

private:
    void setAnimating(bool animating);
    void showAnswer(const Answer& answer);
    void refreshPreview();

    QString m_crashLogPath;
    Transport m_transport;
    QString m_crashLog;
    std::optional<CrashReport::Fields> m_crashReport;
    bool m_animating { false };
    QPointer<QPlainTextEdit> m_description;
    QPointer<QPlainTextEdit> m_preview;
    QPointer<QProgressBar> m_progress;
    QPointer<QPushButton> m_send;
    QPointer<QLabel> m_address;
};
