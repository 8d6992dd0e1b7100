/*
 * Checks the key and value behaviour of the preferences store: round trips, overwriting, defaults,
 * kinds, deletion, odd keys and the dump. Each test runs twice, once in memory and once on a file.
 * It writes through the shared store, usually calls Reopen so that the file variant must load the
 * values from disk, and then reads. Fallback values are mostly chosen to differ from the stored
 * ones, so a lost key cannot pass for a correct value.
 */
#include "engine/prefs/PrefsStore.h"

#include "engine/core/Debug.h"
#include "engine/prefs/TempDir.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <climits>
#include <cstdint>

namespace engine {
namespace {

using testing::TempDir;

// Every value test runs on an in-memory store and on a file store; the file store is reopened before
// reading, so the values come back from the file.
class PrefsValues : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        store = OpenStore();
        // Open falls back to memory when a file cannot be used, so without this check the file
        // variant could pass without ever using one.
        ASSERT_EQ(store->isPersistent(), GetParam());
    }

    std::unique_ptr<PrefsStore> OpenStore()
    {
        return GetParam() ? PrefsStore::Open(dir.File("prefs.sqlite")) : PrefsStore::OpenInMemory();
    }

    void Reopen()
    {
        // An in-memory store would lose its values on reopening, so that variant goes on with the
        // same object.
        if (!GetParam())
            return;
        // The old store is closed before the new one opens, so two connections never share the
        // file. The capture then makes sure that a normal reopening logs nothing.
        store.reset();
        LogCapture log;
        store = OpenStore();
        ASSERT_TRUE(store->isPersistent());
        ASSERT_TRUE(log.lines().empty()) << log.lines().front();
    }

    // Declared before the store, so it is destroyed after it and the file is closed by the time
    // the folder goes away.
    TempDir dir;
    std::unique_ptr<PrefsStore> store;
};

INSTANTIATE_TEST_SUITE_P(Store, PrefsValues, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "File" : "Memory"; });

// Bit patterns, so that -0, NaN payloads and denormals are compared exactly.
const std::uint32_t kFloatBits[] = {
    0x00000000, // 0
    0x80000000, // -0
    0x3F800000, // 1
    0x3DCCCCCD, // 0.1f
    0xC2F6E979, // -123.456f
    0x00000001, // smallest denormal
    0x7F7FFFFF, // largest finite
    0x7F800000, // +inf
    0xFF800000, // -inf
    0x7FC00001, // quiet NaN with a payload
    0xFFC12345, // negative NaN with a payload
};

TEST_P(PrefsValues, EveryKindRoundTrips)
{
    const int ints[] = {0, 1, -1, 9, INT_MAX, INT_MIN};
    // The lengths are explicit where a zero byte sits inside the text, as in the 10 bytes of
    // "nul\0inside". The literal is split before "ber" because b and e are hex digits and would be
    // read as part of the \xBC escape. The last string is longer than SQLite's default page.
    const std::string strings[] = {
        "", "10Coins", std::string("nul\0inside", 10), "\xC3\xBC" "ber \xE2\x9C\x93", "\xFF\xFE not UTF-8",
        std::string(20000, 'x'),
    };
    for (std::size_t i = 0; i < std::size(ints); ++i)
        store->SetInt("int" + std::to_string(i), ints[i]);
    // Built from bits and compared as bits, because NaN equals nothing, not even itself, and -0
    // equals 0, so comparing floats would miss a lost payload or sign.
    for (std::size_t i = 0; i < std::size(kFloatBits); ++i)
        store->SetFloat("float" + std::to_string(i), std::bit_cast<float>(kFloatBits[i]));
    for (std::size_t i = 0; i < std::size(strings); ++i)
        store->SetString("string" + std::to_string(i), strings[i]);
    Reopen();

    for (std::size_t i = 0; i < std::size(ints); ++i)
        EXPECT_EQ(store->GetInt("int" + std::to_string(i), 77), ints[i]) << i;
    for (std::size_t i = 0; i < std::size(kFloatBits); ++i)
        EXPECT_EQ(std::bit_cast<std::uint32_t>(store->GetFloat("float" + std::to_string(i), 7.0f)), kFloatBits[i])
            << std::hex << kFloatBits[i];
    for (std::size_t i = 0; i < std::size(strings); ++i)
        EXPECT_EQ(store->GetString("string" + std::to_string(i), "default"), strings[i]) << i;
}

// The last float and string written are 0 and empty, the same as the built-in defaults. Reading
// them with 3.0 and "x" as fallbacks shows that they are stored and not treated as missing.
TEST_P(PrefsValues, OverwriteKeepsTheLatestValue)
{
    store->SetInt("Coins", 10);
    store->SetInt("Coins", 25);
    store->SetFloat("GreenCurrentAirTime", 1.5f);
    store->SetFloat("GreenCurrentAirTime", 0.0f);
    store->SetString("AdType", "SkipLevel");
    store->SetString("AdType", "");
    Reopen();
    EXPECT_EQ(store->GetInt("Coins"), 25);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(store->GetFloat("GreenCurrentAirTime", 3.0f)), 0u);
    EXPECT_EQ(store->GetString("AdType", "x"), "");
    // Six writes to three keys must leave three entries.
    EXPECT_EQ(store->Dump().size(), 3u);
}

TEST_P(PrefsValues, MissingKeysGiveTheirDefaults)
{
    store->SetInt("other", 5);
    EXPECT_EQ(store->GetInt("Coins"), 0);
    EXPECT_EQ(store->GetInt("levelNum", 1), 1);
    // The smallest int is an ordinary fallback and must come back unchanged, not serve as a sign
    // for "missing".
    EXPECT_EQ(store->GetInt("x", INT_MIN), INT_MIN);
    EXPECT_EQ(store->GetFloat("GreenCurrentAirTime"), 0.0f);
    EXPECT_EQ(store->GetFloat("GreenCurrentAirTime", -2.5f), -2.5f);
    EXPECT_EQ(store->GetString("AdType"), "");
    EXPECT_EQ(store->GetString("AdType", "none"), "none");
    EXPECT_FALSE(store->HasKey("Coins"));
    store->DeleteKey("Coins"); // nothing to delete
    EXPECT_FALSE(store->HasKey("Coins"));
    EXPECT_EQ(store->GetInt("other"), 5);
}

TEST_P(PrefsValues, KeyHoldsOneKindAndOtherKindsReadAsDefault)
{
    struct Case {
        PrefKind kind;
        std::function<void(PrefsStore&)> write;
    };
    // The string is "42" on purpose: it looks like the int 42, yet reading it as an int must give
    // the fallback, with no conversion.
    const Case cases[] = {
        {PrefKind::Int, [](PrefsStore& s) { s.SetInt("k", 42); }},
        {PrefKind::Float, [](PrefsStore& s) { s.SetFloat("k", 4.25f); }},
        {PrefKind::String, [](PrefsStore& s) { s.SetString("k", "42"); }},
    };
    // Each kind written over each other kind: the key then holds only the new one.
    for (const Case& before : cases) {
        // The same store serves all nine pairs, including a kind written over itself, so each pair
        // also starts on top of what the previous one left.
        for (const Case& after : cases) {
            before.write(*store);
            after.write(*store);
            Reopen();
            // Names the pair in failure messages, which would otherwise look alike for all nine.
            SCOPED_TRACE(::testing::Message() << int(before.kind) << " then " << int(after.kind));
            EXPECT_TRUE(store->HasKey("k"));
            EXPECT_EQ(store->GetInt("k", -1), after.kind == PrefKind::Int ? 42 : -1);
            EXPECT_EQ(store->GetFloat("k", -1.0f), after.kind == PrefKind::Float ? 4.25f : -1.0f);
            EXPECT_EQ(store->GetString("k", "-"), after.kind == PrefKind::String ? "42" : "-");
            auto entries = store->Dump();
            ASSERT_EQ(entries.size(), 1u);
            EXPECT_EQ(entries[0].kind, after.kind);
        }
    }
}

TEST_P(PrefsValues, DeleteRemovesOnlyThatKey)
{
    store->SetInt("UnlockCount", 3);
    store->SetString("LastChestOpenTime0", "638400000000000000");
    store->SetString("LastChestOpenTime1", "638400000000000001");
    EXPECT_TRUE(store->HasKey("UnlockCount"));
    store->DeleteKey("UnlockCount");
    store->DeleteKey("LastChestOpenTime0");
    Reopen();
    EXPECT_FALSE(store->HasKey("UnlockCount"));
    EXPECT_EQ(store->GetInt("UnlockCount", 9), 9);
    EXPECT_FALSE(store->HasKey("LastChestOpenTime0"));
    EXPECT_EQ(store->GetString("LastChestOpenTime0"), "");
    EXPECT_EQ(store->GetString("LastChestOpenTime1"), "638400000000000001");
    // A key with the value 0 still exists, so HasKey must tell it apart from a deleted one.
    store->SetInt("UnlockCount", 0); // created again after the delete
    EXPECT_TRUE(store->HasKey("UnlockCount"));
    EXPECT_EQ(store->GetInt("UnlockCount", 9), 0);
}

TEST_P(PrefsValues, KeysWithQuotesAndSqlAreOnlyKeys)
{
    // The list mixes quotes, SQL fragments, LIKE wildcards, parameter names and near twins.
    // "Coins", "COINS" and " Coins " must stay separate, as must "k" and the four bytes of
    // "k\0ey", which would collide if keys ended at a zero byte.
    const std::string keys[] = {
        "'",
        "\"",
        "''",
        "a'; DROP TABLE prefs; --",
        "x' OR '1'='1",
        "Robert\"); DELETE FROM prefs; --",
        "%",
        "_",
        "?1",
        ":key",
        "",
        " Coins ",
        "coin",
        "Coins",
        "COINS",
        std::string("k\0ey", 4),
        "k",
    };
    // Each key gets its index plus 100, so two keys that were merged would show up as a wrong
    // number and not just as a missing row.
    for (std::size_t i = 0; i < std::size(keys); ++i)
        store->SetInt(keys[i], static_cast<int>(i) + 100);
    // If this key were pasted into the SQL, its condition would hold for each row and empty the
    // table; only the entry with value 104 may go.
    store->DeleteKey("x' OR '1'='1");
    Reopen();
    for (std::size_t i = 0; i < std::size(keys); ++i) {
        bool deleted = keys[i] == "x' OR '1'='1";
        EXPECT_EQ(store->HasKey(keys[i]), !deleted) << keys[i];
        EXPECT_EQ(store->GetInt(keys[i], -1), deleted ? -1 : static_cast<int>(i) + 100) << keys[i];
    }
    // "a" was never stored, though it begins one stored key and would match the stored "_" and "%"
    // if they acted as patterns.
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_EQ(store->Dump().size(), std::size(keys) - 1);
}

TEST_P(PrefsValues, DumpListsEveryKeySortedWithItsValueAsText)
{
    store->SetInt("Cha2", 1);
    store->SetInt("Cha10", -7);
    store->SetFloat("air", 0.1f);
    store->SetString("AdType", "Coin Multiplier");
    store->SetFloat("Big", 3.0e38f);
    Reopen();
    auto entries = store->Dump();
    ASSERT_EQ(entries.size(), 5u);
    // The order is by bytes: capitals come before small letters, and "Cha10" before "Cha2" because
    // '1' is less than '2'.
    const char* keys[] = {"AdType", "Big", "Cha10", "Cha2", "air"};
    for (std::size_t i = 0; i < entries.size(); ++i)
        EXPECT_EQ(entries[i].key, keys[i]);
    EXPECT_EQ(entries[0].kind, PrefKind::String);
    EXPECT_EQ(entries[0].text, "Coin Multiplier");
    EXPECT_EQ(entries[1].kind, PrefKind::Float);
    // Floats are printed with the fewest digits that still identify them, so 0.1f below gives
    // "0.1" and not its longer exact expansion.
    EXPECT_EQ(entries[1].text, "3e+38");
    EXPECT_EQ(entries[2].kind, PrefKind::Int);
    EXPECT_EQ(entries[2].text, "-7");
    EXPECT_EQ(entries[3].text, "1");
    EXPECT_EQ(entries[4].text, "0.1");
}

TEST_P(PrefsValues, DumpedFloatTextReadsBackToTheSameBits)
{
    for (std::uint32_t bits : kFloatBits) {
        float value = std::bit_cast<float>(bits);
        // Only NaN differs from itself, so this skips the two NaN patterns without needing a
        // library call.
        if (value != value)
            continue; // NaN has no exact text form
        // One key is overwritten each time, so the dump has a single entry and index 0 is the
        // value just written.
        store->SetFloat("f", value);
        std::string text = store->Dump().at(0).text;
        float parsed = 0.0f;
        auto result = std::from_chars(text.data(), text.data() + text.size(), parsed);
        ASSERT_EQ(result.ec, std::errc()) << text;
        // Comparing bits makes the text keep the sign of -0 as well, and the infinities have to be
        // written in a form that from_chars accepts.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(parsed), bits) << text;
    }
}

} // namespace
} // namespace engine
