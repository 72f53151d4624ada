// Any bytes as a script, checked line by line against a created window: a message naming
// a line or a clean pass, never a crash. Checking acts on nothing, so no file is written.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "script/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::unique_ptr<Tool> tool = [] {
        auto t = std::make_unique<Tool>();
        TForm& form = t->Form();
        form.OnCreate(&form);
        form.OnShow(&form);
        return t;
    }();
    ScriptRunner runner(*tool, std::string_view(reinterpret_cast<const char*>(data), size));
    const auto failure = runner.Check();
    if (failure && failure->Message.empty()) __builtin_trap();  // every fault says what it is
    return 0;
}
