#include "QVWP/actions/QVActionModule.h"
#include "QVWP/actions/QVConverterActions.h"

// Styled text to Fountain files; the screenplay flag comes from the text's settings, else from a "Scene Heading" style.
class FountainExporter final : public QVConverterExportAction {
public:
    explicit FountainExporter(qv::Ref<QVActionBundle> bundle)
        : QVConverterExportAction(std::move(bundle), QStringLiteral("com.quoteunquoteapps.fountain"), false, false) { }
    QString className() const override { return QStringLiteral("FountainExporter"); }
};

QV_ACTION_MODULE(FountainExporter)
