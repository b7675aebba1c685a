/*
 * Exercises the reading of a control file from single lines up to the saved results.
 * SplitLineTokens and TakeLine are tested alone first, then TNameFileReader reads whole files
 * written to a scratch folder. ReadControlFile stops at the first problem by throwing, and
 * ReportStop passes that failure on to the screen and the listing; CheckControlFile instead goes
 * on and counts the problems. Release saves the observations before the listing, and the last
 * tests follow what happens when either has no name or cannot be created. ErrorWritten links these
 * steps, as it decides the closing line of the listing.
 */
#include "quillet/ReadNameFile.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/FileErrors.h"
#include "common/Platform.h"
#include "common/ReleaseNotice.h"
#include "quillet/CheckFailure.h"
#include "TestSupport.h"

namespace quillet {
namespace {

// The tokens are copied into strings, so the result does not depend on the local token list that
// goes away on return.
std::vector<std::string> Split(std::string_view line, char delimiter = ' ') {
  TLineTokens tokens;
  SplitLineTokens(line, tokens, delimiter);
  std::vector<std::string> result;
  for (std::size_t i = 0; i < tokens.Count(); ++i) result.emplace_back(tokens[i]);
  return result;
}

// Copies the lines from the given index on; an index at or past the end gives an empty result.
std::vector<std::string> LinesOf(const TLineList& list, std::size_t from = 0) {
  std::vector<std::string> lines;
  for (std::size_t i = from; i < list.Count(); ++i) lines.emplace_back(list[i]);
  return lines;
}

struct SplitCase {
  std::string_view line;
  std::vector<std::string> tokens;
};

// Tabs and control characters down to NUL separate tokens just as blanks do, while the byte 7F and
// those above it belong to a token. Quotes have a meaning only at the start of a token: there they
// keep blanks, a doubled quote stands for one, and a missing closing quote takes the rest of the
// line. A lone quote therefore gives one empty token, whereas a blank line gives none.
TEST(SplitLineTokens, BlankDelimiter) {
  const SplitCase cases[] = {
      {"", {}},
      {"   \t ", {}},
      {"BEGIN OUTPUT_FILES", {"BEGIN", "OUTPUT_FILES"}},
      {"  LIST \t run.lst  ", {"LIST", "run.lst"}},
      {"OBSERVATION \"LAYER COMPACTION\" 1", {"OBSERVATION", "LAYER COMPACTION", "1"}},
      {"a \"\" b", {"a", "", "b"}},
      {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
      {"\"unclosed text", {"unclosed text"}},
      {"\"", {""}},
      {"\"a\"b", {"a", "b"}},          // a token after a closing quote starts a new one
      {"a\"b\" c", {"a\"b\"", "c"}},   // a quote inside a token is kept
      {"a,b, c", {"a,b,", "c"}},       // commas mean nothing with a blank delimiter
      {std::string_view("a\0b", 3), {"a", "b"}},
      {"x\x01y\x7fz", {"x", "y\x7fz"}},
      {"caf\xe9 \xff", {"caf\xe9", "\xff"}},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(c.tokens, Split(c.line));
  }
}

// Blanks still separate tokens when the delimiter is a comma, and blanks next to a comma belong to
// that same break: "12.5 , 12.0" gives two tokens, not three. Commas with nothing between them do
// count one by one, so ",," gives three empty tokens, while a line of blanks gives none.
TEST(SplitLineTokens, CommaDelimiter) {
  const SplitCase cases[] = {
      {"12.5,12.0,WELL_A", {"12.5", "12.0", "WELL_A"}},
      {"12.5 12.0 WELL_A", {"12.5", "12.0", "WELL_A"}},
      {"  12.5 , 12.0 ,WELL_A  ", {"12.5", "12.0", "WELL_A"}},
      {"a,b,", {"a", "b", ""}},        // a trailing delimiter ends an empty token
      {",a", {"", "a"}},
      {"a,,b", {"a", "", "b"}},
      {",,", {"", "", ""}},
      {"1 \"well a\",x", {"1", "well a", "x"}},
      {"   ", {}},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(c.tokens, Split(c.line, ','));
  }
}

TEST(SplitLineTokens, ReusedTokensAreReplaced) {
  TLineTokens tokens;
  SplitLineTokens("one two three", tokens);
  // The first call left three tokens. A caller may use one list for all its lines because each
  // call starts it anew.
  SplitLineTokens("four", tokens);
  ASSERT_EQ(1u, tokens.Count());
  EXPECT_EQ("four", tokens[0]);
}

// The line comes back without the blanks around it. Comments met on the way are trimmed and copied
// to the listing, and empty lines leave no trace there.
TEST(TakeLine, SkipsEmptyLinesAndListsComments) {
  TLineList lines;
  for (std::string_view line : {"", "   # a comment  ", "  \t", "  BEGIN X  ", "#last", ""}) lines.Add(line);
  TLineList listing;
  std::int32_t index = 0;
  std::string_view line;
  ASSERT_TRUE(TakeLine(lines, index, listing, line));
  EXPECT_EQ("BEGIN X", line);
  // The index moves past the line that was taken. BEGIN X is at index 3, so the index is now 4,
  // which is also the number of that line counted from 1.
  EXPECT_EQ(4, index);
  // The second call still lists the comment #last and passes the empty line after it. The index
  // then equals the number of lines, 6, and false says that nothing was left to take.
  EXPECT_FALSE(TakeLine(lines, index, listing, line));
  EXPECT_EQ(6, index);
  EXPECT_EQ((std::vector<std::string>{"# a comment", "#last"}), LinesOf(listing));
}

// Writes the given text as run.nam in the scratch folder and reads it with a reader that belongs
// to the test.
class ControlFile : public testing::ScratchFolder {
 protected:
  // Reads a control file of these lines and returns the failure text, "" when none.
  std::string Read(std::string_view content) {
    const std::string name = WriteFile("run.nam", content);
    try {
      reader_.ReadControlFile(name);
    } catch (const ECheckFailure& failure) {
      // Cuts off the module and check number, so that the expected texts hold only the message.
      return testing::WithoutLocation(failure.what(), "readnamefile");
    }
    return "";
  }

  // The listing after its 16 title lines.
  std::vector<std::string> Listing() const { return LinesOf(reader_.ListingLines, 16); }

  // The framework builds a new fixture for each test, so this reader starts fresh. Tests that go
  // through a table of files make a reader for each case instead, so that names and listing lines
  // of one case cannot show up in the next.
  TNameFileReader reader_;
};

// No file is read here: the title lines are in the listing as soon as the reader exists. Three
// lines stand before the notice and one empty line after it, so the 16 lines that Listing() skips
// mean a notice of 12. If the notice changes its length, that 16 has to change too, or the other
// listing tests fail.
TEST_F(ControlFile, TitleLinesOfTheListing) {
  std::vector<std::string> expected = {"AQUAVEX Observation Extractor", "Version 1.0.0.0", ""};
  for (std::string_view line : common::ReleaseNotice()) expected.emplace_back(line);
  expected.emplace_back("");
  EXPECT_EQ(expected, LinesOf(reader_.ListingLines));
}

TEST_F(ControlFile, BlocksInAnyCaseWithCommentsAndQuotedNames) {
  // The text mixes the cases of the keywords, quotes the names that hold a blank, and ends with a
  // line that would be an error if it were read: reading stops at END INPUT_FILES.
  EXPECT_EQ("", Read("  # observations for the calibration run\r\n"
                     "begin output_files\r\n"
                     "  List \"run 1.lst\"\r\n"
                     "\r\n"
                     "  observations_file run.obs\r\n"
                     "end Output_Files\r\n"
                     "BEGIN INPUT_FILES\r\n"
                     "  lak lake.ins\r\n"
                     "  # heads\r\n"
                     "  HOB \"heads out.hob\"\r\n"
                     "  chob c.out\r\n  DROB d.out\r\n  RVOB r.out\r\n  GBOB g.out\r\n  STOB s.out\r\n"
                     "  MNW2 m.ins\r\n  SFR s.ins\r\n  SUB u.ins\r\n  SWT w.ins\r\n  SWI i.ins\r\n"
                     "  DERIVED derived.ins\r\n"
                     "  HOB \"heads out.hob\"\r\n"
                     "END INPUT_FILES\r\n"
                     "this line is never read\r\n"));
  // An OBSERVATIONS_FILE line selects the plain output, which starts without any lines; compare
  // InstructionFileStartsTheOutput.
  EXPECT_FALSE(reader_.InstructionFileMode);
  EXPECT_EQ("run 1.lst", reader_.ListingFileName);
  EXPECT_EQ("run.obs", reader_.OutputFileName);
  EXPECT_EQ(0u, reader_.OutputLines.Count());
  // CHOB, DROB, RVOB, GBOB and STOB share the one type iftFlow, while HOB has its own. The links
  // keep the order of the file, and a file named twice, like the HOB file here, gives two links.
  const std::vector<std::pair<TInputFileType, std::string>> expected_links = {
      {iftLAK, "lake.ins"}, {iftHOB, "heads out.hob"}, {iftFlow, "c.out"}, {iftFlow, "d.out"},
      {iftFlow, "r.out"},   {iftFlow, "g.out"},        {iftFlow, "s.out"}, {iftMNW2, "m.ins"},
      {iftSFR, "s.ins"},    {iftSUB, "u.ins"},         {iftSWT, "w.ins"},  {iftSWI, "i.ins"},
      {iftDerived, "derived.ins"}, {iftHOB, "heads out.hob"}};
  // Stops here on a difference, since the loop below reads both lists by the same index.
  ASSERT_EQ(expected_links.size(), reader_.InputFileLinks.size());
  for (std::size_t i = 0; i < expected_links.size(); ++i) {
    EXPECT_EQ(expected_links[i].first, reader_.InputFileLinks[i].FileType) << i;
    EXPECT_EQ(expected_links[i].second, reader_.InputFileLinks[i].FileName) << i;
  }
  // An empty line opens the part of each block, and a comment appears at the place where it was
  // met. The listing keeps the keyword of the control file, so the five kinds that share iftFlow
  // can still be told apart here.
  EXPECT_EQ((std::vector<std::string>{
                "# observations for the calibration run", "", "Listing File = \"run 1.lst\"",
                "Observations Output File = \"run.obs\"", "", "LAK Instruction File = \"lake.ins\"",
                "# heads", "HOB output File = \"heads out.hob\"", "CHOB output File = \"c.out\"",
                "DROB output File = \"d.out\"", "RVOB output File = \"r.out\"",
                "GBOB output File = \"g.out\"", "STOB output File = \"s.out\"",
                "MNW2 Instruction File = \"m.ins\"", "SFR Instruction File = \"s.ins\"",
                "SUB Instruction File = \"u.ins\"", "SWT Instruction File = \"w.ins\"",
                "SWI Instruction File = \"i.ins\"", "DERIVED Instruction File = \"derived.ins\"",
                "HOB output File = \"heads out.hob\""}),
            Listing());
  // The control lines are gone once the file is read.
  EXPECT_EQ(0u, reader_.ControlLines.Count());
}

// An INSTRUCTION_FILE line switches the mode and puts the two opening lines into the output before
// any input file is processed. The listing names the listing file first although the block gives
// it second, so its order does not follow the lines of the block.
TEST_F(ControlFile, InstructionFileStartsTheOutput) {
  EXPECT_EQ("", Read("BEGIN OUTPUT_FILES\nINSTRUCTION_FILE run.pif\nLIST run.lst\nEND OUTPUT_FILES\n"
                     "BEGIN INPUT_FILES\nHOB a.hob\nEND INPUT_FILES\n"));
  EXPECT_TRUE(reader_.InstructionFileMode);
  EXPECT_EQ((std::vector<std::string>{"pif @", "l1"}), LinesOf(reader_.OutputLines));
  EXPECT_EQ((std::vector<std::string>{"", "Listing File = \"run.lst\"", "Instruction File = \"run.pif\"", "",
                                      "HOB output File = \"a.hob\""}),
            Listing());
}

// A control file cut short names the control file: the files after a cut would otherwise be
// left out without a word, and a run without input files would save an empty observations file.
TEST_F(ControlFile, FilesCutShortOrWithoutInputFiles) {
  // The two messages tell a block that was cut off from a file that names nothing to read.
  constexpr std::string_view kNoEnd = "The INPUT_FILES block of \"<name>\" has no END INPUT_FILES line.";
  constexpr std::string_view kNoInput = "The control file \"<name>\" names no input file.";
  struct Case {
    std::string_view content;
    std::string_view message;
  };
  // The missing end is reported before the missing input: a file that stops right after BEGIN
  // INPUT_FILES has both faults and gets the first message. A file that stops inside OUTPUT_FILES
  // never reaches an input block, so it gets the message about input files.
  const Case cases[] = {
      {"", kNoInput},
      {"# nothing\n\n", kNoInput},
      {"BEGIN OUTPUT_FILES\nLIST a.lst\nOBSERVATIONS_FILE a.obs\nEND OUTPUT_FILES\n", kNoInput},
      {"BEGIN OUTPUT_FILES\nLIST a.lst\n", kNoInput},
      {"BEGIN OUTPUT_FILES\nLIST a.lst\nEND OUTPUT_FILES\nBEGIN INPUT_FILES\nEND INPUT_FILES\n", kNoInput},
      {"BEGIN OUTPUT_FILES\nLIST a.lst\nEND OUTPUT_FILES\nBEGIN INPUT_FILES\n# a comment\nEND INPUT_FILES\n", kNoInput},
      {"BEGIN OUTPUT_FILES\nLIST a.lst\nEND OUTPUT_FILES\nBEGIN INPUT_FILES\nHOB a.hob\n", kNoEnd},
      {"BEGIN OUTPUT_FILES\nLIST a.lst\nEND OUTPUT_FILES\nBEGIN INPUT_FILES\nHOB a.hob\nHOB b.h", kNoEnd},
      {"BEGIN OUTPUT_FILES\nLIST a.lst\nEND OUTPUT_FILES\nBEGIN INPUT_FILES\n", kNoEnd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    TNameFileReader reader;
    const std::string name = WriteFile("run.nam", c.content);
    std::string expected(c.message);
    // The 6 is the length of the marker <name>, which occurs once in either message.
    expected.replace(expected.find("<name>"), 6, name);
    try {
      reader.ReadControlFile(name);
      ADD_FAILURE() << "no failure";
    } catch (const EControlFileError& failure) {
      // The text is compared as it is: unlike a check failure, this kind carries no module and
      // number at its end.
      EXPECT_EQ(expected, failure.what());
    }
  }
}

// Each case stops at its first problem. A line that is not recognized is quoted without the blanks
// around it, together with the lines that are allowed at that place, so a line that belongs to the
// other block is refused too.
TEST_F(ControlFile, Errors) {
  struct Case {
    std::string_view content;
    // <name> stands for the control file's name; <outside>, <output> and <input> for the list
    // of the lines that the line's place takes
    std::string_view message;
  };
  // The allowed lines are the same for all errors of one place, so the cases name them by a marker
  // that is replaced before the comparison. A new keyword changes the text here once and no case.
  const std::pair<std::string_view, std::string_view> kPlaces[] = {
      {"<outside>", "Outside a block, the lines are BEGIN OUTPUT_FILES and BEGIN INPUT_FILES."},
      {"<output>", "The lines of an OUTPUT_FILES block are LIST, OBSERVATIONS_FILE, INSTRUCTION_FILE and END OUTPUT_FILES."},
      {"<input>", "The lines of an INPUT_FILES block are MNW2, LAK, SFR, SUB, SWT, SWI, HOB, CHOB, DROB, RVOB, GBOB, "
                  "STOB, DERIVED and END INPUT_FILES."},
  };
  const Case cases[] = {
      {"LIST a.lst\n", "On line 1 of <name>, the following line was not recognized. \"LIST a.lst\" <outside>"},
      {"\n\n  BEGIN  \n", "On line 3 of <name>, the following line was not recognized. \"BEGIN\" <outside>"},
      {"BEGIN OUTPUT_FILES now\n",
       "On line 1 of <name>, the following line was not recognized. \"BEGIN OUTPUT_FILES now\" <outside>"},
      {"BEGIN OTHER_FILES\n", "On line 1 of <name>, the following line was not recognized. \"BEGIN OTHER_FILES\" <outside>"},
      {"BEGIN OUTPUT_FILES\n  LIST a.lst b.lst\n",
       "On line 2 of <name>, the following line was not recognized. \"LIST a.lst b.lst\" <output>"},
      {"BEGIN OUTPUT_FILES\n  END\n", "On line 2 of <name>, the following line was not recognized. \"END\" <output>"},
      {"BEGIN OUTPUT_FILES\n  END INPUT_FILES\n",
       "On line 2 of <name>, the following line was not recognized. \"END INPUT_FILES\" <output>"},
      {"BEGIN OUTPUT_FILES\n  OUTPUT a.obs\n",
       "On line 2 of <name>, the following line was not recognized. \"OUTPUT a.obs\" <output>"},
      {"BEGIN OUTPUT_FILES\nLIST a.lst\n# c\nLIST b.lst\n",
       "On line 4 of <name>, a duplicate listing file was listed"},
      {"BEGIN OUTPUT_FILES\nOBSERVATIONS_FILE a.obs\nINSTRUCTION_FILE a.pif\n",
       "On line 3 of <name>, a duplicate output or instruction file was listed"},
      {"BEGIN OUTPUT_FILES\nINSTRUCTION_FILE a.pif\nobservations_file a.obs\n",
       "On line 3 of <name>, a duplicate output or instruction file was listed"},
      {"BEGIN INPUT_FILES\nHOB a.hob\n", "No output files read before reading input files."},
      {"BEGIN OUTPUT_FILES\nEND OUTPUT_FILES\nBEGIN INPUT_FILES\nGAGE a.gag\n",
       "On line 4 of <name>, the following line was not recognized. \"GAGE a.gag\" <input>"},
      {"BEGIN OUTPUT_FILES\nEND OUTPUT_FILES\nBEGIN INPUT_FILES\nHOB\n",
       "On line 4 of <name>, the following line was not recognized. \"HOB\" <input>"},
      {"BEGIN OUTPUT_FILES\nEND OUTPUT_FILES\nBEGIN INPUT_FILES\nEND OUTPUT_FILES\n",
       "On line 4 of <name>, the following line was not recognized. \"END OUTPUT_FILES\" <input>"},
      {"\x89PNG\r\n\x1a\n", "On line 1 of <name>, the following line was not recognized. \"\x89PNG\" <outside>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    TNameFileReader reader;
    const std::string name = WriteFile("run.nam", c.content);
    std::string expected(c.message);
    // Not every message names the control file, so the marker is looked for before it is replaced.
    if (const std::size_t at = expected.find("<name>"); at != std::string::npos) expected.replace(at, 6, name);
    for (const auto& [marker, lines] : kPlaces) {
      // The markers have different lengths, from 7 to 9 characters, so the length comes from the
      // marker itself.
      if (const std::size_t at = expected.find(marker); at != std::string::npos) expected.replace(at, marker.size(), lines);
    }
    try {
      reader.ReadControlFile(name);
      ADD_FAILURE() << "no failure";
    } catch (const ECheckFailure& failure) {
      EXPECT_EQ(expected, testing::WithoutLocation(failure.what(), "readnamefile"));
    }
  }
}

TEST_F(ControlFile, ErrorThatStopsTheRunGoesToTheListingWithItsFile) {
  struct Case {
    std::string_view content;
    std::vector<std::string> reported;  // <name> stands for the control file's name
  };
  const Case cases[] = {
      {"BEGIN OUTPUT_FILES\nLIST a.lst\nLIST b.lst\n",
       {"On line 3 of <name>, a duplicate listing file was listed (readnamefile, line 2)"}},
      // The message names no file, so the line after it does.
      {"# input first\nBEGIN INPUT_FILES\nHOB a.hob\n",
       {"No output files read before reading input files. (readnamefile, line 4)",
        "Error processing line 2 of <name>"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    TNameFileReader reader;
    const std::string name = WriteFile("run.nam", c.content);
    std::vector<std::string> expected;
    for (std::string line : c.reported) {
      if (const std::size_t at = line.find("<name>"); at != std::string::npos) line.replace(at, 6, name);
      expected.push_back(line);
    }
    ::testing::internal::CaptureStdout();
    try {
      reader.ReadControlFile(name);
      ADD_FAILURE() << "no failure";
    } catch (const std::exception& failure) {
      // The reader is still usable after the throw and remembers which file and line it was at.
      reader.ReportStop(failure.what());
    }
    std::string shown;
    for (const std::string& line : expected) shown += line + "\n";
    EXPECT_EQ(shown, ::testing::internal::GetCapturedStdout());
    const std::vector<std::string> listing = LinesOf(reader.ListingLines);
    // Needed before the comparison: with a shorter listing, stepping back from its end by the
    // expected number of lines would go past its beginning.
    ASSERT_GE(listing.size(), expected.size());
    EXPECT_EQ(expected, std::vector<std::string>(listing.end() - static_cast<std::ptrdiff_t>(expected.size()),
                                                 listing.end()));
    EXPECT_TRUE(reader.ErrorWritten);
  }
}

// Unlike reading for a run, a check does not stop at a problem but goes on with the next line and
// ends with a count. Problems that belong to the file as a whole come after those of single lines.
TEST_F(ControlFile, CheckReportsEveryProblemOfTheControlFile) {
  struct Case {
    std::string_view content;
    std::string_view shown;  // <name> stands for the control file's name
  };
  const Case cases[] = {
      {"BEGIN OUTPUT_FILES\nLIST a.lst\nOBSERVATIONS_FILE a.obs\nEND OUTPUT_FILES\nBEGIN INPUT_FILES\nHOB a.hob\n"
       "END INPUT_FILES\n",
       "The check of <name> found no errors and no warnings.\n"},
      {"BEGIN OUTPUT_FILES\nLIST a.lst\nOBSERVATIONS_FILE a.obs\nEND OUTPUT_FILES\nBEGIN INPUT_FILES\n",
       "The INPUT_FILES block of \"<name>\" has no END INPUT_FILES line.\n"
       "The control file \"<name>\" names no input file.\n"
       "The check of <name> found 2 errors and no warnings.\n"},
      {"BEGIN OUTPUT_FILES\nLIST a.lst\nLIST b.lst\nOBSERVATIONS_FILE a.obs\nOUTPUT x\nEND OUTPUT_FILES\n"
       "BEGIN INPUT_FILES\nGAGE a.gag\nEND INPUT_FILES\n",
       "On line 3 of <name>, a duplicate listing file was listed (readnamefile, line 2)\n"
       "On line 5 of <name>, the following line was not recognized. \"OUTPUT x\" The lines of an OUTPUT_FILES block "
       "are LIST, OBSERVATIONS_FILE, INSTRUCTION_FILE and END OUTPUT_FILES. (readnamefile, line 1)\n"
       "On line 8 of <name>, the following line was not recognized. \"GAGE a.gag\" The lines of an INPUT_FILES block "
       "are MNW2, LAK, SFR, SUB, SWT, SWI, HOB, CHOB, DROB, RVOB, GBOB, STOB, DERIVED and END INPUT_FILES. "
       "(readnamefile, line 1)\n"
       "The control file \"<name>\" names no input file.\n"
       "The check of <name> found 4 errors and no warnings.\n"},
      // A run would fail for want of the names only when it saves its files.
      {"BEGIN INPUT_FILES\nEND INPUT_FILES\n",
       "No output files read before reading input files. (readnamefile, line 4)\n"
       "Error processing line 1 of <name>\n"
       "The control file \"<name>\" names no input file.\n"
       "<name> names no output file: its OUTPUT_FILES block needs an OBSERVATIONS_FILE or an INSTRUCTION_FILE line.\n"
       "<name> names no listing file: its OUTPUT_FILES block needs a LIST line.\n"
       "The check of <name> found 4 errors and no warnings.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    TNameFileReader reader;
    const std::string name = WriteFile("run.nam", c.content);
    std::string expected = "Checking " + name + "\n" + std::string(c.shown);
    // Replaces all the markers, as one expected text may name the control file several times. The
    // search starts again from the front after each replacement and ends when no marker is left.
    for (std::size_t at = expected.find("<name>"); at != std::string::npos; at = expected.find("<name>")) {
      expected.replace(at, 6, name);
    }
    ::testing::internal::CaptureStdout();
    reader.CheckControlFile(name);
    EXPECT_EQ(expected, ::testing::internal::GetCapturedStdout());
    // Both sides are true for a file with errors and false for a clean one, so the flag is tested
    // in both directions.
    EXPECT_EQ(expected.find("found no errors") == std::string::npos, reader.ErrorWritten);
  }
  // Nothing is written.
  EXPECT_FALSE(std::filesystem::exists(PathOf("a.lst")));
  EXPECT_FALSE(std::filesystem::exists(PathOf("a.obs")));
}

// The second name is refused before it changes anything, so the reader keeps the mode and the name
// of the first line.
TEST_F(ControlFile, DuplicateOutputKeepsTheFirstMode) {
  EXPECT_EQ("On line 3 of " + PathOf("run.nam") + ", a duplicate output or instruction file was listed",
            Read("BEGIN OUTPUT_FILES\nOBSERVATIONS_FILE a.obs\nINSTRUCTION_FILE a.pif\n"));
  EXPECT_FALSE(reader_.InstructionFileMode);
  EXPECT_EQ("a.obs", reader_.OutputFileName);
}

// A file that cannot be opened is a file error and not a check failure. It has no line to point
// at, and the message ends with the reason given by the system.
TEST_F(ControlFile, MissingControlFile) {
  try {
    reader_.ReadControlFile(PathOf("none.nam"));
    FAIL() << "no failure";
  } catch (const common::EFileError& error) {
    EXPECT_EQ("Unable to open file \"" + PathOf("none.nam") + "\": No such file or directory", error.what());
  }
}

// Fills in the names by hand instead of reading a control file, so that Release can be tested on
// its own.
class SavingAtRelease : public testing::ScratchFolder {
 protected:
  // Saves both files and gives the text of the file error, or an empty string when Release
  // returned normally. Tests that expect no throw at all call Release directly.
  std::string ReleaseFailure(TNameFileReader& reader) {
    try {
      reader.Release();
    } catch (const common::EFileError& error) {
      return error.what();
    }
    return "";
  }
};

TEST_F(SavingAtRelease, BothFilesAreWritten) {
  TNameFileReader reader;
  reader.OutputFileName = PathOf("run.obs");
  reader.ListingFileName = PathOf("run.lst");
  reader.OutputLines.Add("header");
  EXPECT_EQ("", ReleaseFailure(reader));
  EXPECT_FALSE(reader.ErrorWritten);
  // Both files are text files with the platform's line break.
  const std::string eol(common::PlatformLineBreak());
  EXPECT_EQ("header" + eol, ReadFile("run.obs"));
  const std::string listing = ReadFile("run.lst");
  // Position 0 means that the file begins with the title lines, which are there although no
  // control file was read.
  EXPECT_EQ(0u, listing.find("AQUAVEX Observation Extractor" + eol + "Version 1.0.0.0" + eol + eol));
  const std::string last = eol + "normal termination" + eol;
  // The last match must start exactly its own length before the end, so nothing may follow the
  // closing line. The line break at the front of the searched text makes sure that the closing
  // line stands on a line of its own.
  EXPECT_EQ(listing.size() - last.size(), listing.rfind(last));
}

TEST_F(SavingAtRelease, ListingEndsWithTheClosingLineOfTheRun) {
  const std::string eol(common::PlatformLineBreak());
  // Both rounds save to the same two names, so the second also shows that the earlier listing is
  // replaced and not added to.
  for (const bool error_written : {false, true}) {
    SCOPED_TRACE(error_written);
    TNameFileReader reader;
    reader.OutputFileName = PathOf("run.obs");
    reader.ListingFileName = PathOf("run.lst");
    // Set here by hand; in a run it is set by whatever reported an error before the files are
    // saved.
    reader.ErrorWritten = error_written;
    EXPECT_EQ("", ReleaseFailure(reader));
    const std::string listing = ReadFile("run.lst");
    const std::string last = eol + (error_written ? "terminated with errors" : "normal termination") + eol;
    EXPECT_EQ(listing.size() - last.size(), listing.rfind(last));
  }
}

// A name that the control file did not give is never a file to create: nothing is saved,
// and the run fails without a second error.
TEST_F(SavingAtRelease, NoOutputFileName) {
  TNameFileReader reader;
  reader.ListingFileName = PathOf("run.lst");
  ::testing::internal::CaptureStdout();
  // Release returns normally in this case, so the caller learns of the problem from ErrorWritten
  // and from the line on standard output.
  EXPECT_NO_THROW(reader.Release());
  EXPECT_EQ("The control file names no OBSERVATIONS_FILE or INSTRUCTION_FILE line; nothing was written.\n",
            ::testing::internal::GetCapturedStdout());
  EXPECT_TRUE(reader.ErrorWritten);
  // The listing has a name, yet it is not written either.
  EXPECT_FALSE(std::filesystem::exists(PathOf("run.lst")));
}

TEST_F(SavingAtRelease, OutputFileCannotBeCreated) {
  TNameFileReader reader;
  // The path of an existing folder is a name under which no file can be created.
  reader.OutputFileName = folder_.string();
  reader.ListingFileName = PathOf("run.lst");
  ::testing::internal::CaptureStdout();
  const std::string failure = ReleaseFailure(reader);
  // The line on standard output says which of the two files was being saved, and the exception
  // that follows gives the reason. Both are needed, as the exception does not say what the file
  // was for.
  EXPECT_EQ("Error saving observation file \"" + folder_.string() + "\".\n",
            ::testing::internal::GetCapturedStdout());
  EXPECT_EQ("Unable to create file \"" + folder_.string() + "\": Is a directory", failure);
  // The observations are saved first, and the failure ends Release before it gets to the listing.
  EXPECT_FALSE(std::filesystem::exists(PathOf("run.lst")));
}

// Without a listing name the observations are still saved, because they come first. Without an
// output name nothing is saved at all, as NoOutputFileName shows.
TEST_F(SavingAtRelease, NoListingFileName) {
  TNameFileReader reader;
  reader.OutputFileName = PathOf("run.obs");
  ::testing::internal::CaptureStdout();
  EXPECT_NO_THROW(reader.Release());
  EXPECT_EQ("Error saving listing file because no file name specified.\n", ::testing::internal::GetCapturedStdout());
  // No exception comes out here, so this flag is what marks the run as failed.
  EXPECT_TRUE(reader.ErrorWritten);
  EXPECT_TRUE(std::filesystem::exists(PathOf("run.obs")));
}

TEST_F(SavingAtRelease, ListingFileCannotBeCreated) {
  TNameFileReader reader;
  reader.OutputFileName = PathOf("run.obs");
  // Saving does not create the folders of a path, so a name in a folder that does not exist fails.
  reader.ListingFileName = PathOf("no_such_folder/run.lst");
  ::testing::internal::CaptureStdout();
  // This failure is thrown as well as shown, whereas a listing without a name is only shown.
  const std::string failure = ReleaseFailure(reader);
  EXPECT_EQ("Error saving listing file \"" + PathOf("no_such_folder/run.lst") + "\".\n",
            ::testing::internal::GetCapturedStdout());
  EXPECT_EQ("Unable to create file \"" + PathOf("no_such_folder/run.lst") + "\": No such file or directory",
            failure);
}

}  // namespace
}  // namespace quillet
