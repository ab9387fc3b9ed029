#pragma once
// What the match layer reads of a character in the room. The characters subsystem builds
// on top of this one (its characters register with the room data manager, send through
// NetSyncBase and receive through TessinReceive), so the match layer cannot link it: its
// character base derives from RoomCharacter and answers these, and the room's registry,
// the launcher's score call and the scoreboard reach characters only through them.

#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"

namespace match {

class PlayerPrivateData;

enum class CharacterType { Player = 0, Boss = 1, DeadMan = 2 };

class RoomCharacter : public engine::Component {
public:
    // ---- the character base
    virtual const std::string& OwnerID() const = 0;  // the player id the character stands for
    virtual bool HasDead() const = 0;
    virtual int SideID() const = 0;  // the record's TeamID
    virtual int Health() const = 0;
    virtual bool isRobot() const = 0;
    virtual CharacterType characterType() const = 0;
    // The record the character took over; shared with the room data manager's registry, which
    // keeps it after the character is gone.
    virtual std::shared_ptr<PlayerPrivateData> ppData() const = 0;

    // ---- the hero controller (heroes and robots); false for the boss and the dummy
    virtual bool IsHeroController() const = 0;
    // Kills, deaths and assists as three decimal numbers joined by "@".
    virtual const std::string& ppDataScoreStr() const = 0;
    virtual void SetPpDataScoreStr(const std::string& text) = 0;
    virtual void Kill_AddScore(int score) = 0;
    // The ping of the hero's owner, milliseconds (0 offline).
    virtual int PlayerPing() const { return 0; }
};

using CharacterRef = engine::Ref<RoomCharacter>;

}  // namespace match
