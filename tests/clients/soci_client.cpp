// soci_client CASES PROBES DATABASE CHARSET MODULE - binds the case table
// and the probes (see driver_run.hpp) through SOCI's Firebird backend on a
// CHARSET connection, with plain use() and into() binds and indicators.
// User and password from ISC_USER and ISC_PASSWORD.
#include <soci/firebird/soci-firebird.h>
#include <soci/soci.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>

#include "clients/driver_run.hpp"

namespace {

using morvane::clients::Answer;
using morvane::clients::Argument;

// One prepared call and the variables its binds read and write.
struct Prepared {
  // Filled by Prepare from the function's name. Entry 3, the kind of the then-value, also says
  // which out_ variable receives the answer.
  char kinds[5] = {};
  // The binds refer to these members by address, so a Prepared must stay where it is once
  // prepared. The std::map in main never moves its elements.
  std::string strings[5];
  double numbers[5] = {};
  std::tm stamps[5] = {};
  soci::indicator indicators[5] = {};
  std::string out_string;
  double out_number = 0;
  std::tm out_stamp = {};
  soci::indicator out_indicator = soci::i_ok;
  // Declared last and so destroyed first, while the variables it is bound to still exist.
  std::unique_ptr<soci::statement> statement;
};

// std::tm counts years from 1900 and months from 0, so 2024-03-15 becomes tm_year 124 and tm_mon
// 2.
std::tm ParseStamp(const std::string& text) {
  std::tm t{};
  std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &t.tm_year, &t.tm_mon, &t.tm_mday, &t.tm_hour,
              &t.tm_min, &t.tm_sec);
  t.tm_year -= 1900;
  t.tm_mon -= 1;
  return t;
}

// Without a newline find gives npos, and substr then returns the whole text.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// Binds are positional: the five use() calls must follow the order of the question marks in the
// SQL. Each position has one kind, so just one of the three branches adds a bind for it. A failure
// throws and is caught in the caller's lambda.
void Prepare(soci::session& session, const std::string& sql, Prepared& p) {
  const std::size_t at = sql.find("IF_") + 3;
  const char kinds[] = {sql[at], 'S', sql[at], sql[at + 1], sql[at + 1]};
  p.statement = std::make_unique<soci::statement>(session);
  for (int i = 0; i < 5; ++i) {
    p.kinds[i] = kinds[i];
    if (kinds[i] == 'S') p.statement->exchange(soci::use(p.strings[i], p.indicators[i]));
    if (kinds[i] == 'N') p.statement->exchange(soci::use(p.numbers[i], p.indicators[i]));
    if (kinds[i] == 'T') p.statement->exchange(soci::use(p.stamps[i], p.indicators[i]));
  }
  if (kinds[3] == 'S') p.statement->exchange(soci::into(p.out_string, p.out_indicator));
  if (kinds[3] == 'N') p.statement->exchange(soci::into(p.out_number, p.out_indicator));
  if (kinds[3] == 'T') p.statement->exchange(soci::into(p.out_stamp, p.out_indicator));
  p.statement->alloc();
  p.statement->prepare(sql);
  p.statement->define_and_bind();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: soci_client CASES PROBES DATABASE CHARSET MODULE\n");
    return 2;
  }
  const std::string charset = argv[4], module = argv[5];
  const char* user = std::getenv("ISC_USER");
  const char* password = std::getenv("ISC_PASSWORD");
  try {
    // getenv gives null for an unset variable, and adding a null pointer to a std::string is
    // undefined, so an empty text takes its place.
    soci::session session(*soci::factory_firebird(),
                          std::string("service=") + argv[3] + " user=" + (user ? user : "") +
                              " password=" + (password ? password : "") + " charset=" + charset);
    // Declared after session, so the statements are destroyed before the session they belong to.
    std::map<std::string, Prepared> statements;
    const auto call = [&](const std::string& sql, const std::vector<Argument>& arguments) {
      Prepared& p = statements[sql];
      Answer answer;
      try {
        if (!p.statement) Prepare(session, sql, p);
        for (int i = 0; i < 5; ++i) {
          const Argument& a = arguments[i];
          // Set on every call, since the indicator still holds the previous call's state. For a
          // NULL the old value stays in its variable and the indicator overrides it.
          p.indicators[i] = a.null() ? soci::i_null : soci::i_ok;
          if (a.null()) continue;
          if (p.kinds[i] == 'S') p.strings[i] = a.text;
          if (p.kinds[i] == 'N') p.numbers[i] = std::strtod(a.text.c_str(), nullptr);
          if (p.kinds[i] == 'T') p.stamps[i] = ParseStamp(a.text);
        }
        // Passing true also fetches the first row into the out_ variable; false comes back when
        // there is none.
        if (!p.statement->execute(true)) {
          answer.error = true;
          answer.detail = "no row";
          return answer;
        }
        // On NULL the out_ variable holds no answer, so answer.value stays empty.
        if (p.out_indicator != soci::i_null) {
          if (p.kinds[3] == 'S') answer.value = p.out_string;
          if (p.kinds[3] == 'N') {
            char text[40];
            std::snprintf(text, sizeof text, "%.17g", p.out_number);
            answer.value = text;
          }
          if (p.kinds[3] == 'T') {
            char text[40];
            std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &p.out_stamp);
            answer.value = text;
          }
        }
      } catch (const std::exception& e) {
        answer.error = true;
        answer.detail = FirstLine(e.what());
        // Drops a statement that failed, perhaps half prepared, so the next call with this SQL
        // starts afresh.
        p.statement.reset();
      }
      return answer;
    };
    return morvane::clients::RunDriver("soci_firebird", argv[1], argv[2], charset, module, call);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "soci_client: %s\n", e.what());
    return 1;
  }
}
