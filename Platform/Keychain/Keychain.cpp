#include "Platform/Keychain/Keychain.h"

#include "Platform/Async/Spawn.h"
#include "Platform/Log/Logger.h"

#include <cstdlib>
#include <filesystem>
#include <variant>

#include <libsecret/secret.h>

namespace lyrewave {
namespace {

constexpr Logger log = platformLogger("Keychain");

/// Milliseconds for each call to the service.
constexpr int callTimeout = 5000;

const SecretSchema& schema() {
    static const SecretSchema schema = [] {
        SecretSchema made{};
        made.name = "pl.brindlemoss.Lyrewave.GenericPassword";
        made.flags = SECRET_SCHEMA_NONE;
        made.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
        made.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return made;
    }();
    return schema;
}

struct ObjectRelease {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <class T>
using Owned = std::unique_ptr<T, ObjectRelease>;

struct ErrorRelease {
    void operator()(GError* error) const { g_error_free(error); }
};
using OwnedError = std::unique_ptr<GError, ErrorRelease>;

struct ValueRelease {
    void operator()(SecretValue* value) const { secret_value_unref(value); }
};
using OwnedValue = std::unique_ptr<SecretValue, ValueRelease>;

struct TableRelease {
    void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};

/// The items that a search found, each a proxy of its own.
class Items {
public:
    explicit Items(GList* list) : list_(list) {
        for (GList* link = list_; link; link = link->next)
            g_dbus_proxy_set_default_timeout(G_DBUS_PROXY(link->data), callTimeout);
    }
    Items(const Items&) = delete;
    Items& operator=(const Items&) = delete;
    Items(Items&& other) noexcept : list_(std::exchange(other.list_, nullptr)) {}
    ~Items() { g_list_free_full(list_, g_object_unref); }

    [[nodiscard]] bool isEmpty() const { return !list_; }
    [[nodiscard]] bool isAnyLocked() const {
        for (GList* link = list_; link; link = link->next)
            if (secret_item_get_locked(item(link)))
                return true;
        return false;
    }
    template <class Visit>
    void forEach(Visit visit) const {
        for (GList* link = list_; link; link = link->next)
            if (!visit(item(link)))
                return;
    }

private:
    static SecretItem* item(GList* link) { return static_cast<SecretItem*>(link->data); }

    GList* list_;
};

GQuark promptRefused() {
    return g_quark_from_static_string("lyrewave-keychain-prompt-refused");
}

/// A prompt object shows nothing until it is told to; dismissing it frees it in the service.
void dismiss(SecretPrompt* prompt) {
    g_dbus_proxy_call(G_DBUS_PROXY(prompt), "Dismiss", nullptr, G_DBUS_CALL_FLAGS_NONE, callTimeout, nullptr,
                      nullptr, nullptr);
}

GVariant* refusePrompt(SecretService*, SecretPrompt* prompt, GCancellable*, const GVariantType*,
                       GError** error) {
    dismiss(prompt);
    g_set_error_literal(error, promptRefused(), 1, "the call needs a prompt");
    return nullptr;
}

void refusePromptAsync(SecretService* service, SecretPrompt* prompt, const GVariantType*,
                       GCancellable* cancellable, GAsyncReadyCallback callback, gpointer data) {
    dismiss(prompt);
    GTask* task = g_task_new(service, cancellable, callback, data);
    g_task_return_new_error(task, promptRefused(), 1, "the call needs a prompt");
    g_object_unref(task);
}

GVariant* finishRefusedPrompt(SecretService*, GAsyncResult* result, GError** error) {
    return static_cast<GVariant*>(g_task_propagate_pointer(G_TASK(result), error));
}

/// The library's service proxy, with every prompt that a call returns refused instead of shown.
GType nonPromptingService() {
    static const GType type = g_type_register_static_simple(
        SECRET_TYPE_SERVICE, "LyrewaveNonPromptingSecretService", sizeof(SecretServiceClass),
        [](gpointer type, gpointer) {
            auto* service = static_cast<SecretServiceClass*>(type);
            service->prompt_sync = refusePrompt;
            service->prompt_async = refusePromptAsync;
            service->prompt_finish = finishRefusedPrompt;
        },
        sizeof(SecretService), nullptr, GTypeFlags{});
    return type;
}

/// Whether the session bus can be found without D-Bus starting one for us through X11.
bool hasSessionBus() {
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address)
        return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code ignored;
    return runtime && *runtime && std::filesystem::exists(std::filesystem::path(runtime) / "bus", ignored);
}

/// Text that D-Bus can carry: UTF-8 without NUL.
bool isText(std::string_view text) {
    return g_utf8_validate_len(text.data(), text.size(), nullptr);
}

class Attributes {
public:
    Attributes(std::string_view service, std::string_view account)
        : service_(service), account_(account), table_(g_hash_table_new(g_str_hash, g_str_equal)) {
        g_hash_table_insert(table_.get(), const_cast<char*>("service"), service_.data());
        g_hash_table_insert(table_.get(), const_cast<char*>("account"), account_.data());
    }

    [[nodiscard]] GHashTable* get() const { return table_.get(); }
    [[nodiscard]] std::string label() const { return service_ + " (" + account_ + ")"; }

private:
    std::string service_;
    std::string account_;
    std::unique_ptr<GHashTable, TableRelease> table_;
};

OwnedValue secretValue(ByteView data) {
    const auto* bytes = reinterpret_cast<const gchar*>(data.data());
    const auto length = static_cast<gssize>(data.size());
    const bool isPlainText = g_utf8_validate_len(bytes, data.size(), nullptr);
    return OwnedValue(secret_value_new(length ? bytes : "", length,
                                       isPlainText ? "text/plain" : "application/octet-stream"));
}

/// An operation's result that holds nothing but its status.
template <class Result>
Result outcome(std::int32_t status) {
    if constexpr (std::same_as<Result, KeychainRead>)
        return KeychainRead{status, {}};
    else
        return status;
}

} // namespace

struct Keychain::Connection {
    Owned<SecretService> service;

    /// The matching items, locked or not, or the error of the search.
    std::variant<Items, OwnedError> search(const Attributes& attributes) const {
        GError* error = nullptr;
        GList* found = secret_service_search_sync(service.get(), &schema(), attributes.get(),
                                                  SECRET_SEARCH_ALL, nullptr, &error);
        if (error)
            return OwnedError(error);
        return Items(found);
    }
};

Keychain::Keychain() : queue_(makeSerialExecutor("pl.brindlemoss.Lyrewave.keychain")) {}

Keychain::~Keychain() = default;

Keychain& Keychain::shared() {
    // Never destroyed: the library's objects are not to be torn down while the process exits.
    static Keychain* const keychain = new Keychain;
    return *keychain;
}

void Keychain::logUnavailable(std::string_view reason) {
    if (!std::exchange(hasLoggedUnavailable_, true))
        log.error("The keychain is unavailable: %{public}s", std::string(reason));
}

Keychain::Connection* Keychain::connection() {
    if (connection_)
        return connection_.get();
    if (!hasSessionBus()) {
        logUnavailable("there is no session bus");
        return nullptr;
    }
    // The library's service proxy takes the process's connection to the session bus. Without this, that
    // connection would end the process when the bus goes away.
    GError* error = nullptr;
    Owned<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error));
    if (!bus) {
        logUnavailable(OwnedError(error)->message);
        return nullptr;
    }
    g_dbus_connection_set_exit_on_close(bus.get(), false);
    Owned<SecretService> service(secret_service_open_sync(nonPromptingService(), nullptr,
                                                          SECRET_SERVICE_OPEN_SESSION, nullptr, &error));
    if (!service) {
        // Some versions report a missing service without an error.
        logUnavailable(error ? OwnedError(error)->message : "there is no Secret Service");
        return nullptr;
    }
    if (gchar* owner = g_dbus_proxy_get_name_owner(G_DBUS_PROXY(service.get())))
        g_free(owner);
    else {
        logUnavailable("there is no Secret Service");
        return nullptr;
    }
    g_dbus_proxy_set_default_timeout(G_DBUS_PROXY(service.get()), callTimeout);
    connection_ = std::make_unique<Connection>(std::move(service));
    hasLoggedUnavailable_ = false;
    return connection_.get();
}

void Keychain::disconnect() {
    connection_.reset();
}

std::int32_t Keychain::statusOf(GError* raw) {
    const OwnedError error(raw);
    if (error->domain == promptRefused() ||
        g_error_matches(error.get(), SECRET_ERROR, SECRET_ERROR_IS_LOCKED))
        return KeychainStatus::interactionNotAllowed;
    if (g_error_matches(error.get(), SECRET_ERROR, SECRET_ERROR_NO_SUCH_OBJECT))
        return KeychainStatus::itemNotFound;
    // The call reached no service, so trying it again on a new connection does nothing twice.
    hasVanished_ = g_error_matches(error.get(), G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
                   g_error_matches(error.get(), G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER);
    if (!hasVanished_)
        logUnavailable(error->message);
    disconnect();
    return KeychainStatus::notAvailable;
}

template <class Operation>
auto Keychain::perform(Operation operation) -> std::invoke_result_t<Operation&, Connection&> {
    using Result = std::invoke_result_t<Operation&, Connection&>;
    const std::lock_guard lock(mutex_);
    // A service that was restarted since the last operation has left the connection's proxy behind.
    for (int attempt = 0;; ++attempt) {
        Connection* connected = connection();
        if (!connected)
            return outcome<Result>(KeychainStatus::notAvailable);
        hasVanished_ = false;
        Result result = operation(*connected);
        if (hasVanished_ && attempt == 1)
            logUnavailable("the Secret Service has gone");
        if (!hasVanished_ || attempt == 1)
            return result;
    }
}

template <class Operation>
auto Keychain::onMatches(std::string_view service, std::string_view account, Operation operation) {
    using Result = std::invoke_result_t<Operation&, Connection&, const Items&, const Attributes&>;
    if (!isText(service) || !isText(account))
        return outcome<Result>(KeychainStatus::invalidParameter);
    const Attributes attributes(service, account);
    return perform([&](Connection& connected) -> Result {
        auto found = connected.search(attributes);
        if (auto* error = std::get_if<OwnedError>(&found))
            return outcome<Result>(statusOf(error->release()));
        return operation(connected, std::get<Items>(found), attributes);
    });
}

KeychainRead Keychain::copyMatchingBlocking(std::string_view service, std::string_view account) {
    return onMatches(
        service, account, [&](Connection&, const Items& items, const Attributes&) -> KeychainRead {
            if (items.isEmpty())
                return {KeychainStatus::itemNotFound, {}};

            KeychainRead read{KeychainStatus::interactionNotAllowed, {}};
            items.forEach([&](SecretItem* item) {
                if (secret_item_get_locked(item))
                    return true;
                GError* error = nullptr;
                if (!secret_item_load_secret_sync(item, nullptr, &error)) {
                    read.status = statusOf(error);
                    return false;
                }
                if (const OwnedValue value{secret_item_get_secret(item)}) {
                    gsize length = 0;
                    const auto* bytes =
                        reinterpret_cast<const std::uint8_t*>(secret_value_get(value.get(), &length));
                    read = {KeychainStatus::success, Bytes(bytes, bytes + length)};
                } else {
                    read.status = KeychainStatus::itemNotFound;
                }
                return false;
            });
            return read;
        });
}

std::int32_t Keychain::addBlocking(std::string_view service, std::string_view account, ByteView data) {
    return onMatches(
        service, account,
        [&](Connection& connected, const Items& items, const Attributes& attributes) -> std::int32_t {
            if (!items.isEmpty())
                return KeychainStatus::duplicateItem;

            GError* error = nullptr;
            const Owned<SecretCollection> collection(secret_collection_for_alias_sync(
                connected.service.get(), "default", SECRET_COLLECTION_NONE, nullptr, &error));
            if (error)
                return statusOf(error);
            if (!collection) {
                logUnavailable("the Secret Service has no default collection");
                return KeychainStatus::notAvailable;
            }
            // A locked collection answers with a prompt, which the service proxy refuses.
            g_dbus_proxy_set_default_timeout(G_DBUS_PROXY(collection.get()), callTimeout);
            const OwnedValue value = secretValue(data);
            const Owned<SecretItem> item(secret_item_create_sync(
                collection.get(), &schema(), attributes.get(), attributes.label().c_str(), value.get(),
                SECRET_ITEM_CREATE_NONE, nullptr, &error));
            return item ? KeychainStatus::success : statusOf(error);
        });
}

template <class Change>
std::int32_t Keychain::changeEveryMatch(std::string_view service, std::string_view account, Change change) {
    return onMatches(service, account,
                     [&](Connection&, const Items& items, const Attributes&) -> std::int32_t {
                         if (items.isEmpty())
                             return KeychainStatus::itemNotFound;
                         if (items.isAnyLocked())
                             return KeychainStatus::interactionNotAllowed;

                         std::int32_t status = KeychainStatus::success;
                         items.forEach([&](SecretItem* item) {
                             GError* error = nullptr;
                             if (!change(item, &error))
                                 status = statusOf(error);
                             return status == KeychainStatus::success;
                         });
                         return status;
                     });
}

std::int32_t Keychain::updateBlocking(std::string_view service, std::string_view account, ByteView data) {
    const OwnedValue value = secretValue(data);
    return changeEveryMatch(service, account, [&](SecretItem* item, GError** error) {
        return secret_item_set_secret_sync(item, value.get(), nullptr, error) != FALSE;
    });
}

std::int32_t Keychain::removeBlocking(std::string_view service, std::string_view account) {
    return changeEveryMatch(service, account, [](SecretItem* item, GError** error) {
        return secret_item_delete_sync(item, nullptr, error) != FALSE;
    });
}

Task<KeychainRead> Keychain::copyMatching(std::string service, std::string account) {
    co_return co_await runOn(queue_, [this, service = std::move(service), account = std::move(account)] {
        return copyMatchingBlocking(service, account);
    });
}

Task<std::int32_t> Keychain::add(std::string service, std::string account, Bytes data) {
    co_return co_await runOn(queue_,
                             [this, service = std::move(service), account = std::move(account),
                              data = std::move(data)] { return addBlocking(service, account, data); });
}

Task<std::int32_t> Keychain::update(std::string service, std::string account, Bytes data) {
    co_return co_await runOn(queue_,
                             [this, service = std::move(service), account = std::move(account),
                              data = std::move(data)] { return updateBlocking(service, account, data); });
}

Task<std::int32_t> Keychain::remove(std::string service, std::string account) {
    co_return co_await runOn(queue_, [this, service = std::move(service), account = std::move(account)] {
        return removeBlocking(service, account);
    });
}

} // namespace lyrewave
