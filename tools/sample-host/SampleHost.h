#pragma once

#include "LyrewaveKit/KitMessages/MessagePortServer.h"
#include "LyrewaveKit/Player/Model/LyrewaveAction.h"
#include "LyrewaveKit/Player/Model/LyrewavePlayerState.h"
#include "LyrewaveKit/Widget/Data/WidgetPayload.h"

#include <QTimer>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace lyrewave::sample {

/// How the stand-in main app behaves, from its command line.
struct HostOptions {
    bool startsPaused = false;
    /// No track at all: the player is stopped.
    bool hasMusic = true;
    /// The user has the lock-screen player switched off.
    bool isEnabled = true;
    /// Every hello is answered with a removal request.
    bool requestsRemoval = false;
    /// State and widget-data requests are never answered until "resume".
    bool hangs = false;
    /// Serves the current MPRIS player instead of the catalogue.
    bool servesPlayers = false;
    /// The first track of the catalogue to play.
    std::size_t firstTrack = 0;
};

/// A small main app: it serves the message ports, plays its catalogue in turn, obeys transport, love and
/// volume, posts the change notice after each change, and prints what it was asked, one line each, to
/// standard output ("ready", "hello ...", "state requested", "widget data requested", "action <name>",
/// "volume <value>", "history <request id>"). It answers listening-history queries from `SampleHistory`;
/// its widget data is the state, its track's artwork and the default widget theme. Lines on
/// standard input control it: "pause", "play", "next", "track <index>", "damaged <name>", "volume <0-100>",
/// "no-music", "hang", "resume", "quit".
class SampleHost {
public:
    explicit SampleHost(HostOptions options);
    SampleHost(const SampleHost&) = delete;
    SampleHost& operator=(const SampleHost&) = delete;
    ~SampleHost();

    void start();
    /// Tells the add-ons that the main app quits, and stops serving.
    void quit();

    void control(const std::string& line);

private:
    void perform(LyrewaveAction action);
    void setVolume(std::int64_t volume);
    void play(std::size_t index);
    void setPlaying(bool isPlaying);
    /// The position now, the anchor moved to this moment.
    void reanchor();
    void changed();
    void scheduleEnd();
    [[nodiscard]] std::optional<LyrewavePlayerState> stateForRequest();
    [[nodiscard]] std::optional<WidgetPayload> widgetDataForRequest();

    HostOptions options_;
    std::vector<XPCTrack> tracks_;
    std::size_t current_ = 0;
    /// Written on the main thread, read by the main port's thread.
    std::mutex mutex_;
    std::condition_variable resumed_;
    LyrewavePlayerState state_;
    bool isHanging_ = false;
    QTimer trackEnd_;
    MessagePortServer server_;
};

} // namespace lyrewave::sample
