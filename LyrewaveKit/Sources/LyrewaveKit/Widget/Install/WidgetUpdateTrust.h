#pragma once

#include "LyrewaveKit/Widget/Install/WidgetDownloadExpectation.h"
#include "Platform/Base/Bytes.h"
#include "Platform/Files/FileError.h"

#include <optional>
#include <string>

/// Whether a downloaded archive is exactly the one a feed entry describes. Pure; safe on any thread.
namespace lyrewave::WidgetUpdateTrust {

/// 64 lower-case hexadecimal digits.
[[nodiscard]] std::string sha256Hex(ByteView bytes);

/// Throws `untrustedPackage` of `WidgetInstallError` unless the archive's digest equals the expected one
/// (trimmed, any letter case) and the signature verifies over the exact bytes with the author's key. The
/// digest is compared first; no failure says which check it was. The manifest fields play no part.
void verify(ByteView archive, const WidgetDownloadExpectation& expectation);

/// The key the update feed is signed with: "widgetFeedPublicKey" of the family's shared settings, read on
/// every call. None when it is unset; a value that is no key makes every feed untrusted.
[[nodiscard]] std::optional<std::string> feedPublicKeyBase64();

} // namespace lyrewave::WidgetUpdateTrust

/// The same check for an archive on disk.
namespace lyrewave::WidgetUpdateVerifier {

/// `corruptArchive` when the file cannot be read, else as `WidgetUpdateTrust::verify`.
void verify(const Path& archive, const WidgetDownloadExpectation& expectation);

} // namespace lyrewave::WidgetUpdateVerifier
