#pragma once

#include "Platform/Files/FileError.h"

#include <memory>
#include <string>
#include <vector>

namespace lyrewave::test {

/// A certificate authority made for one test run, and trusted by nothing else.
class TestAuthority {
public:
    TestAuthority();
    TestAuthority(const TestAuthority&) = delete;
    TestAuthority& operator=(const TestAuthority&) = delete;
    ~TestAuthority();

    /// Its certificate as a PEM file, for a client to trust; removed with the authority.
    [[nodiscard]] const Path& certificateFile() const { return file_; }

    /// A server's key and certificate for these DNS names and 127.0.0.1, as PEM texts.
    struct Identity {
        std::string key;
        std::string certificate;
    };
    [[nodiscard]] Identity issue(const std::vector<std::string>& names) const;

private:
    struct Keys;
    std::unique_ptr<Keys> keys_;
    Path file_;
};

} // namespace lyrewave::test
