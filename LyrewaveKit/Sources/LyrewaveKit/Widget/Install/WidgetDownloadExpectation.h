#pragma once

#include <optional>
#include <string>

namespace lyrewave {

/// What a feed entry promises about the archive of one release: its digest, its author's signature over
/// the archive bytes, and the identity that the package inside must declare.
struct WidgetDownloadExpectation {
    /// Hexadecimal SHA-256 of the archive; surrounding white space and letter case do not count.
    std::string sha256;
    /// Base64 of the Ed25519 signature over the archive bytes, taken exactly as it is.
    std::string signatureBase64;
    /// Base64 of the author's 32-byte Ed25519 key; also the key pinned once the release is installed.
    std::string authorPublicKeyBase64;
    /// The manifest's `id` and `version` must be exactly these texts; absent: not checked.
    std::optional<std::string> expectedManifestID;
    std::optional<std::string> expectedManifestVersion;

    bool operator==(const WidgetDownloadExpectation&) const = default;
};

} // namespace lyrewave
