#pragma once

// What the project sidebar asks of the window that shows it. The window controller implements it and is
// found along the responder chain of the sidebar's window (navigation), or set on the sidebar as its main
// window controller (the other requests). Every request is optional in effect: without a host nothing is
// sent and nothing is shown.

#include <QUrl>

class RDFResource;

class QXProjectOutlineHost {
public:
    virtual ~QXProjectOutlineHost() = default;
    // Shows the item at the URL in the current editor pane (a click or selection in the sidebar).
    virtual void navigate(const QUrl& url) = 0;
    // Shows a search result's URL in the first editor pane in text mode.
    virtual void navigateSearch(const QUrl& url) { navigate(url); }
    virtual void saveResourceAsFileTemplate(RDFResource&) { }
    virtual void openResourceInNewWindow(RDFResource&) { }
};
