#pragma once
// lava-arena skill ID [--press SECONDS] [--json] | skill --all: prints the definition a skill
// id becomes (ids, final values, step time, pointer, start and hit effects, queries).

namespace app {

// `argv[0]` is "skill". Exit 0 when every id built, 1 when one built nothing (the reason
// on stderr), 2 for bad arguments.
int RunSkillCommand(int argc, char** argv);

}  // namespace app
