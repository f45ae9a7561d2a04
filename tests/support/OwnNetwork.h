#pragma once

namespace lyrewave::test {

/// Runs the calling test again in a network namespace of its own, which has nothing but a loopback device,
/// to show that what it does reaches no network. Begin a test with
///
///     if (!inOwnNetwork())
///         return;
///
/// Outside, it runs the test's program on that one test, reports its failures and answers false; inside, it
/// brings up the loopback device and answers true.
[[nodiscard]] bool inOwnNetwork();

} // namespace lyrewave::test
