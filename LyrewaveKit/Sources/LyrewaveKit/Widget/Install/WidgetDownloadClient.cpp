#include "LyrewaveKit/Widget/Install/WidgetDownloadClient.h"

#include "LyrewaveKit/Widget/Install/WidgetInstallError.h"
#include "LyrewaveKit/Widget/Install/WidgetPathOutcome.h"
#include "LyrewaveKit/Widget/Install/WidgetTransportRequest.h"
#include "Platform/Async/Executor.h"
#include "Platform/Async/Spawn.h"
#include "Platform/Dependencies/Unimplemented.h"
#include "Platform/Http/URLError.h"

#include <variant>

#include <fcntl.h>
#include <unistd.h>

namespace lyrewave {

namespace {

namespace fs = std::filesystem;

using Kind = WidgetInstallError::Kind;

/// Writes the body as the workspace's archive, in place of an earlier one; a file that could not be written
/// whole is removed.
Path store(const Path& workspace, const Bytes& body) {
    std::error_code error;
    fs::create_directories(workspace, error);
    if (error)
        throw FileError("create", workspace, error);
    const Path target = workspace / WidgetDownloadClient::archiveName;
    if (fs::symlink_status(target, error).type() != fs::file_type::not_found) {
        fs::remove(target, error);
        if (error)
            throw FileError("remove", target, error);
    }
    const int file = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (file < 0)
        throw FileError("create", target);
    ByteView rest(body);
    while (!rest.empty()) {
        const ssize_t written = ::write(file, rest.data(), rest.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0) {
            const int number = errno;
            ::close(file);
            ::unlink(target.c_str());
            throw FileError("write", target, number);
        }
        rest = rest.subspan(static_cast<std::size_t>(written));
    }
    if (::close(file) != 0) {
        const int number = errno;
        ::unlink(target.c_str());
        throw FileError("write", target, number);
    }
    return target;
}

Task<Path> downloadArchive(std::string source, Path workspace, HttpSession::Settings settings,
                           Duration idleTimeout) {
    auto request = WidgetTransportRequest::get(source, WidgetDownloadClient::sizeLimit, idleTimeout);
    if (!request)
        throw WidgetInstallError(Kind::notFound);
    HttpResponse response;
    try {
        const HttpSession session(std::move(settings));
        response = co_await session.send(std::move(*request));
    } catch (const URLError&) {
        throw WidgetInstallError(Kind::network);
    }
    if (response.head.status != 200 || response.end == HttpEnd::redirectRefused ||
        response.end == HttpEnd::bodyRefused)
        throw WidgetInstallError(Kind::notFound);
    if (response.end == HttpEnd::tooLarge)
        throw WidgetInstallError(Kind::tooLarge);
    co_return store(workspace, response.body);
}

Task<detail::WidgetPathOutcome> attempt(std::string source, Path workspace, HttpSession::Settings settings,
                                        Duration idleTimeout) {
    std::optional<detail::WidgetPathOutcome> failure;
    try {
        co_return co_await downloadArchive(std::move(source), std::move(workspace), std::move(settings),
                                           idleTimeout);
    } catch (const WidgetInstallError& error) {
        failure = error;
    } catch (const FileError& error) {
        failure = error;
    }
    co_return std::move(*failure);
}

} // namespace

WidgetDownloadClient WidgetDownloadClient::live(HttpSession::Settings settings, Duration idleTimeout) {
    return {.download = [settings = std::move(settings), idleTimeout](std::string source,
                                                                      Path workspace) -> Task<Path> {
        co_return detail::unwrap(co_await runOn(
            poolExecutor(), [=] { return attempt(source, workspace, settings, idleTimeout); }));
    }};
}

WidgetDownloadClient WidgetDownloadClient::placeholder() {
    return {.download = [](const std::string&, const Path&) {
        reportUnimplemented("WidgetDownloadClient.download");
        return failedTask<Path>(WidgetInstallError(Kind::network));
    }};
}

} // namespace lyrewave
