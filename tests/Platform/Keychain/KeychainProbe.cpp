// Reads or adds one keychain item from a process of its own: `keychain-probe read <service> <account>`
// prints the status and the bytes; `keychain-probe add <service> <account> <bytes>` prints the status.

#include "Platform/Keychain/Keychain.h"

#include <iostream>
#include <string_view>

int main(int argc, char** argv) {
    using namespace lyrewave;
    const std::string_view verb = argc > 1 ? argv[1] : "";
    if (verb == "read" && argc == 4) {
        const KeychainRead read = Keychain::shared().copyMatchingBlocking(argv[2], argv[3]);
        std::cout << read.status << ' ' << asText(read.data) << std::flush;
        return 0;
    }
    if (verb == "add" && argc == 5) {
        std::cout << Keychain::shared().addBlocking(argv[2], argv[3], asBytes(argv[4])) << std::flush;
        return 0;
    }
    std::cerr << "usage: keychain-probe read <service> <account> | add <service> <account> <bytes>\n";
    return 2;
}
