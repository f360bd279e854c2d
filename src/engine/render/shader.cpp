#include "engine/render/shader.h"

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
    char buffer[2048] = {};
    glGetShaderInfoLog(shader, sizeof buffer - 1, nullptr, buffer);
    log = buffer;
    glDeleteShader(shader);
    return 0;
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
    for (const auto &pass : shader->passes)
        if (error.empty() && (pass.vertex.empty() || pass.fragment.empty()))
            error = "pass " + pass.name + " lacks a vertex or fragment stage";
    if (!error.empty()) {
        LogError("Shader '" + name + "' in " + file + ", line " + std::to_string(line_number) + ": " + error);
        return nullptr;
    }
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
    if (const char *text = BuiltinShaderSource(name)) return Load(name, text, "built-in " + name);
    LogError("Shader.Find: no shader named '" + name + "'");
    return nullptr;
}

void Shader::WarmupAllShaders() {
    for (const char *name : BuiltinShaderNames())
        if (!Registry().contains(name)) Find(name);
    for (auto &[name, shader] : Registry())
        for (int i = 0; i < shader->passCount(); ++i) shader->Prepare(i);
}

void Shader::ReleasePrograms() {
    for (auto &[name, shader] : Registry())
        for (auto &pass : shader->passes) {
            pass.program = 0;
            pass.failed = false;
        }
}

int Shader::FindPass(const std::string &passName) const {
    for (int i = 0; i < passCount(); ++i)
        if (passes[std::size_t(i)].name == passName) return i;
    return -1;
}

bool Shader::Prepare(int index) {
    if (index < 0 || index >= passCount()) return false;
    ShaderPass &pass = passes[std::size_t(index)];
    if (pass.program) return true;
    if (pass.failed) return false;
    std::string log;
    unsigned vs = CompileStage(GL_VERTEX_SHADER, pass.vertex, log);
    unsigned fs = vs ? CompileStage(GL_FRAGMENT_SHADER, pass.fragment, log) : 0;
    unsigned program = 0;
    if (vs && fs) {
        program = glCreateProgram();
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        glBindAttribLocation(program, 0, "a_position");
        glBindAttribLocation(program, 1, "a_normal");
        glBindAttribLocation(program, 2, "a_uv");
        glBindAttribLocation(program, 3, "a_color");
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
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    if (!program) {
        pass.failed = true;
        LogError("Shader '" + name() + "' in " + file + ", pass " + pass.name + ": " + log);
        return false;
    }
    pass.program = program;
    return true;
}

bool Shader::isSupported() {
    for (int i = 0; i < passCount(); ++i)
        if (!Prepare(i)) return false;
    return true;
}

}  // namespace eng
