#include "JoinedName.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace tav {

namespace {

// The names made so far on this thread, found by their bytes through open addressing.
class NameTable {
public:
    const QString &find(const char *bytes, size_t size)
    {
        const std::uint64_t h = hashOf(bytes, size);
        if (slots_.empty())
            slots_.assign(256, 0);
        size_t mask = slots_.size() - 1;
        for (size_t slot = size_t(h) & mask;; slot = (slot + 1) & mask) {
            const std::uint32_t at = slots_[slot];
            if (at == 0)
                break;
            const Entry &e = entries_[at - 1];
            if (e.hash == h && e.bytes.size() == size && std::memcmp(e.bytes.data(), bytes, size) == 0)
                return e.name;
        }
        entries_.push_back(Entry{h, std::string(bytes, size), QString::fromLatin1(bytes, qsizetype(size))});
        if (entries_.size() * 2 > slots_.size()) {
            slots_.assign(slots_.size() * 2, 0);
            mask = slots_.size() - 1;
            for (size_t i = 0; i < entries_.size(); ++i)
                place(i, mask);
        } else {
            place(entries_.size() - 1, mask);
        }
        return entries_.back().name;
    }

private:
    struct Entry {
        std::uint64_t hash;
        std::string bytes;
        QString name;
    };

    static std::uint64_t hashOf(const char *bytes, size_t size)
    {
        std::uint64_t h = 0x9E3779B97F4A7C15ull ^ size;
        while (size >= 8) {
            std::uint64_t w;
            std::memcpy(&w, bytes, 8);
            h = (h ^ w) * 0x9E3779B97F4A7C15ull;
            h ^= h >> 29;
            bytes += 8;
            size -= 8;
        }
        std::uint64_t w = 0;
        std::memcpy(&w, bytes, size);
        h ^= w;
        // Every bit of the input into the low bits the slot is taken from (the finaliser of MurmurHash3).
        h ^= h >> 33;
        h *= 0xFF51AFD7ED558CCDull;
        h ^= h >> 33;
        h *= 0xC4CEB9FE1A85EC53ull;
        return h ^ (h >> 33);
    }

    void place(size_t i, size_t mask)
    {
        for (size_t slot = size_t(entries_[i].hash) & mask;; slot = (slot + 1) & mask)
            if (slots_[slot] == 0) {
                slots_[slot] = std::uint32_t(i + 1);
                return;
            }
    }

    std::deque<Entry> entries_; // never moves what it holds: references handed out stay valid
    std::vector<std::uint32_t> slots_;
};

} // namespace

const QString &JoinedName(std::string_view a, std::string_view b, std::string_view c)
{
    thread_local NameTable names;
    char small[64];
    const size_t size = a.size() + b.size() + c.size();
    std::string large;
    char *joined = small;
    if (size > sizeof small) {
        large.resize(size);
        joined = large.data();
    }
    size_t at = 0;
    for (std::string_view part : {a, b, c})
        if (!part.empty()) {
            std::memcpy(joined + at, part.data(), part.size());
            at += part.size();
        }
    return names.find(joined, size);
}

const QString &JoinedName(std::string_view a, int n, std::string_view c)
{
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    return JoinedName(a, std::string_view(digits, size_t(end - digits)), c);
}

} // namespace tav
