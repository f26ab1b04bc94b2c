#include "BlockCodec.h"

#include "BackupTypes.h"

#include <libdeflate.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace tav {

struct BlockCompressor::Compressor {
    libdeflate_compressor *handle = nullptr;
    explicit Compressor(int level) : handle(libdeflate_alloc_compressor(level)) {}
    ~Compressor()
    {
        if (handle)
            libdeflate_free_compressor(handle);
    }
    bool compress(const char *data, int size, QByteArray &out)
    {
        if (!handle)
            return false;
        out.resize(qsizetype(libdeflate_zlib_compress_bound(handle, size_t(size))));
        const size_t n = libdeflate_zlib_compress(handle, data, size_t(size), out.data(), size_t(out.size()));
        if (n == 0) // cannot happen with room for the bound
            return false;
        out.resize(qsizetype(n));
        return true;
    }
};

// Helper threads that wait for a batch and take its blocks one at a time, as the calling thread does.
struct BlockCompressor::Pool {
    std::mutex mutex;
    std::condition_variable wake;     // a new batch, or the end
    std::condition_variable finished; // a helper left a batch
    std::vector<std::thread> threads;
    std::vector<CompressedBlock> *blocks = nullptr;
    std::atomic<size_t> next{0};
    std::uint64_t generation = 0;
    int busy = 0; // helpers inside the current batch
    bool stop = false;
};

namespace {

template <class C>
void compressBlock(C &compressor, CompressedBlock &b)
{
    if (b.state == CompressedBlock::State::Compressed && !compressor.compress(b.source.constData(), int(b.source.size()), b.compressed))
        b.state = CompressedBlock::State::CompressionFailed;
}

} // namespace

BlockCompressor::BlockCompressor(int zlibLevel, int threads) : pool_(std::make_unique<Pool>())
{
    // The zlib levels: 0 stores, 1 fastest ... 9 smallest, -1 the default (6).
    const int level = zlibLevel == -1 ? 6 : (zlibLevel >= 0 && zlibLevel <= 9 ? zlibLevel : -1);
    if (threads <= 0)
        threads = int(std::max(1u, std::thread::hardware_concurrency()));
    for (int t = 0; t < threads; ++t)
        compressors_.push_back(std::make_unique<Compressor>(level < 0 ? 13 : level)); // 13: no compressor
    for (int t = 1; t < threads; ++t) {
        pool_->threads.emplace_back([this, t]() {
            Pool &pool = *pool_;
            std::uint64_t seen = 0;
            for (;;) {
                std::vector<CompressedBlock> *blocks;
                {
                    std::unique_lock<std::mutex> lock(pool.mutex);
                    pool.wake.wait(lock, [&]() { return pool.stop || pool.generation != seen; });
                    if (pool.stop)
                        return;
                    seen = pool.generation;
                    blocks = pool.blocks;
                    ++pool.busy;
                }
                // No blocks: the batch this helper woke for is over; the counter is the next batch's then.
                if (blocks)
                    for (size_t i = pool.next.fetch_add(1); i < blocks->size(); i = pool.next.fetch_add(1))
                        compressBlock(*compressors_[size_t(t)], (*blocks)[i]);
                {
                    std::lock_guard<std::mutex> lock(pool.mutex);
                    --pool.busy;
                }
                pool.finished.notify_all();
            }
        });
    }
}

BlockCompressor::~BlockCompressor()
{
    {
        std::lock_guard<std::mutex> lock(pool_->mutex);
        pool_->stop = true;
    }
    pool_->wake.notify_all();
    for (std::thread &t : pool_->threads)
        t.join();
}

bool BlockCompressor::compress(const char *data, int size, QByteArray &out)
{
    return compressors_.front()->compress(data, size, out);
}

void BlockCompressor::compressAll(std::vector<CompressedBlock> &blocks)
{
    Pool &pool = *pool_;
    if (blocks.size() < 2 || pool.threads.empty()) {
        for (CompressedBlock &b : blocks)
            compressBlock(*compressors_.front(), b);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(pool.mutex);
        pool.blocks = &blocks;
        pool.next.store(0);
        ++pool.generation;
    }
    pool.wake.notify_all();
    for (size_t i = pool.next.fetch_add(1); i < blocks.size(); i = pool.next.fetch_add(1))
        compressBlock(*compressors_.front(), blocks[i]);
    // Every block is taken; wait only for those a helper is still on. A helper that wakes later finds
    // nothing left (or the next batch, published under the lock it must take first).
    std::unique_lock<std::mutex> lock(pool.mutex);
    pool.finished.wait(lock, [&]() { return pool.busy == 0; });
    pool.blocks = nullptr;
}

struct BlockExpander::State {
    libdeflate_decompressor *handle = libdeflate_alloc_decompressor();
    ~State()
    {
        if (handle)
            libdeflate_free_decompressor(handle);
    }
};

BlockExpander::BlockExpander() : state_(std::make_unique<State>()) {}

BlockExpander::~BlockExpander() = default;

bool BlockExpander::expand(const char *data, int size, QByteArray &out)
{
    if (!state_->handle || size < 0)
        return false;
    out.resize(archive::BlockSize);
    size_t in = 0, produced = 0;
    // Bytes after the end of the stream are ignored, as a zlib inflate to the finish ignores them.
    if (libdeflate_zlib_decompress_ex(state_->handle, data, size_t(size), out.data(), size_t(out.size()), &in, &produced)
        != LIBDEFLATE_SUCCESS)
        return false;
    out.resize(qsizetype(produced));
    return true;
}

} // namespace tav
