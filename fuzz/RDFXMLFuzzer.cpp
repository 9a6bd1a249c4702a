// libFuzzer target for the RDF/XML reader: every input is read as a project's story model; a model
// that reads is written back, as a save would. Any crash, sanitizer report, leak or hang is a finding, and
// so is a document the depth check's byte scan finds within the limit where libxml2's count does not.

#include "FuzzSupport.h"

#include "QVRDF/RDFModel.h"
#include "platform/foundation/XMLSafety.h"

#include <QUrl>

#include <cstdlib>
#include <optional>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QUrl base(QStringLiteral("file:///fuzz/project/story.rdf"));
    const QByteArray document = fuzzsupport::bytes(data, size);
    if (const std::optional<int> depth = qv::XMLSafety::scannedNestingDepth(document);
        depth && *depth <= qv::XMLSafety::MaximumElementDepth && qv::XMLSafety::parseNestsTooDeeply(document))
        std::abort(); // the scan let through a document libxml2 finds too deep
    auto model = RDFModel::modelWithData(document, base);
    if (model)
        (void)(*model)->dataRepresentation();
    return 0;
}
