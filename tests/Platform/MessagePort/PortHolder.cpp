// Holds a port and answers by the message's identifier:
//   1 the data back; 2 "late", after as many milliseconds as the data says; 3 as many bytes as the data
//   says; 4 nothing; 5 nothing, and prints the data as a line.
// Prints "serving", or "busy" and exits 1 when another process holds the name.

#include "Platform/MessagePort/LocalMessagePort.h"

#include <charconv>
#include <cstdio>
#include <thread>

namespace {

using namespace lyrewave;

std::size_t numberIn(ByteView data) {
    std::size_t number = 0;
    std::from_chars(reinterpret_cast<const char*>(data.data()),
                    reinterpret_cast<const char*>(data.data()) + data.size(), number);
    return number;
}

std::optional<Bytes> answer(std::int32_t identifier, ByteView data) {
    switch (identifier) {
    case 1:
        return Bytes(data.begin(), data.end());
    case 2:
        std::this_thread::sleep_for(std::chrono::milliseconds(numberIn(data)));
        return toBytes("late");
    case 3:
        return Bytes(numberIn(data), 'x');
    case 5:
        std::printf("%.*s\n", static_cast<int>(data.size()), reinterpret_cast<const char*>(data.data()));
        std::fflush(stdout);
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    const Duration stallLimit =
        argc > 2 ? std::chrono::milliseconds(std::atoi(argv[2])) : LocalMessagePort::defaultStallLimit;
    const auto port = LocalMessagePort::open(argv[1], answer, stallLimit);
    std::puts(port ? "serving" : "busy");
    std::fflush(stdout);
    if (!port)
        return 1;
    port->serve();
}
