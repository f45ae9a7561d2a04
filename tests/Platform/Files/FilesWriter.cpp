// Replaces a file again and again from a process of its own, to be stopped or killed at any moment.
//
//   files-writer <file> <size> <rounds>   writes <size> bytes of one letter, the next each round,
//                                         <rounds> times, printing "wrote <round>" after each

#include "Platform/Files/Files.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    using namespace lyrewave;

    if (argc != 4)
        return 2;
    const Path file = argv[1];
    const std::size_t size = std::stoull(argv[2]);
    const int rounds = std::stoi(argv[3]);
    for (int round = 0; round < rounds; ++round) {
        Files::writeAtomically(file, Bytes(size, static_cast<std::uint8_t>('a' + round % 26)), 0600);
        std::printf("wrote %d\n", round);
        std::fflush(stdout);
    }
    return 0;
}
