// lyren-check as a level maker runs it: on a world that can be climbed, one that can't and files
// that can't be read, with the exit status and what it prints for each.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct CheckRun {
    int status = -1;
    std::string output;  // standard output and error together
};

CheckRun Check(const std::string& args) {
    std::string cmd = "'" LYREN_CHECK_BINARY "' " + args + " 2>&1";
    CheckRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) r.output.append(buf, n);
    int raw = pclose(p);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

std::string Fixture(const char* name) {
    return "'" + std::string(LYREN_TEST_SOURCE) + "/check/worlds/" + name + "'";
}

TEST(LyrenCheck, TellsClimbableWorldsFromUnclimbableAndUnreadableOnes) {
    struct Case {
        const char* name;
        std::string args;
        int status;
        std::vector<std::string> said;
    } cases[] = {
        {"a ledge below the opening",
         Fixture("ledge.world"),
         0,
         {"Ledge Below The Opening, 2 screens",
          "  screen 0: ", "  screen 1: ", "  climbable: out of the top from screen 1 at ("}},
        {"an opening out of reach",
         Fixture("too-high.world"),
         1,
         {"Opening Too High, 2 screens",
          "  not climbable: highest place reached is screen 1 at ("}},
        {"both: the unclimbable one decides",
         Fixture("ledge.world") + " " + Fixture("too-high.world"),
         1,
         {"  climbable: ", "  not climbable: "}},
        {"a damaged file beside a good one",
         Fixture("damaged.world") + " " + Fixture("ledge.world"),
         2,
         {"damaged.world:4: row 1 of screen 0 has 4 blocks, expected 10",
          "damaged.world: not a world file that can be read", "  climbable: "}},
        {"a file that isn't there",
         "/nonexistent/nowhere.world",
         2,
         {"/nonexistent/nowhere.world can't be read"}},
    };
    for (const Case& c : cases) {
        CheckRun r = Check(c.args);
        EXPECT_EQ(r.status, c.status) << c.name << ":\n" << r.output;
        for (const std::string& s : c.said)
            EXPECT_NE(r.output.find(s), std::string::npos) << c.name << ": no \"" << s << "\" in\n"
                                                           << r.output;
    }
}

TEST(LyrenCheck, ListsTheRestingPlacesOfEachScreenRowByRow) {
    CheckRun r = Check(Fixture("ledge.world"));
    ASSERT_EQ(r.status, 0) << r.output;
    // The start stands on the floor; the ledge of the bottom screen rests the archer on row 11.
    size_t line = r.output.find("  screen 0: ");
    ASSERT_NE(line, std::string::npos);
    std::string screen0 = r.output.substr(line, r.output.find('\n', line) - line);
    EXPECT_NE(screen0.find(", 11.1)"), std::string::npos) << screen0;
    EXPECT_LT(screen0.find(", 0.1)"), screen0.find(", 11.1)")) << "lower rows first: " << screen0;
}

}  // namespace
