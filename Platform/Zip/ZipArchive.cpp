#include "Platform/Zip/ZipArchive.h"

#include "Platform/Zip/ZipError.h"

#include <vector>

#include <sys/stat.h>
#include <zip.h>

namespace lyrewave {
namespace {

[[noreturn]] void fail(zip_error_t* error) {
    throw ZipError(zip_error_code_zip(error));
}

struct FileClose {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

} // namespace

void ZipArchive::Release::operator()(zip_t* archive) const {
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

    ZipEntry entry{name, attributes >> 16, ZipEntryKind::file};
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
    std::vector<std::uint8_t> buffer(chunkSize);
    for (;;) {
        const zip_int64_t got = zip_fread(file.get(), buffer.data(), buffer.size());
        if (got == 0)
            return;
        if (got < 0) {
            zip_error_t* error = zip_file_get_error(file.get());
            // Reported only once all the data has been read.
            if (zip_error_code_zip(error) == ZIP_ER_CRC)
                return;
            fail(error);
        }
        sink(ByteView(buffer.data(), static_cast<std::size_t>(got)));
    }
}

} // namespace lyrewave
