#pragma once

// Case mapping by Unicode rules (ICU), which can change a text's length ("ß" uppercases to "SS").
// `locale` is an ICU locale id; empty means locale-independent (root) mapping, so that "i" stays
// "I" unless a Turkish or Azeri locale is asked for.

#include <QString>

namespace qv::CaseMapping {

QString uppercase(const QString& text, const QString& locale = {});
QString lowercase(const QString& text, const QString& locale = {});
// The first letter of every word (Unicode word boundaries) in title case, the rest lower case.
QString titlecase(const QString& text, const QString& locale = {});
// The first letter of every run of non-blank characters in title case, the rest lower case: the words
// are whatever blanks and line ends separate ("hello-world" becomes "Hello-world").
QString capitalized(const QString& text, const QString& locale = {});

} // namespace qv::CaseMapping
