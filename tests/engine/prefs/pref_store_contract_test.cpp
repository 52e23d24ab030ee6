// What every preference store must do, run against the in-memory store and the SQLite store.

#include "engine/prefs/PrefStore.h"
#include "tests/engine/prefs/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <limits>

using engine::prefs::MemoryPrefStore;
using engine::prefs::PrefStore;
using engine::prefs::PrefType;
using engine::prefs::SqlitePrefStore;

namespace {

// Both makers offer the same static make, which lets one fixture build either kind. The memory
// store has no use for the folder.
struct MemoryStore {
  static std::unique_ptr<PrefStore> make(const TempDir&) { return std::make_unique<MemoryPrefStore>(); }
};

struct SqliteStore {
  static std::unique_ptr<PrefStore> make(const TempDir& dir) {
    auto store = SqlitePrefStore::open(dir / "prefs.sqlite");
    // Opening can fall back to a store kept in memory. Without this check the contract could pass
    // without touching SQLite at all.
    EXPECT_TRUE(store->isPersistent());
    EXPECT_TRUE(store->messages().empty());
    return store;
  }
};

template <class Maker>
class PrefStoreContract : public ::testing::Test {
 protected:
  // Must come before m_store, which is made from it. Destruction runs the other way round, so the
  // store closes before its folder is removed.
  TempDir m_dir;
  std::unique_ptr<PrefStore> m_store = Maker::make(m_dir);
};

using StoreKinds = ::testing::Types<MemoryStore, SqliteStore>;
TYPED_TEST_SUITE(PrefStoreContract, StoreKinds);

TYPED_TEST(PrefStoreContract, AbsentKeyReadsAsZeroOfEveryType) {
  // The base class depends on the template parameter, so m_store is found only through `this`.
  PrefStore& store = *this->m_store;
  EXPECT_EQ(store.getInt("coin"), 0);
  EXPECT_EQ(std::bit_cast<uint32_t>(store.getFloat("Rank_1")), 0u);  // +0.0, not -0.0
  EXPECT_EQ(store.getString("userID"), "");
  EXPECT_FALSE(store.hasKey("coin"));
  EXPECT_EQ(store.typeOf("coin"), std::nullopt);
  // The reads above must not have created the keys they asked for.
  EXPECT_TRUE(store.keys().empty());
}

TYPED_TEST(PrefStoreContract, IntsReadBackAcrossTheWholeRange) {
  PrefStore& store = *this->m_store;
  // The same key takes all the values in turn, so every write after the first also tests
  // overwriting. The two limits would expose a store that narrows or widens the number wrongly.
  for (int32_t v : {std::numeric_limits<int32_t>::min(), -1500, 0, 1, std::numeric_limits<int32_t>::max()}) {
    store.setInt("coin", v);
    EXPECT_EQ(store.getInt("coin"), v);
    EXPECT_EQ(store.typeOf("coin"), PrefType::Int);
  }
}

TYPED_TEST(PrefStoreContract, FloatsReadBackBitForBit) {
  PrefStore& store = *this->m_store;
  const uint32_t patterns[] = {
      std::bit_cast<uint32_t>(0.1f),
      std::bit_cast<uint32_t>(-0.0f),
      std::bit_cast<uint32_t>(1.0f / 3.0f),
      std::bit_cast<uint32_t>(std::numeric_limits<float>::denorm_min()),
      std::bit_cast<uint32_t>(std::numeric_limits<float>::max()),
      std::bit_cast<uint32_t>(-std::numeric_limits<float>::infinity()),
      0x7fc12345u,  // a quiet NaN with a payload
  };
  // Bits are compared because == on floats would not do: a NaN differs from itself, and -0.0
  // equals +0.0.
  for (uint32_t bits : patterns) {
    store.setFloat("Rank_3", std::bit_cast<float>(bits));
    EXPECT_EQ(std::bit_cast<uint32_t>(store.getFloat("Rank_3")), bits) << std::hex << bits;
    EXPECT_EQ(store.typeOf("Rank_3"), PrefType::Float);
  }
}

TYPED_TEST(PrefStoreContract, StringsReadBackUnchanged) {
  PrefStore& store = *this->m_store;
  // The length 10 counts the zero byte in the middle (3 + 1 + 6); without it the string would end
  // after "nul". The text with quotes and SQL must be stored as data, never run.
  const std::string texts[] = {
      "",
      "Guest4821",
      "\xE0\xA4\xB9\xE0\xA4\xBF\xE0\xA4\xA8\xE0\xA5\x8D\xE0\xA4\xA6\xE0\xA5\x80",  // Hindi
      "it's'; DROP TABLE prefs; --",
      std::string("nul\0inside", 10),
      std::string(100000, 'x'),
  };
  for (const std::string& text : texts) {
    store.setString("userID", text);
    EXPECT_EQ(store.getString("userID"), text);
    EXPECT_EQ(store.typeOf("userID"), PrefType::String);
  }
}

TYPED_TEST(PrefStoreContract, KeysMayHoldAnyText) {
  PrefStore& store = *this->m_store;
  // The empty string counts as a key like the others, and %, _, * and ? are wildcards in SQL
  // patterns that must match only themselves here.
  const std::string keys[] = {"", "a key with spaces", "'); DELETE FROM prefs; --", "%_*?"};
  for (const std::string& key : keys) store.setInt(key, 7);
  for (const std::string& key : keys) EXPECT_EQ(store.getInt(key), 7) << key;
  // Four different keys must give four entries; fewer would mean that the DELETE text had been run
  // or that two keys were taken for one.
  EXPECT_EQ(store.keys().size(), std::size(keys));
}

TYPED_TEST(PrefStoreContract, WriteOfAnotherTypeReplacesValueAndType) {
  PrefStore& store = *this->m_store;
  store.setInt("avtar", 5);
  store.setString("avtar", "boy2");
  EXPECT_EQ(store.typeOf("avtar"), PrefType::String);
  EXPECT_EQ(store.getString("avtar"), "boy2");
  EXPECT_EQ(store.getInt("avtar"), 0);  // the int is gone, not kept beside the string

  store.setFloat("avtar", 0.5f);
  EXPECT_EQ(store.typeOf("avtar"), PrefType::Float);
  EXPECT_EQ(store.getFloat("avtar"), 0.5f);
  EXPECT_EQ(store.getString("avtar"), "");
  // Three writes under one name leave one key, whatever their types were.
  EXPECT_EQ(store.keys(), std::vector<std::string>{"avtar"});
}

TYPED_TEST(PrefStoreContract, ReadingWithTheWrongTypeGivesTheAbsentDefault) {
  PrefStore& store = *this->m_store;
  store.setString("userID", "42");
  store.setInt("coin", 42);
  store.setFloat("Rank_1", 42.0f);
  // Nothing is converted: the text "42" is not parsed as a number, and the int 42 is not widened
  // to a float or printed as text.
  EXPECT_EQ(store.getInt("userID"), 0);
  EXPECT_EQ(store.getFloat("userID"), 0.0f);
  EXPECT_EQ(store.getFloat("coin"), 0.0f);
  EXPECT_EQ(store.getString("coin"), "");
  EXPECT_EQ(store.getInt("Rank_1"), 0);
  EXPECT_TRUE(store.hasKey("userID"));  // still present, only not of that type
}

TYPED_TEST(PrefStoreContract, KeysAreCaseSensitive) {
  PrefStore& store = *this->m_store;
  store.setInt("DICE", 2);
  store.setInt("Dice", 7);
  EXPECT_EQ(store.getInt("DICE"), 2);
  EXPECT_EQ(store.getInt("Dice"), 7);
  EXPECT_FALSE(store.hasKey("dice"));
  // Deleting has to respect case as well, or DICE would go along with Dice.
  store.deleteKey("Dice");
  EXPECT_EQ(store.getInt("DICE"), 2);
}

TYPED_TEST(PrefStoreContract, DeleteRemovesOnlyThatKey) {
  PrefStore& store = *this->m_store;
  store.setString("username", "x");
  store.setInt("coin", 10);
  store.deleteKey("username");
  store.deleteKey("saveData");  // never written: nothing happens
  EXPECT_FALSE(store.hasKey("username"));
  EXPECT_EQ(store.getString("username"), "");
  EXPECT_EQ(store.getInt("coin"), 10);
  EXPECT_EQ(store.keys(), std::vector<std::string>{"coin"});
}

TYPED_TEST(PrefStoreContract, KeysComeSortedByteWise) {
  PrefStore& store = *this->m_store;
  const std::vector<std::string> written = {"coin", "Rank_2", "Rank_10", "LUDO", "Ludo", "\xC3\xA9t\xC3\xA9",
                                            "_",    "1"};
  for (const auto& key : written) store.setInt(key, 1);
  std::vector<std::string> expected = written;
  // std::string compares characters as unsigned bytes, so the order is 1, LUDO, Ludo, Rank_10,
  // Rank_2, _, coin and last the key starting with byte C3. A sort that ignored case or followed a
  // locale would differ.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(store.keys(), expected);
}

TYPED_TEST(PrefStoreContract, WritesOfATransactionAreAllKeptAndReadableInside) {
  PrefStore& store = *this->m_store;
  store.setInt("coin", 100);
  // The callback reads 100, adds 250 and must read 350 back before anything is committed. The
  // result is true only if the whole group was kept.
  bool kept = store.transaction([&] {
    store.setInt("coin", store.getInt("coin") + 250);
    EXPECT_EQ(store.getInt("coin"), 350);  // a write is seen by the reads after it
    store.setInt("Year", 2026);
    store.transaction([&] { store.setString("userID", "guest"); });  // joins the outer one
    // This key was never written; deleting it must not make the transaction fail.
    store.deleteKey("Date");
  });
  EXPECT_TRUE(kept);
  EXPECT_EQ(store.getInt("coin"), 350);
  EXPECT_EQ(store.getInt("Year"), 2026);
  EXPECT_EQ(store.getString("userID"), "guest");
  store.setInt("coin", 1);  // plain writes go on after a transaction
  EXPECT_EQ(store.getInt("coin"), 1);
}

}  // namespace
