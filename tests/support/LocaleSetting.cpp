/*
 * Replaces the process's locale variables on construction and puts the saved ones back on
 * destruction.
 */
#include "tests/support/LocaleSetting.h"

#include <cstdlib>

namespace lyrewave::test {
namespace {

constexpr const char* variables[] = {"LANG",       "LANGUAGE", "LC_ALL",     "LC_CTYPE",
                                     "LC_NUMERIC", "LC_TIME",  "LC_COLLATE", "LC_MESSAGES"};

} // namespace

LocaleSetting::LocaleSetting(const std::map<std::string, std::string>& settings) {
    for (const char* name : variables) {
        const char* value = std::getenv(name);
        // An unset variable is kept as nullopt, so the destructor unsets it again instead of
        // leaving it empty. The copy comes before unsetenv, which may invalidate the pointer.
        saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
        unsetenv(name);
    }
    for (const auto& [name, value] : settings)
        setenv(name.c_str(), value.c_str(), 1);
}

LocaleSetting::~LocaleSetting() {
    for (const auto& [name, value] : saved_)
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
}

} // namespace lyrewave::test
