#include "QVWP/actions/QVActionModule.h"
#include "QVWP/actions/QVConverterActions.h"

// Fountain files to styled text; a file that cannot be read is skipped and reported, the others are converted.
class FountainImporter final : public QVConverterImportAction {
public:
    explicit FountainImporter(qv::Ref<QVActionBundle> bundle)
        : QVConverterImportAction(std::move(bundle), QStringLiteral("com.quoteunquoteapps.fountain"), false) { }
    QString className() const override { return QStringLiteral("FountainImporter"); }
};

QV_ACTION_MODULE(FountainImporter)
