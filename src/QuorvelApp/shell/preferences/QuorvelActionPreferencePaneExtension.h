#pragma once

// The Plugins preferences pane: the converter choices of the action registry (which importer and which
// exporter serves each file type), shown through the registry's own preferences view and refreshed each
// time the pane is about to show.

#include "QuorvelApp/shell/preferences/QXPreferencePaneProtocol.h"

#include "platform/ui/window/ViewController.h"

class QVActionPreferencesController;

class QuorvelActionPreferencePaneExtension : public qv::ViewController, public QXPreferencePaneProtocol {
public:
    explicit QuorvelActionPreferencePaneExtension(QVActionPreferencesController& converters);

    QWidget* preferencePaneView() override { return view(); }
    QIcon preferencePaneImage() override;
    QString preferencePaneTooltip() override { return tooltipForTitle(preferencePaneTitle()); }
    QString preferencePaneIdentifier() override { return QStringLiteral("com.quorvel.preferencepane.plugins"); }
    QString preferencePaneTitle() override { return qv::localizedString("Plugins"); }
    QString preferencePaneLabel() override { return preferencePaneTitle(); }
    void willDisplayPreferencePane() override;

    QString className() const override { return QStringLiteral("QuorvelActionPreferencePaneExtension"); }

protected:
    void loadView() override;

private:
    qv::Ref<QVActionPreferencesController> m_converters;
};
