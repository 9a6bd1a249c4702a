// libFuzzer target for the rich values of project items (XML literals): every input, taken as UTF-8, is
// the markup of a literal. What reads is written back as markup and read again, and must give the same
// characters (a paragraph separator as a line feed) and the same markup once more. Any crash, sanitizer report, leak or hang is a finding; markup
// that is no well-formed fragment reads as nothing, the expected outcome.

#include "FuzzSupport.h"

#include "QuorvelApp/model/items/ProjectXMLLiterals.h"
#include "platform/text/AttributedString.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString markup = QString::fromUtf8(fuzzsupport::bytes(data, size));
    const qv::RefPtr<qv::AttributedString> text = ProjectXMLLiterals::attributedStringWithMarkup(markup);
    if (!text)
        return 0;
    const QString written = ProjectXMLLiterals::markupWithAttributedString(*text);
    const qv::RefPtr<qv::AttributedString> reread = ProjectXMLLiterals::attributedStringWithMarkup(written);
    if (!reread)
        std::abort(); // the writer made markup its own reader refuses
    // A paragraph separator comes back as the line feed that ends every paragraph.
    if (reread->string() != QString(text->string()).replace(QChar(0x2029), u'\n'))
        std::abort(); // saving and reopening the item would change its text
    if (ProjectXMLLiterals::markupWithAttributedString(*reread) != written)
        std::abort(); // the markup is not stable after one round
    return 0;
}
