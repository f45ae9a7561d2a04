/*
 * Adds `call` and `image` to the page's `lastFm` object and prepares the host's answers to them.
 * Both post through one `send`, which files the promise under a new identifier; settleArguments
 * turns the response into named values, and the settle script hands these to `_settlePassthrough`,
 * which removes the promise and settles it. Payloads cross as strings: JSON text for a call, a
 * data URL for an image. The page script must run once `window.Lyrewave.lastFm` exists, as it does
 * nothing without it.
 */
#include "WidgetLastFmPassthroughScript.h"

#include "LyrewaveKit/Widget/Page/BridgeToken.h"
#include "Platform/Base/Text.h"
#include "Platform/Coding/Base64.h"

namespace lyrewave::WidgetLastFmPassthroughScript {

namespace {

// The counter and the pending promises live in the closure, shared by both functions: a first call
// gets lfc_, the token and _1, and an image after it lfi_, the token and _2. Parameters are
// reduced to strings, so {page: 2, autocorrect: true, tag: null} is posted as {page: '2',
// autocorrect: '1'}; null, NaN and nested objects are left out. The timeout is read at each
// request, so a changed value holds for later ones. An answer that comes after it finds no entry
// and is ignored.
const std::string pageScript = std::string(R"js((function (lastFm) {
    if (!lastFm) return;
    var token = )js") + std::string(BridgeToken::expression) +
                               std::string(R"js(;
    var nextId = 1;
    var pending = {};
    var fail = )js") + std::string(BridgeToken::errorFunction) +
                               std::string(R"js(;

    function has(id) {
        return Object.prototype.hasOwnProperty.call(pending, id);
    }

    function clean(params) {
        var cleaned = {};
        if (!params || typeof params !== 'object' || Array.isArray(params)) return cleaned;
        Object.keys(params).forEach(function (key) {
            var value = params[key];
            if (typeof value === 'string') cleaned[key] = value;
            else if (typeof value === 'number' && isFinite(value)) cleaned[key] = String(value);
            else if (typeof value === 'boolean') cleaned[key] = value ? '1' : '0';
        });
        return cleaned;
    }

    function send(type, prefix, message) {
        var id = prefix + token + '_' + nextId;
        nextId += 1;
        return new Promise(function (resolve, reject) {
            pending[id] = {resolve: resolve, reject: reject};
            message.type = type;
            message.requestId = id;
            try {
                window.webkit.messageHandlers.lyrewave.postMessage(message);
            } catch (error) {
                delete pending[id];
                reject(fail('network', 'The Lyrewave bridge is unavailable'));
                return;
            }
            setTimeout(function () {
                if (!has(id)) return;
                delete pending[id];
                reject(fail('timeout', 'Last.fm request timed out'));
            }, lastFm._passthroughTimeoutMs);
        });
    }

    lastFm._passthroughTimeoutMs = 15000;
    lastFm.call = function (method, params) {
        if (typeof method !== 'string' || method === '')
            return Promise.reject(fail('methodNotAllowed', 'method must be a non-empty string'));
        return send('lastFmCall', 'lfc_', {method: method, params: clean(params)});
    };
    lastFm.image = function (url) {
        if (typeof url !== 'string' || url === '')
            return Promise.reject(fail('urlNotAllowed', 'url must be a non-empty string'));
        return send('lastFmImage', 'lfi_', {url: url});
    };
    lastFm._settlePassthrough = function (requestId, ok, payload, code, message, parseJSON) {
        if (!has(requestId)) return;
        var entry = pending[requestId];
        delete pending[requestId];
        if (!ok) {
            entry.reject(fail(code || 'network', message));
            return;
        }
        if (!parseJSON) {
            entry.resolve(payload);
            return;
        }
        var value;
        try {
            value = JSON.parse(payload);
        } catch (error) {
            entry.reject(fail('network', 'Last.fm sent a response that is not JSON'));
            return;
        }
        entry.resolve(value);
    };
})(window.Lyrewave && window.Lyrewave.lastFm);)js");

// The body of a function, not a whole script: it returns at its top level and takes six names from
// outside. It returns true even when there is no object to settle, so the result does not tell
// whether a promise was found.
constexpr std::string_view settleBody =
    R"js(var lastFm = window.Lyrewave && window.Lyrewave.lastFm;
if (lastFm && typeof lastFm._settlePassthrough === 'function')
    lastFm._settlePassthrough(requestId, ok, payload, code, message, parseJSON);
return true;)js";

} // namespace

// These names must match the variables in `settleBody` letter for letter, since that is how the
// values reach it.
std::vector<std::pair<std::string, Json>> SettleArguments::named() const {
    return {{"requestId", requestId}, {"ok", ok},           {"payload", payload},
            {"code", code},           {"message", message}, {"parseJSON", parseJSON}};
}

std::string_view script() {
    return pageScript;
}

std::string_view settleScript() {
    return settleBody;
}

SettleArguments settleArguments(const std::string& requestId, const LastFmPassthroughResponse& response,
                                Kind kind) {
    SettleArguments arguments{.requestId = requestId};
    // An error wins over any data that came with it, and its code serves as the message when there
    // is none.
    if (response.errorCode) {
        arguments.code = *response.errorCode;
        arguments.message = response.errorMessage.value_or(*response.errorCode);
    } else if (!response.data) {
        arguments.code = "network";
        arguments.message = "Lyrewave sent an empty response";
    } else if (kind == Kind::call) {
        arguments.ok = true;
        // The payload crosses as text, hence the repair of bytes that are not UTF-8. Whether it is
        // JSON is found out in the page, which rejects with "network" if it does not parse.
        arguments.payload = Text::repairedUTF8(asText(*response.data));
        arguments.parseJSON = true;
    } else {
        arguments.ok = true;
        // The page resolves with this string as it is. The bytes of "abc" with the type image/png,
        // for example, give data:image/png;base64,YWJj.
        arguments.payload =
            "data:" + response.mimeType.value_or("image/jpeg") + ";base64," + Base64::encode(*response.data);
    }
    return arguments;
}

} // namespace lyrewave::WidgetLastFmPassthroughScript
