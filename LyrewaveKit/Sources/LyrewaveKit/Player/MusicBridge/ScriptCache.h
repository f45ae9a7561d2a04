#pragma once

#include "Platform/Bundle/Bundle.h"
#include "Platform/Log/Logger.h"
#include "Platform/Scripting/Script.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace lyrewave {

/// The two caches of a script bridge: precompiled scripts by resource name and compiled source by its
/// text. Entries are added on success only, and never removed, so that a missing or broken script is looked
/// for, and logged, again on every call. Confined to its bridge's executor.
class ScriptCache {
public:
    struct Messages {
        const Logger& loading;
        const Logger& compiling;
        /// Whether "Failed to load precompiled script" names the resource ("spotify_x") or the script ("x").
        bool namesResource;
    };

    ScriptCache(std::string prefix, const ScriptTable& table, const Bundle& bundle, Messages messages)
        : prefix_(std::move(prefix)), table_(table), bundle_(bundle), messages_(messages) {}

    /// The script of the resource `<prefix><name>.scpt` of the bundle, loaded once and kept.
    [[nodiscard]] std::shared_ptr<const Script> precompiled(const std::string& name);

    /// The source, compiled against the table once; none when it is not a script or does not compile.
    [[nodiscard]] const Script* compiled(const std::string& source);

    [[nodiscard]] std::size_t precompiledCount() const { return precompiled_.size(); }
    [[nodiscard]] std::size_t compiledCount() const { return compiled_.size(); }

private:
    std::string prefix_;
    const ScriptTable& table_;
    const Bundle& bundle_;
    Messages messages_;
    std::map<std::string, std::shared_ptr<const Script>, std::less<>> precompiled_;
    std::map<std::string, Script, std::less<>> compiled_;
};

} // namespace lyrewave
