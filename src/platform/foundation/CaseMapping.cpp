/*
 * Maps case through ICU, with map serving all four public functions. Upper and lower case use
 * ICU's string functions, while title case needs a UCaseMap opened for the locale and closed again
 * here. titlecase leaves finding the words to ICU; capitalized cuts the text at blanks itself and
 * maps each run on its own.
 */
#include "platform/foundation/CaseMapping.h"

#include "platform/foundation/IcuSupport.h"

#include <unicode/ucasemap.h>
#include <unicode/ustring.h>

namespace qv::CaseMapping {

namespace {

enum class Mapping { Upper,
    Lower,
    Title,
    WholeStringTitle };

QString map(const QString& text, const QString& locale, Mapping mapping)
{
    if (text.isEmpty())
        return text;
    QByteArray localeId = icu::localeId(locale);
    UErrorCode status = U_ZERO_ERROR;
    QString result;
    if (mapping == Mapping::Upper || mapping == Mapping::Lower) {
        // The result may be longer than the text, hence the spare units: "Straße" has 6, asks for
        // 14 and needs 7 as "STRASSE".
        result = icu::fillString(
            icu::length(text) + 8, [&](UChar* buffer, int32_t capacity, UErrorCode& s) {
                return mapping == Mapping::Upper
                    ? u_strToUpper(buffer, capacity, icu::chars(text), icu::length(text), localeId.constData(), &s)
                    : u_strToLower(buffer, capacity, icu::chars(text), icu::length(text), localeId.constData(), &s);
            },
            status);
    } else {
        // The whole-string option makes ICU treat the run as one word, so "hello-world" gives
        // "Hello-world" where plain title case gives "Hello-World".
        uint32_t options = mapping == Mapping::WholeStringTitle ? U_TITLECASE_WHOLE_STRING : 0;
        UCaseMap* caseMap = ucasemap_open(localeId.constData(), options, &status);
        if (U_SUCCESS(status)) {
            result = icu::fillString(
                icu::length(text) + 8, [&](UChar* buffer, int32_t capacity, UErrorCode& s) {
                    return ucasemap_toTitle(caseMap, buffer, capacity, icu::chars(text), icu::length(text), &s);
                },
                status);
        }
        ucasemap_close(caseMap);
    }
    // A failed mapping is logged and hands back the text unchanged, never a partial result.
    if (U_FAILURE(status)) {
        qWarning("WARNING: case mapping failed: %s", u_errorName(status));
        return text;
    }
    return result;
}

} // namespace

QString uppercase(const QString& text, const QString& locale) { return map(text, locale, Mapping::Upper); }
QString lowercase(const QString& text, const QString& locale) { return map(text, locale, Mapping::Lower); }
QString titlecase(const QString& text, const QString& locale) { return map(text, locale, Mapping::Title); }

QString capitalized(const QString& text, const QString& locale)
{
    QString result;
    result.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        qsizetype start = i;
        bool blank = text[i].isSpace();
        // The character at start always matches, so each pass moves forward. "ab  cd" splits into
        // "ab", two blanks and "cd"; blanks are copied as they are, which keeps spacing and line
        // ends.
        while (i < text.size() && text[i].isSpace() == blank)
            ++i;
        QString run = text.mid(start, i - start);
        result += blank ? run : map(run, locale, Mapping::WholeStringTitle);
    }
    return result;
}

} // namespace qv::CaseMapping
