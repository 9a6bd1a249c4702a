/*
 * Checks how bytes become text, both when the encoding has to be found and when the caller names
 * it. Without a name, decoding returns the text together with the encoding and a confidence. With
 * a name, it returns just the text, or fails if the bytes or the name don't fit.
 */
#include "platform/foundation/CharsetDetection.h"

#include <gtest/gtest.h>

#include <QStringEncoder>

using namespace qv;

TEST(CharsetDetection, Latin1TextReadsBack)
{
    // "café" in ISO-8859-1: the é byte alone is not UTF-8, and a careless detector calls it UTF-8 anyway.
    QByteArray bytes("caf\xE9");
    auto decoded = CharsetDetection::decode(bytes);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->text, QStringLiteral("caf\u00E9"));

    // More accented bytes give the detector more to go on. Latin-1 maps each byte to the code
    // point of the same value, so fromLatin1 supplies the expected text.
    QByteArray sentence("Le caf\xE9 est tr\xE8s bon, d\xE9j\xE0 vu. Il fait beau \xE0 la mer.\n");
    auto longer = CharsetDetection::decode(sentence);
    ASSERT_TRUE(longer.has_value());
    EXPECT_EQ(longer->text, QString::fromLatin1(sentence));
    EXPECT_GT(longer->confidence, 0);
}

TEST(CharsetDetection, MarksAndUtf8)
{
    QString text = QStringLiteral("caf\u00E9 \u2014 \u65E5\u672C");
    struct Case {
        QByteArray bytes;
        const char* encoding;
    };
    // These encoders write no byte order mark by default, so the rows below put FF FE or FE FF in
    // front themselves.
    QStringEncoder utf16le(QStringEncoder::Utf16LE);
    QStringEncoder utf16be(QStringEncoder::Utf16BE);
    const Case cases[] = {
        { text.toUtf8(), "UTF-8" },
        { QByteArray("\xEF\xBB\xBF") + text.toUtf8(), "UTF-8" },
        { QByteArray("\xFF\xFE") + QByteArray(utf16le(text)), "UTF-16LE" },
        { QByteArray("\xFE\xFF") + QByteArray(utf16be(text)), "UTF-16BE" },
    };
    for (const Case& c : cases) {
        auto decoded = CharsetDetection::decode(c.bytes);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(decoded->encoding.toStdString(), c.encoding);
        EXPECT_EQ(decoded->text, text) << c.encoding; // the mark is not part of the text
    }
    auto empty = CharsetDetection::decode(QByteArray());
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->text.isEmpty());
}

TEST(CharsetDetection, NamedEncodingIsStrict)
{
    // Two double-byte characters: 93 FA is U+65E5 and 96 7B is U+672C.
    auto shiftJis = CharsetDetection::decode(QByteArray("\x93\xFA\x96\x7B"), QStringLiteral("Shift_JIS"));
    ASSERT_TRUE(shiftJis.has_value());
    EXPECT_EQ(*shiftJis, QStringLiteral("\u65E5\u672C"));

    // The same bytes decode when no encoding is named; naming UTF-8 rules out a fallback to
    // another one.
    EXPECT_FALSE(CharsetDetection::decode(QByteArray("caf\xE9"), QStringLiteral("UTF-8")).has_value());
    EXPECT_FALSE(CharsetDetection::decode(QByteArray("abc"), QStringLiteral("no-such-encoding")).has_value());
}
