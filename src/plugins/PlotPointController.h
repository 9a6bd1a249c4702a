#pragma once

// The plot point sheet.

#include "plugins/StorySheetController.h"

#include "platform/foundation/LocalizedString.h"

class PlotPointController final : public StorySheetController {
public:
    QString className() const override { return QStringLiteral("PlotPointController"); }

protected:
    QString untitledTitle() const override { return qv::localizedString(QStringLiteral("Untitled Plot Point")); }
};
