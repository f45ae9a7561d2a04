#include "Platform/Coding/Base64.h"

#include <algorithm>
#include <array>

namespace lyrewave::Base64 {
namespace {

constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::uint8_t foreign = 0x80;

constexpr auto sextets = [] {
    std::array<std::uint8_t, 256> table{};
    table.fill(foreign);
    for (std::uint8_t value = 0; const char character : alphabet)
        table[static_cast<unsigned char>(character)] = value++;
    return table;
}();

void encodeGroup(const std::uint8_t* three, char* four) {
    const unsigned bits = three[0] << 16 | three[1] << 8 | three[2];
    four[0] = alphabet[bits >> 18 & 63];
    four[1] = alphabet[bits >> 12 & 63];
    four[2] = alphabet[bits >> 6 & 63];
    four[3] = alphabet[bits & 63];
}

bool decodeGroup(const std::uint8_t* four, std::uint8_t* three) {
    const unsigned a = sextets[four[0]], b = sextets[four[1]], c = sextets[four[2]], d = sextets[four[3]];
    three[0] = static_cast<std::uint8_t>(a << 2 | b >> 4);
    three[1] = static_cast<std::uint8_t>(b << 4 | c >> 2);
    three[2] = static_cast<std::uint8_t>(c << 6 | d);
    return ((a | b | c | d) & foreign) == 0;
}

} // namespace

std::string encode(ByteView bytes) {
    std::string text((bytes.size() + 2) / 3 * 4, '=');
    char* out = text.data();
    for (; bytes.size() >= 3; bytes = bytes.subspan(3), out += 4)
        encodeGroup(bytes.data(), out);

    if (!bytes.empty()) {
        std::array<std::uint8_t, 3> last{};
        std::ranges::copy(bytes, last.begin());
        encodeGroup(last.data(), out);
        std::fill(out + bytes.size() + 1, out + 4, '=');
    }
    return text;
}

std::optional<Bytes> decode(std::string_view text) {
    if (text.size() % 4 != 0)
        return std::nullopt;
    Bytes bytes(text.size() / 4 * 3);
    if (text.empty())
        return bytes;

    ByteView rest = asBytes(text);
    std::uint8_t* out = bytes.data();
    for (; rest.size() > 4; rest = rest.subspan(4), out += 3)
        if (!decodeGroup(rest.data(), out))
            return std::nullopt;

    const std::size_t padding = text.ends_with("==") ? 2 : text.ends_with('=');
    std::array<std::uint8_t, 4> last{'A', 'A', 'A', 'A'};
    std::ranges::copy(rest.first(4 - padding), last.begin());
    if (!decodeGroup(last.data(), out))
        return std::nullopt;
    // The bits of the last character that no byte uses must be zero, so that each text decodes from
    // exactly one form: "QR==" is not another spelling of "QQ==".
    const std::uint8_t unused = padding == 2 ? 0x0F : padding == 1 ? 0x03 : 0;
    if ((sextets[last[3 - padding]] & unused) != 0)
        return std::nullopt;
    bytes.resize(bytes.size() - padding);
    return bytes;
}

} // namespace lyrewave::Base64
