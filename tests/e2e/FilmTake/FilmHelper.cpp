// The widget helper of the take tests. Started by film-director with the helper's film arguments, it
// stages the shot's widget windows as pages of its own in headless Chromium, answers their history and
// Last.fm questions from the film data folder through the message-port client's local hooks, moves their
// clock to the saved data, measures their anchors, reports ready, performs its actions after go and
// ends its part with "done", or with "failed" and the reason. It prints what each page shows at the end
// ("page <bundle> <JSON>") and exits when its parent does.

#include "HelperPages.h"
#include "LyrewaveKit/Film/Direction/FilmScript.h"
#include "LyrewaveKit/Film/Direction/FilmTimeline.h"
#include "LyrewaveKit/Film/Staging/FilmActionRunner.h"
#include "LyrewaveKit/Film/Staging/FilmDataError.h"
#include "LyrewaveKit/Film/Staging/FilmHelperStaging.h"
#include "LyrewaveKit/Film/Staging/FilmLaunch.h"
#include "LyrewaveKit/Film/Staging/FilmPageClock.h"
#include "LyrewaveKit/Film/Staging/FilmResponders.h"
#include "LyrewaveKit/Film/Staging/FilmWidgetAnchors.h"
#include "LyrewaveKit/Film/Staging/FilmWidgetPage.h"
#include "LyrewaveKit/Film/Staging/FilmWidgetSettings.h"
#include "LyrewaveKit/KitMessages/MessagePortClient.h"
#include "LyrewaveKit/Widget/Bridges/WidgetHistoryBridge.h"
#include "LyrewaveKit/Widget/Bridges/WidgetLastFmPassthroughScript.h"
#include "tests/support/Browser/BrowserPage.h"
#include "tests/support/Waiting.h"

#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <thread>

#include <poll.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

namespace lyrewave {
namespace {

using namespace std::chrono_literals;
using test::BrowserPage;
using test::HeadlessBrowser;

// CLOCK_BOOTTIME runs on while the machine sleeps and does not jump when the wall clock is set.
// The go time that perform() subtracts from it must be a reading of the same clock.
double continuousSeconds() {
    timespec time{};
    ::clock_gettime(CLOCK_BOOTTIME, &time);
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
}

// The JSON text doubles as JavaScript source in deliver(). Escaped slashes also reach the printed
// page lines, so "Slack Water / Harbour Lights" appears there with \/ in place of the slash.
std::string literal(const Json& json) {
    return std::string(asText(json.serialize({.escapesSlashes = true, .escapesLineSeparators = true})));
}

// A missing key and a value that is not a string both give the empty text. The fallback is static
// so that the returned reference stays valid; otherwise the reference points into `object` and
// lives only as long as that does.
const std::string& text(const Json& object, std::string_view key) {
    static const std::string none;
    const Json* found = object.find(key);
    const auto* string = found ? found->getIf<std::string>() : nullptr;
    return string ? *string : none;
}

/// A private folder for the browser's profile and pages, removed at the end.
struct ScratchFolder {
    Path path;

    ScratchFolder() {
        // An empty TMPDIR counts as unset.
        const char* temporary = std::getenv("TMPDIR"); // NOLINT(concurrency-mt-unsafe)
        std::string pattern =
            std::string(temporary && *temporary ? temporary : "/tmp") + "/film-helper.XXXXXX";
        // mkdtemp writes the chosen name over the X's in `pattern` itself, so `path` can be taken
        // only afterwards.
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a scratch folder");
        path = pattern;
    }
    // Two copies would both remove the same folder, the first one while the other still names it.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder() {
        // The overload with an error code does not throw on a failed removal; an exception leaving
        // a destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

/// One widget window as a page of its own.
struct WidgetPage {
    FilmWidgetWindow window;
    std::optional<WidgetSettingsSchema> schema;
    // The current values. deliver() sends the whole set each time, so a change is made here first.
    FilmWidgetSettings::Values settings;
    std::unique_ptr<BrowserPage> page;
    // Index of the first post that serve() has not dealt with yet; the page's list is read whole
    // each time.
    std::size_t handledPosts = 0;
};

// Runs in Helper's initializer list before the browser member is built, so a take without its
// record fails before a browser starts.
FilmStagedRecord staged(const FilmTake& take) {
    auto record = take.readStaged();
    if (!record)
        throw std::runtime_error("the take has no staged.json");
    return *std::move(record);
}

// Construction opens and loads the pages, stage() waits for them and measures, and perform() plays
// the actions; they must be called in that order. The pages' questions are answered only inside
// serve(), so a loop that waits on a page has to keep calling it.
class Helper {
public:
    Helper(const FilmLaunch& launch, const Path& scratch)
        : launch_(launch),
          staged_(staged(launch.take)),
          mapping_(staged_.mapping()),
          playing_(FilmHelperStaging::nowPlaying(
              launch.shot.album, FilmAlbumCatalog::load(launch.dataDirectory), launch.dataDirectory)),
          calendar_(Calendar::current()),
          history_(
              std::make_shared<FilmHistoryResponder>(launch.dataDirectory / "data/history.json", calendar_)),
          lastFm_(std::make_shared<FilmLastFmResponder>(launch.dataDirectory)),
          shift_(FilmPageClock::shift(Date::now(), *lastFm_, *history_, calendar_)),
          browser_(scratch / "profile") {
        // The client shares the responders with this object, so a play that act() lands in lastFm_
        // shows in the answers to later calls.
        client_.setLocalResponder(FilmResponders::film(history_, lastFm_));
        const std::string clock = FilmPageClock::script(shift_).value();
        for (const FilmWidgetWindow& window : FilmHelperStaging::windows(launch.shot, mapping_)) {
            // The reference holds only until the next emplace_back, which may move the elements,
            // so each page is set up completely within its own turn.
            WidgetPage& page = pages_.emplace_back();
            page.window = window;
            page.schema = HelperPages::schema(window.placement.bundle);
            page.settings = FilmWidgetSettings::settings(window.placement, page.schema);
            // size() already counts the new page, so the folders are "pages 1", "pages 2" and so
            // on.
            page.page =
                std::make_unique<BrowserPage>(browser_, scratch / ("pages " + std::to_string(pages_.size())));
            BrowserPage& browserPage = *page.page;
            browserPage.viewport(static_cast<int>(window.frame.width), static_cast<int>(window.frame.height));
            // The stubs and init scripts must be in place before load(), as a page's own scripts
            // may use them at once. The history script assigns to Lyrewave and therefore needs
            // that object to exist.
            browserPage.installStubs(test::LyrewaveStub::recording, test::HandlerStub::recording);
            browserPage.addInitScript(clock);
            browserPage.addInitScript("Lyrewave.history = " + std::string(WidgetHistoryBridge::script()) +
                                      ";");
            browserPage.addInitScript(WidgetLastFmPassthroughScript::script());
            browserPage.load(HelperPages::html(window.placement.bundle));
            browserPage.evaluate(FilmWidgetPage::hideResizeGripScript());
            // Comes after load(), since window.render exists only once the page's script has run.
            deliver(page);
        }
    }

    /// Until every page is ready, then the measured anchors, the ready marker and the process ids.
    void stage() {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        for (;;) {
            bool ready = true;
            // Each page is served even when an earlier one is not ready, because its render may be
            // waiting for an answer. Only the readiness check is skipped then. An evaluation
            // without a result, or with one other than true, counts as not ready.
            for (WidgetPage& page : pages_) {
                serve(page);
                ready = ready && page.page->evaluate(FilmWidgetPage::readinessScript(
                                     page.window.placement.bundle, false)) == Json(true);
            }
            if (ready)
                break;
            // Checked after a round that was not ready, so pages that become ready in a late last
            // round still pass.
            if (std::chrono::steady_clock::now() > deadline)
                throw std::runtime_error("the widget pages did not get ready");
            std::this_thread::sleep_for(10ms);
        }

        FilmFrames anchors;
        for (const FilmAnchor& anchor : FilmWidgetAnchors::anchors(launch_.shot)) {
            WidgetPage& page = pageOf(FilmWidgetAnchors::bundle(anchor.name).value_or(""));
            const auto measured =
                page.page->evaluate(FilmWidgetAnchors::script(FilmWidgetAnchors::selectors(anchor)));
            const auto* rect = measured ? measured->getIf<Json::Array>() : nullptr;
            // A selector that finds nothing fails the take with the anchor's name instead of
            // writing a wrong place.
            if (!rect || rect->size() != 4)
                throw std::runtime_error("nothing to measure for " + anchor.name);
            const auto at = [&](std::size_t index) { return *(*rect)[index].getIf<double>(); };
            // Cell 23 of the Activity page lies at 116, 208 within its page. With the window at
            // 440, 160 on the stage, the anchor becomes 556, 368, still 48 by 48.
            anchors[anchor.name] =
                FilmWidgetAnchors::stageRect({at(0), at(1), at(2), at(3)}, page.window.frame, mapping_);
        }
        // Written before the ready marker, so whoever sees the marker finds the anchors complete.
        launch_.take.writeAnchors(anchors, FilmTake::File::anchorsWidget);
        launch_.take.markHelperReady();
        launch_.take.writePIDs({::getpid(), browser_.pid()});
    }

    /// From go to the helper's done cue.
    void perform() {
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        std::optional<double> t0;
        // The optional is tested and not the number, so a go time of 0 would count too. Pages are
        // not served during this wait; their questions stay queued for the loop below.
        while (!(t0 = launch_.take.readGo())) {
            if (std::chrono::steady_clock::now() > deadline)
                throw std::runtime_error("no go");
            std::this_thread::sleep_for(10ms);
        }
        FilmActionRunner runner(launch_.shot.actions);
        // The last cue of the helper's own timeline; this relies on the timeline having at least
        // one.
        const double doneAt = FilmTimeline(launch_.shot, FilmPerformer::widgetHelper).cues.back().time;
        for (;;) {
            // One reading decides both which actions are due and whether the part is over.
            const double elapsed = continuousSeconds() - *t0;
            for (const FilmAction& action : runner.due(elapsed))
                act(action);
            // After the actions, so that questions from a render they started can be answered in
            // the same round.
            for (WidgetPage& page : pages_)
                serve(page);
            // Both are needed: the time alone could cut off an action, and finished actions alone
            // would end the part before its cue.
            if (elapsed >= doneAt && runner.isFinished())
                break;
            std::this_thread::sleep_for(10ms);
        }
        for (WidgetPage& page : pages_) {
            serve(page);
            // A page without filmReport prints null. The Activity page, for one, defines it only
            // at the end of a full render.
            const auto shown = page.page->evaluate("window.filmReport ? window.filmReport() : null");
            std::cout << "page " << page.window.placement.bundle << ' ' << literal(shown.value_or(nullptr))
                      << '\n';
            // An exception in a page fails the take although its line is already printed. Only the
            // first one is told.
            if (const auto thrown = page.page->takeUncaughtExceptions(); !thrown.empty())
                throw std::runtime_error("the " + page.window.placement.bundle + " page threw " +
                                         thrown.front());
        }
        // Output to a pipe is buffered and the process stays alive after this, so without the
        // flush the lines could be held back until it exits.
        std::cout.flush();
    }

private:
    WidgetPage& pageOf(std::string_view bundle) {
        for (WidgetPage& page : pages_)
            if (page.window.placement.bundle == bundle)
                return page;
        throw std::runtime_error("no page of " + std::string(bundle));
    }

    // Replaces the page's state and settings as a whole and then renders, in that order because
    // render reads both. The closing true keeps the script's value from being the promise of an
    // async render, which may settle only once serve() has answered.
    void deliver(WidgetPage& page) {
        Json::Object settings;
        for (const auto& [id, value] : page.settings)
            settings.insert_or_assign(id, value.jsonValue());
        const Json state = Json::Object{{"track", Json::Object{{"title", playing_.words.title},
                                                               {"artist", playing_.words.artist},
                                                               {"album", playing_.words.album}}}};
        page.page->evaluate("Lyrewave.state = " + literal(state) + "; Lyrewave.settings = " +
                            literal(settings) + "; window.render && window.render(); true");
    }

    void act(const FilmAction& action) {
        if (std::holds_alternative<FilmActionCase::LandScrobble>(action)) {
            // The play is dated on the pages' shifted clock, and landed before the delivery, so
            // that the new render already fetches it: a count of 1234 becomes 1235.
            lastFm_->land(playing_.words, Date::now() + shift_);
            for (WidgetPage& page : pages_)
                deliver(page);
        } else if (const auto* setting = std::get_if<FilmActionCase::SetWidgetSetting>(&action)) {
            // apply() is tried only on the named bundle's pages, and a page renders again only if
            // it returns true. The Charts page thus records "light" at the start and "dark" after
            // the action.
            for (WidgetPage& page : pages_)
                if (page.window.placement.bundle == setting->bundle &&
                    FilmWidgetSettings::apply(setting->key, setting->value, page.settings, page.schema))
                    deliver(page);
        }
    }

    /// Answers what the page has asked since the last time, in order.
    void serve(WidgetPage& page) {
        // Must stay alive through the loop, since `list`, `post`, `type` and `id` all refer into
        // it. Questions that the page asks meanwhile are not in this copy and wait for the next
        // call.
        const Json posts = page.page->posts();
        const auto& list = *posts.getIf<Json::Array>();
        // Posts of other types are passed over but still counted, so they are not looked at again.
        for (; page.handledPosts < list.size(); ++page.handledPosts) {
            const Json& post = list[page.handledPosts];
            const std::string& type = text(post, "type");
            const std::string& id = text(post, "requestId");
            if (type == "historyQuery") {
                // Gives either a request or a failure. The failure is sent back under the same id,
                // so the page gets an answer in both cases.
                auto parsed = WidgetHistoryBridge::parseRequest(post, id);
                const HistoryXPCResponse response =
                    std::holds_alternative<HistoryXPCRequest>(parsed)
                        ? test::await(client_.historyQuery(std::get<HistoryXPCRequest>(std::move(parsed))))
                        : HistoryXPCResponse::failure(id, std::get<HistoryQueryFailure>(parsed).code(),
                                                      std::get<HistoryQueryFailure>(parsed).message());
                page.page->evaluate(WidgetHistoryBridge::answerScript(response));
            } else if (type == "lastFmCall") {
                LastFmCallRequest request{.requestId = id, .method = text(post, "method")};
                // Absent params, or params that are not an object, leave the request without any;
                // values that are not strings are dropped.
                if (const auto* params =
                        post.find("params") ? post.find("params")->getIf<Json::Object>() : nullptr)
                    for (const auto& [name, value] : *params)
                        if (const auto* string = value.getIf<std::string>())
                            request.params[name] = *string;
                // The request is moved away here, but `id` refers to the post and can still be
                // used below.
                const auto response = test::await(client_.lastFmCall(std::move(request)));
                settle(page, WidgetLastFmPassthroughScript::settleArguments(
                                 id, response, WidgetLastFmPassthroughScript::Kind::call));
            } else if (type == "lastFmImage") {
                const auto response =
                    test::await(client_.lastFmImage({.requestId = id, .url = text(post, "url")}));
                settle(page, WidgetLastFmPassthroughScript::settleArguments(
                                 id, response, WidgetLastFmPassthroughScript::Kind::image));
            }
        }
    }

    // The answer travels as named arguments beside the script, not as text written into its
    // source.
    static void settle(WidgetPage& page, const WidgetLastFmPassthroughScript::SettleArguments& arguments) {
        page.page->callBody(WidgetLastFmPassthroughScript::settleScript(), arguments.named());
    }

    // Not owned: the launch must outlive this object.
    const FilmLaunch& launch_;
    // Members are initialized in the order declared here, and several are built from earlier ones:
    // the mapping from the staged record, the shift from the calendar and both responders.
    FilmStagedRecord staged_;
    FilmScreenMapping mapping_;
    FilmNowPlaying playing_;
    Calendar calendar_;
    std::shared_ptr<FilmHistoryResponder> history_;
    std::shared_ptr<FilmLastFmResponder> lastFm_;
    // What is added to the real time to get the pages' time; negative when the saved data lies in
    // the past.
    double shift_;
    MessagePortClient client_;
    HeadlessBrowser browser_;
    // Declared after the browser, so the pages are destroyed first, while the browser they were
    // opened in still exists.
    std::vector<WidgetPage> pages_;
};

/// Returns once the process `parent` has ended; at once without one.
void awaitEndOf(std::optional<std::int32_t> parent) {
    if (!parent)
        return;
    // A process descriptor becomes readable when its process ends, and works for a parent too,
    // which waitpid cannot wait for.
    const int descriptor = static_cast<int>(::syscall(SYS_pidfd_open, *parent, 0));
    // No descriptor can be had for a process that is already gone, so there is nothing to wait
    // for.
    if (descriptor < 0)
        return;
    pollfd ended{.fd = descriptor, .events = POLLIN};
    // The wait has no time limit; a signal that interrupts it only starts it again.
    while (::poll(&ended, 1, -1) < 0 && errno == EINTR) {
    }
    ::close(descriptor);
}

// Returns 0 after a complete part, 1 after a failure and 2 when the arguments are no film launch
// at all.
int run(const std::vector<std::string>& arguments) {
    std::optional<FilmLaunch> launch;
    try {
        launch = FilmLaunch::parseForWidgetHelper(arguments, FilmScript::builtIn());
    } catch (const FilmLaunch::ParseError& error) {
        // Even arguments that do not parse as a launch may name the take, and then the reason is
        // left there as well as on the error stream.
        if (const auto take = FilmLaunch::parseTake(arguments))
            take->fail(error.what());
        std::cerr << "film-helper: " << error.what() << '\n';
        return 1;
    }
    if (!launch) {
        std::cerr << "film-helper: not a film launch\n";
        return 2;
    }
    int status = 0;
    try {
        // Declared before the helper and so destroyed after it: the folder goes only when the
        // browser using it has been closed.
        const ScratchFolder scratch;
        Helper helper(*launch, scratch.path);
        helper.stage();
        helper.perform();
        launch->take.markDone();
        // The browser and its pages end with the helper, once the director has seen the take through.
        awaitEndOf(launch->parentPID);
    } catch (const std::exception& error) {
        // By now the helper and its scratch folder have been destroyed, as the exception left
        // their block. Unlike a finished part, a failed one does not keep its pages open.
        launch->take.fail(error.what());
        std::cerr << "film-helper: " << error.what() << '\n';
        status = 1;
    }
    // Keeps a failed helper alive until its parent ends.
    awaitEndOf(launch->parentPID);
    return status;
}

} // namespace
} // namespace lyrewave

int main(int argc, char** argv) {
    return lyrewave::run(std::vector<std::string>(argv, argv + argc));
}
