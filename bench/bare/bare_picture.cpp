// A bare SDL + GLES 2 program showing one picture: an offscreen 768x1024 surface with the
// engine's attributes, the picture decoded with SDL2_image, drawn once and swapped. The
// start-up benchmark's floor.
//   bare_picture PICTURE
#include <SDL_image.h>

#include "BareGl.h"

namespace {
constexpr int kWidth = 768, kHeight = 1024;
}

// The bare program: one picture on the screen, nothing else.
int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const char* kPicture = argv[1];
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    if (!bare_gl::openOffscreen(kWidth, kHeight, window, context)) return 1;
    SDL_Surface* loaded = IMG_Load(kPicture);
    SDL_Surface* picture = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (!picture) return 1;
    const char* vs =
        "attribute vec2 p; varying vec2 v;"
        "void main() { v = vec2(p.x * 0.5 + 0.5, 0.5 - p.y * 0.5); gl_Position = vec4(p, 0.0, 1.0); }";
    const char* fs =
        "precision mediump float; uniform sampler2D s; varying vec2 v;"
        "void main() { gl_FragColor = texture2D(s, v); }";
    if (!bare_gl::useProgram(vs, fs)) return 1;
    bare_gl::texture(picture->w, picture->h, picture->pixels);
    const float quad[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, quad);
    glViewport(0, 0, kWidth, kHeight);
    glClear(GL_COLOR_BUFFER_BIT);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glFlush();
    SDL_GL_SwapWindow(window);
    glFinish();
    SDL_FreeSurface(picture);
    SDL_FreeSurface(loaded);
    bare_gl::close(window, context);
    SDL_Quit();
    return 0;
}
