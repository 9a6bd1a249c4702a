#pragma once

// A text gathered to enter a storage in one edit: a plain string and the flat list of its attribute runs.
// A sheet flows its display element into one (QVXMLStorageDocument::setDisplayElement) and hands the
// storage the whole text at once, instead of a thousand small inserts into the storage's run tree.
//
// The flow appends at the end and now and then reads or changes attributes a little way back (the
// paragraphs of a list or a table cell): appending costs a string append and at most one run (a text node's
// UTF-8 is decoded straight into the string), a look-up starts from the run the last one found, and
// paragraph styles change in the runs themselves. Any other change is served right, at the cost of moving the runs
// after it. Nothing is recorded or processed: whoever reads the text reads it as it stands. Equal
// neighbours are joined where an edit meets the runs before and after it; runs an edit brings in are
// taken as they are (the storage joins them when it takes the text).

#include "QVAppKit/editors/sheets/QVParagraphStyleRuns.h"

#include "platform/text/MutableAttributedString.h"

#include <QByteArrayView>

#include <utility>
#include <vector>

class QVGatheredText final : public qv::MutableAttributedString {
public:
    static qv::Ref<QVGatheredText> create() { return qv::make<QVGatheredText>(); }

    QString string() const override { return m_text; }
    qint64 length() const override { return m_text.size(); }
    qv::ValueDictionary attributesAtIndex(qint64 index, qv::Range* effectiveRange = nullptr) const override;
    using qv::AttributedString::attributesAtIndex;
    void forEachRun(qv::Range range, const RunVisitor& visit) const override;

    void replaceCharactersInRange(qv::Range range, const QString& string) override;
    using qv::MutableAttributedString::replaceCharactersInRange;
    void setAttributes(const qv::ValueDictionary& attributes, qv::Range range) override;
    void replaceCharactersInRange(qv::Range range, const QString& string, const qv::ValueDictionary& attributes) override;
    void replaceCharactersWithRuns(qv::Range range, const QString& string, std::vector<qv::RunArray::Run> runs) override;

    // Appends UTF-8 `text` in `attributes`; answers the number of characters appended.
    qint64 appendUTF8(QByteArrayView text, const qv::ValueDictionary& attributes);
    // QVParagraphStyleRuns::change on the runs themselves: each stretch of runs of equal paragraph style in
    // `range` takes what `change` answers for it (none: left alone); runs that shared a dictionary share
    // the changed one.
    void changeParagraphStyles(qv::Range range, const QVParagraphStyleRuns::Change& change);

    // Whether a storage's fix-ups would change nothing in the text: runs meeting inside a paragraph hold
    // equal paragraph styles (so every paragraph holds its first character's throughout), and the
    // attachment attribute rides only on U+FFFC. Asked at run boundaries and of attachment runs only.
    bool needsNoFixing() const;

    // The characters and their runs, handed over; the text is empty afterwards.
    std::pair<QString, std::vector<qv::RunArray::Run>> take();

    // The runs as kept (for tests).
    const std::vector<qv::RunArray::Run>& runs() const { return m_runs; }

    QString className() const override { return QStringLiteral("QVGatheredText"); }

private:
    struct Place {
        size_t run;
        qint64 start;
    };
    // The run holding `index` (0 <= index < length()).
    Place runAt(qint64 index) const;
    // Makes a run start at `index` (0 <= index <= length()) and answers it (the end of the list at the end).
    size_t splitAt(qint64 index);
    void replaceCharacters(qv::Range range, const QString& string);
    void replaceRuns(qv::Range range, std::vector<qv::RunArray::Run> runs);
    // Appends `length` characters' run of `attributes` at the end (the characters follow).
    void appendRun(qint64 length, const qv::ValueDictionary& attributes);
    // Whether a run's attributes equal others. A text meeting the run of an alike element (equal
    // attributes, another dictionary) appends several times in a row: the pair last found equal is
    // kept and answers again without comparing the values.
    bool sameAttributes(const qv::ValueDictionary& kept, const qv::ValueDictionary& other) const;
    // Joins the run at `index` with the one before it when their attributes are equal.
    void joinWithPrevious(size_t index);
    // With debug assertions: the runs cover the text, none is empty, the cursor is on a run.
    void checkRuns() const;

    QString m_text;
    std::vector<qv::RunArray::Run> m_runs;
    // Where the last look-up ended: the next one starts there (the flow reads and writes near the end).
    mutable Place m_cursor { 0, 0 };
    mutable std::pair<qv::ValueDictionary, qv::ValueDictionary> m_equalPair;
};
