// The shader programs and textures the GL backend's passes share (gl_programs.h).

#include "render/gl_programs.h"

#include "core/log.h"
#include "render/gl_shader_sources.h" // generated from shaders/ at build time

#include <GLES3/gl3.h>

#include <string>

namespace kb::gl {

// The position in each of these name tables must match the enum of the same uniforms in the
// header, so a new uniform goes into both at the same place. A name left out at the end still
// compiles and leaves a null pointer. The "[0]" names give the location of an array's first
// element.
const char* const kMeshUniformNames[kMeshUniformCount] = {"uViewProjection",
                                                          "uShadowMatrix",
                                                          "uShadowNormalOffset",
                                                          "uTexture",
                                                          "uShadowMap",
                                                          "uSunDirection",
                                                          "uSunColor",
                                                          "uAmbient",
                                                          "uSkyReflect",
                                                          "uGroundReflect",
                                                          "uEye",
                                                          "uFogColor",
                                                          "uFog",
                                                          "uShadow",
                                                          "uLightCount",
                                                          "uLights[0]",
                                                          "uLightColors[0]",
                                                          "uLightSpots[0]"};
const char* const kSkyUniformNames[kSkyUniformCount] = {
    "uForward", "uRight", "uUp", "uHorizon", "uZenith", "uSunToward", "uSunTint", "uClouds"};
const char* const kUiUniformNames[kUiUniformCount] = {"uScreen", "uTexture", "uAlphaOnly",
                                                      "uRadial"};

namespace {

// Returns the shader's name, or 0 after logging the driver's message, which is cut to fit the
// buffer. The failed shader is deleted here, so a caller has nothing to free when it gets 0.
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

// The fragment shader with `defines` after its #version line: variants of one file.
unsigned link(const char* vertex, const char* fragment, const std::string& defines = {}) {
    // Both shaders are compiled before either result is tested, so one run logs the errors of
    // both.
    const GLuint vs = compile(GL_VERTEX_SHADER, vertex);
    std::string source = fragment;
    // GLSL wants #version ahead of everything but comments and blank space, so the defines go in
    // just after the first line break. The source must therefore have #version on its first line.
    if (!defines.empty()) source.insert(source.find('\n') + 1, defines);
    const GLuint fs = compile(GL_FRAGMENT_SHADER, source.c_str());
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
    // A shader attached to a linked program is only marked for deletion and goes when the program
    // does, so the program stays usable. After a failure this frees whichever shader did compile.
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return p;
}

} // namespace

// Both variants define both macros, with 0 for off, so the shader can test their values. The 8 is
// fixed at compile time, so the lights passed to the shader have to fit it.
unsigned meshProgram(bool lampsAndFog) {
    return link(shaders::kMeshVert, shaders::kMeshFrag,
                lampsAndFog ? "#define POINT_LIGHTS 8\n#define FOG 1\n"
                            : "#define POINT_LIGHTS 0\n#define FOG 0\n");
}

unsigned uiProgram() {
    return link(shaders::kUiVert, shaders::kUiFrag);
}

unsigned skyProgram(bool night) {
    return link(shaders::kSkyVert, shaders::kSkyFrag,
                night ? "#define NIGHT 1\n" : "#define NIGHT 0\n");
}

// OpenGL ES 3 does not link a program without a fragment shader, so even a depth pass brings one.
unsigned depthProgram() {
    return link(shaders::kDepthVert, shaders::kDepthFrag);
}

// The new texture stays bound to the active texture unit, and the caller owns the returned name.
unsigned makeTexture(int width, int height, unsigned format, const void* pixels, bool repeat) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    // GL's default row alignment is 4 bytes, so a one-byte-a-pixel image 5 wide would be read with
    // 8 bytes a row. An alignment of 1 takes tightly packed rows, and the setting stays in force
    // for later uploads.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const GLenum internal = format == GL_RED ? GL_R8 : GL_RGBA8;
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(internal), width, height, 0, format, GL_UNSIGNED_BYTE,
                 pixels);
    // Only level 0 is uploaded, and GL's default minifying filter expects mipmaps, without which
    // the texture would be incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return t;
}

} // namespace kb::gl
