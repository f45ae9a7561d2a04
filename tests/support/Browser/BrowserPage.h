#pragma once

#include "tests/support/Browser/HeadlessBrowser.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lyrewave::test {

/// An exception that a page script threw and nobody caught, or that an evaluation ended with.
class PageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// What the page's `window.Lyrewave` is, installed before any page script runs.
enum class LyrewaveStub {
    /// `_emit` records its name, detail and argument count; `lastFm` is an empty object.
    recording,
    none,
    /// `_emit` is a number.
    emitNotFunction,
    /// As `recording`, without `lastFm`.
    noLastFm,
};

/// What `window.webkit.messageHandlers.lyrewave` is. Posts are copied with `structuredClone`, which
/// throws `DataCloneError` for a function, as the native handler does.
enum class HandlerStub { recording, none, throwing };

/// A fresh page of the shared browser, closed when this ends. Its answers are page values: strings,
/// Booleans, null, arrays and objects as they are; numbers as doubles, NaN, infinities and -0 included;
/// an undefined member left out and an undefined element null; a Date as an object whose only member
/// "$date" holds its milliseconds since 1970 (NaN for an invalid one), which no reader takes for text.
class BrowserPage {
public:
    explicit BrowserPage(HeadlessBrowser& browser);
    /// Writes the documents that it loads into that folder rather than the test's scratch folder, for a
    /// program that is not a test.
    BrowserPage(HeadlessBrowser& browser, Path pagesFolder);
    BrowserPage(const BrowserPage&) = delete;
    BrowserPage& operator=(const BrowserPage&) = delete;
    /// Fails the test for every uncaught exception that was not taken.
    ~BrowserPage();

    /// Runs before any script of every document that the page loads from now on.
    void addInitScript(std::string_view text);
    void installStubs(LyrewaveStub lyrewave, HandlerStub handler = HandlerStub::recording);

    /// Shows the document, from a file in the scratch folder, and waits for its load event.
    void load(std::string_view html);

    /// The value of the expression, a promise's once it settles. Nothing for undefined. Throws
    /// `PageError` when it throws or rejects.
    std::optional<Json> evaluate(std::string_view expression);
    /// Calls `function(names…) {\n<body>\n}` with the arguments.
    std::optional<Json> callBody(std::string_view body,
                                 const std::vector<std::pair<std::string, Json>>& arguments);

    /// Lets the page's timers run for that much virtual time, without waiting for it: those that fall due
    /// within it fire in order, later ones do not. From then on the page runs only by such budgets, and
    /// animation frames stop; timers set before the first budget count from the real clock.
    void advance(std::chrono::milliseconds budget);
    void viewport(int width, int height);

    /// What the stubs recorded: each post, and each event as {name, detail, argumentCount}.
    [[nodiscard]] Json posts();
    [[nodiscard]] Json events();

    /// The uncaught exceptions so far, which then no longer fail the test.
    [[nodiscard]] std::vector<std::string> takeUncaughtExceptions();

private:
    std::optional<Json> valueOf(const Json& result);

    HeadlessBrowser& browser_;
    std::string target_;
    std::optional<std::string> session_;
    std::vector<std::string> uncaught_;
    Path pagesFolder_;
    int documents_ = 0;
};

/// A test with a fresh page. Without a browser it is skipped, and in CI it fails with one line.
class BrowserTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override { page_.reset(); }

    [[nodiscard]] BrowserPage& page() { return *page_; }

private:
    std::optional<BrowserPage> page_;
};

} // namespace lyrewave::test

namespace lyrewave {

/// Shows a page value in a test's failure: its JSON text, with numbers that JSON cannot hold spelled out.
void PrintTo(const Json& json, std::ostream* stream);

} // namespace lyrewave
