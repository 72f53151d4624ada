// Any bytes as a bitmap file, all the way to the 64 x 64 texels: a clear error or a
// picture, never a crash or a read outside the pixels.
#include <QImageReader>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "gl/Texture.h"
#include "qt/BitmapFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A header may declare a picture of any size; the decoder then clears all of it.
    // A smaller ceiling than the program's keeps the runs quick without losing paths:
    // at 8 MB, two million declared pixels took a second under the sanitizers, and an
    // hour's corpus drifted to such headers (27 inputs a second).
    static const bool limited = (QImageReader::setAllocationLimit(1), true);
    (void)limited;
    static TextureImage tex{};
    try {
        const Bitmap bmp = DecodeBitmap(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.bmp");
        BitmapToTexels(bmp, tex);
    } catch (const std::runtime_error&) {
    }
    return 0;
}
