/*
 * Turns an artwork URL into image bytes with a type code. load picks a reader by the URL's scheme,
 * and each reader either returns at most sizeLimit bytes or throws through refuse, so callers see
 * ScriptError for the failures handled here. A web download runs as a task on the pool while the
 * calling thread blocks on a future for its result. The type code comes from the bytes alone,
 * whatever the URL or the server claims.
 */
#include "LyrewaveKit/Player/MusicBridge/Scripts/ArtworkSource.h"

#include "Platform/Async/Spawn.h"
#include "Platform/Base/Text.h"
#include "Platform/Coding/Base64.h"
#include "Platform/Files/Files.h"
#include "Platform/Scripting/ScriptError.h"

#include <future>

#include <sys/stat.h>

namespace lyrewave::ArtworkSource {

namespace {

// Being noreturn lets a reader end in a catch block that only refuses, with no value to return
// after it.
[[noreturn]] void refuse(const std::string& why) {
    throw ScriptError(ScriptErrorNumber::cannotHandle, why);
}

// Decodes %XX escapes, so "a%20b" gives "a b" (2 * 16 + 0 = 32, a space). A percent sign without
// two hex digits after it stays as it is: "100%" comes out unchanged.
std::string percentDecoded(std::string_view text) {
    std::string decoded;
    for (std::size_t index = 0; index < text.size(); ++index) {
        if (text[index] == '%' && index + 2 < text.size() && Text::hexDigitValue(text[index + 1]) >= 0 &&
            Text::hexDigitValue(text[index + 2]) >= 0) {
            decoded += static_cast<char>(Text::hexDigitValue(text[index + 1]) * 16 +
                                         Text::hexDigitValue(text[index + 2]));
            index += 2;
        } else {
            decoded += text[index];
        }
    }
    return decoded;
}

Bytes fromFile(std::string_view url) {
    std::string_view rest = url.substr(std::string_view("file://").size());
    // Only this machine's files: "file:///path" or "file://localhost/path".
    if (rest.starts_with("localhost/"))
        rest.remove_prefix(std::string_view("localhost").size());
    if (!rest.starts_with('/'))
        refuse("artwork on another host");
    const std::string path = percentDecoded(rest);
    struct stat status{};
    // Checked before reading, because a directory cannot be read as a file and opening a named
    // pipe could block.
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        refuse("no artwork file");
    if (static_cast<std::uint64_t>(status.st_size) > sizeLimit)
        refuse("artwork file too large");
    try {
        Bytes bytes = Files::read(path);
        // The file may have grown between stat and the read, so the limit is applied again to what
        // was really read.
        if (bytes.size() > sizeLimit)
            refuse("artwork file too large");
        return bytes;
    } catch (const FileError& error) {
        refuse(error.what());
    }
}

Bytes fromData(std::string_view url) {
    const auto comma = url.find(',');
    if (comma == std::string_view::npos)
        refuse("a data URL without data");
    // The 5 is the length of "data:", which load has already matched; the comma therefore cannot
    // come earlier than index 5.
    const std::string_view header = url.substr(5, comma - 5);
    const std::string_view payload = url.substr(comma + 1);
    // Bounds the work before anything is decoded. Base64 spends 4 characters on 3 bytes, so an
    // image of the full 16 MiB needs about 21.3 MiB of text and still passes the 32 MiB bound.
    if (payload.size() > sizeLimit * 2)
        refuse("artwork data too large");
    if (header.ends_with(";base64")) {
        // Escapes are undone first, since the base64 characters +, / and = may be written as %2B,
        // %2F and %3D in a URL.
        auto bytes = Base64::decode(percentDecoded(payload));
        if (!bytes || bytes->size() > sizeLimit)
            refuse("artwork data that cannot be read");
        return *bytes;
    }
    // Escapes only shorten it, so a payload within twice the limit may still decode to more than it.
    Bytes bytes = toBytes(percentDecoded(payload));
    if (bytes.size() > sizeLimit)
        refuse("artwork data too large");
    return bytes;
}

Bytes fromWeb(std::string_view url, std::shared_ptr<const HttpSession> session, Duration timeout) {
    const auto webURL = WebURL::parse(url);
    if (!webURL || webURL->host().empty())
        refuse("an artwork URL that cannot be read");
    HttpRequest request(*webURL);
    request.wholeTimeout = timeout;
    request.onHead = [](const HttpHead&) { return HttpBodyVerdict::upTo(sizeLimit); };
    // Shared with the task, which may still be finishing after this function has given up and
    // returned.
    auto result = std::make_shared<std::promise<HttpResponse>>();
    auto answer = result->get_future();
    const auto transfer = spawn(poolExecutor(), [session, request = std::move(request), result]() -> Task<> {
        try {
            result->set_value(co_await session->send(request));
        } catch (...) {
            // An exception is carried over to the waiting thread, where get throws it again and it
            // becomes a refusal.
            result->set_exception(std::current_exception());
        }
    });
    // Waits a second longer than the request's own limit, so that the session normally gets to
    // report its timeout first; this branch covers a transfer that has not answered even then.
    if (answer.wait_for(timeout + 1s) != std::future_status::ready) {
        transfer.cancel();
        throw ScriptError(ScriptErrorNumber::eventTimedOut, "the artwork download timed out");
    }
    HttpResponse response;
    try {
        response = answer.get();
    } catch (const std::exception& error) {
        refuse(error.what());
    }
    // A 2xx status is not enough: a body that did not arrive completely is refused too, rather
    // than handed on as a truncated image.
    if (response.head.status < 200 || response.head.status > 299 || response.end != HttpEnd::complete)
        refuse("artwork download answered " + std::to_string(response.head.status));
    return std::move(response.body);
}

} // namespace

std::shared_ptr<const HttpSession> sharedSession() {
    static const auto session = std::make_shared<const HttpSession>();
    return session;
}

// Sizes are tested before bytes are touched, so empty or very short data falls through to 'rdat'.
std::uint32_t imageTypeCode(const Bytes& bytes) {
    static constexpr std::uint8_t png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() >= sizeof png && std::equal(std::begin(png), std::end(png), bytes.begin()))
        return fourCharacterCode("PNGf");
    if (bytes.size() >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff)
        return fourCharacterCode("JPEG");
    return fourCharacterCode("rdat");
}

// Schemes are compared exactly, in lower case, and plain http is refused. The session and timeout
// matter only to https URLs.
ScriptBytes load(std::string_view url, std::shared_ptr<const HttpSession> session, Duration timeout) {
    Bytes bytes;
    if (url.starts_with("file://"))
        bytes = fromFile(url);
    else if (url.starts_with("data:"))
        bytes = fromData(url);
    else if (url.starts_with("https://"))
        bytes = fromWeb(url, std::move(session), timeout);
    else
        refuse("artwork from a URL of another kind");
    // Read before the return statement, whose braces are evaluated left to right and would have
    // moved the bytes away first.
    const std::uint32_t code = imageTypeCode(bytes);
    return {std::move(bytes), code};
}

} // namespace lyrewave::ArtworkSource
