#pragma once

// What every action does with its input before its own work: the array it runs over (a single object
// stands for an array of one where the action allows it), the text storage and range of a text
// dictionary, the place an exporter writes to, and the one error that lists the inputs a run skipped.

#include "platform/foundation/Error.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/Value.h"
#include "platform/text/Forward.h"

#include <QList>
#include <QString>

namespace QVActionInput {

// The entries of the input: an array as it is; any other value as an array of one when `singleAllowed`,
// else nothing; a null input is always nothing.
qv::ValueArray entries(const qv::Value& input, bool singleAllowed);
// The text storage of a text dictionary ("NSTextStorage"); null for an entry that is not a dictionary or
// carries none.
qv::TextStorage* textStorage(const qv::Value& entry);
// "RangeValue" cut to the text, else the whole text.
qv::Range range(const qv::ValueDictionary& entry, qint64 length);
// A file path from an importer's input entry: a string or a file URL.
QString filePath(const qv::Value& entry);

// The folder with the file name appended; only the name's last component counts, so a name never leads
// out of the folder. Empty when either is missing.
QString pathForBase(const QString& folder, const QString& fileName);
// The path of the n-th text of one export (n from 1): the path itself for the first, then "name 2.ext",
// "name 3.ext" ...
QString numberedPath(const QString& path, qsizetype number);

// One skipped input: what it was (a file name, "text 2") and why.
struct Failure {
    QString input;
    qv::Error error;
};
// The error of a run that went on past failures: "<count> of <total> files could not be imported." with
// each input and its reason in the failure reason. `what` is "imported" or "exported".
qv::Error skippedInputsError(const QList<Failure>& failures, qsizetype total, const QString& what);

} // namespace QVActionInput
