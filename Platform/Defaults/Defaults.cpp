#include "Platform/Defaults/Defaults.h"

#include "Platform/Base/SystemCall.h"
#include "Platform/Base/UUID.h"
#include "Platform/Files/Files.h"
#include "Platform/Files/Folders.h"
#include "Platform/Log/Logger.h"

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

namespace lyrewave {
namespace {

constexpr Logger logger = platformLogger("Defaults");

/// What tells one version of the file from the next. The file that a copy was read from stays open
/// while the copy is held, so that its inode number cannot be given to a newer file.
struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    static Identity of(const struct stat& status) {
        return {status.st_dev, status.st_ino, status.st_size, status.st_mtim, status.st_ctim};
    }

    bool operator==(const Identity& other) const {
        const auto same = [](timespec a, timespec b) {
            return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
        };
        return device == other.device && inode == other.inode && size == other.size &&
               same(modified, other.modified) && same(changed, other.changed);
    }
};

Bytes readAll(const FileDescriptor& file, const Path& path) {
    Bytes bytes;
    std::uint8_t buffer[16384];
    for (;;) {
        const ssize_t got = retryingInterrupted([&] { return ::read(file.get(), buffer, sizeof buffer); });
        if (got < 0)
            throw FileError("read", path);
        if (got == 0)
            return bytes;
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
}

bool isUsableName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && !name.contains('/') && !name.contains('\0');
}

} // namespace

struct Defaults::State {
    std::string name;
    Path file;
    Path lockFile;

    /// The domain's exclusive lock, held for the object's life. The lock file goes with the domain's file:
    /// a holder that leaves no file behind removes the lock file, and the folder when that is then empty.
    /// So a taker, once it holds the lock, checks that the name still leads to the file that it locked,
    /// and otherwise takes the lock anew.
    class Lock {
    public:
        explicit Lock(const State& state) : state_(state) {
            for (;;) {
                Files::createDirectories(state.file.parent_path(), 0700);
                FileDescriptor lock(retryingInterrupted(
                    [&] { return ::open(state.lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600); }));
                if (!lock) {
                    const int number = errno;
                    // The folder may have gone with another domain's last file since it was made.
                    if (std::error_code ignored;
                        number == ENOENT && !std::filesystem::is_directory(state.file.parent_path(), ignored))
                        continue;
                    throw FileError("open", state.lockFile, number);
                }
                struct stat locked{};
                checked(retryingInterrupted([&] { return ::flock(lock.get(), LOCK_EX); }), "flock");
                checked(::fstat(lock.get(), &locked), "fstat");
                struct stat named{};
                if (::lstat(state.lockFile.c_str(), &named) == 0 && named.st_dev == locked.st_dev &&
                    named.st_ino == locked.st_ino) {
                    file_ = std::move(lock);
                    return;
                }
            }
        }

        ~Lock() {
            struct stat status{};
            if (::lstat(state_.file.c_str(), &status) == 0 || errno != ENOENT)
                return;
            ::unlink(state_.lockFile.c_str());
            // Only an empty folder goes.
            ::rmdir(state_.file.parent_path().c_str());
        }

        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        const State& state_;
        FileDescriptor file_;
    };

    std::mutex mutex;
    FileDescriptor cachedFile;
    Identity cachedIdentity;
    Dictionary cached;
    /// Why a file that is there could not be read, the last time that it was looked at; 0 when it could,
    /// or when there is none. A writer must not replace such a file with its one key.
    int unreadable = 0;

    /// The content as it is on disk now. Needs `mutex`; `locked` says whether the caller holds the lock.
    const Dictionary& current(bool locked = false) {
        struct stat status{};
        if (::stat(file.c_str(), &status) != 0) {
            unreadable = errno == ENOENT || errno == ENOTDIR ? 0 : errno;
            cachedFile = {};
            cached.clear();
            return cached;
        }
        if (cachedFile && Identity::of(status) == cachedIdentity)
            return cached;
        load(locked);
        return cached;
    }

    void load(bool locked) {
        cachedFile = {};
        cached.clear();
        unreadable = 0;
        FileDescriptor opened(
            retryingInterrupted([&] { return ::open(file.c_str(), O_RDONLY | O_CLOEXEC); }));
        struct stat status{};
        if (!opened || ::fstat(opened.get(), &status) != 0) {
            unreadable = errno == ENOENT ? 0 : errno;
            return;
        }
        if (!S_ISREG(status.st_mode))
            return;
        Bytes bytes;
        try {
            bytes = readAll(opened, file);
        } catch (const FileError& error) {
            // The file may be sound: it reads as empty this time, and is read again next time.
            logger.error("the settings of %{public}s could not be read: %{public}s", name, error.what());
            unreadable = error.code().value();
            return;
        }
        try {
            const PropertyList content = PropertyList::parse(bytes);
            const auto* members = content.getIf<Dictionary>();
            if (!members)
                throw PropertyListError("the root is no dictionary");
            cached = *members;
        } catch (const std::exception& error) {
            moveAside(Identity::of(status), error, locked);
            return;
        }
        cachedIdentity = Identity::of(status);
        cachedFile = std::move(opened);
    }

    /// Moves the damaged file out of the way, unless a writer has replaced it meanwhile.
    void moveAside(const Identity& damaged, const std::exception& error, bool locked) {
        try {
            std::optional<Lock> lock;
            if (!locked)
                lock.emplace(*this);
            struct stat status{};
            if (::stat(file.c_str(), &status) != 0 || !(Identity::of(status) == damaged))
                return;
            const Path aside = file.string() + ".damaged-" + UUID::random().text();
            if (std::rename(file.c_str(), aside.c_str()) != 0)
                throw FileError("move", file);
            logger.error("the settings of %{public}s were damaged (%s) and are moved aside to %{public}s",
                         name, error, aside.filename().string());
        } catch (const std::exception& failure) {
            logger.error("the damaged settings of %{public}s stay in place: %{public}s", name,
                         failure.what());
        }
    }

    /// Needs the lock. A reader sees the old file or the new one, even after a crash.
    void write(ByteView content) const { Files::writeAtomically(file, content, 0600); }

    void change(const std::function<void(Dictionary&)>& edit) {
        const std::lock_guard guard(mutex);
        try {
            const Lock lock(*this);
            Dictionary content = current(true);
            if (unreadable != 0)
                throw FileError("read", file, unreadable);
            edit(content);
            if (content == cached)
                return;
            write(PropertyList(content).serialize());
            // Read back at once: under the lock nobody else can have written since.
            load(true);
        } catch (const std::exception& error) {
            cachedFile = {};
            logger.error("the settings of %{public}s could not be written: %{public}s", name, error.what());
        }
    }
};

std::optional<Defaults> Defaults::domain(std::string_view name) {
    if (!isUsableName(name))
        return std::nullopt;
    auto state = std::make_shared<State>();
    state->name = name;
    state->file = Folders::configuration() / "lyrewave" / (state->name + ".plist");
    state->lockFile = state->file.string() + ".lock";
    return Defaults(std::move(state));
}

const std::string& Defaults::name() const {
    return state_->name;
}

std::optional<PropertyList> Defaults::object(std::string_view key) const {
    const std::lock_guard guard(state_->mutex);
    const Dictionary& content = state_->current();
    const auto found = content.find(key);
    if (found == content.end())
        return std::nullopt;
    return found->second;
}

namespace {

template <class T>
std::optional<T> ofKind(const std::optional<PropertyList>& value) {
    if (!value)
        return std::nullopt;
    if (const T* typed = value->getIf<T>())
        return *typed;
    return std::nullopt;
}

} // namespace

std::optional<bool> Defaults::boolean(std::string_view key) const {
    return ofKind<bool>(object(key));
}

std::optional<std::int64_t> Defaults::integer(std::string_view key) const {
    return ofKind<std::int64_t>(object(key));
}

std::optional<double> Defaults::number(std::string_view key) const {
    return ofKind<double>(object(key));
}

std::optional<std::string> Defaults::string(std::string_view key) const {
    return ofKind<std::string>(object(key));
}

std::optional<Bytes> Defaults::data(std::string_view key) const {
    return ofKind<Bytes>(object(key));
}

std::optional<Date> Defaults::date(std::string_view key) const {
    return ofKind<Date>(object(key));
}

std::optional<PropertyList::Array> Defaults::array(std::string_view key) const {
    return ofKind<PropertyList::Array>(object(key));
}

std::optional<Defaults::Dictionary> Defaults::dictionary(std::string_view key) const {
    return ofKind<Dictionary>(object(key));
}

Defaults::Dictionary Defaults::all() const {
    const std::lock_guard guard(state_->mutex);
    return state_->current();
}

void Defaults::set(std::string_view key, PropertyList value) {
    state_->change(
        [&](Dictionary& content) { content.insert_or_assign(std::string(key), std::move(value)); });
}

void Defaults::remove(std::string_view key) {
    state_->change([&](Dictionary& content) {
        if (const auto found = content.find(key); found != content.end())
            content.erase(found);
    });
}

void Defaults::change(const std::function<void(Dictionary&)>& edit) {
    state_->change(edit);
}

void Defaults::removeDomain() {
    const std::lock_guard guard(state_->mutex);
    try {
        const State::Lock lock(*state_);
        if (std::remove(state_->file.c_str()) != 0 && errno != ENOENT)
            throw FileError("remove", state_->file);
        state_->cachedFile = {};
        state_->cached.clear();
    } catch (const std::exception& error) {
        logger.error("the settings of %{public}s could not be removed: %{public}s", state_->name,
                     error.what());
    }
}

void Defaults::synchronize() {
    const std::lock_guard guard(state_->mutex);
    state_->cachedFile = {};
}

} // namespace lyrewave
