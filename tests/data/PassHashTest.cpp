#include "data/PassHash.h"

#include <QStringList>

#include <gtest/gtest.h>

static void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

struct HashCase {
    const char* name;
    QString text;
    QString digest;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const HashCase& c, std::ostream* out) {
    *out << c.name;
}

class PassHashTest : public ::testing::TestWithParam<HashCase> {};

TEST_P(PassHashTest, Digest) {
    EXPECT_EQ(PassHash(GetParam().text), GetParam().digest);
}

// Digests worked out by hand from the Windows-1251 bytes, last byte first.
INSTANTIATE_TEST_SUITE_P(
    PassHash, PassHashTest,
    ::testing::Values(HashCase{"Empty", "", "00000000"}, HashCase{"LowerLatin", "abc", "000125C6"},
                      HashCase{"UpperLatin", "ABC", "000125C6"},
                      HashCase{"OneLetter", "z", "0000005A"},
                      // Folded bytes 0xC4 0xC0: 0xC0 * 33 + 0xC4.
                      HashCase{"Cyrillic", "да", "00001984"},
                      HashCase{"CyrillicUpper", "ДА", "00001984"},
                      // Digits fold onto control codes: '1' is 0x31, '1' & 0xDF is 0x11.
                      HashCase{"Digit", "1", "00000011"},
                      // Wraps around 2^32.
                      HashCase{"Long", "zzzzzzzzz", "EB5DB82A"},
                      // A character Windows-1251 cannot hold counts as '?' (0x3F & 0xDF = 0x1F).
                      HashCase{"OutsideCodePage", "x中", "00000457"},
                      // "№" is 0xB9 in Windows-1251.
                      HashCase{"CodePageSign", "№", "00000099"}),
    [](const ::testing::TestParamInfo<HashCase>& info) { return info.param.name; });

TEST(PassHashCaseTest, LettersOfEitherCaseGiveTheSameDigest) {
    const QStringList passwords{"пароль", "Вантор2011", "ДвЕрИ", "Щит и меч", "secret"};
    for (const QString& password : passwords) {
        EXPECT_EQ(PassHash(password.toUpper()), PassHash(password.toLower()))
            << password.toStdString();
        EXPECT_EQ(PassHash(password).size(), 8);
    }
    EXPECT_NE(PassHash("пароль"), PassHash("пароли"));
}

} // namespace
