// libFuzzer target for sequence files, read by the game's sequence library with the real
// speakers, sheets and sounds. Any file either is refused with a message naming it, or gives a
// sequence whose every dialogue has its speaker and every other event what it names.
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "engine/Engine.h"
#include "story/SequenceLibrary.h"

using namespace Lyren;
using namespace LyrenFuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static eng::Engine* engine = new eng::Engine();
    static const std::string path = TempDir() + "/fuzz" + SequenceLibrary::kExtension;
    WriteFile(path, data, size);
    eng::LogCapture log;
    // A library of its own for each file, as a run reads each sequence once.
    SequenceLibrary library(*engine);
    library.sequencesDir = TempDir();
    std::shared_ptr<const EventSequence> s = library.Get("fuzz");
    if (!s) {
        if (!Reported(log, path)) Broken("a sequence refused without naming it");
        return 0;
    }
    if (s->Size() == 0) Broken("a sequence without events");
    using K = GameEvent::EventKind;
    for (const GameEvent& e : s->events) {
        if (e.kind == K::Dialogue && !e.dialogueCharacter) Broken("a line without its speaker");
        if (e.kind == K::Message && e.message.empty()) Broken("a message without a handler");
        if (e.kind == K::Animation && !e.animation) Broken("an animation without its sheet");
        if (e.kind == K::Sound && !e.clip) Broken("a sound without its clip");
    }
    return 0;
}
