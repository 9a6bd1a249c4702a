// libFuzzer target for story sheets: every input is read as an XHTML sheet; a sheet that reads is shown
// (loaded, styled and flowed into its text), then edited inside text nodes the way typing reaches it, and
// written back. Any crash, sanitizer report, leak, hang or programming error is a finding; a refused sheet
// (unreadable, or a body the flow cannot show) is the expected outcome for most inputs.

#include "FuzzSupport.h"

#include "QVAppKit/editors/sheets/QVXMLPageController.h"
#include "QVAppKit/editors/sheets/QVXMLStorageDocument.h"
#include "QVAppKit/editors/sheets/QVXMLStorageElement.h"

#include "QVRDF/RDFModel.h"
#include "QVXML/QVXMLText.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::initialize(argc, argv);
    // The style engine reports to the standard streams; keep libFuzzer's own lines readable.
    std::freopen("/dev/null", "w", stdout);
    return 0;
}

namespace {

// The page of a shown sheet hands its fields a model; an empty one leaves every field unbound.
class EmptyModelPage final : public QVSheetModelSource {
public:
    RDFModel* model() const override { return m_model.ptr(); }

private:
    qv::Ref<RDFModel> m_model { qv::make<RDFModel>() };
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const QByteArray data(reinterpret_cast<const char*>(bytes), qsizetype(size));
    auto document = QVXMLStorageDocument::documentWithData(data, QUrl());
    if (!document)
        return 0;
    qv::Ref<QVXMLStorageDocument> sheet = *document;
    qv::RefPtr<QVXMLStorageElement> body = sheet->body();
    if (!body)
        return 0;
    EmptyModelPage page;
    sheet->setController(&page);
    // Markup the flow cannot show is refused as the sheet's page refuses it: logged, nothing shown.
    if (!QVXMLPageController::displayBody(*sheet, *body)) {
        if (sheet->textStorage()->length() != 0 || sheet->displayElement())
            std::abort(); // a refused sheet left half of its flow behind
        sheet->setController(nullptr);
        return 0;
    }
    QVXMLStorage& storage = *sheet->textStorage();
    // Typing and deleting at the start of the text node in the middle of the text, which that node owns.
    if (storage.length() > 0) {
        qv::RefPtr<QVXMLNode> node = body->nodeContainingLocation(quint32(storage.length() / 2));
        if (dynamic_cast<QVXMLText*>(node.get())) {
            const qv::Range range = node->range();
            storage.replaceCharactersInRange({ range.location, 0 }, QStringLiteral("x\n\t"));
            storage.deleteCharactersInRange({ range.location, 1 });
        }
    }
    (void)sheet->XHTMLData();
    sheet->doUnload();
    sheet->setController(nullptr);
    return 0;
}
