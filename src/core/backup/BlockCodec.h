#pragma once

#include <QByteArray>
#include <memory>
#include <vector>

namespace tav {

// One data block of a file on its way into the archive: the bytes read and their compressed form.
struct CompressedBlock {
    enum class State { Compressed, ReadFailed, FileEnded, CompressionFailed };
    State state = State::Compressed;
    QByteArray source;     // up to archive::BlockSize bytes of the file
    QByteArray compressed; // one complete zlib stream (header and Adler-32) of source
};

// Compresses data blocks of up to archive::BlockSize bytes, each as a complete zlib stream of its own, so
// that a damaged block does not spoil the others. Blocks of a batch are compressed on all cores (one
// compressor per thread; the calling thread works too and never waits for a helper that has not started,
// so a busy machine costs no more than compressing alone); the output is what any inflate reads.
class BlockCompressor {
public:
    // threads 0: as many as the machine has cores.
    explicit BlockCompressor(int zlibLevel, int threads = 0);
    ~BlockCompressor();
    BlockCompressor(const BlockCompressor &) = delete;
    BlockCompressor &operator=(const BlockCompressor &) = delete;

    int threads() const { return int(compressors_.size()); }
    // Puts the compressed form of the block into out; false when the level is not one of 0 to 9.
    bool compress(const char *data, int size, QByteArray &out);
    // Compresses the source of every block in State::Compressed; a block that fails is marked
    // State::CompressionFailed.
    void compressAll(std::vector<CompressedBlock> &blocks);

private:
    struct Compressor;
    struct Pool;
    std::vector<std::unique_ptr<Compressor>> compressors_;
    std::unique_ptr<Pool> pool_; // the helper threads, started once
};

// Expands one block written by BlockCompressor (or by any zlib deflate); the result never exceeds
// archive::BlockSize bytes.
class BlockExpander {
public:
    BlockExpander();
    ~BlockExpander();
    BlockExpander(const BlockExpander &) = delete;
    BlockExpander &operator=(const BlockExpander &) = delete;

    // False when the bytes do not begin with one complete zlib stream of at most BlockSize bytes of output.
    bool expand(const char *data, int size, QByteArray &out);

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace tav
