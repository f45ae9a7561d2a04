#pragma once

#include "tests/support/ChildProcess.h"

#include <string>
#include <vector>

namespace lyrewave::test {

/// mpv with its MPRIS plug-in, a real player on the test's session bus, playing the files in turn
/// without sound or picture.
class MpvPlayer {
public:
    /// Returns once the player's name is on the bus and it has read its first file: until then it drops
    /// commands and reports no length.
    explicit MpvPlayer(const std::vector<Path>& files);

    /// `org.mpris.MediaPlayer2.mpv`, or `org.mpris.MediaPlayer2.mpv.instance<pid>` beside another mpv.
    [[nodiscard]] const std::string& busName() const { return busName_; }
    [[nodiscard]] ChildProcess& process() { return process_; }

private:
    ChildProcess process_;
    std::string busName_;
};

} // namespace lyrewave::test
