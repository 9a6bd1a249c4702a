// libFuzzer target for the RDF/XML reader: every input is read as a project's story model; a model
// that reads is written back, as a save would. Any crash, sanitizer report, leak or hang is a finding.

#include "FuzzSupport.h"

#include "QVRDF/RDFModel.h"

#include <QUrl>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QUrl base(QStringLiteral("file:///fuzz/project/story.rdf"));
    auto model = RDFModel::modelWithData(fuzzsupport::bytes(data, size), base);
    if (model)
        (void)(*model)->dataRepresentation();
    return 0;
}
