// lyrewave-open-url <url>
//
// Offers a "lyrewave:" URL, such as the callback of a browser sign-in, to the sign-in of this user that
// waits for it. Exits 0 when one took it, 1 when none did (the main app then takes it as a link of its
// own), 2 for a wrong call: no URL, more than one, or a text that is not a URL.

#include "LyrewaveKit/ListenBrainz/WebAuthentication.h"
#include "tools/Arguments/ToolArguments.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace {

using namespace lyrewave;

constexpr tool::Usage usage{
    .name = "lyrewave-open-url",
    .text =
        "usage: lyrewave-open-url <url>\n"
        "Offers a lyrewave: URL to the sign-in that waits for it: exit status 0 when one took it, 1 when\n"
        "none did.\n"};

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

/// A scheme (a letter, then letters, digits, "+", "-" or "."), a colon and no blank or control character.
bool isURL(std::string_view text) {
    const auto colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0 || !isLetter(text.front()))
        return false;
    const std::string_view scheme = text.substr(0, colon);
    return std::ranges::all_of(scheme,
                               [](char c) {
                                   return isLetter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' ||
                                          c == '.';
                               }) &&
           std::ranges::none_of(text,
                                [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == 0x7f; });
}

int offer(const tool::CommandLine& line) {
    if (line.operands().empty())
        throw tool::MissingArguments();
    if (line.operands().size() > 1)
        throw tool::ArgumentError("takes one URL, not " + std::to_string(line.operands().size()));
    const std::string& url = line.operands().front();
    if (url.size() > WebAuthenticationPort::maxURLLength)
        throw tool::ArgumentError("the URL is too long");
    if (!isURL(url))
        throw tool::ArgumentError("not a URL: " + tool::quoted(url));
    return WebAuthenticationPort::offer(url).value_or(false) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    return tool::run(usage, argc, argv, {}, offer);
}
