/*
 * Runs a scripted HTTP/1.1 server over TLS on a loopback port, with one thread that accepts and
 * one thread for each connection. Request bytes pass from TLS into the connection's buffer, are
 * parsed and recorded, and go to the route for the path, which writes its answer through an
 * Exchange. Whether that answer was finished decides if the connection takes another request. The
 * mutex guards the routes, the recorded requests and the list of connections; the counters and the
 * stop flag are atomic.
 */
#include "tests/support/Https/HttpsServer.h"

#include <algorithm>
#include <csignal>
#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

namespace lyrewave::test {
namespace {

// Folds ASCII letters only and ignores the locale, which is enough for the names of header fields.
char lower(char character) {
    return character >= 'A' && character <= 'Z' ? static_cast<char>(character - 'A' + 'a') : character;
}

bool sameName(std::string_view one, std::string_view other) {
    return std::ranges::equal(one, other, [](char a, char b) { return lower(a) == lower(b); });
}

// The result is a view into the caller's text, so it must not outlive that text.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// Only the number matters to clients; a redirect with 302, for instance, goes out as "302 Status".
std::string reason(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 404:
        return "Not Found";
    default:
        return "Status";
    }
}

std::string gzipped(std::string_view text) {
    z_stream stream{};
    // 15 is zlib's largest window, and the added 16 asks for a gzip header and trailer instead of
    // zlib's own.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    // deflateBound gives the worst-case size for these settings, so one deflate call with Z_FINISH
    // takes the whole input. The string is cut to the bytes really written afterwards.
    std::string out(deflateBound(&stream, text.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// The caller owns the returned context. The context keeps its own references to the key and the
// certificate, so the local ones are released whether or not loading them worked.
SSL_CTX* makeContext(const TestAuthority::Identity& identity) {
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    BIO* keyText = BIO_new_mem_buf(identity.key.data(), static_cast<int>(identity.key.size()));
    BIO* certificateText =
        BIO_new_mem_buf(identity.certificate.data(), static_cast<int>(identity.certificate.size()));
    EVP_PKEY* key = PEM_read_bio_PrivateKey(keyText, nullptr, nullptr, nullptr);
    X509* certificate = PEM_read_bio_X509(certificateText, nullptr, nullptr, nullptr);
    // The certificate goes in before the key, so that OpenSSL also refuses a key that does not
    // belong to it.
    const bool isReady = context != nullptr && key != nullptr && certificate != nullptr &&
                         SSL_CTX_use_certificate(context, certificate) == 1 &&
                         SSL_CTX_use_PrivateKey(context, key) == 1;
    EVP_PKEY_free(key);
    X509_free(certificate);
    BIO_free(keyText);
    BIO_free(certificateText);
    if (!isReady)
        throw std::runtime_error("HTTPS test server: no TLS context");
    // Every connection makes its own handshake, so that counting them counts connections made.
    SSL_CTX_set_session_cache_mode(context, SSL_SESS_CACHE_OFF);
    // Tickets let a client resume without any cache on the server, so turning the cache off is not
    // enough by itself.
    SSL_CTX_set_options(context, SSL_OP_NO_TICKET);
    return context;
}

} // namespace

// One accepted client. Its own thread works with `tls` and `pending`; the destructor of the server
// uses `socket` to unblock that thread, and releases both handles only after joining it.
struct HttpsServer::Connection {
    int socket = -1;
    SSL* tls = nullptr;
    std::thread thread;
    // Decrypted bytes not yet consumed. What was read beyond one request stays here for the next
    // one.
    std::string pending;
};

std::optional<std::string> HttpsServer::Request::header(std::string_view name) const {
    for (const auto& [field, value] : headers)
        if (sameName(field, name))
            return value;
    return std::nullopt;
}

HttpsServer::HttpsServer(const TestAuthority& authority, const std::vector<std::string>& names)
    : context_(makeContext(authority.issue(names))) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Port 0 lets the kernel pick a free port, which getsockname then reads back, so servers that
    // run side by side do not collide.
    sockaddr_in address{
        .sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}, .sin_zero = {}};
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 128) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("HTTPS test server: cannot listen");
    port_ = ntohs(address.sin_port);
    wake_ = ::eventfd(0, EFD_CLOEXEC);
    // Started last, because the thread uses the listener and the eventfd at once. The socket
    // already listens, so a client may connect as soon as the constructor returns.
    acceptor_ = std::thread([this] { acceptConnections(); });
}

HttpsServer::~HttpsServer() {
    // The flag is set before the wake-up, since the acceptor looks at it as soon as its poll
    // returns. After the join no connection can be added, so the list taken below is complete.
    isStopping_ = true;
    const std::uint64_t one = 1;
    (void)!::write(wake_, &one, sizeof one);
    acceptor_.join();
    // The list is moved out so that the joins happen without the mutex. A serving thread takes the
    // mutex to record a request or look up a route, and would deadlock with a join made under it.
    std::vector<std::unique_ptr<Connection>> open;
    {
        const std::lock_guard lock(mutex_);
        open.swap(open_);
    }
    // Shutting a socket down makes a blocked read or write on it return. The descriptor is closed
    // only after the join, or its number could be reused while the thread still works with it.
    for (const auto& connection : open)
        ::shutdown(connection->socket, SHUT_RDWR);
    for (const auto& connection : open) {
        connection->thread.join();
        SSL_free(connection->tls);
        ::close(connection->socket);
    }
    ::close(listener_);
    ::close(wake_);
    SSL_CTX_free(static_cast<SSL_CTX*>(context_));
}

std::string HttpsServer::connectTo(std::string_view host) const {
    return std::string(host) + ":443:127.0.0.1:" + std::to_string(port_);
}

// Wraps the fixed answer in a handler that builds it anew for each request. The length is taken
// after compression, as it must count the bytes sent. A HEAD request gets the same fields, length
// included, but no body.
void HttpsServer::reply(const std::string& path, Reply reply) {
    handle(path, [reply = std::move(reply)](Exchange& exchange) {
        std::string body = reply.isCompressed ? gzipped(reply.body) : reply.body;
        Fields fields = reply.headers;
        if (reply.isCompressed)
            fields.emplace_back("Content-Encoding", "gzip");
        fields.emplace_back("Content-Length", std::to_string(body.size()));
        if (exchange.sendHead(reply.status, fields) && exchange.request().method != "HEAD")
            exchange.send(body);
    });
}

// Replaces an earlier route for the same path. It may be called while the server runs: a request
// already being answered keeps the handler that `answer` copied for it.
void HttpsServer::handle(const std::string& path, Handler handler) {
    const std::lock_guard lock(mutex_);
    routes_[path] = std::move(handler);
}

// Through `reply`, the empty body gives a Content-Length of 0, so the client knows the answer is
// over and the connection can be used again.
HttpsServer::Reply HttpsServer::redirect(int status, std::string location) {
    return {
        .status = status, .headers = {{"Location", std::move(location)}}, .body = {}, .isCompressed = false};
}

HttpsServer::Handler HttpsServer::endless() {
    return [](Exchange& exchange) {
        if (!exchange.sendHead(
                200, {{"Content-Type", "application/octet-stream"}, {"Transfer-Encoding", "chunked"}}))
            return;
        // A chunk begins with its size in hexadecimal: 4000 there is 0x4000, or 16384 bytes, so
        // the two must change together. The empty chunk that would end the body is never sent.
        const std::string chunk = "4000\r\n" + std::string(0x4000, 'x') + "\r\n";
        // With 16384 bytes and then 2 ms of rest, the stream stays below about 8 MB a second. The
        // pause also ends the route when the server stops.
        while (exchange.send(chunk))
            if (!exchange.pause(std::chrono::milliseconds(2)))
                return;
    };
}

std::vector<HttpsServer::Request> HttpsServer::requests() const {
    const std::lock_guard lock(mutex_);
    return requests_;
}

void HttpsServer::acceptConnections() {
    for (;;) {
        // The wait has no timeout, so the eventfd is what ends it when no client comes.
        pollfd waits[] = {{.fd = listener_, .events = POLLIN, .revents = 0},
                          {.fd = wake_, .events = POLLIN, .revents = 0}};
        ::poll(waits, 2, -1);
        if (isStopping_)
            return;
        const int socket = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket < 0)
            continue;
        ++connections_;
        // Head and body go out in separate writes, which must not wait for the client's delayed ACK.
        const int noDelay = 1;
        ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
        auto connection = std::make_unique<Connection>();
        connection->socket = socket;
        Connection& accepted = *connection;
        const std::lock_guard lock(mutex_);
        open_.push_back(std::move(connection));
        // The thread refers to the Connection itself, which stays in place when the vector grows,
        // since only the pointers move. The entry remains in the list after the thread has
        // finished, until the server is destroyed.
        accepted.thread = std::thread([this, &accepted] {
            serve(accepted);
            // A connection whose answer stopped midway ends here, as the client would see a server die.
            ::shutdown(accepted.socket, SHUT_RDWR);
        });
    }
}

void HttpsServer::serve(Connection& connection) {
    // A write to a connection that the client closed fails instead of ending the program.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    // The mask belongs to this thread alone; the rest of the test program keeps its own handling
    // of the signal.
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);

    connection.tls = SSL_new(static_cast<SSL_CTX*>(context_));
    SSL_set_fd(connection.tls, connection.socket);
    // A client that refuses the certificate ends here: it counts as a connection, but not as a
    // handshake.
    if (SSL_accept(connection.tls) != 1)
        return;
    ++handshakes_;
    for (;;) {
        // One request head, then its body.
        std::size_t end = std::string::npos;
        // The buffer is searched before reading, because an earlier read may already have brought
        // the next request whole, and another SSL_read would then block.
        while ((end = connection.pending.find("\r\n\r\n")) == std::string::npos) {
            char buffer[16384];
            const int count = SSL_read(connection.tls, buffer, sizeof buffer);
            if (count <= 0) {
                // A read that fails because the server is shutting down is not the client's doing
                // and is not counted.
                if (!isStopping_)
                    noteClosedByClient();
                return;
            }
            connection.pending.append(buffer, static_cast<std::size_t>(count));
        }
        Request request;
        // Keeps the first of the two line ends, so that the last field ends like the others and
        // the loop below needs no special case. Both are then dropped from the buffer.
        const std::string head = connection.pending.substr(0, end + 2);
        connection.pending.erase(0, end + 4);
        std::size_t lineEnd = head.find("\r\n");
        const std::string line = head.substr(0, lineEnd);
        const std::size_t firstSpace = line.find(' ');
        // In `GET /a?b=1 HTTP/1.1` the spaces lie at 3 and 10, so the target is the 6 characters
        // from 4 on.
        const std::size_t secondSpace = line.find(' ', firstSpace + 1);
        request.method = line.substr(0, firstSpace);
        request.target = line.substr(firstSpace + 1, secondSpace - firstSpace - 1);
        // Without fields, `start` equals the size of the head at once and the loop does not run.
        for (std::size_t start = lineEnd + 2; start < head.size(); start = lineEnd + 2) {
            lineEnd = head.find("\r\n", start);
            const std::string_view field = std::string_view(head).substr(start, lineEnd - start);
            // Splits at the first colon, as a value such as `localhost:8443` may hold another. A
            // line without a colon is skipped.
            const std::size_t colon = field.find(':');
            if (colon != std::string_view::npos)
                request.headers.emplace_back(trimmed(field.substr(0, colon)),
                                             trimmed(field.substr(colon + 1)));
        }
        const std::size_t length = std::stoul(request.header("Content-Length").value_or("0"));
        // Part of the body, or all of it, may have come along with the head; only the rest is
        // read.
        while (connection.pending.size() < length) {
            char buffer[16384];
            const int count = SSL_read(connection.tls, buffer, sizeof buffer);
            if (count <= 0)
                return;
            connection.pending.append(buffer, static_cast<std::size_t>(count));
        }
        request.body = connection.pending.substr(0, length);
        connection.pending.erase(0, length);
        {
            // Recorded before the route runs, so a test whose client has received the answer finds
            // the request in `requests()`.
            const std::lock_guard lock(mutex_);
            requests_.push_back(request);
        }
        Exchange exchange(*this, &connection, std::move(request));
        answer(exchange);
        // After an unfinished answer the client could not tell where the next one starts, so the
        // connection ends instead.
        if (!exchange.isComplete_ || isStopping_)
            return;
    }
}

void HttpsServer::answer(Exchange& exchange) {
    const std::string& target = exchange.request().target;
    // `/a?b=1` gives `/a`. Without a question mark, find returns npos and the whole target is the
    // path.
    const std::string path = target.substr(0, target.find('?'));
    // The handler is copied out and runs without the mutex; a long route such as `endless` would
    // otherwise hold up the other connections and `requests()`.
    Handler handler;
    {
        const std::lock_guard lock(mutex_);
        if (const auto found = routes_.find(path); found != routes_.end())
            handler = found->second;
    }
    if (handler) {
        handler(exchange);
    } else {
        exchange.sendHead(404, {{"Content-Length", "9"}}) && exchange.send("Not Found");
    }
}

// As it goes through `send`, a head alone already counts as a whole answer. A route that means to
// stop after it must call `cut`.
bool HttpsServer::Exchange::sendHead(int status, const Fields& fields) {
    std::string head = "HTTP/1.1 " + std::to_string(status) + " " + reason(status) + "\r\n";
    for (const auto& [name, value] : fields)
        head += name + ": " + value + "\r\n";
    head += "\r\n";
    return send(head);
}

// Marks the answer unfinished until the last byte is written, then finished. A `cut` therefore
// holds only if no `send` follows it.
bool HttpsServer::Exchange::send(std::string_view bytes) {
    auto& connection = *static_cast<Connection*>(connection_);
    isComplete_ = false;
    // Empty text skips the loop, so SSL_write never gets a length of zero, for which its behaviour
    // is undefined.
    while (!bytes.empty()) {
        if (server_.isStopping_)
            return false;
        const int count = SSL_write(connection.tls, bytes.data(), static_cast<int>(bytes.size()));
        if (count <= 0) {
            server_.noteClosedByClient();
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    // Every route writes whole answers; one that stops midway leaves the connection to be closed.
    isComplete_ = true;
    return true;
}

// Sleeps in steps of a millisecond so that a stop is noticed soon, even during a long pause.
bool HttpsServer::Exchange::pause(std::chrono::milliseconds length) {
    const auto deadline = std::chrono::steady_clock::now() + length;
    while (std::chrono::steady_clock::now() < deadline) {
        if (server_.isStopping_)
            return false;
        ::usleep(1000);
    }
    return !server_.isStopping_;
}

bool HttpsServer::Exchange::waitForClose() {
    auto& connection = *static_cast<Connection*>(connection_);
    // No further request is taken from this connection, whichever way the wait ends.
    isComplete_ = false;
    while (!server_.isStopping_) {
        // Waits at most 20 ms at a time, so that the stop flag is looked at again. Bytes that the
        // client still sends are read and dropped.
        pollfd wait{.fd = connection.socket, .events = POLLIN, .revents = 0};
        if (::poll(&wait, 1, 20) <= 0)
            continue;
        char buffer[4096];
        if (SSL_read(connection.tls, buffer, sizeof buffer) <= 0) {
            server_.noteClosedByClient();
            return true;
        }
    }
    return false;
}

} // namespace lyrewave::test
