// Installs a signed widget package of 2,000 files and 16 MiB from the local HTTPS server through the remote
// installer (download, extraction, validation with the bundle signature, review, confirm, install), beside
// `unzip` and `sha256sum` over the same archive's files, in the same run: the median of each and the ratio.
//
//     bench-widget-install [rounds]

#include "LyrewaveKit/Widget/Install/RemoteWidgetInstaller.h"
#include "LyrewaveKit/Widget/Install/WidgetInstallSource.h"
#include "LyrewaveKit/Widget/Library/WidgetPackageHandler.h"
#include "LyrewaveKit/Widget/Package/WidgetTrustStore.h"
#include "Platform/Dependencies/Dependencies.h"
#include "Platform/Files/Folders.h"
#include "SignedBundles.h"
#include "tests/support/Https/HttpsServer.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Waiting.h"
#include "tests/support/ZipForge.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

using namespace lyrewave;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The 2,000 are the 1,998 generated assets, index.html and the manifest.
constexpr int fileCount = 2'000;
constexpr std::size_t totalBytes = 16 * 1024 * 1024;

// Sorts its own copy, so the caller's list keeps the order of the rounds. It needs at least one
// value; of 5 it takes the third smallest, of an even count the upper of the two middle ones.
double median(std::vector<double> values) {
    std::ranges::sort(values);
    return values[values.size() / 2];
}

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

/// Text that deflates to about two thirds, so that the archive stays under the download cap.
std::string content(std::mt19937& random, std::size_t size) {
    static constexpr char letters[] =
        "abcdefghijklmnopqrstuvwxyz0123456789 .,;:<>/=\n\"ABCDEFGHIJKLMNOPQRSTUVWXYZ+-*";
    // Both bounds of the distribution are inclusive and sizeof counts the terminating null, so the
    // last index to pick is sizeof - 2, the asterisk.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof letters - 2);
    std::string text(size, ' ');
    for (char& character : text)
        character = letters[pick(random)];
    return text;
}

/// The signed bundle, zipped as "Bench.lyrpak/…".
std::string makeArchive(const test::AuthorKey& author) {
    // The fixed seed gives the files the same content in each run of the program, so the amount of
    // data to unpack and hash doesn't vary between runs.
    std::mt19937 random(2026);
    const Path folder = test::scratchFolder() / "Bench.lyrpak";
    std::map<std::string, std::string> files{{"index.html", "<p>bench</p>"}};
    // 16,777,216 bytes over 1,998 assets are 8,397 bytes each, which falls 10 bytes short of the
    // total through rounding.
    const std::size_t each = totalBytes / (fileCount - 2);
    // The map starts with index.html and grows to 1,999 entries, which makes 1,998 assets. They
    // are spread over 40 folders: index 41 becomes assets/1/file-41.js.
    for (int index = 0; files.size() < fileCount - 1; ++index)
        files.emplace("assets/" + std::to_string(index % 40) + "/file-" + std::to_string(index) + ".js",
                      content(random, each));
    test::writeBundle(folder,
                      test::manifestText("com.example.bench", "Bench", "1.0.0",
                                         ",\"authorPublicKey\":\"" + author.publicKey() + "\""),
                      files);
    // Signing needs the finished files and has to come before the walk below, so that whatever it
    // adds to the folder gets into the archive too.
    test::sign(folder, author);
    std::vector<test::ForgedEntry> entries;
    // The archive holds entries for regular files only; folders exist in it just as parts of the
    // paths, each of which is rebuilt relative to the bundle under the name Bench.lyrpak.
    for (const auto& item : fs::recursive_directory_iterator(folder))
        if (item.is_regular_file())
            entries.push_back({.name = "Bench.lyrpak/" + item.path().lexically_relative(folder).string(),
                               .data = toBytes(test::readFile(item.path())),
                               .isDeflated = true});
    const Bytes archive = test::forgeZip(entries);
    return std::string(asText(archive));
}

/// One install from the site, or a negative time when it did not end installed.
double installOnce(const WidgetInstallRequest& request) {
    RemoteWidgetInstaller installer;
    const auto start = Clock::now();
    // The confirmation answers what the start has prepared, so each step is awaited before the
    // next. Both lie inside the measured time, while reading the state and uninstalling come after
    // the clock is read.
    test::await(installer.start(request, std::nullopt, false));
    test::await(installer.confirm());
    const double elapsed = millisecondsSince(start);
    const bool installed =
        std::holds_alternative<RemoteWidgetInstallCase::Installed>(installer.state().get());
    // Removes the widget again, so that the next round is a first install and not an update. It
    // runs after a failed install as well.
    test::await(WidgetPackageHandler::shared().uninstall("com.example.bench"));
    return installed ? elapsed : -1;
}

// Returns the milliseconds for unpacking and hashing, or -1 when the command fails. The old target
// is deleted before the clock starts, so each round writes all files anew and the deletion isn't
// counted.
double unzipAndHash(const Path& archive) {
    const Path target = test::scratchFolder() / "unzipped";
    fs::remove_all(target);
    // The paths are passed between single quotes and the file names separated by null characters,
    // so spaces in them do no harm. Hashing starts only if unzip succeeded, and the digests
    // themselves are thrown away.
    const std::string command = "unzip -q -o '" + archive.string() + "' -d '" + target.string() +
                                "' && find '" + target.string() +
                                "' -type f -print0 | xargs -0 sha256sum > /dev/null";
    const auto start = Clock::now();
    const int status = std::system(command.c_str());
    const double elapsed = millisecondsSince(start);
    return status == 0 ? elapsed : -1;
}

} // namespace

int main(int argc, char** argv) {
    // atoi gives 0 for text that isn't a number, and max raises that to 1, so the medians always
    // have a value to work on.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const test::Sandbox sandbox;
    const test::TestAuthority authority;
    test::HttpsServer site(authority, {"maker.test"});
    const DependencyOverride<WidgetTrustStoreKey> trust{WidgetTrustStore::inMemory()};
    // The client accepts the test authority's certificate and is led from maker.test to the local
    // server, so the download goes through HTTPS under the host name in the request.
    const DependencyOverride<WidgetDownloadClientKey> download{WidgetDownloadClient::live(
        {.caFile = authority.certificateFile(), .connectTo = {site.connectTo("maker.test")}})};

    const test::AuthorKey author;
    const std::string archive = makeArchive(author);
    const Path archiveFile = test::scratchFolder() / "bench.lyrpak.zip";
    // The file for unzip and the body served by the site are the same bytes, which keeps the two
    // times comparable.
    test::writeFile(archiveFile, archive);
    site.reply("/widgets/bench/bench.lyrpak.zip", {.status = 200, .headers = {}, .body = archive});
    const auto request = *WidgetInstallSource::request("bench", "https://maker.test");
    std::printf("package: %d files, %.1f MiB of data, archive %.1f MiB\n", fileCount,
                static_cast<double>(totalBytes) / (1024 * 1024),
                static_cast<double>(archive.size()) / (1024 * 1024));

    std::vector<double> installs;
    std::vector<double> baseline;
    int failures = 0;
    // Alternating, so that both see the same state of the machine.
    for (int round = 0; round < rounds; ++round) {
        const double install = installOnce(request);
        const double plain = unzipAndHash(archiveFile);
        std::printf("round %d: installer %8.1f ms   unzip + sha256sum %8.1f ms\n", round + 1, install, plain);
        // A round can add two failures, one for each side. The -1 of a failed step still goes into
        // the lists, so the medians and the ratio mean something only when the count is 0.
        failures += (install < 0 ? 1 : 0) + (plain < 0 ? 1 : 0);
        installs.push_back(install);
        baseline.push_back(plain);
    }
    const double ratio = median(installs) / median(baseline);
    std::printf(
        "median of %d rounds: installer %.1f ms, unzip + sha256sum %.1f ms, ratio %.2f; failures %d\n",
        rounds, median(installs), median(baseline), ratio, failures);
    // Medians of 900 ms and 500 ms give a ratio of 1.80 and meet the goal; one failure misses it
    // whatever the ratio.
    std::printf("goal: within 2 times unzip + sha256sum (%s)\n",
                failures == 0 && ratio <= 2 ? "met" : "missed");
    // The exit status reports failed steps only; a ratio above 2 still ends with 0.
    return failures == 0 ? 0 : 1;
}
