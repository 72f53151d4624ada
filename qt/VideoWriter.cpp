// [SECTION] The frame queue and its encoding thread
// [SECTION] H.264 in MP4 (FFmpeg's libavcodec, libavformat, libswscale)
// [SECTION] PNG sequence (Qt's encoder)
// [SECTION] Opening
#include "qt/VideoWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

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

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kQueuedFrames = 4;  // frames waiting for the encoder at most

std::string AvError(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buf, sizeof buf);
    return buf;
}

// Where a sink writes: what it is told to make, and how it tidies up after itself.
class Sink {
public:
    virtual ~Sink() = default;
    virtual bool Write(const RgbaImage& frame, std::string& error) = 0;
    virtual bool Close(std::string& error) = 0;  // the output complete and in its place
    virtual void Discard() = 0;                   // everything written so far removed
    virtual const std::string& Temporary() const { return kNoTemporary; }  // where it writes until closed

private:
    static inline const std::string kNoTemporary;
};

//-----------------------------------------------------------------------------
// [SECTION] The frame queue and its encoding thread
//-----------------------------------------------------------------------------

class ThreadedWriter : public VideoWriter {
public:
    ThreadedWriter(std::unique_ptr<Sink> sink, int width, int height)
        : sink_(std::move(sink)), width_(width), height_(height), worker_([this] { Work(); }) {}

    ~ThreadedWriter() override {
        if (!done_) Cancel();
    }

    bool Add(RgbaImage frame, std::string& error) override {
        if (frame.Width != width_ || frame.Height != height_ ||
            frame.Pixels.size() != static_cast<std::size_t>(width_) * height_ * 4) {
            error = "a frame of " + std::to_string(frame.Width) + "x" + std::to_string(frame.Height) +
                    " in a recording of " + std::to_string(width_) + "x" + std::to_string(height_);
            return false;
        }
        std::unique_lock lock(mutex_);
        room_.wait(lock, [this] { return queue_.size() < kQueuedFrames || failed_; });
        if (failed_) {
            error = error_;
            return false;
        }
        queue_.push_back(std::move(frame));
        ready_.notify_one();
        return true;
    }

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

    void Cancel() override {
        Stop(true);
        done_ = true;
        sink_->Discard();
    }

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
                if (queue_.empty() || dropping_) return;
                frame = std::move(queue_.front());
                queue_.pop_front();
                room_.notify_one();
            }
            std::string why;
            const bool ok = sink_->Write(frame, why);
            std::lock_guard lock(mutex_);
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
            std::lock_guard lock(mutex_);
            stopping_ = true;
            dropping_ = drop;
            if (drop) queue_.clear();
        }
        ready_.notify_all();
        room_.notify_all();
        if (worker_.joinable()) worker_.join();
    }

    std::unique_ptr<Sink> sink_;
    const int width_, height_;
    mutable std::mutex mutex_;
    std::condition_variable ready_, room_;
    std::deque<RgbaImage> queue_;
    bool stopping_ = false, dropping_ = false, failed_ = false, done_ = false;
    std::string error_;
    int written_ = 0;
    std::thread worker_;  // last: it starts once everything above is ready
};

//-----------------------------------------------------------------------------
// [SECTION] H.264 in MP4
//-----------------------------------------------------------------------------

class Mp4Sink : public Sink {
public:
    ~Mp4Sink() override { Free(); }

    bool Open(const VideoOptions& o, std::string& error) {
        final_ = o.Path;
        av_log_set_level(AV_LOG_ERROR);  // the libraries' chatter stays off the user's terminal
        const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_H264);
        if (!codec) {
            error = "this machine's FFmpeg libraries have no H.264 encoder; record a PNG sequence instead (OUT/)";
            return false;
        }
        // A temporary of this recording's own: two recordings to one name never share it.
        // The muxer opens it again by this name to move the index to the front.
        if (std::string e = io::MakeTemporary(o.Path, temp_); !e.empty()) {
            error = e;
            return false;
        }
        int err = avformat_alloc_output_context2(&format_, nullptr, "mp4", ("file:" + temp_).c_str());
        if (err < 0 || !format_) {
            error = "the MP4 container is missing from this machine's FFmpeg libraries: " + AvError(err);
            return false;
        }
        codec_ = avcodec_alloc_context3(codec);
        codec_->width = o.Width;
        codec_->height = o.Height;
        codec_->time_base = {1, o.Fps};
        codec_->framerate = {o.Fps, 1};
        codec_->pix_fmt = AV_PIX_FMT_YUV420P;  // what every player plays
        codec_->gop_size = 2 * o.Fps;
        codec_->thread_count = 1;  // one thread beside the renderer's: the two overlap
        if (format_->oformat->flags & AVFMT_GLOBALHEADER) codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        // x264's own settings; another H.264 encoder ignores them.
        av_opt_set(codec_->priv_data, "preset", "veryfast", 0);
        av_opt_set(codec_->priv_data, "crf", "20", 0);
        if ((err = avcodec_open2(codec_, codec, nullptr)) < 0) {
            error = std::string("the H.264 encoder ") + codec->name + " refused " + std::to_string(o.Width) + "x" +
                    std::to_string(o.Height) + " at " + std::to_string(o.Fps) + " frames a second: " + AvError(err);
            return false;
        }
        stream_ = avformat_new_stream(format_, nullptr);
        stream_->time_base = codec_->time_base;
        avcodec_parameters_from_context(stream_->codecpar, codec_);
        if ((err = avio_open(&format_->pb, format_->url, AVIO_FLAG_WRITE)) < 0) {
            error = "cannot write " + final_ + ": " + AvError(err) + " (choose a folder that exists and may be written to)";
            return false;
        }
        opened_ = true;
        AVDictionary* muxing = nullptr;
        av_dict_set(&muxing, "movflags", "+faststart", 0);  // the index first: players start at once
        err = avformat_write_header(format_, &muxing);
        av_dict_free(&muxing);
        if (err < 0) {
            error = "cannot write " + final_ + ": " + AvError(err);
            return false;
        }
        frame_ = av_frame_alloc();
        frame_->format = codec_->pix_fmt;
        frame_->width = o.Width;
        frame_->height = o.Height;
        if (av_frame_get_buffer(frame_, 0) < 0) {
            error = "out of memory for a " + std::to_string(o.Width) + "x" + std::to_string(o.Height) + " frame";
            return false;
        }
        scale_ = sws_getContext(o.Width, o.Height, AV_PIX_FMT_RGBA, o.Width, o.Height, AV_PIX_FMT_YUV420P,
                                SWS_BICUBIC, nullptr, nullptr, nullptr);
        packet_ = av_packet_alloc();
        return scale_ && packet_;
    }

    bool Write(const RgbaImage& image, std::string& error) override {
        if (av_frame_make_writable(frame_) < 0) return Failed("out of memory", error);
        const std::uint8_t* source[1] = {image.Pixels.data()};
        const int stride[1] = {image.Width * 4};
        sws_scale(scale_, source, stride, 0, image.Height, frame_->data, frame_->linesize);
        frame_->pts = next_++;
        return Send(frame_, error);
    }

    bool Close(std::string& error) override {
        if (!Send(nullptr, error)) return false;  // the encoder's delayed frames
        const int err = av_write_trailer(format_);
        if (err < 0) return Failed(AvError(err), error);
        avio_closep(&format_->pb);
        opened_ = false;
        Free();
        std::string e = io::CommitTemporary(temp_, final_);
        temp_.clear();  // renamed, or removed by the failed commit
        if (!e.empty()) {
            error = e;
            return false;
        }
        return true;
    }

    void Discard() override {
        Free();
        if (!temp_.empty()) ::unlink(temp_.c_str());
        temp_.clear();
    }

    const std::string& Temporary() const override { return temp_; }

private:
    bool Send(const AVFrame* frame, std::string& error) {
        int err = avcodec_send_frame(codec_, frame);
        if (err < 0) return Failed(AvError(err), error);
        for (;;) {
            err = avcodec_receive_packet(codec_, packet_);
            if (err == AVERROR(EAGAIN) || err == AVERROR_EOF) return true;
            if (err < 0) return Failed(AvError(err), error);
            // Every frame lasts one frame's time; the last one too, or players cut it off.
            if (packet_->duration == 0) packet_->duration = 1;
            av_packet_rescale_ts(packet_, codec_->time_base, stream_->time_base);
            packet_->stream_index = stream_->index;
            err = av_interleaved_write_frame(format_, packet_);  // takes the packet's data
            if (err < 0) return Failed(AvError(err), error);
        }
    }

    bool Failed(const std::string& why, std::string& error) const {
        error = "cannot write " + final_ + ": " + why;
        return false;
    }

    void Free() {
        if (format_ && opened_) avio_closep(&format_->pb);
        opened_ = false;
        sws_freeContext(scale_);
        scale_ = nullptr;
        av_packet_free(&packet_);
        av_frame_free(&frame_);
        avcodec_free_context(&codec_);
        avformat_free_context(format_);
        format_ = nullptr;
        stream_ = nullptr;
    }

    std::string final_, temp_;
    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVStream* stream_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    SwsContext* scale_ = nullptr;
    bool opened_ = false;
    std::int64_t next_ = 0;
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
// [SECTION] Opening
//-----------------------------------------------------------------------------

bool IsFrameFolder(const std::string& path) {
    if (!path.empty() && path.back() == '/') return true;
    std::error_code ec;
    return fs::is_directory(path, ec);
}

std::string VideoOptionsError(const VideoOptions& o) {
    const std::string size = std::to_string(o.Width) + "x" + std::to_string(o.Height);
    if (o.Width < 1 || o.Height < 1 || o.Width > 4096 || o.Height > 4096)
        return "a recording is 1x1 to 4096x4096, not " + size;
    if (o.Fps < 1 || o.Fps > 120) return "a recording takes 1 to 120 frames a second, not " + std::to_string(o.Fps);
    if (IsFrameFolder(o.Path)) return {};
    if (fs::path(o.Path).extension() != ".mp4")
        return "a recording is written as OUT.mp4, or as PNG frames into a folder (OUT/), not as " + o.Path;
    if (o.Width % 2 || o.Height % 2) {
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
    auto sink = std::make_unique<Mp4Sink>();
    if (!sink->Open(o, error)) {
        sink->Discard();
        return nullptr;
    }
    return std::make_unique<ThreadedWriter>(std::move(sink), o.Width, o.Height);
}

//-----------------------------------------------------------------------------
// [SECTION] Progress
//-----------------------------------------------------------------------------

namespace {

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
    const int percent = total > 0 ? static_cast<int>(done * 100 / total) : 100;
    std::string text = std::to_string(percent) + "%  " + std::to_string(done) + "/" + std::to_string(total) +
                       " frames  " + Clock(elapsed) + " elapsed";
    if (done > 0 && done < total) text += "  " + Clock(elapsed * static_cast<double>(total - done) / done) + " left";
    return text;
}
