#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

/// The call signature of the Last.fm web service, and the two ways a parameter set goes on the wire.
namespace lyrewave::LastFmSigning {

using Parameters = std::map<std::string, std::string>;

/// The MD5, in lower-case hexadecimal, of every name and value but "format"'s, in name order, run together
/// and followed by the shared secret. Computed over the raw values.
[[nodiscard]] std::string sign(const Parameters& parameters, const std::string& secret);

/// A form body: each name and value percent-encoded, every byte outside letters, marks and digits of any
/// script and "-._~" as %XX, invalid UTF-8 included, so that no value can add a parameter.
[[nodiscard]] std::string formBody(const Parameters& parameters);

/// A URL query, every byte outside the ASCII unreserved set as %XX.
[[nodiscard]] std::string query(const Parameters& parameters);

} // namespace lyrewave::LastFmSigning
