// The table of the nine functions (src/functions.hpp) against every file
// that lists them by hand: the export lists, the Windows ordinals, the
// public header, the declare and drop scripts of both modules, and the
// entry points the switch to the UDR module accepts.  A function added to
// or changed in one place and not the others fails here, naming the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "functions.hpp"

namespace morvane::test {
namespace {

std::string Read(const std::string& relative) {
  const std::string path = std::string(MORVANE_SOURCE_DIR) + "/" + relative;
  std::ifstream file(path);
  EXPECT_TRUE(file) << path;
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Every first group of `pattern` in `text`, sorted, repeats kept.
std::vector<std::string> Matches(const std::string& text, const std::string& pattern) {
  std::vector<std::string> found;
  const std::regex re(pattern);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator();
       ++it) {
    found.push_back((*it)[1].str());
  }
  std::ranges::sort(found);
  return found;
}

std::vector<std::string> TableNames() {
  std::vector<std::string> names;
  for (const Signature& f : kFunctions) names.emplace_back(f.name);
  std::ranges::sort(names);
  return names;
}

char Letter(Kind kind) {
  switch (kind) {
    case Kind::kString: return 'S';
    case Kind::kNumber: return 'N';
    case Kind::kTimestamp: return 'T';
  }
  return '?';
}

// The kind an SQL type names, by its first word.
char LetterOfType(const std::string& type) {
  if (type.starts_with("CSTRING") || type.starts_with("VARCHAR")) return 'S';
  if (type.starts_with("DOUBLE PRECISION")) return 'N';
  if (type.starts_with("TIMESTAMP")) return 'T';
  return '?';
}

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \n");
  const auto last = text.find_last_not_of(" \n");
  return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

std::vector<std::string> Split(const std::string& list) {
  std::vector<std::string> parts;
  std::stringstream stream(list);
  for (std::string part; std::getline(stream, part, ',');) parts.push_back(Trimmed(part));
  return parts;
}

TEST(FunctionsTable, EachNameSpellsItsKindsAndEachOrdinalIsItsOwn) {
  std::vector<unsigned> ordinals;
  for (const Signature& f : kFunctions) {
    EXPECT_EQ(std::string(f.name), std::string("IF_") + Letter(f.operand) + Letter(f.result));
    EXPECT_EQ(IndexOf(f.name), static_cast<std::size_t>(&f - kFunctions.data())) << f.name;
    ordinals.push_back(f.ordinal);
  }
  std::ranges::sort(ordinals);
  for (std::size_t i = 0; i < ordinals.size(); ++i) EXPECT_EQ(ordinals[i], i + 1);
  EXPECT_EQ(IndexOf("IF_XX"), kFunctions.size());
}

// Files that name each function once: the file, the part of it that lists
// them (the whole file where empty), and a pattern whose group is a name.
struct Listing {
  const char* file;
  const char* part;
  const char* name;
};
constexpr Listing kListings[] = {
    {"src/exports.map", R"(global:([\s\S]*)local:)", R"((IF_\w+)\s*;)"},
    {"include/morvane.h", "", R"(MORVANE_CALL (IF_\w+)\()"},
    {"sql/drop.sql", "", R"(\nDROP EXTERNAL FUNCTION (\w+);)"},
    {"sql/udr_drop.sql", "", R"(\nDROP FUNCTION (\w+);)"},
    {"sql/psql_drop.sql", "", R"(\nDROP FUNCTION (\w+);)"},
    {"sql/switch_to_udr.sql", R"(fn_entry NOT IN \(([^)]*)\))", R"('(IF_\w+)')"},
};

TEST(FunctionsTable, IsWhatEveryListingNames) {
  for (const Listing& listing : kListings) {
    std::string text = Read(listing.file);
    if (*listing.part != '\0') {
      const std::vector<std::string> parts = Matches(text, listing.part);
      ASSERT_EQ(parts.size(), 1U) << listing.file << ": " << listing.part;
      text = parts[0];
    }
    EXPECT_EQ(Matches(text, listing.name), TableNames()) << listing.file;
  }
}

TEST(FunctionsTable, IsTheWindowsOrdinals) {
  const std::string text = Read("src/morvane.def");
  std::vector<std::string> expected;
  for (const Signature& f : kFunctions) {
    expected.push_back(std::string(f.name) + " @" + std::to_string(f.ordinal));
  }
  std::ranges::sort(expected);
  EXPECT_EQ(Matches(text, R"([ \t](\w+ @\d+)[ \t]*\n)"), expected);
}

// The letters of the types declared in the order left, operator, right,
// then, else, result, e.g. "SSSNNN" for IF_SN; nothing where the
// declaration is missing or names another entry point.
struct Declared {
  std::string letters;
  std::string problems;
};

// The legacy declarations: every argument by reference WITH NULL, which
// is how the module reads a NULL, and a number returned BY VALUE.
Declared LegacyDeclaration(const std::string& text, const std::string& name) {
  const std::regex re(
      "\nDECLARE EXTERNAL FUNCTION " + name +
      R"(\n([\s\S]*?)\n\s*RETURNS ([^\n]*)\n\s*ENTRY_POINT '(\w+)' MODULE_NAME 'morvane';)");
  std::smatch m;
  Declared declared;
  if (!std::regex_search(text, m, re)) return {"", "no declaration"};
  if (m[3] != name) declared.problems += "entry point " + m[3].str() + "; ";
  for (const std::string& argument : Split(m[1])) {
    declared.letters += LetterOfType(argument);
    if (!argument.ends_with(" NULL")) declared.problems += argument + " without NULL; ";
  }
  const std::string result = m[2];
  declared.letters += LetterOfType(result);
  if (LetterOfType(result) == 'N' && result != "DOUBLE PRECISION BY VALUE") {
    declared.problems += "a number returned " + result + "; ";
  }
  return declared;
}

Declared UdrDeclaration(const std::string& text, const std::string& name) {
  const std::regex re("\nCREATE FUNCTION " + name + R"( \(([\s\S]*?)\)\n\s*RETURNS ([^\n]*)\n)" +
                      R"(\s*EXTERNAL NAME 'morvane_udr!(\w+)' ENGINE UDR;)");
  std::smatch m;
  Declared declared;
  if (!std::regex_search(text, m, re)) return {"", "no declaration"};
  if (m[3] != name) declared.problems += "entry point " + m[3].str() + "; ";
  for (const std::string& argument : Split(m[1])) {
    declared.letters += LetterOfType(argument.substr(argument.find(' ') + 1));
  }
  declared.letters += LetterOfType(m[2]);
  return declared;
}

TEST(FunctionsTable, IsWhatTheDeclareScriptsDeclare) {
  const std::string legacy = Read("sql/declare.sql");
  const std::string udr = Read("sql/udr_declare.sql");
  EXPECT_EQ(Matches(legacy, R"(\nDECLARE EXTERNAL FUNCTION (\w+))"), TableNames());
  EXPECT_EQ(Matches(udr, R"(\nCREATE FUNCTION (\w+))"), TableNames());
  for (const Signature& f : kFunctions) {
    const char x = Letter(f.operand);
    const char y = Letter(f.result);
    const std::string letters{x, 'S', x, y, y, y};
    const Declared declared_legacy = LegacyDeclaration(legacy, f.name);
    EXPECT_EQ(declared_legacy.letters, letters) << "declare.sql: " << f.name;
    EXPECT_EQ(declared_legacy.problems, "") << "declare.sql: " << f.name;
    const Declared declared_udr = UdrDeclaration(udr, f.name);
    EXPECT_EQ(declared_udr.letters, letters) << "udr_declare.sql: " << f.name;
    EXPECT_EQ(declared_udr.problems, "") << "udr_declare.sql: " << f.name;
  }
  // The script of any width makes each name from its two letters.
  const std::vector<std::string> kinds =
      Matches(Read("sql/udr_declare_width.sql"), R"(DECLARE kinds VARCHAR\(\d+\) = '([A-Z ]*)';)");
  ASSERT_EQ(kinds.size(), 1U) << "udr_declare_width.sql: the list of kinds";
  std::vector<std::string> names;
  for (const std::string& kind : Matches(kinds[0], R"(([A-Z]+))")) names.push_back("IF_" + kind);
  EXPECT_EQ(names, TableNames()) << "udr_declare_width.sql";
}

}  // namespace
}  // namespace morvane::test
