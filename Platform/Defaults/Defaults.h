#pragma once

#include "Platform/Coding/PropertyList.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace lyrewave {

/// One domain of settings, shared by every process of the user: a program's own, or a suite that a group
/// of programs shares. It lives in `$XDG_CONFIG_HOME/lyrewave/<domain>.plist`, an XML property list whose
/// root is a dictionary.
///
/// A write holds an exclusive `flock` on `<domain>.plist.lock`, reads the file afresh, changes only its own
/// keys and renames a complete new file into place, so writers of different keys in different processes
/// never undo each other, and a writer killed at any moment leaves the old file or the new one. A read
/// sees every write that has returned, in any process: it compares the file's identity with the copy it
/// holds, which costs one `stat` and no polling. A damaged file reads as empty and is moved aside to
/// `<domain>.plist.damaged-<UUID>`, never overwritten. A domain without a file keeps no lock file either,
/// and the folder goes with the last of them, so that what was never written, or was removed, leaves
/// nothing on the disk.
///
/// Reads of a kind give nothing when the stored value has another kind. No operation throws: a write
/// that fails is logged and leaves the file as it was. Copies share one cache; safe on any thread.
class Defaults {
public:
    using Dictionary = PropertyList::Dictionary;

    /// Nothing for a name that cannot name a file of its own: empty, "." or "..", or holding "/" or NUL.
    [[nodiscard]] static std::optional<Defaults> domain(std::string_view name);

    [[nodiscard]] const std::string& name() const;

    [[nodiscard]] std::optional<PropertyList> object(std::string_view key) const;
    [[nodiscard]] std::optional<bool> boolean(std::string_view key) const;
    [[nodiscard]] std::optional<std::int64_t> integer(std::string_view key) const;
    [[nodiscard]] std::optional<double> number(std::string_view key) const;
    [[nodiscard]] std::optional<std::string> string(std::string_view key) const;
    [[nodiscard]] std::optional<Bytes> data(std::string_view key) const;
    [[nodiscard]] std::optional<Date> date(std::string_view key) const;
    [[nodiscard]] std::optional<PropertyList::Array> array(std::string_view key) const;
    [[nodiscard]] std::optional<Dictionary> dictionary(std::string_view key) const;

    /// Every key of the domain with its value.
    [[nodiscard]] Dictionary all() const;

    void set(std::string_view key, PropertyList value);
    void remove(std::string_view key);

    /// Changes several keys in one write, which other processes see all at once. `edit` gets the content
    /// as it is on disk, under the lock; nothing is written when it leaves it unchanged.
    void change(const std::function<void(Dictionary&)>& edit);

    /// Forgets the whole domain: its file goes, and with it its lock file.
    void removeDomain();

    /// Every write is on disk when it returns, so this only drops the copy in memory, and the next read
    /// goes to the file.
    void synchronize();

private:
    struct State;

    explicit Defaults(std::shared_ptr<State> state) : state_(std::move(state)) {}

    std::shared_ptr<State> state_;
};

} // namespace lyrewave
