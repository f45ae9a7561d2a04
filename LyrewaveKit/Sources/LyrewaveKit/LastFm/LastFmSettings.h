#pragma once

#include "Platform/Defaults/Setting.h"

#include <optional>
#include <string>
#include <string_view>

// The Last.fm client's keys in the main app's own defaults. Nothing here is built in but Last.fm's public
// hosts: without an API key and a shared secret the client stays unconfigured.
namespace lyrewave::LastFmSettings {

/// The main app's defaults domain, which every process of the family reads for these keys.
inline constexpr std::string_view domain = "pl.brindlemoss.Lyrewave";

inline const Setting<Stored::NonEmptyText> apiKey{.key = "LastFmConfiguration.apiKey"};
/// The shared secret: it signs calls and is never sent or logged.
inline const Setting<Stored::NonEmptyText> apiSecret{.key = "LastFmConfiguration.apiSecret"};
/// The root of the web service, https only.
inline const Setting<Stored::Plain<std::string>> apiRoot{.key = "LastFmAPI.apiRoot",
                                                         .absent = "https://ws.audioscrobbler.com/2.0/"};
/// The web authorisation page, https only.
inline const Setting<Stored::Plain<std::string>> authPage{.key = "LastFmAPI.authPage",
                                                          .absent = "https://www.last.fm/api/auth/"};
/// The hosts whose images widget pages may load.
inline const Setting<Stored::Texts> imageHosts{
    .key = "LastFmImagePolicy.allowedHosts",
    .absent = {"lastfm.freetls.fastly.net", "lastfm-img2.akamaized.net"}};
/// Certificates trusted in place of the system's, for the client's transfers.
inline const Setting<Stored::NonEmptyText> caFile{.key = "HTTPSession.caFile"};
/// "HOST:PORT:ADDRESS:PORT" entries that send a host's connections elsewhere.
inline const Setting<Stored::Texts> connectTo{.key = "HTTPSession.connectTo"};

/// The value in the main app's defaults, or the setting's absent value.
template <class Form>
[[nodiscard]] typename Form::Value read(const Setting<Form>& setting) {
    const auto defaults = Defaults::domain(domain);
    return defaults ? setting.read(*defaults) : setting.absent;
}

} // namespace lyrewave::LastFmSettings
