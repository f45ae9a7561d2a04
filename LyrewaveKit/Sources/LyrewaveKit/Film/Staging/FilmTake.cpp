/*
 * Stores a take's shared state as files in one folder. Writers in this struct all end in
 * `writeAtomically`, which fills a temporary file and renames it into place, and readers open the
 * final names. `prepare` empties the folder, so it has to run before anything of the take is
 * written. Polled files such as "go" read as nothing when damaged, while the staged record and the
 * merged anchors throw.
 */
#include "LyrewaveKit/Film/Staging/FilmTake.h"

#include "LyrewaveKit/Film/Direction/FilmPointerError.h"
#include "Platform/Base/Text.h"
#include "Platform/Base/UUID.h"
#include "Platform/Files/Files.h"
#include "Platform/Text/Scalars.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include <fcntl.h>

namespace lyrewave {

namespace {

// An error number of 0 would read as success, so it becomes EIO.
int knownErrorNumber(int number) {
    return number > 0 ? number : EIO;
}

// An unreadable file gives nothing either way; `throwsOnJunk` only decides about one that was read
// but does not decode.
std::optional<FilmFrames> readFrames(const Path& path, bool throwsOnJunk) {
    const auto bytes = Files::tryRead(path);
    if (!bytes)
        return std::nullopt;
    if (throwsOnJunk)
        return JsonDecoder{}.decode<FilmFrames>(*bytes);
    return JsonDecoder{}.tryDecode<FilmFrames>(*bytes);
}

} // namespace

void FilmTake::prepare() const {
    std::error_code error;
    // symlink_status looks at the link itself, so a dangling link is found and removed too.
    const auto status = std::filesystem::symlink_status(directory, error);
    if (std::filesystem::exists(status) || std::filesystem::is_symlink(status)) {
        std::filesystem::remove_all(directory, error);
        if (error)
            throw FileError("remove", directory, error);
    }
    Files::createDirectories(directory);
}

void FilmTake::write(ByteView bytes, std::string_view name) const {
    writeAtomically(bytes, url(name));
}

void FilmTake::touch(std::string_view name) const {
    write({}, name);
}

void FilmTake::fail(std::string_view reason) const {
    std::string text(reason);
    text += '\n';
    write(asBytes(text), File::failed);
}

void FilmTake::writePIDs(std::vector<std::int32_t> pids) const {
    // std::ranges::unique drops only neighbouring duplicates, so the sort must come first: 7, 3, 7
    // is written as 3 and 7.
    std::ranges::sort(pids);
    const auto [first, last] = std::ranges::unique(pids);
    pids.erase(first, last);
    std::string text;
    for (const std::int32_t pid : pids)
        text += std::to_string(pid) + '\n';
    write(asBytes(text), File::pids);
}

void FilmTake::removePIDs() const noexcept {
    std::error_code ignored;
    std::filesystem::remove(url(File::pids), ignored);
}

std::optional<double> FilmTake::readGo() const {
    const auto bytes = Files::tryRead(url(File::go));
    if (!bytes)
        return std::nullopt;
    const auto go = JsonDecoder{}.tryDecode<FilmGo>(*bytes);
    return go ? std::optional(go->t0) : std::nullopt;
}

std::optional<FilmStagedRecord> FilmTake::readStaged() const {
    const auto bytes = Files::tryRead(url(File::staged));
    if (!bytes)
        return std::nullopt;
    return JsonDecoder{}.decode<FilmStagedRecord>(*bytes);
}

std::optional<FilmFrames> FilmTake::readAnchors(std::string_view name) const {
    return readFrames(url(name), false);
}

FilmFrames FilmTake::mergedAnchors() const {
    FilmFrames merged = readFrames(url(File::anchorsApp), true).value_or(FilmFrames{});
    // insert_or_assign lets the widget helper win for a name in both files; a plain insert would
    // keep the app's rectangle.
    for (auto& [name, rect] : readFrames(url(File::anchorsWidget), true).value_or(FilmFrames{}))
        merged.insert_or_assign(name, rect);
    return merged;
}

FilmAnchorResolve FilmTake::anchorResolver() const {
    // Captures a copy of the take, so the resolver may outlive this object. Each lookup reads both
    // anchors files again.
    return [take = *this](const FilmAnchor& anchor) {
        const FilmFrames anchors = take.mergedAnchors();
        const auto found = anchors.find(anchor.name);
        if (found == anchors.end())
            throw FilmPointerError::unresolvedAnchor(anchor.name);
        return found->second;
    };
}

bool FilmTake::exists(std::string_view name) const {
    std::error_code ignored;
    return std::filesystem::exists(url(name), ignored);
}

std::optional<std::string> FilmTake::failureReason() const {
    const auto bytes = Files::tryRead(url(File::failed));
    if (!bytes)
        return std::nullopt;
    // `reason` below is a view into `text`, so the repaired string has to stay alive until the
    // return copies it.
    const std::string text = Text::repairedUTF8(asText(*bytes));
    const std::string_view reason = Text::trimmed(text, Text::isWhiteSpace);
    return reason.empty() ? std::string("(no reason given)") : std::string(reason);
}

std::vector<std::string> FilmTake::readinessMarkers(const FilmShot& shot) {
    if (shot.widgets().empty())
        return {};
    return {std::string(File::helperReady)};
}

void FilmTake::writeAtomically(ByteView bytes, const Path& file) {
    // The temporary file lies in the same folder because rename(2) cannot cross file systems. The
    // UUID keeps two writers of one name from sharing a temporary file.
    const Path temporary =
        file.parent_path() / ("." + file.filename().string() + "." + UUID::random().text() + ".tmp");
    {
        // The inner scope closes the descriptor before the rename.
        const FileDescriptor out = Files::open(temporary, O_WRONLY | O_CREAT | O_TRUNC);
        Files::writeAll(out, bytes, temporary);
    }
    try {
        rename(temporary, file);
    } catch (...) {
        // The removal takes an error code so that its own failure cannot replace the rename's
        // exception.
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw;
    }
}

void FilmTake::rename(const Path& from, const Path& to) {
    // The `::` picks the C function; without it this method would be found instead.
    if (::rename(from.c_str(), to.c_str()) != 0)
        throw FileError("write", to, knownErrorNumber(errno));
}

} // namespace lyrewave
