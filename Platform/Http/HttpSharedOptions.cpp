/*
 * Builds the two curl lists that a session's transfers share and frees them at the end, keeping
 * them as `void*` so that the header needs no curl.
 */
#include "Platform/Http/HttpSharedOptions.h"

#include "Platform/Http/HttpTransfer.h"

#include <new>

#include <curl/curl.h>

namespace lyrewave::detail {
namespace {

// Takes over the list: on failure it is freed before the throw, so the caller must not free it
// again.
curl_slist* appended(void* list, const char* line) {
    curl_slist* longer = curl_slist_append(static_cast<curl_slist*>(list), line);
    if (longer == nullptr) {
        curl_slist_free_all(static_cast<curl_slist*>(list));
        throw std::bad_alloc();
    }
    return longer;
}

} // namespace

HttpSharedOptions::HttpSharedOptions(HttpSession::Settings settings, std::string userAgent)
    : settings_(std::move(settings)), userAgent_(std::move(userAgent)) {
    for (const std::string& entry : settings_.connectTo)
        connectTo_ = appended(connectTo_, entry.c_str());
    // A throwing constructor runs no destructor, so the finished first list is freed here.
    try {
        plainFields_ = appended(nullptr, HttpTransfer::noExpectation);
    } catch (...) {
        curl_slist_free_all(static_cast<curl_slist*>(connectTo_));
        throw;
    }
}

HttpSharedOptions::~HttpSharedOptions() {
    curl_slist_free_all(static_cast<curl_slist*>(connectTo_));
    curl_slist_free_all(static_cast<curl_slist*>(plainFields_));
}

} // namespace lyrewave::detail
