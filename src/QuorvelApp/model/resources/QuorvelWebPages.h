#pragma once

// The maker's web pages the program links to, and the one way they are opened: in the desktop's
// browser, on the user's click only. All are https addresses. Tests replace the opener to see what
// would open without starting a browser.

#include <QUrl>

#include <functional>

namespace QuorvelWebPages {

QUrl releaseNotes();
QUrl privacyPolicy();
QUrl support();
QUrl forums();
// The help page of a topic: the support site at the topic's anchor ("creating-print-books").
QUrl helpPage(const QString& anchor);

using Opener = std::function<bool(const QUrl&)>;
// Null restores the desktop's browser.
void setOpener(Opener opener);
bool open(const QUrl& url);

} // namespace QuorvelWebPages
