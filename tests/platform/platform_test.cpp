/*
 * Unit tests for the platform helpers: password coding and the MD5 digest, a registry key kept in
 * a file, the single-instance lock per folder, and help pages written to disk.
 */
#include "platform/helppages.h"
#include "platform/pwdigest.h"
#include "platform/registry.h"
#include "platform/singleinstance.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace merkant;

TEST(PwDigest, CodesRoundTripAndNeverHoldZero)
{
    // Covers an empty string, accented text, a long text and an embedded NUL. Every code must be
    // free of NUL and decode back with ok set.
    const QString cases[] = {QString(), "-1;", "-1;heslo", "0;Příliš žluťoučký kůň", QString("-1;") + QString(200, u'x'),
                             QString("a") + QChar(0) + "b"};
    for (const QString &plain : cases) {
        const QString code = pwdigest::PassToCode(plain);
        EXPECT_FALSE(code.contains(QChar(0))) << plain.toStdString();
        bool ok = false;
        EXPECT_EQ(pwdigest::CodeToPass(code, &ok), plain);
        EXPECT_TRUE(ok);
    }
}

TEST(PwDigest, CodeHidesThePassword)
{
    const QString code = pwdigest::PassToCode("-1;tajneheslo");
    EXPECT_FALSE(code.contains("tajne"));
    EXPECT_NE(pwdigest::PassToCode("-1;a"), pwdigest::PassToCode("-1;b"));
}

TEST(PwDigest, ForeignTextIsNoCode)
{
    for (const QString &bad : {QString("not a code!"), QString("žluť"), QString("%%%")}) {
        bool ok = true;
        EXPECT_TRUE(pwdigest::CodeToPass(bad, &ok).isEmpty());
        EXPECT_FALSE(ok);
    }
}

TEST(PwDigest, DigestIsDeterministicAndDiscriminating)
{
    EXPECT_EQ(pwdigest::StringMD5Digest("abc"), pwdigest::StringMD5Digest("abc"));
    // The standard MD5 of "abc", in uppercase hex.
    EXPECT_EQ(pwdigest::StringMD5Digest("abc"), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_NE(pwdigest::StringMD5Digest("abc"), pwdigest::StringMD5Digest("abd"));
}

TEST(Registry, KeyComesIntoBeingWithItsFirstValueAndGoesWithRemove)
{
    QTemporaryDir dir;
    // The key lives in a file under the temporary folder, and nothing exists until create().
    RegistryKey key(dir.filePath("Tarvik/Skl.conf"));
    EXPECT_FALSE(key.exists());
    EXPECT_FALSE(key.readString("PrPs").has_value());
    ASSERT_TRUE(key.create());
    EXPECT_TRUE(key.exists());
    // An existing key still has no value until one is written.
    EXPECT_FALSE(key.readString("PrPs").has_value());
    ASSERT_TRUE(key.writeString("PrPs", "abc;def"));
    EXPECT_EQ(key.readString("PrPs").value_or("?"), "abc;def");
    ASSERT_TRUE(key.remove());
    EXPECT_FALSE(key.exists());
}

TEST(SingleInstance, SecondClaimOnTheSameFolderFailsOtherFoldersDoNot)
{
    QTemporaryDir a, b;
    SingleInstance first(a.path());
    ASSERT_TRUE(first.claim());
    // A trailing slash still names the same folder, so the claim is refused.
    SingleInstance second(a.path() + "/");
    EXPECT_FALSE(second.claim());
    SingleInstance other(b.path());
    EXPECT_TRUE(other.claim());
}

TEST(SingleInstance, ReleasedLockCanBeTakenAgain)
{
    QTemporaryDir a;
    {
        SingleInstance first(a.path());
        ASSERT_TRUE(first.claim());
    }
    SingleInstance next(a.path());
    EXPECT_TRUE(next.claim());
}

TEST(HelpPages, TopicPagesAreWrittenOnFirstUseAndNameTheScreen)
{
    QTemporaryDir dir;
    HelpPages help(dir.path());
    // The page is written when first asked for; the test then checks the screen title it holds.
    const QString page = help.topicPage(15);
    ASSERT_TRUE(QFile::exists(page));
    QFile f(page);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains("Příjem zboží do skladu"));
    EXPECT_TRUE(QFile::exists(help.contentsPage()));
    // An unknown topic falls back to the contents.
    EXPECT_EQ(help.topicPage(999), help.contentsPage());
}
