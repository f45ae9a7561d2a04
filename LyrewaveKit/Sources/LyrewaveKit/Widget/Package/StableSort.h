#pragma once

#include <algorithm>
#include <numeric>
#include <vector>

namespace lyrewave {

/// Sorts so that elements that `less` cannot tell apart keep their order. (The standard library's stable
/// sort of this toolchain uses a deprecated buffer.)
template <class T, class Less>
void stableSort(std::vector<T>& elements, Less less) {
    std::vector<std::size_t> order(elements.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::ranges::sort(order, [&](std::size_t a, std::size_t b) {
        if (less(elements[a], elements[b]))
            return true;
        if (less(elements[b], elements[a]))
            return false;
        return a < b;
    });
    std::vector<T> sorted;
    sorted.reserve(elements.size());
    for (const std::size_t index : order)
        sorted.push_back(std::move(elements[index]));
    elements = std::move(sorted);
}

} // namespace lyrewave
