#pragma once

// The preferences window: a toolbar with one selectable item per pane, the selected pane's view as the
// window's content, the window sized to that view, and the last selected pane remembered across launches
// in the user default "QXSelectedPreferencePaneIndentifier" (the key's spelling is the stored one).
//
// Panes are added before the window is first asked for; the toolbar takes its items from the list at
// that moment. Make with qv::make; main thread only.

#include "QuorvelApp/shell/preferences/QXPreferencePaneProtocol.h"

#include "platform/ui/document/Document.h"
#include "platform/ui/views/Toolbar.h"
#include "platform/ui/window/ViewController.h"
#include "platform/ui/window/WindowController.h"

#include <QActionGroup>
#include <QHash>
#include <QPointer>
#include <QStackedWidget>
#include <QStringList>

inline const QString QXSelectedPreferencePaneIndentifier = QStringLiteral("QXSelectedPreferencePaneIndentifier");

class QXPreferencesController : public qv::WindowController, public qv::ToolbarDelegate {
public:
    static inline const QString ToolbarIdentifier = QStringLiteral("com.quorvel.preferences");

    QXPreferencesController();
    ~QXPreferencesController() override;

    // The pane must answer QXPreferencePaneProtocol.
    void addPreferencePaneExtension(const qv::Ref<qv::ViewController>& pane);
    const QStringList& paneIdentifiers() const { return m_paneIdentifiers; }
    QXPreferencePaneProtocol* paneForIdentifier(const QString& identifier) const;

    QString selectedPaneIdentifier() const { return m_selectedPaneIdentifier; }
    void setSelectedPaneIdentifier(const QString& identifier);
    // The view shown while the window changes size.
    QWidget* emptyView() const { return m_emptyView; }
    // Whether the window has been set up (from then on pane switches of a shown window may animate).
    bool loaded() const { return m_loaded; }
    // Gives the content this size, the window's top edge staying where it is.
    void resizeWindowToSize(QSize size, bool animate);

    qv::ToolbarItem* toolbarItemForItemIdentifier(qv::Toolbar& toolbar, const QString& identifier, bool willBeInserted) override;
    QStringList toolbarAllowedItemIdentifiers(qv::Toolbar&) override { return m_paneIdentifiers; }
    QStringList toolbarDefaultItemIdentifiers(qv::Toolbar&) override { return m_paneIdentifiers; }

    QString className() const override { return QStringLiteral("QXPreferencesController"); }

protected:
    qv::Window* loadWindow() override;
    void windowDidLoad() override;

private:
    void toolbarItemAction(QObject* sender);
    void showContent(QWidget* view);

    QStringList m_paneIdentifiers;
    QHash<QString, qv::Ref<qv::ViewController>> m_panesByIndentifier;
    QString m_selectedPaneIdentifier;
    QPointer<QWidget> m_emptyView;
    QPointer<QStackedWidget> m_content;
    QPointer<QActionGroup> m_selectableItems;
    bool m_loaded { false };
};
