// SPDX-License-Identifier: MIT
#include "qt/windows1252.h"

namespace carrier {
namespace {

// Bytes 0x80 to 0x9F; the others are the same as in Latin-1. 0 marks the
// five bytes that have no character.
constexpr char16_t upper_controls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       // 88-8F
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  // 98-9F
};

}  // namespace

std::optional<unsigned char> toWindows1252(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<unsigned char>(c);
    for (int i = 0; i < 32; ++i)
        if (upper_controls[i] != 0 && upper_controls[i] == c) return static_cast<unsigned char>(0x80 + i);
    return std::nullopt;
}

char16_t fromWindows1252(unsigned char byte)
{
    if (byte < 0x80 || byte >= 0xA0) return byte;
    const char16_t c = upper_controls[byte - 0x80];
    return c != 0 ? c : char16_t{0xFFFD};
}

std::optional<QByteArray> encodeWindows1252(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (QChar c : text) {
        const auto byte = toWindows1252(c.unicode());
        if (!byte) return std::nullopt;
        bytes.append(static_cast<char>(*byte));
    }
    return bytes;
}

QString decodeWindows1252(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (char byte : bytes) text.append(QChar(fromWindows1252(static_cast<unsigned char>(byte))));
    return text;
}

QValidator::State Windows1252Validator::validate(QString& input, int&) const
{
    return encodeWindows1252(input) ? Acceptable : Invalid;
}

}  // namespace carrier
