/*
 * Stands in for an editor with a centred, word-wrapped message label, created the first time the
 * pane asks for its view. Text and colours can change before or after that moment: the setters
 * skip a missing label, and creating it applies the current message and theme. The file inspector
 * is looked up from the represented item and the project, and the reference to it is kept here.
 */
#include "QuorvelApp/editors/factory/QXUnsupportedResourceController.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/editors/factory/PaneItemLeafWatcher.h"
#include "QuorvelApp/editors/fileinspectors/QXFileInspectors.h"

#include "QVAppKit/views/themes/QXTheme.h"
#include "QVAppKit/views/themes/QXThemeKeys.h"
#include "QVAppKit/views/themes/QXThemeRegistry.h"
#include "QVAppKit/views/workspace/QXHistoryViewController.h"

#include "platform/ui/window/ViewController.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/NotificationCenter.h"

#include <QLabel>

QXUnsupportedResourceController::QXUnsupportedResourceController()
{
    qv::NotificationCenter::defaultCenter().addObserver(this, QXThemeDidChangeNotification, nullptr,
        [this](const qv::Notification& notice) { themeDidChange(notice.userInfo.value(QXThemeChangedKeyKey).toString()); });
}

QXUnsupportedResourceController::~QXUnsupportedResourceController()
{
    // The observer's lambda captures this, so it must be removed before the object goes.
    qv::NotificationCenter::defaultCenter().removeObserver(this);
    // The label may already have been deleted with a parent widget. The QPointer is null then, and
    // deleting null does nothing.
    delete m_view.data();
}

QString QXUnsupportedResourceController::displayedMessage() const
{
    return m_message.isEmpty() ? qv::localizedString(QStringLiteral("An editor is not available for this item.")) : m_message;
}

void QXUnsupportedResourceController::setMessage(const QString& message)
{
    m_message = message;
    if (m_view)
        m_view->setText(displayedMessage());
}

QWidget* QXUnsupportedResourceController::historyContentView()
{
    if (!m_view) {
        m_view = new QLabel;
        m_view->setAlignment(Qt::AlignCenter);
        m_view->setWordWrap(true);
        m_view->setMargin(24);
        m_view->setAutoFillBackground(true);
        // Stores the same message again, but now that the label exists this also puts the text
        // into it.
        setMessage(m_message);
        updateAppearance();
    }
    return m_view;
}

void QXUnsupportedResourceController::historyViewControllerDidNavigateToItem(QXHistoryViewController& pane, QXHistoryItem&)
{
    m_leafWatcher.watch(*this, pane);
}

void QXUnsupportedResourceController::updateAppearance()
{
    if (!m_view)
        return;
    const QXTheme& theme = QXThemeRegistry::currentTheme();
    QPalette palette = m_view->palette();
    const QColor background = theme.storyboardBackgoundColor();
    palette.setColor(QPalette::Window, background);
    // Keeps the text readable on either kind of background: a lightness of 0.2 gives white text,
    // while 0.5 or 0.9 gives dark grey.
    palette.setColor(QPalette::WindowText, background.lightnessF() < 0.5 ? QColor(Qt::white) : QColor(0x40, 0x40, 0x40));
    m_view->setPalette(palette);
}

void QXUnsupportedResourceController::themeDidChange(const QString& changedKey)
{
    static const QStringList repaintingKeys { QXThemeStoryboardBackgroundKey, QXThemeStoryboardBackgroundColorKey, QXThemeStoryboardBackgroundImagePathKey,
        QXThemeStoryboardBackgroundShouldUseImageKey, QXThemeDarkModeKey, QXThemeAllKeysChangedKey };
    if (repaintingKeys.contains(changedKey))
        updateAppearance();
}

void QXUnsupportedResourceController::setDocument(QuorvelDocument* document)
{
    m_document = qv::WeakPtr<QuorvelDocument>(document);
}

qv::ViewController* QXUnsupportedResourceController::fileInspectorForController(QXInspectorController& panel)
{
    QuorvelDocument* project = m_document.get();
    // The cast gives null when the represented object is no RDFResource, and the lookup then
    // returns no inspector, as it does without a project.
    return QXFileInspectors::inspectorForResource(panel, project, dynamic_cast<RDFResource*>(representedObject().objectPointer()), project ? &project->undoManager() : nullptr, m_fileInspector);
}
