// driver_run.hpp - what the C++ driver clients (Qt, SOCI) share: reading the
// case table and the probes that client_cases prints, the SQL of a call with
// bare or CAST parameters, comparing an answer with the table's, and the
// lines every driver client prints.  A client supplies only the call through
// its driver:
//
//   Answer call(const std::string& sql, const std::vector<Argument>& arguments);
//
// Output (the same from the PHP, Perl and Pascal clients):
//   DRIVER, CHARSET connection, MODULE module: N calls with CAST parameters, W wrong
//   probe<TAB>DRIVER<TAB>CHARSET<TAB>MODULE<TAB>LABEL<TAB>FORM<TAB>RESULT<TAB>DETAIL
#ifndef MORVANE_TESTS_CLIENTS_DRIVER_RUN_HPP
#define MORVANE_TESTS_CLIENTS_DRIVER_RUN_HPP

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace morvane::clients {

// A bound value: kind '-' (NULL), 's' (bytes), 'n' (a double's text) or 't'
// (YYYY-MM-DD HH:MM:SS).
struct Argument {
  char kind = '-';
  std::string text;
  bool null() const { return kind == '-'; }
};

struct Answer {
  bool error = false;
  std::string detail;                // the error's first line
  std::optional<std::string> value;  // the bytes, number text or timestamp text
};

inline std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, '\t')) fields.push_back(field);
  return fields;
}

inline Argument Decode(const std::string& encoded) {
  if (encoded == "-") return {};
  Argument a{encoded[0], encoded.substr(2)};
  if (a.kind == 's') {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < a.text.size(); i += 2) {
      bytes += static_cast<char>(std::stoi(a.text.substr(i, 2), nullptr, 16));
    }
    a.text = bytes;
  }
  return a;
}

inline const char* CastType(char kind) {
  return kind == 'S'   ? "VARCHAR(8191) CHARACTER SET NONE"
         : kind == 'N' ? "DOUBLE PRECISION"
                       : "TIMESTAMP";
}

inline std::string CallSql(const std::string& function, bool cast) {
  const char kinds[] = {function[3], 'S', function[3], function[4], function[4]};
  std::string sql = "SELECT " + function + "(";
  for (std::size_t i = 0; i < 5; ++i) {
    if (i > 0) sql += ", ";
    sql += cast ? std::string("CAST(? AS ") + CastType(kinds[i]) + ")" : "?";
  }
  return sql + ") FROM RDB$DATABASE";
}

inline bool Same(const Argument& expected, const Answer& got) {
  if (got.error) return false;
  if (expected.null() || !got.value) return expected.null() && !got.value;
  if (expected.kind == 'n')
    return std::strtod(got.value->c_str(), nullptr) == std::strtod(expected.text.c_str(), nullptr);
  if (expected.kind == 't') return got.value->substr(0, 19) == expected.text;
  return *got.value == expected.text;
}

// The answer to a probe as every client prints it: error, NULL, a number,
// a timestamp to the second, or a string with its trailing blanks counted
// and its other bytes outside printable ASCII as \xHH.
inline std::string Shown(char result_kind, const Answer& got) {
  if (got.error) return "error";
  if (!got.value) return "NULL";
  const std::string& v = *got.value;
  if (result_kind == 'N') {
    char text[32];
    std::snprintf(text, sizeof text, "%g", std::strtod(v.c_str(), nullptr));
    return text;
  }
  if (result_kind == 'T') return v.substr(0, 19);
  std::size_t end = v.find_last_not_of(' ');
  end = end == std::string::npos ? 0 : end + 1;
  std::string shown = "'";
  for (std::size_t i = 0; i < end && i < 32; ++i) {
    const unsigned char c = static_cast<unsigned char>(v[i]);
    if (c >= 0x20 && c < 0x7f && c != '\\') {
      shown += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      shown += hex;
    }
  }
  shown += end > 32 ? "...'" : "'";
  if (v.size() > end) shown += " +" + std::to_string(v.size() - end) + " blanks";
  return shown;
}

// Runs the module's rows of CASES with CAST parameters and the probes of
// PROBES, prints the summary and the probe lines, and returns the exit
// status: 0 when every CAST call gave the table's answer.
template <typename Call>
int RunDriver(const char* driver, const std::string& cases, const std::string& probes,
              const std::string& charset, const std::string& module, Call call) {
  std::ifstream case_file(cases);
  std::string line;
  int calls = 0, wrong = 0;
  while (std::getline(case_file, line)) {
    const std::vector<std::string> f = Split(line);
    if (f.size() != 8 || f[1] != module) continue;
    std::vector<Argument> arguments;
    for (std::size_t i = 2; i < 7; ++i) arguments.push_back(Decode(f[i]));
    const Answer got = call(CallSql(f[0], true), arguments);
    ++calls;
    if (!Same(Decode(f[7]), got)) {
      if (++wrong <= 5) {
        std::printf("  wrong: %s -> %s\n", line.c_str(),
                    got.error ? ("error: " + got.detail).c_str() : Shown(f[0][4], got).c_str());
      }
    }
  }
  std::printf("%s, %s connection, %s module: %d calls with CAST parameters, %d wrong\n", driver,
              charset.c_str(), module.c_str(), calls, wrong);
  std::ifstream probe_file(probes);
  while (std::getline(probe_file, line)) {
    const std::vector<std::string> f = Split(line);
    if (f.size() != 8) continue;
    std::vector<Argument> arguments;
    for (std::size_t i = 3; i < 8; ++i) arguments.push_back(Decode(f[i]));
    const Answer got = call(CallSql(f[2], f[1] == "cast"), arguments);
    std::printf("probe\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n", driver, charset.c_str(), module.c_str(),
                f[0].c_str(), f[1].c_str(), Shown(f[2][4], got).c_str(), got.detail.c_str());
  }
  std::fflush(stdout);
  return wrong == 0 && calls > 0 ? 0 : 1;
}

}  // namespace morvane::clients

#endif  // MORVANE_TESTS_CLIENTS_DRIVER_RUN_HPP
