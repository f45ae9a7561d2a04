#include "Platform/Desktop/MainLoop/LineInput.h"

#include <QSocketNotifier>

#include <cerrno>

namespace lyrewave {

LineInput::LineInput(std::function<void(const std::string& line)> line, std::function<void()> ended,
                     int descriptor)
    : line_(std::move(line)),
      ended_(std::move(ended)),
      descriptor_(descriptor),
      notifier_(std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read)) {
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { readAvailable(); });
}

LineInput::~LineInput() = default;

void LineInput::readAvailable() {
    char buffer[4096];
    const ssize_t count = ::read(descriptor_, buffer, sizeof buffer);
    if (count < 0 && (errno == EINTR || errno == EAGAIN))
        return;
    if (count <= 0) {
        notifier_->setEnabled(false);
        pending_.clear();
        ended_();
        return;
    }
    pending_.append(buffer, static_cast<std::size_t>(count));
    std::size_t start = 0;
    for (std::size_t end; (end = pending_.find('\n', start)) != std::string::npos; start = end + 1)
        line_(pending_.substr(start, end - start));
    pending_.erase(0, start);
}

} // namespace lyrewave
