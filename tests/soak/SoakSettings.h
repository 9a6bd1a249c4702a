#pragma once

// How long and on what the soak writes, from its environment (scripts/soak and the ctests set it):
// QV_SOAK_MINUTES of writing (2), QV_SOAK_SEED of the random writer (1), QV_SOAK_WORDS of the generated
// novel (500,000). QV_SOAK_PLANT_SHEET_VALUE_DROP=1 makes every save leave one sheet value out of the
// file, so that the soak's own ctest shows it catches such a loss; nothing in the program reads it.

#include <QtGlobal>

#include <chrono>

namespace soak {

struct SoakSettings {
    std::chrono::milliseconds writing { std::chrono::minutes(2) };
    quint32 seed { 1 };
    qint64 words { 500000 };
    bool plantSheetValueDrop { false };

    static SoakSettings fromEnvironment()
    {
        SoakSettings settings;
        bool ok = false;
        if (const double minutes = qEnvironmentVariable("QV_SOAK_MINUTES").toDouble(&ok); ok && minutes > 0)
            settings.writing = std::chrono::milliseconds(qint64(minutes * 60000));
        if (const quint32 seed = qEnvironmentVariable("QV_SOAK_SEED").toUInt(&ok); ok)
            settings.seed = seed;
        if (const qint64 words = qEnvironmentVariable("QV_SOAK_WORDS").toLongLong(&ok); ok && words > 0)
            settings.words = words;
        settings.plantSheetValueDrop = qEnvironmentVariable("QV_SOAK_PLANT_SHEET_VALUE_DROP") == QStringLiteral("1");
        return settings;
    }
};

} // namespace soak
