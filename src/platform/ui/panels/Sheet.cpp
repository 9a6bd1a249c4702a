/*
 * Keeps a queue of sheets per top-level window in one map shared by the functions here. beginSheet
 * appends a session and presents it at once if the queue was empty; endSheet removes the session,
 * hides the sheet, runs its completion and presents the next one waiting. A presented QDialog
 * reaches endSheet through its finished signal, so its own accept or reject takes the same path as
 * a direct call.
 */
#include "platform/ui/panels/Sheet.h"

#include <QDialog>
#include <QEvent>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <deque>

namespace qv {

namespace {

struct SheetSession {
    QPointer<QWidget> sheet;
    SheetCompletion completion;
    // Kept so that endSheet can cut the link: a dialog begun again as a sheet would otherwise
    // still carry the old handler.
    QMetaObject::Connection finished;
};

struct WindowSheets {
    std::deque<SheetSession> sessions; // the front one is shown
};

QHash<const QWidget*, WindowSheets>& sheetsByWindow()
{
    static QHash<const QWidget*, WindowSheets> map;
    return map;
}

const QWidget* windowOfSheet(const QWidget* sheet)
{
    for (auto it = sheetsByWindow().cbegin(); it != sheetsByWindow().cend(); ++it) {
        for (const SheetSession& session : it->sessions) {
            if (session.sheet == sheet)
                return it.key();
        }
    }
    return nullptr;
}

void present(QWidget* window, SheetSession& session)
{
    QWidget* sheet = session.sheet;
    if (!sheet)
        return;
    sheet->setParent(window, Qt::Sheet | Qt::Dialog);
    sheet->setWindowModality(Qt::WindowModal);
    if (auto* dialog = qobject_cast<QDialog*>(sheet)) {
        session.finished = QObject::connect(dialog, &QDialog::finished, dialog, [dialog](int result) {
            endSheet(dialog, result == QDialog::Accepted ? ModalResponseOK : result == QDialog::Rejected ? ModalResponseCancel
                                                                                                         : result);
        });
        dialog->open();
    } else {
        sheet->show();
    }
    // Centred over the top of the window, where a sheet belongs.
    const QRect frame = window->geometry();
    // For a window at x 100, 800 wide, the centre is 499, so a sheet 400 wide starts at x 299.
    sheet->move(frame.center().x() - sheet->width() / 2, frame.top() + 40);
}

} // namespace

void beginSheet(QWidget* window, QWidget* sheet, SheetCompletion completion)
{
    if (!window || !sheet)
        return;
    window = window->window();
    WindowSheets& sheets = sheetsByWindow()[window];
    sheets.sessions.push_back({ sheet, std::move(completion), {} });
    if (sheets.sessions.size() == 1)
        present(window, sheets.sessions.front());
    // Sessions still queued when the window is destroyed are dropped without running their
    // completions.
    QObject::connect(window, &QObject::destroyed, [window] { sheetsByWindow().remove(window); });
}

void endSheet(QWidget* sheet, int returnCode)
{
    const QWidget* window = windowOfSheet(sheet);
    if (!window)
        return;
    WindowSheets& sheets = sheetsByWindow()[window];
    for (auto it = sheets.sessions.begin(); it != sheets.sessions.end(); ++it) {
        if (it->sheet != sheet)
            continue;
        // Taken out of the queue before the completion runs, so a nested endSheet for the same
        // sheet finds no session and the completion runs once.
        SheetSession session = std::move(*it);
        const bool wasShown = it == sheets.sessions.begin();
        sheets.sessions.erase(it);
        QObject::disconnect(session.finished);
        if (sheet->isVisible())
            sheet->hide();
        if (session.completion)
            session.completion(returnCode);
        // The completion may have begun another sheet or closed the window.
        auto next = sheetsByWindow().find(window);
        // If the completion began a sheet on an emptied queue, beginSheet has already shown it;
        // the visibility test keeps it from being presented and connected twice.
        if (wasShown && next != sheetsByWindow().end() && !next->sessions.empty() && !next->sessions.front().sheet->isVisible())
            present(const_cast<QWidget*>(window), next->sessions.front());
        return;
    }
}

QWidget* attachedSheet(const QWidget* window)
{
    auto it = sheetsByWindow().constFind(window ? window->window() : nullptr);
    if (it == sheetsByWindow().cend() || it->sessions.empty())
        return nullptr;
    return it->sessions.front().sheet;
}

} // namespace qv
