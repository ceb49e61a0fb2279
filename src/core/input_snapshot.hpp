// A copy of the inputs a kept result was worked out from, to tell, before
// the result is used again, whether they are still the same bit for bit.
// The copy's storage is reused: after the first result it allocates only
// when the inputs grow.
#pragma once

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <span>
#include <vector>

namespace zanto {

class InputSnapshot {
public:
    // The bytes of n values from p.
    template <class T>
    static std::span<const std::byte> bytes(const T* p, std::size_t n) noexcept {
        return std::as_bytes(std::span<const T>(p, n));
    }
    template <class T>
    static std::span<const std::byte> bytes(const T& value) noexcept {
        return bytes(&value, 1);
    }

    // True when `inputs` hold what was taken last; takes them otherwise.
    bool same_or_take(std::initializer_list<std::span<const std::byte>> inputs) {
        std::size_t n = 0;
        bool same = have_;
        for (std::span<const std::byte> s : inputs) {
            same = same && n + s.size() <= kept_.size() && std::memcmp(kept_.data() + n, s.data(), s.size()) == 0;
            n += s.size();
        }
        if (same && n == kept_.size()) return true;
        kept_.resize(n);
        n = 0;
        for (std::span<const std::byte> s : inputs) {
            if (!s.empty()) std::memcpy(kept_.data() + n, s.data(), s.size());
            n += s.size();
        }
        have_ = true;
        return false;
    }
    // The next comparison fails.
    void forget() noexcept { have_ = false; }

private:
    std::vector<std::byte> kept_;
    bool have_ = false;
};

}  // namespace zanto
