/*
 * Connects a project item to an image view inside a scroll area. setRepresentedObject() turns the
 * item into a URL, checks it against the file filter and has the image view load it; the status
 * bar placards later read size and type back from that view. The filter is consulted only at that
 * moment, so it has to be set before the item. Theme notices reach updateAppearance() until the
 * destructor unregisters.
 */
#include "QuorvelApp/editors/imageviewer/QXImageController.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/editors/fileinspectors/QXFileInspectors.h"
#include "QuorvelApp/editors/imageviewer/QXCGImageView.h"

#include "QVAppKit/views/statusbar/QXPlacardView.h"
#include "QVAppKit/views/statusbar/QXStatusOptions.h"
#include "QVAppKit/views/themes/QXTheme.h"
#include "QVAppKit/views/themes/QXThemeRegistry.h"
#include "QVRDF/RDFResource.h"

#include "platform/ui/window/ViewController.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/NotificationCenter.h"

#include <QDebug>
#include <QFileInfo>
#include <QLocale>
#include <QScrollArea>

QXImageController::QXImageController()
{
    m_view = new QScrollArea;
    m_view->setFrameShape(QFrame::NoFrame);
    // With this on, the scroll area stretches the image view to the viewport but not below its
    // minimum size. That is what makes a fitted image follow the window and a zoomed one scroll.
    m_view->setWidgetResizable(true);
    m_view->setAlignment(Qt::AlignCenter);
    m_imageView = new QXCGImageView;
    m_view->setWidget(m_imageView);
    updateAppearance();
    qv::NotificationCenter::defaultCenter().addObserver(this, QXThemeDidChangeNotification, nullptr,
        [this](const qv::Notification& notice) { themeDidChange(notice.userInfo.value(QXThemeChangedKeyKey).toString()); });
}

QXImageController::~QXImageController()
{
    // The observer's closure holds this object, so it must go before the widgets it reaches are
    // deleted.
    qv::NotificationCenter::defaultCenter().removeObserver(this);
    // Guarded pointers turn null when a widget was deleted elsewhere, so nothing is deleted twice.
    // The image view goes with the scroll area that owns it.
    for (const QPointer<QXPlacardView>& placard : std::as_const(m_placards))
        delete placard.data();
    delete m_view.data();
}

QString QXImageController::title() const
{
    const auto* item = dynamic_cast<const RDFResource*>(representedObject().objectPointer());
    return item ? item->title() : QString();
}

void QXImageController::setRepresentedObject(const qv::Value& object)
{
    QXViewController::setRepresentedObject(object);
    const auto* item = dynamic_cast<const RDFResource*>(object.objectPointer());
    if (!item) {
        m_imageView->setImage(QImage());
        m_imageURL = QUrl();
        return;
    }
    // The picture the item names, unless its file is gone (or may not be read): then the file of the item.
    const auto readable = [this](const QUrl& url) {
        if (!m_fileFilter || m_fileFilter(url))
            return true;
        qWarning().noquote() << QStringLiteral("WARNING: the image viewer does not read %1: it lies outside the project").arg(url.toDisplayString());
        return false;
    };
    const QString icon = item->valueForKey(QStringLiteral("icon")).toString();
    QUrl url = icon.isEmpty() ? QUrl() : QUrl(icon);
    if (url.isEmpty() || (url.isLocalFile() && !QFileInfo::exists(url.toLocalFile())) || !readable(url))
        url = QUrl(item->stringValue());
    m_imageURL = url;
    // The fallback may be a different URL, so it is checked as well. m_imageURL is already set, so
    // imageURL() also reports a refused file while the view is cleared.
    if (url.isEmpty() || !readable(url)) {
        m_imageView->setImage(QImage());
        return;
    }
    static_cast<void>(m_imageView->setImageURL(url)); // a file without image leaves the view as it was (logged)
}

QWidget* QXImageController::historyContentView() { return m_view; }

void QXImageController::setDocument(QuorvelDocument* document)
{
    m_document = qv::WeakPtr<QuorvelDocument>(document);
}

qv::ViewController* QXImageController::fileInspectorForController(QXInspectorController& panel)
{
    // The weak pointer gives null once the document is gone, and then the inspector gets neither
    // project nor undo manager.
    QuorvelDocument* project = m_document.get();
    return QXFileInspectors::inspectorForResource(panel, project, dynamic_cast<RDFResource*>(representedObject().objectPointer()), project ? &project->undoManager() : nullptr, m_fileInspector);
}

QString QXImageController::byteCountString(qint64 bytes)
{
    if (bytes <= 0)
        return qv::localizedString(QStringLiteral("Zero KB"));
    if (bytes == 1)
        return qv::localizedString(QStringLiteral("1 byte"));
    if (bytes < 1000)
        return qv::localizedString(QStringLiteral("%1 bytes")).arg(bytes);
    const QLocale locale;
    // Units are decimal and chosen before rounding: 1500 bytes give 2 KB, 999,600 still count as
    // KB and round to 1000, and 1,340,000 give 1.3 MB.
    if (bytes < 1000 * 1000)
        return qv::localizedString(QStringLiteral("%1 KB")).arg(locale.toString(qRound64(bytes / 1000.0)));
    if (bytes < qint64(1000) * 1000 * 1000)
        return qv::localizedString(QStringLiteral("%1 MB")).arg(locale.toString(bytes / 1e6, 'f', 1));
    return qv::localizedString(QStringLiteral("%1 GB")).arg(locale.toString(bytes / 1e9, 'f', 2));
}

QXPlacardView* QXImageController::placardWithIdentifier(const QString& identifier, const QString& title)
{
    // The reference points into the hash, so a new placard is stored at once. A null entry means
    // it was not made yet or was deleted elsewhere; otherwise the placard of that identifier is
    // reused, retitled and resized.
    QPointer<QXPlacardView>& placard = m_placards[identifier];
    if (!placard) {
        placard = new QXPlacardView;
        placard->setName(identifier);
    }
    placard->setTitle(title);
    placard->sizeToFit();
    return placard;
}

QXPlacardView* QXImageController::placardForOption(const QString& option)
{
    if (option == QXStatusOptionStats)
        return placardWithIdentifier(QXStatusOptionStats, byteCountString(m_imageView->fileSize().value_or(0)));
    // Both options share the placard stored under the kind identifier, so asking for both returns
    // the same pointer.
    if (option == QXStatusOptionSelectionInfo || option == QXStatusOptionKind)
        return placardWithIdentifier(QXStatusOptionKind, m_imageView->fileType());
    if (option == QXStatusOptionShortcuts || option == QXStatusOptionNone)
        return nullptr;
    qWarning().noquote() << QStringLiteral("Unknown image status option %1").arg(option);
    return nullptr;
}

std::optional<QList<QXPlacardView*>> QXImageController::statusBarItemsForView(QXToolbarStatusView& view)
{
    return QXPlacardsForOptions(view, QXStatusOptions::defaultImageOptions(), [this](const QString& option) { return placardForOption(option); });
}

void QXImageController::updateAppearance()
{
    const QXTheme& theme = QXThemeRegistry::currentTheme();
    // The picture when the theme uses one and it can be read, else the colour.
    const QImage pattern = theme.imageBackgoundShouldUseImage() ? theme.backgroundImageForKey(QXThemeImageBackgroundImagePathKey) : QImage();
    m_imageView->setBackgroundPattern(pattern);
    m_imageView->setBackgroundColor(theme.imageBackgroundColor());
    // The scroll area's own palette gets the same colour, so that parts the image view does not
    // cover match it.
    QPalette palette = m_view->palette();
    palette.setColor(QPalette::Window, theme.imageBackgroundColor());
    m_view->setPalette(palette);
}

void QXImageController::themeDidChange(const QString& changedKey)
{
    // A theme setting that affects the background has to be listed here, or an open viewer keeps
    // its old look until a listed key changes.
    static const QStringList keys { QXThemeAllKeysChangedKey, QXThemeDarkModeKey, QXThemeImageBackgroundColorKey, QXThemeImageBackgroundImagePathKey,
        QXThemeImageBackgroundShouldUseImageKey };
    if (keys.contains(changedKey))
        updateAppearance();
}
