// Reading and writing the configuration file in the program's directory.
#include "shell/settings_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "settings/program_exit.h"
#include "shell/command_line.h"
#include "shell_fixture.h"

namespace kovran::test {
namespace {

namespace fs = std::filesystem;

class SettingsFileTest : public ShellTest {
 protected:
  /// Runs start-up as far as the configuration file: the exit code BatchFail gave, or 0.
  int Load(const std::vector<std::string>& params = {}) {
    try {
      ScanConfigSwitch(params);
      LoadSettings(params);
    } catch (const ProgramExit& end) {
      return end.Code;
    }
    return 0;
  }
  std::string Config() const { return programDir.Read("KOVRAN.CFG"); }
  /// Names in the program's directory, so a left-over temporary file shows.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(programDir.Path()))
      names.push_back(entry.path().filename());
    return names;
  }

  static TSettings Custom() {
    TSettings s;
    s.OutputKind = 1;
    s.PsScale = 0.5;
    s.GerberExt = ".GBR";
    s.ApertureFileName = "Eigen.COD";
    s.FilmWidth = 400;
    return s;
  }
};

TEST_F(SettingsFileTest, ContentsOfTheFileDecideWhatIsLoaded) {
  std::mt19937 random(7);
  std::string randomRecord(241, '\0');
  for (char& c : randomRecord) c = static_cast<char>(random());
  TSettings::Record randomBytes{};
  std::copy(randomRecord.begin(), randomRecord.end(), randomBytes.begin());

  struct Row {
    const char* name;
    std::string content;
    std::optional<TSettings> loaded;  // nullopt: the defaults stay and the file is rewritten
  };
  const std::vector<Row> rows = {
      {"one record", Bytes(Custom()), Custom()},
      {"longer file: the first record counts", Bytes(Custom()) + std::string(300, 'x'), Custom()},
      {"random bytes", randomRecord, TSettings::Decode(randomBytes)},
      {"240 bytes", Bytes(Custom()).substr(0, 240), std::nullopt},
      {"empty", "", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ResetSettingsAndGlobals();
    programDir.Write("KOVRAN.CFG", row.content);
    ASSERT_EQ(Load(), 0);
    TSettings expected = row.loaded.value_or(TSettings{});
    EXPECT_EQ(Bytes(Settings), Bytes(expected));
    EXPECT_EQ(SettingsChanged, !row.loaded.has_value());
    EXPECT_EQ(GerberMask, "*" + expected.GerberExt.Str());

    SaveSettings();
    EXPECT_EQ(Config(), row.loaded ? row.content : Bytes(TSettings{}));
  }
}

// The text fields hold code page 437 bytes, as the DOS program wrote them: the run sees
// them as UTF-8, and saving writes every byte back as it was, the junk behind the
// lengths included; a text changed in the run is stored in the code page.
TEST_F(SettingsFileTest, CodePageTextsLoadAsUtf8AndSaveByteForByte) {
  struct Field {
    std::size_t offset;
    std::string stored;  // the length byte and the characters, as on disk
  };
  const Field fields[] = {
      {12,
       "\x11"
       "Bl\x84tter/Gr\x94\xE1"
       "e.COD"},                         // ApertureFileName
      {154, "\x08L\x94tseite\xFF\xFE"},  // DxfTraceLayer, junk behind it
      {174, "\x08L\x94taugen"},          // DxfPadLayer
      {198,
       "\x04.G\x9A"
       "B"},                    // GerberExt
      {203, "\x04.T\x99\x99"},  // ToolExt
  };
  std::string file = Bytes(TSettings{});
  for (const Field& field : fields) file.replace(field.offset, field.stored.size(), field.stored);
  programDir.Write("KOVRAN.CFG", file);

  ASSERT_EQ(Load(), 0);
  EXPECT_EQ(Settings.ApertureFileName.Str(), "Blätter/Größe.COD");
  EXPECT_EQ(Settings.DxfTraceLayer.Str(), "Lötseite");
  EXPECT_EQ(Settings.DxfPadLayer.Str(), "Lötaugen");
  EXPECT_EQ(Settings.GerberExt.Str(), ".GÜB");
  EXPECT_EQ(Settings.ToolExt.Str(), ".TÖÖ");
  EXPECT_EQ(GerberMask, "*.GÜB");

  SettingsChanged = true;  // as after an option dialog closed with OK
  SaveSettings();
  EXPECT_EQ(Config(), file);

  Settings.DxfPadLayer = "Bestückung";
  SaveSettings();
  std::string changed = file;
  changed.replace(174, 11,
                  "\x0A"
                  "Best\x81"
                  "ckung");
  EXPECT_EQ(Config(), changed);
}

TEST_F(SettingsFileTest, MissingFileInteractiveUsesDefaultsAndCreatesTheFileAtExit) {
  ASSERT_EQ(Load(), 0);
  EXPECT_EQ(Bytes(Settings), Bytes(TSettings{}));
  EXPECT_TRUE(SettingsChanged);
  EXPECT_EQ(ExitMessage, "");
  SaveSettings();
  EXPECT_EQ(Config(), Bytes(TSettings{}));
  EXPECT_EQ(Names(), std::vector<std::string>{"KOVRAN.CFG"});
}

TEST_F(SettingsFileTest, MissingFileWithParametersEndsWithCode2) {
  // Switches alone count as batch at this point; a file argument is never reached.
  for (const std::vector<std::string>& params : {std::vector<std::string>{"/KD"}, {"BOARD.GRB"}}) {
    SCOPED_TRACE(params[0]);
    ResetSettingsAndGlobals();
    EXPECT_EQ(Load(params), 2);
    EXPECT_EQ(ExitMessage, "CONFIG-Datei nicht gefunden");
    EXPECT_EQ(Settings.OutputKind, 0);
    EXPECT_TRUE(Names().empty());
  }
}

TEST_F(SettingsFileTest, SwitchesOverrideTheFileButAreNotSaved) {
  programDir.Write("KOVRAN.CFG", Bytes(Custom()));
  ASSERT_EQ(Load({"/KD", "/Z+"}), 0);
  EXPECT_EQ(Settings.OutputKind, 2);
  EXPECT_EQ(Settings.PsAlign, 1);
  EXPECT_EQ(Settings.FilmWidth, 400);
  EXPECT_FALSE(BatchMode);
  SaveSettings();
  EXPECT_EQ(Config(), Bytes(Custom()));
}

TEST_F(SettingsFileTest, SavedOnlyWhenChangedInAnInteractiveRun) {
  programDir.Write("KOVRAN.CFG", Bytes(Custom()));
  ASSERT_EQ(Load(), 0);
  Settings.FilmWidth = 500;
  SaveSettings();  // not changed through a dialog: untouched
  EXPECT_EQ(Config(), Bytes(Custom()));

  SettingsChanged = true;
  BatchMode = true;
  SaveSettings();  // a batch run never writes
  EXPECT_EQ(Config(), Bytes(Custom()));

  BatchMode = false;
  SaveSettings();
  EXPECT_EQ(Config(), Bytes(Settings));
  EXPECT_EQ(Names(), std::vector<std::string>{"KOVRAN.CFG"});
}

TEST_F(SettingsFileTest, WriteProtectedFileCountsAsMissingAndIsNeverReplaced) {
  programDir.Write("KOVRAN.CFG", Bytes(Custom()));
  fs::permissions(programDir.File("KOVRAN.CFG"), fs::perms::owner_read | fs::perms::group_read);
  ASSERT_EQ(Load(), 0);
  EXPECT_EQ(Bytes(Settings), Bytes(TSettings{}));
  SaveSettings();
  EXPECT_EQ(Config(), Bytes(Custom()));
  EXPECT_EQ(Names(), std::vector<std::string>{"KOVRAN.CFG"});

  ResetSettingsAndGlobals();
  EXPECT_EQ(Load({"/KD"}), 2);
}

TEST_F(SettingsFileTest, DirectoryInPlaceOfTheFileCountsAsMissingAndStays) {
  fs::create_directory(programDir.File("KOVRAN.CFG"));
  ASSERT_EQ(Load(), 0);
  EXPECT_TRUE(SettingsChanged);
  SaveSettings();
  EXPECT_TRUE(fs::is_directory(programDir.File("KOVRAN.CFG")));
  EXPECT_EQ(Names(), std::vector<std::string>{"KOVRAN.CFG"});
}

// A write that fails half-way (here: the file size limit, which binds the superuser
// too, as a full disk would) must leave the old file whole.
TEST_F(SettingsFileTest, FailedWriteLeavesTheOldFileIntact) {
  programDir.Write("KOVRAN.CFG", Bytes(Custom()));
  ASSERT_EQ(Load(), 0);
  Settings.FilmWidth = 500;
  SettingsChanged = true;

  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct sigaction ignore {
  }, previous{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &previous);
  rlimit small = saved;
  small.rlim_cur = 100;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  SaveSettings();
  setrlimit(RLIMIT_FSIZE, &saved);
  sigaction(SIGXFSZ, &previous, nullptr);

  EXPECT_EQ(Config(), Bytes(Custom()));
  EXPECT_EQ(Names(), std::vector<std::string>{"KOVRAN.CFG"});
}

TEST_F(SettingsFileTest, ReplacingKeepsPermissionsAndSymbolicLinks) {
  TempDir elsewhere;
  elsewhere.Write("real.cfg", Bytes(Custom()));
  fs::permissions(elsewhere.File("real.cfg"), fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink(elsewhere.File("real.cfg"), programDir.File("KOVRAN.CFG"));
  ASSERT_EQ(Load(), 0);
  EXPECT_EQ(Settings.FilmWidth, 400);
  SettingsChanged = true;
  Settings.FilmWidth = 333;
  SaveSettings();
  EXPECT_TRUE(fs::is_symlink(programDir.File("KOVRAN.CFG")));
  EXPECT_EQ(elsewhere.Read("real.cfg"), Bytes(Settings));
  EXPECT_EQ(fs::status(elsewhere.File("real.cfg")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(SettingsFileTest, ReplacingKeepsAHardLinkAndTheOwner) {
  struct Row {
    std::string name;
    bool hardLink;
    uid_t owner;  // 0: as created
    mode_t mode;
  };
  std::vector<Row> rows = {{"a hard link", true, 0, 0644}};
  if (::geteuid() == 0) rows.push_back({"another owner and group", false, 1234, 0640});
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ResetSettingsAndGlobals();
    fs::remove(programDir.File("KOVRAN.CFG"));
    programDir.Write("KOVRAN.CFG", Bytes(Custom()));
    TempDir elsewhere;
    if (row.hardLink) fs::create_hard_link(programDir.File("KOVRAN.CFG"), elsewhere.File("LINK.CFG"));
    if (row.owner != 0) {
      ASSERT_EQ(::chown(programDir.File("KOVRAN.CFG").c_str(), row.owner, row.owner + 1), 0);
    }
    ASSERT_EQ(::chmod(programDir.File("KOVRAN.CFG").c_str(), row.mode), 0);
    struct stat before {};
    ASSERT_EQ(::stat(programDir.File("KOVRAN.CFG").c_str(), &before), 0);
    ASSERT_EQ(Load(), 0);
    SettingsChanged = true;
    Settings.FilmWidth = 333;
    SaveSettings();
    struct stat after {};
    ASSERT_EQ(::stat(programDir.File("KOVRAN.CFG").c_str(), &after), 0);
    EXPECT_EQ(Config(), Bytes(Settings));
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_nlink, before.st_nlink);
    if (row.hardLink) {
      EXPECT_EQ(elsewhere.Read("LINK.CFG"), Bytes(Settings));
    }
    EXPECT_EQ(Names(), std::vector<std::string>{"KOVRAN.CFG"});
  }
}

TEST_F(SettingsFileTest, ConfigSwitchNamesTheFile) {
  TempDir elsewhere;
  elsewhere.Write("Mine.cfg", Bytes(Custom()));
  // With a directory the name is used as it stands.
  ASSERT_EQ(Load({"/C=" + elsewhere.File("Mine.cfg")}), 0);
  EXPECT_EQ(Settings.FilmWidth, 400);

  // Without one it is looked for in the program's directory, not the current one.
  ResetSettingsAndGlobals();
  fs::path current = fs::current_path();
  fs::current_path(elsewhere.Path());
  int code = Load({"/c:Mine.cfg"});
  fs::current_path(current);
  EXPECT_EQ(code, 2);
  EXPECT_EQ(ConfigFileName, "Mine.cfg");

  ResetSettingsAndGlobals();
  programDir.Write("Mine.cfg", Bytes(Custom()));
  EXPECT_EQ(Load({"/C=mine.cfg"}), 2);  // names keep their case: another file
  ResetSettingsAndGlobals();
  EXPECT_EQ(Load({"/C=Mine.cfg"}), 0);
  EXPECT_EQ(Settings.FilmWidth, 400);
}

}  // namespace
}  // namespace kovran::test
