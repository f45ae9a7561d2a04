// Prints what it finds of its own bundle: its folder, identifier and the path of the resource "tags.json".

#include "Platform/Bundle/Bundle.h"

#include <cstdio>

int main() {
    using namespace lyrewave;
    const Bundle& bundle = Bundle::main();
    const auto resource = bundle.resource("tags", "json");
    std::printf("%s|%s|%s\n", bundle.path().c_str(), bundle.identifier().value_or("(none)").c_str(),
                resource ? resource->c_str() : "(none)");
    return 0;
}
