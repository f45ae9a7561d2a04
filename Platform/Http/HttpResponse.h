#pragma once

#include "Platform/Base/Bytes.h"
#include "Platform/Http/HttpHead.h"

namespace lyrewave {

/// How a transfer that reached a head ended.
enum class HttpEnd {
    /// The whole body came.
    complete,
    /// `allowsRedirect` declined: `head` is the redirect's own.
    redirectRefused,
    /// `onHead` refused the body.
    bodyRefused,
    /// The body was longer than the verdict's limit, announced or counted; nothing of it is kept.
    tooLarge,
};

/// A response of any status: a status is never an error.
struct HttpResponse {
    HttpHead head;
    Bytes body;
    HttpEnd end = HttpEnd::complete;
};

} // namespace lyrewave
