/*
 * Settles the build channel from the main bundle's signature and an override text in the settings,
 * and keeps the answer for the process.
 */
#include "LyrewaveKit/Family/BuildChannel/BuildChannel.h"

#include "LyrewaveKit/Family/BuildChannel/ProgramDefaults.h"
#include "Platform/Bundle/Bundle.h"
#include "Platform/Dependencies/Dependencies.h"
#include "Platform/Dependencies/Unimplemented.h"

namespace lyrewave {

BuildSignatureClient BuildSignatureClientKey::placeholderValue() {
    return {.isBetaSigned = unimplemented<bool(const Path&)>("BuildSignatureClient.isBetaSigned")};
}

BuildChannel currentBuildChannel() {
    // Worked out at the first call only, so an override changed later has no effect until the next
    // launch.
    static const BuildChannel channel = [] {
        const bool isBetaSigned = dependency<BuildSignatureClientKey>().isBetaSigned(Bundle::main().path());
        const auto defaults = programDefaults();
        // Missing settings and a missing override both become empty text.
        const std::string overrideText =
            defaults ? defaults->string(buildChannelOverrideDefaultsKey).value_or("") : std::string();
        return resolveBuildChannel(isBetaSigned, overrideText);
    }();
    return channel;
}

} // namespace lyrewave
