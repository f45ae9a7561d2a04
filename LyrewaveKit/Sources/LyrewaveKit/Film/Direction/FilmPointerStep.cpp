/*
 * Answers questions about a pointer step by looking at which case it holds.
 */
#include "LyrewaveKit/Film/Direction/FilmPointerStep.h"

#include "Platform/Base/Overloaded.h"

namespace lyrewave {

double FilmPointerStep::duration() const {
    using namespace FilmPointerStepCase;
    // No generic handler is listed, so a new case without its own lambda fails to compile. The
    // cast passes visit the underlying variant.
    return std::visit(Overloaded{[](const MoveTo& step) { return step.duration; },
                                 [](const Hover& step) { return step.seconds; },
                                 [](const Click&) { return clickDownDelay + clickUpDelay; },
                                 [](const Pause& step) { return step.seconds; },
                                 [](const Scroll& step) { return step.duration; }},
                      static_cast<const variant&>(*this));
}

std::optional<FilmAnchor> FilmPointerStep::anchor() const {
    // get_if yields null for the other cases instead of throwing.
    if (const auto* glide = std::get_if<FilmPointerStepCase::MoveTo>(this))
        return glide->anchor;
    return std::nullopt;
}

} // namespace lyrewave
