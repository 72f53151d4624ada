// The H.264 encoder as a module of its own (kelvorin-video.so), so that only a program
// that records an MP4 loads FFmpeg's libraries: qt/VideoSink.h says why and how.
// [SECTION] H.264 in MP4 (FFmpeg's libavcodec, libavformat, libswscale)
// [SECTION] The module's entry
#include "qt/VideoSink.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <unistd.h>

#include <cstdint>

#include "io/File.h"
#include "qt/VideoWriter.h"


namespace {

using video::Sink;

std::string AvError(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buf, sizeof buf);
    return buf;
}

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

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] The module's entry
//-----------------------------------------------------------------------------

namespace {

Sink* OpenMp4(const VideoOptions& o, std::string& error) {
    auto sink = std::make_unique<Mp4Sink>();
    if (!sink->Open(o, error)) {
        sink->Discard();
        return nullptr;
    }
    return sink.release();
}

constexpr video::Module kModule = {KELVORIN_VIDEO_MODULE_VERSION, OpenMp4};

}  // namespace

extern "C" __attribute__((visibility("default"))) const video::Module* kelvorin_video_module() { return &kModule; }
