/*
 * Finds user-perceived characters with ICU's character break iterator, set directly on the UTF-8
 * bytes so that its positions are byte offsets. Each thread has one iterator, which `Attached`
 * points at a text for the length of a call. Two of them must therefore not be in use at once on a
 * thread: the second would move the first to its own text.
 */
#include "Platform/Text/Graphemes.h"

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <memory>
#include <stdexcept>

namespace lyrewave::Text {
namespace {

/// A break iterator is not safe to share, and costly to make: one per thread.
icu::BreakIterator& characters() {
    // Made at the thread's first use. If that throws, the next call tries again.
    thread_local const std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status))
            throw std::runtime_error(std::string("no character break iterator: ") + u_errorName(status));
        return made;
    }();
    return *iterator;
}

/// The iterator over the text, whose native offsets are its bytes. The text must outlive the use.
class Attached {
public:
    // Callers deal with empty text before they come here.
    explicit Attached(std::string_view text) {
        UErrorCode status = U_ZERO_ERROR;
        utext_openUTF8(&text_, text.data(), static_cast<std::int64_t>(text.size()), &status);
        characters().setText(&text_, status);
        if (U_FAILURE(status))
            throw std::runtime_error(std::string("cannot break text: ") + u_errorName(status));
    }
    Attached(const Attached&) = delete;
    Attached& operator=(const Attached&) = delete;
    ~Attached() { utext_close(&text_); }

    icu::BreakIterator* operator->() const { return &characters(); }

private:
    UText text_ = UTEXT_INITIALIZER;
};

} // namespace

// The first boundary is put in by hand, as `next` starts from 0 and returns the one after it. The
// last one it returns is the text's length: "ab" gives {0, 1, 2}.
std::vector<std::size_t> graphemeBoundaries(std::string_view text) {
    std::vector<std::size_t> boundaries{0};
    if (text.empty())
        return boundaries;
    const Attached iterator(text);
    for (std::int32_t at = iterator->next(); at != icu::BreakIterator::DONE; at = iterator->next())
        boundaries.push_back(static_cast<std::size_t>(at));
    return boundaries;
}

// The list always holds the leading 0, so the subtraction cannot wrap. An "e" with a combining
// acute is three bytes, gives {0, 3} and counts as 1.
std::size_t graphemeCount(std::string_view text) {
    return graphemeBoundaries(text).size() - 1;
}

bool isGraphemeBoundary(std::string_view text, std::size_t offset) {
    if (offset == 0 || offset == text.size())
        return true;
    // Offsets past the end are refused before the cast to 32 bits.
    if (offset > text.size())
        return false;
    const Attached iterator(text);
    return iterator->isBoundary(static_cast<std::int32_t>(offset));
}

std::string_view firstGrapheme(std::string_view text) {
    if (text.empty())
        return text;
    const Attached iterator(text);
    return text.substr(0, static_cast<std::size_t>(iterator->next()));
}

// Takes what `droppingLastGrapheme` leaves off, and holds no iterator of its own while that one
// works.
std::string_view lastGrapheme(std::string_view text) {
    return text.substr(droppingLastGrapheme(text).size());
}

std::string_view droppingLastGrapheme(std::string_view text) {
    if (text.empty())
        return text;
    const Attached iterator(text);
    // `last` moves to the end of the text, and `previous` then gives the start of the final
    // character: 1 for "ab", which leaves "a".
    iterator->last();
    return text.substr(0, static_cast<std::size_t>(iterator->previous()));
}

} // namespace lyrewave::Text
