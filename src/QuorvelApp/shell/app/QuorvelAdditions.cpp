/*
 * Keeps one process-wide pointer to the application delegate and passes chrome: lookups and
 * plug-in class requests through it, with a fallback for when it is null.
 */
#include "QuorvelApp/shell/app/QuorvelAdditions.h"

#include "QuorvelApp/model/resources/ChromeResolver.h"
#include "QuorvelApp/shell/app/QuorvelController.h"

#include <atomic>

namespace QuorvelAdditions {

namespace {
// Read by loaders on other threads.
std::atomic<QuorvelController*> delegateSlot { nullptr };
}

QuorvelController* applicationDelegate() { return delegateSlot.load(std::memory_order_acquire); }

// The release store pairs with the acquire load above: a thread that sees the pointer also sees
// what was written before it was published.
void setApplicationDelegate(QuorvelController* delegate) { delegateSlot.store(delegate, std::memory_order_release); }

std::optional<QUrl> resolveURL(const QUrl& url)
{
    if (!ChromeResolver::isChromeURL(url))
        return url;
    QuorvelController* delegate = applicationDelegate();
    return delegate ? delegate->resolveURL(url) : std::nullopt;
}

qv::ValueDictionary pluginClasses()
{
    QuorvelController* delegate = applicationDelegate();
    return delegate ? delegate->pluginClasses() : qv::ValueDictionary();
}

} // namespace QuorvelAdditions
