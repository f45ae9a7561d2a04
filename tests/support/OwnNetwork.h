#pragma once

namespace lyrewave::test {

/// Runs the calling test again in a network namespace of its own, which has nothing but a loopback device,
/// to show that what it does reaches no network, and in a mount namespace of its own, where it may mount
/// over system files such as "/etc/resolv.conf" for itself alone. Begin a test with
///
///     if (!inOwnNetwork())
///         return;
///
/// Outside, it runs the test's program on that one test, reports its failures and answers false; inside, it
/// brings up the loopback device and answers true.
[[nodiscard]] bool inOwnNetwork();

} // namespace lyrewave::test
