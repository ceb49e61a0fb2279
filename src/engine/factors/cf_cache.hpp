// The kept parts of the exhaust correction factors: one cache type,
// CfPartCache, holding the values of a part under a key of words (its
// KeyWords: what the part is, then the numbers it is worked out from, as
// bit patterns). A part found under its key is the part the same inputs
// give, so it is taken instead of being worked out again; a key that does
// not fit its words is never kept. The cache is cleared by its owner when
// the inputs that are not in the keys change (exh_cf.cpp says which).
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zanto::engine {

// A part's key as words.
struct KeyWords {
    std::array<std::uint32_t, 128> w;  // words n and after not set
    std::uint32_t n = 0;
    void push(std::uint32_t x) noexcept {
        if (n < w.size()) w[n] = x;
        ++n;  // a key that does not fit is never kept (see fits)
    }
    void push(float x) noexcept { push(std::bit_cast<std::uint32_t>(x)); }
    void push(int x) noexcept { push(std::bit_cast<std::uint32_t>(x)); }
    bool fits() const noexcept { return n <= w.size(); }
};

// Values kept under their keys: an open-addressed index over one pool of
// keys and one of values, all reused after a clearing (which costs nothing
// per entry: an entry of an earlier generation counts as free). Values are
// found by offset (the pool may move when it grows).
class CfPartCache {
public:
    static constexpr std::size_t kNone = ~std::size_t{0};
    std::size_t find(const KeyWords& key) const noexcept {
        const std::uint64_t h = hash(key);
        for (std::size_t i = h & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
            const Entry& e = slots_[i];
            if (e.gen != gen_) return kNone;
            if (e.hash == h && e.key_len == key.n &&
                std::equal(key.w.begin(), key.w.begin() + key.n, keys_.begin() + static_cast<std::ptrdiff_t>(e.key_at)))
                return e.value_at;
        }
    }
    // Room for `count` values under `key`, which is not kept yet.
    std::size_t add(const KeyWords& key, std::size_t count) {
        if ((used_ + 1) * 4 > slots_.size() * 3) grow();
        const std::uint64_t h = hash(key);
        std::size_t i = h & (slots_.size() - 1);
        while (slots_[i].gen == gen_) i = (i + 1) & (slots_.size() - 1);
        slots_[i] = {h, keys_.size(), key.n, values_.size(), gen_};
        ++used_;
        keys_.insert(keys_.end(), key.w.begin(), key.w.begin() + key.n);
        return append(count);
    }
    // Room for `count` values without a key.
    std::size_t append(std::size_t count) {
        const std::size_t at = values_.size();
        values_.resize(at + count);
        return at;
    }
    float* at(std::size_t offset) noexcept { return values_.data() + offset; }
    const float* at(std::size_t offset) const noexcept { return values_.data() + offset; }
    std::size_t size() const noexcept { return values_.size(); }
    void clear() noexcept {
        if (++gen_ == 0) {  // the generations wrapped: every entry free again
            for (Entry& e : slots_) e.gen = 0;
            gen_ = 1;
        }
        used_ = 0;
        keys_.clear();
        values_.clear();
    }

private:
    struct Entry {
        std::uint64_t hash = 0;
        std::size_t key_at = 0;
        std::uint32_t key_len = 0;
        std::size_t value_at = 0;
        std::uint32_t gen = 0;  // in use when the cache's generation
    };
    static std::uint64_t hash(const KeyWords& key) noexcept {
        std::uint64_t h = 1469598103934665603ull;
        for (std::uint32_t i = 0; i < key.n; ++i) h = (h ^ key.w[i]) * 1099511628211ull;
        return h ^ (h >> 29);
    }
    void grow() {
        std::vector<Entry> old(slots_.size() * 2);
        old.swap(slots_);
        for (const Entry& e : old) {
            if (e.gen != gen_) continue;
            std::size_t i = e.hash & (slots_.size() - 1);
            while (slots_[i].gen == gen_) i = (i + 1) & (slots_.size() - 1);
            slots_[i] = e;
        }
    }
    std::vector<Entry> slots_ = std::vector<Entry>(1024);
    std::size_t used_ = 0;
    std::uint32_t gen_ = 1;
    std::vector<std::uint32_t> keys_;
    std::vector<float> values_;
};

}  // namespace zanto::engine
