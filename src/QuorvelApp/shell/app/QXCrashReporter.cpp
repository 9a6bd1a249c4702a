/*
 * Shows the last crash log with the report made from it and sends that report when the user
 * agrees. showWindow reads the log, builds the window and fills the preview; Send leads to
 * postCrashReport, which passes the form body to the transport, and the answer comes back through
 * showAnswer, which retries or closes. An unset m_crashReport means there is nothing to send, and
 * m_animating marks a report under way. refreshPreview derives the Send button's state from both
 * and from the configured address, so it must run after each change.
 */
#include "QuorvelApp/shell/app/QXCrashReporter.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/RegularFile.h"
#include "platform/foundation/UserDefaultsController.h"
#include "platform/ui/panels/Alert.h"
#include "platform/ui/window/Window.h"

#include <QDir>
#include <QHBoxLayout>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// 4 MiB, or 4,194,304 bytes: the limit given to the file read, since the whole log is held in
// memory and shown in the preview.
constexpr qint64 MaximumCrashLogSize = 4 * 1024 * 1024;

QNetworkAccessManager& network()
{
    // Never deleted, so its destructor cannot run after the application object is gone at exit.
    static QNetworkAccessManager* manager = new QNetworkAccessManager; // kept for the life of the process
    return *manager;
}

} // namespace

QXCrashReporter::Transport QXCrashReporter::networkTransport()
{
    return [](const QUrl& url, const QByteArray& body, std::function<void(const Answer&)> done) {
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        // Redirects are followed, but not from https to http, so the log is not passed on
        // unencrypted.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        // In milliseconds: after 60 seconds without data the request is aborted, which still emits
        // finished, so the caller gets its answer.
        request.setTransferTimeout(60000);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
        QNetworkReply* reply = network().post(request, body);
        QObject::connect(reply, &QNetworkReply::finished, reply, [reply, done] {
            Answer answer;
            // An answer of the server, whatever its status, counts as received.
            if (reply->error() != QNetworkReply::NoError && reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isNull())
                answer.error = reply->errorString();
            answer.body = reply->readAll();
            // This runs inside the reply's own signal, so the reply may only be deleted later,
            // from the event loop.
            reply->deleteLater();
            done(answer);
        });
    };
}

QXCrashReporter::QXCrashReporter(QString crashLogPath, Transport transport)
    : m_crashLogPath(std::move(crashLogPath))
    , m_transport(std::move(transport))
{
}

QXCrashReporter::~QXCrashReporter() = default;

std::optional<QUrl> QXCrashReporter::submissionURL()
{
    const QUrl url(qv::UserDefaultsController::sharedUserDefaultsController().valueForValuesKey(QXCrashReportURL).toString());
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return std::nullopt;
    return url;
}

// On a failed read the earlier log and report stay as they were; on success both are replaced
// together, so they always belong to the same file.
bool QXCrashReporter::generateCrashReportWithContentsOfFile(const QString& path)
{
    const qv::Result<QByteArray> data = qv::RegularFile::read(path, MaximumCrashLogSize);
    if (!data)
        return false;
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(*data);
    // Latin-1 gives every byte a character, so a log with broken UTF-8 is still readable, though
    // its non-ASCII letters may look wrong.
    if (decoder.hasError())
        text = QString::fromLatin1(*data);
    // The home folder is replaced before parsing, so the fields made from the log are free of it
    // too.
    m_crashLog = CrashReport::withoutHomeFolder(text, QDir::homePath());
    m_crashReport = CrashReport::parseCrashLog(m_crashLog);
    return true;
}

void QXCrashReporter::showWindow(QObject* sender)
{
    // The result can be ignored: if no report was made, the preview says so and Send stays
    // disabled.
    static_cast<void>(generateCrashReportWithContentsOfFile(m_crashLogPath));
    // Must come before refreshPreview, which returns at once while there is no preview box.
    window();
    refreshPreview();
    qv::WindowController::showWindow(sender);
}

qv::Window* QXCrashReporter::loadWindow()
{
    auto* window = new qv::Window;
    window->setTitle(qv::localizedString("Crash Report"));
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    auto* heading = new QLabel(qv::localizedString("Quorvel quit unexpectedly the last time it ran."));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);
    layout->addWidget(new QLabel(qv::localizedString("You can send this report to help us find the problem. Nothing is sent unless you click Send.")));
    layout->addWidget(new QLabel(qv::localizedString("What were you doing when it happened?")));
    m_description = new QPlainTextEdit;
    m_description->setObjectName(QStringLiteral("userDescription"));
    m_description->setMaximumHeight(90);
    layout->addWidget(m_description);
    layout->addWidget(new QLabel(qv::localizedString("This is exactly what will be sent:")));
    m_preview = new QPlainTextEdit;
    m_preview->setObjectName(QStringLiteral("reportPreview"));
    m_preview->setReadOnly(true);
    m_preview->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(m_preview, 1);
    m_address = new QLabel;
    m_address->setObjectName(QStringLiteral("reportAddress"));
    m_address->setWordWrap(true);
    layout->addWidget(m_address);
    auto* buttons = new QHBoxLayout;
    m_progress = new QProgressBar;
    // An empty range makes the bar a busy indicator, as the transport reports no progress.
    m_progress->setRange(0, 0);
    m_progress->setMaximumWidth(120);
    m_progress->hide();
    auto* dontSend = new QPushButton(qv::localizedString("Don’t Send"));
    dontSend->setObjectName(QStringLiteral("closeWithoutSending"));
    m_send = new QPushButton(qv::localizedString("Send"));
    m_send->setObjectName(QStringLiteral("sendAndClose"));
    buttons->addWidget(m_progress);
    buttons->addStretch();
    buttons->addWidget(dontSend);
    buttons->addWidget(m_send);
    layout->addLayout(buttons);
    window->setContentView(content);
    window->resize(640, 560);
    // Connected after all the widgets exist, because refreshPreview uses m_address and m_send
    // without checking them. Each connection has its widget as context and ends with it.
    QObject::connect(m_description, &QPlainTextEdit::textChanged, m_description, [this] { refreshPreview(); });
    QObject::connect(dontSend, &QPushButton::clicked, dontSend, [this] { closeWithoutSending(); });
    QObject::connect(m_send, &QPushButton::clicked, m_send, [this] { sendAndClose(); });
    return window;
}

// Before the window is built there is no text box, and the description is empty.
QString QXCrashReporter::userDescription() const { return m_description ? m_description->toPlainText() : QString(); }

QString QXCrashReporter::reportPreview() const
{
    if (!m_crashReport)
        return qv::localizedString("The crash log could not be read; there is nothing to send.");
    QString preview;
    for (const auto& [name, value] : *m_crashReport) {
        // Joins description and log in the same way as CrashReport::formBody; the two must change
        // together, or the window would show something other than what is sent.
        if (name == QLatin1String("Extra"))
            preview += name + QStringLiteral(":\n") + QStringLiteral("%1\n\n%2").arg(userDescription(), m_crashLog) + u'\n';
        else
            preview += name + QStringLiteral(": ") + value + u'\n';
    }
    return preview;
}

void QXCrashReporter::refreshPreview()
{
    if (!m_preview)
        return;
    m_preview->setPlainText(reportPreview());
    const std::optional<QUrl> address = submissionURL();
    m_address->setText(address ? qv::localizedString("The report goes to %1.").arg(address->toString())
                               : qv::localizedString("No address for crash reports is set, so this report cannot be sent."));
    // Send needs an address, a report that could be made and no transfer under way.
    m_send->setEnabled(address.has_value() && m_crashReport.has_value() && !m_animating);
}

void QXCrashReporter::setAnimating(bool animating)
{
    m_animating = animating;
    if (m_progress)
        m_progress->setVisible(animating);
    // Refreshes the Send button as well: disabled when sending starts, enabled again when the
    // answer is in.
    refreshPreview();
}

void QXCrashReporter::closeWithoutSending() { close(); }

void QXCrashReporter::sendAndClose() { postCrashReport(); }

void QXCrashReporter::postCrashReport()
{
    const std::optional<QUrl> address = submissionURL();
    // Checked here as well as on the button, because Try Again calls this directly and the address
    // may have changed since.
    if (!m_crashReport || !address || m_animating)
        return;
    const QByteArray body = CrashReport::formBody(*m_crashReport, userDescription(), m_crashLog);
    // Set before the transport is called: one that answers at once would otherwise clear the flag
    // first and leave it set for good.
    setAnimating(true);
    qv::WeakPtr<QXCrashReporter> weak(this);
    m_transport(*address, body, [weak](const Answer& answer) {
        // Answers arrive on the main thread's event loop; the window may be gone by then.
        if (QXCrashReporter* reporter = weak.get()) {
            // Cleared before the answer is shown, since postCrashReport refuses to start while the
            // flag is set and a retry would do nothing.
            reporter->setAnimating(false);
            reporter->showAnswer(answer);
        }
    });
}

void QXCrashReporter::showAnswer(const Answer& answer)
{
    qv::Alert alert;
    if (answer.error) {
        qWarning().noquote() << QStringLiteral("WARNING: Connection failed! Error - %1 %2").arg(*answer.error, submissionURL().value_or(QUrl()).toString());
        alert.setMessageText(qv::localizedString("An error occurred while sending your report"));
        alert.setInformativeText(*answer.error);
        alert.addButtonWithTitle(qv::localizedString("Try Again"));
        alert.addButtonWithTitle(qv::localizedString("Close"));
        if (alert.runModal() == qv::AlertFirstButtonReturn) {
            qv::WeakPtr<QXCrashReporter> weak(this);
            // The retry waits for the event loop, so it starts after this function has returned
            // and its alert is gone; repeated failures therefore do not nest. The weak pointer
            // covers a reporter deleted in between.
            QTimer::singleShot(0, [weak] {
                if (QXCrashReporter* reporter = weak.get())
                    reporter->postCrashReport();
            });
            // Skips the close below, so the window and the typed description are still there for
            // the next attempt.
            return;
        }
    } else {
        alert.setMessageText(qv::localizedString("We have received your crash report."));
        alert.setInformativeText(QString::fromUtf8(answer.body));
        alert.addButtonWithTitle(qv::localizedString("Close"));
        static_cast<void>(alert.runModal()); // only Close
    }
    // Reached when the report was received and when the user gives up after an error.
    close();
}
