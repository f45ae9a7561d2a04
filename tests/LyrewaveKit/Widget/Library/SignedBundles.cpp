#include "SignedBundles.h"

#include "tests/support/Sandbox.h"

#include <algorithm>
#include <stdexcept>

#include <openssl/evp.h>

namespace lyrewave::test {

namespace {

std::string base64(const unsigned char* data, std::size_t size) {
    std::string text(4 * ((size + 2) / 3) + 1, '\0');
    const int length =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), data, static_cast<int>(size));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

std::string jsonText(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

} // namespace

struct AuthorKey::Pair {
    EVP_PKEY* key = nullptr;
    ~Pair() { EVP_PKEY_free(key); }
};

AuthorKey::AuthorKey() : pair_(std::make_unique<Pair>()) {
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    if (!context || EVP_PKEY_keygen_init(context) != 1 || EVP_PKEY_keygen(context, &pair_->key) != 1)
        throw std::runtime_error("no Ed25519 key");
    EVP_PKEY_CTX_free(context);
    unsigned char raw[32];
    std::size_t size = sizeof raw;
    EVP_PKEY_get_raw_public_key(pair_->key, raw, &size);
    publicKey_ = base64(raw, size);
}

AuthorKey::~AuthorKey() = default;

std::string AuthorKey::sign(std::string_view message) const {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    unsigned char signature[64];
    std::size_t size = sizeof signature;
    if (EVP_DigestSignInit(context, nullptr, nullptr, nullptr, pair_->key) != 1 ||
        EVP_DigestSign(context, signature, &size, reinterpret_cast<const unsigned char*>(message.data()),
                       message.size()) != 1)
        throw std::runtime_error("cannot sign");
    EVP_MD_CTX_free(context);
    return base64(signature, size);
}

std::string sha256Hex(std::string_view bytes) {
    unsigned char digest[32];
    unsigned int size = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr);
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int index = 0; index < size; ++index) {
        hex += digits[digest[index] >> 4];
        hex += digits[digest[index] & 15];
    }
    return hex;
}

std::string manifestText(std::string_view id, std::string_view name, std::string_view version,
                         std::string_view extra) {
    return "{\"manifestVersion\":1,\"id\":" + jsonText(id) + ",\"name\":" + jsonText(name) +
           ",\"version\":" + jsonText(version) +
           ",\"entry\":\"index.html\",\"defaultSize\":{\"width\":320,\"height\":200}" + std::string(extra) +
           "}";
}

void writeBundle(const Path& folder, const std::string& manifest,
                 const std::map<std::string, std::string>& files) {
    writeFile(folder / "manifest.json", manifest);
    for (const auto& [path, content] : files)
        writeFile(folder / path, content);
}

std::vector<std::pair<std::string, std::string>> signedEntries(const Path& folder) {
    std::vector<std::pair<std::string, std::string>> entries;
    for (const auto& item : std::filesystem::recursive_directory_iterator(folder)) {
        if (!item.is_regular_file() || item.is_symlink() || item.path().filename() == "bundle.sig")
            continue;
        entries.emplace_back(item.path().lexically_relative(folder).string(),
                             sha256Hex(readFile(item.path())));
    }
    std::ranges::sort(entries);
    return entries;
}

void writeSignature(const Path& folder, const AuthorKey& key,
                    const std::vector<std::pair<std::string, std::string>>& entries,
                    std::string_view algorithm) {
    std::string message = "lyrewave-bundle-sig\n1\n" + std::string(algorithm) + '\n' + key.publicKey() + '\n';
    std::string files;
    for (const auto& [path, digest] : entries) {
        message += digest + "  " + path + '\n';
        files += std::string(files.empty() ? "" : ",") + "{\"path\":" + jsonText(path) + ",\"sha256\":\"" +
                 digest + "\"}";
    }
    writeFile(folder / "bundle.sig", "{\"version\":1,\"algorithm\":" + jsonText(algorithm) +
                                         ",\"authorPublicKey\":\"" + key.publicKey() + "\",\"files\":[" +
                                         files + "],\"signature\":\"" + key.sign(message) + "\"}");
}

} // namespace lyrewave::test
