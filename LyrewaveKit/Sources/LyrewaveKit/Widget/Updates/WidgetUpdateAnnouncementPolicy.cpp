/*
 * Reduces decisions to offers and weighs them against the record of versions already announced.
 * Both functions go through `offers`, so a decision whose status carries no info counts for
 * neither. The record is only read here: an announcement brings back the versions to store, and
 * pruning gives a new map.
 */
#include "LyrewaveKit/Widget/Updates/WidgetUpdateAnnouncementPolicy.h"

#include <set>

namespace lyrewave::WidgetUpdateAnnouncementPolicy {

namespace {

// Views into the decisions given to `offers`; an offer must not outlive that vector.
struct Offer {
    std::string_view id;
    std::string_view version;
};

/// Updates and key rotations, each as its widget and offered version.
std::vector<Offer> offers(const std::vector<WidgetUpdateDecision>& decisions) {
    std::vector<Offer> found;
    for (const WidgetUpdateDecision& decision : decisions)
        if (const WidgetUpdateInfo* info = decision.status.info())
            found.push_back({decision.id, info->toVersion});
    return found;
}

} // namespace

std::optional<WidgetUpdateAnnouncement>
announcement(const std::vector<WidgetUpdateDecision>& decisions,
             const std::map<std::string, std::string>& announcedVersions, std::optional<Date> lastAnnouncedAt,
             Date now, double interval) {
    const std::vector<Offer> pending = offers(decisions);
    WidgetUpdateAnnouncement result;
    for (const Offer& offer : pending) {
        // Tested for difference, not for order: with "1.2.0" recorded, an offer of "1.1.0" is
        // fresh too.
        const auto announced = announcedVersions.find(std::string(offer.id));
        if (announced == announcedVersions.end() || announced->second != offer.version)
            result.ids.emplace_back(offer.id);
        result.versionsToRecord.insert_or_assign(std::string(offer.id), std::string(offer.version));
    }
    if (result.ids.empty())
        return std::nullopt;
    // At the default interval a last announcement 604,799 seconds ago still holds the offers back,
    // one 604,800 seconds ago does not. Offers held back give nothing to record, so they stay
    // fresh for a later call.
    if (lastAnnouncedAt && now - *lastAnnouncedAt < interval)
        return std::nullopt;
    return result;
}

std::map<std::string, std::string>
prunedAnnouncedVersions(const std::map<std::string, std::string>& announcedVersions,
                        const std::vector<WidgetUpdateDecision>& decisions) {
    std::set<std::string_view> offered;
    for (const Offer& offer : offers(decisions))
        offered.insert(offer.id);
    std::map<std::string, std::string> kept;
    for (const auto& [id, version] : announcedVersions)
        if (offered.contains(id))
            kept.emplace(id, version);
    return kept;
}

} // namespace lyrewave::WidgetUpdateAnnouncementPolicy
