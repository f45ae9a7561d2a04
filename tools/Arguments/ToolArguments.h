#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The command-line convention of the tools: "--help" (or "-h") prints the usage on standard output and
// exits 0; a call without the arguments that a tool needs prints the usage on standard error and exits 2;
// any other wrong call is one line on standard error, "<tool>: <what is wrong>", and exit status 2. An
// argument that begins with "-" is an option, up to a lone "--", after which everything is an operand.
namespace lyrewave::tool {

/// What a tool says of itself: its name and its usage, whose first line begins with "usage: <name>".
struct Usage {
    std::string_view name;
    std::string_view text;
};

/// An option that the tool knows, such as "--track", which may take the next argument as its value.
struct Option {
    std::string_view name;
    bool takesValue = false;
};

/// A wrong call, said in one line without the tool's name.
class ArgumentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A call that lacks what the tool needs: answered with the usage.
struct MissingArguments {};

/// The command line, read against the options that the tool knows.
class CommandLine {
public:
    /// Throws `ArgumentError` for an unknown option or an option without its value.
    CommandLine(std::span<const std::string> arguments, std::span<const Option> options);

    [[nodiscard]] bool has(std::string_view option) const { return given_.contains(std::string(option)); }
    /// The value of the option's last occurrence.
    [[nodiscard]] std::optional<std::string> value(std::string_view option) const;
    [[nodiscard]] const std::vector<std::string>& operands() const { return operands_; }

private:
    std::map<std::string, std::optional<std::string>, std::less<>> given_;
    std::vector<std::string> operands_;
};

/// A text as it may stand in one line of an error: quoted, cut at 200 bytes, control characters as "?".
[[nodiscard]] std::string quoted(std::string_view text);

/// A whole number written in decimal, all of `text`; else `ArgumentError` naming `what`.
[[nodiscard]] std::int64_t wholeNumber(std::string_view text, std::string_view what);
/// A finite number written in decimal, all of `text`; else `ArgumentError` naming `what`.
[[nodiscard]] double number(std::string_view text, std::string_view what);

/// Runs a tool's work on its command line and answers a wrong call by the convention above: `work` gets
/// the command line read against `options` and gives the exit status; what it throws but `ArgumentError`
/// and `MissingArguments` passes through.
int run(const Usage& usage, int argc, char** argv, std::span<const Option> options,
        const std::function<int(const CommandLine&)>& work);

} // namespace lyrewave::tool
