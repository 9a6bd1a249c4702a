#pragma once

// Which edits a project text allows: none in a read-only project; one that would destroy outline entries
// whose items carry the user's own data only after a warning, and then from a recorded command. Every
// change of the editor's own text first tells the text object which markers it reaches.
//
// Unlike the other features it holds its controller rather than the editor context: it keeps the
// controller's pending text command while its warning is up (QXTextController::conditionallyReleaseTextCommand
// asks it), and once the warning is answered it offers the change again as the controller's own edit
// (QVPageController::InternalUpdate) and releases the command past that override. Main thread only.

#include "QVAppKit/editors/pages/textpages/QVPageFeature.h"

#include <functional>

class QXTextController;

class QXEditGuardFeature final : public QVEditChecking {
public:
    explicit QXEditGuardFeature(QXTextController& controller);

    // How a warning sheet is shown: the warning's texts and buttons, and what runs with the button chosen
    // (0 the first, 1 the second). Tests answer in place of a person.
    struct Warning {
        QString message;
        QString informativeText;
        QStringList buttons;
        QString helpAnchor;
    };
    using WarningPresenter = std::function<void(const Warning& warning, std::function<void(int button)> done)>;
    void setWarningPresenter(WarningPresenter presenter) { m_warningPresenter = std::move(presenter); }

    // A warning is on screen (or about to be): the change it asks about is kept until it is answered.
    bool deleteWarningActive() const { return m_deleteWarningActive; }
    void setDeleteWarningActive(bool active) { m_deleteWarningActive = active; }

    bool shouldChangeText(qv::TextView& view, const QList<qv::Range>& ranges, const std::optional<QStringList>& replacements) override;

private:
    // One range of a change; `replacement` none for a change of attributes only.
    bool shouldChangeTextInRange(qv::TextView& view, qv::Range range, const std::optional<QString>& replacement);
    bool rangeDestroysEntriesWithNotes(qv::Range range) const;
    void runDeleteWarning(qv::TextView& view, const QList<qv::Range>& ranges, const std::optional<QStringList>& replacements);
    void showWarning(const Warning& warning, std::function<void(int button)> done);

    QXTextController& m_text;
    bool m_deleteWarningActive { false };
    WarningPresenter m_warningPresenter;
};
