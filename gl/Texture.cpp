#include "gl/Texture.h"

#include <cerrno>
#include <filesystem>
#include <stdexcept>

#include "gl/Emit.h"
#include "gl/Lights.h"
#include "io/File.h"

//-----------------------------------------------------------------------------
// [SECTION] The texture list
//-----------------------------------------------------------------------------

namespace {

bool IsBlank(char c) {  // codes 1 to 32 separate names, like spaces
    const auto u = static_cast<unsigned char>(c);
    return u >= 1 && u <= 32;
}

}  // namespace

std::vector<std::string> SplitTextureList(std::string_view text) {
    // A zero byte ends the text; bytes 0..32 at either end are ignored.
    text = text.substr(0, text.find('\0'));
    std::size_t p = 0;
    std::vector<std::string> names;
    while (p < text.size() && IsBlank(text[p])) ++p;
    while (p < text.size()) {
        std::string name;
        if (text[p] == '"') {
            // Quoted: up to the closing quote, "" standing for one quote; an unterminated
            // quote takes the rest of the text.
            for (++p; p < text.size(); ++p) {
                if (text[p] != '"') {
                    name += text[p];
                } else if (p + 1 < text.size() && text[p + 1] == '"') {
                    name += '"';
                    ++p;
                } else {
                    ++p;
                    break;
                }
            }
        } else {
            const std::size_t start = p;
            while (p < text.size() && !IsBlank(text[p]) && text[p] != ',') ++p;
            name.assign(text.substr(start, p - start));
        }
        names.push_back(std::move(name));
        while (p < text.size() && IsBlank(text[p])) ++p;
        if (p < text.size() && text[p] == ',') {
            do ++p;
            while (p < text.size() && IsBlank(text[p]));
        }
    }
    // A trailing run of blanks after the last name leaves nothing behind it.
    return names;
}

int LoadTextureList(const std::string& listFile, TextureImage* first, int maxCount, const BitmapReader& read) {
    // A regular file only (a FIFO would hang the start, a link to /dev/zero never end),
    // of a list's size; the names after the tenth are ignored below. A missing or
    // unreadable list is no list; a list that is no file at all is said, by name.
    std::string text;
    if (const io::ReadFailure failure = io::ReadInputFile(listFile, kMaxTextureListBytes, text);
        failure && (failure.Error == 0 || failure.Error == EISDIR)) {
        throw std::runtime_error("\"" + listFile + "\" cannot be read: " + failure.Reason +
                                 "; the texture list is a text file naming up to ten bitmaps");
    }
    if (text.empty()) {
        std::error_code ec;
        if (!std::filesystem::exists("tex.bmp", ec)) return 0;
        LoadTextureImage("tex.bmp", first[0], read);
        return 1;
    }
    const std::vector<std::string> names = SplitTextureList(text);
    const int count = std::min(static_cast<int>(names.size()), std::max(0, maxCount));
    for (int k = 0; k < count; ++k) LoadTextureImage(names[k], first[k], read);
    return count;
}

//-----------------------------------------------------------------------------
// [SECTION] One texture
//-----------------------------------------------------------------------------

void BitmapToTexels(const Bitmap& bmp, TextureImage& tex) {
    const auto expected = static_cast<std::size_t>(std::max(0, bmp.Width)) * static_cast<std::size_t>(std::max(0, bmp.Height));
    if (bmp.Pixels.size() < expected) throw std::runtime_error("the picture holds fewer pixels than it says");
    for (int i = 0; i < kTextureSize; ++i) {      // texel row, 0 at the bottom
        for (int j = 0; j < kTextureSize; ++j) {  // texel column
            const int x = j, y = kTextureSize - 1 - i;  // pixel, counted from the top left
            const TColor c = x < bmp.Width && y < bmp.Height ? bmp.Pixels[static_cast<std::size_t>(y) * bmp.Width + x]
                                                             : 0xFFFFFF;  // outside a smaller picture: white
            std::uint8_t* t = &tex.Pixels[(static_cast<std::size_t>(i) * kTextureSize + j) * 3];
            t[0] = c & 0xFF;
            t[1] = (c >> 8) & 0xFF;
            t[2] = (c >> 16) & 0xFF;
        }
    }
}

void LoadTextureImage(const std::string& file, TextureImage& tex, const BitmapReader& read) {
    std::error_code ec;
    const bool exists = !file.empty() && std::filesystem::exists(file, ec);
    if (exists) {
        if (!read) throw std::runtime_error(file + ": no bitmap reader");
        try {
            BitmapToTexels(read(file), tex);
        } catch (const std::runtime_error& e) {
            const std::string what = e.what();
            throw std::runtime_error(what.find(file) == std::string::npos ? file + ": " + what : what);
        }
    } else {
        // A listed file that is missing gets a pattern that shows where the texture goes.
        for (int i = 0; i < kTextureSize; ++i) {
            for (int j = 0; j < kTextureSize; ++j) {
                std::uint8_t* t = &tex.Pixels[(static_cast<std::size_t>(i) * kTextureSize + j) * 3];
                t[0] = static_cast<std::uint8_t>(i * 255 / 64);
                t[1] = static_cast<std::uint8_t>(j * 255 / 64);
                t[2] = static_cast<std::uint8_t>(255 - t[0]);
            }
        }
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    tex.TexName = name;
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, 3, kTextureSize, kTextureSize, 0, GL_RGB, GL_UNSIGNED_BYTE, tex.Pixels.data());
    tex.Loaded = true;
}

//-----------------------------------------------------------------------------
// [SECTION] Textured rectangle
//-----------------------------------------------------------------------------

void DrawTexturedRect(const TextureImage& tex, ShapeParam s) {
    if (!tex.Loaded || !s.Fill) return;
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, tex.TexName);
    const float hx = s.SizeX * 0.5f, hz = s.SizeZ * 0.5f;
    glBegin(GL_QUADS);
        SceneNormal(0, 1, 0);
        // Both the plain colour and the material, so the picture shows lit or unlit.
        SetColor(s.FillColor);
        SetMaterial(s.FillColor, s.Alpha);
        glTexCoord2f(0, 0); SceneVertex(s.PosX - hx, s.PosY, s.PosZ - hz);
        glTexCoord2f(0, 1); SceneVertex(s.PosX - hx, s.PosY, s.PosZ + hz);
        glTexCoord2f(1, 1); SceneVertex(s.PosX + hx, s.PosY, s.PosZ + hz);
        glTexCoord2f(1, 0); SceneVertex(s.PosX + hx, s.PosY, s.PosZ - hz);
    glEnd();
    glDisable(GL_TEXTURE_2D);
}
