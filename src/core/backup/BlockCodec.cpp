#include "BlockCodec.h"

#include "BackupTypes.h"

#include <zlib.h>

namespace tav {

struct BlockCompressor::State {
    z_stream stream{};
    bool ready = false;
};

BlockCompressor::BlockCompressor(int zlibLevel) : state_(std::make_unique<State>())
{
    state_->ready = deflateInit(&state_->stream, zlibLevel) == Z_OK;
}

BlockCompressor::~BlockCompressor()
{
    if (state_->ready)
        deflateEnd(&state_->stream);
}

bool BlockCompressor::compress(const char *data, int size, QByteArray &out)
{
    z_stream &z = state_->stream;
    if (!state_->ready || deflateReset(&z) != Z_OK)
        return false;
    out.resize(int(deflateBound(&z, uLong(size))));
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
    z.avail_in = uInt(size);
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END)
        return false;
    out.resize(int(z.total_out));
    return true;
}

struct BlockExpander::State {
    z_stream stream{};
    bool ready = false;
};

BlockExpander::BlockExpander() : state_(std::make_unique<State>())
{
    state_->ready = inflateInit(&state_->stream) == Z_OK;
}

BlockExpander::~BlockExpander()
{
    if (state_->ready)
        inflateEnd(&state_->stream);
}

bool BlockExpander::expand(const char *data, int size, QByteArray &out)
{
    z_stream &z = state_->stream;
    if (!state_->ready || inflateReset(&z) != Z_OK)
        return false;
    out.resize(archive::BlockSize);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
    z.avail_in = uInt(size);
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    if (inflate(&z, Z_FINISH) != Z_STREAM_END)
        return false;
    out.resize(int(z.total_out));
    return true;
}

} // namespace tav
