// lava-arena: the headless runner. It boots the engine on a simulated clock, loads the
// lobby scene and runs frames; with no arguments it plays one lava rank match seeded from the clock.

#include "Boot.h"
#include "LobbyCommand.h"
#include "MatchCommand.h"
#include "SkillCommand.h"

#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

namespace {

std::filesystem::path DefaultProfileDir() {
    if (const char* env = std::getenv("LAVA_ARENA_PROFILE"); env && *env) return env;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "lava-arena";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "lava-arena";
    return std::filesystem::current_path() / "lava-arena-profile";
}

}  // namespace

int main(int argc, char** argv) {
    // The skill command parses its own arguments (SkillCommand.cpp).
    if (argc > 1 && std::string(argv[1]) == "skill") return app::RunSkillCommand(argc - 1, argv + 1);

    app::RunOptions options;
    options.profileDir = DefaultProfileDir();

    CLI::App cli{"lava-arena: a lava-arena brawler with an idle merge-board lobby, played headless.", "lava-arena"};
    cli.set_version_flag("--version", std::string("lava-arena ") + LAVA_VERSION);
    std::string profile = options.profileDir.string();
    cli.add_option("--profile", profile, "Profile folder (preferences, settings.json, device id); env LAVA_ARENA_PROFILE")
        ->capture_default_str();
    std::optional<std::string> seed;
    cli.add_option("--seed", seed,
                   "Seed for every random draw of the run (a 64-bit whole number), so it can be replayed");
    cli.add_option("--frames", options.frames, "Frames to run at 1/60 s each")->check(CLI::Range(0, 100000000))->capture_default_str();
    cli.add_option("--assets", options.assetsDir, "Asset folder (default: ./assets, then the one beside the sources)");
    std::string date;
    cli.add_option("--date", date,
                   "UTC start of the simulated wall clock, YYYY-MM-DDTHH:MM:SS (default: now); with --seed a run "
                   "replays exactly");
    cli.add_flag("--realtime", options.realTime, "Pace frames by the machine's clock instead of running flat out");
    cli.add_flag("-v,--verbose", options.verbose, "Print the engine log, not only warnings and errors");
    // The `match` command (MatchCommand.cpp).
    app::MatchOptions matchOptions;
    CLI::App* matchCommand = app::AddMatchCommand(cli, matchOptions);

    // The `lobby` command (LobbyCommand.cpp).
    app::LobbyOptions lobbyOptions;
    CLI::App* lobbyCommand = app::AddLobbyCommand(cli, lobbyOptions);

    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << cli.help();
        return 0;
    } catch (const CLI::CallForVersion&) {
        std::cout << cli.version() << "\n";
        return 0;
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "lava-arena: %s (see --help)\n", e.what());
        return 2;
    }
    if (profile.empty()) {
        std::fprintf(stderr, "lava-arena: --profile: the folder name is empty (see --help)\n");
        return 2;
    }
    options.profileDir = profile;
    // The simulated wall clock starts on a whole second: the game counts whole seconds of it
    // (idle income, timers), so a start part-way into a second would let two runs of one seed
    // count one second differently.
    options.startUnixMs = std::chrono::duration_cast<std::chrono::seconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count() *
                          1000;
    if (cli.count("--date") > 0) {
        std::string why;
        auto parsed = app::ParseUtcDate(date, &why);
        if (!parsed) {
            std::fprintf(stderr, "lava-arena: --date: '%s' %s (see --help)\n", date.c_str(), why.c_str());
            return 2;
        }
        options.startUnixMs = *parsed;
    }
    if (seed) {
        std::string why;
        auto parsed = app::ParseSeed(*seed, &why);
        if (!parsed) {
            std::fprintf(stderr, "lava-arena: --seed: '%s' %s (see --help)\n", seed->c_str(), why.c_str());
            return 2;
        }
        options.seed = static_cast<int64_t>(*parsed);
        options.seeded = true;
    }
    if (argc == 1) {
        // With no arguments the program plays one lava rank match, seeded from the clock.
        options.seed = options.startUnixMs;
        options.seeded = true;
        return app::RunMatch(options, matchOptions);
    }
    if (matchCommand->parsed()) return app::RunMatch(options, matchOptions);
    if (lobbyCommand->parsed()) return app::RunLobby(options, lobbyOptions);
    return app::Run(options);
}
