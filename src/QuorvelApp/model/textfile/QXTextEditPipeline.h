#pragma once

// How a text object follows the edits of its storage: a list of stages in a declared order, each told of
// every character edit as the storage records it and of every edit once the storage has processed it.
// Each stage has its own re-entry guard: a stage whose work leads back into the pipeline is not run
// inside itself. Edits the text object writes itself (`internalUpdate`) reach no stage after processing.

#include "platform/foundation/Range.h"

#include <QtGlobal>

#include <vector>

class QVStyledTextStorage;
class QVXMLStorage;

// A depth counter that tells a piece of work it is running inside itself.
class QXReentryGuard {
public:
    class [[nodiscard]] Scope {
    public:
        explicit Scope(QXReentryGuard& guard)
            : m_guard(guard) { ++m_guard.m_depth; }
        ~Scope() { --m_guard.m_depth; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        QXReentryGuard& m_guard;
    };

    bool active() const { return m_depth > 0; }
    qint64 depth() const { return m_depth; }
    Scope enter() { return Scope(*this); }
    // For work opened and closed by separate calls; `end` answers true when the outermost one closes.
    void begin() { ++m_depth; }
    bool end() { return m_depth > 0 && --m_depth == 0; }

private:
    qint64 m_depth { 0 };
};

// One edit as the storage reported it when its processing ended.
struct QXProcessedEdit {
    QVStyledTextStorage& storage;
    qv::Range editedRange;
    qint64 changeInLength;
};

class QXTextEditStage {
public:
    virtual ~QXTextEditStage() = default;
    // Characters changed (`range` as it was before the edit), before the storage processes the edit.
    virtual void charactersEdited(QVXMLStorage&, qv::Range /*range*/, qint64 /*changeInLength*/) { }
    // The storage processed an edit.
    virtual void didProcessEditing(const QXProcessedEdit&) { }
};

class QXTextEditPipeline {
public:
    // Stages hear the edits in the order they were added.
    void addStage(QXTextEditStage& stage) { m_stages.push_back({ &stage, {} }); }
    QXReentryGuard& internalUpdate() { return m_internalUpdate; }
    const QXReentryGuard& internalUpdate() const { return m_internalUpdate; }

    void charactersEdited(QVXMLStorage& storage, qv::Range range, qint64 changeInLength)
    {
        for (Entry& entry : m_stages) {
            if (entry.guard.active())
                continue;
            const QXReentryGuard::Scope scope = entry.guard.enter();
            entry.stage->charactersEdited(storage, range, changeInLength);
        }
    }

    void didProcessEditing(const QXProcessedEdit& edit)
    {
        if (m_internalUpdate.active())
            return;
        for (Entry& entry : m_stages) {
            if (entry.guard.active())
                continue;
            const QXReentryGuard::Scope scope = entry.guard.enter();
            entry.stage->didProcessEditing(edit);
        }
    }

private:
    struct Entry {
        QXTextEditStage* stage;
        QXReentryGuard guard;
    };
    std::vector<Entry> m_stages;
    QXReentryGuard m_internalUpdate;
};
