// Feeds any bytes to the property-list reader, which takes settings files and Info.plist files that other
// processes write, in the XML form and the binary one. Whatever it reads, its XML form must read back, and
// then stay as it is through another round.

#include "Platform/Coding/PropertyList.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

using namespace lyrewave;

/// NaN is unequal to itself, so a value that holds one cannot be compared.
bool holdsNaN(const PropertyList& value) {
    if (const auto* number = value.getIf<double>())
        return std::isnan(*number);
    if (const auto* elements = value.getIf<PropertyList::Array>())
        return std::ranges::any_of(*elements, holdsNaN);
    if (const auto* members = value.getIf<PropertyList::Dictionary>())
        return std::ranges::any_of(*members, [](const auto& member) { return holdsNaN(member.second); });
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    PropertyList value;
    Bytes written;
    try {
        value = PropertyList::parse(ByteView(data, size));
        written = value.serialize();
    } catch (const PropertyListError&) {
        // Damage, or a date or text that the XML form cannot hold.
        return 0;
    }
    // Dates keep whole seconds in the XML form, so only the second round must change nothing.
    const PropertyList once = PropertyList::parse(written);
    const PropertyList twice = PropertyList::parse(once.serialize());
    if (!holdsNaN(once) && !(once == twice))
        std::abort();
    return 0;
}
