/*
 * Checks that a Lua script can drive a sound source through the type registry: what the script
 * assigns shows up in the C++ component, and what it reads from the source and its clip comes back
 * through Lua globals.
 */
#include <gtest/gtest.h>

#include "audio_fixture.h"
#include "engine/audio/audio_source.h"
#include "engine/lua/lua_classes.h"
#include "engine/lua/lua_state.h"
#include "engine/reflect/type_registry.h"

namespace {

using audiotest::AudioTest;

TEST_F(AudioTest, ScriptsDriveSourcesAndReadClips) {
    eng::LuaState lua;
    eng::LuaClasses::Install(lua, eng::reflect::TypeRegistry::Get()).RegisterAll();
    auto object = eng::Object::Create("Speaker");
    auto source = object->AddComponent<eng::AudioSource>();
    source->clip(audiotest::Tone(440, 0.5));
    // The script reaches the object through this global alone, so it has to be set before the
    // script runs.
    lua.SetGlobal("speaker", eng::Value(eng::Handle<eng::Entity>(object.Get())));
    lua.DoString(R"(
        local source = speaker:GetComponent('eng.AudioSource')
        source.volume = 0.5
        source.pitch = 2
        source.loop = true
        source:Play()
        playing = source.isPlaying
        length = source.clip.length
        channels = source.clip.channels
    )");
    EXPECT_FLOAT_EQ(source->volume(), 0.5f);
    EXPECT_FLOAT_EQ(source->pitch(), 2.0f);
    EXPECT_TRUE(source->loop());
    EXPECT_TRUE(lua.GetGlobal("playing").AsBool());
    // The length is the clip's own, 24000 samples at 48000 Hz, and the pitch of 2 set just before
    // does not halve it.
    EXPECT_NEAR(lua.GetGlobal("length").AsFloat(), 0.5, 1e-6);
    EXPECT_EQ(lua.GetGlobal("channels").AsInt(), 1);
}

}  // namespace
