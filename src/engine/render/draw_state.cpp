/*
 * Sets up GL for one draw of a shader pass: program, render switches, textures and uniforms.
 * BindPass runs the sequence, taking each uniform either from the engine's frame data or from the
 * material and its optional per-draw block. A shared record of what GL holds lets repeated
 * program, switch, texture and vertex array changes be skipped, so GL calls that bypass the record
 * must be followed by ForgetDrawState. A separate flag tracks whether the window's depth is still
 * as cleared: WindowDepthCleared raises it, while NoteDraw and ForgetWindowDepth lower it.
 */
#include "engine/render/draw_state.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "engine/render/camera.h"
#include "engine/render/gl.h"
#include "engine/render/height_fog.h"
#include "engine/render/render_stats.h"
#include "engine/render/texture.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"

namespace eng {
namespace {

/// Point lights a draw receives (the shaders' array size).
constexpr std::size_t kPointLights = 4;

/// The values the engine sets itself, told apart once when a program's uniforms are read
/// rather than by name at every draw.
enum class EngineValue {
    None,  ///< A material value.
    ObjectToWorld,
    MatrixV,
    MatrixVP,
    Bones,
    Time,
    Ambient,
    CameraPos,
    FogColor,
    FogParams,
    PointLightPos,
    PointLightColor,
    LightDir,
    LightColor,
    Unknown,  ///< An "eng_" name the engine does not set.
};

// Matches the name with any array suffix already cut off, as the table holds bare names. An "eng_"
// name missing from the table becomes Unknown rather than None, so BindPass never looks it up in
// the material and SetEngineUniform sets nothing for it.
EngineValue EngineValueOf(const std::string &name) {
    static const std::pair<const char *, EngineValue> kNames[] = {
        {"eng_ObjectToWorld", EngineValue::ObjectToWorld},
        {"eng_MatrixV", EngineValue::MatrixV},
        {"eng_MatrixVP", EngineValue::MatrixVP},
        {"eng_Bones", EngineValue::Bones},
        {"eng_Time", EngineValue::Time},
        {"eng_Ambient", EngineValue::Ambient},
        {"eng_CameraPos", EngineValue::CameraPos},
        {"eng_FogColor", EngineValue::FogColor},
        {"eng_FogParams", EngineValue::FogParams},
        {"eng_PointLightPos", EngineValue::PointLightPos},
        {"eng_PointLightColor", EngineValue::PointLightColor},
        {"eng_LightDir", EngineValue::LightDir},
        {"eng_LightColor", EngineValue::LightColor},
    };
    // Searching backwards from position 0 can only match at the very start, so this tests the
    // prefix: "my_eng_Time" stays a material value.
    if (name.rfind("eng_", 0) != 0) return EngineValue::None;
    for (const auto &[n, value] : kNames)
        if (name == n) return value;
    return EngineValue::Unknown;
}

// One active uniform as BindPass needs it at each draw, with the string work already done.
struct UniformInfo {
    // Without "[0]", so it matches the property names and the engine's table.
    std::string name;
    GLenum type;
    GLint location;
    EngineValue engine = EngineValue::None;
    /// For a "NAME_TexelSize" value, NAME: the texture whose size fills it when nothing
    /// else gives it a value.
    std::string texelOf;
};

// Asks GL about a program's uniforms once and serves later calls from the cache. The map keeps its
// elements in place when it grows, so a returned reference survives other programs being added.
const std::vector<UniformInfo> &Uniforms(unsigned program) {
    static auto *cache = new std::unordered_map<unsigned, std::vector<UniformInfo>>;
    auto it = cache->find(program);
    if (it != cache->end()) return it->second;
    std::vector<UniformInfo> list;
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
        char name[256] = {};
        GLint size = 0;
        GLenum type = 0;
        // The buffer starts zeroed and its last byte is held back, so the name ends in a null.
        glGetActiveUniform(program, GLuint(i), sizeof name - 1, nullptr, &size, &type, name);
        std::string n = name;
        // GL reports an array as "eng_Bones[0]"; the stored name becomes "eng_Bones", while the
        // location below is still asked for with the full name, that of the first element.
        if (auto bracket = n.find('['); bracket != std::string::npos) n.resize(bracket);
        static constexpr std::string_view kTexelSize = "_TexelSize";
        std::string texel_of;
        // The strict comparison demands a stem: "Foo_TexelSize" gives "Foo", but a bare
        // "_TexelSize" gives nothing.
        if (n.size() > kTexelSize.size() &&
            n.compare(n.size() - kTexelSize.size(), kTexelSize.size(), kTexelSize) == 0)
            texel_of = n.substr(0, n.size() - kTexelSize.size());
        // Must come before the list entry is built, which moves n away.
        const EngineValue engine = EngineValueOf(n);
        list.push_back(
            {std::move(n), type, glGetUniformLocation(program, name), engine, std::move(texel_of)});
    }
    return (*cache)[program] = std::move(list);
}

// The block wins over the material, whatever type its value has; null means neither has the name.
const ShaderValue *Lookup(const std::string &name, const PropertySet &material, const PropertySet *block) {
    if (block)
        if (const ShaderValue *value = block->Find(name)) return value;
    return material.Find(name);
}

// Writes to the program in use, so BindPass selects the program first. Values are uploaded at each
// bind, as the object matrix and the nearby lights can differ from draw to draw.
void SetEngineUniform(const UniformInfo &u, const FrameUniforms &frame) {
    const EngineValue e = u.engine;
    if (e == EngineValue::ObjectToWorld) {
        glUniformMatrix4fv(u.location, 1, GL_FALSE, frame.objectToWorld.m);
    } else if (e == EngineValue::MatrixV) {
        glUniformMatrix4fv(u.location, 1, GL_FALSE, frame.view.m);
    } else if (e == EngineValue::MatrixVP) {
        glUniformMatrix4fv(u.location, 1, GL_FALSE, frame.viewProjection.m);
    } else if (e == EngineValue::Bones) {
        // An unskinned draw has no first matrix to point at, and bones beyond kMaxGpuBones are
        // dropped.
        if (!frame.bones.empty())
            glUniformMatrix4fv(u.location, GLsizei(std::min<std::size_t>(frame.bones.size(), kMaxGpuBones)),
                               GL_FALSE, frame.bones.front().m);
    } else if (e == EngineValue::Time) {
        glUniform1f(u.location, Time::time());
        // Counts binds of passes that read the time, once for each such uniform.
        ++RenderCounters().liveDraws;
    } else if (e == EngineValue::Ambient) {
        Color c = RenderSettings::ambientLight();
        glUniform4f(u.location, c.r, c.g, c.b, c.a);
    } else if (e == EngineValue::CameraPos) {
        glUniform4f(u.location, frame.cameraPosition.x, frame.cameraPosition.y, frame.cameraPosition.z, 1);
    } else if (e == EngineValue::FogColor || e == EngineValue::FogParams) {
        const HeightFog *fog = HeightFog::Active(frame.camera);
        if (!fog) {
            // Zero in the last component is what tells the shader there is no fog.
            glUniform4f(u.location, 0, 0, 0, 0);
        } else if (e == EngineValue::FogColor) {
            glUniform4f(u.location, fog->fogColor.r, fog->fogColor.g, fog->fogColor.b, fog->fogColor.a);
        } else {
            // A far distance of 0 would switch fog off; keep it just above the start.
            float end = std::max(fog->endDistance, fog->startDistance + 1e-3f);
            // With a start of 10 and an end of 0, the end sent is 10.001.
            glUniform4f(u.location, fog->fullHeight, fog->clearHeight, fog->startDistance, end);
        }
    } else if (e == EngineValue::PointLightPos || e == EngineValue::PointLightColor) {
        // The fourth column of the object's matrix is its world position, so lights are ranked by
        // distance to the object's origin rather than to its nearest surface.
        Vec3 origin{frame.objectToWorld.at(0, 3), frame.objectToWorld.at(1, 3), frame.objectToWorld.at(2, 3)};
        // Positions and colours are separate uniforms and each runs this query. The same origin
        // and count keep slot i of both on the same light.
        std::vector<const Light *> points = Light::NearestPoints(origin, kPointLights);
        // Unused slots are black, with a range that divides safely.
        float values[kPointLights * 4] = {};
        for (std::size_t i = 0; i < kPointLights; ++i) {
            float *v = values + i * 4;
            if (i >= points.size()) {
                // The remaining components stay zero from the initialiser.
                v[3] = 1;
                continue;
            }
            const Light &l = *points[i];
            if (e == EngineValue::PointLightPos) {
                Vec3 p = l.transform()->position();
                // The range travels in the fourth component of the position.
                v[0] = p.x, v[1] = p.y, v[2] = p.z, v[3] = l.range;
            } else {
                Color c = l.color * l.intensity;
                v[0] = c.r, v[1] = c.g, v[2] = c.b, v[3] = 1;
            }
        }
        glUniform4fv(u.location, GLsizei(kPointLights), values);
    } else if (e == EngineValue::LightDir || e == EngineValue::LightColor) {
        const Light *light = Light::Brightest();
        if (!light) {
            // No light: a direction of its own, and no colour.
            if (e == EngineValue::LightDir)
                glUniform4f(u.location, 0, 0, 1, 0);
            else
                glUniform4f(u.location, 0, 0, 0, 0);
            return;
        }
        if (e == EngineValue::LightDir) {
            Vec3 d = light->transform()->forward();
            glUniform4f(u.location, d.x, d.y, d.z, 0);
        } else {
            Color c = light->color * light->intensity;
            glUniform4f(u.location, c.r, c.g, c.b, 1);
        }
    }
}

/// Texture units whose binding is remembered; a pass with more samplers binds the rest
/// every time.
constexpr int kRememberedUnits = 16;

/// What GL has bound from the last draw, so that a draw in the same state binds nothing
/// again. -1 and 0 mean unknown: the next draw sets it.
struct BoundState {
    unsigned program = 0;
    int cull = -1;       ///< 0 off, 1 back, 2 front.
    int frontFace = -1;  ///< 0 clockwise, 1 counter-clockwise.
    int blend = -1;      ///< BlendMode.
    int zwrite = -1;
    int stencil = -1;
    int ztest = -1;
    int activeUnit = -1;
    unsigned textures[kRememberedUnits] = {};
    unsigned vao = 0;
};

// The single record for the one GL context; the functions below change it together with GL.
BoundState &Bound() {
    static BoundState bound;
    return bound;
}

/// Sets a switch of the render state unless it already holds value.
template <class Apply>
void Set(int &bound, int value, Apply apply) {
    // The fields start at -1, which no caller passes for the on/off switches, so the first call
    // after ForgetDrawState reaches GL.
    if (bound == value) return;
    bound = value;
    apply();
}

// Brings the switches in line with the pass, calling GL only for those that differ from the last
// draw.
void ApplyState(const ShaderPass &pass, bool mirrored) {
    BoundState &b = Bound();
    Set(b.cull, int(pass.cull), [&pass] {
        if (pass.cull == CullMode::Off) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
            glCullFace(pass.cull == CullMode::Back ? GL_BACK : GL_FRONT);
        }
    });
    // Meshes keep glTF's counter-clockwise fronts in a right-handed reading; the view's
    // z flip mirrors them on screen, so the front winding there is clockwise.
    Set(b.frontFace, mirrored ? 1 : 0, [mirrored] { glFrontFace(mirrored ? GL_CCW : GL_CW); });
    Set(b.blend, int(pass.blend), [&pass] {
        if (pass.blend == BlendMode::Off) {
            glDisable(GL_BLEND);
        } else {
            glEnable(GL_BLEND);
            // Both modes weight the source by its alpha. Alpha fades what lies behind by the
            // remainder, while the other mode adds to it: at alpha 0.25, Alpha keeps 0.75 of the
            // background and the other keeps it whole.
            glBlendFunc(GL_SRC_ALPHA, pass.blend == BlendMode::Alpha ? GL_ONE_MINUS_SRC_ALPHA : GL_ONE);
        }
    });
    // glClear obeys this mask too, so a depth clear after a pass with zwrite off leaves the depth
    // untouched.
    Set(b.zwrite, pass.zwrite ? 1 : 0, [&pass] { glDepthMask(pass.zwrite ? GL_TRUE : GL_FALSE); });
    Set(b.stencil, pass.stencilOnce ? 1 : 0, [&pass] {
        if (pass.stencilOnce) {
            glEnable(GL_STENCIL_TEST);
            glStencilMask(0xFF);
            // Lets a pixel be drawn once: the first fragment to pass finds 0 and raises it to 1,
            // and later ones fail the test until the stencil is cleared. A fragment that fails the
            // depth test leaves the count alone.
            glStencilFunc(GL_EQUAL, 0, 0xFF);
            glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
        } else {
            glDisable(GL_STENCIL_TEST);
        }
    });
    Set(b.ztest, pass.ztest ? 1 : 0, [&pass] {
        if (pass.ztest) {
            glEnable(GL_DEPTH_TEST);
            // Equal depth passes, so a later pass over the same geometry can draw on top of an
            // earlier one.
            glDepthFunc(GL_LEQUAL);
        } else {
            glDisable(GL_DEPTH_TEST);
        }
    });
}

/// Binds texture id on unit unless it is bound there already.
void BindTexture(int unit, unsigned id) {
    BoundState &b = Bound();
    // Id 0 stands for unknown in the record, so it is never skipped.
    if (unit < kRememberedUnits && b.textures[unit] == id && id) return;
    if (b.activeUnit != unit) {
        glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        b.activeUnit = unit;
    }
    glBindTexture(GL_TEXTURE_2D, id);
    if (unit < kRememberedUnits) b.textures[unit] = id;
    ++RenderCounters().textureSwitches;
}

}  // namespace

// Needed when GL's state no longer matches the record, as with the new context in Display::Open.
// The window depth flag is kept outside the record and is not reset here.
void ForgetDrawState() { Bound() = BoundState{}; }

namespace {

// Starts false, so the depth counts as unknown until a clear is reported.
bool &WindowDepthIsClean() {
    static bool clean = false;
    return clean;
}

/// Depth is written only with the depth test on; a switch the draws have not set yet (-1)
/// may be on.
bool BoundStateWritesDepthOrStencil() {
    const BoundState &b = Bound();
    // Stencil counts as well, since a pass with stencilOnce raises it even where depth writes are
    // off.
    return (b.ztest != 0 && b.zwrite != 0) || b.stencil != 0;
}

}  // namespace

void WindowDepthCleared() { WindowDepthIsClean() = true; }
bool WindowDepthClean() { return WindowDepthIsClean(); }
void ForgetWindowDepth() { WindowDepthIsClean() = false; }

// Relies on the switches recorded by ApplyState, so it belongs after BindPass for the same draw.
// The cheap checks come first, and GL is asked for the framebuffer only while the flag could still
// change.
void NoteDraw() {
    if (!WindowDepthIsClean() || !BoundStateWritesDepthOrStencil()) return;
    GLint framebuffer = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
    // Framebuffer 0 is the window's own; drawing into a texture target leaves the window's depth
    // as it was.
    if (framebuffer == 0) WindowDepthIsClean() = false;
}

void BindVertexArray(unsigned vao) {
    BoundState &b = Bound();
    if (b.vao == vao && vao) return;
    glBindVertexArray(vao);
    b.vao = vao;
    ++RenderCounters().meshSwitches;
}

// A pass may name a property that switches it. It is off only when that property is a float of 0
// or less; a missing value or one of another type leaves it on.
bool PassIsOn(const Shader &shader, int pass, const PropertySet &material, const PropertySet *block) {
    if (pass < 0 || pass >= shader.passCount()) return false;
    const std::string &when = shader.passes[std::size_t(pass)].when;
    if (when.empty()) return true;
    const ShaderValue *value = Lookup(when, material, block);
    const float *f = value ? std::get_if<float>(value) : nullptr;
    return !f || *f > 0;
}

// Expands along the first row of the upper left 3x3, leaving translation out. The sign tells
// mirroring: scale (-1, 1, 1) gives -1, while (-1, -1, 1) gives 1, as two flips make a rotation.
float Determinant3x3(const Mat4 &m) {
    return m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(1, 2) * m.at(2, 1)) -
           m.at(0, 1) * (m.at(1, 0) * m.at(2, 2) - m.at(1, 2) * m.at(2, 0)) +
           m.at(0, 2) * (m.at(1, 0) * m.at(2, 1) - m.at(1, 1) * m.at(2, 0));
}

// Returns false before touching GL state when there is no program, and the caller must then not
// draw. Otherwise the pass is ready except for the vertex array, which BindVertexArray sets.
bool BindPass(Shader &shader, int index, const PropertySet &material, const PropertySet *block,
              const FrameUniforms &frame, bool mirrored) {
    // Having bones in the frame selects the program for a skinned draw.
    const unsigned program = shader.Program(index, !frame.bones.empty());
    if (!program) return false;
    const ShaderPass &pass = shader.passes[std::size_t(index)];
    if (Bound().program != program) {
        glUseProgram(program);
        Bound().program = program;
        ++RenderCounters().programSwitches;
    }
    ++RenderCounters().passBinds;
    ApplyState(pass, mirrored);
    // Samplers take units in the order of the cached list, so a given program uses the same units
    // at every draw.
    int unit = 0;
    for (const UniformInfo &u : Uniforms(program)) {
        if (u.engine != EngineValue::None) {
            SetEngineUniform(u, frame);
            continue;
        }
        const ShaderValue *value = Lookup(u.name, material, block);
        if (u.type == GL_SAMPLER_2D) {
            std::shared_ptr<Texture> texture;
            if (value)
                if (auto *t = std::get_if<std::shared_ptr<Texture>>(value)) texture = *t;
            // Covers a missing value, one that is not a texture and a null texture alike, so the
            // sampler has something to read.
            if (!texture) texture = Texture::White();
            // Binding may upload first, which leaves the texture bound on the active unit.
            const unsigned id = texture->Bind();
            BindTexture(unit, id);
            glUniform1i(u.location, unit++);
            continue;
        }
        if (!value && !u.texelOf.empty()) {
            // Filled from the texture of the same stem: 1/width, 1/height, width, height.
            if (const ShaderValue *tv = Lookup(u.texelOf, material, block))
                if (auto *t = std::get_if<std::shared_ptr<Texture>>(tv); t && *t) {
                    // A 256 by 128 texture gives 0.00390625, 0.0078125, 256, 128.
                    float w = float((*t)->width()), h = float((*t)->height());
                    glUniform4f(u.location, 1 / w, 1 / h, w, h);
                }
            continue;
        }
        if (!value) continue;
        if (const float *f = std::get_if<float>(value)) {
            // Properties hold numbers as floats, and GL rejects glUniform1f on an int uniform. The
            // cast cuts towards zero: 2.9 becomes 2, and a bool given 0.5 becomes false.
            if (u.type == GL_INT || u.type == GL_BOOL)
                glUniform1i(u.location, int(*f));
            else
                glUniform1f(u.location, *f);
        } else if (const Vec4 *v = std::get_if<Vec4>(value)) {
            // The call must match the declared size, so a Vec4 is cut to the components the shader
            // takes.
            if (u.type == GL_FLOAT_VEC3)
                glUniform3f(u.location, v->x, v->y, v->z);
            else if (u.type == GL_FLOAT_VEC2)
                glUniform2f(u.location, v->x, v->y);
            else
                glUniform4f(u.location, v->x, v->y, v->z, v->w);
        } else if (const Mat4 *m = std::get_if<Mat4>(value)) {
            glUniformMatrix4fv(u.location, 1, GL_FALSE, m->m);
        }
    }
    return true;
}

}  // namespace eng
