// [SECTION] The frame queue and its encoding thread
// [SECTION] PNG sequence (Qt's encoder)
// [SECTION] The H.264 module, loaded at the first MP4
// [SECTION] Opening
#include "qt/VideoWriter.h"

#include <dlfcn.h>
#include <unistd.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "io/File.h"
#include "qt/PngImage.h"
#include "qt/VideoSink.h"

namespace fs = std::filesystem;

namespace {

// At 4096x4096 a frame takes 64 MiB, so a full queue holds 256 MiB, besides the frame being
// encoded.
constexpr std::size_t kQueuedFrames = 4;  // frames waiting for the encoder at most

using video::Sink;

//-----------------------------------------------------------------------------
// [SECTION] The frame queue and its encoding thread
//-----------------------------------------------------------------------------

class ThreadedWriter : public VideoWriter {
public:
    // The sink must already be open, because the worker may use it as soon as the constructor has
    // run.
    ThreadedWriter(std::unique_ptr<Sink> sink, int width, int height)
        : sink_(std::move(sink)), width_(width), height_(height), worker_([this] { Work(); }) {}

    // Destroying a thread that is still joinable ends the program, so a writer that was neither
    // finished nor cancelled is cancelled here. After a Finish, done_ keeps the completed output
    // from being discarded.
    ~ThreadedWriter() override {
        if (!done_) Cancel();
    }

    // True means the frame is queued, not that it is written; a write error comes back from a
    // later Add or from Finish. The byte count is checked because the MP4 sink reads Width * 4 *
    // Height bytes unchecked: 3,686,400 for 1280x720.
    bool Add(RgbaImage frame, std::string& error) override {
        if (frame.Width != width_ || frame.Height != height_ ||
            frame.Pixels.size() != static_cast<std::size_t>(width_) * height_ * 4) {
            error = "a frame of " + std::to_string(frame.Width) + "x" + std::to_string(frame.Height) +
                    " in a recording of " + std::to_string(width_) + "x" + std::to_string(height_);
            return false;
        }
        std::unique_lock lock(mutex_);
        // A full queue blocks the caller until the encoder catches up. failed_ has to be part of
        // the condition, since a worker that has given up will never make room again.
        room_.wait(lock, [this] { return queue_.size() < kQueuedFrames || failed_; });
        if (failed_) {
            error = error_;
            return false;
        }
        queue_.push_back(std::move(frame));
        ready_.notify_one();
        return true;
    }

    // Lets the worker write all queued frames and joins it, after which failed_ and error_ can be
    // read without the mutex. The output is put in place only when no frame failed.
    bool Finish(std::string& error) override {
        Stop(false);
        done_ = true;
        if (failed_) {
            sink_->Discard();
            error = error_;
            return false;
        }
        if (!sink_->Close(error)) {
            sink_->Discard();
            return false;
        }
        return true;
    }

    // Stop has to come first: the worker may be in the middle of a Write, and the sink must not be
    // torn down under it. Queued frames are dropped, but the one being written is waited for.
    void Cancel() override {
        Stop(true);
        done_ = true;
        sink_->Discard();
    }

    // Counts the frames the sink has accepted, so it lags behind the number of successful Adds
    // while frames are queued.
    int FramesWritten() const override {
        std::lock_guard lock(mutex_);
        return written_;
    }

    const std::string& Temporary() const override { return sink_->Temporary(); }

private:
    void Work() {
        for (;;) {
            RgbaImage frame;
            {
                std::unique_lock lock(mutex_);
                ready_.wait(lock, [this] { return !queue_.empty() || stopping_; });
                // Stopping alone does not end the loop: with three frames queued, Finish still
                // gets three writes before the queue is empty. Only dropping_ leaves at once.
                if (queue_.empty() || dropping_) return;
                frame = std::move(queue_.front());
                queue_.pop_front();
                room_.notify_one();
            }
            std::string why;
            // Encoding happens outside the lock, so the renderer can add frames meanwhile.
            const bool ok = sink_->Write(frame, why);
            std::lock_guard lock(mutex_);
            // The first failure is final: the error is kept for the caller, the queue is emptied
            // and a waiting Add is woken to report it.
            if (!ok) {
                failed_ = true;
                error_ = why;
                queue_.clear();
                room_.notify_all();
                return;
            }
            ++written_;
        }
    }

    // Lets the thread finish what is queued (or drop it) and waits for it.
    void Stop(bool drop) {
        {
            // The flags change under the mutex; otherwise the worker could test them, miss the
            // notification and sleep on while join waits for it.
            std::lock_guard lock(mutex_);
            stopping_ = true;
            dropping_ = drop;
            if (drop) queue_.clear();
        }
        ready_.notify_all();
        room_.notify_all();
        // A second call, as when Cancel follows a failed Finish, finds the thread already joined.
        if (worker_.joinable()) worker_.join();
    }

    std::unique_ptr<Sink> sink_;
    const int width_, height_;
    mutable std::mutex mutex_;
    // The worker waits on ready_ for a frame or a stop; Add waits on room_ for space or a failure.
    std::condition_variable ready_, room_;
    std::deque<RgbaImage> queue_;
    bool stopping_ = false, dropping_ = false, failed_ = false, done_ = false;
    std::string error_;
    int written_ = 0;
    std::thread worker_;  // last: it starts once everything above is ready
};

//-----------------------------------------------------------------------------
// [SECTION] PNG sequence
//-----------------------------------------------------------------------------

class PngSequenceSink : public Sink {
public:
    ~PngSequenceSink() override {
        if (lock_ >= 0) ::close(lock_);
    }

    bool Open(const VideoOptions& o, std::string& error) {
        folder_ = fs::path(o.Path);
        std::error_code ec;
        const bool existed = fs::exists(folder_, ec);
        if (existed && !fs::is_directory(folder_, ec)) {
            error = "cannot write frames into " + o.Path + ": it is a file, not a folder";
            return false;
        }
        if (!existed) {
            // Every folder made here goes again with a recording that does not finish; one
            // that another recording made at the same moment is not ours to remove.
            std::vector<fs::path> missing;
            for (fs::path p = folder_.lexically_normal(); !p.empty() && !fs::exists(p, ec); p = p.parent_path()) {
                if (!p.filename().empty()) missing.push_back(p);  // not the trailing '/' of OUT/
                if (p == p.parent_path()) break;
            }
            for (auto p = missing.rbegin(); p != missing.rend(); ++p) {
                if (::mkdir(p->c_str(), 0777) == 0) {
                    created_.insert(created_.begin(), *p);
                    continue;
                }
                const int e = errno;
                if (e != EEXIST || !fs::is_directory(*p, ec)) {
                    error = "cannot make the folder " + o.Path + ": " + io::Reason(e == EEXIST ? ENOTDIR : e);
                    Discard();
                    return false;
                }
            }
        }
        // One recording at a time in a folder: a second one would mix its frames with ours.
        lock_ = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (lock_ < 0 || ::flock(lock_, LOCK_EX | LOCK_NB) != 0) {
            const int e = errno;
            if (lock_ >= 0) created_.clear();  // the other recording writes into them now
            error = "cannot write frames into " + o.Path + ": " +
                    (lock_ >= 0 && e == EWOULDBLOCK ? std::string("another recording is writing frames into it")
                                                    : io::Reason(e)) +
                    "; choose another folder";
            Discard();
            return false;
        }
        if (existed) {
            for (const auto& entry : fs::directory_iterator(folder_, ec)) {
                const std::string name = entry.path().filename().string();
                if (name.rfind("frame-", 0) == 0 && entry.path().extension() == ".png") {
                    error = o.Path + " already holds frame-*.png files of another recording; choose an empty folder";
                    Discard();
                    return false;
                }
            }
        }
        // A folder that cannot be written to fails now, not at the first frame, and says why.
        if (std::string e = io::CheckWritable((folder_ / "frame-000000.png").string()); !e.empty()) {
            error = e;
            Discard();
            return false;
        }
        return true;
    }

    bool Write(const RgbaImage& image, std::string& error) override {
        std::string png;
        if (!EncodePng(image, png)) return Failed("the PNG encoder failed", error);
        char name[32];
        std::snprintf(name, sizeof name, "frame-%06d.png", static_cast<int>(written_.size()));
        const fs::path file = folder_ / name;
        // Whole or not at all, each frame; a failure names the frame and says why. The
        // frames reach the disk together as the recording closes (a sync each would cost
        // a tenth of the recording's time).
        if (std::string e = io::WriteFile(file.string(), png, io::Sync::No); !e.empty()) return Failed(e, error);
        written_.push_back(file);
        return true;
    }

    bool Close(std::string& error) override {
        const bool synced = ::syncfs(lock_) == 0;
        const int e = errno;
        ::close(std::exchange(lock_, -1));
        if (!synced) return Failed("cannot write frames into " + folder_.string() + ": " + io::Reason(e), error);
        return true;
    }

    void Discard() override {
        std::error_code ec;
        for (const fs::path& f : written_) fs::remove(f, ec);
        written_.clear();
        if (lock_ >= 0) ::close(std::exchange(lock_, -1));
        for (const fs::path& d : created_) fs::remove(d, ec);  // only when empty, and only ours, deepest first
        created_.clear();
    }

private:
    static bool Failed(const std::string& why, std::string& error) {
        error = why;
        return false;
    }
    fs::path folder_;
    std::vector<fs::path> created_;  // the folders this recording made, deepest first
    int lock_ = -1;                  // the folder, locked while frames go into it
    std::vector<fs::path> written_;
};

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] The H.264 module, loaded at the first MP4
//-----------------------------------------------------------------------------

namespace {

// Where the module is looked for, in order: the file KELVORIN_VIDEO_MODULE names (and
// nothing else then: a test or an unusual install means that one), beside the program (the
// build tree), and where the install puts it, relative to the program so that any prefix
// works (KELVORIN_VIDEO_MODULE_DIR, from the build).
std::vector<fs::path> ModuleCandidates() {
    if (const char* given = ::secure_getenv("KELVORIN_VIDEO_MODULE"); given && *given) return {fs::path(given)};
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    const fs::path here = program.parent_path();
    return {here / video::kModuleFile, (here / KELVORIN_VIDEO_MODULE_DIR / video::kModuleFile).lexically_normal()};
}

std::string Listed(const std::vector<fs::path>& files) {
    std::string out;
    for (const fs::path& f : files) out += (out.empty() ? "" : ", ") + f.string();
    return out.empty() ? "(the program's own folder is unknown)" : out;
}

constexpr const char* kInstead = "; or record PNG frames instead (OUT/)";

// The module, loaded once and kept: FFmpeg's libraries are not made to be unloaded, and a
// second recording in the same process should not pay for the load again. A failure is not
// kept, so a library installed meanwhile is found at the next try.
const video::Module* LoadModule(std::string& error) {
    static std::mutex mutex;
    static const video::Module* loaded = nullptr;
    std::lock_guard lock(mutex);
    if (loaded) return loaded;
    const std::vector<fs::path> candidates = ModuleCandidates();
    for (const fs::path& file : candidates) {
        std::error_code ec;
        if (!fs::exists(file, ec)) continue;
        void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            // The usual cause is a library the module needs: dlerror names it.
            const char* why = ::dlerror();
            error = "an MP4 recording needs FFmpeg's libraries, and " + file.string() +
                    " cannot be loaded: " + (why ? why : "unknown error") +
                    "; install libavcodec, libavformat, libswscale and libavutil (Debian 12: sudo apt install "
                    "libavcodec59 libavformat59 libswscale6 libavutil57)" +
                    kInstead;
            return nullptr;
        }
        const auto entry = reinterpret_cast<video::ModuleEntry>(::dlsym(handle, video::kModuleEntry));
        const video::Module* module = entry ? entry() : nullptr;
        if (!module || std::string(module->Version) != KELVORIN_VIDEO_MODULE_VERSION) {
            error = file.string() + " is not the video module of Kelvorin " KELVORIN_VIDEO_MODULE_VERSION +
                    std::string(module ? std::string(" (it is version ") + module->Version + ")" : "") +
                    ": install the program and its module from one build" + kInstead;
            ::dlclose(handle);
            return nullptr;
        }
        loaded = module;
        return loaded;
    }
    error = std::string("an MP4 recording needs Kelvorin's video module ") + video::kModuleFile +
            ", found in none of: " + Listed(candidates) + "; reinstall Kelvorin" + kInstead;
    return nullptr;
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Opening
//-----------------------------------------------------------------------------

bool IsFrameFolder(const std::string& path) {
    // The slash decides even when the folder does not exist yet. Without one, only an existing
    // folder counts, so a new name such as out is taken for a file and refused for lacking .mp4.
    if (!path.empty() && path.back() == '/') return true;
    std::error_code ec;
    return fs::is_directory(path, ec);
}

// An empty result means the options can be recorded. Folders return before the last two tests, as
// the .mp4 ending and even sides concern H.264 only; the ending is case-sensitive.
std::string VideoOptionsError(const VideoOptions& o) {
    const std::string size = std::to_string(o.Width) + "x" + std::to_string(o.Height);
    if (o.Width < 1 || o.Height < 1 || o.Width > 4096 || o.Height > 4096)
        return "a recording is 1x1 to 4096x4096, not " + size;
    if (o.Fps < 1 || o.Fps > 120) return "a recording takes 1 to 120 frames a second, not " + std::to_string(o.Fps);
    if (IsFrameFolder(o.Path)) return {};
    if (fs::path(o.Path).extension() != ".mp4")
        return "a recording is written as OUT.mp4, or as PNG frames into a folder (OUT/), not as " + o.Path;
    if (o.Width % 2 || o.Height % 2) {
        // Rounds down to an even number, but never to 0: 641x1 gets the suggestion 640x2.
        const auto even = [](int n) { return std::to_string(n > 1 ? n & ~1 : 2); };
        return "an H.264 video needs an even width and height, not " + size + ": " + even(o.Width) + "x" +
               even(o.Height) + " would do (PNG frames take any size)";
    }
    return {};
}

std::unique_ptr<VideoWriter> VideoWriter::Open(const VideoOptions& o, std::string& error) {
    if (std::string why = VideoOptionsError(o); !why.empty()) {
        error = std::move(why);
        return nullptr;
    }
    if (IsFrameFolder(o.Path)) {
        auto sink = std::make_unique<PngSequenceSink>();
        if (!sink->Open(o, error)) return nullptr;
        return std::make_unique<ThreadedWriter>(std::move(sink), o.Width, o.Height);
    }
    const video::Module* module = LoadModule(error);
    if (!module) return nullptr;
    std::unique_ptr<Sink> sink(module->OpenMp4(o, error));
    if (!sink) return nullptr;
    return std::make_unique<ThreadedWriter>(std::move(sink), o.Width, o.Height);
}

//-----------------------------------------------------------------------------
// [SECTION] Progress
//-----------------------------------------------------------------------------

namespace {

// Rounds to the nearest second before splitting: 59.6 gives 1:00, and 3725 gives 1:02:05.
std::string Clock(double seconds) {
    const auto s = static_cast<long long>(seconds + 0.5);
    char text[32];
    if (s >= 3600) {
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    } else {
        std::snprintf(text, sizeof text, "%lld:%02lld", s / 60, s % 60);
    }
    return text;
}

}  // namespace

std::string ProgressText(std::int64_t done, std::int64_t total, double elapsed) {
    // The division rounds down, so 249 of 250 frames is 99% and 100% appears only when all are
    // done. A total of 0 counts as complete.
    const int percent = total > 0 ? static_cast<int>(done * 100 / total) : 100;
    std::string text = std::to_string(percent) + "%  " + std::to_string(done) + "/" + std::to_string(total) +
                       " frames  " + Clock(elapsed) + " elapsed";
    // Assumes the remaining frames take as long on average as those done: 50 of 250 after 10 s
    // leaves 10 * 200 / 50 = 40 s. Before the first frame there is no average to go by, and the
    // test also avoids dividing by 0.
    if (done > 0 && done < total) text += "  " + Clock(elapsed * static_cast<double>(total - done) / done) + " left";
    return text;
}
