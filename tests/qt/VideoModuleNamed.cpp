// The recording tests' programs live apart from kelvorin, so the writer is told where the
// H.264 module is (qt/VideoWriter.cpp looks beside the program); a module named from
// outside still wins. Before main, so every test and every program it starts sees it.
#include <cstdlib>

namespace {

const int kModuleNamed = ::setenv("KELVORIN_VIDEO_MODULE", KELVORIN_VIDEO_MODULE_FILE, 0);

}  // namespace
