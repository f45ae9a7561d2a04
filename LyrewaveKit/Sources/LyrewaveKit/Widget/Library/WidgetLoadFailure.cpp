/*
 * Sorts a caught error into the few classes that a broken widget is shown with, by rethrowing it
 * and looking at its type and kind.
 */
#include "LyrewaveKit/Widget/Library/WidgetLoadFailure.h"

#include "LyrewaveKit/Widget/Library/WidgetPackageError.h"

namespace lyrewave {

WidgetLoadFailure WidgetLoadFailure::of(const std::exception_ptr& error) {
    try {
        // The pointer must hold an exception; rethrowing is how its type is recovered.
        std::rethrow_exception(error);
    } catch (const WidgetPackageError& failure) {
        using enum WidgetPackageError::Kind;
        switch (failure.kind()) {
        case requiresNewerApp:
            return {Kind::requiresNewerApp, failure.payload()};
        case invalidSize:
            return {Kind::invalidSize};
        case invalidSettingDefinition:
            return {Kind::invalidSettings};
        case untrustedSignature:
        case declaresKeyWithoutSignature:
            return {Kind::untrusted};
        case downgradeBlocked:
            return {Kind::downgradeBlocked};
        // Package errors without a class of their own count as damage.
        default:
            return {Kind::damaged};
        }
    } catch (...) {
        return {Kind::damaged};
    }
}

} // namespace lyrewave
