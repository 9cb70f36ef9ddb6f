// Reading one field of authored content: a value of the wrong kind is logged with the file and
// gives the fallback, never an exception.
#include <gtest/gtest.h>

#include "engine/JsonFile.h"
#include "engine/Log.h"

using nlohmann::json;

TEST(JsonValueOr, AFieldOfTheWrongKindIsLoggedAndGivesTheFallback) {
    const json j = json::parse(R"({"flag": 1, "count": "3", "name": 7, "list": {"a": 1},
                                   "size": [1, 2], "ok": true, "n": 2.5, "text": "hi"})");
    eng::SetLogEcho(false);
    eng::LogCapture log;
    EXPECT_EQ(eng::ValueOr(j, "flag", false, "a.json"), false);
    EXPECT_EQ(eng::ValueOr(j, "count", 9, "a.json"), 9);
    EXPECT_EQ(eng::ValueOr(j, "name", "none", "a.json"), "none");
    EXPECT_EQ(eng::ValueOr(j, "list", json::array(), "a.json"), json::array());
    EXPECT_EQ(log.Count("a.json"), 4);
    EXPECT_TRUE(log.Contains("'list'"));

    // Values of the right kind, and missing or null ones, are quiet.
    eng::LogCapture quiet;
    EXPECT_EQ(eng::ValueOr(j, "ok", false, "a.json"), true);
    EXPECT_FLOAT_EQ(eng::ValueOr(j, "n", 0.f, "a.json"), 2.5f);
    EXPECT_EQ(eng::ValueOr(j, "text", "", "a.json"), "hi");
    EXPECT_EQ(eng::ValueOr(j, "size", json::array({0, 0}), "a.json"), json::array({1, 2}));
    EXPECT_EQ(eng::ValueOr(j, "missing", 4, "a.json"), 4);
    EXPECT_EQ(eng::ValueOr(json::parse(R"({"x": null})"), "x", 5, "a.json"), 5);
    // Not an object at all: nothing to look in.
    EXPECT_EQ(eng::ValueOr(json::array({1}), "x", 6, "a.json"), 6);
    EXPECT_EQ(quiet.Count(eng::LogLevel::Error), 0);
    eng::SetLogEcho(true);
}
