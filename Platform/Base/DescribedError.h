#pragma once

#include <exception>
#include <string>
#include <utility>

namespace lyrewave {

/// The shape of an error told apart by its kind and one detail: its description is made once, with the
/// error, and two errors are equal when kind and detail are. The error names its own accessor for the
/// detail.
template <class Kind, class Detail = std::string>
class DescribedError : public std::exception {
public:
    [[nodiscard]] Kind kind() const { return kind_; }
    [[nodiscard]] const char* what() const noexcept override { return description_.c_str(); }

    bool operator==(const DescribedError& other) const {
        return kind_ == other.kind_ && detail_ == other.detail_;
    }

protected:
    DescribedError(Kind kind, Detail detail, std::string description)
        : kind_(kind), detail_(std::move(detail)), description_(std::move(description)) {}

    [[nodiscard]] const Detail& detail() const { return detail_; }

private:
    Kind kind_;
    Detail detail_;
    std::string description_;
};

} // namespace lyrewave
