/*
 * Compares texts by folding them to a common UTF-16 form: decomposed, then without diacritics,
 * then without case, as asked. `folded` hands that form out as UTF-8, while `matchingPrefix` folds
 * character by character to find where the match ends in the original bytes.
 */
#include "Platform/Text/Folding.h"

#include "Platform/Text/Graphemes.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <stdexcept>

namespace lyrewave::Text {
namespace {

// ICU owns the normaliser and shares it, so callers must not delete it.
const icu::Normalizer2& decomposition() {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status))
        throw std::runtime_error(std::string("no Unicode decomposition: ") + u_errorName(status));
    return *normalizer;
}

icu::UnicodeString decomposed(const icu::UnicodeString& text) {
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString result = decomposition().normalize(text, status);
    if (U_FAILURE(status))
        throw std::runtime_error(std::string("cannot decompose text: ") + u_errorName(status));
    return result;
}

/// A mark that only decorates the letter before it. Vowel signs of Indic scripts, also nonspacing,
/// are letters in their own right and carry no Diacritic property.
bool isDiacriticalMark(UChar32 scalar) {
    return u_charType(scalar) == U_NON_SPACING_MARK && u_hasBinaryProperty(scalar, UCHAR_DIACRITIC);
}

// Decomposing comes first, because a precomposed "é" is one scalar and has no separate mark to
// drop.
icu::UnicodeString fold(std::string_view text, Insensitivity insensitivity) {
    icu::UnicodeString result =
        decomposed(icu::UnicodeString::fromUTF8({text.data(), static_cast<std::int32_t>(text.size())}));
    if (insensitivity.toDiacritics) {
        icu::UnicodeString kept;
        // The index moves by whole scalars, so a surrogate pair is read and kept as one.
        for (std::int32_t index = 0; index < result.length(); index = result.moveIndex32(index, 1))
            if (const UChar32 scalar = result.char32At(index); !isDiacriticalMark(scalar))
                kept.append(scalar);
        result = std::move(kept);
    }
    // Case folding may give text that is not decomposed, so it is normalised again; otherwise
    // equivalent texts could differ unit by unit.
    if (insensitivity.toCase)
        result = decomposed(result.foldCase(U_FOLD_CASE_DEFAULT));
    return result;
}

} // namespace

std::string folded(std::string_view text, Insensitivity insensitivity) {
    std::string result;
    fold(text, insensitivity).toUTF8String(result);
    return result;
}

std::optional<std::size_t> matchingPrefix(std::string_view text, std::string_view prefix,
                                          Insensitivity insensitivity) {
    const icu::UnicodeString wanted = fold(prefix, insensitivity);
    // A prefix that folds to nothing, such as a lone accent when diacritics are overlooked,
    // matches zero bytes of any text.
    if (wanted.isEmpty())
        return 0;
    // Folding one character at a time keeps track of where in `text` each folded unit came from.
    icu::UnicodeString seen;
    const auto boundaries = graphemeBoundaries(text);
    for (std::size_t index = 1; index < boundaries.size(); ++index) {
        const std::size_t start = boundaries[index - 1];
        seen.append(fold(text.substr(start, boundaries[index] - start), insensitivity));
        // Only the shared length is compared, so a mismatch ends the search at the first character
        // that differs.
        const std::int32_t compared = std::min(seen.length(), wanted.length());
        if (seen.compare(0, compared, wanted, 0, compared) != 0)
            return std::nullopt;
        // "Straße" for "STRASSE": after "ß" six units are seen, after "e" seven, as many as
        // wanted, and the answer is 7 bytes.
        if (seen.length() == wanted.length())
            return boundaries[index];
        // The prefix ends inside a character's folded form, as "s" does in "ß", which folds to
        // "ss". No byte offset fits that.
        if (seen.length() > wanted.length())
            return std::nullopt;
    }
    return std::nullopt;
}

} // namespace lyrewave::Text
