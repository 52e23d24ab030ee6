// The browser build copies the store's files away after each change: the
// hook must come after the change has reached the store, once per change,
// and never for a read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/prefs/PrefStore.h"
#include "engine/prefs/WriteThroughPrefStore.h"

using engine::prefs::MemoryPrefStore;
using engine::prefs::WriteThroughPrefStore;

TEST(WriteThroughPrefStore, EachChangeIsTold_AfterItIsStored_ReadsAreNot) {
  MemoryPrefStore inner;
  std::vector<std::string> seen;  // what the store held each time the hook ran
  WriteThroughPrefStore store(inner, [&] {
    std::string held;
    for (const auto& key : inner.keys()) held += key + "=" + inner.getString(key) + ";";
    seen.push_back(std::to_string(inner.keys().size()) + ":" + held);
  });

  EXPECT_EQ(store.setInt("coins", 250), engine::prefs::WriteResult::Saved) << "the inner store's answer";
  store.setFloat("volume", 0.5f);
  store.setString("name", "Asha");
  store.deleteKey("coins");
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].substr(0, 2), "1:");
  EXPECT_EQ(seen[2], "3:coins=;name=Asha;volume=;");
  EXPECT_EQ(seen[3].substr(0, 2), "2:");

  EXPECT_EQ(store.getInt("coins"), 0);
  EXPECT_FLOAT_EQ(store.getFloat("volume"), 0.5f);
  EXPECT_EQ(store.getString("name"), "Asha");
  EXPECT_TRUE(store.hasKey("name"));
  EXPECT_EQ(store.typeOf("volume"), engine::prefs::PrefType::Float);
  EXPECT_EQ(store.keys(), (std::vector<std::string>{"name", "volume"}));
  EXPECT_EQ(seen.size(), 4u) << "reads are not changes";
}

TEST(WriteThroughPrefStore, ATransactionIsToldOnceAtItsEnd) {
  MemoryPrefStore inner;
  int told = 0;
  WriteThroughPrefStore store(inner, [&] { ++told; });
  bool kept = store.transaction([&] {
    store.setInt("coins", 10);
    store.transaction([&] { store.setInt("gems", 2); });
    store.setString("name", "Ravi");
    EXPECT_EQ(told, 0) << "nothing is copied away halfway through";
  });
  EXPECT_TRUE(kept);
  EXPECT_EQ(told, 1);
  EXPECT_EQ(store.getInt("gems"), 2);
}
