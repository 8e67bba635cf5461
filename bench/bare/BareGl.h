#pragma once
// The bare SDL + GLES 2 programs' few pieces (the scene benchmark's floor, the start-up
// benchmark's bare program): nothing of the engine, only SDL and GL calls.
#include <GLES2/gl2.h>
#include <SDL.h>

namespace bare_gl {

// A hidden window on SDL's offscreen driver with the engine's surface attributes (8/8/8/8
// colour, 24 depth, 8 stencil, OpenGL ES 2), its context current, no swap interval. With
// `x11`, a shown X11 window with an ES profile of GLX instead, as the engine's window.
inline bool openOffscreen(int width, int height, SDL_Window*& window, SDL_GLContext& context,
                          bool x11 = false) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, x11 ? "x11" : "offscreen");
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, x11 ? "0" : "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    window = SDL_CreateWindow("bare", 0, 0, width, height, SDL_WINDOW_OPENGL | (x11 ? 0 : SDL_WINDOW_HIDDEN));
    context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) return false;
    SDL_GL_MakeCurrent(window, context);
    SDL_GL_SetSwapInterval(0);
    return true;
}

inline void close(SDL_Window*& window, SDL_GLContext& context) {
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    context = nullptr;
    window = nullptr;
}

// A program of the two shaders with attribute 0 "p" and 1 "t", in use; 0 when it does not
// link.
inline GLuint useProgram(const char* vertex, const char* fragment) {
    GLuint program = glCreateProgram();
    const GLenum types[2] = {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER};
    const char* sources[2] = {vertex, fragment};
    for (int i = 0; i < 2; ++i) {
        GLuint s = glCreateShader(types[i]);
        glShaderSource(s, 1, &sources[i], nullptr);
        glCompileShader(s);
        glAttachShader(program, s);
    }
    glBindAttribLocation(program, 0, "p");
    glBindAttribLocation(program, 1, "t");
    glLinkProgram(program);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) return 0;
    glUseProgram(program);
    return program;
}

// An RGBA texture of `pixels` (rows top first), bilinear, clamped, bound to unit 0.
inline GLuint texture(int width, int height, const void* pixels) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    return name;
}

}  // namespace bare_gl
