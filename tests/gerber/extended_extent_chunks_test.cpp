// The extent pass over a large extended Gerber file read in chunks gives exactly what
// one reading gives: the window and the pad corner bit for bit, the used D-code list
// record for record in the same order, and the texts of the file's own apertures; on
// clean and wild boards, inch and mm, both zero omissions. An abort the user confirms
// in the middle ends it as it ends the one reading.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "apertures/aperture_table.h"
#include "engine_fixture.h"
#include "gerber/conversion_driver.h"
#include "gerber/extent_chunks.h"
#include "support/extended_random_board.h"
#include "ui/user_interface.h"

namespace kovran::test {
namespace {

/// What the extent pass leaves for the later steps and the user.
struct ExtentOutcome {
  std::vector<std::uint64_t> Extents;  // the bits of the six values
  std::vector<std::vector<std::uint8_t>> Used;
  std::map<std::int16_t, std::string> Fixed;
  bool Aborted = false;
  std::vector<std::string> Messages;

  bool operator==(const ExtentOutcome&) const = default;
};

class ExtendedExtentChunks : public EngineTest {
 protected:
  ExtentOutcome RunPass(const std::string& path, const ExtentChunking& chunking,
                        std::deque<bool> requests = {}, std::deque<std::uint16_t> answers = {}) {
    ScriptedUI ui;  // fresh shared counters for each pass
    ui.AbortRequests = std::move(requests);
    ui.Answers = std::move(answers);
    RecordingConverter c(path);
    EXPECT_TRUE(c.ExtendedGerber());
    ConversionDriver(c).ExtentPass(chunking);
    ExtentOutcome out;
    const TOutputWindow& e = c.Extents();
    for (double v : {e.XMin, e.XMax, e.YMin, e.YMax, e.PadMinX, e.PadMinY})
      out.Extents.push_back(std::bit_cast<std::uint64_t>(v));
    for (std::size_t i = 0; i < c.Tables().UsedApertures->Count(); ++i) {
      const auto record = c.Tables().UsedApertures->At(i);
      out.Used.emplace_back(record.begin(), record.end());
    }
    out.Fixed = c.Tables().Fixed.Texts;
    out.Aborted = c.Aborted();
    out.Messages = ui.MessageTexts();
    return out;
  }

  // A board of 2.6 MB in four chunks (one per thread) after a lead of 17 to 20 KB, its
  // cuts every 32 KB; one thread reads alone.
  static ExtentChunking Small(unsigned seed) {
    return {16 * 1024 + seed * 1000, 20 * 1024 + seed * 10000, 4};
  }
  static constexpr ExtentChunking kOneReading{64 * 1024, 1024 * 1024, 1};
};

TEST_F(ExtendedExtentChunks, ChunksGiveTheResultsOfTheOneReading) {
  for (const ExtendedBoardCase& board : kExtendedBoards) {
    SCOPED_TRACE(board.Label);
    const std::string path = WriteGerber(board.Text());
    const ExtentOutcome alone = RunPass(path, kOneReading);
    EXPECT_FALSE(alone.Aborted);
    EXPECT_TRUE(alone.Messages.empty());
    // Every header aperture is used; the composite ones are the file's own.
    EXPECT_GE(alone.Used.size(), 17u);
    EXPECT_GE(alone.Fixed.size(), 8u);
    const ExtentOutcome chunked = RunPass(path, Small(board.Seed));
    EXPECT_EQ(chunked.Extents, alone.Extents);
    EXPECT_EQ(chunked.Used, alone.Used);
    EXPECT_EQ(chunked.Fixed, alone.Fixed);
    EXPECT_EQ(chunked, alone);
  }
}

// The pass polls every 50 statements it reads itself and once for each stretch of a
// chunk it takes: the small chunks' lead gives 17 polls and the four chunks 9 more, so
// the 21st comes while the pass takes the chunks (early in the one reading).
TEST_F(ExtendedExtentChunks, AConfirmedAbortEndsThePass) {
  const std::string path = WriteGerber(kExtendedBoards[0].Text());
  for (const ExtentChunking& chunking : {Small(1), kOneReading}) {
    std::deque<bool> requests(20, false);
    requests.push_back(true);
    const ExtentOutcome out = RunPass(path, chunking, requests, {cmCancel});
    EXPECT_TRUE(out.Aborted);
    EXPECT_EQ(out.Messages, std::vector<std::string>{"Funktion wirklich abbrechen ?"});
  }
}

}  // namespace
}  // namespace kovran::test
