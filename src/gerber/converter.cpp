/*
 * Carries one conversion from opening the Gerber file to its end, leaving the actual output to the
 * virtual functions a writer overrides. The constructor opens the progress window and the input
 * and looks at the file's head for a format statement; Convert then hands a driver to the writer's
 * ConvertSteps. Failures meet in aborted_, which is only ever set here, so later steps need to
 * test just that flag. The aperture functions turn table records in millimetres into output units
 * and keep the width and squareness of the current one for the writer.
 */
#include "gerber/converter.h"

#include <unistd.h>

#include <new>
#include <string>
#include <utility>

#include "apertures/aperture.h"
#include "apertures/tool_io.h"
#include "core/memory_reserve.h"
#include "core/short_string.h"
#include "files/file_messages.h"
#include "files/statement_file.h"
#include "files/text_file.h"
#include "gerber/conversion_driver.h"
#include "gerber/drawing_chunks.h"
#include "gerber/x_tokens.h"
#include "platform/os/dos_files.h"
#include "ui/progress_window.h"
#include "ui/user_interface.h"

namespace kovran {

namespace {

constexpr std::size_t kMaxTitle = 80;
constexpr unsigned kAbortPollEvery = 50;
// How far into the file its first parameter block is looked for.
constexpr std::size_t kHeadBytes = 64 * 1024;

/// Whether the file's first parameter block is a format statement, read beside the file
/// object (positioned, so its reading is untouched); false when it cannot be read.
bool StartsExtended(int fd) {
  if (fd < 0) return false;
  std::string head(kHeadBytes, '\0');
  const ssize_t got = ::pread(fd, head.data(), head.size(), 0);
  if (got <= 0) return false;
  // Cut to the bytes read, so the zero filling of a short file is not searched. Without a kCtrlZ,
  // find gives npos and substr keeps the whole head.
  head.resize(static_cast<std::size_t>(got));
  return FirstBlockIsFormat(std::string_view(head).substr(0, head.find(kCtrlZ)));
}

}  // namespace

TConverter::TConverter(std::string_view title, std::string_view fileName, ConversionOptions options)
    : window_(UI().OpenProgressWindow(10, 2, 60, 15, true, Cut(title, kMaxTitle))),
      options_(std::move(options)),
      fileName_(fileName) {
  const SplitName parts = FSplit(FExpand(fileName));
  window_->WriteText(2, 2, 1, "Einlesen der Gerber-Datei: " + parts.Name + parts.Ext);
  try {
    Input = std::make_unique<TStatementFile>(fileName, kBulkBufKB, true, false);
    aborted_ = Input->Failed();
    extendedGerber_ = !aborted_ && StartsExtended(Input->Descriptor());
  } catch (const std::bad_alloc&) {
    // No Input: every step returns at once, as Aborted is set.
    ReportOutOfMemory();
    window_->WriteText(2, 10, 1, "Konversion abgebrochen !");
  }
}

// The Gerber file goes first, as before the tables and the progress window.
TConverter::~TConverter() { Input.reset(); }

void TConverter::Convert() {
  try {
    ConversionDriver driver(*this);
    ConvertSteps(driver);
  } catch (const std::bad_alloc&) {
    // The reserve is freed first so that DiscardOutput has memory to work with. ReportOutOfMemory
    // then finds it not held and leaves it so, which is why it is taken again only after the last
    // text is written.
    ReleaseMemoryReserve();
    DiscardOutput();
    ReportOutOfMemory();
    window_->WriteText(2, 10, 1, "Konversion abgebrochen !");
    HoldMemoryReserve();
  }
}

void TConverter::ReportOutOfMemory() {
  aborted_ = true;
  // Remembered because Convert calls with the reserve already given back, while the constructor's
  // handler may call with it still held; it is retaken only in the second case.
  const bool held = MemoryReserveHeld();
  ReleaseMemoryReserve();
  ErrorBox(kOutOfMemoryText);
  if (held) HoldMemoryReserve();
}

void TConverter::DiscardOutput() {}

void TConverter::KeepSettings(TSettings& /*settings*/) const {}

std::string TConverter::ChooseOutputName(std::string_view ext) {
  const SplitName gerber = FSplit(fileName_);
  const std::string proposed = gerber.Dir + gerber.Name + std::string(ext);
  // A batch run returns the name as built from the input's directory and name, neither asked for
  // nor expanded.
  if (options_.Batch) return proposed;
  const std::string chosen = UI().AskOutputFile(Window(), proposed, ext);
  return chosen.empty() ? std::string() : FExpand(chosen);
}

bool TConverter::OutputIsInput(std::string_view outputName) {
  if (!SameFile(fileName_, outputName)) return false;
  file_messages::ShowFileError(file_messages::kIsInput, outputName);
  return true;
}

std::unique_ptr<TTextFile> TConverter::NewReplacingOutput(std::string_view name) {
  if (OutputIsInput(name)) return nullptr;
  return std::make_unique<TTextFile>(name, kBulkBufKB, false, false, OutputWrite::OnCommit);
}

void TConverter::CheckAbort() { CheckAbortBase(); }

void TConverter::CheckAbortTimes(std::uint64_t calls) {
  if (calls == 0) return;
  // For 50 calls, 49 are counted in the base and the last goes through the virtual CheckAbort, so
  // a writer's own output test runs once per batch.
  CheckAbortBaseTimes(calls - 1);
  CheckAbort();
}

std::unique_ptr<ChunkDrawing> TConverter::NewChunkDrawing() const { return nullptr; }

bool TConverter::ChunkFits(const ChunkDrawing& /*chunk*/) const { return true; }

void TConverter::WriteChunk(const ChunkDrawing& /*chunk*/) {}

void TConverter::CheckAbortBase() {
  // The order matters: when memory ran out before Input was made, aborted_ is already true and
  // Input, still null, is not dereferenced.
  aborted_ = aborted_ || Input->Failed() || window_->ConfirmAbort(kAbortPollEvery);
}

void TConverter::CheckAbortBaseTimes(std::uint64_t calls) {
  aborted_ = aborted_ || Input->Failed() || window_->ConfirmAbortTimes(kAbortPollEvery, calls);
}

bool TConverter::ParseStatement(std::string_view s) { return kovran::ParseStatement(s, Stmt); }

TApertureInForce TConverter::SelectApertureInForce(std::int16_t dCode) {
  TApertureInForce aperture;
  TAperture rec;
  if (tables_.UsedApertures != nullptr && tables_.UsedApertures->FindDCode(dCode, rec)) {
    // With SizeX 0.5 mm and SizeScale 10, the width is 5 output units.
    aperture.Width = rec.SizeX * scale_.SizeScale;
    aperture.Height = rec.SizeY * scale_.SizeScale;
    aperture.Shape = static_cast<std::int16_t>(rec.Shape);
  } else {
    // After a complete extent pass every used D-code is in the table: a fallback only.
    aperture.Width = aperture.Height = 0.1 * scale_.SizeScale;
    aperture.Shape = static_cast<std::int16_t>(ApertureShape::Round);
  }
  UseApertureInForce(aperture);
  return aperture;
}

bool SquareShape(const TApertureInForce& aperture) {
  return aperture.Shape == static_cast<std::int16_t>(ApertureShape::Square);
}

void TConverter::UseApertureInForce(const TApertureInForce& aperture) {
  squareAperture_ = SquareShape(aperture);
  apertureWidth_ = aperture.Width;
}

void TConverter::ResetApertureInForce() {
  squareAperture_ = false;
  apertureWidth_ = 0.0;
}

}  // namespace kovran
