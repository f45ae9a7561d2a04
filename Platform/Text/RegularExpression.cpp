/*
 * Runs ICU regular expressions over UTF-8 text. ICU searches UTF-16, so each search converts the
 * text, makes its own matcher from the shared pattern and, where positions are wanted, maps them
 * back to bytes through `Offsets`. Copies of a `RegularExpression` share one compiled pattern,
 * which stays constant after `compile`.
 */
#include "Platform/Text/RegularExpression.h"

#include "Platform/Base/Text.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <stdexcept>

namespace lyrewave {

/// ICU's patterns may make matchers on many threads at once.
struct RegularExpression::Compiled {
    std::unique_ptr<icu::RegexPattern> pattern;
};

namespace {

icu::UnicodeString unicode(std::string_view text) {
    return icu::UnicodeString::fromUTF8({text.data(), static_cast<std::int32_t>(text.size())});
}

std::string utf8(const icu::UnicodeString& text) {
    std::string result;
    text.toUTF8String(result);
    return result;
}

/// Maps offsets in the UTF-16 form of a text back to its UTF-8 bytes. An ill-formed sequence, which
/// reads as one U+FFFD, maps to its own bytes.
class Offsets {
public:
    // Keeps one entry per UTF-16 unit, holding the byte where its scalar starts, and a last one
    // for the end. "aé😀" gives {0, 1, 3, 3, 7}: the emoji takes two units, and both point at its
    // first byte.
    explicit Offsets(std::string_view text) {
        // UTF-16 never needs more units than UTF-8 needs bytes, so this is room enough, end
        // included.
        bytes_.reserve(text.size() + 1);
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
        for (std::size_t position = 0; position < text.size();) {
            const std::size_t start = position;
            UChar32 scalar = 0;
            U8_NEXT(bytes, position, text.size(), scalar); // NOLINT(bugprone-*): ICU's macro
            // A negative scalar marks an ill-formed sequence, which counts as one unit because the
            // converted text holds one U+FFFD there. The two must agree, or all later offsets
            // would shift.
            bytes_.insert(bytes_.end(), scalar < 0 ? 1 : U16_LENGTH(scalar), start);
        }
        bytes_.push_back(text.size());
    }

    [[nodiscard]] std::size_t byte(std::int32_t unit) const {
        return bytes_.at(static_cast<std::size_t>(unit));
    }

private:
    std::vector<std::size_t> bytes_;
};

/// A matcher of its own for each search: a pattern is shared, a matcher is not.
std::unique_ptr<icu::RegexMatcher> matcherFor(const icu::RegexPattern& pattern,
                                              const icu::UnicodeString& text) {
    UErrorCode status = U_ZERO_ERROR;
    // The matcher refers to the text and the pattern without copying them, so both must outlive
    // it. Callers keep the converted text in a local variable for that reason.
    std::unique_ptr<icu::RegexMatcher> matcher(pattern.matcher(text, status));
    if (U_FAILURE(status))
        throw std::runtime_error(std::string("cannot search text: ") + u_errorName(status));
    return matcher;
}

RegularExpression::Match matchAt(const icu::RegexMatcher& matcher, const Offsets& offsets) {
    UErrorCode status = U_ZERO_ERROR;
    const auto range = [&](std::int32_t group) -> std::optional<RegularExpression::Range> {
        const std::int32_t start = matcher.start(group, status);
        const std::int32_t end = matcher.end(group, status);
        // ICU gives -1 as the start of a group that took no part: for "(a)|(b)" on "b", group 1 is
        // nothing and group 2 is {0, 1}.
        if (U_FAILURE(status) || start < 0)
            return std::nullopt;
        return RegularExpression::Range{offsets.byte(start), offsets.byte(end)};
    };
    RegularExpression::Match match{.range = range(0).value_or(RegularExpression::Range{})};
    // `groupCount` leaves out group 0, the whole match, so group 1 lands at index 0 of `groups`.
    for (std::int32_t group = 1; group <= matcher.groupCount(); ++group)
        match.groups.push_back(range(group));
    return match;
}

} // namespace

std::optional<RegularExpression> RegularExpression::compile(std::string_view pattern, Options options) {
    // Checked before converting, which would turn ill-formed bytes into U+FFFD and compile a
    // different pattern.
    if (!Text::isValidUTF8(pattern))
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    UParseError where{};
    std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(
        unicode(pattern), options.ignoresCase ? UREGEX_CASE_INSENSITIVE : 0, where, status));
    if (U_FAILURE(status) || !compiled)
        return std::nullopt;
    return RegularExpression(std::string(pattern), std::make_shared<const Compiled>(std::move(compiled)));
}

std::string RegularExpression::escapedPattern(std::string_view text) {
    // A backslash before any ASCII character but a letter or a digit stands for that character; before
    // a letter or a digit it would begin an escape of its own.
    std::string escaped;
    escaped.reserve(text.size());
    for (const char character : text) {
        const auto byte = static_cast<unsigned char>(character);
        const bool isAlphanumeric =
            (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
        // Spaces, control characters and bytes from 0x7F up pass unchanged, so the bytes of a
        // non-ASCII character stay together. "a.b" becomes "a\.b", and "C++" becomes "C\+\+".
        if (byte > ' ' && byte < 0x7F && !isAlphanumeric)
            escaped += '\\';
        escaped += character;
    }
    return escaped;
}

// One offset table serves all matches. "\d+" on "a1é22" matches units 1 to 2 and 3 to 5, which
// come back as bytes {1, 2} and {4, 6}, since "é" is two bytes but one unit.
std::vector<RegularExpression::Match> RegularExpression::matches(std::string_view text) const {
    const icu::UnicodeString unicodeText = unicode(text);
    const Offsets offsets(text);
    const auto matcher = matcherFor(*compiled_->pattern, unicodeText);
    std::vector<Match> found;
    UErrorCode status = U_ZERO_ERROR;
    while (matcher->find(status) && U_SUCCESS(status))
        found.push_back(matchAt(*matcher, offsets));
    return found;
}

std::optional<RegularExpression::Match> RegularExpression::firstMatch(std::string_view text) const {
    const icu::UnicodeString unicodeText = unicode(text);
    const auto matcher = matcherFor(*compiled_->pattern, unicodeText);
    UErrorCode status = U_ZERO_ERROR;
    if (!matcher->find(status) || U_FAILURE(status))
        return std::nullopt;
    // The offset table is built only once there is a match, so a miss does not pay for it.
    return matchAt(*matcher, Offsets(text));
}

// Needs no offsets, as ICU builds the new text itself. With "(a)(b)" and the template "$2$1", "ab"
// becomes "ba". The whole text passes through UTF-16, so ill-formed bytes come back as U+FFFD even
// outside a match.
std::string RegularExpression::replacingMatches(std::string_view text, std::string_view replacement) const {
    const icu::UnicodeString unicodeText = unicode(text);
    const auto matcher = matcherFor(*compiled_->pattern, unicodeText);
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString replaced = matcher->replaceAll(unicode(replacement), status);
    // A template can also fail here, for instance when a match is found and the template names a
    // group that the pattern does not have.
    if (U_FAILURE(status))
        throw std::runtime_error(std::string("cannot replace matches: ") + u_errorName(status));
    return utf8(replaced);
}

} // namespace lyrewave
