/*
 * Normalises UTF-8 text through ICU without a detour over UTF-16; the caller picks the form by
 * passing the function that fetches its normaliser.
 */
#include "Platform/Text/Normalization.h"

#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>

#include <stdexcept>

namespace lyrewave::Text {
namespace {

std::string normalized(const icu::Normalizer2* (*instance)(UErrorCode&), std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = instance(status);
    std::string result;
    icu::StringByteSink<std::string> sink(&result, static_cast<std::int32_t>(text.size()));
    // The normaliser is used only if it was obtained; a failure of either step ends in the one
    // throw below.
    if (U_SUCCESS(status))
        normalizer->normalizeUTF8(0, {text.data(), static_cast<std::int32_t>(text.size())}, sink, nullptr,
                                  status);
    if (U_FAILURE(status))
        throw std::runtime_error(std::string("cannot normalise text: ") + u_errorName(status));
    return result;
}

} // namespace

std::string nfc(std::string_view text) {
    return normalized(icu::Normalizer2::getNFCInstance, text);
}

// Identical bytes need no normalising. Otherwise C3 A9 and 65 CC 81 both decompose to 65 CC 81 and
// compare equal.
bool isCanonicallyEquivalent(std::string_view a, std::string_view b) {
    return a == b ||
           normalized(icu::Normalizer2::getNFDInstance, a) == normalized(icu::Normalizer2::getNFDInstance, b);
}

} // namespace lyrewave::Text
