// Reads any bytes as an address that a widget page navigates to or loads: the parts it is split into give
// back the text as written; a navigation is allowed only to a blank page or to a file that lies inside the
// bundle once its escapes are decoded and its dot segments removed as a browser removes them (judged here
// by the URL standard's steps), and a file of the bundle is allowed; a motion-artwork address names only a
// loop that makes that same address again.

#include "LyrewaveKit/Artwork/MotionArtworkLoopStore.h"
#include "LyrewaveKit/Widget/PagePolicy/PageURL.h"
#include "LyrewaveKit/Widget/PagePolicy/WidgetMotionArtworkScheme.h"
#include "LyrewaveKit/Widget/PagePolicy/WidgetNavigationPolicy.h"
#include "Platform/Base/Text.h"
#include "tests/fuzz/Support/FuzzInput.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace lyrewave;

using FuzzInput::check;

bool hasNone(const std::optional<std::string>& part, std::string_view characters) {
    return !part || part->find_first_of(characters) == std::string::npos;
}

/// Where a browser takes an absolute path, by the URL standard's own steps: segment by segment, a ".."
/// dropping the last segment kept, an empty segment kept like any other.
std::string resolvedByBrowser(std::string_view path) {
    std::vector<std::string_view> kept;
    std::string_view rest = path.substr(1);
    for (bool isLast = false; !isLast;) {
        const std::size_t slash = rest.find('/');
        isLast = slash == std::string_view::npos;
        const std::string_view segment = rest.substr(0, slash);
        if (segment == "..") {
            if (!kept.empty())
                kept.pop_back();
            if (isLast)
                kept.emplace_back();
        } else if (segment == ".") {
            if (isLast)
                kept.emplace_back();
        } else {
            kept.push_back(segment);
        }
        if (!isLast)
            rest.remove_prefix(slash + 1);
    }
    std::string resolved;
    for (const std::string_view segment : kept)
        resolved += "/" + std::string(segment);
    return resolved.empty() ? "/" : resolved;
}

/// Whether the path, as a browser resolves it, names the folder or something below it. An empty segment
/// that is left ("a//b") names the same file as none, as Linux looks paths up.
bool liesInside(const std::string& path, const std::string& folder) {
    std::string resolved = resolvedByBrowser(path);
    for (std::size_t doubled; (doubled = resolved.find("//")) != std::string::npos;)
        resolved.erase(doubled, 1);
    while (resolved.size() > 1 && resolved.back() == '/')
        resolved.pop_back();
    return resolved == folder || resolved.starts_with(folder + "/");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto url = PageURL::parse(text);
    const std::string bundle = "/widgets/Clock.lyrpak";
    const auto decision = WidgetNavigationPolicy::decision(text, bundle);
    const auto loop = WidgetMotionArtworkScheme::loopID(text);
    if (!url) {
        check(decision == WidgetNavigationPolicy::Decision::cancel && !loop);
        return 0;
    }

    // As written: the parts make the text again, and none holds what ends it.
    std::string again = url->scheme + ":";
    if (url->host) {
        again += "//";
        if (url->userInfo)
            again += *url->userInfo + "@";
        again += *url->host;
        if (url->port)
            again += ":" + *url->port;
    } else {
        check(!url->userInfo && !url->port);
    }
    again += url->path;
    if (url->query)
        again += "?" + *url->query;
    if (url->fragment)
        again += "#" + *url->fragment;
    check(again == text);
    check(!url->scheme.empty() && url->scheme.find_first_of(":/?#") == std::string::npos);
    check(hasNone(url->host, "/?#@") && hasNone(url->userInfo, "/?#") && hasNone(url->port, "/?#@"));
    check(url->path.find_first_of("?#") == std::string::npos && hasNone(url->query, "#"));
    check(std::ranges::none_of(text,
                               [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7F; }));

    const auto decoded = PageURL::percentDecoded(url->path);
    check(!decoded || !decoded->contains('\0'));

    if (decision == WidgetNavigationPolicy::Decision::allow) {
        if (!PageURL::equalIgnoringASCIICase(url->scheme, "about")) {
            check(PageURL::equalIgnoringASCIICase(url->scheme, "file"));
            check(!url->host || url->host->empty() ||
                  PageURL::equalIgnoringASCIICase(*url->host, "localhost"));
            check(decoded && liesInside(*decoded, bundle));
        }
    } else if (PageURL::equalIgnoringASCIICase(url->scheme, "file") &&
               (!url->host || url->host->empty() ||
                PageURL::equalIgnoringASCIICase(*url->host, "localhost")) &&
               decoded && decoded->starts_with('/') && liesInside(*decoded, bundle)) {
        // A file of the bundle is never refused, however its dots and escapes spell it.
        std::abort();
    }

    if (loop) {
        check(MotionArtworkLoopStore::isValidFileName(*loop));
        check(!url->userInfo && !url->port && !url->query && !url->fragment && url->path == "/" + *loop);
        const auto made = WidgetMotionArtworkScheme::url(*loop);
        check(made && WidgetMotionArtworkScheme::loopID(*made) == loop);
    }
    return 0;
}
