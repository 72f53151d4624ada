/*
 * Holds the one shared record of carried drawing state, and resets it, sends it whole or updates
 * its line width.
 */
#include "gl/Carried.h"

#include <GL/gl.h>

CarriedState Carried;

// Makes no OpenGL call, so only the record changes.
void ResetCarried() { Carried = CarriedState{}; }

void SendCarried() {
    glNormal3f(Carried.Normal[0], Carried.Normal[1], Carried.Normal[2]);
    glColor4f(Carried.Color[0], Carried.Color[1], Carried.Color[2], Carried.Color[3]);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, Carried.Diffuse.data());
    glLineWidth(Carried.LineWidth);
}

void SetLineWidth(float width) {
    // Leaving before the note keeps the record in step: after 2, a width of -1 still leaves 2
    // noted.
    if (width <= 0) return;  // OpenGL refuses it and keeps the width it has
    Carried.LineWidth = width;
    glLineWidth(width);
}
