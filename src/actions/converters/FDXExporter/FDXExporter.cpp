/*
 * Binds the shared converter export action to the FDX type identifier; only the class name is its
 * own, all else is inherited.
 */
#include "QVWP/actions/QVActionModule.h"
#include "QVWP/actions/QVConverterActions.h"

// Styled text to Final Draft FDX files.
class FDXExporter final : public QVConverterExportAction {
public:
    explicit FDXExporter(qv::Ref<QVActionBundle> bundle)
        : QVConverterExportAction(std::move(bundle), QStringLiteral("com.finaldraft.fdx"), false, false) { }
    QString className() const override { return QStringLiteral("FDXExporter"); }
};

QV_ACTION_MODULE(FDXExporter)
