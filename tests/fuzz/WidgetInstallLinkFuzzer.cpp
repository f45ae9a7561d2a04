// Reads any bytes as an install link of either form: a link either gives nothing or a request whose slug
// passes the slug rule and whose address is one of the two download addresses of that slug on the site.

#include "LyrewaveKit/Widget/Install/WidgetInstallSource.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lyrewave;
    constexpr std::string_view base = "https://maker.test";
    const std::string_view link(reinterpret_cast<const char*>(data), size);
    if (const auto request = WidgetInstallSource::parseInstallLink(link, base))
        if (!WidgetInstallSource::isValidSlug(request->slug) ||
            request != WidgetInstallSource::request(request->slug, base))
            std::abort();
    if (const auto request = WidgetInstallSource::parseReleaseLink(link, base)) {
        const std::string prefix = "https://maker.test/widgets/releases/" + request->slug + "/";
        if (!WidgetInstallSource::isValidSlug(request->slug) || !request->downloadURL.starts_with(prefix) ||
            request->sourceHost != "maker.test")
            std::abort();
        const std::string_view rest = std::string_view(request->downloadURL).substr(prefix.size());
        const std::string version(rest.substr(0, rest.find('/')));
        if (request != WidgetInstallSource::releaseRequest(request->slug, version, base))
            std::abort();
    }
    return 0;
}
