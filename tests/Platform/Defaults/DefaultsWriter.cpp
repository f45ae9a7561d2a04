// Writes a domain's settings from a process of its own.
//
//   defaults-writer keys <domain> <prefix> <count>   sets <prefix>-0 ... to 0 ..., one write each
//   defaults-writer churn <domain> <key>             rewrites a large value until killed, printing each
//   defaults-writer read <domain> <key>              prints the text stored under the key, or "(none)"
//   defaults-writer hold <domain> <key>              in the middle of a write prints "holding" and waits for
//                                                    a line, then sets the key to true ("-": changes nothing)

#include "Platform/Defaults/Defaults.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    using namespace lyrewave;

    if (argc < 4)
        return 2;
    const std::string mode = argv[1];
    Defaults defaults = *Defaults::domain(argv[2]);
    const std::string key = argv[3];

    if (mode == "keys" && argc == 5) {
        for (int index = 0; index < std::stoi(argv[4]); ++index)
            defaults.set(key + "-" + std::to_string(index), index);
        return 0;
    }
    if (mode == "churn") {
        for (std::int64_t round = 0;; ++round) {
            defaults.set(key, PropertyList::Array(2000, PropertyList(std::to_string(round))));
            std::printf("%lld\n", static_cast<long long>(round));
            std::fflush(stdout);
        }
    }
    if (mode == "hold") {
        defaults.change([&](Defaults::Dictionary& content) {
            std::puts("holding");
            std::fflush(stdout);
            std::getchar();
            if (key != "-")
                content.insert_or_assign(key, true);
        });
        return 0;
    }
    if (mode == "read") {
        std::puts(defaults.string(key).value_or("(none)").c_str());
        return 0;
    }
    return 2;
}
