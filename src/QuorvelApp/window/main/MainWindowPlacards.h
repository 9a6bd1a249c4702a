#pragma once

// The project window's part of every status bar it shows: the four placards that belong to the whole
// project (the project's word count and its progress towards the project goal, today's word count and
// its progress towards the daily goal) and the placard editor. The window's status views (at its foot and
// in its toolbar) take it as their host; the content controllers ask it for these placards when the
// user's choice of slots names them.
//
// Placards are made on first request and kept; counts and goals are read again after every change of the
// project's word count and whenever a bar asks for a placard (so a goal changed in the goals popover
// shows once the popover has closed and the bars rebuilt). A click on any of them opens the goals popover
// below it. The placard editor opens in a transient popover below the bar; when it closes the bars
// rebuild. Main thread only.

#include "QVAppKit/views/statusbar/QXToolbarStatusViewProvider.h"
#include "platform/ui/Forward.h"

#include <QPointer>

#include <memory>
#include <optional>

class MainWindowController;
class QXPlacardView;
class QXProgressPlacardView;
class QXSession;
class QXToolbarStatusViewEditor;

class MainWindowPlacards final : public QXToolbarStatusViewHost {
public:
    explicit MainWindowPlacards(MainWindowController& window);
    ~MainWindowPlacards() override;

    // Follows the project's word count (called when the window gets its project).
    void observeDocument();

    QXPlacardView* projectWordCountPlacard() override;
    QXPlacardView* projectProgressPlacard() override;
    QXPlacardView* sessionWordCountPlacard() override;
    QXPlacardView* sessionProgressPlacard() override;
    void configureStatusView(QXToolbarStatusView& view) override;

    // Updates the placards made so far; makes none.
    void updateProjectPlacards();
    void updateSessionPlacards();

    // The status view View ▸ Customize Status Bar… edits: the window's bar (at its foot, or in the
    // toolbar when the writer placed it there) while it is shown, else null.
    QXToolbarStatusView* toolbarStatusView() const;
    // The placard editor while its popover is shown, else null.
    QXToolbarStatusViewEditor* statusViewEditor() const;
    qv::Popover* statusViewEditorPopover() const { return m_editorPopover.get(); }

    // "12,345 total words", "250 words today".
    static QString projectWordCountTitle(qint64 words);
    static QString sessionWordCountTitle(qint64 words);
    // count ÷ goal within 0 to 1; nothing for a goal of 0 (the placard keeps what it showed).
    static std::optional<double> progressTowards(qint64 count, qint64 goal);

private:
    class EditorPopoverDelegate;
    QXPlacardView& makePlacard(std::unique_ptr<QXPlacardView>& slot, bool progress, const QString& name);
    // The placard of the slot, made when missing, named for the editor and brought up to date.
    QXPlacardView* hostPlacard(std::unique_ptr<QXPlacardView>& slot, bool progress, const QString& objectName, const QString& name, bool project);
    void update(QXPlacardView* wordCount, QXPlacardView* progress, const QXSession* session, bool project);
    void editorPopoverDidClose(qv::Popover& popover);

    MainWindowController& m_window;
    std::unique_ptr<QXPlacardView> m_projectWordCount;
    std::unique_ptr<QXPlacardView> m_projectProgress;
    std::unique_ptr<QXPlacardView> m_sessionWordCount;
    std::unique_ptr<QXPlacardView> m_sessionProgress;
    std::unique_ptr<EditorPopoverDelegate> m_editorDelegate;
    std::unique_ptr<qv::Popover> m_editorPopover;
};
