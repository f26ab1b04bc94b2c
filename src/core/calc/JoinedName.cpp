#include "JoinedName.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace tav {

namespace {

// The names made so far on this thread, found by their bytes through open addressing. A name is hashed and
// compared part by part, never copied, unless it is new.
class NameTable {
public:
    const QString &find(std::string_view a, std::string_view b, std::string_view c)
    {
        std::uint64_t h = 0xCBF29CE484222325ull;
        for (std::string_view part : {a, b, c})
            for (char ch : part)
                h = (h ^ static_cast<unsigned char>(ch)) * 0x100000001B3ull;
        // Every bit into the low bits the slot is taken from (the finaliser of MurmurHash3).
        h ^= h >> 33;
        h *= 0xFF51AFD7ED558CCDull;
        h ^= h >> 33;
        if (slots_.empty())
            slots_.assign(256, 0);
        size_t mask = slots_.size() - 1;
        const size_t size = a.size() + b.size() + c.size();
        for (size_t slot = size_t(h) & mask;; slot = (slot + 1) & mask) {
            const std::uint32_t at = slots_[slot];
            if (at == 0)
                break;
            const Entry &e = entries_[at - 1];
            if (e.hash == h && e.bytes.size() == size && e.bytes.compare(0, a.size(), a) == 0
                && e.bytes.compare(a.size(), b.size(), b) == 0 && e.bytes.compare(a.size() + b.size(), c.size(), c) == 0)
                return e.name;
        }
        std::string bytes;
        bytes.reserve(size);
        bytes.append(a).append(b).append(c);
        QString name = QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
        entries_.push_back(Entry{h, std::move(bytes), std::move(name)});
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
    return names.find(a, b, c);
}

const QString &JoinedName(std::string_view a, int n, std::string_view c)
{
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    return JoinedName(a, std::string_view(digits, size_t(end - digits)), c);
}

} // namespace tav
