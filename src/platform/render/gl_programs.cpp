// The shader programs and textures the GL backend's passes share (gl_programs.h).

#include "render/gl_programs.h"

#include "core/log.h"
#include "render/gl_shader_sources.h" // generated from shaders/ at build time

#include <GLES3/gl3.h>

#include <string>

namespace kb::gl {

const char* const kMeshUniformNames[kMeshUniformCount] = {
    "uModel",    "uViewProjection", "uNormalMatrix", "uUvTransform",   "uTexture", "uColor",
    "uEmission", "uSunDirection",   "uSunColor",     "uAmbient",       "uEye",     "uFogColor",
    "uFog",      "uLightCount",     "uLights[0]",    "uLightColors[0]"};
const char* const kUiUniformNames[kUiUniformCount] = {"uScreen", "uTexture", "uAlphaOnly",
                                                      "uRadial"};

namespace {

unsigned compile(GLenum kind, const char* source) {
    const GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[1024] = {};
        glGetShaderInfoLog(s, sizeof info, nullptr, info);
        Log::error(std::string("GL renderer: a shader does not compile: ") + info);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

unsigned link(const char* vertex, const char* fragment) {
    const GLuint vs = compile(GL_VERTEX_SHADER, vertex);
    const GLuint fs = compile(GL_FRAGMENT_SHADER, fragment);
    GLuint p = 0;
    if (vs && fs) {
        p = glCreateProgram();
        glAttachShader(p, vs);
        glAttachShader(p, fs);
        glLinkProgram(p);
        GLint ok = 0;
        glGetProgramiv(p, GL_LINK_STATUS, &ok);
        if (!ok) {
            char info[1024] = {};
            glGetProgramInfoLog(p, sizeof info, nullptr, info);
            Log::error(std::string("GL renderer: a shader program does not link: ") + info);
            glDeleteProgram(p);
            p = 0;
        }
    }
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return p;
}

} // namespace

unsigned meshProgram() {
    return link(shaders::kMeshVert, shaders::kMeshFrag);
}

unsigned uiProgram() {
    return link(shaders::kUiVert, shaders::kUiFrag);
}

unsigned makeTexture(int width, int height, unsigned format, const void* pixels, bool repeat) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const GLenum internal = format == GL_RED ? GL_R8 : GL_RGBA8;
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(internal), width, height, 0, format, GL_UNSIGNED_BYTE,
                 pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return t;
}

} // namespace kb::gl
