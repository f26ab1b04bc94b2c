#include "RestoreWriter.h"

#include "BackupTypes.h"
#include "BlockCodec.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace tav {

namespace {

// What is held in memory at once: jobs given and not taken back, and their compressed bytes.
constexpr size_t MaxJobs = 64;
constexpr qint64 MaxHeldBytes = 32 * 1024 * 1024;

bool writeAll(int fd, const char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

} // namespace

void RestoreJob::add(QByteArray bytes, bool compressed)
{
    blockBytes += bytes.size();
    blocks.push_back({std::move(bytes), compressed});
}

int RestoreJob::writeBlocks(BlockExpander &expander, QByteArray &buffer)
{
    written = 0;
    for (const Block &b : blocks) {
        if (error)
            break;
        const QByteArray *data = &b.bytes;
        if (b.compressed) {
            if (!expander.expand(b.bytes.constData(), int(b.bytes.size()), buffer)) {
                error = beCompression;
                break;
            }
            data = &buffer;
        }
        if (!writeAll(staged->descriptor(), data->constData(), data->size())) {
            error = beReadFile;
            break;
        }
        written += data->size();
    }
    blocks.clear();
    blockBytes = 0;
    return error;
}

struct RestoreWriter::Pool {
    struct Entry {
        std::unique_ptr<RestoreJob> job;
        qint64 bytes = 0;   // the compressed bytes it held when given
        bool taken = false; // by a helper
        bool done = false;
    };
    mutable std::mutex mutex;
    std::condition_variable work; // a job given, or the end
    std::condition_variable done; // a job written
    std::deque<Entry> jobs;       // in the order given
    qint64 heldBytes = 0;
    bool stop = false;
    std::vector<std::thread> threads;
};

RestoreWriter::RestoreWriter(int threads) : pool_(std::make_unique<Pool>())
{
    if (threads <= 0)
        threads = int(std::max(1u, std::thread::hardware_concurrency()));
    for (int t = 0; t < threads; ++t) {
        pool_->threads.emplace_back([this]() {
            Pool &pool = *pool_;
            BlockExpander expander;
            QByteArray buffer;
            std::unique_lock<std::mutex> lock(pool.mutex);
            for (;;) {
                auto it = pool.jobs.end();
                pool.work.wait(lock, [&]() {
                    it = std::find_if(pool.jobs.begin(), pool.jobs.end(), [](const Pool::Entry &e) { return !e.taken; });
                    return pool.stop || it != pool.jobs.end();
                });
                if (it == pool.jobs.end())
                    return; // stopped with nothing left to write
                it->taken = true;
                RestoreJob *job = it->job.get();
                lock.unlock();
                job->writeBlocks(expander, buffer);
                // Starts the writeback here rather than on the thread that reads the archive.
                if (!job->error)
                    job->staged->startWriteback();
                lock.lock();
                // The deque may have moved its entries meanwhile: the job is found again.
                for (Pool::Entry &e : pool.jobs)
                    if (e.job.get() == job) {
                        e.done = true;
                        pool.heldBytes -= e.bytes;
                    }
                pool.done.notify_all();
            }
        });
    }
}

RestoreWriter::~RestoreWriter()
{
    {
        std::lock_guard<std::mutex> lock(pool_->mutex);
        pool_->stop = true;
    }
    pool_->work.notify_all();
    for (std::thread &t : pool_->threads)
        t.join();
}

bool RestoreWriter::full() const
{
    std::lock_guard<std::mutex> lock(pool_->mutex);
    return pool_->jobs.size() >= MaxJobs || pool_->heldBytes >= MaxHeldBytes;
}

bool RestoreWriter::empty() const
{
    std::lock_guard<std::mutex> lock(pool_->mutex);
    return pool_->jobs.empty();
}

void RestoreWriter::give(std::unique_ptr<RestoreJob> job)
{
    {
        std::lock_guard<std::mutex> lock(pool_->mutex);
        const qint64 bytes = job->blockBytes;
        pool_->heldBytes += bytes;
        pool_->jobs.push_back({std::move(job), bytes, false, false});
    }
    pool_->work.notify_one();
}

std::unique_ptr<RestoreJob> RestoreWriter::take(bool wait)
{
    std::unique_lock<std::mutex> lock(pool_->mutex);
    if (pool_->jobs.empty())
        return nullptr;
    if (wait)
        pool_->done.wait(lock, [&]() { return pool_->jobs.front().done; });
    else if (!pool_->jobs.front().done)
        return nullptr;
    std::unique_ptr<RestoreJob> job = std::move(pool_->jobs.front().job);
    pool_->jobs.pop_front();
    return job;
}

bool RestoreWriter::writes(const QString &target) const
{
    std::lock_guard<std::mutex> lock(pool_->mutex);
    return std::any_of(pool_->jobs.begin(), pool_->jobs.end(),
                       [&](const Pool::Entry &e) { return e.job->staged->target() == target; });
}

} // namespace tav
