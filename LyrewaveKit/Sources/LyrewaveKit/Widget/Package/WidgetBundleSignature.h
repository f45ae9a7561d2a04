#pragma once

#include "Platform/Base/Bytes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace lyrewave {

/// A bundle's "bundle.sig": every covered file with its SHA-256 digest, and an Ed25519 signature by the
/// author's key over the canonical message built from them.
struct WidgetBundleSignature {
    struct FileEntry {
        /// Relative to the bundle, "/" between components, as signed: neither trimmed nor normalised.
        std::string path;
        /// 64 lower-case hexadecimal digits.
        std::string sha256;

        static void codingFields(auto& field, auto& self) {
            field("path", self.path);
            field("sha256", self.sha256);
        }
        bool operator==(const FileEntry&) const = default;
    };

    std::int64_t version = 0;
    std::string algorithm;
    std::string authorPublicKey;
    /// Strictly ascending by the paths' bytes.
    std::vector<FileEntry> files;
    std::string signature;

    /// Throws `JsonError`.
    [[nodiscard]] static WidgetBundleSignature decode(ByteView json);

    /// "lyrewave-bundle-sig", the version, the algorithm, the key, then "<sha256>  <path>" per file, each
    /// line ended by a line feed.
    [[nodiscard]] Bytes signedMessage() const;

    static void codingFields(auto& field, auto& self) {
        field("version", self.version);
        field("algorithm", self.algorithm);
        field("authorPublicKey", self.authorPublicKey);
        field("files", self.files);
        field("signature", self.signature);
    }
    bool operator==(const WidgetBundleSignature&) const = default;
};

} // namespace lyrewave
