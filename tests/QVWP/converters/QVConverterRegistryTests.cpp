/*
 * Checks that the converter registry picks a reader or writer by type name and passes back its
 * result, warning or error. The first test uses the shared registry, which has the converters in
 * place; the second makes its own, which has none. Results are tested for success before they are
 * dereferenced.
 */
#include "QVWP/converters/QVConverterRegistry.h"
#include "QVWP/converters/rtf/QVRTFDocument.h"

#include "QVWP/converters/QVConverterDocumentAttributes.h"
#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/styles/QVStyle.h"

#include "platform/text/AttributedString.h"
#include "platform/text/FileWrapper.h"

#include <gtest/gtest.h>

namespace {

TEST(QVConverterRegistryTests, ReadsAndWritesByType)
{
    QVConverterRegistry& registry = QVConverterRegistry::shared();
    EXPECT_TRUE(registry.canRead(QStringLiteral("public.rtf")));
    // Type names match whatever their case.
    EXPECT_TRUE(registry.canRead(QStringLiteral("PUBLIC.RTF")));
    for (const char* type : { "public.rtf", "com.apple.rtfd", "public.html", "net.daringfireball.markdown", "org.textbundle.package" })
        EXPECT_TRUE(registry.canWrite(QString::fromUtf8(type))) << type;

    auto read = registry.read(QStringLiteral("public.rtf"), QByteArray("{\\rtf1 Hello\\par world}"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->textStorage->string(), QStringLiteral("Hello\nworld"));
    EXPECT_TRUE(read->warning.isEmpty());
    // The closing brace is missing. The text read so far is still returned, and the warning tells
    // the caller that the input was cut short.
    auto truncated = registry.read(QStringLiteral("public.rtf"), QByteArray("{\\rtf1 Hello\\par wor"));
    ASSERT_TRUE(truncated);
    EXPECT_EQ(truncated->textStorage->string(), QStringLiteral("Hello\nwor"));
    EXPECT_FALSE(truncated->warning.isEmpty());
    auto notRTF = registry.read(QStringLiteral("public.rtf"), QByteArray("not rtf"));
    // Input that is not RTF at all is an error, not a warning, and it carries the RTF reader's own
    // domain rather than the registry's.
    ASSERT_FALSE(notRTF);
    EXPECT_EQ(notRTF.error().code(), 101);
    EXPECT_EQ(notRTF.error().domain(), QVRTFErrorDomain) << "every error names its domain";

    auto text = qv::AttributedString::create(QStringLiteral("x"));
    auto markdown = registry.write(QStringLiteral("net.daringfireball.markdown"), *text, {});
    ASSERT_TRUE(markdown);
    // The Markdown writer ends a paragraph with a blank line, even the last one.
    EXPECT_EQ((*markdown)->regularFileContents(), QByteArray("x\n\n"));
    auto bundle = registry.write(QStringLiteral("org.textbundle.package"), *text, {});
    ASSERT_TRUE(bundle);
    EXPECT_TRUE((*bundle)->isDirectory());
    auto rtf = registry.write(QStringLiteral("public.rtf"), *text, {});
    ASSERT_TRUE(rtf);
    EXPECT_TRUE((*rtf)->regularFileContents().startsWith("{\\rtf1"));
}

TEST(QVConverterRegistryTests, TypesNobodyConvertsAnswerAnError)
{
    // A registry made this way starts empty, so even public.rtf, which the shared one writes, has
    // no writer here. The read error names the type that was asked for.
    QVConverterRegistry registry;
    auto read = registry.read(QStringLiteral("com.example.unknown"), QByteArray("x"));
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().domain(), QVConverterErrorDomain);
    EXPECT_EQ(read.error().code(), QVConverterRegistry::NoReaderForType);
    EXPECT_TRUE(read.error().localizedFailureReason().contains(QStringLiteral("com.example.unknown")));
    auto text = qv::AttributedString::create(QStringLiteral("x"));
    auto written = registry.write(QStringLiteral("public.rtf"), *text, {});
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().code(), QVConverterRegistry::NoWriterForType);
    EXPECT_TRUE(registry.readableTypes().isEmpty());
}

} // namespace
