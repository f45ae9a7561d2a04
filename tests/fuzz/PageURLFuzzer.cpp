// Reads any bytes as an address that a widget page navigates to or loads: the parts it is split into give
// back the text as written; a navigation is allowed only to a blank page or to a file that lies inside the
// bundle once its escapes are decoded and its dot segments removed as a browser removes them (RFC 3986's
// own algorithm), and a file of the bundle is allowed; a motion-artwork address names only a loop that
// makes that same address again.

#include "LyrewaveKit/Artwork/MotionArtworkLoopStore.h"
#include "LyrewaveKit/Widget/PagePolicy/PageURL.h"
#include "LyrewaveKit/Widget/PagePolicy/WidgetMotionArtworkScheme.h"
#include "LyrewaveKit/Widget/PagePolicy/WidgetNavigationPolicy.h"
#include "Platform/Base/Text.h"

#include <algorithm>
#include <cstdlib>

namespace {

using namespace lyrewave;

void check(bool condition) {
    if (!condition)
        std::abort();
}

bool hasNone(const std::optional<std::string>& part, std::string_view characters) {
    return !part || part->find_first_of(characters) == std::string::npos;
}

/// RFC 3986, 5.2.4.
std::string withoutDotSegments(std::string_view input) {
    std::string output;
    while (!input.empty()) {
        if (input.starts_with("../"))
            input.remove_prefix(3);
        else if (input.starts_with("./"))
            input.remove_prefix(2);
        else if (input.starts_with("/./"))
            input.remove_prefix(2);
        else if (input == "/.")
            input = "/";
        else if (input.starts_with("/../") || input == "/..") {
            input = input.size() == 3 ? std::string_view("/") : input.substr(3);
            const std::size_t slash = output.rfind('/');
            output.erase(slash == std::string::npos ? 0 : slash);
        } else if (input == "." || input == "..") {
            input = {};
        } else {
            const std::size_t next = input.find('/', 1);
            const std::string_view segment = input.substr(0, next);
            output += segment;
            input.remove_prefix(segment.size());
        }
    }
    return output;
}

/// Whether the path, as a browser resolves it, names the folder or something below it. An empty segment
/// ("a//b") names the same file as none, as Linux looks paths up.
bool liesInside(const std::string& path, const std::string& folder) {
    std::string resolved = withoutDotSegments(path);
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
               decoded && decoded->starts_with('/') && !decoded->contains("//") &&
               liesInside(*decoded, bundle)) {
        // A file of the bundle is never refused, however its dots and escapes spell it. (With an empty
        // segment the policy may refuse one: it takes "a//.." as Linux does, for "a/..", which climbs
        // higher than a browser's reading.)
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
