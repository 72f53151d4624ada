/*
 * Keeps the carried values in GL()'s record matched to the context's.
 */
#include "gl/Carried.h"

#include <GL/gl.h>

#include "gl/State.h"

// Sends nothing, so the context must still hold its initial values.
void ResetCarried() { GL().Carried = CarriedState{}; }

void SendCarried() {
    const CarriedState& c = GL().Carried;
    glNormal3f(c.Normal[0], c.Normal[1], c.Normal[2]);
    glColor4f(c.Color[0], c.Color[1], c.Color[2], c.Color[3]);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, c.Diffuse.data());
    glLineWidth(c.LineWidth);
}

void SetLineWidth(float width) {
    // Noting a refused width would make the record differ from the context.
    if (width <= 0) return;  // OpenGL refuses it and keeps the width it has
    GL().Carried.LineWidth = width;
    glLineWidth(width);
}
