// The game's sequences, speakers and quest flags, read from the content once each and shared
// read-only for the rest of the run:
//   assets/sequences/<name>.seq   a sequence, in the format of SequenceReader.h
//   assets/characters/<id>.json   a speaker: {"characterName": "Merchant", "pitch": 1.2,
//                                 "portraits": [{"sheet": "characters/merchant", "frame": 0}, ...]}
//                                 portraits in the order neutral, happy, keen, angry, confused,
//                                 sad, devastated; "frame" defaults to 0
//   assets/flags/<id>.json        a quest flag: {"title", "memo", "hint", "noSave"}, all optional
// A missing or malformed file is logged by its path (a sequence's faults with their lines) and
// gives null; the rest load all the same.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "story/EventSequence.h"

namespace Lyren {

class SequenceLibrary : public eng::EngineModule {
  public:
    static constexpr const char* kExtension = ".seq";

    explicit SequenceLibrary(eng::Engine& e);

    // Where the files are; tests point these elsewhere before the first look-up.
    std::string sequencesDir;
    std::string charactersDir;
    std::string flagsDir;

    // The sequence of that name (the file name without ".seq"); null, logged once, when it is
    // missing or has a fault.
    std::shared_ptr<const EventSequence> Get(const std::string& name);
    std::shared_ptr<const DialogueCharacter> GetCharacter(const std::string& id);
    std::shared_ptr<const QuestFlag> GetFlag(const std::string& id);

    // The names of the sequence files in the folder, sorted.
    std::vector<std::string> AvailableNames() const;
    // Reads every sequence of the folder; the names of those that can be played.
    std::vector<std::string> LoadAll();

  private:
    std::shared_ptr<const EventSequence> Read(const std::string& name);
    std::shared_ptr<const DialogueCharacter> ReadCharacter(const std::string& id);
    std::shared_ptr<const QuestFlag> ReadFlag(const std::string& id);

    // Null where a file was looked for and couldn't be used.
    std::map<std::string, std::shared_ptr<const EventSequence>> sequences_;
    std::map<std::string, std::shared_ptr<const DialogueCharacter>> characters_;
    std::map<std::string, std::shared_ptr<const QuestFlag>> flags_;
};

}  // namespace Lyren
