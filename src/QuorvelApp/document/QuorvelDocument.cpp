/*
 * Sets up and tears down a project document and answers basic questions about its working copy.
 * The constructor subscribes to two notifications and resets the sessions; initWithType() then
 * reads the default template if one is set. The working-copy path is shared state: while it is
 * empty, containsPath() answers false and settingsDirectory() a null string. The alert presenter
 * belongs to the process, not to one document.
 */
#include "QuorvelApp/document/QuorvelDocument.h"

#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

static qv::ClassRegistration<QuorvelDocument> registration(QStringLiteral("QuorvelDocument"));

// What other parts post and the document listens to.
static const QString CloseTemplatePickersNotification = QStringLiteral("CloseTemplatePickers");
static const QString QXThemeDidChangeNotification = QStringLiteral("QXThemeDidChangeNotification");

namespace {

QuorvelDocument::AlertPresenter& alertPresenter()
{
    static QuorvelDocument::AlertPresenter presenter = [](const QString& message, const QString& informativeText) {
        QMessageBox box(QMessageBox::Warning, message, message, QMessageBox::Ok);
        box.setInformativeText(informativeText);
        box.setWindowModality(Qt::ApplicationModal);
        box.exec();
    };
    return presenter;
}

} // namespace

QuorvelDocument::QuorvelDocument()
{
    qv::NotificationCenter& center = qv::NotificationCenter::defaultCenter();
    // Both callbacks capture this, so the destructor has to remove them before the object goes.
    center.addObserver(this, CloseTemplatePickersNotification, nullptr, [this](const qv::Notification&) { closeTemplatePickers(); });
    center.addObserver(this, QXThemeDidChangeNotification, nullptr, [this](const qv::Notification&) { themeDidChange(); });
    resetSessions();
    // A virtual call in a constructor runs this class's own version, not an override in a derived
    // class.
    instantiatePlugins();
}

QuorvelDocument::~QuorvelDocument()
{
    qv::NotificationCenter::defaultCenter().removeObserver(this);
    closeAllOpenURLs();
}

QStringList QuorvelDocument::readableTypes()
{
    return { QVProjectDocumentType };
}

QUrl QuorvelDocument::defaultTemplateURL()
{
    qv::UserDefaults& defaults = qv::UserDefaults::standardUserDefaults();
    if (defaults.integerForKey(QVDocumentTemplateOption) != 1)
        return {};
    const QString path = defaults.stringForKey(QVDocumentTemplatePath);
    if (!path.isEmpty() && QFileInfo(path).isFile())
        return QUrl::fromLocalFile(path);
    // Only the option is reset and the path stays, so the file is not looked for again until the
    // option is back at 1.
    defaults.setInteger(0, QVDocumentTemplateOption);
    return {};
}

void QuorvelDocument::initWithType(const QString& type)
{
    setFileType(type);
    const QUrl templateURL = defaultTemplateURL();
    if (templateURL.isEmpty())
        return;
    readFromURL(templateURL, type, nullptr); // a template that fails leaves the window to ask for another
    // Without a new identifier, projects made from one template would all carry the template's.
    resetDocumentUUID();
}

bool QuorvelDocument::containsPath(const QString& path) const
{
    if (m_temporaryDirectory.isEmpty() || path.isEmpty())
        return false;
    // Cleaning works on the text alone: "/w/Novel/../x" becomes "/w/x", which is outside
    // "/w/Novel"; symbolic links are not resolved.
    const QString root = QDir::cleanPath(m_temporaryDirectory);
    const QString cleaned = QDir::cleanPath(path);
    return cleaned == root || cleaned.startsWith(root + QLatin1Char('/'));
}

void QuorvelDocument::updateChangeCount(qv::DocumentChangeType change)
{
    // Cleared before the base class runs, so whatever that sets off already sees the working copy
    // as out of date.
    m_temporaryFileUpdated = false;
    qv::Document::updateChangeCount(change);
}

QStringList QuorvelDocument::imageUTIs()
{
    // An empty list counts as not made yet, so setting an empty one brings these defaults back.
    if (m_imageUTIs.isEmpty())
        m_imageUTIs = { QStringLiteral("public.png"), QStringLiteral("public.jpeg"), QStringLiteral("public.tiff"),
            QStringLiteral("com.compuserve.gif"), QStringLiteral("com.microsoft.bmp"), QStringLiteral("org.webmproject.webp") };
    return m_imageUTIs;
}

QStringList QuorvelDocument::textUTIs()
{
    return m_textUTIs;
}

void QuorvelDocument::setPrintInfo(const qv::Ref<qv::DocumentPrintInfo>& printInfo)
{
    qv::Document::setPrintInfo(printInfo);
    qv::NotificationCenter::defaultCenter().post(QXDocumentDidChangePrintInfo, this, { { QStringLiteral("printInfo"), qv::Value(printInfo) } });
}

void QuorvelDocument::setAlertPresenter(AlertPresenter presenter)
{
    alertPresenter() = std::move(presenter);
}

void QuorvelDocument::presentAlert(const QString& message, const QString& informativeText)
{
    // An empty presenter turns the alerts off.
    if (alertPresenter())
        alertPresenter()(message, informativeText);
}

QString QuorvelDocument::settingsDirectory() const
{
    if (m_temporaryDirectory.isEmpty())
        return {};
    const QString path = m_temporaryDirectory + QStringLiteral("/settings");
    // mkdir() makes a single level, so the working copy itself must already exist.
    if (!QFileInfo(path).isDir())
        QDir().mkdir(path);
    return path;
}

bool QuorvelDocument::writeDigitalEdition(qv::Object&, const QUrl&, qv::Error* error)
{
    qv::setError(error, errorForCode(QuorvelDocumentError::TextConversion));
    return false;
}

bool QuorvelDocument::readFromScrivenerURL(const QUrl&, qv::Error* error)
{
    qv::setError(error, errorForCode(QuorvelDocumentError::TemporaryDirectory));
    return false;
}
