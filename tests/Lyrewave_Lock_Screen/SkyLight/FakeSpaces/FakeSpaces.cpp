// Stands in for the library of space operations, and records each call in order. Built three times: whole,
// without the operation that adds windows, and with one whose spaces are never made.

#include "Platform/Desktop/AboveLock/SpaceOperations.h"

#include <string>

using lyrewave::abovelock::NumberArray;

namespace {

std::string calls;

std::string listed(const NumberArray* array) {
    std::string text;
    for (std::size_t index = 0; index < array->count; ++index)
        text += (index ? "," : "") + std::to_string(array->numbers[index]);
    return '[' + text + ']';
}

void record(const std::string& call) {
    calls += (calls.empty() ? "" : "; ") + call;
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) const char* fakeSpacesCalls() {
    return calls.c_str();
}

__attribute__((visibility("default"))) std::int32_t SLSMainConnectionID() {
    record("main");
    return 7;
}

__attribute__((visibility("default"))) std::uint64_t
SLSSpaceCreate(std::int32_t connection, std::int32_t options, const void* reserved) {
    record("create " + std::to_string(connection) + ' ' + std::to_string(options) +
           (reserved ? " set" : " null"));
#ifdef FAKE_SPACES_NEVER_CREATE
    return 0;
#else
    return 0x1'0000'002AULL; // Only the low half is the space's number.
#endif
}

__attribute__((visibility("default"))) std::int32_t
SLSSpaceSetAbsoluteLevel(std::int32_t, std::uint64_t space, std::int32_t level) {
    record("level " + std::to_string(space) + ' ' + std::to_string(level));
    return 0;
}

__attribute__((visibility("default"))) std::int32_t SLSShowSpaces(std::int32_t, const NumberArray* spaces) {
    record("show " + listed(spaces));
    return 3;
}

#ifndef FAKE_SPACES_WITHOUT_ADD
__attribute__((visibility("default"))) std::int32_t
SLSSpaceAddWindowsAndRemoveFromSpaces(std::int32_t, std::uint64_t space, const NumberArray* windows,
                                      std::int32_t mask) {
    record("add " + std::to_string(space) + ' ' + listed(windows) + ' ' + std::to_string(mask));
    return 0;
}
#endif
}
