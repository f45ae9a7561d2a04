/*
 * Runs the tests inside one sandbox that outlives them all.
 */
#include "tests/support/Sandbox.h"

#include <gmock/gmock.h>

int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    const lyrewave::test::Sandbox sandbox;
    return RUN_ALL_TESTS();
}
