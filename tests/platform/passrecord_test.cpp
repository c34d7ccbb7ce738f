/*
 * Checks that DecodePassRecord splits encoded lines into the fields of a crc_oth, and that a
 * stored password record decodes back to its flag and password.
 */
#include "platform/passrecord.h"
#include "platform/pwdigest.h"

#include <gtest/gtest.h>

#include <vector>

using namespace merkant;

TEST(DecodePassRecord, SplitsDecodedLinesAtTheSeparator)
{
    struct Case {
        QStringList plain;
        QStringList fields;
    };
    // Empty lines go in uncoded and are skipped. Fields split at ';', keeping empty middle fields
    // but dropping a trailing empty one, and a field over 255 characters is cut to 255.
    const std::vector<Case> cases = {
        {{"-1;heslo"}, {"-1", "heslo"}},
        {{"-1;"}, {"-1"}},
        {{"-1;;x"}, {"-1", "", "x"}},
        {{"a;b", "", "c"}, {"a", "b", "c"}},
        {{QString("-1;") + QString(300, u'x')}, {"-1", QString(255, u'x')}},
    };
    for (const Case &c : cases) {
        QStringList lines;
        for (const QString &p : c.plain) lines << (p.isEmpty() ? QString() : pwdigest::PassToCode(p));
        crc_oth out;
        DecodePassRecord(lines, ';', out);
        EXPECT_EQ(out.flag, -1);
        EXPECT_EQ(out.first, c.fields) << c.plain.join('|').toStdString();
    }
    crc_oth bad;
    bad.flag = -1;
    // Text that is not a code sets flag to 0.
    DecodePassRecord({"@@ not a code"}, ';', bad);
    EXPECT_EQ(bad.flag, 0);
}

TEST(PassRecord, StoredFormDecodesBackAndTheDefaultHoldsNoPassword)
{
    const PassCode stored = encodePassRecord(passRecord(true, QStringLiteral("Žluťoučký kůň")));
    // The stored digest is the MD5 text of the code.
    EXPECT_EQ(stored.digest, pwdigest::StringMD5Digest(stored.code));
    crc_oth out;
    DecodePassRecord({stored.code}, ';', out);
    EXPECT_EQ(out.first, QStringList({"-1", "Žluťoučký kůň"}));

    // The longest password of the widest characters still fits the stored code.
    EXPECT_LE(encodePassRecord(passRecord(true, QString(kMaxPasswordLength, QChar(0x20AC)))).code.size(), 255);

    // The default code decodes to the single field "0", with no password.
    DecodePassRecord({defaultPassCode()}, ';', out);
    EXPECT_EQ(out.flag, -1);
    EXPECT_EQ(out.first, QStringList({"0"}));
}
