#pragma once

// The one rule for parsing XML that comes from outside (project files, texts of other programs, property
// lists, story models), whichever library does the parsing:
//
// - No network, and nothing loaded from anywhere: no external DTD subset, no external entity. The
//   options below never ask libxml2 to load or substitute anything, and `ForeignParseScope` puts in an
//   entity loader that loads nothing for libraries that parse with libxml2 themselves (raptor2).
// - No entity declarations at all. Documents of this program, and the files it reads from other programs,
//   never declare entities, and a declared entity is the one way a small file can expand without bound
//   (in text and in attribute values alike) or pull in a file. `checkDeclarations` runs libxml2 itself over
//   the document's prolog, where every declaration must stand, and refuses a document that declares any
//   entity, general or parameter, internal or external. Only the five predefined entities and character
//   references remain, and they expand to one character each.
// - Bounded nesting: libxml2 refuses elements nested deeper than 256 unless asked for "huge" documents,
//   which no parse of ours does; readers that recurse over their own trees check their own limit before
//   they go down a level.
//
// libxml2's node hooks and error handler are per thread: these functions run on the caller's thread and
// leave both as they found them.

#include "platform/foundation/Error.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace qv::XMLSafety {

// The libxml2 parser options for outside XML: XML_PARSE_NONET and nothing that loads, substitutes or
// lifts a limit.
int parserOptions();

enum class PrologVerdict {
    Accepted, // no entity declared and no error up to the root element (the rest is not looked at)
    Refused, // an entity is declared, or an error that libxml2 reads on after stood in the prolog
    Unreadable, // a fatal error in the prolog: the document's own parse fails there too
};

struct PrologCheck {
    PrologVerdict verdict { PrologVerdict::Accepted };
    QString reason; // why it was refused, or libxml2's first error
    bool namesExternalSubset { false }; // the document type names an external DTD (never loaded)
};

// Runs libxml2 over the document up to its root element (so it costs the prolog only), with hooks that
// refuse any entity declaration and any error that would not stop a parse, since the check stops there
// and would not see a declaration after it. Readers of outside files refuse anything but Accepted.
// Any encoding libxml2 detects (UTF-16 included) is read as it reads it; declarations inside comments
// or processing instructions are no declarations and change nothing.
PrologCheck checkDeclarations(const QByteArray& data);
// True when the document starts with its root element, or with an XML declaration of version 1.0 in UTF-8
// (named or not, standalone or not) and white space before it. Such a prolog declares nothing and names no
// document type, and libxml2 meets no error in it that it reads on after: `checkDeclarations` answers
// Accepted or Unreadable, never Refused, so a reader that acts only on a refusal need not run it.
bool prologIsPlain(QByteArrayView data);

// The deepest nesting of elements a document of outside XML may have: libxml2's own limit, applied also
// where another library parses in a way that lifts it.
constexpr int MaximumElementDepth = 256;

// True when the document's elements nest deeper than MaximumElementDepth, as libxml2 counts them; a
// document that is not well-formed before that depth is not too deep (its own parse refuses it). The scan
// below answers when it finds the document within the limit; otherwise libxml2 runs over the whole
// document (parseNestsTooDeeply).
bool nestsTooDeeply(const QByteArray& data);
// libxml2 run over the whole document with no handler but the two that count.
bool parseNestsTooDeeply(const QByteArray& data);
// The deepest nesting of elements a scan of the bytes finds in a UTF-8 document that holds nothing but a
// plain XML declaration (as `prologIsPlain` takes it), elements with their attributes, and text; nullopt
// for anything else (a byte order mark, another encoding or version, a document type, a comment, a CDATA
// section, a processing instruction, a stray '<').
// It is never less than the depth libxml2 reaches before it stops, and on a well-formed document the same.
std::optional<int> scannedNestingDepth(const QByteArray& data);

// For the time of its life, on this thread: libxml2 loads no external entity or DTD from anywhere, and
// its node hooks are off, so that another library's parse never reaches our XML model's wrappers.
class ForeignParseScope {
public:
    ForeignParseScope();
    ~ForeignParseScope();
    ForeignParseScope(const ForeignParseScope&) = delete;
    ForeignParseScope& operator=(const ForeignParseScope&) = delete;

private:
    void* m_previousLoader;
    void* m_previousRegister;
    void* m_previousDeregister;
};

} // namespace qv::XMLSafety
