#pragma once

#include "tests/support/Https/TestAuthority.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace lyrewave::test {

/// An HTTPS server on 127.0.0.1, on threads of its own, that answers each path as the test scripts it and
/// counts what reaches it. HTTP/1.1 with keep-alive; a path without a route gets 404.
class HttpsServer {
public:
    using Fields = std::vector<std::pair<std::string, std::string>>;

    struct Request {
        std::string method;
        /// With its query.
        std::string target;
        Fields headers;
        std::string body;

        /// The first field of that name, compared without regard to case.
        [[nodiscard]] std::optional<std::string> header(std::string_view name) const;
    };

    /// One request on its connection, for a route that writes its answer itself.
    class Exchange {
    public:
        [[nodiscard]] const Request& request() const { return request_; }

        /// The status line and fields; "Content-Length" or chunking is the route's to give. False once the
        /// client has gone.
        bool sendHead(int status, const Fields& fields);
        bool send(std::string_view bytes);
        /// Waits without sending; false when the server stops meanwhile.
        bool pause(std::chrono::milliseconds length);
        /// Waits until the client closes the connection; false when the server stops first.
        bool waitForClose();
        /// Ends the connection once the route returns, as a server that dies midway through an answer.
        void cut() { isComplete_ = false; }

    private:
        friend class HttpsServer;
        Exchange(HttpsServer& server, void* connection, Request request)
            : server_(server), connection_(connection), request_(std::move(request)) {}

        HttpsServer& server_;
        void* connection_;
        Request request_;
        bool isComplete_ = false;
    };

    /// A whole answer.
    struct Reply {
        int status = 200;
        Fields headers;
        std::string body;
        /// Sent gzip-compressed, with "Content-Encoding: gzip" and the compressed length.
        bool isCompressed = false;
    };

    using Handler = std::function<void(Exchange&)>;

    /// Serves these names (and 127.0.0.1) with a certificate of `authority`.
    HttpsServer(const TestAuthority& authority, const std::vector<std::string>& names);
    HttpsServer(const HttpsServer&) = delete;
    HttpsServer& operator=(const HttpsServer&) = delete;
    /// Ends every connection.
    ~HttpsServer();

    [[nodiscard]] int port() const { return port_; }
    /// The client's connect-to entry that sends `host` on port 443 here.
    [[nodiscard]] std::string connectTo(std::string_view host) const;

    void reply(const std::string& path, Reply reply);
    /// A route for the path, without its query.
    void handle(const std::string& path, Handler handler);

    [[nodiscard]] static Reply redirect(int status, std::string location);
    /// Sends bytes forever, and counts the connection as closed by the client once a write fails.
    [[nodiscard]] static Handler endless();

    [[nodiscard]] int connections() const { return connections_; }
    [[nodiscard]] int handshakes() const { return handshakes_; }
    /// Connections that the client closed, as the server saw them.
    [[nodiscard]] int closedByClient() const { return closedByClient_; }
    [[nodiscard]] std::vector<Request> requests() const;

private:
    struct Connection;

    void acceptConnections();
    void serve(Connection& connection);
    void answer(Exchange& exchange);
    void noteClosedByClient() { ++closedByClient_; }

    void* context_ = nullptr;
    int listener_ = -1;
    int wake_ = -1;
    int port_ = 0;
    std::atomic<bool> isStopping_ = false;
    std::atomic<int> connections_ = 0;
    std::atomic<int> handshakes_ = 0;
    std::atomic<int> closedByClient_ = 0;

    mutable std::mutex mutex_;
    std::map<std::string, Handler> routes_;
    std::vector<Request> requests_;
    std::vector<std::unique_ptr<Connection>> open_;
    std::thread acceptor_;
};

} // namespace lyrewave::test
