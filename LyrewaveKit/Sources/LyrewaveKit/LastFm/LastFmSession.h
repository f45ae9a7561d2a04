#pragma once

#include <iosfwd>
#include <string>

namespace lyrewave {

/// The signed-in Last.fm account. A session restored from the keychain has `subscriber` false: only the
/// name and the key are kept there. Printed, it shows the name only.
struct LastFmSession {
    std::string name;
    /// Authorises the calls made for the user: a secret.
    std::string key;
    bool subscriber = false;

    static void codingFields(auto& field, auto& self) {
        field("name", self.name);
        field("key", self.key);
        field("subscriber", self.subscriber);
    }

    bool operator==(const LastFmSession&) const = default;
};

/// For test output: the key as "<redacted>".
void PrintTo(const LastFmSession& session, std::ostream* stream);

} // namespace lyrewave
