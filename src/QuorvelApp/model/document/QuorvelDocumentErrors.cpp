// The document's error table.

#include "QuorvelApp/model/document/QuorvelDocument.h"

#include "platform/foundation/LocalizedString.h"

namespace {

// Texts stay plain UTF-8 literals so the table can be constexpr; errorForCode converts and
// localizes them at lookup, which makes these English strings the lookup keys for the
// translations.
struct ErrorTexts {
    qint64 code;
    const char* description;
    const char* failureReason;
};

// The codes skip from 5 to 7, so a row's position says nothing about its code. Codes 9 and 10
// share a description and differ only in the failure reason.
constexpr ErrorTexts errorTable[] = {
    { 1, "File could not be opened because the unzip utility is missing.", "The unzip utility needed to open it could not be located." },
    { 2, "File could not be opened because the contents could not be read.", "The contents could not be read." },
    { 3, "File could not be opened because a required temporary directory could not be created.", "Could not create a required temporary directory." },
    { 4, "File could not be created because the default project template could not be created.", "Could not open the desired template." },
    { 5, "The backup file could not be created because the backup directory could not be created.", "Could not create the backup directory." },
    { 7, "The file could not be created because the project database could not be created.", "Could not create the project database." },
    { 8, "The file could not be created because the file(s) could not be imported.", "Could not create the project." },
    { 9, "The document could not be saved because of an internal error.", "An internal error prevented Quorvel from converting recently-edited text to the proper format." },
    { 10, "The document could not be saved because of an internal error.", "The project was modified while it was being saved." },
    { 11, "The format is not recognized by this version.", "It was created by a more recent version of Quorvel." },
};

} // namespace

qv::Error QuorvelDocument::errorForCode(qint64 code)
{
    // A linear search in which the first match wins, so a second row with the same code would
    // never be reached.
    for (const ErrorTexts& texts : errorTable) {
        if (texts.code == code)
            return qv::Error(qv::ErrorDomain::Quorvel, code, qv::localizedString(QString::fromUtf8(texts.description)),
                qv::localizedString(QString::fromUtf8(texts.failureReason)));
    }
    // A code without a row, 6 for example, still comes back in the Quorvel domain with its number
    // kept, but with a general description and no failure reason.
    return qv::Error(qv::ErrorDomain::Quorvel, code, qv::localizedString(QStringLiteral("The operation could not be completed.")));
}
