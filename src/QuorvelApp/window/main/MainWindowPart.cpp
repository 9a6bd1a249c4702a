/*
 * Keeps one process-wide list of window parts and fills it with the standard ones the first time
 * any of the three entry points is used. References and pointers handed out reach into that list,
 * so a later registration can move or overwrite what they name.
 */
#include "QuorvelApp/window/main/MainWindowPart.h"

void registerStandardWindowParts(); // StandardWindowParts.cpp

namespace {

QList<MainWindowPart>& parts()
{
    static QList<MainWindowPart> registered;
    return registered;
}

// The standard parts come first, however early another layer registers its own.
void ensureStandardParts()
{
    static bool registering = false;
    if (registering)
        return;
    // Raised before the call: registerPart comes through here again and would otherwise recurse.
    registering = true;
    registerStandardWindowParts();
}

} // namespace

const QList<MainWindowPart>& MainWindowParts::registered()
{
    ensureStandardParts();
    return parts();
}

void MainWindowParts::registerPart(MainWindowPart part)
{
    ensureStandardParts();
    for (MainWindowPart& known : parts()) {
        if (known.identifier == part.identifier) {
            known = std::move(part);
            return;
        }
    }
    parts().append(std::move(part));
}

const MainWindowPart* MainWindowParts::partWithIdentifier(const QString& identifier)
{
    ensureStandardParts();
    for (const MainWindowPart& part : parts()) {
        if (part.identifier == identifier)
            return &part;
    }
    return nullptr;
}
