#include "BlockCodec.h"

#include "BackupTypes.h"

#include <libdeflate.h>

#include <algorithm>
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

BlockCompressor::BlockCompressor(int zlibLevel, int threads)
{
    // The zlib levels: 0 stores, 1 fastest ... 9 smallest, -1 the default (6).
    const int level = zlibLevel == -1 ? 6 : (zlibLevel >= 0 && zlibLevel <= 9 ? zlibLevel : -1);
    if (threads <= 0)
        threads = int(std::max(1u, std::thread::hardware_concurrency()));
    for (int t = 0; t < threads; ++t)
        compressors_.push_back(std::make_unique<Compressor>(level < 0 ? 13 : level)); // 13: no compressor
}

BlockCompressor::~BlockCompressor() = default;

bool BlockCompressor::compress(const char *data, int size, QByteArray &out)
{
    return compressors_.front()->compress(data, size, out);
}

void BlockCompressor::compressAll(std::vector<CompressedBlock> &blocks)
{
    auto work = [&blocks, this](size_t thread) {
        Compressor &c = *compressors_[thread];
        for (size_t i = thread; i < blocks.size(); i += compressors_.size()) {
            CompressedBlock &b = blocks[i];
            if (b.state == CompressedBlock::State::Compressed
                && !c.compress(b.source.constData(), int(b.source.size()), b.compressed))
                b.state = CompressedBlock::State::CompressionFailed;
        }
    };
    const size_t helpers = std::min(compressors_.size(), blocks.size()) - (blocks.empty() ? 0 : 1);
    std::vector<std::thread> running;
    for (size_t t = 1; t <= helpers; ++t)
        running.emplace_back(work, t);
    work(0);
    for (std::thread &t : running)
        t.join();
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
