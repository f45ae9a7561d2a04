/*
 * Stores, reads, changes and deletes secrets in the desktop's Secret Service through libsecret,
 * refusing prompts and bounding each operation by a point in time. A public call runs on the
 * calling thread or is queued on a serial executor; both ways lead through onMatches, which checks
 * the texts and searches, and perform, which takes the mutex, sets the deadline, supplies the
 * connection and retries once when the service has vanished. Failed library calls within an
 * operation go to statusOf, which picks the status and may drop the connection. The mutex guards
 * the connection and both flags.
 */
#include "Platform/Keychain/Keychain.h"

#include "Platform/Async/Spawn.h"
#include "Platform/Log/Logger.h"

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <variant>

#include <libsecret/secret.h>

namespace lyrewave {
namespace {

constexpr Logger log = platformLogger("Keychain");

/// Milliseconds that the dismissal of a prompt may take; nobody waits for it.
constexpr int dismissalTimeout = 5000;

// With SECRET_SCHEMA_NONE the schema's name is matched along with the attributes, so changing the
// name or an attribute key would hide the items stored so far. The zeroed rest of the attribute
// array ends the list.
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

/// A cancellable that cancels itself at a point in time, so that every call of the library that is given it
/// ends by then, whatever time-out the library chose for it: it keeps D-Bus's 25 s for some of its calls,
/// such as the first reading of a proxy's properties.
class Deadline {
public:
    // The timer thread starts in the initializer list and reads cancellable_, which must therefore
    // be declared, and so constructed, before timer_.
    explicit Deadline(Keychain::Until at)
        : cancellable_(g_cancellable_new()),
          timer_([cancellable = cancellable_.get(), at](std::stop_token stop) {
              std::mutex mutex;
              std::condition_variable_any wake;
              std::unique_lock lock(mutex);
              // Nothing notifies this condition variable; a stop request or the time wakes it. The
              // jthread's destructor requests the stop, so an operation that ends early does not
              // wait out its limit. The predicate is then true and nothing is cancelled; it is
              // false only when the time has run out.
              if (!wake.wait_until(lock, stop, at, [&] { return stop.stop_requested(); }))
                  g_cancellable_cancel(cancellable);
          }) {}

    [[nodiscard]] GCancellable* cancellable() const { return cancellable_.get(); }

private:
    Owned<GCancellable> cancellable_;
    /// Ends before the cancellable goes.
    std::jthread timer_;
};

/// The items that a search found, each a proxy of its own.
class Items {
public:
    explicit Items(GList* list) : list_(list) {}
    // The list owns a reference to each item, and a copy would release them twice. A move leaves a
    // null list, which is GLib's empty list and is harmless to free.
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
    // The visitor returns true to go on and false to stop. The item is borrowed and lives only as
    // long as this list.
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

// An error domain of its own lets statusOf tell a refused prompt from the library's errors.
GQuark promptRefused() {
    return g_quark_from_static_string("lyrewave-keychain-prompt-refused");
}

/// A prompt object shows nothing until it is told to; dismissing it frees it in the service.
void dismiss(SecretPrompt* prompt) {
    // Sent without a cancellable, so that the dismissal still goes out when the operation's
    // deadline has passed. No callback is given, and the result is ignored.
    g_dbus_proxy_call(G_DBUS_PROXY(prompt), "Dismiss", nullptr, G_DBUS_CALL_FLAGS_NONE, dismissalTimeout,
                      nullptr, nullptr, nullptr);
}

// Null with the error set is how the library learns that the prompt failed; the blocking call that
// needed the prompt then fails with this same error.
GVariant* refusePrompt(SecretService*, SecretPrompt* prompt, GCancellable*, const GVariantType*,
                       GError** error) {
    dismiss(prompt);
    g_set_error_literal(error, promptRefused(), 1, "the call needs a prompt");
    return nullptr;
}

void refusePromptAsync(SecretService* service, SecretPrompt* prompt, const GVariantType*,
                       GCancellable* cancellable, GAsyncReadyCallback callback, gpointer data) {
    dismiss(prompt);
    // The task keeps itself alive until the callback has run, so the reference taken here can be
    // released right after the error is returned.
    GTask* task = g_task_new(service, cancellable, callback, data);
    g_task_return_new_error(task, promptRefused(), 1, "the call needs a prompt");
    g_object_unref(task);
}

// The task made by refusePromptAsync only ever carries an error, so this gives null and moves that
// error to the caller.
GVariant* finishRefusedPrompt(SecretService*, GAsyncResult* result, GError** error) {
    return static_cast<GVariant*>(g_task_propagate_pointer(G_TASK(result), error));
}

/// The library's service proxy, with every prompt that a call returns refused instead of shown.
GType nonPromptingService() {
    // A type name can be registered only once per process, which the static local ensures. The
    // subclass adds no fields, so the parent's class and instance sizes are used; only the three
    // prompt handlers are replaced.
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
    // An address that is set but empty counts as unset, and the search goes on to the socket in
    // the runtime directory.
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address)
        return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code ignored;
    // The overload with an error code does not throw; a path that cannot be examined counts as no
    // bus.
    return runtime && *runtime && std::filesystem::exists(std::filesystem::path(runtime) / "bus", ignored);
}

/// What the log says of a failed call.
std::string_view reasonOf(const GError* error) {
    // The deadline of the operation has passed.
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
        return "the Secret Service did not answer in time";
    // The view points into the error, so it must be used before the error is freed.
    return error->message;
}

/// Text that D-Bus can carry: UTF-8 without NUL.
bool isText(std::string_view text) {
    // The variant with a length rejects a NUL inside the text, which would otherwise cut the C
    // strings given to the library short: "a\0b" would be searched for as "a".
    return g_utf8_validate_len(text.data(), text.size(), nullptr);
}

// The hash table has no free functions and only borrows the two strings. They are declared before
// it so that they outlive it, and the object must stay where it was built, since moving a short
// string can change its address.
class Attributes {
public:
    Attributes(std::string_view service, std::string_view account)
        : service_(service), account_(account), table_(g_hash_table_new(g_str_hash, g_str_equal)) {
        g_hash_table_insert(table_.get(), const_cast<char*>("service"), service_.data());
        g_hash_table_insert(table_.get(), const_cast<char*>("account"), account_.data());
    }

    [[nodiscard]] GHashTable* get() const { return table_.get(); }
    // For the service "mail" and the account "main" this gives "mail (main)". It is only the
    // item's display name; searches go by the attributes.
    [[nodiscard]] std::string label() const { return service_ + " (" + account_ + ")"; }

private:
    std::string service_;
    std::string account_;
    std::unique_ptr<GHashTable, TableRelease> table_;
};

OwnedValue secretValue(ByteView data) {
    const auto* bytes = reinterpret_cast<const gchar*>(data.data());
    const auto length = static_cast<gssize>(data.size());
    // The content type is chosen from the bytes: "abc" is stored as text/plain, while data with a
    // byte 0xFF or a NUL is stored as application/octet-stream. Reading ignores the type and
    // returns the bytes.
    const bool isPlainText = g_utf8_validate_len(bytes, data.size(), nullptr);
    // An empty view may hold a null pointer, so "" stands in for it. The length is passed
    // explicitly because the data need not end in NUL.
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
    std::variant<Items, OwnedError> search(const Attributes& attributes, GCancellable* deadline) const {
        // SECRET_SEARCH_ALL returns all matches instead of the first. The flags ask neither to
        // unlock nor to load secrets, so locked items stay locked and a read has to load the
        // secret itself.
        GError* error = nullptr;
        GList* found = secret_service_search_sync(service.get(), &schema(), attributes.get(),
                                                  SECRET_SEARCH_ALL, deadline, &error);
        // A null list is also the normal result when nothing matches, so only the error tells a
        // failed search from an empty one.
        if (error)
            return OwnedError(error);
        return Items(found);
    }
};

Keychain::Keychain() : queue_(makeSerialExecutor("pl.brindlemoss.Lyrewave.keychain")) {}

// Defined here because Connection is complete only in this file, and destroying connection_ needs
// the complete type.
Keychain::~Keychain() = default;

Keychain& Keychain::shared() {
    // Never destroyed: the library's objects are not to be torn down while the process exits.
    static Keychain* const keychain = new Keychain;
    return *keychain;
}

// The steady clock keeps the limit unaffected when the system's time is changed.
Keychain::Until Keychain::untilLimit() {
    return std::chrono::steady_clock::now() + operationLimit;
}

// Logs only the first failure of an outage; the flag is cleared when connection() next succeeds.
// Without it, each call made while there is no service would add a line.
void Keychain::logUnavailable(std::string_view reason) {
    if (!std::exchange(hasLoggedUnavailable_, true))
        log.error("The keychain is unavailable: %{public}s", std::string(reason));
}

// An open connection is returned without checking that the service still lives; the operation that
// follows finds that out, and perform reconnects. The pointer is valid until disconnect(), and the
// caller must hold the mutex.
Keychain::Connection* Keychain::connection(GCancellable* deadline) {
    if (connection_)
        return connection_.get();
    if (!hasSessionBus()) {
        logUnavailable("there is no session bus");
        return nullptr;
    }
    // The library's service proxy takes the process's connection to the session bus. Without this, that
    // connection would end the process when the bus goes away.
    GError* error = nullptr;
    Owned<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, deadline, &error));
    if (!bus) {
        // The temporary owner frees the error at the end of this statement, after the reason that
        // points into it has been logged.
        logUnavailable(reasonOf(OwnedError(error).get()));
        return nullptr;
    }
    g_dbus_connection_set_exit_on_close(bus.get(), false);
    // Opening a proxy of the non-prompting type, instead of taking the library's shared default
    // one, is what makes the refusal of prompts apply to the calls below.
    Owned<SecretService> service(secret_service_open_sync(nonPromptingService(), nullptr,
                                                          SECRET_SERVICE_OPEN_SESSION, deadline, &error));
    if (!service) {
        // Some versions report a missing service without an error.
        logUnavailable(error ? reasonOf(OwnedError(error).get()) : "there is no Secret Service");
        return nullptr;
    }
    // A D-Bus proxy can be created for a name that nobody owns, so a proxy alone does not prove
    // that the service runs. The owner's name is a new string that must be freed.
    if (gchar* owner = g_dbus_proxy_get_name_owner(G_DBUS_PROXY(service.get())))
        g_free(owner);
    else {
        logUnavailable("there is no Secret Service");
        return nullptr;
    }
    connection_ = std::make_unique<Connection>(std::move(service));
    hasLoggedUnavailable_ = false;
    return connection_.get();
}

void Keychain::disconnect() {
    connection_.reset();
}

// Takes ownership of the error, which must not be null. A refused prompt, a locked item or a
// missing object leaves the connection open, since the service did answer. Any other error drops
// it, a passed deadline included, so the next operation starts on a new one.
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
    // A vanished service is not logged yet, because perform may still reach it on the second
    // attempt.
    if (!hasVanished_)
        logUnavailable(reasonOf(error.get()));
    // This destroys the Connection that the running operation holds by reference, so the operation
    // must return without using it once statusOf has been called.
    disconnect();
    return KeychainStatus::notAvailable;
}

template <class Operation>
auto Keychain::perform(Until until, Operation operation)
    -> std::invoke_result_t<Operation&, Connection&, GCancellable*> {
    using Result = std::invoke_result_t<Operation&, Connection&, GCancellable*>;
    // An operation before this one has used up its time too.
    const std::unique_lock lock(mutex_, until);
    // Waiting for the mutex uses up the same time as the work itself, so a caller stuck behind a
    // slow operation gets notAvailable at its own limit.
    if (!lock.owns_lock())
        return outcome<Result>(KeychainStatus::notAvailable);
    // One deadline covers both attempts, so a retry does not extend the limit.
    const Deadline deadline(until);
    // A service that was restarted since the last operation has left the connection's proxy behind.
    for (int attempt = 0;; ++attempt) {
        Connection* connected = connection(deadline.cancellable());
        if (!connected)
            return outcome<Result>(KeychainStatus::notAvailable);
        // Cleared before each attempt, because statusOf does not touch the flag for errors that it
        // maps early and a successful operation does not call it.
        hasVanished_ = false;
        Result result = operation(*connected, deadline.cancellable());
        if (hasVanished_ && attempt == 1)
            logUnavailable("the Secret Service has gone");
        // If attempt 0 finds the service gone, statusOf has already dropped the connection and the
        // loop opens another. If attempt 1 finds it gone too, its notAvailable is returned, so the
        // loop runs at most twice.
        if (!hasVanished_ || attempt == 1)
            return result;
    }
}

template <class Operation>
auto Keychain::onMatches(std::string_view service, std::string_view account, Until until,
                         Operation operation) {
    using Result =
        std::invoke_result_t<Operation&, Connection&, const Items&, const Attributes&, GCancellable*>;
    // Checked before the lock and the connection, so bad text gives invalidParameter even when
    // there is no service.
    if (!isText(service) || !isText(account))
        return outcome<Result>(KeychainStatus::invalidParameter);
    const Attributes attributes(service, account);
    // The search is part of the operation, so a retry searches again and does not use items that
    // belong to the old connection.
    return perform(until, [&](Connection& connected, GCancellable* deadline) -> Result {
        auto found = connected.search(attributes, deadline);
        if (auto* error = std::get_if<OwnedError>(&found))
            return outcome<Result>(statusOf(error->release()));
        return operation(connected, std::get<Items>(found), attributes, deadline);
    });
}

// The limit starts at this call and includes any wait for the mutex.
KeychainRead Keychain::copyMatchingBlocking(std::string_view service, std::string_view account) {
    return copyMatchingBlocking(service, account, untilLimit());
}

std::int32_t Keychain::addBlocking(std::string_view service, std::string_view account, ByteView data) {
    return addBlocking(service, account, data, untilLimit());
}

std::int32_t Keychain::updateBlocking(std::string_view service, std::string_view account, ByteView data) {
    return updateBlocking(service, account, data, untilLimit());
}

std::int32_t Keychain::removeBlocking(std::string_view service, std::string_view account) {
    return removeBlocking(service, account, untilLimit());
}

KeychainRead Keychain::copyMatchingBlocking(std::string_view service, std::string_view account, Until until) {
    return onMatches(
        service, account, until,
        [&](Connection&, const Items& items, const Attributes&, GCancellable* deadline) -> KeychainRead {
            if (items.isEmpty())
                return {KeychainStatus::itemNotFound, {}};

            // This status stands when the loop finds no unlocked item, that is, when every match
            // is locked.
            KeychainRead read{KeychainStatus::interactionNotAllowed, {}};
            items.forEach([&](SecretItem* item) {
                // A locked match is passed over. With a locked item followed by an unlocked one,
                // the second is read and the result is success.
                if (secret_item_get_locked(item))
                    return true;
                GError* error = nullptr;
                if (!secret_item_load_secret_sync(item, deadline, &error)) {
                    read.status = statusOf(error);
                    return false;
                }
                // An item may have no secret even after a load without error; it is then reported
                // as not found.
                if (const OwnedValue value{secret_item_get_secret(item)}) {
                    gsize length = 0;
                    const auto* bytes =
                        reinterpret_cast<const std::uint8_t*>(secret_value_get(value.get(), &length));
                    // The bytes belong to the value, which is released at the end of this block,
                    // so they are copied out first.
                    read = {KeychainStatus::success, Bytes(bytes, bytes + length)};
                } else {
                    read.status = KeychainStatus::itemNotFound;
                }
                // The first unlocked item settles the result, even if it has no secret; later
                // matches are not tried.
                return false;
            });
            return read;
        });
}

std::int32_t Keychain::addBlocking(std::string_view service, std::string_view account, ByteView data,
                                   Until until) {
    return onMatches(service, account, until,
                     [&](Connection& connected, const Items& items, const Attributes& attributes,
                         GCancellable* deadline) -> std::int32_t {
                         // The search returns locked items too, so a locked match also counts as a
                         // duplicate. The mutex is held from the search to the creation, so two
                         // adds through this keychain cannot both find nothing.
                         if (!items.isEmpty())
                             return KeychainStatus::duplicateItem;

                         GError* error = nullptr;
                         const Owned<SecretCollection> collection(secret_collection_for_alias_sync(
                             connected.service.get(), "default", SECRET_COLLECTION_NONE, deadline, &error));
                         if (error)
                             return statusOf(error);
                         // Null without an error means that no collection has the alias "default".
                         // The service itself works, so the connection is kept.
                         if (!collection) {
                             logUnavailable("the Secret Service has no default collection");
                             return KeychainStatus::notAvailable;
                         }
                         // A locked collection answers with a prompt, which the service proxy refuses.
                         const OwnedValue value = secretValue(data);
                         // The error is still null here, as the library requires, because a failed
                         // collection lookup has already returned.
                         const Owned<SecretItem> item(secret_item_create_sync(
                             collection.get(), &schema(), attributes.get(), attributes.label().c_str(),
                             value.get(), SECRET_ITEM_CREATE_NONE, deadline, &error));
                         return item ? KeychainStatus::success : statusOf(error);
                     });
}

template <class Change>
std::int32_t Keychain::changeEveryMatch(std::string_view service, std::string_view account, Until until,
                                        Change change) {
    return onMatches(
        service, account, until,
        [&](Connection&, const Items& items, const Attributes&, GCancellable* deadline) -> std::int32_t {
            if (items.isEmpty())
                return KeychainStatus::itemNotFound;
            // Checked before the first change, so that one locked match among several refuses the
            // whole call and leaves the others as they were.
            if (items.isAnyLocked())
                return KeychainStatus::interactionNotAllowed;

            std::int32_t status = KeychainStatus::success;
            items.forEach([&](SecretItem* item) {
                GError* error = nullptr;
                if (!change(item, deadline, &error))
                    status = statusOf(error);
                // Stops at the first failure. Items changed before it stay changed, and the caller
                // gets the status of the one that failed.
                return status == KeychainStatus::success;
            });
            return status;
        });
}

std::int32_t Keychain::updateBlocking(std::string_view service, std::string_view account, ByteView data,
                                      Until until) {
    // Built once, outside the operation, and used for every match and for a second attempt.
    const OwnedValue value = secretValue(data);
    return changeEveryMatch(
        service, account, until, [&](SecretItem* item, GCancellable* deadline, GError** error) {
            return secret_item_set_secret_sync(item, value.get(), deadline, error) != FALSE;
        });
}

// Deletes every match. If the service asks for a prompt to do so, the refusal comes back as
// interactionNotAllowed.
std::int32_t Keychain::removeBlocking(std::string_view service, std::string_view account, Until until) {
    return changeEveryMatch(service, account, until,
                            [](SecretItem* item, GCancellable* deadline, GError** error) {
                                return secret_item_delete_sync(item, deadline, error) != FALSE;
                            });
}

// The time of each starts when it is awaited, not once the queue comes to it.

Task<KeychainRead> Keychain::copyMatching(std::string service, std::string account) {
    // The strings are moved into the job, which owns them while it waits in the queue. It holds
    // this keychain by bare pointer, so the keychain must outlive the job.
    co_return co_await runOn(
        queue_, [this, service = std::move(service), account = std::move(account), until = untilLimit()] {
            return copyMatchingBlocking(service, account, until);
        });
}

Task<std::int32_t> Keychain::add(std::string service, std::string account, Bytes data) {
    co_return co_await runOn(
        queue_, [this, service = std::move(service), account = std::move(account), data = std::move(data),
                 until = untilLimit()] { return addBlocking(service, account, data, until); });
}

Task<std::int32_t> Keychain::update(std::string service, std::string account, Bytes data) {
    // The limit is taken when the job is made, so time spent behind other jobs counts: a job that
    // waits for half of its limit has the other half left to run.
    co_return co_await runOn(
        queue_, [this, service = std::move(service), account = std::move(account), data = std::move(data),
                 until = untilLimit()] { return updateBlocking(service, account, data, until); });
}

Task<std::int32_t> Keychain::remove(std::string service, std::string account) {
    co_return co_await runOn(queue_,
                             [this, service = std::move(service), account = std::move(account),
                              until = untilLimit()] { return removeBlocking(service, account, until); });
}

} // namespace lyrewave
