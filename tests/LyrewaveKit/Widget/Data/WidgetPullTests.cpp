/*
 * Runs the widget's side of the message port against a sample host in a separate process. The
 * puller asks for a state or a whole payload and the sender passes on actions, while the tests
 * check both ends: the host's printed lines show which requests reached it, and the filtered log
 * shows what the widget side reported. The failures covered are an unusable secret, a refused
 * secret, no host at all and a host that doesn't answer. A failed pull comes back as nullopt with
 * a log line giving the cause.
 */
#include "LyrewaveKit/MessagePort/MessagePortSecret.h"
#include "LyrewaveKit/Widget/Data/WidgetCommandSender.h"
#include "LyrewaveKit/Widget/Data/WidgetContentSignature.h"
#include "LyrewaveKit/Widget/Data/WidgetStatePuller.h"
#include "Platform/Files/Files.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Sandbox.h"
#include "tests/support/TestLog.h"
#include "tests/support/Waiting.h"

#include <gmock/gmock.h>

#include <chrono>

namespace lyrewave::test {
namespace {

/// What the puller and the sender logged; the host logs to the same file.
std::vector<std::string> widgetLines() {
    // The spaces and the colon around each name match the log category and not a mention of the
    // name inside some message.
    std::vector<std::string> lines = logLines();
    std::erase_if(lines, [](const std::string& line) {
        return !line.contains(" WidgetStatePuller: ") && !line.contains(" WidgetCommandSender: ");
    });
    return lines;
}

// The stand-in main app, another process, serving the main port.
class WidgetPull : public testing::Test {
protected:
    void startHost() {
        // The host prints "ready" once it is up. A pull made before that could fail for want of a
        // port, so the wait comes first.
        host.emplace(std::vector<std::string>{built("bin/lyrewave-sample-host").string()});
        ASSERT_TRUE(host->waitForOutput("ready\n")) << host->errors();
    }
    void say(std::string_view line, std::string_view answer) {
        host->sendLine(line);
        ASSERT_TRUE(host->waitForOutput(answer));
    }
    // Counts the matches in everything the host has printed since it started. The counts don't
    // reset between steps, so a test compares them with the running total.
    [[nodiscard]] std::size_t said(std::string_view line) const {
        const std::string output = host->output();
        std::size_t count = 0;
        for (std::size_t at = output.find(line); at != std::string::npos; at = output.find(line, at + 1))
            ++count;
        return count;
    }

    // Empty until startHost() runs, which lets a test leave the main app absent.
    std::optional<ChildProcess> host;
};

TEST_F(WidgetPull, PullsTheStateAndTheWidgetDataAndSendsCommands) {
    startHost();
    const std::optional<WidgetPayload> payload = WidgetStatePuller::fetchPayload();
    ASSERT_TRUE(payload);
    ASSERT_TRUE(payload->state.track);
    EXPECT_EQ(payload->state.playerState, XPCPlayerState::playing);
    ASSERT_TRUE(payload->artwork);
    EXPECT_GT(payload->artwork->size(), 100U);
    EXPECT_EQ(payload->theme, WidgetTheme::default_());
    EXPECT_EQ(said("widget data requested"), 1U);

    const std::optional<LyrewavePlayerState> state = WidgetStatePuller::fetchState();
    ASSERT_TRUE(state && state->track);
    EXPECT_EQ(state->track->title, payload->state.track->title);
    EXPECT_EQ(said("state requested"), 1U);

    // What a widget shows changes with the next track, and not with the position.
    const WidgetContentSignature before(payload->state, payload->artwork, payload->theme);
    // Works on a copy with a new position and volume. The artwork here comes from inside the
    // state's track, while the first signature took it from the payload's own field, so equality
    // also shows that both replies carry the same image.
    auto later = *state;
    later.playerPosition += 30;
    later.volume = 5;
    EXPECT_EQ(WidgetContentSignature(later, state->track->artworkData, WidgetTheme::default_()), before);

    WidgetCommandSender::send(LyrewaveAction::nextTrack);
    // send() returns no result, so the host's line is the sign that the track has changed. Pulling
    // without this wait could still fetch the old one.
    ASSERT_TRUE(host->waitForOutput("action nextTrack"));
    const std::optional<WidgetPayload> next = WidgetStatePuller::fetchPayload();
    ASSERT_TRUE(next && next->state.track);
    EXPECT_NE(next->state.track->title, payload->state.track->title);
    EXPECT_NE(WidgetContentSignature(next->state, next->artwork, next->theme), before);
    WidgetCommandSender::send(LyrewaveAction::playPause);
    ASSERT_TRUE(host->waitForOutput("action playPause"));
    EXPECT_EQ(WidgetStatePuller::fetchState()->playerState, XPCPlayerState::paused);
    // The log must be empty after the whole exchange, as success is not logged.
    EXPECT_EQ(widgetLines(), std::vector<std::string>{});
}

TEST_F(WidgetPull, SendsNothingWithASecretOfAnyOtherLength) {
    startHost();
    const Path secretFile = *MessagePortSecret::fileURL();
    // A usable secret has 32 bytes, so 31 and 33 test both sides of that length, and 0 and 4096 an
    // empty and an oversized file.
    for (const std::size_t length : {0, 31, 33, 4096}) {
        Files::writeAtomically(secretFile, Bytes(length, 7), 0600);
        // The log is compared as a whole below, so the lines of the previous length have to go
        // first.
        clearLog();
        EXPECT_EQ(WidgetStatePuller::fetchPayload(), std::nullopt) << length;
        EXPECT_EQ(WidgetStatePuller::fetchState(), std::nullopt) << length;
        WidgetCommandSender::send(LyrewaveAction::toggleLove);
        EXPECT_EQ(
            widgetLines(),
            (std::vector<std::string>{
                "error pl.brindlemoss.Lyrewave WidgetStatePuller: 5: IPC connection secret unavailable (App "
                "Group container unreadable)",
                "error pl.brindlemoss.Lyrewave WidgetStatePuller: 1: IPC connection secret unavailable (App "
                "Group container unreadable)",
                "error pl.brindlemoss.Lyrewave WidgetCommandSender: Cannot read IPC connection secret for "
                "action 20 (App Group container unreadable)"}))
            << length;
    }
    std::filesystem::remove(secretFile);
    // A missing file ends the same way as one of the wrong length.
    EXPECT_EQ(WidgetStatePuller::fetchState(), std::nullopt);
    EXPECT_TRUE(logged("1: IPC connection secret unavailable"));
    // The host was running throughout, so zero counts show that the widget side stopped before
    // anything was handled there.
    EXPECT_EQ(said("state requested"), 0U);
    EXPECT_EQ(said("widget data requested"), 0U);
    EXPECT_EQ(said("action"), 0U);

    // The right length with the wrong bytes reaches the port, which refuses it without an answer.
    Files::writeAtomically(secretFile, Bytes(32, 7), 0600);
    clearLog();
    EXPECT_EQ(WidgetStatePuller::fetchPayload(), std::nullopt);
    // The number in the log line is the request: 5 for fetchPayload() and 1 for fetchState(), as
    // the order of the lines above shows. An empty reply is logged differently from an unavailable
    // secret, which tells the two cases apart.
    EXPECT_TRUE(logged("WidgetStatePuller: empty reply for 5")) << testing::PrintToString(logLines());
    EXPECT_EQ(said("widget data requested"), 0U);
}

TEST_F(WidgetPull, LogsWhenNoMainAppServes) {
    // No host is started, so the secret is not the obstacle reported here but the port.
    EXPECT_EQ(WidgetStatePuller::fetchPayload(), std::nullopt);
    EXPECT_EQ(WidgetStatePuller::fetchState(), std::nullopt);
    WidgetCommandSender::send(LyrewaveAction::playPause);
    EXPECT_EQ(widgetLines(),
              (std::vector<std::string>{
                  "error pl.brindlemoss.Lyrewave WidgetStatePuller: 5: port unreachable (app not running or "
                  "mach-lookup denied)",
                  "error pl.brindlemoss.Lyrewave WidgetStatePuller: 1: port unreachable (app not running or "
                  "mach-lookup denied)",
                  "error pl.brindlemoss.Lyrewave WidgetCommandSender: Cannot reach main app message port for "
                  "action "
                  "0"}));
}

TEST_F(WidgetPull, GivesUpOnASlowHostAfterTwoSeconds) {
    startHost();
    // Waiting for "hanging" makes sure the host has stopped answering before the clock starts.
    say("hang", "hanging");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(WidgetStatePuller::fetchPayload(), std::nullopt);
    const auto waited = std::chrono::steady_clock::now() - start;
    // The limit is two seconds, and the 100 ms less leaves room for timer tolerance. A pull that
    // failed at once would not pass.
    EXPECT_GE(waited, std::chrono::milliseconds(1900));
    EXPECT_EQ(widgetLines(),
              (std::vector<std::string>{
                  "error pl.brindlemoss.Lyrewave WidgetStatePuller: send failed for 5, status -2"}));
    // A command only has to be handed over, which a slow host still takes.
    WidgetCommandSender::send(LyrewaveAction::nextTrack);
    // The command sent during the hang is printed after the host resumes, so it was kept for the
    // host and not lost with the timed-out request.
    say("resume", "resumed");
    EXPECT_TRUE(host->waitForOutput("action nextTrack"));
    EXPECT_TRUE(WidgetStatePuller::fetchPayload());
    // The one line is still the timeout from before: neither the command nor the later pull added
    // another.
    EXPECT_EQ(widgetLines().size(), 1U);
}

} // namespace
} // namespace lyrewave::test
