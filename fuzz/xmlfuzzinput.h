#pragma once

// What the three XML reader targets share: documents grown from XML tokens, so that deep
// nesting, entities and the elements the readers look for come up often, and a plain reading
// of the same bytes to hold the guarded reader's verdict against.
#include "app/guardedxmlreader.h"

#include <QByteArray>
#include <QXmlStreamReader>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace xmlfuzz {

inline void check(bool ok)
{
    if (!ok)
        std::abort();
}

// Token documents stay this small, so that a run makes millions of readings; the size limit has
// a mode of its own.
constexpr int kMaxTokenDocument = 8 * 1024;

// Mode byte, then either the raw document or one token per byte; in one mode of sixteen the
// token document is padded to just past the size limit.
inline QByteArray document(const uint8_t *data, size_t size)
{
    static const char *const kTokens[] = {
        "<a>",
        "</a>",
        "<a/>",
        "<config>",
        "</config>",
        "<G ",
        "<M ",
        "/>",
        ">",
        " ",
        "\n",
        "port=\"",
        "IP=\"",
        "ID=\"",
        "name=\"",
        "gameName=\"",
        "startAngle=\"",
        "stopAngle=\"",
        "type=\"",
        "\"",
        "'",
        "0",
        "1",
        "65535",
        "65536",
        "70000",
        "-1",
        "abc",
        "127.0.0.1",
        "0.0.0.0",
        "<udpServerAddress ",
        "<udpClientAddress ",
        "<udpGameServerAddress ",
        "<serialPort ",
        "<communicateType ",
        "<?xml version=\"1.0\"?>",
        "<?xml version=\"1.0\" encoding=\"UTF-16\"?>",
        "<!-- c -->",
        "<![CDATA[x]]>",
        "<!DOCTYPE r [<!ENTITY e \"&f;&f;&f;&f;&f;&f;&f;&f;\"><!ENTITY f \"xxxxxxxxxxxxxxxx\">]>",
        "&e;",
        "&f;",
        "&amp;",
        "&#x41;",
        "&#0;",
        "&undefined;",
        "<?pi x?>",
        "\xc3\xa9",
        "\xff",
        "\xef\xbb\xbf",
        "<a:b>",
        "</a:b>",
        "xmlns:a=\"u\" ",
    };
    constexpr size_t kCount = sizeof kTokens / sizeof kTokens[0];
    if (size < 1)
        return QByteArray();
    // No copy: a copy's hidden terminating zero would hide over-reads from AddressSanitizer.
    const int mode = data[0] % 16;
    if (mode < 7)
        return QByteArray::fromRawData(reinterpret_cast<const char *>(data + 1), int(size - 1));
    QByteArray text;
    for (size_t i = 1; i < size && text.size() <= kMaxTokenDocument; ++i) {
        // A run byte repeats the next token, so nesting a hundred levels takes two bytes.
        if (data[i] >= 0xF0 && i + 1 < size) {
            const int times = (data[i] - 0xF0 + 1) * 16;
            const char *token = kTokens[data[++i] % kCount];
            for (int t = 0; t < times; ++t)
                text += token;
        } else {
            text += kTokens[data[i] % kCount];
        }
    }
    if (mode == 15)
        text += QByteArray(
            int(GuardedXmlReader::kMaxBytes + 1 - qMin<qint64>(text.size(), GuardedXmlReader::kMaxBytes)), ' ');
    return text;
}

// The same bytes read plainly, without the guard, stopping one level past its limit.
struct Reference
{
    bool tooDeep = false;
    bool error = false;
    int elements = 0;
    int rootChildren = 0;
};

inline Reference readPlainly(const QByteArray &bytes)
{
    Reference reference;
    if (bytes.size() > GuardedXmlReader::kMaxBytes)
        return reference;
    QXmlStreamReader reader(bytes);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (++depth > GuardedXmlReader::kMaxDepth) {
                reference.tooDeep = true;
                return reference;
            }
            ++reference.elements;
            if (depth == 2)
                ++reference.rootChildren;
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    reference.error = reader.hasError();
    return reference;
}

// The guard's verdict agrees with the plain reading: too deep exactly where the plain reader
// went past the limit before any error, malformed or empty exactly where it failed.
inline void checkVerdict(const GuardedXmlReader::Outcome &outcome, const QByteArray &bytes, const Reference &reference)
{
    using Problem = GuardedXmlReader::Problem;
    if (bytes.size() > GuardedXmlReader::kMaxBytes) {
        check(outcome.problem == Problem::TooLarge);
        return;
    }
    check((outcome.problem == Problem::TooDeep) == reference.tooDeep);
    check(outcome.ok() == (!reference.tooDeep && !reference.error));
    check((outcome.problem == Problem::Malformed || outcome.problem == Problem::Empty)
          == (!reference.tooDeep && reference.error));
    check(outcome.problem != Problem::Empty || bytes.trimmed().isEmpty());
    check(outcome.ok() || !GuardedXmlReader::describe(outcome).isEmpty());
}

} // namespace xmlfuzz
