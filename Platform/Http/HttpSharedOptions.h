#pragma once

#include "Platform/Http/HttpSession.h"

#include <string>

namespace lyrewave::detail {

/// What every transfer of a session sends alike, made once rather than per request. Transfers only read it,
/// and it outlives them.
class HttpSharedOptions {
public:
    HttpSharedOptions(HttpSession::Settings settings, std::string userAgent);
    HttpSharedOptions(const HttpSharedOptions&) = delete;
    HttpSharedOptions& operator=(const HttpSharedOptions&) = delete;
    ~HttpSharedOptions();

    [[nodiscard]] const HttpSession::Settings& settings() const { return settings_; }
    [[nodiscard]] const std::string& userAgent() const { return userAgent_; }
    /// The connect-to entries as the transfer library takes them; null when there are none.
    [[nodiscard]] void* connectTo() const { return connectTo_; }
    /// The fields of a request that sets none of its own.
    [[nodiscard]] void* plainFields() const { return plainFields_; }

private:
    HttpSession::Settings settings_;
    std::string userAgent_;
    void* connectTo_ = nullptr;
    void* plainFields_ = nullptr;
};

} // namespace lyrewave::detail
