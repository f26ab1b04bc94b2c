#pragma once

#include <QByteArray>
#include <memory>

namespace tav {

// Compresses data blocks of up to archive::BlockSize bytes, each as a complete zlib stream of its own
// (header and Adler-32), so that a damaged block does not spoil the others. The zlib state is kept between
// blocks and reset for each, which saves setting it up again every 16 KB.
class BlockCompressor {
public:
    explicit BlockCompressor(int zlibLevel);
    ~BlockCompressor();
    BlockCompressor(const BlockCompressor &) = delete;
    BlockCompressor &operator=(const BlockCompressor &) = delete;

    // Puts the compressed form of the block into out; false on a zlib error.
    bool compress(const char *data, int size, QByteArray &out);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Expands one block written by BlockCompressor; the result never exceeds archive::BlockSize bytes.
class BlockExpander {
public:
    BlockExpander();
    ~BlockExpander();
    BlockExpander(const BlockExpander &) = delete;
    BlockExpander &operator=(const BlockExpander &) = delete;

    // False when the bytes are not one complete zlib stream of at most BlockSize bytes of output.
    bool expand(const char *data, int size, QByteArray &out);

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace tav
