// The frame pipeline: make the context current, draw, present, release.
#include <GL/gl.h>

#include "app/Form1.h"

void TForm1::DrawScene() {
    ReadControls();
    Surface* s = ViewSurface();
    if (s && s->MakeCurrent()) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glFlush();
        s->Present();
        s->Release();
    }
    ++framesDrawn_;
}
