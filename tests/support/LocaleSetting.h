#pragma once

#include <map>
#include <optional>
#include <string>

namespace lyrewave::test {

/// Sets the locale variables of the environment (LANG, LC_ALL, LC_NUMERIC, ...) for its lifetime, and
/// restores them afterwards. Those it does not name are unset meanwhile. Only for a test's own thread.
class LocaleSetting {
public:
    explicit LocaleSetting(const std::map<std::string, std::string>& variables);
    LocaleSetting(const LocaleSetting&) = delete;
    LocaleSetting& operator=(const LocaleSetting&) = delete;
    ~LocaleSetting();

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

} // namespace lyrewave::test
