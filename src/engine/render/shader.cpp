/*
 * Turns shader text into passes, and passes into GL programs. Load splits the text at its
 * directive lines and registers the shader by name without touching GL. Program compiles a pass
 * when it is first asked for, in a plain or a skinned form, and keeps either the program or a
 * failed mark, so neither is built again until ReleasePrograms clears both. Find looks in the
 * registry first and then loads a built-in source. Building programs needs a current GL context;
 * loading does not.
 */
#include "engine/render/shader.h"

#include <regex>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/ordered_map.h"
#include "engine/io/files.h"
#include "engine/render/builtin_shaders.h"
#include "engine/render/gl.h"

namespace eng {
namespace {

OrderedMap<std::string, std::shared_ptr<Shader>> &Registry() {
    static auto *registry = new OrderedMap<std::string, std::shared_ptr<Shader>>;
    return *registry;
}

constexpr const char *kPrelude = "#version 300 es\nprecision highp float;\nprecision highp int;\n";

// Reads one key=value word of a #pass line. A known key with an unlisted value, such as cull=left,
// falls through to the unknown option error. The queue belongs to the whole shader, so the last
// pass that sets it wins.
bool ParseOption(ShaderPass &pass, int &queue, const std::string &word, std::string &error) {
    auto eq = word.find('=');
    if (eq == std::string::npos) {
        error = "option without a value: " + word;
        return false;
    }
    std::string key = word.substr(0, eq), value = word.substr(eq + 1);
    if (key == "cull" && (value == "off" || value == "back" || value == "front")) {
        pass.cull = value == "off" ? CullMode::Off : value == "back" ? CullMode::Back : CullMode::Front;
    } else if (key == "blend" && (value == "off" || value == "alpha" || value == "add")) {
        pass.blend = value == "off"     ? BlendMode::Off
                     : value == "alpha" ? BlendMode::Alpha
                                        : BlendMode::Additive;
    } else if (key == "zwrite" && (value == "on" || value == "off")) {
        pass.zwrite = value == "on";
    } else if (key == "ztest" && (value == "lequal" || value == "always")) {
        pass.ztest = value == "lequal";
    } else if (key == "stencil" && value == "once") {
        pass.stencilOnce = true;
    } else if (key == "when" && !value.empty()) {
        pass.when = value;
    } else if (key == "queue") {
        try {
            queue = std::stoi(value);
        } catch (const std::exception &) {
            error = "bad queue: " + value;
            return false;
        }
    } else {
        error = "unknown option: " + word;
        return false;
    }
    return true;
}

unsigned CompileStage(unsigned kind, const std::string &body, std::string &log) {
    unsigned shader = glCreateShader(kind);
    std::string text = kPrelude + body;
    const char *src = text.c_str();
    glShaderSource(shader, 1, &src, nullptr);
    glCompileShader(shader);
    int ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    // Zeroed and filled to one byte less than its size, so the text is terminated; a longer log is
    // cut.
    char buffer[2048] = {};
    glGetShaderInfoLog(shader, sizeof buffer - 1, nullptr, buffer);
    log = buffer;
    glDeleteShader(shader);
    return 0;
}

/// The vertex stage's own inputs become globals that a new main fills from the bone palette
/// before it calls the stage's main; empty when the stage has no `in vec3 a_position;`.
std::string SkinnedVertex(const std::string &vertex) {
    // Matches only a declaration that starts its line and has this plain form; one with a layout
    // prefix does not match, and the stage then gets no skinned program. The first group keeps the
    // line break.
    static const std::regex position(R"((^|\n)[ \t]*in[ \t]+vec3[ \t]+a_position[ \t]*;)");
    static const std::regex normal(R"((^|\n)[ \t]*in[ \t]+vec3[ \t]+a_normal[ \t]*;)");
    static const std::regex main(R"(\bvoid[ \t]+main[ \t]*\()");
    if (!std::regex_search(vertex, position) || !std::regex_search(vertex, main)) return {};
    const bool hasNormal = std::regex_search(vertex, normal);
    // GLSL inputs are read-only, so the declarations lose their "in" and become globals the new
    // main can assign. The old main is renamed to make room for it.
    std::string body = std::regex_replace(vertex, position, "$1vec3 a_position;");
    body = std::regex_replace(body, normal, "$1vec3 a_normal;");
    body = std::regex_replace(body, main, "void eng_PassMain(");
    std::string text =
        "in vec3 eng_SkinPosition;\nin vec3 eng_SkinNormal;\nin vec4 eng_BoneIndex;\n"
        "in vec4 eng_BoneWeight;\nuniform mat4 eng_Bones[" +
        std::to_string(kMaxGpuBones) + "];\n" + body;
    // Weights of (0.75, 0.25, 0, 0) blend two matrices and skip the other two lookups. The first
    // bone is read in every case, and the weights are not normalised here, so they should add up
    // to 1.
    text += R"(
void main() {
    mat4 skin = eng_Bones[int(eng_BoneIndex.x)] * eng_BoneWeight.x;
    if (eng_BoneWeight.y != 0.0) skin += eng_Bones[int(eng_BoneIndex.y)] * eng_BoneWeight.y;
    if (eng_BoneWeight.z != 0.0) skin += eng_Bones[int(eng_BoneIndex.z)] * eng_BoneWeight.z;
    if (eng_BoneWeight.w != 0.0) skin += eng_Bones[int(eng_BoneIndex.w)] * eng_BoneWeight.w;
    a_position = (skin * vec4(eng_SkinPosition, 1.0)).xyz;
)";
    // As the posed normals are on the CPU: unit length, and a zero normal stays zero.
    if (hasNormal)
        text +=
            "    vec3 n = mat3(skin) * eng_SkinNormal;\n"
            "    a_normal = length(n) > 1e-5 ? normalize(n) : vec3(0.0);\n";
    text += "    eng_PassMain();\n}\n";
    return text;
}

/// A linked program of the two stages; 0, with the reason in log, when they do not build.
unsigned Link(const std::string &vertex, const std::string &fragment, std::string &log) {
    unsigned vs = CompileStage(GL_VERTEX_SHADER, vertex, log);
    unsigned fs = vs ? CompileStage(GL_FRAGMENT_SHADER, fragment, log) : 0;
    unsigned program = 0;
    if (vs && fs) {
        program = glCreateProgram();
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        // Locations take effect only at linking, so they are set before it. Plain and skinned
        // names share slots 0 and 1 because a program reads one pair or the other; GL ignores
        // names that a program lacks. Both forms thus fit the same vertex layout.
        glBindAttribLocation(program, 0, "a_position");
        glBindAttribLocation(program, 1, "a_normal");
        glBindAttribLocation(program, 0, "eng_SkinPosition");
        glBindAttribLocation(program, 1, "eng_SkinNormal");
        glBindAttribLocation(program, 2, "a_uv");
        glBindAttribLocation(program, 3, "a_color");
        glBindAttribLocation(program, 4, "eng_BoneIndex");
        glBindAttribLocation(program, 5, "eng_BoneWeight");
        glLinkProgram(program);
        int ok = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (!ok) {
            char buffer[2048] = {};
            glGetProgramInfoLog(program, sizeof buffer - 1, nullptr, buffer);
            log = buffer;
            glDeleteProgram(program);
            program = 0;
        }
    }
    // GL keeps an attached shader until its program goes, so deleting here only gives up this
    // function's hold on it.
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return program;
}

}  // namespace

std::shared_ptr<Shader> Shader::Load(const std::string &name, const std::string &text,
                                     const std::string &file) {
    auto shader = std::make_shared<Shader>();
    shader->set_name(name);
    shader->file = file;
    std::istringstream in(text);
    std::string line, error;
    std::string *stage = nullptr;
    int line_number = 0;
    // Directives count only at the very start of a line. Lines after #vertex or #fragment go to
    // that stage until the next directive, and the first error ends the loop so that line_number
    // still points at it.
    while (std::getline(in, line)) {
        ++line_number;
        if (line.rfind("#pass", 0) == 0) {
            ShaderPass pass;
            std::istringstream words(line.substr(5));
            words >> pass.name;
            for (std::string word; words >> word;)
                if (!ParseOption(pass, shader->renderQueue, word, error)) break;
            if (!error.empty()) break;
            shader->passes.push_back(std::move(pass));
            // The pointer aims into an element of passes, which push_back may have moved. Clearing
            // it also makes text between #pass and its first stage an error.
            stage = nullptr;
        } else if (line.rfind("#vertex", 0) == 0 || line.rfind("#fragment", 0) == 0) {
            if (shader->passes.empty()) {
                error = "a stage before any #pass";
                break;
            }
            ShaderPass &pass = shader->passes.back();
            stage = line[1] == 'v' ? &pass.vertex : &pass.fragment;
        } else if (stage) {
            *stage += line + "\n";
        } else if (line.find_first_not_of(" \t\r") != std::string::npos && line.rfind("//", 0) != 0) {
            error = "text outside a stage";
            break;
        }
    }
    if (error.empty() && shader->passes.empty()) error = "no #pass";
    // These checks run after the whole text is read, so the line number logged for them is the
    // last line.
    for (const auto &pass : shader->passes)
        if (error.empty() && (pass.vertex.empty() || pass.fragment.empty()))
            error = "pass " + pass.name + " lacks a vertex or fragment stage";
    if (!error.empty()) {
        LogError("Shader '" + name + "' in " + file + ", line " + std::to_string(line_number) + ": " + error);
        return nullptr;
    }
    // Reached only by a shader that parsed completely, so a failed reload leaves the earlier one
    // registered. A successful one replaces the entry, while holders of the old shader keep it.
    Registry()[name] = shader;
    return shader;
}

std::shared_ptr<Shader> Shader::LoadFile(const std::string &name, const std::string &path) {
    std::string why;
    auto text = ReadTextFile(path, &why);
    if (!text) {
        LogError("Shader '" + name + "': cannot read " + path + ": " + why);
        return nullptr;
    }
    return Load(name, *text, path);
}

std::shared_ptr<Shader> Shader::Find(const std::string &name) {
    auto &registry = Registry();
    if (auto it = registry.find(name); it != registry.end()) return it->second;
    // Load registers the built-in, so later calls find it in the registry.
    if (const char *text = BuiltinShaderSource(name)) return Load(name, text, "built-in " + name);
    LogError("Shader.Find: no shader named '" + name + "'");
    return nullptr;
}

void Shader::WarmupAllShaders() {
    // Loads all built-ins before the second loop starts, because Find adds to the registry and
    // must not do so while it is being walked.
    for (const char *name : BuiltinShaderNames())
        if (!Registry().contains(name)) Find(name);
    for (auto &[name, shader] : Registry())
        for (int i = 0; i < shader->passCount(); ++i) shader->Prepare(i);
}

// Forgets the program ids without asking GL to delete them. The failed marks are cleared as well,
// so each pass gets a fresh attempt at its next use.
void Shader::ReleasePrograms() {
    for (auto &[name, shader] : Registry())
        for (auto &pass : shader->passes) {
            pass.program = pass.skinnedProgram = 0;
            pass.failed = pass.skinnedFailed = false;
        }
}

int Shader::FindPass(const std::string &passName) const {
    for (int i = 0; i < passCount(); ++i)
        if (passes[std::size_t(i)].name == passName) return i;
    return -1;
}

bool Shader::Prepare(int index) { return Program(index, false) != 0; }

unsigned Shader::Program(int index, bool skinned) {
    if (index < 0 || index >= passCount()) return 0;
    ShaderPass &pass = passes[std::size_t(index)];
    // References into the pass, so the assignments below are what the next call finds.
    unsigned &program = skinned ? pass.skinnedProgram : pass.program;
    bool &failed = skinned ? pass.skinnedFailed : pass.failed;
    if (program) return program;
    if (failed) return 0;
    std::string log;
    if (skinned) {
        std::string vertex = SkinnedVertex(pass.vertex);
        // A stage that reads no position of its own is posed on the CPU instead.
        program = vertex.empty() ? 0 : Link(vertex, pass.fragment, log);
    } else {
        program = Link(pass.vertex, pass.fragment, log);
    }
    if (!program) {
        // Remembered so that a broken pass is neither relinked nor logged again on each draw.
        failed = true;
        // The log is empty when a stage cannot be skinned, so that case stays silent.
        if (!log.empty())
            LogError("Shader '" + name() + "' in " + file + ", pass " + pass.name +
                     (skinned ? " (skinned)" : "") + ": " + log);
    }
    return program;
}

// Builds the plain program of each pass up to the first failure, so the first call may be slow;
// skinned forms are not tried.
bool Shader::isSupported() {
    for (int i = 0; i < passCount(); ++i)
        if (!Prepare(i)) return false;
    return true;
}

}  // namespace eng
