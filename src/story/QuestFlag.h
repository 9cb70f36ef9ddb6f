// A named mark of story progress that sequences can ask for or hand out. Sequences carry their
// flags for the authoring tools; nothing in the game evaluates them yet.
#pragma once

#include <string>

namespace Lyren {

class QuestFlag {
  public:
    std::string title;
    std::string memo;
    std::string hint;
    bool noSave = false;

    const std::string& GetID() const { return id_; }
    void SetID(std::string id) { id_ = std::move(id); }

  private:
    std::string id_;
};

}  // namespace Lyren
