#pragma once

// The text storage every editable text of the program lives in.
//
// Characters and attributes are kept in one mutable attributed string, `contents`; the storage reads and
// writes it through the two primitives, so every other change (append, insert, delete, add or remove
// attributes) is a primitive edit of the storage too.
//
// It keeps a running word count: each character edit subtracts the words of the edited range widened to
// word boundaries and adds the words of the same stretch after the change, so the count is exact after
// every edit that starts from an exact count, and an edit costs what its neighbouring words cost, never
// a pass over the text. Creating a storage from text does not count: such a storage reports 0 until its
// owner sets the count. The count is signed 64-bit so that its subtract-then-add never wraps.
//
// Every edit notice goes to the delegate (a QVXMLStorageDelegate) before the platform storage records
// and processes it, so the delegate sees a current word count. With `log` on, `setAttributes` and
// `replaceCharactersInRange` write a line each to the log.
//
// `edited` and `addAttribute` here hide the platform storage's own: call them on the storage's own type
// (edits made by the platform's fix-ups go through the primitives and are forwarded like any other).

#include "platform/text/TextStorage.h"

class QVXMLStorage;

// What the delegate of a QVXMLStorage may hear besides the platform storage's processing calls.
class QVXMLStorageDelegate : public qv::TextStorageDelegate {
public:
    // An edit is about to be recorded: mask (1 attributes, 2 characters), range, change in length.
    virtual void edited(QVXMLStorage& storage, quint64 editedMask, qv::Range range, qint64 changeInLength) { }
    // Characters of `range` are about to be replaced by `string`.
    virtual void textStorageWillReplaceCharactersInRange(QVXMLStorage& storage, qv::Range range, const QString& string) { }
};

class QVXMLStorage : public qv::TextStorage {
public:
    QVXMLStorage();
    // The string with the attributes; an empty storage when either is missing.
    QVXMLStorage(const std::optional<QString>& string, const std::optional<qv::ValueDictionary>& attributes);
    // A mutable copy of the text, or an empty storage when none is given.
    explicit QVXMLStorage(const qv::AttributedString* string);
    ~QVXMLStorage() override;

    static qv::Ref<QVXMLStorage> create() { return qv::make<QVXMLStorage>(); }

    // Primitives, on `contents`.
    QString string() const override;
    qint64 length() const override;
    qv::ValueDictionary attributesAtIndex(qint64 index, qv::Range* effectiveRange = nullptr) const override;
    using qv::TextStorage::attributesAtIndex;
    void forEachRun(qv::Range range, const RunVisitor& visit) const override;
    void replaceCharactersInRange(qv::Range range, const QString& string) override;
    using qv::TextStorage::replaceCharactersInRange;
    void setAttributes(const qv::ValueDictionary& attributes, qv::Range range) override;
    void replaceCharactersInRange(qv::Range range, const QString& string, const qv::ValueDictionary& attributes) override;
    // One counted edit, whatever the number of runs: with `log` on, one line for the characters and one
    // per run.
    void replaceCharactersWithRuns(qv::Range range, const QString& string, std::vector<qv::RunArray::Run> runs) override;

    // Replaces the whole text with runs their maker has checked already need no fixing: every paragraph
    // holds the paragraph style of its first character throughout, and the attachment attribute rides only
    // on U+FFFC. Processing the edit then skips those two walks over the text, unless another edit comes
    // between (a text shown whole at once, QVGatheredText::needsNoFixing). The edit itself is
    // `replaceCharactersWithRuns`'s.
    void replaceAllWithFixedRuns(const QString& string, std::vector<qv::RunArray::Run> runs);

    // Adds the attribute on `contents` (without a log line) and records one attribute edit.
    void addAttribute(const QString& name, const qv::Value& value, qv::Range range);

    // Forwards the notice to the delegate, then records it (and processes it outside a batch).
    void edited(quint64 editedMask, qv::Range range, qint64 changeInLength);

    qint64 wordCount() const;
    void setWordCount(qint64 count)
    {
        m_wordCount = count;
        m_wordCountPending = false;
    }

    // Between these two, character edits leave the running count alone; after the outermost deferral
    // the count moves by the change in the whole text's words, counted once, when the count is next read
    // (edits before that read leave it alone too). Reading a whole text appends run by run: counting
    // around every append would cost far more than the one count, and a text never asked for its count
    // is never counted.
    void beginDeferringWordCount();
    void endDeferringWordCount();
    class WordCountDeferral {
    public:
        explicit WordCountDeferral(QVXMLStorage* storage)
            : m_storage(storage)
        {
            if (m_storage)
                m_storage->beginDeferringWordCount();
        }
        ~WordCountDeferral()
        {
            if (m_storage)
                m_storage->endDeferringWordCount();
        }
        WordCountDeferral(const WordCountDeferral&) = delete;
        WordCountDeferral& operator=(const WordCountDeferral&) = delete;

    private:
        QVXMLStorage* m_storage;
    };

    const qv::Ref<qv::MutableAttributedString>& contents() const { return m_contents; }
    // Takes another string as the contents; no edit is recorded and the word count stays as it is.
    void setContents(const qv::Ref<qv::MutableAttributedString>& contents) { m_contents = contents; }

    bool log() const { return m_log; }
    void setLog(bool log) { m_log = log; }

    QString className() const override { return QStringLiteral("QVXMLStorage"); }

    void fixParagraphStyleAttributeInRange(qv::Range range) override;
    void fixAttachmentAttributeInRange(qv::Range range) override;

protected:
    void processEditing() override;

private:
    QVXMLStorageDelegate* xmlDelegate() const;
    // The character change of the replace primitives; `attributes` or `runs`, when given, are the new
    // characters' (one or the other).
    void replaceCharacters(qv::Range range, const QString& string, const qv::ValueDictionary* attributes, std::vector<qv::RunArray::Run>* runs);

    qv::Ref<qv::MutableAttributedString> m_contents;
    mutable qint64 m_wordCount { 0 };
    // After a deferral the count is this base plus the text's words, until it is read.
    mutable bool m_wordCountPending { false };
    qint64 m_wordCountBase { 0 };
    int m_wordCountDeferrals { 0 };
    mutable qint64 m_wordsWhenDeferred { 0 };
    bool m_log { false };
    // The next edit recorded is the whole text of fixed runs; the last edit recorded was (until processed).
    bool m_nextEditFixed { false };
    bool m_fixedThroughout { false };
};
