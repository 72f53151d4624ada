// Any bytes as a texture list: the splitter must neither crash nor read outside the text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "gl/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto names = SplitTextureList(text);
    std::size_t total = 0;
    for (const auto& n : names) total += n.size();
    // Names are made of the text's own bytes: never more of them than there were.
    if (total > size) __builtin_trap();
    return 0;
}
