#include "QVWP/actions/QVActionModule.h"
#include "QVWP/actions/QVConverterActions.h"

// Final Draft FDX files to styled text; a file that cannot be read is skipped and reported.
class FDXImporter final : public QVConverterImportAction {
public:
    explicit FDXImporter(qv::Ref<QVActionBundle> bundle)
        : QVConverterImportAction(std::move(bundle), QStringLiteral("com.finaldraft.fdx"), false) { }
    QString className() const override { return QStringLiteral("FDXImporter"); }
};

QV_ACTION_MODULE(FDXImporter)
