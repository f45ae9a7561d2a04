#include "Platform/Desktop/AboveLock/SpaceOperations.h"
#include "Spaces.h"

// The five operations under the names that the program looks up. There is one connection per process.

namespace {

using namespace lyrewave::abovelock;

constexpr std::int32_t theConnection = 1;

Spaces* spacesOf(std::int32_t connection) {
    return connection == theConnection ? Spaces::instance() : nullptr;
}

std::span<const std::int64_t> numbersOf(const NumberArray* array) {
    if (!array || (!array->numbers && array->count))
        return {};
    return {array->numbers, array->count};
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) std::int32_t SLSMainConnectionID() {
    return Spaces::instance() ? theConnection : 0;
}

__attribute__((visibility("default"))) std::uint64_t SLSSpaceCreate(std::int32_t connection, std::int32_t,
                                                                    const void*) {
    Spaces* spaces = spacesOf(connection);
    return spaces ? spaces->create() : 0;
}

__attribute__((visibility("default"))) std::int32_t
SLSSpaceSetAbsoluteLevel(std::int32_t connection, std::uint64_t space, std::int32_t level) {
    Spaces* spaces = spacesOf(connection);
    if (!spaces)
        return SpaceStatus::invalidConnection;
    return spaces->setLevel(space, level) ? SpaceStatus::success : SpaceStatus::illegalArgument;
}

__attribute__((visibility("default"))) std::int32_t SLSShowSpaces(std::int32_t connection,
                                                                  const NumberArray* list) {
    Spaces* spaces = spacesOf(connection);
    if (!spaces)
        return SpaceStatus::invalidConnection;
    const auto numbers = numbersOf(list);
    return !numbers.empty() && spaces->show(numbers) ? SpaceStatus::success : SpaceStatus::illegalArgument;
}

__attribute__((visibility("default"))) std::int32_t
SLSSpaceAddWindowsAndRemoveFromSpaces(std::int32_t connection, std::uint64_t space,
                                      const NumberArray* windows, std::int32_t) {
    Spaces* spaces = spacesOf(connection);
    if (!spaces)
        return SpaceStatus::invalidConnection;
    // A window is in one space at a time here, so every move removes it from the others, whatever the mask.
    const auto numbers = numbersOf(windows);
    return !numbers.empty() && spaces->add(space, numbers) ? SpaceStatus::success
                                                           : SpaceStatus::illegalArgument;
}
}
