#pragma once

// Waits for the spelling guesses the shared checker was asked for: they are answered in the order asked,
// so once a guess asked now comes back, every earlier one has come, and any correction it allowed is made.

#include "platform/ui/textview/SpellChecker.h"

#include <QObject>
#include <QTest>

namespace qvtest {

// How long guesses may take: a new checker's guessing thread, at the lowest priority, first reads its
// dictionary, which takes long on a busy machine.
inline constexpr int GuessesTimeout = 30000;

// False when the guesses did not come in time.
[[nodiscard]] inline bool waitForPendingGuesses()
{
    QObject probe;
    bool answered = false;
    qv::SpellChecker::shared().requestGuesses(QStringLiteral("zzxq"), &probe, [&](const QStringList&) { answered = true; });
    return QTest::qWaitFor([&] { return answered; }, GuessesTimeout);
}

} // namespace qvtest
