#pragma once

#include "LyrewaveKit/MessagePort/MessageType.h"
#include "Platform/Async/Task.h"

#include <any>
#include <functional>
#include <map>

namespace lyrewave {

/// Answers a client's queries in its own process, where no main app answers (screenshot and film runs):
/// one hook per query message, each safe to call from any task. A query without a hook gets the answer
/// that its message gives when nothing is sent.
class MessagePortLocalResponder {
public:
    template <class Message>
    using Hook = std::function<Task<typename Message::Response>(typename Message::Request)>;

    /// Answers `message` with `hook` from now on, in place of any earlier hook.
    template <class Message>
    MessagePortLocalResponder& answer(const Message& message, Hook<Message> hook) {
        hooks_[message.type] = std::move(hook);
        return *this;
    }

    /// The hook for `message`, if it has one.
    template <class Message>
    [[nodiscard]] const Hook<Message>* hook(const Message& message) const {
        const auto found = hooks_.find(message.type);
        return found == hooks_.end() ? nullptr : std::any_cast<Hook<Message>>(&found->second);
    }

private:
    std::map<MessageType, std::any> hooks_;
};

} // namespace lyrewave
