/*
 * Names the failure by a string literal, so `what()` allocates nothing and its pointer outlives
 * the exception.
 */
#include "LyrewaveKit/Widget/Updates/WidgetUpdateError.h"

namespace lyrewave {

const char* WidgetUpdateError::what() const noexcept {
    switch (kind_) {
    case Kind::untrustedFeed:
        return "untrustedFeed";
    case Kind::network:
        return "network";
    case Kind::malformedFeed:
        return "malformedFeed";
    }
    return "network";
}

} // namespace lyrewave
