#pragma once

#include "Platform/Async/Instant.h"
#include "Platform/Http/HttpSession.h"
#include "Platform/Scripting/ScriptReply.h"

#include <memory>
#include <string_view>

namespace lyrewave::ArtworkSource {

/// What one piece of artwork may weigh.
inline constexpr std::uint64_t sizeLimit = 16 * 1024 * 1024;

/// The process's session for artwork downloads, made on first use.
[[nodiscard]] std::shared_ptr<const HttpSession> sharedSession();

/// The image that a player's `mpris:artUrl` points at: a regular `file://` file, an `https` download that
/// answers 2xx, or a `data:` URL; all at most `sizeLimit` bytes. Blocks its thread up to `timeout`; throws
/// `ScriptError` -1708 for any other URL or what cannot be read.
[[nodiscard]] ScriptBytes load(std::string_view url, std::shared_ptr<const HttpSession> session,
                               Duration timeout);

/// 'PNGf' or 'JPEG' by the bytes' signature, else 'rdat'.
[[nodiscard]] std::uint32_t imageTypeCode(const Bytes& bytes);

} // namespace lyrewave::ArtworkSource
