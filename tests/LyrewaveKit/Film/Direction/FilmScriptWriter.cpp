// Writes the built-in film script as JSON, so that a test can read it in a process of its own.
//
//   film-script-writer <file>

#include "LyrewaveKit/Film/Direction/FilmJson.h"
#include "LyrewaveKit/Film/Direction/FilmScript.h"

#include <cstdio>
#include <fstream>

int main(int argc, char** argv) {
    using namespace lyrewave;

    if (argc != 2)
        return 2;
    const Bytes text = FilmJson::encode(FilmScript::builtIn(), JsonLayout::pretty);
    std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(text.data()), static_cast<std::streamsize>(text.size()));
    file.close();
    return file ? 0 : 1;
}
