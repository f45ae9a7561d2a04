#include "Platform/Coding/JsonStrings.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>

namespace lyrewave::JsonStrings {
namespace {

static_assert(std::endian::native == std::endian::little, "the first byte of a word is its lowest");

/// 32 bytes, each signed, so that those from 0x80 up compare below 0x20 as well. The compiler takes the
/// processor's vector instructions for it.
using Block = std::int8_t __attribute__((vector_size(32)));

/// The first byte of the block that is not plain ASCII to a JSON string: from 0x80 up, below 0x20, a quote,
/// a backslash, and a slash when asked; nothing when there is none.
std::optional<std::size_t> firstStop(const unsigned char* bytes, bool slash) {
    Block block;
    std::memcpy(&block, bytes, sizeof block);
    Block marks = (block < 0x20) | (block == '"') | (block == '\\');
    if (slash)
        marks |= (block == '/');
    std::array<std::uint64_t, sizeof(Block) / 8> words{};
    std::memcpy(words.data(), &marks, sizeof marks);
    if ((words[0] | words[1] | words[2] | words[3]) == 0)
        return std::nullopt;
    std::size_t index = 0;
    while (words[index] == 0)
        ++index;
    return index * 8 + static_cast<std::size_t>(std::countr_zero(words[index])) / 8;
}

/// Whether any of the eight bytes is not plain ASCII to a JSON string, as `firstStop` says, by the bit tricks
/// that tell whether a word has a byte below a value or equal to one; they tell only that there is one, not
/// where.
bool hasStop(const unsigned char* bytes, bool slash) {
    constexpr std::uint64_t ones = 0x0101010101010101;
    constexpr std::uint64_t highs = 0x8080808080808080;
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    const auto below = [word](std::uint64_t value) { return (word - ones * value) & ~word & highs; };
    const auto equalTo = [word](std::uint64_t value) {
        const std::uint64_t difference = word ^ (ones * value);
        return (difference - ones) & ~difference & highs;
    };
    std::uint64_t marks = (word & highs) | below(0x20) | equalTo('"') | equalTo('\\');
    if (slash)
        marks |= equalTo('/');
    return marks != 0;
}

bool isStop(unsigned char byte, bool slash) {
    return byte < 0x20 || byte == '"' || byte == '\\' || (slash && byte == '/');
}

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

} // namespace

std::size_t sequenceLength(std::string_view text, std::size_t position) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data()) + position;
    const std::size_t left = text.size() - position;
    const unsigned char lead = bytes[0];
    if (lead < 0x80)
        return 1;
    // C0 and C1 would only begin overlong forms.
    if (lead < 0xC2)
        return 0;
    if (lead < 0xE0)
        return left >= 2 && isContinuation(bytes[1]) ? 2 : 0;
    // The second byte's range keeps out overlong forms, surrogates and code points above U+10FFFF.
    const auto inRange = [&](unsigned char lowest, unsigned char highest) {
        return bytes[1] >= lowest && bytes[1] <= highest;
    };
    if (lead < 0xF0)
        return left >= 3 && inRange(lead == 0xE0 ? 0xA0 : 0x80, lead == 0xED ? 0x9F : 0xBF) &&
                       isContinuation(bytes[2])
                   ? 3
                   : 0;
    if (lead < 0xF5)
        return left >= 4 && inRange(lead == 0xF0 ? 0x90 : 0x80, lead == 0xF4 ? 0x8F : 0xBF) &&
                       isContinuation(bytes[2]) && isContinuation(bytes[3])
                   ? 4
                   : 0;
    return 0;
}

std::size_t nextStop(std::string_view text, std::size_t position, Stops stops) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    while (position < size) {
        // A block at a time while it is plain ASCII.
        for (; size - position >= sizeof(Block); position += sizeof(Block))
            if (const std::optional<std::size_t> stop = firstStop(bytes + position, stops.slash)) {
                position += *stop;
                break;
            }
        // Eight at a time through a run too short for a block, such as a key.
        for (; size - position >= 8; position += 8)
            if (hasStop(bytes + position, stops.slash))
                break;
        if (position == size)
            break;
        const unsigned char byte = bytes[position];
        if (byte < 0x80) {
            if (isStop(byte, stops.slash))
                return position;
            ++position;
            continue;
        }
        const std::size_t length = sequenceLength(text, position);
        const bool isLineSeparator = length == 3 && byte == 0xE2 && bytes[position + 1] == 0x80 &&
                                     (bytes[position + 2] & 0xFE) == 0xA8;
        if (length == 0 || (stops.lineSeparators && isLineSeparator))
            return position;
        position += length;
    }
    return size;
}

} // namespace lyrewave::JsonStrings
