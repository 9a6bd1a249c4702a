#pragma once

// The setting sheet: the common sheet behaviour alone.

#include "plugins/StorySheetController.h"

#include "platform/foundation/LocalizedString.h"

class SettingController final : public StorySheetController {
public:
    QString className() const override { return QStringLiteral("SettingController"); }

protected:
    QString untitledTitle() const override { return qv::localizedString(QStringLiteral("Untitled Setting")); }
};
