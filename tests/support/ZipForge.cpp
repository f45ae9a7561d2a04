/*
 * Builds a ZIP archive byte by byte, with header fields that may contradict the data. One pass
 * over the entries writes local headers and data to `archive` and directory records to `central`,
 * which is appended at the end, followed by the end record. Each entry's offset is kept so that a
 * later one can point to the same local header.
 */
#include "tests/support/ZipForge.h"

#include <stdexcept>

#include <zlib.h>

namespace lyrewave::test {
namespace {

// Low byte first, as ZIP wants, with bits above the sixteenth dropped: 0x04034b50 through `put32`
// becomes 50 4b 03 04.
void put16(Bytes& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put32(Bytes& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

void append(Bytes& out, std::string_view text) {
    out.insert(out.end(), text.begin(), text.end());
}

Bytes deflated(const Bytes& data) {
    z_stream stream{};
    // The negative window size makes zlib write a bare deflate stream, without the header and
    // checksum of its own that a ZIP entry must not have.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    // With room for the worst case, a single `deflate` call finishes the stream; the excess is cut
    // off afterwards.
    Bytes out(deflateBound(&stream, data.size()));
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

} // namespace

Bytes forgeZip(const std::vector<ForgedEntry>& entries, const Bytes& stub) {
    Bytes archive = stub;
    Bytes central;
    std::vector<std::uint32_t> offsets;
    for (const ForgedEntry& entry : entries) {
        Bytes stream = entry.isDeflated ? deflated(entry.data) : entry.data;
        // Spoils the stream after compression, while the checksum below is taken from the intact
        // data. An offset past the end throws, and one listed twice restores its byte.
        for (const std::size_t offset : entry.damage)
            stream.at(offset) ^= 0xFF;
        const auto crc = entry.crc.value_or(
            static_cast<std::uint32_t>(crc32(0, entry.data.data(), static_cast<uInt>(entry.data.size()))));
        const std::uint16_t method = entry.method.value_or(entry.isDeflated ? 8 : 0);
        // Only earlier entries have an offset yet, so naming this entry or a later one throws.
        const auto offset = entry.sharesLocalOf ? offsets.at(*entry.sharesLocalOf)
                                                : static_cast<std::uint32_t>(archive.size());
        // Pushed for sharing entries too, which keeps the indexes in step with `entries`.
        offsets.push_back(offset);
        const std::string& localName = entry.localName.value_or(entry.name);
        const auto compressedSize =
            entry.declaredCompressedSize.value_or(static_cast<std::uint32_t>(stream.size()));
        const auto size = entry.declaredSize.value_or(static_cast<std::uint32_t>(entry.data.size()));

        if (!entry.sharesLocalOf) {
            put32(archive, 0x04034b50);
            put16(archive, 20);
            put16(archive, entry.flags);
            put16(archive, method);
            put32(archive, 0); // time and date
            put32(archive, crc);
            put32(archive, compressedSize);
            put32(archive, size);
            put16(archive, static_cast<std::uint32_t>(localName.size()));
            put16(archive, 0);
            append(archive, localName);
            archive.insert(archive.end(), stream.begin(), stream.end());
        }

        put32(central, 0x02014b50);
        // The maker goes in the high byte: 3 gives 0x0314.
        put16(central, static_cast<std::uint32_t>(entry.madeBy) << 8 | 20);
        put16(central, 20);
        put16(central, entry.flags);
        put16(central, method);
        put32(central, 0);
        put32(central, crc);
        put32(central, compressedSize);
        put32(central, size);
        put16(central, static_cast<std::uint32_t>(entry.name.size()));
        put16(central, 0); // extra field
        put16(central, 0); // comment
        put16(central, 0); // disk
        put16(central, 0); // internal attributes
        // The default mode 0100644 is 0x81A4 and is written as 0x81A40000.
        put32(central, entry.mode << 16);
        put32(central, offset);
        append(central, entry.name);
    }
    // Counts the stub as well, like the entries' offsets, because `archive` began as a copy of it.
    const auto directory = static_cast<std::uint32_t>(archive.size());
    archive.insert(archive.end(), central.begin(), central.end());
    put32(archive, 0x06054b50);
    put32(archive, 0); // disks
    put16(archive, static_cast<std::uint32_t>(entries.size()));
    put16(archive, static_cast<std::uint32_t>(entries.size()));
    put32(archive, static_cast<std::uint32_t>(central.size()));
    put32(archive, directory);
    put16(archive, 0);
    return archive;
}

} // namespace lyrewave::test
