/*
 * Runs gerbv on a Gerber file, writing a PNG into a temporary directory, and loads that picture
 * together with the exit code and the printed text.
 */
#include "support/gerbv.h"

#include <filesystem>

#include "support/run_program.h"
#include "support/temp_dir.h"

namespace kovran::test {

// RenderGerber adds its own notes on a missing or unreadable picture to Log, so those cases fail
// here even when gerbv ended with 0.
bool GerbvResult::Clean() const { return ExitCode == 0 && Log.empty() && Picture.Width > 0; }

GerbvResult RenderGerber(const std::string& gerberFile, int dpi) {
  TempDir out;
  SubprocessRun run;
  run.Program = "/usr/bin/gerbv";
  run.Args = {"-x",
              "png",
              "-D",
              std::to_string(dpi),
              "--background=#FFFFFF",
              "--foreground=#000000FF",
              "-o",
              out.File("render.png"),
              gerberFile};
  // Headless: without a display gerbv draws into the file only.
  run.Env["DISPLAY"] = std::nullopt;
  const SubprocessResult ran = RunSubprocess(run);

  GerbvResult result;
  result.ExitCode = ran.ExitCode;
  result.Log = ran.Stdout + ran.Stderr;
  if (!std::filesystem::exists(out.File("render.png"))) {
    result.Log += "\n(no picture written)";
    return result;
  }
  PngLoad load = LoadPng(out.File("render.png"), dpi);
  if (!load.Ok()) {
    result.Log += "\n(unreadable picture: " + load.Error + ")";
    return result;
  }
  result.Picture = std::move(load.Picture);
  return result;
}

}  // namespace kovran::test
