/*
 * Checks the binary form of a profile, written by writeStream and read by readStream through
 * string streams. One filled profile serves for a full round trip and as the source of shortened
 * and altered streams, while a nearly empty one pins down the first sixteen bytes.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "game/logic/player.h"

namespace
{

// The volumes and flags differ from those of a new profile, so a field that readStream skipped
// would show up. The negative numbers check that signs survive and that the volume is not clamped.
gPlayer_Solitaire sample()
{
    gPlayer_Solitaire player;
    player.setName(L"Z\u00fc\u4e2d");
    player.setSoundVolume(12.5f);
    player.setMusicVolume(-3.0f);
    player.m_passedTutorial = true;
    player.m_gameCursor = false;
    player.m_items = {{"hat", 3}, {"cap", -1}};
    player.setProperty("player_money", 1234567);
    player.ensurePackProgress("e1", 0);
    player.getLevelInfo("e1", 0, 0)->setValues({1, 2, 3});
    player.openNextLevel("e1", 0);
    player.ensurePackProgress("h1", 1);
    player.setHardLastLevel("h1", 6);
    player.findPackProgress("h1", 1)->getLevel(0)->setOpen(false);
    player.setDifficulty(1);
    return player;
}

std::string bytesOf(const gPlayer_Solitaire& player)
{
    std::ostringstream out;
    player.writeStream(out);
    return out.str();
}

TEST(ProfileStream, RoundTripKeepsEveryField)
{
    const gPlayer_Solitaire original = sample();
    const std::string bytes = bytesOf(original);
    std::istringstream in(bytes);
    gPlayer_Solitaire read;
    ASSERT_TRUE(read.readStream(in));
    EXPECT_EQ(read.getName(), original.getName());
    EXPECT_EQ(read.getSoundVolume(), 12.5f);
    EXPECT_EQ(read.getMusicVolume(), -3.0f);
    EXPECT_TRUE(read.m_passedTutorial);
    EXPECT_FALSE(read.m_gameCursor);
    EXPECT_EQ(read.m_items, original.m_items);
    EXPECT_EQ(read.getProperty("player_money"), 1234567);
    EXPECT_EQ(read.getProperties().entries().size(), 14u);
    EXPECT_EQ(read.getDifficulty(), 1);
    EXPECT_EQ(&read.getCurrentList(), &read.getPacksHard());
    ASSERT_EQ(read.getPacksEasy().size(), 1u);
    EXPECT_EQ(read.getPacksEasy()[0].getLevelCount(), 2u);
    EXPECT_EQ(read.getPacksEasy()[0].getLevel(0)->getValues(), (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(read.getPacksHard().size(), 1u);
    EXPECT_EQ(read.getPacksHard()[0].getLastLevel(), 6);
    EXPECT_FALSE(read.getPacksHard()[0].getLevel(0)->isOpen());
    // Writing the result again also covers what is not compared one by one above, such as the pack
    // names.
    EXPECT_EQ(bytesOf(read), bytes);
}

TEST(ProfileStream, StartsWithTheNameAsALengthAndItsBytes)
{
    gPlayer_Solitaire player;
    player.setName(L"Ab");
    const std::string bytes = bytesOf(player);
    // The explicit length is needed because the literal contains zero bytes. The literal is split
    // because A and b are hex digits and would otherwise become part of the last escape.
    EXPECT_EQ(bytes.substr(0, 6), std::string("\x02\x00\x00\x00"
                                              "Ab",
                                              6));
    // Volumes as little-endian floats: 50.0f is 0x42480000.
    EXPECT_EQ(bytes.substr(6, 4), std::string("\x00\x00\x48\x42", 4));
    EXPECT_EQ(bytes.substr(10, 4), std::string("\x00\x00\x48\x42", 4));
    // Offset 14 is 4 + 2 + 4 + 4: length, name and two volumes. The tutorial flag (false) and the
    // cursor flag (true) follow, one byte each.
    EXPECT_EQ(bytes.substr(14, 2), std::string("\x00\x01", 2));
}

// Every cut of a valid stream, and a few damaged lengths, fail cleanly.
TEST(ProfileStream, ShortOrDamagedStreamsFail)
{
    const std::string bytes = bytesOf(sample());
    // Stops one byte short of the full size, since the complete stream is valid.
    for (size_t cut = 0; cut < bytes.size(); ++cut)
    {
        std::istringstream in(bytes.substr(0, cut));
        gPlayer_Solitaire read;
        EXPECT_FALSE(read.readStream(in)) << "cut at " << cut;
    }
    // As little-endian numbers these are the largest signed 32-bit value and, if read as signed,
    // -1. The name length must be rejected in both cases.
    for (const char* length : {"\xff\xff\xff\x7f", "\xff\xff\xff\xff"})
    {
        std::string damaged = bytes;
        damaged.replace(0, 4, length, 4);
        std::istringstream in(damaged);
        gPlayer_Solitaire read;
        EXPECT_FALSE(read.readStream(in));
    }
}

} // namespace
