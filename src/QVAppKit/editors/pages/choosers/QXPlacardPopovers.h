#pragma once

// The popovers an editor of pages opens from its status-bar placards, one at a time: the go-to-page
// popover (from the page count: it starts at the page in view, and a chosen page closes it and scrolls
// there) and the text statistics popover (from the word count: it counts the editor's first text view,
// with the page count while pages are shown). Both are transient and sit above the placard.
//
// The editor keeps one of these for as long as it lives; closing the editor closes the popover. Every
// close of a shown popover, however it closes, runs the owner's `didClose` once.

#include "QVAppKit/editors/pages/choosers/QXGoToPageController.h"

#include "platform/ui/popover/Popover.h"

#include <functional>
#include <memory>

class QVPageController;
class QXTextStatsController;

class QXPlacardPopovers : public QXGoToPageControllerDelegate, private qv::PopoverDelegate {
public:
    // Not owned; outlives this.
    explicit QXPlacardPopovers(QVPageController& pages);
    ~QXPlacardPopovers() override;
    QXPlacardPopovers(const QXPlacardPopovers&) = delete;
    QXPlacardPopovers& operator=(const QXPlacardPopovers&) = delete;

    // Shows the popover against `placard`'s bounds (any open one closes first); answers its content.
    QXGoToPageController& showGoToPage(QWidget* placard);
    QXTextStatsController& showTextStatistics(QWidget* placard);
    void close();
    // The popover shown now, or null.
    qv::Popover* popover() const;

    void setDidClose(std::function<void()> didClose) { m_didClose = std::move(didClose); }

    void goToPageControllerGoToPage(QXGoToPageController& controller, quint64 pageNumber) override;

private:
    void show(const qv::Ref<qv::ViewController>& content, QWidget* placard);
    void popoverDidClose(qv::Popover& popover) override;

    std::function<void()> m_didClose;

    QVPageController& m_pages;
    // The last popover shown, kept (hidden once closed) until the next one replaces it: it may close from
    // inside its own event (a click on Go), where it must not be deleted.
    std::unique_ptr<qv::Popover> m_popover;
};
