// Validates and installs signed widget bundles of 10, 1,000 and 5,000 files of 2 KiB (keys made for the run),
// then scans a widgets folder of 50 widgets: the time of each step, as the median of 5 runs.
//
//     bench-widget-library [folder]   (a temporary folder by default; it becomes the data folder)

#include "LyrewaveKit/Widget/Library/WidgetPackageHandler.h"
#include "Platform/Async/Spawn.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <map>

#include <openssl/evp.h>

namespace {

using namespace lyrewave;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string base64(const unsigned char* data, std::size_t size) {
    // Base64 makes 4 characters of every 3 bytes begun, and EVP_EncodeBlock adds a terminating
    // null: 32 bytes need 44 + 1 places. The resize to the returned length then drops the null.
    std::string text(4 * ((size + 2) / 3) + 1, '\0');
    text.resize(static_cast<std::size_t>(
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), data, static_cast<int>(size))));
    return text;
}

std::string sha256(const std::string& bytes) {
    unsigned char digest[32];
    unsigned int size = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr);
    std::string hex;
    for (unsigned int index = 0; index < size; ++index) {
        char pair[3];
        // The width of 2 keeps leading zeros, so a byte of 10 becomes 0a and the digest always has
        // 64 characters. The third place in pair is for the terminating null.
        std::snprintf(pair, sizeof pair, "%02x", digest[index]);
        hex += pair;
    }
    return hex;
}

// Creates the parent folders first, because a stream doesn't, and replaces the content of a file
// that is already there.
void write(const Path& file, const std::string& content) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
}

/// A bundle of `count` files signed by `key`.
Path signedBundle(const Path& folder, const std::string& id, int count, EVP_PKEY* key) {
    unsigned char raw[32];
    // Passed in as the room in the buffer and returned as the length written, which is 32 for an
    // Ed25519 key.
    std::size_t rawSize = sizeof raw;
    EVP_PKEY_get_raw_public_key(key, raw, &rawSize);
    const std::string publicKey = base64(raw, rawSize);
    // The map keeps the paths sorted by their bytes, so the signed message and the file list get
    // the same fixed order, with assets/10.js before assets/2.js and the manifest last.
    std::map<std::string, std::string> files = {
        {"manifest.json",
         "{\"manifestVersion\":1,\"id\":\"" + id + "\",\"name\":\"" + id +
             "\",\"version\":\"1.0.0\",\"entry\":\"index.html\",\"defaultSize\":{\"width\":300,"
             "\"height\":200},\"authorPublicKey\":\"" +
             publicKey + "\"}"},
        {"index.html", "<p>" + id + "</p>"}};
    // The letter repeats after 26 files: index 1 and index 27 both hold 2,048 times the letter b.
    for (int index = 1; index < count; ++index)
        files["assets/" + std::to_string(index) + ".js"] =
            std::string(2048, static_cast<char>('a' + index % 26));
    // The signed text is this header with the public key, then for each file a line with its
    // digest, two spaces and its path. Any change to a space, a line end or the order gives a
    // different signature.
    std::string message = "lyrewave-bundle-sig\n1\ned25519\n" + publicKey + '\n';
    std::string list;
    for (const auto& [path, content] : files) {
        // Disk, message and list are all fed from the same string, so the digests match the files
        // written. The signature file isn't among them, since it can only be written once the
        // signature exists.
        write(folder / path, content);
        message += sha256(content) + "  " + path + '\n';
        list += std::string(list.empty() ? "" : ",") + "{\"path\":\"" + path + "\",\"sha256\":\"" +
                sha256(content) + "\"}";
    }
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    unsigned char signature[64];
    std::size_t size = sizeof signature;
    // Ed25519 does its own hashing, so the digest argument has to be null and the whole message
    // goes in with one EVP_DigestSign call instead of piecewise updates.
    EVP_DigestSignInit(context, nullptr, nullptr, nullptr, key);
    EVP_DigestSign(context, signature, &size, reinterpret_cast<const unsigned char*>(message.data()),
                   message.size());
    EVP_MD_CTX_free(context);
    write(folder / "bundle.sig", "{\"version\":1,\"algorithm\":\"ed25519\",\"authorPublicKey\":\"" +
                                     publicKey + "\",\"files\":[" + list + "],\"signature\":\"" +
                                     base64(signature, size) + "\"}");
    return folder;
}

/// Runs the task to its end on the pool and gives its duration in milliseconds.
template <class Make>
double milliseconds(Make make) {
    std::promise<void> done;
    // The clock also covers making the executor and starting the task, a small fixed share that
    // weighs most in the shortest steps.
    const auto start = Clock::now();
    // The coroutine uses make and done by reference, which works because this thread waits below
    // until the promise is set. The result of the awaited step is dropped; only its time is
    // returned.
    auto task = spawn(makeSerialExecutor("bench"), [&]() -> Task<> {
        co_await make();
        done.set_value();
    });
    done.get_future().wait();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::ranges::sort(values);
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    // The process id in the default name keeps runs at the same time apart. Only this default
    // folder is deleted at the end; one given by the caller stays, with the bundles in it.
    const Path root = argc > 1 ? Path(argv[1])
                               : fs::temp_directory_path() / ("bench-widgets-" + std::to_string(::getpid()));
    fs::create_directories(root);
    ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    // One key signs all the bundles, so it is freed only after the last one is made, while the
    // context is needed just for the generation.
    EVP_PKEY* key = nullptr;
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    EVP_PKEY_keygen_init(context);
    EVP_PKEY_keygen(context, &key);
    EVP_PKEY_CTX_free(context);

    // Asked for only after XDG_DATA_HOME points into the root, so that the handler doesn't start
    // out with the user's own data folder.
    WidgetPackageHandler& handler = WidgetPackageHandler::shared();
    std::printf("%-8s %14s %14s %14s\n", "files", "validate ms", "install ms", "update ms");
    for (const int count : {10, 1000, 5000}) {
        // Built once for each size and outside the timed steps, so writing and signing the files
        // doesn't count.
        const Path bundle =
            signedBundle(root / ("bundle" + std::to_string(count)), "w" + std::to_string(count), count, key);
        std::vector<double> validate, install, update;
        for (int run = 0; run < 5; ++run) {
            validate.push_back(milliseconds([&] { return handler.validate(bundle, std::nullopt); }));
            // Clearing the widgets folder makes the next install a first one; the install after it
            // finds the widget in place and so measures the update.
            fs::remove_all(handler.widgetsDirectory());
            install.push_back(milliseconds([&] { return handler.install(bundle); }));
            update.push_back(milliseconds([&] { return handler.install(bundle); }));
        }
        std::printf("%-8d %14.1f %14.1f %14.1f\n", count, median(validate), median(install), median(update));
    }
    // These installs only prepare the scan, so their times are discarded. Each bundle needs an id
    // of its own, or it would replace the one before.
    for (int index = 0; index < 50; ++index)
        (void)milliseconds([&] {
            return handler.install(
                signedBundle(root / "many" / std::to_string(index), "many" + std::to_string(index), 20, key));
        });
    std::vector<double> scans;
    // Nothing is installed or removed between the five scans, so they all read the same folder.
    for (int run = 0; run < 5; ++run)
        scans.push_back(milliseconds([&] { return handler.scan(handler.widgetsDirectory(), std::nullopt); }));
    std::printf("scan of the 53 installed widgets (50 of 20 files and the three above): %.1f ms\n",
                median(scans));
    EVP_PKEY_free(key);
    if (argc <= 1)
        fs::remove_all(root);
}
