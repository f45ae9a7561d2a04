/*
 * Reads ZIP archives through libzip, from a file or from bytes held in memory. Both constructors
 * leave an open handle in archive_, which the other methods use by entry index. libzip's failures
 * become ZipError, except that a file which can't be opened or read in the constructor gives
 * FileError.
 */
#include "Platform/Zip/ZipArchive.h"

#include "Platform/Zip/ZipError.h"

#include <memory>

#include <sys/stat.h>
#include <zip.h>

namespace lyrewave {
namespace {

// Takes only the code out of the error, which still belongs to the archive or file it came from
// and may go away as the exception unwinds.
[[noreturn]] void fail(zip_error_t* error) {
    throw ZipError(zip_error_code_zip(error));
}

struct FileClose {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

} // namespace

void ZipArchive::Release::operator()(zip_t* archive) const {
    // Closes the archive without writing anything back, which suits one that is only read.
    zip_discard(archive);
}

ZipArchive::ZipArchive(const Path& path) {
    int code = ZIP_ER_OK;
    // Without ZIP_CHECKCONS, which would refuse duplicate names and names that differ between headers.
    archive_.reset(zip_open(path.c_str(), ZIP_RDONLY, &code));
    if (!archive_) {
        if (code == ZIP_ER_OPEN || code == ZIP_ER_READ || code == ZIP_ER_NOENT)
            throw FileError("open", path);
        throw ZipError(code);
    }
}

// Keeping the bytes behind a pointer means that moving the ZipArchive doesn't move the Bytes
// object libzip reads from.
ZipArchive::ZipArchive(Bytes data) : data_(std::make_unique<Bytes>(std::move(data))) {
    // A source without bytes would open as a new, empty archive; an empty file is none.
    if (data_->empty())
        throw ZipError(ZIP_ER_NOZIP);
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer, which data_ owns.
    zip_source_t* source = zip_source_buffer_create(data_->data(), data_->size(), 0, &error);
    if (!source) {
        const int code = zip_error_code_zip(&error);
        zip_error_fini(&error);
        throw ZipError(code);
    }
    // As for a file: without ZIP_CHECKCONS.
    archive_.reset(zip_open_from_source(source, ZIP_RDONLY, &error));
    if (!archive_) {
        // The archive takes over the source only when opening succeeds; after a failure it must be
        // freed here.
        zip_source_free(source);
        const int code = zip_error_code_zip(&error);
        zip_error_fini(&error);
        throw ZipError(code);
    }
    zip_error_fini(&error);
}

ZipArchive::ZipArchive(ZipArchive&&) noexcept = default;
ZipArchive& ZipArchive::operator=(ZipArchive&&) noexcept = default;
ZipArchive::~ZipArchive() = default;

std::size_t ZipArchive::count() const {
    return static_cast<std::size_t>(zip_get_num_entries(archive_.get(), 0));
}

ZipEntry ZipArchive::entry(std::size_t index) const {
    const char* name = zip_get_name(archive_.get(), index, ZIP_FL_ENC_GUESS);
    if (!name)
        fail(zip_get_error(archive_.get()));
    std::uint8_t system = 0;
    std::uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive_.get(), index, 0, &system, &attributes) != 0)
        fail(zip_get_error(archive_.get()));

    // The upper 16 bits hold the Unix mode: 0xA1FF0000 gives 0120777, a symbolic link. An archive
    // that stores no mode gives 0, and then only a trailing "/" marks a folder.
    ZipEntry entry{name, attributes >> 16, ZipEntryKind::file};
    // Links are tested first, so a link whose name ends in "/" stays a link.
    if (S_ISLNK(entry.mode))
        entry.kind = ZipEntryKind::symbolicLink;
    else if (S_ISDIR(entry.mode) || entry.name.ends_with('/'))
        entry.kind = ZipEntryKind::directory;
    return entry;
}

void ZipArchive::read(std::size_t index, std::size_t chunkSize,
                      const std::function<void(ByteView)>& sink) const {
    const std::unique_ptr<zip_file_t, FileClose> file(zip_fopen_index(archive_.get(), index, 0));
    if (!file)
        fail(zip_get_error(archive_.get()));
    // Written before it is read: no need to clear it first.
    const auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(chunkSize);
    for (;;) {
        // Each turn overwrites the same buffer, so a sink that needs the bytes after it returns
        // must copy them. An empty entry returns here without calling the sink.
        const zip_int64_t got = zip_fread(file.get(), buffer.get(), chunkSize);
        if (got == 0)
            return;
        if (got < 0) {
            zip_error_t* error = zip_file_get_error(file.get());
            // Reported only once all the data has been read.
            if (zip_error_code_zip(error) == ZIP_ER_CRC)
                return;
            // Earlier chunks may have reached the sink by now, so after an exception the caller
            // can be left with partial data.
            fail(error);
        }
        sink(ByteView(buffer.get(), static_cast<std::size_t>(got)));
    }
}

} // namespace lyrewave
