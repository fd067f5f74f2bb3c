// The GL backend's UI pass: UiSystem::drawList() back to front as screen-space quads,
// images (sprite times colour, with horizontal, vertical and radial fills, turned by their
// object's roll) and the glyphs of texts in the bundled font, batched by texture into one
// vertex buffer, drawn over the 3D passes without depth.

#include "core/engine.h"
#include "render/gl_programs.h"
#include "render/opengl_render_backend.h"
#include "ui/image.h"
#include "ui/text.h"
#include "ui/ui_system.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstddef>

namespace kb {

namespace {

// Turns the quad just added (its six vertices at the end of `vertices`, eight floats each)
// by `turn` about `centre`: a dial's needle, the steering wheel. Only the positions move.
void turnLastQuad(std::vector<float>& vertices, Quat turn, Vec2 centre) {
    for (std::size_t i = vertices.size() - 6 * 8; i < vertices.size(); i += 8) {
        const Vec3 p = turn.rotate({vertices[i] - centre.x, vertices[i + 1] - centre.y, 0});
        vertices[i] = centre.x + p.x;
        vertices[i + 1] = centre.y + p.y;
    }
}

} // namespace

void OpenGlRenderBackend::addQuad(float x0, float y0, float x1, float y1, float u0, float v0,
                                  float u1, float v1, const Color& c, unsigned texture,
                                  bool alphaOnly, float radial) {
    const int first = int(uiVertices_.size() / 8);
    const float corners[6][4] = {{x0, y0, u0, v0}, {x1, y0, u1, v0}, {x1, y1, u1, v1},
                                 {x0, y0, u0, v0}, {x1, y1, u1, v1}, {x0, y1, u0, v1}};
    for (const auto& k : corners)
        uiVertices_.insert(uiVertices_.end(), {k[0], k[1], k[2], k[3], c.r, c.g, c.b, c.a});
    // Neighbours with the same texture and no radial fill share one draw call.
    if (!uiBatches_.empty() && radial < 0) {
        UiBatch& last = uiBatches_.back();
        if (last.texture == texture && last.alphaOnly == alphaOnly && last.radial < 0) {
            last.count += 6;
            return;
        }
    }
    uiBatches_.push_back({texture, alphaOnly, radial, first, 6});
}

void OpenGlRenderBackend::drawUi() {
    uiVertices_.clear();
    uiBatches_.clear();
    const auto& items = ui_->drawList();
    stats_.uiItems = int(items.size());
    for (const DrawItem& item : items) {
        const Rect& r = item.rect;
        if (item.image) {
            const Image& img = *item.image;
            const float fill = img.clampedFill();
            float x1 = r.x + r.width, y1 = r.y + r.height, u1 = 1, v1 = 1, radial = -1;
            switch (img.fillMethod) {
            case FillMethod::None:
                break;
            case FillMethod::Horizontal:
                x1 = r.x + r.width * fill;
                u1 = fill;
                break;
            case FillMethod::Vertical:
                y1 = r.y + r.height * fill;
                v1 = fill;
                break;
            case FillMethod::Radial360:
                radial = fill;
                break;
            }
            if (fill <= 0 && img.fillMethod != FillMethod::None) continue;
            addQuad(r.x, r.y, x1, y1, 0, 0, u1, v1, item.color, textureFor(img.sprite), false,
                    radial);
            // The box stays put for layout and taps; only the picture turns.
            if (const Quat turn = item.object->transform.localRotation(); turn != Quat{})
                turnLastQuad(uiVertices_, turn, r.center());
        } else if (item.text && fontTexture_) {
            const float size = float(item.text->fontSize) * item.pixelScale;
            font_.layout(item.text->text, size, r, item.text->alignment, glyphs_);
            for (const GlyphQuad& g : glyphs_)
                addQuad(g.x0, g.y0, g.x1, g.y1, g.u0, g.v0, g.u1, g.v1, item.color, fontTexture_,
                        true, -1);
        }
    }
    if (uiBatches_.empty()) return;

    glDisable(GL_DEPTH_TEST);
    glUseProgram(uiProgram_);
    const Vec2 screen = ui_->screenSize();
    glUniform2f(uiUniforms_[gl::kScreen], screen.x, screen.y);
    glUniform1i(uiUniforms_[gl::kUiTexture], 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    const std::size_t bytes = uiVertices_.size() * sizeof(float);
    if (bytes > uiVboBytes_) {
        uiVboBytes_ = std::max(bytes, uiVboBytes_ * 2);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(uiVboBytes_), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), uiVertices_.data());
    for (const UiBatch& b : uiBatches_) {
        glBindTexture(GL_TEXTURE_2D, b.texture);
        glUniform1i(uiUniforms_[gl::kAlphaOnly], b.alphaOnly ? 1 : 0);
        glUniform1f(uiUniforms_[gl::kRadial], b.radial);
        glDrawArrays(GL_TRIANGLES, b.first, b.count);
        ++stats_.drawCalls;
    }
    glBindVertexArray(0);
}

} // namespace kb
