/*
 * Turns a tool's argv into parsed options and operands, hands them to the tool's work, and turns
 * the two kinds of wrong call into output on standard error and status 2. run() answers a help
 * request first, then builds a CommandLine, whose constructor does all the parsing. The
 * constructor and the number readers report bad input by throwing ArgumentError, which run()
 * catches, so work can call the readers without handling their errors.
 */
#include "ToolArguments.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

namespace lyrewave::tool {
namespace {

bool isOption(std::string_view argument) {
    // A lone "-" is an operand. A negative number such as "-5" counts as an option, so as an
    // operand it must follow "--".
    return argument.size() > 1 && argument.front() == '-';
}

bool isHelp(std::string_view argument) {
    return argument == "--help" || argument == "-h";
}

void printError(const Usage& usage, std::string_view message) {
    // The views need not end in a null byte, so each is printed with an explicit length.
    std::fprintf(stderr, "%.*s: %.*s\n", int(usage.name.size()), usage.name.data(), int(message.size()),
                 message.data());
}

} // namespace

std::string quoted(std::string_view text) {
    std::string result = "\"";
    // The cast keeps UTF-8 text intact: where char is signed, bytes from 0x80 up would be negative
    // and each become "?".
    for (const char letter : text.substr(0, 200))
        result += static_cast<unsigned char>(letter) < 0x20 || letter == 0x7f ? '?' : letter;
    return result + (text.size() > 200 ? "...\"" : "\"");
}

CommandLine::CommandLine(std::span<const std::string> arguments, std::span<const Option> options) {
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        const std::string& argument = arguments[index];
        if (argument == "--") {
            operands_.insert(operands_.end(), arguments.begin() + std::ptrdiff_t(index) + 1, arguments.end());
            return;
        }
        if (!isOption(argument)) {
            operands_.push_back(argument);
            continue;
        }
        // Splits at the first "=" only: "--track=a=b" gives the name "--track" and the value
        // "a=b". Without "=", find gives npos and the name is the whole argument.
        const std::string_view name = std::string_view(argument).substr(0, argument.find('='));
        const auto known = std::ranges::find(options, name, &Option::name);
        if (known == options.end())
            throw ArgumentError("unknown option " + quoted(name) + "; see --help");
        std::optional<std::string> value;
        if (name.size() < argument.size()) {
            if (!known->takesValue)
                throw ArgumentError(std::string(name) + " takes no value");
            value = argument.substr(name.size() + 1);
        } else if (known->takesValue) {
            if (index + 1 >= arguments.size())
                throw ArgumentError(std::string(name) + " needs a value");
            // Takes the next argument whatever it looks like, even "--", and advances index so
            // that the loop doesn't read it again.
            value = arguments[++index];
        }
        // A repeated option replaces the earlier entry, so the last one wins.
        given_.insert_or_assign(std::string(name), std::move(value));
    }
}

std::optional<std::string> CommandLine::value(std::string_view option) const {
    const auto found = given_.find(option);
    // An option given without a value is stored as an empty optional, so the result is the same as
    // for an absent one; has() tells them apart.
    return found == given_.end() ? std::nullopt : found->second;
}

std::int64_t wholeNumber(std::string_view text, std::string_view what) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it can't use, so "12x" parses as 12 and is refused
    // only because end falls short of the text. Values beyond 64 bits set error.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        throw ArgumentError(std::string(what) + " must be a whole number, not " + quoted(text));
    return value;
}

double number(std::string_view text, std::string_view what) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also accepts "inf" and "nan", hence the finiteness check.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        throw ArgumentError(std::string(what) + " must be a number, not " + quoted(text));
    return value;
}

int run(const Usage& usage, int argc, char** argv, std::span<const Option> options,
        const std::function<int(const CommandLine&)>& work) {
    // With argc 0 there is no program name to skip, and min keeps the range empty instead of
    // reversed.
    const std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
    for (const std::string& argument : arguments) {
        if (argument == "--")
            break;
        if (isHelp(argument)) {
            std::fwrite(usage.text.data(), 1, usage.text.size(), stdout);
            return 0;
        }
    }
    try {
        // The command line is built inside the try so that parsing errors are answered like those
        // from work.
        return work(CommandLine(arguments, options));
    } catch (const ArgumentError& error) {
        printError(usage, error.what());
    } catch (const MissingArguments&) {
        std::fwrite(usage.text.data(), 1, usage.text.size(), stderr);
    }
    return 2;
}

} // namespace lyrewave::tool
