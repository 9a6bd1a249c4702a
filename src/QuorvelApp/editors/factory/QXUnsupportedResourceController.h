#pragma once

// The content controller an editor pane shows for an item no editor can show (yet): it represents the
// item (or nothing) and carries a message for the user ("An editor is not available for this item."
// unless the factory says more), shown centred on the theme's storyboard background, which follows the
// theme while the placeholder lives. The inspector panel gets the item's file inspector from it (for a
// story sheet, whose own editor is not built, the sheet file inspector). An item that gains or loses its
// children (a text whose outline is turned on) may have an editor now: the pane shows it afresh.

#include "QuorvelApp/editors/factory/PaneItemLeafWatcher.h"

#include "QVAppKit/window/inspectors/QXInspectorProvider.h"
#include "QVAppKit/views/workspace/QXHistoryViewControllerClient.h"
#include "QVAppKit/views/workspace/QXViewController.h"

#include <QPointer>
#include <QString>

class QLabel;
class QuorvelDocument;

class QXUnsupportedResourceController : public QXViewController, public QXHistoryViewControllerClient, public QXInspectorProvider {
public:
    QXUnsupportedResourceController();
    ~QXUnsupportedResourceController() override;

    const QString& message() const { return m_message; }
    void setMessage(const QString& message);
    // What the view shows: the message, or the default text without one.
    QString displayedMessage() const;

    QWidget* historyContentView() override;
    void historyViewControllerDidNavigateToItem(QXHistoryViewController& pane, QXHistoryItem& item) override;

    // The project of the item (unowned), for its file inspector.
    void setDocument(QuorvelDocument* document);
    qv::ViewController* fileInspectorForController(QXInspectorController& panel) override;
    qv::ViewController* formatInspectorForController(QXInspectorController&) override { return nullptr; }
    void willShowInspector(qv::ViewController&) override { }
    void willHideInspector(qv::ViewController*) override { }
    quint64 supportedInspectorTypes() const override { return QXFileInspectorType; }
    // The background from the current theme: its storyboard background colour.
    void updateAppearance();
    // A theme change of the key: the storyboard keys, dark mode and all keys repaint; others change nothing.
    void themeDidChange(const QString& changedKey);

    QString className() const override { return QStringLiteral("QXUnsupportedResourceController"); }

private:
    QString m_message;
    QPointer<QLabel> m_view;
    qv::WeakPtr<QuorvelDocument> m_document;
    qv::RefPtr<qv::ViewController> m_fileInspector;
    PaneItemLeafWatcher m_leafWatcher;
};
