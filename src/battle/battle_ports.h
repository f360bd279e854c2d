#pragma once
/// What the battle play-back asks of the shell: the loading of a dungeon's battle scene
/// when a dungeon is entered. The shell's wiring installs the real one; tests install
/// their own. Not installed, entering a dungeon loads nothing.

#include <cstdint>
#include <memory>

namespace BattlePorts {

class ShellPort {
public:
    virtual ~ShellPort() = default;
    /// Makes the dungeon's map current, opens the loading panel, ends the current scene
    /// framework, leaves the zone and starts loading the battle scene.
    virtual void StartBattleSimulation(std::int32_t dungeonId) = 0;
    /// Whether the current scene framework is the zone's.
    virtual bool IsZoneFramework() = 0;
};

struct Ports {
    std::shared_ptr<ShellPort> shell;
};

Ports &Installed();
/// The installed shell port, or one that does nothing.
ShellPort &Shell();

}  // namespace BattlePorts
