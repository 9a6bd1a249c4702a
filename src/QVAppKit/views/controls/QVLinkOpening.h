#pragma once

// What a click on a link may open. Links come from documents, so only web and mail addresses leave the
// program (http, https, mailto), and only when the user clicks; project items are opened by the owner of
// the text; anything else (files, other schemes) is refused.

#include <QUrl>

#include <functional>

namespace QVLinkOpening {

// Whether a click may hand the URL to the desktop.
bool isOpenableWebURL(const QUrl& url);
// Hands an openable URL to the desktop; refuses (and logs) any other. Answers whether it was opened.
bool openWebURL(const QUrl& url);
// Replaces what opens URLs (tests); an empty function restores the desktop's.
void setURLOpener(std::function<bool(const QUrl&)> opener);

} // namespace QVLinkOpening
