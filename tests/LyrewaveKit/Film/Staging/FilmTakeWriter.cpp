// Rewrites one anchors file of a take, alternating two large contents, then marks the take done: the
// other side of the test that a reader never sees a partly written take file.

#include "LyrewaveKit/Film/Staging/FilmTake.h"

#include <cstdlib>
#include <string>

using namespace lyrewave;

FilmFrames frames(double x) {
    FilmFrames anchors;
    for (int i = 0; i < 1000; ++i)
        anchors.emplace("widget.Anchor" + std::to_string(i), FilmRect{x, double(i), 10, 10});
    return anchors;
}

int main(int argc, char** argv) {
    if (argc != 3)
        return 2;
    const FilmTake take{argv[1]};
    const int rounds = std::atoi(argv[2]);
    const FilmFrames contents[] = {frames(1), frames(2)};
    for (int round = 0; round < rounds; ++round)
        take.writeAnchors(contents[round % 2], FilmTake::File::anchorsWidget);
    take.markDone();
    return 0;
}
