// The seam between a recording's frame queue (qt/VideoWriter.cpp) and the H.264 encoder,
// which is built as a module of its own (qt/Mp4Sink.cpp, kelvorin-video.so) and loaded at
// the first MP4 recording: a program that records nothing, or records PNG frames, maps
// none of FFmpeg's libraries and their dependencies (codecs, TLS, SVG).
//
// The module is built from the same sources as the program and must come from the same
// build: it names the version it was built for, and a module of another version is refused.
#pragma once

#include <memory>
#include <string>

#include "gl/ReadBack.h"

struct VideoOptions;

namespace video {

// Where a sink writes: what it is told to make, and how it tidies up after itself.
class Sink {
public:
    virtual ~Sink() = default;
    virtual bool Write(const RgbaImage& frame, std::string& error) = 0;
    virtual bool Close(std::string& error) = 0;  // the output complete and in its place
    virtual void Discard() = 0;                  // everything written so far removed
    virtual const std::string& Temporary() const { return kNoTemporary; }  // where it writes until closed

private:
    static inline const std::string kNoTemporary;
};

// What the module hands the program, through its one exported symbol (kModuleEntry).
struct Module {
    const char* Version;  // the project version the module was built for
    // An MP4 sink opened on the options (already checked), or null and why; what a failed
    // open wrote is removed.
    Sink* (*OpenMp4)(const VideoOptions& options, std::string& error);
};

using ModuleEntry = const Module* (*)();
inline constexpr const char* kModuleEntry = "kelvorin_video_module";
inline constexpr const char* kModuleFile = "kelvorin-video.so";

}  // namespace video
