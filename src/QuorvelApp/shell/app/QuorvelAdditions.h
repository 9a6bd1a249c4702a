#pragma once

// What any code that holds only the application may ask of it; each call forwards to the application's
// delegate (QuorvelController), which registers itself while it lives.

#include "platform/foundation/Value.h"

#include <QUrl>

#include <optional>

class QuorvelController;

namespace QuorvelAdditions {

// The living application delegate, or null. Set by QuorvelController itself.
QuorvelController* applicationDelegate();
void setApplicationDelegate(QuorvelController* delegate);

// The delegate's `resolveURL`. A URL that is not chrome: comes back unchanged even when no delegate
// lives; a chrome: URL then resolves to nothing.
std::optional<QUrl> resolveURL(const QUrl& url);
// The delegate's plug-in classes; empty without a delegate.
qv::ValueDictionary pluginClasses();

} // namespace QuorvelAdditions
