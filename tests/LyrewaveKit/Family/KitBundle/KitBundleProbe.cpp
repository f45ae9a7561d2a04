// Prints the folder of the kit's resource bundle that it finds.

#include "LyrewaveKit/Family/KitBundle/KitBundle.h"

#include <cstdio>

int main() {
    std::puts(lyrewave::KitBundle::resources().path().c_str());
    return 0;
}
