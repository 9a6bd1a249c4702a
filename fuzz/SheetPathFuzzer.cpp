// libFuzzer target for sheet template paths and event scripts: the input's first line is read as a key
// path against a small item (variables "id" and "current", a dictionary root), the rest as a script with
// a sheet element as "this". Refused paths and scripts raise programming errors, which are the expected
// outcome here; a crash, sanitizer report, leak or hang is a finding.

#include "FuzzSupport.h"

#include "QVAppKit/editors/sheets/QVJavaScriptObject.h"
#include "QVAppKit/editors/sheets/QVKeyPathController.h"
#include "QVAppKit/editors/sheets/QVXMLStorageElement.h"

#include "platform/foundation/Exception.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const QString input = QString::fromUtf8(reinterpret_cast<const char*>(bytes), qsizetype(size));
    const qsizetype newline = input.indexOf(QLatin1Char('\n'));
    const QString path = newline < 0 ? input : input.left(newline);
    const QString script = newline < 0 ? QString() : input.mid(newline + 1);

    const qv::ValueDictionary item { { QStringLiteral("title"), QStringLiteral("Ann") }, { QStringLiteral("kind"), QStringLiteral("title") },
        { QStringLiteral("points"), qv::ValueArray { QStringLiteral("one"), 2 } } };
    auto controller = qv::make<QVKeyPathController>();
    try {
        controller->setPathContext({ { { QStringLiteral("id"), item } }, QStringLiteral("current"), qv::Value(item) });
        controller->setPath(path);
        controller->setPathValue(QStringLiteral("x"));
    } catch (const qv::Exception&) {
    }

    auto element = qv::make<QVXMLStorageElement>(QStringLiteral("p"), QString());
    element->setAttribute(QStringLiteral("href"), QStringLiteral("uri:item"));
    (void)QVJavaScriptObject::runScript(script, element, element);
    return 0;
}
