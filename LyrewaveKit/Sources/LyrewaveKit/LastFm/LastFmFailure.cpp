/*
 * Sorts a failure first by its exception type, then by the kind and number it carries. The
 * `exception_ptr` constructor recovers the concrete type and hands over to the typed constructors;
 * a `networkError` goes back through it with its wrapped error, so the inner failure decides the
 * class. What no branch matches stays `unknown`.
 */
#include "LyrewaveKit/LastFm/LastFmFailure.h"

#include "LyrewaveKit/LastFm/LastFmError.h"
#include "Platform/Http/URLError.h"

namespace lyrewave {

LastFmFailure::LastFmFailure(const std::exception_ptr& error) : kind_(Kind::unknown) {
    try {
        std::rethrow_exception(error);
    } catch (const LastFmError& lastFm) {
        kind_ = LastFmFailure(lastFm).kind_;
    } catch (const URLError& transfer) {
        kind_ = LastFmFailure(transfer).kind_;
    } catch (...) {
        kind_ = Kind::unknown;
    }
}

LastFmFailure::LastFmFailure(const LastFmError& error) : kind_(Kind::unknown) {
    using enum LastFmError::Kind;
    const std::int64_t number = error.number();
    switch (error.kind()) {
    case authenticationFailed:
    case notAuthenticated:
        kind_ = Kind::sessionExpired;
        break;
    case apiError:
        // Codes outside these tests keep the `unknown` of the initializer: 29 gives `rateLimited`,
        // 6 stays `unknown`.
        if (number == 8 || number == 11 || number == 16)
            kind_ = Kind::serviceTrouble;
        else if (number == 4 || number == 9)
            kind_ = Kind::sessionExpired;
        else if (number == 29)
            kind_ = Kind::rateLimited;
        break;
    case httpError:
        // A 503 falls in the last range and gives `serviceTrouble`; a 404 matches nothing and
        // stays `unknown`.
        if (number == 401 || number == 403)
            kind_ = Kind::sessionExpired;
        else if (number == 429)
            kind_ = Kind::rateLimited;
        else if (number >= 500 && number <= 599)
            kind_ = Kind::serviceTrouble;
        break;
    case networkError:
        kind_ = LastFmFailure(error.wrapped()).kind_;
        break;
    case invalidResponse:
        kind_ = Kind::serviceTrouble;
        break;
    case decodingError:
    case notConfigured:
    case authenticationPending:
        break;
    }
}

// Offline is tested first, so it wins for an error that meets both tests.
LastFmFailure::LastFmFailure(const URLError& error)
    : kind_(error.meansOffline()          ? Kind::offline
            : error.meansServiceTrouble() ? Kind::serviceTrouble
                                          : Kind::unknown) {}

} // namespace lyrewave
