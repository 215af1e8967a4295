// The grid export routine: the save dialog, the overwrite question, the
// extension rule, the closing message, and the file written whole or not at
// all. Dialogs are answered by the scripted user interface.
#include "session/export_grid.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <deque>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "../xls/support/temporary_directory.h"
#include "../xls/support/xls_file_check.h"
#include "session/export_grid_file.h"
#include "session/scripted_user_interface.h"

namespace session {
namespace {

using Texts = std::vector<std::string>;

// Tests the grid export: SelecionaArquivoExportacao, ExportaGridExcel and writeFileReplacing, with
// every dialog answered by the scripted user interface. FixedSource hands out a fixed
// GridExportModel and counts how often it is asked, which shows the model is built only once a
// file is really going to be written. The parameterized cases go through the save dialog, the
// overwrite question and the extension rule, then check the texts shown, their icons, that the
// busy depth is back to zero, and what is left on disk. The writeFileReplacing tests cover
// failure, permissions and links.
class FixedSource : public GridExportSource {
 public:
  explicit FixedSource(GridExportModel model) : m_model(std::move(model)) {}
  GridExportModel exportModel() const override {
    ++calls;
    return m_model;
  }
  mutable int calls = 0;

 private:
  GridExportModel m_model;
};

// One text column, one numeric column with a format string and 100 as a further value, and a
// single data row, enough to produce a readable file in either format.
GridExportModel smallModel() {
  GridExportModel model;
  model.columns = {{"Código"}, {"Atual", ",0.000;-,0.000", 100}};
  model.rows = {{ExportRow::Kind::Data, 0, {}, {std::string("A1"), 12.5}}};
  return model;
}

// Read in binary so the zip signature bytes compare exactly.
std::string contentOf(const std::filesystem::path& path) {
  std::ifstream input(path, std::ios::binary);
  std::stringstream content;
  content << input.rdbuf();
  return content.str();
}

// Sorted so the listing compares the same whatever order the directory yields.
std::vector<std::string> filesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A cancelled dialog gives an empty name and shows no message. The request must offer .xls as the
// default, with .xlsx as the only other filter.
TEST(SelecionaArquivoExportacaoTest, OpensTheSaveDialogAsTheScreenDid) {
  ScopedScriptedUserInterface dialogs;
  dialogs.saveFileAnswers = {std::nullopt};
  EXPECT_EQ(SelecionaArquivoExportacao(), "");
  ASSERT_EQ(dialogs.saveFileRequests.size(), 1u);
  const SaveFileRequest& request = dialogs.saveFileRequests[0];
  EXPECT_EQ(request.title, "Exportar dados do grid");
  EXPECT_EQ(request.filterCaption, "Excel");
  EXPECT_EQ(request.filterPattern, "*.xls");
  EXPECT_EQ(request.defaultExtension, "xls");
  ASSERT_EQ(request.otherFilters.size(), 1u);
  EXPECT_EQ(request.otherFilters[0].caption, "Pasta de trabalho do Excel");
  EXPECT_EQ(request.otherFilters[0].pattern, "*.xlsx");
  EXPECT_EQ(request.otherFilters[0].extension, "xlsx");
  EXPECT_EQ(dialogs.texts(), Texts{});
}

// Designated initializers let each case set only what differs. The defaults describe no existing
// file, no answers, no error and nothing written.
struct ExportCase {
  const char* name;
  std::string fileName;       // as the dialog returns it, inside the test folder; empty: cancelled
  bool existing = false;      // a file of that name is there before
  std::deque<bool> answers{};  // to the overwrite question
  const char* error = nullptr;  // expected ExportError
  bool written = false;
  std::vector<std::string> texts{};
};

class ExportaGridExcelTest : public testing::TestWithParam<ExportCase> {};

TEST_P(ExportaGridExcelTest, FollowsTheDialogsAndTheExtensionRule) {
  const ExportCase& scenario = GetParam();
  // Each case gets its own directory, so an existing file can come only from the existing flag.
  xls_test::TemporaryDirectory folder;
  const std::filesystem::path target = folder / scenario.fileName;
  if (scenario.existing) std::ofstream(target) << "old content";
  ScopedScriptedUserInterface dialogs;
  // An empty name scripts a cancelled dialog; otherwise the dialog returns the full path inside
  // the folder.
  dialogs.saveFileAnswers = {scenario.fileName.empty() ? std::nullopt : std::optional(target.string())};
  dialogs.yesNoAnswers = scenario.answers;
  FixedSource source(smallModel());

  // Only an ExportError with exactly the expected text passes; any other exception type escapes
  // and fails the test.
  if (scenario.error != nullptr) {
    try {
      ExportaGridExcel(source);
      ADD_FAILURE() << "no error raised";
    } catch (const ExportError& error) {
      EXPECT_STREQ(error.what(), scenario.error);
    }
  } else {
    ExportaGridExcel(source);
  }

  EXPECT_EQ(dialogs.texts(), scenario.texts);
  // Questions must carry the confirmation icon and plain messages the information icon.
  for (const auto& shown : dialogs.shown) {
    if (shown.kind == ScriptedUserInterface::Shown::Kind::Question) {
      EXPECT_EQ(shown.icon, MessageIcon::Confirmation);
    } else if (shown.kind == ScriptedUserInterface::Shown::Kind::Message) {
      EXPECT_EQ(shown.icon, MessageIcon::Information);
    }
  }
  EXPECT_EQ(dialogs.busyDepth, 0);
  EXPECT_EQ(source.calls, scenario.written ? 1 : 0) << "the model is built only for a file that is written";
  if (scenario.written) {
    // A .xlsx file is checked only for the zip signature at its start. Everything else, including
    // ".xLs", goes through the .xls structure checker, which must report no problems.
    const std::string extension = target.extension().string();
    if (extension == ".xlsx" || extension == ".XLSX") {
      EXPECT_EQ(contentOf(target).substr(0, 4), std::string("PK\x03\x04", 4)) << "a zip package";
    } else {
      EXPECT_EQ(xls_test::checkXlsFile(target).problems, Texts{});
    }
    // The folder must hold only the target, so any temporary used while writing has been removed
    // or renamed into place.
    EXPECT_EQ(filesIn(folder.path()), std::vector<std::string>{scenario.fileName}) << "no temporary file left";
  } else if (scenario.existing) {
    // A declined or refused export leaves the previous content untouched.
    EXPECT_EQ(contentOf(target), "old content");
  } else if (!scenario.fileName.empty()) {
    EXPECT_FALSE(std::filesystem::exists(target));
  }
}

const char* const kDone = "Exportação do grid concluída.";
const char* const kReplace = "Arquivo já existe. Deseja substituí-lo?";
const char* const kBadExtension = "Extensão de arquivo não suportada!";

// The extension must be the last one and is compared without regard to letter case, so ".xLs" is
// accepted but ".xls.bak" and ".xlsx.bak" are refused. A missing extension and ".ods" get the same
// refusal.
INSTANTIATE_TEST_SUITE_P(
    Scenarios, ExportaGridExcelTest,
    testing::Values(
        ExportCase{.name = "Cancelled", .fileName = ""},
        ExportCase{.name = "NewFile", .fileName = "planilha.xls", .written = true, .texts = {kDone}},
        ExportCase{.name = "UpperCaseExtension", .fileName = "PLANILHA.XLS", .written = true, .texts = {kDone}},
        ExportCase{.name = "MixedCaseExtension", .fileName = "planilha.xLs", .written = true, .texts = {kDone}},
        ExportCase{.name = "OddExtension", .fileName = "planilha.Null", .error = kBadExtension},
        ExportCase{.name = "NoExtension", .fileName = "planilha", .error = kBadExtension},
        ExportCase{.name = "Xlsx", .fileName = "planilha.xlsx", .written = true, .texts = {kDone}},
        ExportCase{.name = "UpperCaseXlsx", .fileName = "PLANILHA.XLSX", .written = true, .texts = {kDone}},
        ExportCase{.name = "OtherExtension", .fileName = "planilha.ods", .error = kBadExtension},
        ExportCase{.name = "XlsxNotLast", .fileName = "planilha.xlsx.bak", .error = kBadExtension},
        ExportCase{.name = "XlsNotLast", .fileName = "planilha.xls.bak", .error = kBadExtension},
        ExportCase{.name = "ExistingKept",
                   .fileName = "planilha.xls",
                   .existing = true,
                   .answers = {false},
                   .texts = {kReplace}},
        ExportCase{.name = "ExistingReplaced",
                   .fileName = "planilha.xls",
                   .existing = true,
                   .answers = {true},
                   .written = true,
                   .texts = {kReplace, kDone}},
        // The question comes before the extension check, as on the screen.
        ExportCase{.name = "ExistingWithWrongExtension",
                   .fileName = "planilha.Null",
                   .existing = true,
                   .answers = {true},
                   .error = kBadExtension,
                   .texts = {kReplace}}),
    [](const testing::TestParamInfo<ExportCase>& info) { return info.param.name; });

// The parent folder does not exist, so the write fails. The error carries the path and the
// system's reason, and no closing message is shown.
TEST(ExportaGridExcelFailureTest, AMissingFolderIsReportedWithoutTheClosingMessage) {
  xls_test::TemporaryDirectory folder;
  const std::filesystem::path target = folder / "sem-pasta" / "planilha.xls";
  ScopedScriptedUserInterface dialogs;
  dialogs.saveFileAnswers = {target.string()};
  FixedSource source(smallModel());
  try {
    ExportaGridExcel(source);
    ADD_FAILURE() << "no error raised";
  } catch (const ExportError& error) {
    EXPECT_EQ(std::string(error.what()), "Não foi possível gravar o arquivo " + target.string() +
                                             ": No such file or directory");
  }
  EXPECT_EQ(dialogs.texts(), Texts{});
  EXPECT_EQ(dialogs.busyDepth, 0);
}

// 257 columns is one more than the 256 a .xls sheet holds, so the export throws before anything,
// even a temporary, appears in the folder.
TEST(ExportaGridExcelFailureTest, AModelTheFormatCannotHoldIsRefusedBeforeWriting) {
  xls_test::TemporaryDirectory folder;
  const std::filesystem::path target = folder / "planilha.xls";
  ScopedScriptedUserInterface dialogs;
  dialogs.saveFileAnswers = {target.string()};
  GridExportModel model;
  model.columns.resize(257);
  FixedSource source(model);
  try {
    ExportaGridExcel(source);
    ADD_FAILURE() << "no error raised";
  } catch (const ExportError& error) {
    EXPECT_STREQ(error.what(), "O grid tem 257 colunas visíveis; uma planilha .xls comporta no máximo 256.");
  }
  EXPECT_EQ(filesIn(folder.path()), Texts{});
}

class WriteFileReplacingTest : public testing::Test {
 protected:
  xls_test::TemporaryDirectory m_folder;
  std::filesystem::path m_target = m_folder / "planilha.xls";
};

// 200000 bytes are written before the throw, yet the old file must survive and no temporary may
// remain. The writer's exception comes back as an ExportError naming the path and the original
// message.
TEST_F(WriteFileReplacingTest, AFailureHalfwayKeepsThePreviousFileAndLeavesNoTemporary) {
  std::ofstream(m_target) << "old content";
  try {
    writeFileReplacing(m_target, [](std::ostream& output) {
      output << std::string(200000, 'x');
      throw std::runtime_error("disco cheio");
    });
    ADD_FAILURE() << "no error raised";
  } catch (const ExportError& error) {
    EXPECT_EQ(std::string(error.what()), "Não foi possível gravar o arquivo " + m_target.string() + ": disco cheio");
  }
  EXPECT_EQ(contentOf(m_target), "old content");
  EXPECT_EQ(filesIn(m_folder.path()), std::vector<std::string>{"planilha.xls"});
}

// A directory at the target cannot be replaced. The error is raised, the directory stays, and no
// temporary is left beside it.
TEST_F(WriteFileReplacingTest, AFolderInTheWayIsReportedAndCleanedUp) {
  std::filesystem::create_directory(m_target);
  EXPECT_THROW(writeFileReplacing(m_target, [](std::ostream& output) { output << "new"; }), ExportError);
  EXPECT_EQ(filesIn(m_folder.path()), std::vector<std::string>{"planilha.xls"});
  EXPECT_TRUE(std::filesystem::is_directory(m_target));
}

// The old file's 0640 must carry over to the file that replaces it.
TEST_F(WriteFileReplacingTest, AReplacedFileKeepsItsPermissions) {
  std::ofstream(m_target) << "old content";
  std::filesystem::permissions(m_target, std::filesystem::perms(0640));
  writeFileReplacing(m_target, [](std::ostream& output) { output << "new content"; });
  EXPECT_EQ(contentOf(m_target), "new content");
  EXPECT_EQ(std::filesystem::status(m_target).permissions(), std::filesystem::perms(0640));
}

// With umask 022 the old file's 04777 is not carried over: the new file gets 0644, which is 0666
// with 022 taken off, so the set-id and execute bits are dropped.
TEST_F(WriteFileReplacingTest, TakesNoSetIdBitsAndNothingThroughALink) {
  const mode_t mask = ::umask(022);
  std::ofstream(m_target) << "old content";
  ::chmod(m_target.c_str(), 04777);
  writeFileReplacing(m_target, [](std::ostream& output) { output << "new content"; });
  EXPECT_EQ(std::filesystem::status(m_target).permissions(), std::filesystem::perms(0644)) << "set-id or beyond umask";

  const std::filesystem::path elsewhere = m_folder / "alvo-de-outro";
  std::ofstream(elsewhere) << "someone else's";
  ::chmod(elsewhere.c_str(), 04777);
  // Writing through the link must replace the link itself with a regular file, leave the file it
  // pointed to unchanged, and not copy that file's 04777 mode.
  const std::filesystem::path link = m_folder / "link.xls";
  std::filesystem::create_symlink(elsewhere, link);
  writeFileReplacing(link, [](std::ostream& output) { output << "new content"; });
  ::umask(mask);
  EXPECT_FALSE(std::filesystem::is_symlink(link)) << "the link itself is replaced";
  EXPECT_EQ(std::filesystem::status(link).permissions(), std::filesystem::perms(0644));
  EXPECT_EQ(contentOf(elsewhere), "someone else's");
}

}  // namespace
}  // namespace session
