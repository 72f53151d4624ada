// Any bytes as request lines to the virtual tool, on the lock-step clock: each line
// answered, every line the tool sends one JSON object, never a crash, whatever the
// requests did to the tool before.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string_view>

#include "app/Tool.h"
#include "vtool/Engine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::unique_ptr<Tool> tool = [] {
        auto t = std::make_unique<Tool>();
        TForm& form = t->Form();
        form.OnCreate(&form);
        form.OnShow(&form);
        return t;
    }();
    vtool::Engine engine(*tool, vtool::DefaultSettings(), vtool::Clock::LockStep);
    std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto check = [](const std::vector<vtool::Out>& outs) {
        for (const vtool::Out& o : outs)
            if (!nlohmann::json::accept(o.line)) __builtin_trap();  // every line the tool sends is JSON
    };
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        check(engine.HandleLine(static_cast<int>(line.size() % 3), line, 0));
    }
    // Whatever was left running ends, so the next input starts from a tool at rest.
    check(engine.HandleLine(0, R"({"id": 0, "cmd": "abort"})", 0));
    check(engine.HandleLine(0, R"({"id": 0, "cmd": "step", "ms": 86400000})", 0));
    if (!engine.Idle()) __builtin_trap();
    return 0;
}
