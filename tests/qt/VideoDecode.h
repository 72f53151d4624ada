// A recording read back through the same FFmpeg libraries that wrote it: its frame count,
// size, duration and chosen pictures, and how far two pictures are apart.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "gl/ReadBack.h"

struct Decoded {
    int frames = 0;
    int width = 0, height = 0;
    double seconds = 0;     // the stream's duration
    std::string codec;
    RgbaImage first;        // the first picture, back in RGBA
    std::map<int, RgbaImage> kept;  // the pictures asked for, by frame number
};

inline Decoded Decode(const std::string& file, const std::vector<int>& keep = {}) {
    Decoded d;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, file.c_str(), nullptr, nullptr) < 0) return d;
    avformat_find_stream_info(format, nullptr);
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0) {
        avformat_close_input(&format);
        return d;
    }
    AVStream* stream = format->streams[index];
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(ctx, stream->codecpar);
    avcodec_open2(ctx, codec, nullptr);
    d.codec = codec->name;
    d.width = ctx->width;
    d.height = ctx->height;
    d.seconds = stream->duration * av_q2d(stream->time_base);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    auto drain = [&] {
        while (avcodec_receive_frame(ctx, frame) == 0) {
            const int number = d.frames++;
            if (number != 0 && std::find(keep.begin(), keep.end(), number) == keep.end()) continue;
            RgbaImage picture;
            picture.Width = frame->width;
            picture.Height = frame->height;
            picture.Pixels.resize(static_cast<std::size_t>(frame->width) * frame->height * 4);
            SwsContext* sws = sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                             frame->width, frame->height, AV_PIX_FMT_RGBA, SWS_BICUBIC, nullptr,
                                             nullptr, nullptr);
            std::uint8_t* out[1] = {picture.Pixels.data()};
            const int stride[1] = {frame->width * 4};
            sws_scale(sws, frame->data, frame->linesize, 0, frame->height, out, stride);
            sws_freeContext(sws);
            if (number == 0) d.first = picture;
            d.kept[number] = std::move(picture);
        }
    };
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == index) {
            avcodec_send_packet(ctx, packet);
            drain();
        }
        av_packet_unref(packet);
    }
    avcodec_send_packet(ctx, nullptr);
    drain();
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&ctx);
    avformat_close_input(&format);
    return d;
}

// The largest difference of one colour channel between two pictures of one size.
inline int MaxDifference(const RgbaImage& a, const RgbaImage& b) {
    int worst = 0;
    for (std::size_t i = 0; i < a.Pixels.size(); ++i) {
        if (i % 4 == 3) continue;
        worst = std::max(worst, std::abs(a.Pixels[i] - b.Pixels[i]));
    }
    return worst;
}

// The mean difference of the colour channels between two pictures of one size.
inline double MeanDifference(const RgbaImage& a, const RgbaImage& b) {
    double sum = 0;
    std::size_t n = 0;
    for (std::size_t i = 0; i < a.Pixels.size(); ++i) {
        if (i % 4 == 3) continue;
        sum += std::abs(a.Pixels[i] - b.Pixels[i]);
        ++n;
    }
    return n ? sum / n : 0;
}
