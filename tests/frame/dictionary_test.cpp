#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/Log.h"
#include "frame/SerializableDictionary.h"

using namespace Lyren;

namespace {
using Dict = SerializableDictionary<std::string, int>;

Dict Abc() {
    Dict d;
    d.Add("a", 1);
    d.Add("b", 2);
    d.Add("c", 3);
    return d;
}

std::vector<std::string> Order(const Dict& d) {
    return d.o_keys;
}
}  // namespace

TEST(SerializableDictionary, PositionalReadsFollowTheDisplayOrder) {
    Dict d = Abc();
    d.MoveUp(2);  // a c b
    EXPECT_EQ(*d.GetKey(1), "c");
    EXPECT_EQ(*d.GetValue(1), 3);
    EXPECT_EQ(d.Get(2), std::make_optional(std::make_pair(std::string("b"), 2)));
    EXPECT_TRUE(d.SetValue(2, 20));
    EXPECT_EQ(*d.Find("b"), 20);
    EXPECT_EQ(d.IndexOf("b"), 2);
    EXPECT_EQ(d.IndexOf("zz"), -1);
}

TEST(SerializableDictionary, MovesAtTheEndsChangeNothing) {
    Dict d = Abc();
    d.MoveUp(0);
    d.MoveDown(2);
    EXPECT_EQ(Order(d), (std::vector<std::string>{"a", "b", "c"}));
    Dict two;
    two.Add("x", 1);
    two.Add("y", 2);
    two.MoveDown(0);
    EXPECT_EQ(Order(two), (std::vector<std::string>{"y", "x"}));
}

TEST(SerializableDictionary, InsertAndRemoveKeepMapAndOrderTogether) {
    Dict d = Abc();
    EXPECT_TRUE(d.InsertAt(1, "z", 26));
    EXPECT_EQ(Order(d), (std::vector<std::string>{"a", "z", "b", "c"}));
    EXPECT_TRUE(d.RemoveAt(0));
    d.Remove("c");
    d.Remove("absent");
    EXPECT_EQ(Order(d), (std::vector<std::string>{"z", "b"}));
    EXPECT_EQ(d.Count(), 2u);
    EXPECT_FALSE(d.ContainsKey("a"));
}

TEST(SerializableDictionary, FailuresAreReportedAndChangeNothing) {
    struct Case {
        const char* name;
        std::function<DictStatus(Dict&)> op;
        DictError want;
    } cases[] = {
        {"Add duplicate", [](Dict& d) { return d.Add("b", 9); }, DictError::DuplicateKey},
        {"InsertAt duplicate", [](Dict& d) { return d.InsertAt(0, "c", 9); },
         DictError::DuplicateKey},
        {"InsertAt past end", [](Dict& d) { return d.InsertAt(4, "q", 9); }, DictError::OutOfRange},
        {"RemoveAt", [](Dict& d) { return d.RemoveAt(3); }, DictError::OutOfRange},
        {"MoveUp", [](Dict& d) { return d.MoveUp(-1); }, DictError::OutOfRange},
        {"MoveDown", [](Dict& d) { return d.MoveDown(3); }, DictError::OutOfRange},
        {"SetValue", [](Dict& d) { return d.SetValue(5, 1); }, DictError::OutOfRange},
    };
    for (auto& c : cases) {
        Dict d = Abc();
        eng::LogCapture log;
        DictStatus s = c.op(d);
        EXPECT_EQ(s.error, c.want) << c.name;
        EXPECT_FALSE(s.message.empty()) << c.name;
        EXPECT_EQ(log.Count(eng::LogLevel::Error), 1) << c.name;
        EXPECT_EQ(Order(d), (std::vector<std::string>{"a", "b", "c"})) << c.name;
        EXPECT_EQ(*d.Find("b"), 2) << c.name;
    }
    Dict d = Abc();
    eng::LogCapture log;
    EXPECT_EQ(d.GetKey(3), nullptr);
    EXPECT_EQ(d.GetValue(-1), nullptr);
    EXPECT_EQ(d.Get(7), std::nullopt);
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 3);
}

TEST(SerializableDictionary, SavingAndLoadingKeepsTheDisplayOrder) {
    Dict d = Abc();
    d.MoveDown(0);  // b a c, while the map enumerates a b c
    d.OnBeforeSerialize();
    EXPECT_EQ(*d.m_keys, (std::vector<std::string>{"a", "b", "c"})) << "staged in map order";

    // What the asset loader hands back: the persisted fields only.
    Dict loaded;
    loaded.m_keys = d.m_keys;
    loaded.m_values = d.m_values;
    loaded.o_keys = d.o_keys;
    EXPECT_TRUE(loaded.OnAfterDeserialize());
    EXPECT_FALSE(loaded.m_keys.has_value());
    EXPECT_EQ(Order(loaded), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(*loaded.GetValue(0), 2);
}

TEST(SerializableDictionary, LoadingRepeatedKeysKeepsTheLastValue) {
    Dict d;
    d.m_keys = {{"a", "b", "a"}};
    d.m_values = {{1, 2, 3}};
    d.o_keys = {"a", "b"};
    EXPECT_TRUE(d.OnAfterDeserialize());
    EXPECT_EQ(d.Count(), 2u);
    EXPECT_EQ(*d.Find("a"), 3);
}

TEST(SerializableDictionary, DamagedStagingLeavesTheMapEmptyAndKeepsTheArrays) {
    struct Case {
        std::optional<std::vector<std::string>> keys;
        std::optional<std::vector<int>> values;
    } cases[] = {{{{"a", "b"}}, {{1}}}, {{{"a"}}, std::nullopt}, {std::nullopt, {{1}}}};
    for (auto& c : cases) {
        Dict d;
        d.m_keys = c.keys;
        d.m_values = c.values;
        eng::LogCapture log;
        DictStatus s = d.OnAfterDeserialize();
        EXPECT_EQ(s.error, DictError::BadStaging);
        EXPECT_EQ(log.Count(eng::LogLevel::Error), 1);
        EXPECT_EQ(d.Count(), 0u);
        EXPECT_EQ(d.m_keys, c.keys);
        EXPECT_EQ(d.m_values, c.values);
    }
}

TEST(SerializableDictionary, CopiesFromOtherTablesWithIntegerKeys) {
    std::map<int, std::string> source{{3, "c"}, {1, "a"}};
    SerializableDictionary<int, std::string> d(source);
    EXPECT_EQ(d.o_keys, (std::vector<int>{1, 3}));
    EXPECT_EQ(*d.GetValue(1), "c") << "by position, not by key";
    EXPECT_FALSE(d.Add(1, "dup"));

    SerializableDictionary<int, std::string> other;
    other.Add(9, "z");
    other.CopyFrom(d);
    EXPECT_EQ(other.o_keys, (std::vector<int>{1, 3}));
    EXPECT_FALSE(other.ContainsKey(9));
}
