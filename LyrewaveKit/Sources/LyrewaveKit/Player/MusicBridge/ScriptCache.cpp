/*
 * Looks scripts up in two maps and fills them on a miss, one by loading bundled resources, the
 * other by compiling source text against the table. Failures return null and leave the maps
 * untouched; load and compile errors are caught here and logged at debug level.
 */
#include "LyrewaveKit/Player/MusicBridge/ScriptCache.h"

namespace lyrewave {

std::shared_ptr<const Script> ScriptCache::precompiled(const std::string& name) {
    const std::string resource = prefix_ + name;
    if (const auto found = precompiled_.find(resource); found != precompiled_.end())
        return found->second;
    const auto file = bundle_.resource(resource, "scpt");
    if (!file) {
        messages_.loading.debug("Precompiled script not found: %s", resource);
        return nullptr;
    }
    try {
        return precompiled_.emplace(resource, std::make_shared<const Script>(Script::load(*file, table_)))
            .first->second;
    } catch (const ScriptError& error) {
        messages_.loading.debug("Failed to load precompiled script %s: %s",
                                messages_.namesResource ? resource : name, error);
        return nullptr;
    }
}

const Script* ScriptCache::compiled(const std::string& source) {
    // The whole source text is the key, so sources that differ in a single space are compiled and
    // kept separately.
    if (const auto found = compiled_.find(source); found != compiled_.end())
        return &found->second;
    auto script = Script::fromSource(source);
    if (!script)
        return nullptr;
    try {
        script->compile(table_);
    } catch (const ScriptError& error) {
        messages_.compiling.debug("AppleScript compile error: %s", error);
        return nullptr;
    }
    // A std::map never moves its nodes, so this pointer stays valid while later sources are added,
    // for as long as the cache lives.
    return &compiled_.emplace(source, std::move(*script)).first->second;
}

} // namespace lyrewave
