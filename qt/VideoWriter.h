// Frames into a video file: H.264 in MP4 through FFmpeg's libraries, or a numbered PNG
// sequence in a folder. Frames are handed over as they are rendered and encoded on a
// thread of its own, so rendering and encoding overlap; at most a few frames wait at any
// time, so memory stays flat however long the recording. Nothing is left behind unless
// the recording finishes: the video is written under a private temporary name beside its
// place (io/File.h: OUT.mp4.XXXXXXXX.part, never shared by two recordings) and renamed at
// the end; each PNG frame is written whole, and one recording at a time writes into a
// folder. A cancelled or failed recording removes what it wrote, and the folders it made.
// FFmpeg's libraries come in with the H.264 encoder's module at the first MP4 (qt/VideoSink.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "gl/ReadBack.h"

struct VideoOptions {
    std::string Path;  // OUT.mp4, or a folder (an existing one, or a path ending in '/') for PNGs
    int Width = 0;     // of every frame, device pixels
    int Height = 0;
    int Fps = 25;
};

// Whether a path names a PNG sequence (a folder) rather than a video file.
bool IsFrameFolder(const std::string& path);

// Why the options cannot make a recording (the size, the frame rate, the kind of output),
// checked before anything is opened; empty when they can. Open checks them too.
std::string VideoOptionsError(const VideoOptions& options);

class VideoWriter {
public:
    // Opens the output: checks the size, the place and the codec. Null and why when any fails.
    static std::unique_ptr<VideoWriter> Open(const VideoOptions& options, std::string& error);
    virtual ~VideoWriter() = default;

    // Queues one frame of the recording's size; waits while the encoder is behind. False
    // (and why) once encoding has failed; the recording is then lost and must be cancelled.
    virtual bool Add(RgbaImage frame, std::string& error) = 0;
    // Encodes what is queued, closes the file and gives it its name. False and why on failure,
    // in which case nothing is left behind.
    virtual bool Finish(std::string& error) = 0;
    // Stops and removes everything written so far. Also what destroying an unfinished writer does.
    virtual void Cancel() = 0;

    virtual int FramesWritten() const = 0;  // frames encoded so far
    // Where the video is written until it is finished; empty for PNG frames.
    virtual const std::string& Temporary() const = 0;
};

// One line of a recording's progress as a person reads it (on a terminal, in the window's
// dialog): "45%  612/1364 frames  0:12 elapsed  0:15 left".
std::string ProgressText(std::int64_t done, std::int64_t total, double elapsedSeconds);
