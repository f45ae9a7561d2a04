// lyrewave-open-url <url>
//
// Offers a "lyrewave:" URL, such as the callback of a browser sign-in, to the sign-in of this user that
// waits for it. Exits 0 when one took it, 1 when none did (the main app then takes it as a link of its
// own), 2 for a wrong call.

#include "LyrewaveKit/ListenBrainz/WebAuthentication.h"

#include <cstdio>
#include <string_view>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: lyrewave-open-url <url>\n", stderr);
        return 2;
    }
    const std::string_view url = argv[1];
    if (url.size() > lyrewave::WebAuthenticationPort::maxURLLength) {
        std::fputs("lyrewave-open-url: the URL is too long\n", stderr);
        return 2;
    }
    return lyrewave::WebAuthenticationPort::offer(url).value_or(false) ? 0 : 1;
}
