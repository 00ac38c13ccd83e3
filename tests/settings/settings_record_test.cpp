// The 241-byte settings record: exact default bytes, field placement, round trips.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "settings/program_exit.h"
#include "settings/settings.h"

namespace kovran {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads two digits a byte with no separators, so "0A05" gives the bytes 10 and 5. An odd digit at
// the end is dropped silently.
Bytes Hex(const std::string& hex) {
  Bytes bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}
// Copies the characters as they are, without a length byte. A stored text therefore needs its
// length put in front, as in Hex("0A") before the ten characters of "KOVRAN.COD".
Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }
Bytes Zeros(std::size_t count) { return Bytes(count, 0); }
Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}
Bytes ToBytes(const TSettings::Record& record) { return Bytes(record.begin(), record.end()); }

// Offsets of the six-byte reals in the record.
constexpr std::array<std::size_t, 13> kRealOffsets{6,   92,  98,  110, 116, 122, 128,
                                                   142, 148, 213, 219, 225, 231};

TEST(SettingsRecord, DefaultsEncodeToTheStoredDefaultBytes) {
  // A six-byte real starts with its exponent byte, and the top bit of its last byte is the sign.
  // The mantissa has an implied leading 1. For 7.5, stored below as 83 00 00 00 00 70, the
  // exponent is 83 - 81 = 2 and the fraction is 70/80 in hex, or 0.875, which gives 1.875 * 4.
  const Bytes real0254 = Hex("7B302AA91350");
  const Bytes real254 = Hex("82F6285C8F22");
  // The parts follow each other in record order, and the number in a remark is the offset where
  // that group starts. Zeros fill up the text slots: the aperture file takes 1 length byte, 10
  // characters and 69 zeros, 80 bytes from 12 to 91, so the scale begins at 92.
  const Bytes expected = Join({
      Hex("0000"),
      Hex("0000"),
      Hex("0000"),  // 0 output kind, aperture unit, flags
      real0254,     // 6 Gerber resolution
      Hex("0A"),
      Text("KOVRAN.COD"),
      Zeros(69),  // 12 aperture file
      Hex("810000000000"),
      Hex("830000000070"),  // 92 scale 1.0, 98 margin 7.5
      Hex("0000"),
      Hex("0000"),
      Hex("0000"),  // 104 target, align, options
      Zeros(6),     // 110 inner diameter
      real254,
      real254,
      real0254,  // 116 BLD offsets, 128 editor resolution
      Hex("01000000"),
      Hex("03000000"),  // 134 trace layer, 138 pad layer
      real254,
      real254,  // 142 DXF offsets
      Hex("05"),
      Text("Unten"),
      Zeros(10),
      Hex("01000000"),  // 154 trace layer, 170 colour
      Hex("05"),
      Text("Augen"),
      Zeros(10),
      Hex("02000000"),  // 174 pad layer, 190 colour
      Hex("0000"),
      Hex("0000"),  // 194 TOOL format, oval mark
      Hex("04"),
      Text(".GRB"),
      Hex("04"),
      Text(".TOO"),
      Hex("04"),
      Text(".PLT"),     // 198, 203, 208
      Zeros(24),        // 213 plotter corrections
      Hex("31010000"),  // 237 film width 305
  });
  // The copy into the record below has no bound of its own, so a list of the wrong length has to
  // stop the test here.
  ASSERT_EQ(expected.size(), 241u);
  EXPECT_EQ(ToBytes(TSettings{}.Encode()), expected);

  // Decode gets the bytes written out above and not the result of Encode. Two fields swapped in
  // both directions would survive a round trip but not this.
  TSettings::Record record{};
  std::copy(expected.begin(), expected.end(), record.begin());
  TSettings decoded = TSettings::Decode(record);
  EXPECT_DOUBLE_EQ(decoded.PsMargin, 7.5);
  // 0.0254 and 2.54 have no exact binary form, and a six-byte real keeps fewer mantissa bits than
  // a double, so they come back slightly off. 7.5 is exact in both and can be compared as a
  // double.
  EXPECT_NEAR(decoded.GerberResolution, 0.0254, 1e-12);
  EXPECT_NEAR(decoded.BldOffsetY, 2.54, 1e-11);
  EXPECT_EQ(decoded.DxfPadLayer.Str(), "Augen");
  EXPECT_EQ(decoded.FilmWidth, 305);
}

// Each field changed alone changes only the bytes of its own slot.
TEST(SettingsRecord, EachFieldLandsInItsOwnSlot) {
  struct Row {
    const char* field;
    std::size_t offset, size;
    std::function<void(TSettings&)> change;
    Bytes expected;  // the slot's leading bytes after the change
  };
  // 0.5 is a power of two and exact in the six-byte format, so one pattern serves the real fields
  // and no rounding enters.
  const Bytes half = Hex("800000000000");  // 0.5
  // Integers are chosen so that their byte order shows: 0x0102 must be stored as 02 01, and -2 as
  // FE FF FF FF. Texts begin with their length, counted after the cut: "Bestückungsseite" has 16
  // characters, its slot of 16 bytes holds a length and 15 characters, so the length is 0F and the
  // final "e" is lost.
  const std::vector<Row> rows = {
      {"OutputKind", 0, 2, [](TSettings& s) { s.OutputKind = 0x0102; }, Hex("0201")},
      {"ApertureUnit", 2, 2, [](TSettings& s) { s.ApertureUnit = 1; }, Hex("0100")},
      {"ConvertFlags", 4, 2, [](TSettings& s) { s.ConvertFlags = 0x8001; }, Hex("0180")},
      {"GerberResolution", 6, 6, [](TSettings& s) { s.GerberResolution = 0.5; }, half},
      {"ApertureFileName", 12, 80, [](TSettings& s) { s.ApertureFileName = "X.COD"; },
       Join({Hex("05"), Text("X.COD")})},
      {"PsScale", 92, 6, [](TSettings& s) { s.PsScale = 0.5; }, half},
      {"PsMargin", 98, 6, [](TSettings& s) { s.PsMargin = 0.5; }, half},
      {"PsTarget", 104, 2, [](TSettings& s) { s.PsTarget = 2; }, Hex("0200")},
      {"PsAlign", 106, 2, [](TSettings& s) { s.PsAlign = 1; }, Hex("0100")},
      {"PsOptions", 108, 2, [](TSettings& s) { s.PsOptions = 3; }, Hex("0300")},
      {"PsInnerDiameter", 110, 6, [](TSettings& s) { s.PsInnerDiameter = 0.5; }, half},
      {"BldOffsetX", 116, 6, [](TSettings& s) { s.BldOffsetX = 0.5; }, half},
      {"BldOffsetY", 122, 6, [](TSettings& s) { s.BldOffsetY = 0.5; }, half},
      {"BldEditorResolution", 128, 6, [](TSettings& s) { s.BldEditorResolution = 0.5; }, half},
      {"BldTraceLayer", 134, 4, [](TSettings& s) { s.BldTraceLayer = -2; }, Hex("FEFFFFFF")},
      {"BldPadLayer", 138, 4, [](TSettings& s) { s.BldPadLayer = 0x01020304; }, Hex("04030201")},
      {"DxfOffsetX", 142, 6, [](TSettings& s) { s.DxfOffsetX = 0.5; }, half},
      {"DxfOffsetY", 148, 6, [](TSettings& s) { s.DxfOffsetY = 0.5; }, half},
      {"DxfTraceLayer", 154, 16, [](TSettings& s) { s.DxfTraceLayer = "Oben"; },
       Join({Hex("04"), Text("Oben")})},
      {"DxfTraceColor", 170, 4, [](TSettings& s) { s.DxfTraceColor = 15; }, Hex("0F000000")},
      {"DxfPadLayer", 174, 16, [](TSettings& s) { s.DxfPadLayer = "Pads"; }, Join({Hex("04"), Text("Pads")})},
      {"DxfPadColor", 190, 4, [](TSettings& s) { s.DxfPadColor = 14; }, Hex("0E000000")},
      {"ToolFormat", 194, 2, [](TSettings& s) { s.ToolFormat = 2; }, Hex("0200")},
      {"OvalMark", 196, 2, [](TSettings& s) { s.OvalMark = 1; }, Hex("0100")},
      {"GerberExt", 198, 5, [](TSettings& s) { s.GerberExt = ".GBR"; }, Join({Hex("04"), Text(".GBR")})},
      {"ToolExt", 203, 5, [](TSettings& s) { s.ToolExt = ".T"; }, Join({Hex("02"), Text(".T")})},
      {"Reserved", 208, 5, [](TSettings& s) { s.Reserved = ".XYZ"; }, Join({Hex("04"), Text(".XYZ")})},
      // Texts are stored in code page 437, one byte a character, cut to the field's
      // characters.
      {"ApertureFileName", 12, 80, [](TSettings& s) { s.ApertureFileName = "Größe.COD"; },
       Join({Hex("09"), Text("Gr"), Hex("94E1"), Text("e.COD")})},
      {"DxfTraceLayer", 154, 16, [](TSettings& s) { s.DxfTraceLayer = "Lötseite"; },
       Join({Hex("08"), Text("L"), Hex("94"), Text("tseite")})},
      {"DxfPadLayer", 174, 16, [](TSettings& s) { s.DxfPadLayer = "Bestückungsseite"; },
       Join({Hex("0F"), Text("Best"), Hex("81"), Text("ckungsseit")})},
      {"GerberExt", 198, 5, [](TSettings& s) { s.GerberExt = ".GRÜ"; },
       Join({Hex("04"), Text(".GR"), Hex("9A")})},
      {"ToolExt", 203, 5, [](TSettings& s) { s.ToolExt = ".TÖÖ"; },
       Join({Hex("04"), Text(".T"), Hex("9999")})},
      {"PlotScaleX", 213, 6, [](TSettings& s) { s.PlotScaleX = -0.5; }, Hex("800000000080")},
      {"PlotScaleY", 219, 6, [](TSettings& s) { s.PlotScaleY = 0.5; }, half},
      {"PlotSkewX", 225, 6, [](TSettings& s) { s.PlotSkewX = 0.5; }, half},
      {"PlotSkewY", 231, 6, [](TSettings& s) { s.PlotSkewY = 0.5; }, half},
      {"FilmWidth", 237, 4, [](TSettings& s) { s.FilmWidth = 500; }, Hex("F4010000")},
  };
  const Bytes defaults = ToBytes(TSettings{}.Encode());
  for (const Row& row : rows) {
    // Each row starts from fresh defaults, so a difference from the default bytes can come only
    // from that row's change.
    TSettings changed;
    row.change(changed);
    Bytes bytes = ToBytes(changed.Encode());
    // A second trip through Decode and Encode must change nothing, which also covers texts already
    // cut or converted to the code page.
    EXPECT_EQ(ToBytes(TSettings::Decode(changed.Encode()).Encode()), bytes) << row.field;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      bool inSlot = i >= row.offset && i < row.offset + row.size;
      // Three kinds of byte are told apart. For the first ApertureFileName row, bytes 12 to 17
      // must match the expected text, bytes 18 to 91 are the rest of the slot and are left
      // unchecked, and everything outside 12 to 91 must still be the default.
      if (inSlot && i < row.offset + row.expected.size()) {
        EXPECT_EQ(bytes[i], row.expected[i - row.offset]) << row.field << " byte " << i;
      } else if (!inSlot) {
        EXPECT_EQ(bytes[i], defaults[i]) << row.field << " changed byte " << i << " outside its slot";
      }
    }
  }
}

// Any 241 bytes decode; encoding them again gives the same bytes, except that a real
// whose exponent byte is 0 is zero, and is stored back as six zero bytes whatever its
// other five bytes held.
TEST(SettingsRecord, RandomImagesSurviveDecodeAndEncode) {
  // The fixed seed repeats the same images from run to run with the same library, so an image
  // number in a failure message can be found again.
  std::mt19937 random(241);
  // The distribution works on int because the standard does not allow it for byte-sized types. The
  // values are narrowed when stored.
  std::uniform_int_distribution<int> byte(0, 255);
  int junkZeros = 0;
  for (int image = 0; image < 2000; ++image) {
    TSettings::Record record;
    for (auto& b : record) b = static_cast<std::uint8_t>(byte(random));
    // This copy is taken before any exponent is cleared, so each change to a real in the record
    // below needs its counterpart here.
    Bytes expected = ToBytes(record);
    // Every few images, give some reals a zero exponent over nonzero junk.
    for (std::size_t offset : kRealOffsets) {
      // 64 of 256 values pass, a quarter. With 13 reals in 2000 images that makes about 6500
      // cleared exponents, far above the 1000 asked for at the end.
      if (byte(random) < 64) {
        record[offset] = 0;
        record[offset + 1] |= 0x01;  // make sure the junk is not already all zero
        std::fill(expected.begin() + static_cast<std::ptrdiff_t>(offset),
                  expected.begin() + static_cast<std::ptrdiff_t>(offset) + 6, 0);
        // Only deliberately cleared exponents are counted. The branch below handles those that
        // were 0 by chance, about one in 256, which would otherwise be expected back unchanged and
        // fail.
        ++junkZeros;
      } else if (record[offset] == 0) {
        std::fill(expected.begin() + static_cast<std::ptrdiff_t>(offset),
                  expected.begin() + static_cast<std::ptrdiff_t>(offset) + 6, 0);
      }
    }
    // Text slots are filled at random too, with lengths that may exceed the slot and with bytes
    // behind the text's end. They must come back as they were, so a decoded text has to keep its
    // whole slot and not just the visible characters. The assertion stops at the first bad image
    // and spares the output of the others.
    ASSERT_EQ(ToBytes(TSettings::Decode(record).Encode()), expected) << "image " << image;
  }
  EXPECT_GT(junkZeros, 1000);  // the zero-exponent case was really exercised
}

TEST(SettingsGlobals, ResetRestoresInitialValues) {
  Settings.OutputKind = 2;
  Settings.ConvertFlags = 1;
  ConfigFileName = "OTHER.CFG";
  // The initial value is true, so false is the value that shows a reset. The other globals here
  // are likewise moved off their initial values first.
  SettingsChanged = false;
  GerberMask = "*.GBR";
  BatchMode = true;
  BatchFileMask = "A.GRB";
  ToolFileName = "A.TOO";
  ExitMessage = "x";
  ResetSettingsAndGlobals();
  EXPECT_EQ(Settings.Encode(), TSettings{}.Encode());
  EXPECT_EQ(ConfigFileName, "KOVRAN.CFG");
  EXPECT_TRUE(SettingsChanged);
  EXPECT_EQ(GerberMask, "*.GRB");
  EXPECT_FALSE(BatchMode);
  EXPECT_EQ(BatchFileMask, "");
  EXPECT_EQ(ToolFileName, "");
  EXPECT_EQ(ExitMessage, "");
}

TEST(SettingsGlobals, FlashNFlyIsBitZeroOfConvertFlags) {
  ResetSettingsAndGlobals();
  // 2 and 0xFFFF show that the other bits count neither for nor against: only an odd value allows
  // it.
  const std::vector<std::pair<std::uint16_t, bool>> rows = {
      {0, false}, {1, true}, {2, false}, {0xFFFF, true}};
  for (auto [flags, allowed] : rows) {
    Settings.ConvertFlags = flags;
    EXPECT_EQ(FlashNFlyAllowed(), allowed) << "ConvertFlags " << flags;
  }
  // The globals outlive a test, so the last value of the loop would otherwise leak into whichever
  // test runs next.
  ResetSettingsAndGlobals();
}

TEST(BatchFail, InteractiveReturnsBatchStoresTheMessageAndEnds) {
  ResetSettingsAndGlobals();
  // Outside batch mode the call has to come back and leave ExitMessage alone. An exception here
  // would fail the test, as nothing catches it.
  BatchFail(2, "CONFIG-Datei nicht gefunden");
  EXPECT_EQ(ExitMessage, "");

  BatchMode = true;
  try {
    BatchFail(3, "Fehler beim Lesen der TOOL-Datei");
    // Reached only if nothing was thrown. Without this line a BatchFail that simply returned would
    // skip the check of the code unnoticed.
    ADD_FAILURE() << "BatchFail returned in batch mode";
  } catch (const ProgramExit& end) {
    EXPECT_EQ(end.Code, 3);
  }
  EXPECT_EQ(ExitMessage, "Fehler beim Lesen der TOOL-Datei");

  // The message is cut to 255 characters before the exception leaves, so 300 go in and 255 are
  // found afterwards.
  EXPECT_THROW(BatchFail(1, std::string(300, 'x')), ProgramExit);
  EXPECT_EQ(ExitMessage, std::string(255, 'x'));
  ResetSettingsAndGlobals();
}

// Unlike BatchFail, which returns when BatchMode is off, this call must throw in both modes.
TEST(EndBatchRun, EndsWhateverBatchModeSaysWithTheMessageCut) {
  ResetSettingsAndGlobals();
  for (const bool batch : {false, true}) {
    BatchMode = batch;
    // Cleared in each round. Otherwise the message left by the first round would satisfy the check
    // in the second even if nothing had been stored.
    ExitMessage.clear();
    try {
      EndBatchRun(3, std::string(300, 'y'));
      ADD_FAILURE() << "EndBatchRun returned, BatchMode " << batch;
    } catch (const ProgramExit& end) {
      EXPECT_EQ(end.Code, 3) << "BatchMode " << batch;
    }
    EXPECT_EQ(ExitMessage, std::string(255, 'y')) << "BatchMode " << batch;
  }
  ResetSettingsAndGlobals();
}

}  // namespace
}  // namespace kovran
