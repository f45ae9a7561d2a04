#pragma once

#include "Platform/Scripting/ScriptCommand.h"
#include "Platform/Scripting/ScriptReply.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lyrewave {

/// The number that ends a sentence of run-time source, in the form that its writers use: a whole number is
/// digits without a sign or leading zeros; a decimal is digits, a point and digits, never an exponent.
enum class ScriptNumber { none, whole, decimal };

/// What the scripts of one application can ask of it. The caller writes the table, and with it all there
/// is to know of verbs: which the application has, the sentences of run-time source that ask for each, and
/// what carries each out. A script only looks its verb up here.
///
/// Made once and then only read: safe on any thread, as far as its verbs' runs are.
class ScriptTable {
public:
    /// Carries a command out: its reply, or none for a verb that answers nothing. Throws `ScriptError` with
    /// the number of what went wrong, and may block its thread.
    using Run = std::function<std::optional<ScriptReply>(const ScriptCommand& command)>;

    /// Run-time source that asks for a verb: `words` as they stand, then a number of its kind if it has one,
    /// and nothing after.
    struct Sentence {
        std::string words;
        ScriptNumber number = ScriptNumber::none;
    };

    struct Verb {
        /// Lower-case letters, digits and "-": "player-state".
        std::string name;
        Run run;
        std::vector<Sentence> sentences = {};
    };

    ScriptTable(std::string application, std::vector<Verb> verbs)
        : application_(std::move(application)), verbs_(std::move(verbs)) {}

    /// The name by which scripts address the application.
    [[nodiscard]] const std::string& application() const { return application_; }

    /// Whether `application` is this table's and has the verb.
    [[nodiscard]] bool knows(std::string_view application, std::string_view verb) const;

    /// The command that run-time source asks for; none for text that is not one of the sentences, number
    /// included.
    [[nodiscard]] std::optional<ScriptCommand> parse(std::string_view source) const;

    /// Carries the command out by its verb's run. Throws `ScriptError` -1708 for a verb that the table does
    /// not have, else what the run throws.
    std::optional<ScriptReply> run(const ScriptCommand& command) const;

private:
    [[nodiscard]] const Verb* find(std::string_view application, std::string_view verb) const;

    std::string application_;
    std::vector<Verb> verbs_;
};

} // namespace lyrewave
