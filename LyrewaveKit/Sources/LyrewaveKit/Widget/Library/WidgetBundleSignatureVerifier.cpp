#include "LyrewaveKit/Widget/Library/WidgetBundleSignatureVerifier.h"

#include "LyrewaveKit/Widget/Library/WidgetBundleSignatureError.h"
#include "LyrewaveKit/Widget/Package/WidgetPathSafety.h"
#include "Platform/Coding/Base64.h"
#include "Platform/Crypto/Digest.h"
#include "Platform/Crypto/Ed25519.h"
#include "Platform/Files/Files.h"
#include "Platform/Text/Normalization.h"

#include <map>
#include <set>

namespace lyrewave {

namespace fs = std::filesystem;

namespace {

using Kind = WidgetBundleSignatureError::Kind;

bool isIgnored(const std::string& name) {
    return name == "bundle.sig" || name == ".DS_Store" || name == ".localized" || name.starts_with("._");
}

/// The present files' relative paths as their bytes are on disk.
std::vector<std::string> presentFilesAsStored(const Path& bundle) {
    std::vector<std::string> files;
    std::error_code error;
    fs::recursive_directory_iterator walk(bundle, error);
    if (error)
        return files;
    for (; walk != fs::recursive_directory_iterator(); walk.increment(error)) {
        if (error)
            throw FileError("list", bundle, error);
        const fs::directory_entry& item = *walk;
        // The kind the listing gave, where it gave one: a link is never taken for what it points to.
        const bool isLink = item.is_symlink(error);
        const bool isFile = !error && !isLink && item.is_regular_file(error);
        if (error)
            throw FileError("inspect", item.path(), error);
        if (!isFile || isIgnored(item.path().filename().string()))
            continue;
        files.push_back(item.path().lexically_relative(bundle).string());
    }
    if (error)
        throw FileError("list", bundle, error);
    return files;
}

std::optional<Path> twinOf(const Path& bundle, const std::string& path,
                           const std::vector<std::string>& stored) {
    const std::string wanted = Text::nfc(path);
    std::optional<Path> found;
    for (const std::string& candidate : stored)
        if (Text::nfc(candidate) == wanted) {
            if (found)
                return std::nullopt;
            found = bundle / candidate;
        }
    return found;
}

bool isThere(const Path& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

/// Where signed files really are, each folder resolved once per check.
class Resolver {
public:
    /// The file's real path: its folder resolved and its own name, which the caller checks is no link;
    /// the whole path resolved as far as it exists when the folder does not resolve. Empty on failure.
    Path resolve(const Path& file) {
        const Path folder = file.parent_path();
        const Path name = file.filename();
        if (name.empty() || name == "." || name == "..")
            return whole(file);
        auto known = folders_.find(folder);
        if (known == folders_.end()) {
            std::error_code error;
            Path resolved = fs::canonical(folder, error);
            if (error)
                return whole(file);
            known = folders_.emplace(folder, std::move(resolved)).first;
        }
        return known->second / name;
    }

private:
    static Path whole(const Path& file) {
        std::error_code error;
        Path resolved = fs::weakly_canonical(file, error);
        return error ? Path() : resolved;
    }

    std::map<Path, Path> folders_;
};

} // namespace

namespace WidgetBundleSignatureVerifier {

std::vector<std::string> presentFiles(const Path& bundle) {
    std::vector<std::string> files = presentFilesAsStored(bundle);
    for (std::string& file : files)
        file = Text::nfc(file);
    return files;
}

std::optional<Path> signedFile(const Path& bundle, const std::string& path) {
    if (!WidgetPathSafety::isSafeRelativePath(path))
        return std::nullopt;
    if (isThere(bundle / path))
        return bundle / path;
    try {
        return twinOf(bundle, path, presentFilesAsStored(bundle));
    } catch (const FileError&) {
        return std::nullopt;
    }
}

void verify(const Path& bundle, const WidgetManifest& manifest) {
    const auto bytes = Files::tryRead(bundle / "bundle.sig");
    if (!bytes)
        throw WidgetBundleSignatureError(Kind::malformed, "unreadable bundle.sig");
    WidgetBundleSignature signature;
    try {
        signature = WidgetBundleSignature::decode(*bytes);
    } catch (const JsonError&) {
        throw WidgetBundleSignatureError(Kind::malformed, "unreadable bundle.sig");
    }
    if (signature.algorithm != "ed25519" || signature.version != 1)
        throw WidgetBundleSignatureError(Kind::malformed, "algo/version");
    if (!manifest.authorPublicKey || *manifest.authorPublicKey != signature.authorPublicKey)
        throw WidgetBundleSignatureError(Kind::keyMismatch);
    // std::string orders by unsigned bytes, a prefix first.
    for (std::size_t index = 1; index < signature.files.size(); ++index)
        if (!(signature.files[index - 1].path < signature.files[index].path))
            throw WidgetBundleSignatureError(Kind::malformed, "files not sorted/unique");
    if (!WidgetSignatureVerifier::verify(signature.signature, signature.signedMessage(),
                                         signature.authorPublicKey))
        throw WidgetBundleSignatureError(Kind::signatureInvalid);

    // Both sides resolved: a bundle under a linked home is still inside itself, and a link in any component
    // of a signed path that leads out is caught.
    std::error_code error;
    const Path root = fs::canonical(bundle, error);
    if (error)
        throw WidgetBundleSignatureError(Kind::unsafePath, ".");
    std::optional<std::vector<std::string>> stored;
    Resolver resolver;
    for (const WidgetBundleSignature::FileEntry& entry : signature.files) {
        if (!WidgetPathSafety::isSafeRelativePath(entry.path))
            throw WidgetBundleSignatureError(Kind::unsafePath, entry.path);
        Path file = bundle / entry.path;
        fs::file_status status = fs::symlink_status(file, error);
        if (!fs::exists(status)) {
            if (!stored)
                stored = presentFilesAsStored(bundle);
            if (const auto twin = twinOf(bundle, entry.path, *stored)) {
                file = *twin;
                status = fs::symlink_status(file, error);
            }
        }
        // A link at the end is refused whatever it points to, so the folder's real path and the name
        // make the file's.
        const Path resolved = resolver.resolve(file);
        if (resolved.empty() || !WidgetPathSafety::isInside(resolved, root) || fs::is_symlink(status))
            throw WidgetBundleSignatureError(Kind::unsafePath, entry.path);
        const auto content = Files::tryRead(file);
        if (!content)
            throw WidgetBundleSignatureError(Kind::missingFile, entry.path);
        if (Digest::hexadecimal(Digest::sha256(*content)) != entry.sha256)
            throw WidgetBundleSignatureError(Kind::hashMismatch, entry.path);
    }

    const std::vector<std::string> present = presentFiles(bundle);
    const std::set<std::string> presentSet(present.begin(), present.end());
    std::set<std::string> signedSet;
    for (const WidgetBundleSignature::FileEntry& entry : signature.files)
        signedSet.insert(Text::nfc(entry.path));
    // Twins collapse into one name: the signature cannot stand for both.
    if (presentSet.size() != present.size() || presentSet != signedSet)
        throw WidgetBundleSignatureError(Kind::incomplete, "file set mismatch");
}

} // namespace WidgetBundleSignatureVerifier

namespace WidgetSignatureVerifier {

bool verify(std::string_view signatureBase64, ByteView data, std::string_view publicKeyBase64) {
    const auto signature = Base64::decode(signatureBase64);
    const auto key = Base64::decode(publicKeyBase64);
    if (!signature || !key || key->size() != 32)
        return false;
    return Ed25519::verify(*signature, data, *key);
}

} // namespace WidgetSignatureVerifier

} // namespace lyrewave
