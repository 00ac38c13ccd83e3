// Memory running out in the middle of a conversion, for each writer: the conversion
// ends as aborted with "Nicht genug Speicher !", the output is closed (a panel piece
// deleted), and nothing escapes to the caller.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "apertures/aperture.h"
#include "core/memory_reserve.h"
#include "panel/panel_model.h"
#include "platform/os/dos_files.h"
#include "settings/settings.h"
#include "support/conversion_input.h"
#include "support/file_text.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"
#include "writers/bld_converter.h"
#include "writers/dxf_converter.h"
#include "writers/gbr_converter.h"
#include "writers/ps_converter.h"

namespace kovran::test {
namespace {

namespace fs = std::filesystem;

/// A writer that finds no memory at its Nth abort test (counted from 0): once per
/// statement of a pass.
template <typename Writer>
class Exhausted : public Writer {
 public:
  template <typename... Args>
  explicit Exhausted(int failingPoll, Args&&... args)
      : Writer(std::forward<Args>(args)...), failingPoll_(failingPoll) {}

  void CheckAbort() override {
    if (polls_++ == failingPoll_) throw std::bad_alloc();
    Writer::CheckAbort();
  }

 private:
  int failingPoll_;
  int polls_ = 0;
};

struct WriterCase {
  const char* Name;
  const char* OutputFile;
  bool PanelMode;
  std::function<std::unique_ptr<TConverter>(int failingPoll, const std::string& gerber)> Make;
};

const std::string kTitle = " Konvertiere Gerber-Daten ";

const std::vector<WriterCase> kWriters = {
    {"page", "BOARD.PS", false,
     [](int n, const std::string& g) {
       return std::make_unique<Exhausted<TPsConverter>>(n, kTitle, g, PsOutput::Page());
     }},
    {"panel piece", "BOARD.N1", true,
     [](int n, const std::string& g) {
       return std::make_unique<Exhausted<TPsConverter>>(n, kTitle, g, PsOutput::Piece(NextPieceNumber()));
     }},
    {"DXF", "BOARD.DXF", false,
     [](int n, const std::string& g) { return std::make_unique<Exhausted<TDxfConverter>>(n, kTitle, g); }},
    {"BLD", "BOARD.BLD", false,
     [](int n, const std::string& g) { return std::make_unique<Exhausted<TBldConverter>>(n, kTitle, g); }},
    {"extended Gerber", "BOARD.GBR", false,
     [](int n, const std::string& g) { return std::make_unique<Exhausted<TGbrConverter>>(n, kTitle, g); }},
};

class OutOfMemory : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSettingsAndGlobals();
    ResetPanel();
    BatchMode = true;
    SetProgramDir(dir_.Path());
    HoldMemoryReserve();
    const std::string data = std::string(KOVRAN_SOURCE_DIR) + "/data/";
    dir_.Write("KOVRAN.PSP", ReadFile(data + "KOVRAN.PSP"));
    dir_.Write("KOVRAN.DXP", ReadFile(data + "KOVRAN.DXP"));
    dir_.Write("KOVRAN.COD", ApertureTableBytes({Aperture(10, 1.27, ApertureShape::Round)}));
    std::vector<std::string> board = {"D10", "X0Y0D02", "X2000Y0D01"};
    // Enough statements that the pass runs on beside the PostScript writer's thread.
    for (int i = 0; i < 5000; ++i) board.push_back("X" + std::to_string(i % 100 * 20) + "Y100D03");
    board.push_back("M02");
    dir_.Write("BOARD.GRB", GerberText(board));
  }
  void TearDown() override {
    ResetPanel();
    SetProgramDir("");
    ResetSettingsAndGlobals();
  }

  TempDir dir_;
  ScriptedUI ui_;
};

TEST_F(OutOfMemory, TheConversionEndsAbortedWithTheMessage) {
  for (const WriterCase& writer : kWriters) {
    // At the first statement and deep in the pass.
    for (int failingPoll : {0, 3000}) {
      const std::string label = std::string(writer.Name) + " at statement " + std::to_string(failingPoll);
      ui_.Messages.clear();
      dir_.Write(writer.OutputFile, "vorher");
      if (writer.PanelMode) fs::remove(dir_.File(writer.OutputFile));
      std::unique_ptr<TConverter> converter = writer.Make(failingPoll, dir_.File("BOARD.GRB"));
      ASSERT_NO_THROW(converter->Convert()) << label;
      EXPECT_TRUE(converter->Aborted()) << label;
      EXPECT_EQ(ui_.MessageTexts(), std::vector<std::string>{"Nicht genug Speicher !"}) << label;
      EXPECT_EQ(ui_.RowText(10), " Konversion abgebrochen !") << label;
      EXPECT_TRUE(MemoryReserveHeld()) << label;  // taken again for the next report
      if (writer.PanelMode) {
        EXPECT_FALSE(fs::exists(dir_.File(writer.OutputFile))) << label;
        EXPECT_EQ(PanelCount, 0) << label;
        EXPECT_EQ(PanelPieces, nullptr) << label;
      } else {
        // The previous output stays as it was, and no unfinished one beside it.
        EXPECT_EQ(dir_.Read(writer.OutputFile), "vorher") << label;
        EXPECT_TRUE(dir_.HiddenNames().empty()) << label;
      }
    }
  }
}

}  // namespace
}  // namespace kovran::test
