// The kept parts of the exhaust correction factors: one cache type,
// CfPartCache, holding the values of a part under a key of words (its
// KeyWords: what the part is, then the numbers it is worked out from, as
// bit patterns). A part found under its key is the part the same inputs
// give, so it is taken instead of being worked out again; a key that does
// not fit its words is never kept. The cache is cleared by its owner when
// the inputs that are not in the keys change (exh_cf.cpp says which).
#pragma once

#include "core/index_types.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace zanto::scenario {
struct ScenRec;
}

namespace zanto::engine {

// The run step a cache's kept values belong to: their owner forgets them at
// a new one, only to bound their number. A scope that does not go down to
// the class (or to the year and area) leaves those fields as they are.
struct KeptScope {
    const scenario::ScenRec* scen = nullptr;
    int scen_no = 0, cal_year = 0, area_index = 0, sub_area = 0;
    VehClass veh_class = kNoVehClass;
    bool operator==(const KeptScope&) const = default;
    // Takes `now` as the scope; true when it is a new one.
    bool enter(const KeptScope& now) noexcept {
        if (now == *this) return false;
        *this = now;
        return true;
    }
};

// A part's key as words, room for N of them.
template <std::size_t N>
struct KeyWordsOf {
    std::array<std::uint32_t, N> w;  // words n and after not set
    // (A count of another type than the words', so that a word stored is
    // never taken to change it: it stays in a register while words go in.)
    std::size_t n = 0;
    void push(std::uint32_t x) noexcept {
        if (n < w.size()) w[n] = x;
        ++n;  // a key that does not fit is never kept (see fits)
    }
    void push(float x) noexcept { push(std::bit_cast<std::uint32_t>(x)); }
    void push(int x) noexcept { push(std::bit_cast<std::uint32_t>(x)); }
    // The bit patterns of `count` floats, or `count` words, in a row.
    void push(const float* x, std::size_t count) noexcept { push_bytes(x, count); }
    void push(const std::uint32_t* x, std::size_t count) noexcept { push_bytes(x, count); }
    bool fits() const noexcept { return n <= w.size(); }
    // Room for `count` words in a row, for a caller that writes them in
    // place; none (null) where they do not fit.
    std::uint32_t* extend(std::size_t count) noexcept {
        std::uint32_t* at = n <= w.size() && count <= w.size() - n ? w.data() + n : nullptr;
        n += count;
        return at;
    }

private:
    void push_bytes(const void* x, std::size_t count) noexcept {
        if (n <= w.size() && count <= w.size() - n) std::memcpy(w.data() + n, x, count * sizeof(std::uint32_t));
        n += count;
    }
};
// The key of the correction-factor parts.
using KeyWords = KeyWordsOf<128>;

// Values kept under their keys: an open-addressed index over one pool of
// keys and one of values, all reused after a clearing (which costs nothing
// per entry: an entry of an earlier generation counts as free). Values are
// found by offset (the pool may move when it grows); the room given for
// them is not set, the caller fills it.
class CfPartCache {
public:
    static constexpr std::size_t kNone = ~std::size_t{0};
    template <std::size_t N>
    std::size_t find(const KeyWordsOf<N>& key) const noexcept {
        const Entry* e = entry_of(key);
        return e ? e->value_at : kNone;
    }
    // Where a caller last found or kept a key (its lookups of one step's
    // place, say, which mostly ask for the same key again): the key there is
    // compared whole before any hashing. A hint holds only in the cache and
    // clearing it was made in (their epoch); a zero hint holds nothing.
    struct Hint {
        std::uint64_t epoch = 0;
        std::size_t key_at = 0, value_at = 0;
        std::size_t key_len = 0;
    };
    // find, trying the hint's key first; the hint then names the key found.
    template <std::size_t N>
    std::size_t find(const KeyWordsOf<N>& key, Hint& hint) const noexcept {
        if (hint.epoch == epoch_ && hint.key_len == key.n && hint.key_at + key.n <= keys_.size() &&
            std::memcmp(key.w.data(), keys_.data() + hint.key_at, key.n * sizeof(std::uint32_t)) == 0)
            return hint.value_at;
        const Entry* e = entry_of(key);
        if (!e) return kNone;
        hint = {epoch_, e->key_at, e->value_at, e->key_len};
        return e->value_at;
    }
    // Room for `count` values under `key`, which is not kept yet.
    template <std::size_t N>
    std::size_t add(const KeyWordsOf<N>& key, std::size_t count) {
        if ((used_ + 1) * 4 > slots_.size() * 3) grow();
        const std::uint64_t h = hash(key.w.data(), static_cast<std::uint32_t>(key.n));
        std::size_t i = h & (slots_.size() - 1);
        while (slots_[i].gen == gen_) i = (i + 1) & (slots_.size() - 1);
        slots_[i] = {h, keys_.size(), static_cast<std::uint32_t>(key.n), size_, gen_};
        ++used_;
        keys_.insert(keys_.end(), key.w.begin(), key.w.begin() + key.n);
        return append(count);
    }
    // add, the hint then naming the key kept.
    template <std::size_t N>
    std::size_t add(const KeyWordsOf<N>& key, std::size_t count, Hint& hint) {
        const std::size_t key_at = keys_.size();
        const std::size_t at = add(key, count);
        hint = {epoch_, key_at, at, key.n};
        return at;
    }
    // Room for `count` values without a key. The values are not set: the
    // caller writes every one it reads.
    std::size_t append(std::size_t count) {
        if (capacity_ - size_ < count) reserve(size_ + count);
        const std::size_t at = size_;
        size_ += count;
        return at;
    }
    float* at(std::size_t offset) noexcept { return values_.get() + offset; }
    const float* at(std::size_t offset) const noexcept { return values_.get() + offset; }
    std::size_t size() const noexcept { return size_; }
    void clear() noexcept {
        epoch_ = NextEpoch();
        if (++gen_ == 0) {  // the generations wrapped: every entry free again
            for (Entry& e : slots_) e.gen = 0;
            gen_ = 1;
        }
        used_ = 0;
        keys_.clear();
        size_ = 0;
    }

private:
    struct Entry {
        std::uint64_t hash = 0;
        std::size_t key_at = 0;
        std::uint32_t key_len = 0;
        std::size_t value_at = 0;
        std::uint32_t gen = 0;  // in use when the cache's generation
    };
    template <std::size_t N>
    const Entry* entry_of(const KeyWordsOf<N>& key) const noexcept {
        const std::uint64_t h = hash(key.w.data(), static_cast<std::uint32_t>(key.n));
        for (std::size_t i = h & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
            const Entry& e = slots_[i];
            if (e.gen != gen_) return nullptr;
            if (e.hash == h && e.key_len == key.n &&
                std::memcmp(key.w.data(), keys_.data() + e.key_at, key.n * sizeof(std::uint32_t)) == 0)
                return &e;
        }
    }
    // Two words at a time into each of two running products, folded at the
    // end so that every word reaches the low bits the index takes.
    static std::uint64_t hash(const std::uint32_t* w, std::uint32_t n) noexcept {
        constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15ull;
        std::uint64_t a = 0x243F6A8885A308D3ull ^ n, b = 0x13198A2E03707344ull;
        std::uint32_t i = 0;
        for (; i + 4 <= n; i += 4) {
            std::uint64_t x, y;
            std::memcpy(&x, w + i, sizeof x);
            std::memcpy(&y, w + i + 2, sizeof y);
            a = (a ^ x) * kMul;
            b = (b ^ y) * kMul;
        }
        for (; i < n; ++i) a = (a ^ w[i]) * kMul;
        std::uint64_t h = a ^ (b >> 7) ^ (b << 57);
        h ^= h >> 32;
        h *= kMul;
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
    // The pool grows by doubling and keeps its storage through a clearing.
    void reserve(std::size_t need) {
        const std::size_t capacity = std::max({need, 2 * capacity_, std::size_t{4096}});
        std::unique_ptr<float[]> grown = std::make_unique_for_overwrite<float[]>(capacity);
        if (size_ > 0) std::memcpy(grown.get(), values_.get(), size_ * sizeof(float));
        values_ = std::move(grown);
        capacity_ = capacity;
    }
    std::vector<Entry> slots_ = std::vector<Entry>(1024);
    std::size_t used_ = 0;
    std::uint32_t gen_ = 1;
    // Every cache and clearing its own epoch, from one count that never
    // wraps: a hint of another cache, or of before a clearing, never holds.
    static std::uint64_t NextEpoch() noexcept {
        static std::atomic<std::uint64_t> last{0};
        return last.fetch_add(1, std::memory_order_relaxed) + 1;
    }
    std::uint64_t epoch_ = NextEpoch();
    std::vector<std::uint32_t> keys_;
    std::unique_ptr<float[]> values_;
    std::size_t size_ = 0, capacity_ = 0;
};

}  // namespace zanto::engine
