/*
 * Writes a mono 16-bit PCM file with a quiet 440 Hz tone and optional INFO tags. Chunks are built
 * as strings from the inside out, because each one's size precedes its body.
 */
#include "tests/support/Mpv/WavFile.h"

#include "tests/support/Sandbox.h"

#include <cmath>
#include <cstdint>
#include <numbers>

namespace lyrewave::test {
namespace {

// Writes the low byte first, as RIFF requires, whatever the host's order: 8000 (0x1F40) becomes 40
// 1F 00 00.
void put32(std::string& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

void put16(std::string& out, std::uint16_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8));
}

/// A chunk's body is padded to an even length; an INFO text ends with a zero byte.
void putChunk(std::string& out, std::string_view id, std::string_view body) {
    out += id;
    // The size leaves out the padding: "Ab" with its zero byte is stored as size 3 but takes 4
    // bytes.
    put32(out, static_cast<std::uint32_t>(body.size()));
    out += body;
    if (body.size() % 2 != 0)
        out.push_back('\0');
}

} // namespace

void writeWav(const Path& path, const WavTags& tags, double seconds) {
    constexpr std::uint32_t rate = 8000;
    std::string format;
    put16(format, 1); // PCM
    put16(format, 1); // mono
    put32(format, rate);
    // Bytes per second, 16000 here, followed by bytes per frame and bits per sample.
    put32(format, rate * 2);
    put16(format, 2);
    put16(format, 16);

    std::string info = "INFO";
    for (const auto& [id, text] : {std::pair{"INAM", &tags.title}, std::pair{"IART", &tags.artist},
                                   std::pair{"IPRD", &tags.album}, std::pair{"IGNR", &tags.genre}})
        if (!text->empty())
            putChunk(info, id, *text + '\0');

    // Fractions of a sample are dropped; 0.5 s gives 4000 samples, or 8000 bytes.
    const auto count = static_cast<std::size_t>(seconds * rate);
    std::string samples;
    samples.reserve(count * 2);
    // The cast goes through int16_t because converting a negative double directly to an unsigned
    // type is undefined.
    for (std::size_t index = 0; index < count; ++index)
        put16(samples, static_cast<std::uint16_t>(static_cast<std::int16_t>(
                           500 * std::sin(2 * std::numbers::pi * 440 * static_cast<double>(index) / rate))));

    std::string body = "WAVE";
    putChunk(body, "fmt ", format);
    putChunk(body, "LIST", info);
    putChunk(body, "data", samples);
    std::string file = "RIFF";
    // Counts from "WAVE" on, without "RIFF" and the size field itself.
    put32(file, static_cast<std::uint32_t>(body.size()));
    file += body;
    writeFile(path, file);
}

} // namespace lyrewave::test
