// The two switch passes and the exit report.
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "settings/extra_output.h"
#include "settings/program_exit.h"
#include "shell_fixture.h"

namespace kovran::test {
namespace {

namespace fs = std::filesystem;

// The brackets show where each parameter begins and ends, so an empty one or one with blanks can
// still be recognised in a failure message.
std::string Joined(const std::vector<std::string>& params) {
  std::string text;
  for (const std::string& p : params) text += "[" + p + "] ";
  return text;
}

// Prepares a directory with one ordinary Gerber file and two entries that must not count as
// matches, and runs the second switch pass with its exception turned into a return code.
class CommandLineTest : public ShellTest {
 protected:
  CommandLineTest() {
    files.Write("Board.GRB", "");
    files.Write(".hidden.GRB", "");
    // A directory with a Gerber file's name: a search that looked at names alone would accept it.
    fs::create_directory(files.File("sub.GRB"));
  }
  /// "{dir}" in a parameter stands for the directory of the test's Gerber files.
  std::vector<std::string> Expand(std::vector<std::string> params) const {
    // Replaces the first "{dir}" of each parameter; 5 is its length. Parameters without it pass
    // unchanged, so the function also serves for expected lists.
    for (std::string& p : params) {
      if (std::size_t at = p.find("{dir}"); at != std::string::npos) p.replace(at, 5, files.Path());
    }
    return params;
  }
  /// The exit code BatchFail gave, or 0.
  static int Parse(const std::vector<std::string>& params) {
    try {
      // Stands in for the first pass, which turns batch mode on as soon as there is a parameter.
      // ParseSwitches examines nothing while it is off.
      BatchMode = !params.empty();
      ParseSwitches(params);
    } catch (const ProgramExit& end) {
      return end.Code;
    }
    return 0;
  }

  TempDir files;
};

TEST_F(CommandLineTest, SwitchesChangeTheirSettingsAndNothingElse) {
  struct Row {
    std::vector<std::string> params;
    // Both are applied by the loop below: "before" to the live settings, then "after" to a copy of
    // them, which becomes the expected result.
    std::function<void(TSettings&)> before, after;  // before the pass; what it must change
  };
  auto none = [](TSettings&) {};
  // /I is bit 0 of PsOptions and /S is bit 1. The rows start with the other bit set to show that
  // it survives: /I+ turns 2 into 3, and /S- turns 3 into 1.
  const std::vector<Row> rows = {
      {{"/KG"}, none, [](TSettings& s) { s.OutputKind = 1; }},
      {{"/kd"}, none, [](TSettings& s) { s.OutputKind = 2; }},
      {{"/KP"}, [](TSettings& s) { s.OutputKind = 2; }, [](TSettings& s) { s.OutputKind = 0; }},
      {{"/O2"}, none, [](TSettings& s) { s.ToolFormat = 1; }},
      {{"/O+"}, none, [](TSettings& s) { s.ToolFormat = 1; }},
      {{"/o5"}, none, [](TSettings& s) { s.ToolFormat = 2; }},
      {{"/O-"}, [](TSettings& s) { s.ToolFormat = 2; }, [](TSettings& s) { s.ToolFormat = 0; }},
      {{"/I+"}, [](TSettings& s) { s.PsOptions = 2; }, [](TSettings& s) { s.PsOptions = 3; }},
      {{"/i-"}, [](TSettings& s) { s.PsOptions = 3; }, [](TSettings& s) { s.PsOptions = 2; }},
      {{"/S+"}, [](TSettings& s) { s.PsOptions = 1; }, [](TSettings& s) { s.PsOptions = 3; }},
      {{"/S-"}, [](TSettings& s) { s.PsOptions = 3; }, [](TSettings& s) { s.PsOptions = 1; }},
      {{"/Z+"}, none, [](TSettings& s) { s.PsAlign = 1; }},
      {{"/z-"}, [](TSettings& s) { s.PsAlign = 1; }, [](TSettings& s) { s.PsAlign = 0; }},
      // Unknown values, and none at all, change nothing and are no error.
      {{"/KX", "/I*", "/O3", "/Z0", "/K", "/S", "/Ip"}, none, none},
      {{"/D=Eigen.COD"}, none, [](TSettings& s) { s.ApertureFileName = "Eigen.COD"; }},
      {{"/d:tabellen/Eigen.cod"}, none, [](TSettings& s) { s.ApertureFileName = "tabellen/Eigen.cod"; }},
      {{"/D"}, none, [](TSettings& s) { s.ApertureFileName = ""; }},
      {{"/D=" + std::string(100, 'n')},
       none,
       [](TSettings& s) { s.ApertureFileName = std::string(79, 'n'); }},
      {{"/C=OTHER.CFG", "/KD"}, none, [](TSettings& s) { s.OutputKind = 2; }},
      // The last of two switches wins.
      {{"/KG", "/KD"}, none, [](TSettings& s) { s.OutputKind = 2; }},
      // Characters after a switch value are ignored; a "/" in a name keeps it a name.
      {{"/KD+x"}, none, [](TSettings& s) { s.OutputKind = 2; }},
      {{"/D:/abs/Eigen.COD"}, none, [](TSettings& s) { s.ApertureFileName = "/abs/Eigen.COD"; }},
      // Every parameter is examined, the tenth and beyond too.
      {{"/KG", "/KG", "/KG", "/KG", "/KG", "/KG", "/KG", "/KG", "/KG", "/KD"},
       none,
       [](TSettings& s) { s.OutputKind = 2; }},
      {{"/I+", "/KG", "/KG", "/KG", "/KG", "/KG", "/KG", "/KG", "/KG", "/KG", "/KG", "/S+"},
       none,
       [](TSettings& s) {
         s.OutputKind = 1;
         // /I+ is the first parameter and /S+ the twelfth. 1 and 2 add up to 3 only if both were
         // examined.
         s.PsOptions = 3;
       }},
      // --help and --version are taken before this pass; here they change nothing.
      {{"--help", "--VERSION"}, none, none},
  };
  for (const Row& row : rows) {
    ResetSettingsAndGlobals();
    row.before(Settings);
    // The copy has to be taken after "before" and ahead of Parse. Taken later, it would already
    // contain what the switches did.
    TSettings expected = Settings;
    row.after(expected);
    EXPECT_EQ(Parse(row.params), 0) << Joined(row.params);
    // The settings are compared as a whole and not by the field a row names, so a switch that also
    // touched another field is noticed.
    EXPECT_EQ(Bytes(Settings), Bytes(expected)) << Joined(row.params);
    // Parse turned batch mode on, and a pass that met switches but no file argument has to turn it
    // off again.
    EXPECT_FALSE(BatchMode) << Joined(row.params);
    // /C belongs to the first pass. This one must accept it without an error and without acting on
    // it.
    EXPECT_EQ(ConfigFileName, "KOVRAN.CFG") << Joined(row.params);
  }

  // The record holds 79 code page characters: 79 umlauts of two UTF-8 bytes each.
  std::string umlauts;
  for (int i = 0; i < 100; ++i) umlauts += "ä";
  ResetSettingsAndGlobals();
  EXPECT_EQ(Parse({"/D=" + umlauts}), 0);
  // 79 characters are 158 bytes here. A cut at 79 bytes would keep 39 umlauts and half of the
  // fortieth.
  EXPECT_EQ(Settings.ApertureFileName.Str(), umlauts.substr(0, 2 * 79));
  const TSettings::Record stored = Settings.Encode();
  // The slot starts at 12 with the length, its characters fill 13 to 91, and the next field begins
  // at 92. A full text thus ends exactly at the slot's last byte.
  EXPECT_EQ(stored[12], 79);         // the length byte
  EXPECT_EQ(stored[13], 0x84);       // ä in code page 437
  EXPECT_EQ(stored[12 + 79], 0x84);  // the last of them
}

TEST_F(CommandLineTest, TheExtraOutputIsForTheRunAndLeavesTheSettings) {
  struct Row {
    std::vector<std::string> params;
    ExtraOutput output;
    std::uint16_t outputKind;  // the settings' output kind afterwards
  };
  // The output kind is checked beside the extra output because the two are independent: /AX with
  // /KD has to give both, and /AX alone leaves the kind at 0.
  const std::vector<Row> rows = {
      {{"/AX"}, ExtraOutput::ExtendedGerber, 0},
      {{"/ax"}, ExtraOutput::ExtendedGerber, 0},
      {{"/AX", "/KD"}, ExtraOutput::ExtendedGerber, 2},
      // Any other value, or none, chooses nothing; a later one keeps the choice.
      {{"/AQ", "/A", "/A-"}, ExtraOutput::None, 0},
      {{"/AX", "/AQ"}, ExtraOutput::ExtendedGerber, 0},
      {{"/KG"}, ExtraOutput::None, 1},
  };
  for (const Row& row : rows) {
    ResetSettingsAndGlobals();
    TSettings expected = Settings;
    expected.OutputKind = row.outputKind;
    EXPECT_EQ(Parse(row.params), 0) << Joined(row.params);
    EXPECT_EQ(RunOutput, row.output) << Joined(row.params);
    // The choice must show up in RunOutput alone. The settings may differ from the defaults only
    // by what /K set.
    EXPECT_EQ(Bytes(Settings), Bytes(expected)) << Joined(row.params);
  }
  ResetSettingsAndGlobals();
  EXPECT_EQ(RunOutput, ExtraOutput::None);
  EXPECT_NE(InformationText(std::vector<std::string>{"--help"})->find("/AX"), std::string::npos);
}

TEST_F(CommandLineTest, NamesAndMasksKeepTheirCaseNamesAreCutMasksAreWhole) {
  ResetSettingsAndGlobals();
  // The file on disk is Board.GRB, so the argument has to match without regard to case, yet it is
  // kept below as it was typed.
  ASSERT_EQ(Parse(Expand({"/t=Werkzeug/Board.too", "{dir}/board.grb"})), 0);
  EXPECT_EQ(ToolFileName, "Werkzeug/Board.too");
  EXPECT_EQ(BatchFileArguments, std::vector<std::string>{files.Path() + "/board.grb"});
  EXPECT_TRUE(BatchMode);

  ResetSettingsAndGlobals();
  std::string umlauts;
  for (int i = 0; i < 200; ++i) umlauts += "ö";
  ASSERT_EQ(Parse({"/T=" + umlauts}), 0);
  EXPECT_EQ(ToolFileName, umlauts.substr(0, 2 * 79));  // 79 characters

  // A file argument is never cut: its first 79 (or 127) characters would name another
  // file, here one that exists.
  std::string prefix = files.Path() + "/";
  // The next line subtracts in an unsigned type. This bound leaves at least 79 - 69 - 4 = 6
  // letters and keeps the count from wrapping round.
  ASSERT_LT(prefix.size(), 70u);
  // The letters fill the path to exactly 79 characters: a prefix of 20 gets 55 of them and ".GRB".
  std::string name = std::string(79 - prefix.size() - 4, 'L') + ".GRB";
  files.Write(name, "");
  ResetSettingsAndGlobals();
  // The parameter is that existing path with 200 more characters. Cut to 79 it would find the file
  // and return 0.
  EXPECT_EQ(Parse({prefix + name + std::string(200, 'Z')}), 1);
  EXPECT_EQ(ExitMessage, "Keine Dateien gefunden");
  std::string longName = std::string(200, 'M') + ".GRB";
  files.Write(longName, "");
  // A decoy whose full path is the first 127 characters of the long one. With both files present
  // the return code is 0 either way, so only the stored argument tells whether the name was cut.
  files.Write(longName.substr(0, 127 - prefix.size()), "");
  ResetSettingsAndGlobals();
  ASSERT_EQ(Parse({prefix + longName}), 0);
  EXPECT_EQ(BatchFileArguments, std::vector<std::string>{prefix + longName});
}

TEST_F(CommandLineTest, EveryFileArgumentIsTakenInOrderWithTheSwitchesBetweenThem) {
  files.Write("A.GRB", "");
  files.Write("b.grb", "");
  ResetSettingsAndGlobals();
  ASSERT_EQ(Parse(Expand({"{dir}/b.grb", "/KD", "{dir}/*.GRB", "/Z+", "{dir}/b.grb", "/I+"})), 0);
  // A mask stays a mask and is not replaced by the files it matches, and a name given twice stays
  // in the list twice.
  EXPECT_EQ(BatchFileArguments, Expand({"{dir}/b.grb", "{dir}/*.GRB", "{dir}/b.grb"}));
  EXPECT_TRUE(BatchMode);
  EXPECT_EQ(Settings.OutputKind, 2);
  EXPECT_EQ(Settings.PsAlign, 1);
  EXPECT_EQ(Settings.PsOptions & 1, 1);

  // Twelve file arguments, none dropped.
  std::vector<std::string> twelve;
  for (int i = 1; i <= 12; ++i) {
    // The files have to exist, since an argument that matches nothing ends the pass with an error.
    files.Write("F" + std::to_string(i) + ".GRB", "");
    twelve.push_back(files.File("F" + std::to_string(i) + ".GRB"));
  }
  ResetSettingsAndGlobals();
  ASSERT_EQ(Parse(twelve), 0);
  EXPECT_EQ(BatchFileArguments, twelve);
}

TEST_F(CommandLineTest, ErrorsEndTheRunWithTheirCodeAndText) {
  struct Row {
    std::vector<std::string> params;
    int code;
    std::string message;  // empty: no error
  };
  // What follows the letter separates a switch from a path: "/D:/abs/Eigen.COD" in the switch test
  // is a name given to /D, while "/d/x.GRB" has neither ":" nor "=" there and is looked for as a
  // file. Where a row holds several errors, the first one decides the message, so "none.GRB"
  // before "/Q" reports missing files.
  const std::vector<Row> rows = {
      {{"/Q"}, 1, "Ungültige Parameter"},
      {{"/"}, 1, "Ungültige Parameter"},
      {{"/kd", "/x", "/Q"}, 1, "Ungültige Parameter"},
      {{"{dir}/Board.GRB", "{dir}/Board.GRB"}, 0, ""},
      {{"{dir}/Board.GRB", "{dir}/none.GRB"}, 1, "Keine Dateien gefunden"},  // each has to match
      {{"{dir}/none.GRB", "{dir}/Board.GRB"}, 1, "Keine Dateien gefunden"},
      {{"{dir}/Board.GRB", "{dir}/sub.GRB"}, 1, "Keine Dateien gefunden"},
      // A parameter beginning with "--" is never a file.
      {{"--hilfe"}, 1, "Ungültige Parameter"},
      {{"--"}, 1, "Ungültige Parameter"},
      {{"{dir}/Board.GRB", "--KD"}, 1, "Ungültige Parameter"},
      {{"{dir}/none.GRB"}, 1, "Keine Dateien gefunden"},
      {{"{dir}/sub.GRB"}, 1, "Keine Dateien gefunden"},
      {{"{dir}/.hidden.GRB"}, 1, "Keine Dateien gefunden"},
      {{"{dir}/*.GRB"}, 0, ""},
      // An absolute path is a file argument, not a switch ({dir} is absolute too).
      {{"/Tmp/x.GRB"}, 1, "Keine Dateien gefunden"},
      {{"/d/x.GRB"}, 1, "Keine Dateien gefunden"},
      {{"{dir}/b?ARD.grb"}, 0, ""},
      {{"{dir}/none.GRB", "/Q"}, 1, "Keine Dateien gefunden"},  // parameters in order
      // The tenth parameter and those after it are examined too.
      {{"/KD", "/KD", "/KD", "/KD", "/KD", "/KD", "/KD", "/KD", "/KD", "/Q"}, 1, "Ungültige Parameter"},
      {{"/KD", "/KD", "/KD", "/KD", "/KD", "/KD", "/KD", "/KD", "{dir}/Board.GRB", "x.GRB"},
       1,
       "Keine Dateien gefunden"},
      {{"/KD", "/KD", "/KD", "/KD", "/KD", "/KD", "/KD", "/KD", "/KD", "/KD", "{dir}/Board.GRB", "/Q"},
       1,
       "Ungültige Parameter"},
  };
  for (const Row& row : rows) {
    ResetSettingsAndGlobals();
    // Expanded once and kept, so a failure message shows the real paths that were searched.
    std::vector<std::string> params = Expand(row.params);
    EXPECT_EQ(Parse(params), row.code) << Joined(params);
    EXPECT_EQ(ExitMessage, row.message) << Joined(params);
  }

  ResetSettingsAndGlobals();
  EXPECT_EQ(Parse({"/KD", "/Q", "/KG"}), 1);
  // 2 comes from the /KD before the error. It shows that earlier switches stay in effect, and that
  // the /KG behind it, which would have made it 1, was not reached.
  EXPECT_EQ(Settings.OutputKind, 2);  // nothing after the error is examined
}

TEST_F(CommandLineTest, NothingIsExaminedWithoutBatchMode) {
  // Calls ParseSwitches directly, because the Parse helper would turn batch mode on for a list
  // that is not empty. "/Q" would end the run if it were looked at.
  BatchMode = false;
  ParseSwitches(std::vector<std::string>{"/Q", "/KD"});
  EXPECT_EQ(Settings.OutputKind, 0);
  EXPECT_EQ(ExitMessage, "");
}

TEST_F(CommandLineTest, FirstPassTakesOnlyTheConfigurationFile) {
  struct Row {
    std::vector<std::string> params;
    bool batch;
    std::string configFile;
  };
  // Batch mode follows from the presence of a parameter, whatever it is; the second pass may take
  // it back. A /C without a name replaces the default by an empty name, and among several the last
  // one counts.
  const std::vector<Row> rows = {
      {{}, false, "KOVRAN.CFG"},
      {{"/KD"}, true, "KOVRAN.CFG"},
      {{"/c=Eigene.cfg"}, true, "Eigene.cfg"},
      {{"/C:conf/Eigene.cfg"}, true, "conf/Eigene.cfg"},
      {{"/C"}, true, ""},
      {{"/C="}, true, ""},
      {{"/C=a", "/C=b"}, true, "b"},
      {{"/cfg/x.CFG"}, true, "KOVRAN.CFG"},           // an absolute path
      {{"/Q", "x.GRB", "y.GRB", "/C=x"}, true, "x"},  // nothing else is examined
      {{"/C=" + std::string(120, 'c')}, true, std::string(79, 'c')},
      {{"1", "2", "3", "4", "5", "6", "7", "8", "9", "/C=late"}, true, "late"},  // every one examined
      {{"--help"}, true, "KOVRAN.CFG"},
  };
  for (const Row& row : rows) {
    ResetSettingsAndGlobals();
    // Called without the catching helper: this pass must not throw even for "/Q", which the second
    // pass rejects.
    ScanConfigSwitch(row.params);
    EXPECT_EQ(BatchMode, row.batch) << Joined(row.params);
    EXPECT_EQ(ConfigFileName, row.configFile) << Joined(row.params);
    EXPECT_EQ(ExitMessage, "") << Joined(row.params);
  }
}

TEST_F(CommandLineTest, HelpAndVersionAreAskedByTheFirstOfThem) {
  struct Row {
    std::vector<std::string> params;
    const char* expected;  // "help", "version" or "" (nothing asked)
  };
  // The whole word counts, in any case but with both dashes, so "-help" and "--hilfe" ask for
  // nothing here. When both options are present, their order decides.
  const std::vector<Row> rows = {
      {{}, ""},
      {{"/KD", "x.GRB"}, ""},
      {{"--hilfe"}, ""},
      {{"-help"}, ""},
      {{"--help"}, "help"},
      {{"--HELP"}, "help"},
      {{"/Q", "x.GRB", "--help"}, "help"},  // before every other error
      {{"--version"}, "version"},
      {{"--Version", "--help"}, "version"},
      {{"--help", "--version"}, "help"},
  };
  // Built from the same macro as the program's version, so a new version number needs no change
  // here.
  const std::string version = std::string("kovran ") + KOVRAN_VERSION + "\n";
  for (const Row& row : rows) {
    const std::optional<std::string> text = InformationText(row.params);
    const std::string label = Joined(row.params);
    // Turned into a string first, because comparing the pointer with a literal would compare
    // addresses and not text.
    if (std::string(row.expected).empty()) {
      EXPECT_FALSE(text.has_value()) << label;
    } else if (std::string(row.expected) == "version") {
      // An optional without a value is unequal to any string, so this check needs no separate test
      // for presence. The branch below reads through the optional and does need one.
      EXPECT_EQ(text, version) << label;
    } else {
      ASSERT_TRUE(text.has_value()) << label;
      EXPECT_TRUE(text->starts_with("Aufruf: kovran [Schalter] [GERBERDATEI ...]\n")) << *text;
    }
  }
  // The usage names every switch and option.
  const std::string usage = *InformationText(std::vector<std::string>{"--help"});
  for (const char* item : {"/C=NAME", "/D=NAME", "/T=NAME", "/KP /KG /KD", "/O2 /O+ /O5 /O-", "/I+ /I-",
                           "/S+ /S-", "/Z+ /Z-", "--help", "--version", "4 eine Konversion"}) {
    // The usage is searched for each item separately, so its layout may change while an item left
    // out is still reported by name.
    EXPECT_NE(usage.find(item), std::string::npos) << item;
  }
}

TEST_F(CommandLineTest, ExitReportOnlyInBatchModeWithAMessage) {
  struct Row {
    bool batch;
    std::string message, printed;
  };
  // One row meets both conditions and the other two lack one each, so neither batch mode nor a
  // message is enough alone.
  const std::vector<Row> rows = {
      {true, "Ungültige Parameter", "\nFehler :\nUngültige Parameter\n"},
      {false, "Ungültige Parameter", ""},
      {true, "", ""},
  };
  for (const Row& row : rows) {
    BatchMode = row.batch;
    ExitMessage = row.message;
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    WriteExitReport(out);
    // A stream open for both directions needs a repositioning between writing and reading. This
    // one also brings the reading back to the start of the report.
    std::rewind(out);
    std::string printed;
    // The character is held in an int so that EOF stays distinct from the byte values, among them
    // those above 127 in the UTF-8 text.
    for (int c; (c = std::fgetc(out)) != EOF;) printed += static_cast<char>(c);
    // Closing also deletes the temporary file, so each row starts with an empty one of its own.
    std::fclose(out);
    EXPECT_EQ(printed, row.printed) << row.batch << " " << row.message;
  }
}

}  // namespace
}  // namespace kovran::test
