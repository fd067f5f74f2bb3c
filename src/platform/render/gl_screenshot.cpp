// The GL backend's screenshots: the last frame read back from the backend's own
// single-sample framebuffer, where each frame's samples are resolved (so offscreen runs have them
// too), rows turned top first, written as PNG.

#include "render/gl_surface.h"
#include "render/opengl_render_backend.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstddef>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

namespace kb {

bool OpenGlRenderBackend::readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) {
    if (!ready_ || !drawnOnce_ || !surface_.makeCurrent()) return false;
    width = width_;
    height = height_;
    rgba.resize(std::size_t(width) * std::size_t(height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFramebuffer_); // the samples, resolved
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL's rows run bottom to top; images run top to bottom.
    const std::size_t row = std::size_t(width) * 4;
    for (int y = 0; y < height / 2; ++y)
        std::swap_ranges(rgba.begin() + std::ptrdiff_t(row * std::size_t(y)),
                         rgba.begin() + std::ptrdiff_t(row * std::size_t(y + 1)),
                         rgba.begin() + std::ptrdiff_t(row * std::size_t(height - 1 - y)));
    return true;
}

bool OpenGlRenderBackend::screenshot(const std::filesystem::path& file, std::string& error) {
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    if (!readPixels(rgba, w, h)) {
        error = ready_ ? "no frame has been drawn yet" : "the renderer could not start";
        return false;
    }
    // Screenshots are opaque, as the screen is.
    for (std::size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = 255;
    if (!stbi_write_png(file.string().c_str(), w, h, 4, rgba.data(), w * 4)) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

} // namespace kb
