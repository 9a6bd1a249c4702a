// libFuzzer target for hyphenated line breaking: the input (UTF-8) is a text laid out, hyphenating, into
// columns of a few widths (its first byte picks the narrowest), drawn, its line layouts let go and drawn
// again from the recorded lines. Every word of it goes to the hyphenation patterns. A crash, sanitizer
// report, leak or hang is a finding; so is a line that does not start where the one before it ended.

#include "FuzzSupport.h"

#include "platform/layout/LayoutManager.h"
#include "platform/text/TextStorage.h"

#include <QImage>
#include <QPainter>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    if (size == 0)
        return 0;
    const double narrowest = 8 + bytes[0] % 64;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(bytes + 1), qsizetype(size - 1));
    for (const double width : { narrowest, narrowest * 3 }) {
        qv::Ref<qv::TextStorage> storage = qv::TextStorage::create(text, {});
        qv::Ref<qv::LayoutManager> layoutManager = qv::LayoutManager::create();
        storage->addLayoutManager(layoutManager);
        layoutManager->setHyphenationFactor(1);
        layoutManager->addTextContainer(qv::TextContainer::create(QSizeF(width, 1.0e6)));
        layoutManager->ensureLayoutForGlyphRange({ 0, storage->length() });
        qint64 next = 0;
        layoutManager->enumerateLineFragmentsForGlyphRange({ 0, storage->length() },
            [&](const QRectF&, const QRectF&, qv::TextContainer&, qv::Range glyphs, bool&) {
                if (glyphs.location != next)
                    std::abort();
                next = glyphs.end();
            });
        QImage image(64, 64, QImage::Format_ARGB32);
        QPainter painter(&image);
        layoutManager->drawGlyphsForGlyphRange({ 0, storage->length() }, QPointF(), painter);
        layoutManager->releaseLineLayoutsBeforeGlyph(storage->length());
        layoutManager->drawGlyphsForGlyphRange({ 0, storage->length() }, QPointF(), painter);
        painter.end();
        storage->removeLayoutManager(*layoutManager);
    }
    return 0;
}
