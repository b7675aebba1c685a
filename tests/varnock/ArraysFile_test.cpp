/*
 * Checks how a processor reads an arrays file: a delimiter line, then definitions giving a name,
 * three dimensions and the data files that hold the values. Each test writes its data files first,
 * then passes the text of an arrays file to Read, which returns the error message or an empty
 * string. After a successful read the values are looked up through the processor. Failures are
 * compared with the whole message, so a change of wording or of quoted path breaks these tests.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include "VarnockFixture.h"

namespace varnock {
namespace {

// Read can be called repeatedly in one test, since every call asks for a new processor:
// DefinitionErrors defines "A" successfully in one case and reuses the name in the next without a
// duplicate-name error.
class ArraysFile : public ProcessorTest {
 protected:
  /// Reads an arrays file of that content; returns the error message or "".
  std::string Read(const std::string& content) {
    NewProcessor();
    arrays_file_ = Write("a.arr", content);
    // Opening happens outside ErrorOf, so only errors raised while reading come back as the
    // returned message.
    processor_->OpenArraysFile(arrays_file_);
    return ErrorOf([&] { processor_->ReadArraysFile(); });
  }

  std::string arrays_file_;
};

// The 2 x 2 x 3 array needs 12 values: five come from d1.txt and seven from d2.txt, so the row 4 5
// 6 is split between the files. At counts from zero: (0, 1, 2) is position 0*6 + 1*3 + 2 = 5, the
// sixth value. The lookup key is upper case, while Name keeps the spelling of the file.
TEST_F(ArraysFile, ValuesRunAcrossFilesInLayerRowColumnOrder) {
  Write("d1.txt", "1 2 3\n4 5\n");
  Write("d2.txt", "6\n7,8 9\n10 11 12\n");
  ASSERT_EQ("", Read("!\n# comment\n\nk1 [2 2 3] d1.txt, \"d2.txt\"\n"));
  const TNamedArray& array = processor_->Arrays().at("K1");
  EXPECT_EQ("k1", array.Name);
  EXPECT_EQ(3.0, array.At(0, 0, 2));
  EXPECT_EQ(4.0, array.At(0, 1, 0));
  EXPECT_EQ(6.0, array.At(0, 1, 2));
  EXPECT_EQ(12.0, array.At(1, 1, 2));
}

// The outer files hold 4 + 2 = 6 values, exactly what 1 x 2 x 3 needs, so skipping the empty file
// would make this read succeed.
TEST_F(ArraysFile, AnEmptyDataFileEndsTheReading) {
  Write("d1.txt", "1 2 3 4\n");
  Write("empty.txt", "");
  Write("d3.txt", "5 6\n");
  EXPECT_EQ("There are not enough numbers for the array \"A\" in the file \"d1.txt empty.txt d3.txt\".",
            Read("!\nA [1,2,3] d1.txt empty.txt d3.txt\n"));
}

struct DefinitionCase {
  std::string line;
  // An empty message means that the definition must be accepted; <missing> stands for the full
  // path of nope.txt.
  std::string message;  // <arr> stands for the arrays file's name
};

TEST_F(ArraysFile, DefinitionErrors) {
  // The sizes are chosen around the 12 values of [2 2 3]: 5 + 8 = 13 is too many, 5 + 5 = 10 too
  // few and 5 + 7 = 12 fits.
  Write("d5.txt", "1 2 3 4 5\n");
  Write("d8.txt", "1 2 3 4 5 6 7 8\n");
  Write("d7.txt", "1 2 3 4 5 6 7\n");
  Write("dD.txt", "1.5D3\n");
  const DefinitionCase cases[] = {
      {"A 2 2 3] d5.txt", "While attempting to read an array from <arr>, no \"[\" character was found in the line \"A 2 2 3] d5.txt\"."},
      {"[2 2 3] d5.txt", "While attempting to read an array from <arr>, no \"[\" character was found in the line \"[2 2 3] d5.txt\"."},
      {"A [2 2 3 d5.txt", "While attempting to read an array from <arr>, no \"]\" character was found in the line \"A [2 2 3 d5.txt\"."},
      {"A ] [2 2 3] d5.txt", "While attempting to read an array from <arr>, the \"[\" character was after the \"]\" character in \"A ] [2 2 3] d5.txt\"."},
      {"  [2 2 3] d5.txt", "While reading <arr>, no array name was found in \"  [2 2 3] d5.txt\"."},
      {"A-1 [2 2 3] d5.txt", "Invalid array name \"A-1\" in the line \"A-1 [2 2 3] d5.txt\" read from \"<arr>\"."},
      {"A [2 2 3]   ", "While reading <arr>, no file name was found in \"A [2 2 3]   \"."},
      {"A [2 2 3] nope.txt", "While reading <arr>, the file \"<missing>\" named in the line \"A [2 2 3] nope.txt\" was not found."},
      {"A [2 2] d5.txt", "While reading the dimensions of the array \"A\" in the line \"A [2 2] d5.txt\" of \"<arr>\", the number of dimensions was not equal to 3."},
      {"A [2 x 3] d5.txt", "Unable to read the number of rows in the array \"A\" in the line \"A [2 x 3] d5.txt\" from the file \"<arr>\" because \"x\" could not be converted to an integer."},
      {"A [2 2 0] d5.txt", "The number of columns of the array \"A\" in the line \"A [2 2 0] d5.txt\" from the file \"<arr>\" must be greater than zero."},
      {"A [-1 2 3] d5.txt", "The number of layers of the array \"A\" in the line \"A [-1 2 3] d5.txt\" from the file \"<arr>\" must be greater than zero."},
      {"A [2000000000 2000000000 2000000000] d5.txt", "The array \"A\" in the line \"A [2000000000 2000000000 2000000000] d5.txt\" from the file \"<arr>\" is too large to be held in memory."},
      {"A [2 2 3] d5.txt d8.txt", "There are too many numbers for the array \"A\" being read from the file \"d5.txt d8.txt\"."},
      {"A [2 2 3] d5.txt d5.txt", "There are not enough numbers for the array \"A\" in the file \"d5.txt d5.txt\"."},
      {"A [2 2 3] d5.txt d7.txt", ""},
      {"A [1 1 1] dD.txt", "Unable to convert \"1.5D3\" to a number in \"dD.txt\"."},
      {"   ", "While attempting to read an array from <arr>, no \"[\" character was found in the line \"   \"."},
  };
  for (const DefinitionCase& c : cases) {
    SCOPED_TRACE(c.line);
    std::string message = Read("!\n" + c.line + "\n");
    // The marks are filled in after Read, because Read sets arrays_file_.
    std::string expected = c.message;
    for (auto [mark, text] : {std::pair<std::string, std::string>{"<arr>", arrays_file_}, {"<missing>", (folder_ / "nope.txt").string()}}) {
      for (auto at = expected.find(mark); at != std::string::npos; at = expected.find(mark)) expected.replace(at, mark.size(), text);
    }
    EXPECT_EQ(expected, message);
  }
}

TEST_F(ArraysFile, FirstLineIsTheDelimiterAndNamesAreUnique) {
  const std::string first_line = "The first line of an array file must be a single character that is used to surround arrays.";
  EXPECT_EQ(first_line, Read(""));
  EXPECT_EQ(first_line, Read("!!\n"));
  // A single space is accepted as the delimiter, so the line must not be trimmed before its length
  // is checked.
  EXPECT_EQ("", Read(" \n"));
  Write("d1.txt", "1\n");
  // Names differing only in case collide, and the message quotes the second spelling. The earlier
  // reads have already set arrays_file_ from the same file name, so the expected text does not
  // depend on which argument is evaluated first.
  EXPECT_EQ("The array name \"a\" read from \"" + arrays_file_ + "\" has already been used for another array.",
            Read("!\nA [1 1 1] d1.txt\na [1 1 1] d1.txt\n"));
}

// Dimensions typed far too large are reported as a shortage of values without first taking
// memory for every element they declare (here 1 GiB of values for a file of three).
TEST_F(ArraysFile, DimensionsFarBeyondTheDataTakeNoMemoryForThem) {
#ifdef _WIN32
  GTEST_SKIP() << "peak memory is measured with getrusage";
#else
  Write("three.txt", "1 2 3\n");
  rusage before{};
  getrusage(RUSAGE_SELF, &before);
  EXPECT_EQ("There are not enough numbers for the array \"SS\" in the file \"three.txt\".",
            Read("!\nSS [1,67108864,2] three.txt\n"));
  rusage after{};
  getrusage(RUSAGE_SELF, &after);
  // ru_maxrss is the peak so far and never falls, so the difference shows only growth beyond the
  // earlier peak. Linux reports it in KiB, which makes the limit 256 MiB, a quarter of what the
  // declared 134,217,728 doubles would take.
  const long grown_kib = after.ru_maxrss - before.ru_maxrss;
  EXPECT_LT(grown_kib, 256L * 1024);
#endif
}

}  // namespace
}  // namespace varnock
