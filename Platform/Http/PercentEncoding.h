#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lyrewave {

/// The characters that percent-encoding leaves as they are.
enum class PercentEncodingSet {
    /// ASCII letters and digits and "-._~".
    unreserved,
    /// Letters, marks and numbers of every script, as their UTF-8 bytes, and "-._~".
    alphanumerics,
};

/// Writes every other byte as "%" and two upper-case hexadecimal digits, so that it never fails: a byte of
/// invalid UTF-8 is encoded on its own, and "+" never stands for a space.
[[nodiscard]] std::string percentEncode(std::string_view text, PercentEncodingSet kept);

/// An "application/x-www-form-urlencoded" body of these pairs, in their order, under `alphanumerics`.
[[nodiscard]] std::string formBody(const std::vector<std::pair<std::string, std::string>>& pairs);

} // namespace lyrewave
