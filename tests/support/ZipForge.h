#pragma once

#include "Platform/Base/Bytes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lyrewave::test {

/// One entry of a forged archive. Every field that a hostile archive could set wrongly is settable.
struct ForgedEntry {
    std::string name;
    Bytes data;
    /// Deflated with zlib, else stored.
    bool isDeflated = false;
    /// The Unix mode, placed in the high half of the external attributes.
    std::uint32_t mode = 0100644;
    /// 3 is Unix, 0 MS-DOS.
    std::uint8_t madeBy = 3;
    /// Replace what the data gives.
    std::optional<std::string> localName;
    std::optional<std::uint16_t> method;
    std::optional<std::uint32_t> crc;
    /// The sizes both headers declare, in place of the true ones.
    std::optional<std::uint32_t> declaredSize;
    std::optional<std::uint32_t> declaredCompressedSize;
    /// Writes only a central record, which points at the local header of this earlier entry.
    std::optional<std::size_t> sharesLocalOf;
    std::uint16_t flags = 0;
    /// Bytes of the compressed stream to spoil, counted from its start.
    std::vector<std::size_t> damage;
};

/// Local headers, the data, the central directory and its end record, as written by the forger: nothing
/// binary is kept in the sources. A `stub` goes before the archive, with the offsets counted from the file's
/// start, as in a self-extracting archive.
[[nodiscard]] Bytes forgeZip(const std::vector<ForgedEntry>& entries, const Bytes& stub = {});

} // namespace lyrewave::test
