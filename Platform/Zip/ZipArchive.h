#pragma once

#include "Platform/Base/Bytes.h"
#include "Platform/Files/FileError.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

using zip_t = struct zip;

namespace lyrewave {

enum class ZipEntryKind { file, directory, symbolicLink };

/// One entry as the archive's central directory describes it.
struct ZipEntry {
    /// As the central directory has it, whatever the local header says: UTF-8 when flagged so, else UTF-8
    /// when it is valid, else CP437. A NUL inside becomes a space.
    std::string name;
    /// The Unix mode of the external attributes, whatever system the archive says made it. Only read:
    /// nothing here applies it.
    std::uint32_t mode = 0;
    /// From the mode: a link; a folder (or a name that ends in "/"); anything else, a FIFO or a device
    /// included, a file.
    ZipEntryKind kind = ZipEntryKind::file;

    bool operator==(const ZipEntry&) const = default;
};

/// A ZIP archive opened for reading, its entries in the order of its central directory. Nothing checks the
/// archive's consistency beyond what reading needs: duplicate names, a local name that differs from the
/// central one and a stub before the archive are all read. One thread at a time.
class ZipArchive {
public:
    /// Throws `ZipError` when the file is no archive that can be read, `FileError` when it cannot be opened.
    explicit ZipArchive(const Path& path);
    /// The archive in these bytes, which it keeps; read with no further system call. Throws `ZipError`.
    explicit ZipArchive(Bytes data);
    ZipArchive(ZipArchive&&) noexcept;
    ZipArchive& operator=(ZipArchive&&) noexcept;
    ~ZipArchive();

    [[nodiscard]] std::size_t count() const;
    /// Throws `ZipError`.
    [[nodiscard]] ZipEntry entry(std::size_t index) const;

    /// Hands the entry's data to `sink` as it is decompressed, in chunks of at most `chunkSize` bytes: what
    /// the data holds, whatever sizes the archive declares. CRC-32 values are not checked. Throws
    /// `ZipError` for damaged data, an encrypted entry or a compression method that is not read (store and
    /// deflate are); an exception from `sink` ends the reading and passes on.
    void read(std::size_t index, std::size_t chunkSize, const std::function<void(ByteView)>& sink) const;

private:
    struct Release {
        void operator()(zip_t* archive) const;
    };
    // Before the archive, which reads from it until it is gone.
    std::unique_ptr<Bytes> data_;
    std::unique_ptr<zip_t, Release> archive_;
};

} // namespace lyrewave
