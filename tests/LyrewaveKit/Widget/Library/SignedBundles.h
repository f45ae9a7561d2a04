#pragma once

#include "Platform/Files/FileError.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace lyrewave::test {

/// An Ed25519 key pair made for this run alone, which signs as a widget's author does.
class AuthorKey {
public:
    AuthorKey();
    ~AuthorKey();
    AuthorKey(const AuthorKey&) = delete;
    AuthorKey& operator=(const AuthorKey&) = delete;

    /// Base64 of the 32-byte public key.
    [[nodiscard]] const std::string& publicKey() const { return publicKey_; }
    /// Base64 of the signature of the bytes.
    [[nodiscard]] std::string sign(std::string_view message) const;

private:
    struct Pair;
    std::unique_ptr<Pair> pair_;
    std::string publicKey_;
};

/// Lower-case hexadecimal SHA-256, worked out apart from the product's own digest.
[[nodiscard]] std::string sha256Hex(std::string_view bytes);

/// A manifest's text: the required keys of a widget, then `extra` members ("," first).
[[nodiscard]] std::string manifestText(std::string_view id, std::string_view name, std::string_view version,
                                       std::string_view extra = "");

/// Writes a bundle folder of `manifest.json` and the given files (relative path to content).
void writeBundle(const Path& folder, const std::string& manifest,
                 const std::map<std::string, std::string>& files);

/// The entries a signer lists: every regular file below the folder but "bundle.sig", by path bytes.
[[nodiscard]] std::vector<std::pair<std::string, std::string>> signedEntries(const Path& folder);

/// Writes "bundle.sig" over `entries` (path, digest), in the order given.
void writeSignature(const Path& folder, const AuthorKey& key,
                    const std::vector<std::pair<std::string, std::string>>& entries,
                    std::string_view algorithm = "ed25519");

/// Signs the folder's files as they are now.
inline void sign(const Path& folder, const AuthorKey& key) {
    writeSignature(folder, key, signedEntries(folder));
}

} // namespace lyrewave::test
