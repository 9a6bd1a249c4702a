// Base64 encoding and the forgiving decoder.

#include "QVAppKit/model/nativeformat/util/QXBase64.h"

#include <gtest/gtest.h>

TEST(QXBase64, EncodesTheStandardVectorsWithPadding)
{
    // The lengths run from 0 to 6 so that each remainder modulo 3 occurs: one byte left over ends
    // in two pads, two in one pad, none in no pad.
    const std::pair<const char*, const char*> vectors[] = {
        { "", "" },
        { "f", "Zg==" },
        { "fo", "Zm8=" },
        { "foo", "Zm9v" },
        { "foob", "Zm9vYg==" },
        { "fooba", "Zm9vYmE=" },
        { "foobar", "Zm9vYmFy" },
    };
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(QXBase64::base64Encoding(QByteArray(plain)), QString::fromLatin1(encoded)) << plain;
        EXPECT_EQ(QXBase64::dataWithBase64EncodedString(QString::fromLatin1(encoded)), QByteArray(plain)) << encoded;
    }
    // Every byte value, and the two characters beyond the letters and digits.
    QByteArray all;
    for (int byte = 0; byte < 256; ++byte)
        all.append(char(byte));
    // Qt's own encoder is the reference. 256 bytes are 85 groups of three and one byte more, so
    // this text ends in padding too.
    EXPECT_EQ(QXBase64::base64Encoding(all), QString::fromLatin1(all.toBase64()));
    EXPECT_EQ(QXBase64::dataWithBase64EncodedString(QString::fromLatin1(all.toBase64())), all);
    // The bits 111110 111111 1111, filled up with two zero bits, are 62, 63 and 60: plus, slash
    // and 8.
    EXPECT_EQ(QXBase64::base64Encoding(QByteArray("\xfb\xff", 2)), QStringLiteral("+/8="));
}

TEST(QXBase64, DecodingSkipsForeignCharactersAndStopsAtTheFirstPad)
{
    // Without padding, leftover bits short of a byte are dropped: a lone Y holds 6 bits and adds
    // nothing, Ym holds 12 and adds one byte.
    const std::pair<QString, QByteArray> cases[] = {
        { QStringLiteral("Zm9v\nYmFy"), "foobar" },
        { QStringLiteral(" Z m 9 v\r\n\tYg== "), "foob" },
        { QStringLiteral("Zm9v*Ym!Fy"), "foobar" },
        { QStringLiteral("Zg==Zm9v"), "f" },
        { QStringLiteral("Zm9vY"), "foo" },
        { QStringLiteral("Zm9vYm"), "foob" },
        { QStringLiteral("=Zm9v"), "" },
        { QStringLiteral("Zm\u00e99v"), "foo" },
        { QString(), "" },
    };
    for (const auto& [encoded, plain] : cases)
        EXPECT_EQ(QXBase64::dataWithBase64EncodedString(encoded), plain) << encoded.toStdString();
}
