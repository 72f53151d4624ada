#include "gl/Texture.h"

#include "gl/Emit.h"
#include "gl/Lights.h"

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
