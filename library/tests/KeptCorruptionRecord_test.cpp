/*
 * Tests for writing and reading the side file's JSON. A record written out must read back
 * unchanged, and the empty optional fields must be left out. Each malformed field is reported with
 * a reason that names the field. An optional field may be left out, and an unknown field is
 * allowed. SideFile builds the JSON text from the four required fields, with per-test replacements
 * or omissions.
 */
#include "KeptCorruptionRecord.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace kestrel {
namespace {

// 64 lowercase hex digits, the form baseSha256 must have. Tests below cut it short, capitalise it
// or spoil a digit.
const std::string Digest = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";

// Fills the five fields in declaration order. The name holds a non-ASCII dash, so the round trip
// also covers UTF-8.
KeptCorruptionRecord FullRecord() {
    return {"GAME.SMC 2026-12-13 15:39:12 – the good one", Digest, "2026-12-13T15:39:12+01:00",
            "kestrel-batch --pattern random --seed 7 --start 8 --end 80 '/roms/GAME.SMC' -o '/roms/GAME.run-1.SMC'",
            "exited with status 0"};
}

// With every field set, and with both optional fields empty.
TEST(KeptCorruptionRecord, ReadsBackWhatItWrites) {
    KeptCorruptionRecord bare = FullRecord();
    bare.batchCommand.clear();
    bare.lastPlayOutcome.clear();
    for (const KeptCorruptionRecord& record : {FullRecord(), bare}) {
        const std::string text = KeptCorruptionJson(record);
        EXPECT_EQ(ReadKeptCorruptionJson(text), record) << text;
        EXPECT_NE(text.find("\"version\": 1"), std::string::npos) << text;
    }
    // An empty optional field is left out of the text, not written as an empty string.
    EXPECT_EQ(KeptCorruptionJson(bare).find("batchCommand"), std::string::npos);
    EXPECT_EQ(KeptCorruptionJson(bare).find("lastPlayOutcome"), std::string::npos);
}

// A side file of these fields, each value as JSON text; std::nullopt leaves the field out.
std::string SideFile(const std::map<std::string, std::optional<std::string>>& changed) {
    // The four required fields, each valid.
    std::map<std::string, std::optional<std::string>> fields{
        {"version", "1"},
        {"name", "\"GAME.SMC 2026-12-13 15:39:12\""},
        {"baseSha256", "\"" + Digest + "\""},
        {"kept", "\"2026-12-13T15:39:12+01:00\""},
    };
    // A replacement overrides a default. std::nullopt stays in the map as a marker that the loop
    // below skips.
    for (const auto& [key, value] : changed) fields[key] = value;
    std::string text = "{";
    // std::map walks its keys in sorted order. The text of SideFile({}) is therefore
    // {"baseSha256": …, "kept": …, "name": …, "version": 1}.
    for (const auto& [key, value] : fields)
        if (value) text += (text.size() > 1 ? ", \"" : "\"") + key + "\": " + *value;
    return text + "}";
}

// Each case must throw KeptCorruptionUnreadable, and the message must begin with the case's
// reason.
TEST(KeptCorruptionRecord, EveryMalformedFieldIsNamed) {
    const struct { const char* name; std::string text; std::string reason; } cases[] = {
        {"empty file", "", "it is not JSON: "},
        {"cut short", "{\"version\": 1, \"name\": ", "it is not JSON: "},
        {"an array", "[1, 2]", "it is not a JSON object"},
        {"a bare text", "\"name\"", "it is not JSON: "},
        {"no version", SideFile({{"version", std::nullopt}}), "\"version\" is missing"},
        {"version as text", SideFile({{"version", "\"1\""}}), "\"version\" is not a number"},
        {"version null", SideFile({{"version", "null"}}), "\"version\" is not a number"},
        {"a newer version", SideFile({{"version", "2"}}), "it is format version 2, and this Kestrel reads version 1 only"},
        {"version 0", SideFile({{"version", "0"}}), "it is format version 0, and this Kestrel reads version 1 only"},
        {"version not whole", SideFile({{"version", "1.5"}}), "it is format version 1.5, and"},
        {"no name", SideFile({{"name", std::nullopt}}), "\"name\" is missing"},
        {"name a number", SideFile({{"name", "5"}}), "\"name\" is not a text"},
        {"name empty", SideFile({{"name", "\"\""}}), "\"name\" is empty"},
        {"no digest", SideFile({{"baseSha256", std::nullopt}}), "\"baseSha256\" is missing"},
        {"digest a number", SideFile({{"baseSha256", "12"}}), "\"baseSha256\" is not a text"},
        {"digest too short", SideFile({{"baseSha256", "\"" + Digest.substr(1) + "\""}}),
         "\"baseSha256\" is not a SHA-256 (64 digits 0-9 and a-f): \"" + Digest.substr(1) + "\""},
        {"digest in capitals", SideFile({{"baseSha256", "\"9F" + Digest.substr(2) + "\""}}),
         "\"baseSha256\" is not a SHA-256"},
        {"digest not hex", SideFile({{"baseSha256", "\"g" + Digest.substr(1) + "\""}}), "\"baseSha256\" is not a SHA-256"},
        {"no time", SideFile({{"kept", std::nullopt}}), "\"kept\" is missing"},
        {"time null", SideFile({{"kept", "null"}}), "\"kept\" is not a text"},
        {"command a number", SideFile({{"batchCommand", "3"}}), "\"batchCommand\" is not a text"},
        {"command null", SideFile({{"batchCommand", "null"}}), "\"batchCommand\" is not a text"},
        {"outcome a list", SideFile({{"lastPlayOutcome", "[]"}}), "\"lastPlayOutcome\" is not a text"},
    };
    // Only a prefix is compared, so reasons that go on with parser text or more words still match.
    // "it is not JSON: " is one such prefix.
    for (const auto& c : cases) {
        try {
            ReadKeptCorruptionJson(c.text);
            ADD_FAILURE() << c.name << ": read";
        } catch (const KeptCorruptionUnreadable& unreadable) {
            EXPECT_EQ(std::string(unreadable.what()).substr(0, c.reason.size()), c.reason)
                << c.name << ": " << unreadable.what();
        }
    }
}

// A known optional field and an unknown field holding an object are both present. Only the known
// one is read.
TEST(KeptCorruptionRecord, OptionalAndUnknownFieldsMayBeAbsentOrAdded) {
    const KeptCorruptionRecord record = ReadKeptCorruptionJson(
        SideFile({{"lastPlayOutcome", "\"ended by Kestrel\""}, {"comment", "{\"added\": \"later\"}"}}));
    EXPECT_EQ(record.name, "GAME.SMC 2026-12-13 15:39:12");
    EXPECT_EQ(record.baseSha256, Digest);
    EXPECT_EQ(record.kept, "2026-12-13T15:39:12+01:00");
    // An absent optional field reads as an empty string.
    EXPECT_EQ(record.batchCommand, "");
    EXPECT_EQ(record.lastPlayOutcome, "ended by Kestrel");
}

}  // namespace
}  // namespace kestrel
