/*
 * Runs SkyLight against fake libraries, one complete and others with a defect, and compares the
 * calls that the fake recorded with the lines that were logged. The record lives in the loaded
 * library and is never cleared, so the tests that read it use a variant each.
 */
#include "Lyrewave_Lock_Screen/SkyLight/SkyLight.h"
#include "tests/support/Sandbox.h"
#include "tests/support/TestLog.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace lyrewave::test {
namespace {

// The variant is part of the file name: "whole" gives lib/libfake-spaces-whole.so.
std::string library(const char* variant) {
    return built(std::string("lib/libfake-spaces-") + variant + ".so").string();
}

/// What the loaded fake has been asked so far.
std::string callsOf(const char* variant) {
    // RTLD_NOLOAD only finds a library that is already in the process, so the record read is the
    // one SkyLight wrote to, and asking never loads the fake by itself.
    void* handle = ::dlopen(library(variant).c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle)
        return "not loaded";
    const auto calls = reinterpret_cast<const char* (*)()>(::dlsym(handle, "fakeSpacesCalls"));
    // Copied before the handle is closed, because the pointer leads into the library's own memory.
    const std::string text = calls();
    ::dlclose(handle);
    return text;
}

TEST(SkyLight, CreatesRaisesAndShowsOneSpaceAndPutsEachWindowIntoIt) {
    SkyLight skyLight(library("whole"));
    skyLight.put(5, true, 2);
    skyLight.put(6, false, 0);
    // The space is made once, by the first window. The fake returns 0x10000002a, whose low 32 bits
    // are 0x2a, so the later calls must name space 42.
    EXPECT_EQ(callsOf("whole"), "main; create 7 1 null; level 42 400; show [42]; add 42 [5] 7; add 42 [6] 7");
    for (const char* line : {
             "info pl.brindlemoss.Lyrewave.LockScreenAddOn skylight: SkyLight symbols loaded",
             "skylight: SLSMainConnectionID -> 7",
             "skylight: SLSSpaceCreate(cid, 1, NULL) -> raw 0x10000002a, using space 42",
             "skylight: SLSSpaceSetAbsoluteLevel(space 42, 400) -> 0",
             "skylight: SLSShowSpaces([42]) -> 3",
             "skylight: SLSSpaceAddWindowsAndRemoveFromSpaces(space 42, [5], 7) -> 0; visible true, "
             "occlusion 2",
             "skylight: SLSSpaceAddWindowsAndRemoveFromSpaces(space 42, [6], 7) -> 0; visible false, "
             "occlusion 0",
         })
        EXPECT_EQ(logCount(line), 1U) << line;
}

TEST(SkyLight, AMissingLibraryIsTriedOnceAndEveryWindowIsLoggedAsNotPlaced) {
    SkyLight skyLight((scratchFolder() / "nothing here.so").string());
    EXPECT_FALSE(skyLight.load());
    skyLight.put(9, true, 2);
    skyLight.put(10, true, 2);
    // One load and two puts need the library, yet a single error is logged: the failure is
    // remembered.
    EXPECT_EQ(logCount("error pl.brindlemoss.Lyrewave.LockScreenAddOn skylight: dlopen SkyLight failed: "),
              1U);
    EXPECT_EQ(logCount("skylight: put window 9: SkyLight unavailable"), 1U);
    EXPECT_EQ(logCount("skylight: put window 10: SkyLight unavailable"), 1U);
}

TEST(SkyLight, AnIncompleteLibraryPlacesNoWindow) {
    SkyLight skyLight(library("without-add"));
    EXPECT_FALSE(skyLight.load());
    skyLight.put(11, true, 2);
    skyLight.put(12, true, 2);
    EXPECT_EQ(callsOf("without-add"), "");
    EXPECT_EQ(logCount("error pl.brindlemoss.Lyrewave.LockScreenAddOn skylight: dlsym "
                       "SLSSpaceAddWindowsAndRemoveFromSpaces: missing"),
              1U);
    // Only the operation that is missing gets a line, and the two puts after the failed load don't
    // look it up again.
    EXPECT_EQ(logCount("dlsym"), 1U);
    EXPECT_EQ(logCount("skylight: SkyLight symbols incomplete"), 1U);
    EXPECT_EQ(logCount("SkyLight unavailable"), 2U);
}

TEST(SkyLight, ASpaceThatWasNotMadeIsMadeAgainForTheNextWindow) {
    SkyLight skyLight(library("never-create"));
    skyLight.put(13, true, 2);
    skyLight.put(14, true, 2);
    // A space numbered 0 counts as not made. It is still raised and shown, but no window is added,
    // and since it isn't kept the second window goes through the whole sequence again.
    EXPECT_EQ(callsOf("never-create"), "main; create 7 1 null; level 0 400; show [0]; "
                                       "main; create 7 1 null; level 0 400; show [0]");
    EXPECT_EQ(logCount("skylight: SLSSpaceCreate(cid, 1, NULL) -> raw 0x0, using space 0"), 2U);
    EXPECT_EQ(logCount("skylight: put window 13: SkyLight unavailable"), 1U);
    EXPECT_EQ(logCount("skylight: put window 14: SkyLight unavailable"), 1U);
}

} // namespace
} // namespace lyrewave::test
