#include "Platform/Coding/Base64.h"

#include <array>
#include <bit>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace lyrewave::Base64 {
namespace {

static_assert(std::endian::native == std::endian::little,
              "words are put together as the processor stores them");

constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

/// The two characters of every 12 bits, the first in the low byte, as they lie in memory.
constexpr auto characterPairs = [] {
    std::array<std::uint16_t, 4096> table{};
    for (std::size_t bits = 0; bits < table.size(); ++bits)
        table[bits] = static_cast<std::uint16_t>(static_cast<unsigned char>(alphabet[bits >> 6]) |
                                                 static_cast<unsigned char>(alphabet[bits & 63]) << 8);
    return table;
}();

/// Set in every entry of a character outside the alphabet, above the 24 bits that four characters make.
constexpr std::uint32_t foreign = 1U << 24;

/// For each of the four places of a character in its group, its six bits already shifted to their place
/// in the group's 24 bits, so that a group is the or of four look-ups.
constexpr auto placedSextets = [] {
    std::array<std::array<std::uint32_t, 256>, 4> tables{};
    for (auto& table : tables)
        table.fill(foreign);
    for (std::uint32_t value = 0; const char character : alphabet) {
        const auto index = static_cast<unsigned char>(character);
        for (std::size_t place = 0; place < 4; ++place)
            tables[place][index] = value << (18 - 6 * place);
        ++value;
    }
    return tables;
}();

std::uint64_t load64(const void* bytes) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

/// The 24 bits of one group of four characters, with `foreign` set when any of them is not in the alphabet.
std::uint32_t groupBits(const std::uint8_t* four) {
    return placedSextets[0][four[0]] | placedSextets[1][four[1]] | placedSextets[2][four[2]] |
           placedSextets[3][four[3]];
}

#if defined(__x86_64__)

// 32 characters at a time with AVX2, where the processor has it (Muła and Lemire's method). Each lane of
// 128 bits holds 12 bytes and their 16 characters.

/// The sixteen bytes, in both lanes.
template <class... Values>
__attribute__((target("avx2"))) __m256i inBothLanes(Values... values) {
    static_assert(sizeof...(Values) == 16);
    return _mm256_setr_epi8(static_cast<char>(values)..., static_cast<char>(values)...);
}

bool hasWideKernels() {
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}

/// Encodes 24 bytes at a time while 32 can be read; the number of bytes done.
__attribute__((target("avx2"))) std::size_t encodeWide(ByteView bytes, char* out) {
    // Each group of three bytes b0 b1 b2 as b1 b0 b2 b1, the order in which its sextets can be cut out.
    const __m256i spread = inBothLanes(1, 0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10);
    // What turns a sextet into its character, by the class that the look-up below gives it.
    constexpr int digit = '0' - 52;
    const __m256i offsets = inBothLanes('a' - 26, digit, digit, digit, digit, digit, digit, digit, digit,
                                        digit, digit, '+' - 62, '/' - 63, 'A', 0, 0);
    std::size_t done = 0;
    for (; bytes.size() - done >= 32; done += 24, out += 32) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + done));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + done + 12));
        const __m256i in = _mm256_shuffle_epi8(_mm256_set_m128i(high, low), spread);
        // The four sextets of each group, one a byte.
        const __m256i first = _mm256_mulhi_epu16(_mm256_and_si256(in, _mm256_set1_epi32(0x0FC0FC00)),
                                                 _mm256_set1_epi32(0x04000040));
        const __m256i second = _mm256_mullo_epi16(_mm256_and_si256(in, _mm256_set1_epi32(0x003F03F0)),
                                                  _mm256_set1_epi32(0x01000010));
        const __m256i sextets = _mm256_or_si256(first, second);
        // Classes: 13 for 0 to 25, 0 for 26 to 51, 1 to 12 for 52 to 63.
        __m256i classes = _mm256_subs_epu8(sextets, _mm256_set1_epi8(51));
        const __m256i isCapital = _mm256_cmpgt_epi8(_mm256_set1_epi8(26), sextets);
        classes = _mm256_or_si256(classes, _mm256_and_si256(isCapital, _mm256_set1_epi8(13)));
        const __m256i characters = _mm256_add_epi8(_mm256_shuffle_epi8(offsets, classes), sextets);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), characters);
    }
    return done;
}

/// Decodes 32 characters at a time while there are that many and room for 32 bytes; the number of groups
/// done, or nothing when a character is foreign.
__attribute__((target("avx2"))) std::optional<std::size_t>
decodeWide(const std::uint8_t* in, std::size_t groups, std::uint8_t* out, std::size_t room) {
    // A character is in the alphabet when the bit of its high nibble is among those that its low nibble
    // allows.
    const __m256i allowedHighNibbles = inBothLanes(0xA8, 0xF8, 0xF8, 0xF8, 0xF8, 0xF8, 0xF8, 0xF8, 0xF8, 0xF8,
                                                   0xF0, 0x54, 0x50, 0x50, 0x50, 0x54);
    const __m256i highNibbleBits =
        inBothLanes(0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80, 0, 0, 0, 0, 0, 0, 0, 0);
    // What turns a character into its sextet, by its high nibble; "/" apart.
    const __m256i offsets = inBothLanes(0, 0, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    const __m256i slash = _mm256_set1_epi8('/');
    const __m256i gather = inBothLanes(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
    const __m256i pack = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7);

    __m256i strangers = _mm256_setzero_si256();
    std::size_t group = 0;
    for (; groups - group >= 8 && room - group * 3 >= 32; group += 8) {
        const __m256i characters = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + group * 4));
        const __m256i high = _mm256_and_si256(_mm256_srli_epi32(characters, 4), nibble);
        const __m256i low = _mm256_and_si256(characters, nibble);
        const __m256i allowed = _mm256_shuffle_epi8(allowedHighNibbles, low);
        const __m256i bit = _mm256_shuffle_epi8(highNibbleBits, high);
        strangers = _mm256_or_si256(
            strangers, _mm256_cmpeq_epi8(_mm256_and_si256(allowed, bit), _mm256_setzero_si256()));
        const __m256i offset = _mm256_blendv_epi8(_mm256_shuffle_epi8(offsets, high), _mm256_set1_epi8(16),
                                                  _mm256_cmpeq_epi8(characters, slash));
        const __m256i sextets = _mm256_add_epi8(characters, offset);
        // a b c d to the 24 bits of a group, then its three bytes first to last, packed to the front.
        const __m256i pairs = _mm256_maddubs_epi16(sextets, _mm256_set1_epi32(0x01400140));
        const __m256i bits = _mm256_madd_epi16(pairs, _mm256_set1_epi32(0x00011000));
        const __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(bits, gather), pack);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + group * 3), bytes);
    }
    if (_mm256_testz_si256(strangers, strangers) == 0)
        return std::nullopt;
    return group;
}

#else

bool hasWideKernels() {
    return false;
}
std::size_t encodeWide(ByteView, char*) {
    return 0;
}
std::optional<std::size_t> decodeWide(const std::uint8_t*, std::size_t, std::uint8_t*, std::size_t) {
    return 0;
}

#endif

void encodeGroup(const std::uint8_t* three, char* four) {
    const unsigned bits = three[0] << 16 | three[1] << 8 | three[2];
    std::memcpy(four, &characterPairs[bits >> 12], 2);
    std::memcpy(four + 2, &characterPairs[bits & 0xFFF], 2);
}

/// Encodes all whole groups of three; the caller finishes the rest.
std::size_t encodeWholeGroups(ByteView bytes, char* out) {
    std::size_t done = hasWideKernels() ? encodeWide(bytes, out) : 0;
    out += done / 3 * 4;
    // Six bytes at a time, read as one word: its last two bytes belong to the next round.
    for (; bytes.size() - done >= 8; done += 6, out += 8) {
        const std::uint64_t word = std::byteswap(load64(bytes.data() + done));
        const std::uint64_t characters = std::uint64_t{characterPairs[word >> 52]} |
                                         std::uint64_t{characterPairs[word >> 40 & 0xFFF]} << 16 |
                                         std::uint64_t{characterPairs[word >> 28 & 0xFFF]} << 32 |
                                         std::uint64_t{characterPairs[word >> 16 & 0xFFF]} << 48;
        std::memcpy(out, &characters, sizeof characters);
    }
    for (; bytes.size() - done >= 3; done += 3, out += 4)
        encodeGroup(bytes.data() + done, out);
    return done;
}

} // namespace

void encodeInto(ByteView bytes, char* out) {
    const std::size_t done = encodeWholeGroups(bytes, out);
    const std::size_t rest = bytes.size() - done;
    if (rest == 0)
        return;
    std::array<std::uint8_t, 3> last{};
    std::memcpy(last.data(), bytes.data() + done, rest);
    char* const group = out + done / 3 * 4;
    encodeGroup(last.data(), group);
    std::memset(group + rest + 1, '=', 3 - rest);
}

std::string encode(ByteView bytes) {
    // Not `resize_and_overwrite`, whose first version in libstdc++ 12 sets a wrong size.
    std::string text(encodedSize(bytes.size()), '\0');
    encodeInto(bytes, text.data());
    return text;
}

std::optional<Bytes> decode(std::string_view text) {
    if (text.size() % 4 != 0)
        return std::nullopt;
    if (text.empty())
        return Bytes();
    const std::size_t padding = text.ends_with("==") ? 2 : text.ends_with('=');
    Bytes bytes(text.size() / 4 * 3 - padding);

    // Every group but the last, which may be padded. A foreign character sets its mark in `marks`, which is
    // looked at once at the end rather than after every group.
    const auto* in = reinterpret_cast<const std::uint8_t*>(text.data());
    const std::size_t groups = text.size() / 4 - 1;
    std::uint8_t* out = bytes.data();
    std::uint32_t marks = 0;
    std::size_t group = 0;
    if (hasWideKernels()) {
        const std::optional<std::size_t> done = decodeWide(in, groups, out, bytes.size());
        if (!done)
            return std::nullopt;
        group = *done;
    }
    // Two groups at a time, stored as one word whose last two bytes the next round overwrites; the room for
    // them is there while the last group is still to come.
    for (; group + 2 <= groups && bytes.size() - group * 3 >= 8; group += 2) {
        const std::uint32_t first = groupBits(in + group * 4);
        const std::uint32_t second = groupBits(in + group * 4 + 4);
        marks |= first | second;
        const std::uint64_t word = std::byteswap(std::uint64_t{first} << 40 | std::uint64_t{second} << 16);
        std::memcpy(out + group * 3, &word, sizeof word);
    }
    for (; group < groups; ++group) {
        const std::uint32_t bits = groupBits(in + group * 4);
        marks |= bits;
        out[group * 3] = static_cast<std::uint8_t>(bits >> 16);
        out[group * 3 + 1] = static_cast<std::uint8_t>(bits >> 8);
        out[group * 3 + 2] = static_cast<std::uint8_t>(bits);
    }

    std::array<std::uint8_t, 4> last{'A', 'A', 'A', 'A'};
    std::memcpy(last.data(), in + groups * 4, 4 - padding);
    const std::uint32_t bits = groupBits(last.data());
    if (((marks | bits) & foreign) != 0)
        return std::nullopt;
    // The bits of the last character that no byte uses must be zero, so that each text decodes from
    // exactly one form: "QR==" is not another spelling of "QQ==".
    const std::uint32_t unused = padding == 2 ? 0xFFFF : padding == 1 ? 0xFF : 0;
    if ((bits & unused) != 0)
        return std::nullopt;
    for (std::size_t index = 0; index < 3 - padding; ++index)
        out[groups * 3 + index] = static_cast<std::uint8_t>(bits >> (16 - 8 * index));
    return bytes;
}

} // namespace lyrewave::Base64
