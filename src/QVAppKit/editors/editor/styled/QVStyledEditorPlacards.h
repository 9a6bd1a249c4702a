#pragma once

// The styled editor's four placards for the window's status bar: the paragraph style of the selection
// ("Style Placard", a click opens the style menu), what Tab and Return will do at the insertion point
// ("Tab/Return Placard"), the word count of the selection or of the whole text ("Word Count Placard", a
// click opens the text statistics) and the page count ("Page Count Placard", a click opens the go-to-page
// popover). The placards are made on first use and owned here, as are their popovers.
//
// They follow one styled page controller: selection, typing-attribute and text changes of its views
// schedule one refresh for the next turn of the event loop, however many arrive in one turn, so typing
// pays for at most one refresh a turn whatever the length of the text (the word count of the whole text
// is the storage's running count; only a selection is counted).
//
// Main thread only.

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Forward.h"

#include <QPointer>

#include <functional>
#include <memory>

class QVStyledPageController;
class QXPlacardPopovers;
class QXPlacardView;

class QVStyledEditorPlacards : public qv::Object {
public:
    explicit QVStyledEditorPlacards(QVStyledPageController& controller);
    ~QVStyledEditorPlacards() override;

    QXPlacardView& stylePlacard();
    QXPlacardView& statusPlacard();
    QXPlacardView& wordCountPlacard();
    QXPlacardView& pageCountPlacard();
    // The popovers the word and page counts open.
    QXPlacardPopovers& popovers();

    // "%@ word" for exactly one, else "%@ words", the count grouped in the user's locale.
    static QString wordCountTitle(quint64 count);
    // In the page modes "%@ page" / "%@ pages"; outside them "~ %d pages".
    static QString pageCountTitle(quint64 count, bool pageModes);
    // "⇥ tab   ↵ return".
    static QString statusStringForTabString(const QString& tab, const QString& ret);
    // What Tab and Return do in the view at its selection, with these typing attributes; none when the
    // selection starts beyond the text.
    static std::optional<QString> statusForTextView(const QVStyledPageController& controller, const qv::TextView& view, const qv::ValueDictionary& attributes);
    // The words of the view's selection (the sum over several ranges), or of the whole text for an
    // insertion point or the whole text selected.
    static quint64 wordCountForSelection(const QVStyledPageController& controller, const qv::TextView& view);
    // The display name of the first selected style of the style list, or "No Selection".
    static QString styleTitle(const QVStyledPageController& controller, const qv::TextView* view);

    // Told the whole text's word count at each update while the selection is empty (a count of a
    // selection is not the text's).
    void setTextWordCountHandler(std::function<void(quint64)> handler) { m_textWordCountHandler = std::move(handler); }

    // Brings every placard made so far up to date now.
    void update();
    // Schedules one update for the next turn of the event loop.
    void setNeedsUpdate();
    // How many times the placards were brought up to date (tests count the refreshes a change causes).
    quint64 updateCount() const { return m_updateCount; }

    QString className() const override { return QStringLiteral("QVStyledEditorPlacards"); }

private:
    QXPlacardView& makePlacard(std::unique_ptr<QXPlacardView>& slot, const QString& name, const QString& toolTip);
    qv::TextView* inspectedView() const;

    qv::WeakPtr<QVStyledPageController> m_controller;
    std::unique_ptr<QXPlacardView> m_stylePlacard;
    std::unique_ptr<QXPlacardView> m_statusPlacard;
    std::unique_ptr<QXPlacardView> m_wordCountPlacard;
    std::unique_ptr<QXPlacardView> m_pageCountPlacard;
    std::unique_ptr<QXPlacardPopovers> m_popovers;
    std::function<void(quint64)> m_textWordCountHandler;
    bool m_updatePending { false };
    quint64 m_updateCount { 0 };
};
