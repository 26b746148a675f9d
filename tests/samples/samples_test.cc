// The bundled sample of the main job: the committed files are exactly what
// the generator writes, and the command-line host, run on them the way the
// README runs it, gives every sample invoice's number, date and total as the
// best alternative of its locator.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs a command and returns its standard output; the exit status goes to
// `status`.
std::string RunCommand(const std::string& command, int* status) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  *status = pclose(pipe);
  return output;
}

class SamplesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch = fs::temp_directory_path() / ("lumora-samples-" + std::to_string(getpid()));
    fs::remove_all(scratch);
  }
  void TearDown() override { fs::remove_all(scratch); }
  fs::path scratch;
};

TEST_F(SamplesTest, CommittedFilesAreTheGeneratorsOutput) {
  int status = -1;
  RunCommand(std::string(LUMORA_MAKE_SAMPLES) + " " + scratch.string(), &status);
  ASSERT_EQ(status, 0);
  const fs::path committed(LUMORA_SAMPLES_DIR);
  std::vector<fs::path> generated;
  for (const auto& entry : fs::recursive_directory_iterator(scratch)) {
    if (entry.is_regular_file()) generated.push_back(fs::relative(entry.path(), scratch));
  }
  ASSERT_FALSE(generated.empty());
  for (const fs::path& file : generated) {
    SCOPED_TRACE(file.string());
    ASSERT_TRUE(fs::exists(committed / file)) << "not committed; run make-samples samples";
    EXPECT_TRUE(ReadFile(scratch / file) == ReadFile(committed / file))
        << "differs from the generator's output; run make-samples samples";
  }
}

// Every document's best alternative (the first one the host prints for each
// locator) is the answer the generator wrote in expected.tsv.
TEST_F(SamplesTest, HostFindsEveryAnswerAsTheBestAlternative) {
  const fs::path samples(LUMORA_SAMPLES_DIR);
  std::ifstream expected(samples / "invoices" / "expected.tsv");
  std::string header;
  std::getline(expected, header);
  std::istringstream columns(header);
  std::vector<std::string> locators;
  std::string column;
  std::getline(columns, column, '\t');  // "document"
  while (std::getline(columns, column, '\t')) locators.push_back(column);
  ASSERT_EQ(locators.size(), 3u);

  std::string row;
  int documents = 0;
  while (std::getline(expected, row)) {
    std::istringstream cells(row);
    std::string document;
    std::getline(cells, document, '\t');
    SCOPED_TRACE(document);
    ++documents;
    int status = -1;
    const std::string output =
        RunCommand(std::string(LUMORA_HOST) + " run " + (samples / "invoices.project").string() +
                       " " + (samples / "invoices" / document).string() + " 2>/dev/null",
                   &status);
    EXPECT_EQ(status, 0);
    for (const std::string& locator : locators) {
      std::string answer;
      std::getline(cells, answer, '\t');
      SCOPED_TRACE(locator);
      const size_t at = output.find("  " + locator + ": ");
      ASSERT_NE(at, std::string::npos) << output;
      const size_t best = output.find("    1. \"", at);
      ASSERT_NE(best, std::string::npos) << output;
      const size_t start = best + 8;
      EXPECT_EQ(output.substr(start, output.find('"', start) - start), answer) << output;
    }
  }
  EXPECT_EQ(documents, 6);
}

TEST_F(SamplesTest, HostReportsAMissingDocumentAndGoesOn) {
  const fs::path samples(LUMORA_SAMPLES_DIR);
  int status = -1;
  const std::string output = RunCommand(
      std::string(LUMORA_HOST) + " run " + (samples / "invoices.project").string() +
          " /nonexistent/missing.xdc " + (samples / "invoices" / "invoice-01.xdc").string() +
          " 2>&1",
      &status);
  EXPECT_NE(status, 0);
  EXPECT_NE(output.find("lumora-host: /nonexistent/missing.xdc: "), std::string::npos) << output;
  EXPECT_NE(output.find("invoice-01.xdc (class \"Invoice\")"), std::string::npos) << output;
  EXPECT_NE(output.find("2 documents in "), std::string::npos) << output;
}

}  // namespace
