#include "LyrewaveKit/LastFm/Client/LastFmSigning.h"

#include "Platform/Crypto/Digest.h"
#include "Platform/Http/PercentEncoding.h"

namespace lyrewave::LastFmSigning {

std::string sign(const Parameters& parameters, const std::string& secret) {
    // A std::map iterates in byte order of its names, which for UTF-8 is the order of their scalars.
    std::string text;
    for (const auto& [name, value] : parameters)
        if (name != "format")
            text += name + value;
    text += secret;
    return Digest::hexadecimal(Digest::md5(asBytes(text)));
}

std::string formBody(const Parameters& parameters) {
    return lyrewave::formBody({parameters.begin(), parameters.end()});
}

std::string query(const Parameters& parameters) {
    std::string joined;
    for (const auto& [name, value] : parameters) {
        if (!joined.empty())
            joined += '&';
        joined += percentEncode(name, PercentEncodingSet::unreserved) + "=" +
                  percentEncode(value, PercentEncodingSet::unreserved);
    }
    return joined;
}

} // namespace lyrewave::LastFmSigning
