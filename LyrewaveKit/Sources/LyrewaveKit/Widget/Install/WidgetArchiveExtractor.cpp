#include "LyrewaveKit/Widget/Install/WidgetArchiveExtractor.h"

#include "LyrewaveKit/Widget/Install/WidgetInstallError.h"
#include "LyrewaveKit/Widget/Install/WidgetPathOutcome.h"
#include "Platform/Async/Executor.h"
#include "Platform/Async/Spawn.h"
#include "Platform/Dependencies/Unimplemented.h"
#include "Platform/Files/Files.h"
#include "Platform/Zip/ZipArchive.h"
#include "Platform/Zip/ZipError.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <ranges>
#include <set>
#include <string_view>
#include <thread>
#include <variant>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lyrewave {

namespace {

namespace fs = std::filesystem;

using Kind = WidgetInstallError::Kind;

constexpr std::size_t chunkSize = 65'536;
constexpr std::uint64_t inMemoryLimit = 67'108'864;

bool isWithin(const Path& path, const Path& root) {
    const std::string& text = path.native();
    const std::string& base = root.native();
    return text == base || (text.starts_with(base) && text.size() > base.size() && text[base.size()] == '/');
}

/// The real path of a folder that exists, which must lie inside the staging folder's.
void requireResolvedWithin(const Path& folder, const Path& root) {
    std::error_code error;
    const Path resolved = fs::canonical(folder, error);
    if (error)
        throw FileError("resolve", folder, error);
    if (!isWithin(resolved, root))
        throw WidgetInstallError(Kind::unsafeArchive);
}

void makeFolders(const Path& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error)
        throw FileError("create", folder, error);
}

/// Where an entry goes, or `unsafeArchive` for a path that climbs or is absolute.
Path destination(const std::string& name, const Path& root) {
    if (name.starts_with('/'))
        throw WidgetInstallError(Kind::unsafeArchive);
    for (const auto piece : std::views::split(name, '/'))
        if (std::string_view(piece.begin(), piece.end()) == "..")
            throw WidgetInstallError(Kind::unsafeArchive);
    Path target = (root / name).lexically_normal();
    if (!target.empty() && target.filename().empty())
        target = target.parent_path();
    if (!isWithin(target, root))
        throw WidgetInstallError(Kind::unsafeArchive);
    return target;
}

/// A new empty file at `target`, in place of a file already there; `corruptArchive` when none can be made.
int createFile(const Path& target) {
    constexpr int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int file = ::open(target.c_str(), flags, 0644);
    if (file < 0 && errno == EEXIST) {
        // A later entry of the same path: only a plain file gives way to it, never a folder or a link.
        std::error_code error;
        if (fs::symlink_status(target, error).type() == fs::file_type::regular)
            fs::remove(target, error);
        file = ::open(target.c_str(), flags, 0644);
    }
    if (file < 0)
        throw WidgetInstallError(Kind::corruptArchive);
    return file;
}

/// The folders this extraction made or found, each resolved inside the staging folder once. Extraction
/// writes no link, so a folder that resolved inside stays inside for the rest of the run.
class MadeFolders {
public:
    explicit MadeFolders(Path root) : root_(std::move(root)) { known_.insert(root_); }

    /// Makes the folder with its parents and requires it to resolve inside the staging folder.
    void require(const Path& folder) {
        if (known_.contains(folder))
            return;
        makeFolders(folder);
        requireResolvedWithin(folder, root_);
        known_.insert(folder);
    }

private:
    Path root_;
    std::set<Path> known_;
};

void writeAll(int file, ByteView chunk, const Path& target) {
    while (!chunk.empty()) {
        const ssize_t written = ::write(file, chunk.data(), chunk.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            throw FileError("write", target);
        }
        chunk = chunk.subspan(static_cast<std::size_t>(written));
    }
}

/// The archive read on a thread of its own, entry after entry in central-directory order, while the caller
/// writes what it read: the steps of reading and writing in turn, with decompression beside the writing. The
/// reader stays a few MiB ahead at most, and stops when the caller does.
class ArchiveReading {
public:
    struct Item {
        enum class Kind { entry, chunk, entryEnd, failure, archiveEnd };
        Kind kind = Kind::archiveEnd;
        ZipEntry entry;
        Bytes data;
        std::exception_ptr failure;
    };

    ArchiveReading(const ZipArchive& archive, std::uint64_t budget)
        : archive_(archive), budget_(budget), thread_([this] { run(); }) {}
    ArchiveReading(const ArchiveReading&) = delete;
    ArchiveReading& operator=(const ArchiveReading&) = delete;
    ~ArchiveReading() {
        {
            const std::scoped_lock lock(mutex_);
            stopped_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }

    /// The next item: an entry, then for a file its chunks and its end; a failure, or the end of the
    /// archive, is the last.
    [[nodiscard]] Item next() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !items_.empty(); });
        Item item = std::move(items_.front());
        items_.pop_front();
        queuedBytes_ -= item.data.size();
        lock.unlock();
        changed_.notify_all();
        return item;
    }

private:
    static constexpr std::uint64_t aheadBytes = 4'194'304;
    static constexpr std::size_t aheadItems = 4'096;

    struct Stopped {};

    /// False once the caller has stopped.
    bool push(Item item) {
        std::unique_lock lock(mutex_);
        changed_.wait(
            lock, [this] { return stopped_ || (queuedBytes_ < aheadBytes && items_.size() < aheadItems); });
        if (stopped_)
            return false;
        queuedBytes_ += item.data.size();
        items_.push_back(std::move(item));
        lock.unlock();
        changed_.notify_all();
        return true;
    }

    void fail(std::exception_ptr failure) {
        (void)push({.kind = Item::Kind::failure, .entry = {}, .data = {}, .failure = std::move(failure)});
    }

    void run() {
        std::uint64_t total = 0;
        for (std::size_t index = 0; index < archive_.count(); ++index) {
            ZipEntry entry;
            try {
                entry = archive_.entry(index);
            } catch (...) {
                return fail(std::make_exception_ptr(WidgetInstallError(Kind::corruptArchive)));
            }
            const bool isFile = entry.kind == ZipEntryKind::file;
            if (!push({.kind = Item::Kind::entry, .entry = std::move(entry), .data = {}, .failure = {}}))
                return;
            if (!isFile)
                continue;
            try {
                archive_.read(index, chunkSize, [&](ByteView chunk) {
                    total += chunk.size();
                    if (total > budget_)
                        throw WidgetInstallError(Kind::unsafeArchive);
                    if (!push({.kind = Item::Kind::chunk,
                               .entry = {},
                               .data = Bytes(chunk.begin(), chunk.end()),
                               .failure = {}}))
                        throw Stopped();
                });
            } catch (const Stopped&) {
                return;
            } catch (const WidgetInstallError&) {
                return fail(std::current_exception());
            } catch (...) {
                return fail(std::make_exception_ptr(WidgetInstallError(Kind::corruptArchive)));
            }
            if (!push({.kind = Item::Kind::entryEnd, .entry = {}, .data = {}, .failure = {}}))
                return;
        }
        (void)push({.kind = Item::Kind::archiveEnd, .entry = {}, .data = {}, .failure = {}});
    }

    const ZipArchive& archive_;
    const std::uint64_t budget_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Item> items_;
    std::uint64_t queuedBytes_ = 0;
    bool stopped_ = false;
    // Last, so that it starts once everything it uses is there.
    std::thread thread_;
};

/// Writes the file entry's data as the reader hands it over.
void extractFile(ArchiveReading& reading, const Path& target) {
    const int file = createFile(target);
    try {
        for (ArchiveReading::Item item = reading.next(); item.kind != ArchiveReading::Item::Kind::entryEnd;
             item = reading.next()) {
            if (item.kind == ArchiveReading::Item::Kind::failure)
                std::rethrow_exception(item.failure);
            writeAll(file, item.data, target);
        }
    } catch (const WidgetInstallError&) {
        ::close(file);
        throw;
    } catch (...) {
        ::close(file);
        throw WidgetInstallError(Kind::corruptArchive);
    }
    if (::close(file) != 0)
        throw WidgetInstallError(Kind::corruptArchive);
}

Path onlyBundle(const Path& staging) {
    std::error_code error;
    fs::directory_iterator items(staging, error);
    if (error)
        throw FileError("list", staging, error);
    std::optional<Path> bundle;
    for (const fs::directory_entry& item : items) {
        const Path name = item.path().filename();
        if (name.extension() != ".lyrpak")
            continue;
        std::error_code statusError;
        if (item.symlink_status(statusError).type() != fs::file_type::directory || statusError)
            continue;
        if (bundle)
            throw WidgetInstallError(Kind::unexpectedLayout);
        bundle = staging / name;
    }
    if (!bundle)
        throw WidgetInstallError(Kind::unexpectedLayout);
    return *bundle;
}

/// The archive read in one piece when it is no larger than a download may be, else from its file.
ZipArchive open(const Path& archive) {
    struct stat status{};
    if (::stat(archive.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
        static_cast<std::uint64_t>(status.st_size) <= inMemoryLimit)
        return ZipArchive(Files::read(archive));
    return ZipArchive(archive);
}

detail::WidgetPathOutcome attempt(const Path& archive, const Path& staging) {
    try {
        return WidgetArchiveExtractor::extractNow(archive, staging, WidgetArchiveExtractor::budget);
    } catch (const WidgetInstallError& error) {
        return error;
    } catch (const FileError& error) {
        return error;
    }
}

} // namespace

Path WidgetArchiveExtractor::extractNow(const Path& archivePath, const Path& staging, std::uint64_t limit) {
    makeFolders(staging);
    std::error_code error;
    const Path root = fs::canonical(staging, error);
    if (error)
        throw FileError("resolve", staging, error);

    std::optional<ZipArchive> archive;
    try {
        archive.emplace(open(archivePath));
    } catch (...) {
        throw WidgetInstallError(Kind::corruptArchive);
    }

    MadeFolders folders(root);
    ArchiveReading reading(*archive, limit);
    for (ArchiveReading::Item item = reading.next(); item.kind != ArchiveReading::Item::Kind::archiveEnd;
         item = reading.next()) {
        if (item.kind == ArchiveReading::Item::Kind::failure)
            std::rethrow_exception(item.failure);
        const ZipEntry& entry = item.entry;
        if (entry.kind == ZipEntryKind::symbolicLink)
            throw WidgetInstallError(Kind::unsafeArchive);
        const Path target = destination(entry.name, root);
        if (entry.kind == ZipEntryKind::directory) {
            folders.require(target);
            continue;
        }
        if (target == root)
            throw WidgetInstallError(Kind::corruptArchive);
        folders.require(target.parent_path());
        extractFile(reading, target);
    }
    return onlyBundle(staging);
}

WidgetArchiveExtractor WidgetArchiveExtractor::live() {
    return {.extract = [](Path archive, Path staging) -> Task<Path> {
        co_return detail::unwrap(
            co_await runOn(poolExecutor(), [archive = std::move(archive), staging = std::move(staging)] {
                return attempt(archive, staging);
            }));
    }};
}

WidgetArchiveExtractor WidgetArchiveExtractor::placeholder() {
    return {.extract = [](const Path&, const Path&) {
        reportUnimplemented("WidgetArchiveExtractor.extract");
        return failedTask<Path>(WidgetInstallError(Kind::corruptArchive));
    }};
}

} // namespace lyrewave
