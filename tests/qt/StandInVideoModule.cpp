// A stand-in for the H.264 module that the program must refuse: built for another version
// of the program, and needing a library that the test keeps out of the linker's path
// unless it names its folder, as a missing FFmpeg library would be.
#include <string>

#include "qt/VideoSink.h"

int KelvorinStandInDependency();  // tests/qt/StandInDependency.cpp

namespace {

video::Sink* OpenNothing(const VideoOptions&, std::string& error) {
    error = "the stand-in opens nothing";
    return nullptr;
}

const video::Module kStandIn = {"0.0.0-another-build", OpenNothing};

}  // namespace

extern "C" const video::Module* kelvorin_video_module() { return KelvorinStandInDependency() ? &kStandIn : nullptr; }
