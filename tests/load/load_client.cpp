// load_client - many connections to a running Firebird server, each
// querying all nine functions over the load_cases table for a bounded time
// and checking every answer against a simple model of its own.
//
//   load_client DATABASE CONNECTIONS SECONDS [legacy|udr]
//
// The user and password come from ISC_USER and ISC_PASSWORD.  Prints what
// it checked; exits non-zero on any wrong answer or error.
#include <firebird/Interface.h>
#include <firebird/Message.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "reference_model.hpp"

using namespace Firebird;

namespace {

// The NULL rules of the module declared in the database.
enum class Nulls { kLegacy, kUdr };

namespace model = morvane::model;
using model::Text;
using Seconds = std::optional<std::int64_t>;

// The answers under the NULL rules of the declared module: legacy functions
// read a NULL string as empty, UDR ones take it as no value.
bool StringHolds(Nulls nulls, const Text& l, const Text& op, const Text& r) {
  // A NULL operator makes the condition false under both rules, so it is tested before the
  // operands. After that only the UDR rule stops at a NULL operand; under the legacy rule it goes
  // on to the model.
  if (!op) return false;
  if (nulls == Nulls::kUdr && (!l || !r)) return false;
  return model::StringHolds(l, op, r);
}

// ---- Reading a row. ----

FB_MESSAGE(
    Row, ThrowStatusWrapper,
    (FB_INTEGER, id)(FB_VARCHAR(8), op)(FB_VARCHAR(8191), ls)(FB_VARCHAR(8191), rs)(FB_DOUBLE, ln)(
        FB_DOUBLE, rn)(FB_TIMESTAMP, lt)(FB_TIMESTAMP, rt)(FB_VARCHAR(16), ts)(FB_VARCHAR(16), es)(
        FB_DOUBLE, tn)(FB_DOUBLE, en)(FB_TIMESTAMP, tt)(FB_TIMESTAMP, et)(FB_VARCHAR(8191), r_ss)(
        FB_DOUBLE, r_sn)(FB_TIMESTAMP, r_st)(FB_VARCHAR(8191), r_ns)(FB_DOUBLE, r_nn)(
        FB_TIMESTAMP, r_nt)(FB_VARCHAR(8191), r_ts)(FB_DOUBLE, r_tn)(FB_TIMESTAMP, r_tt));

// The columns are matched to the fields of Row by position, so both lists must change together.
// The inputs are selected beside the nine results, which lets CheckRow judge a row without another
// query.
const char kQuery[] =
    "SELECT id, op, ls, rs, ln, rn, lt, rt, ts, es, tn, en, tt, et,"
    " IF_SS(ls, op, rs, ts, es), IF_SN(ls, op, rs, tn, en), IF_ST(ls, op, rs, tt, et),"
    " IF_NS(ln, op, rn, ts, es), IF_NN(ln, op, rn, tn, en), IF_NT(ln, op, rn, tt, et),"
    " IF_TS(lt, op, rt, ts, es), IF_TN(lt, op, rt, tn, en), IF_TT(lt, op, rt, tt, et)"
    " FROM load_cases";

// Takes the length from the message rather than looking for a NUL, so embedded NULs and trailing
// blanks survive. SQL NULL becomes nullopt and stays distinct from an empty string.
template <unsigned N>
Text Get(const FbVarChar<N>& v, ISC_SHORT null) {
  if (null) return std::nullopt;
  return std::string(v.str, v.length);
}
std::optional<double> Get(double v, ISC_SHORT null) {
  return null ? std::nullopt : std::optional<double>(v);
}
using Stamp = std::optional<std::pair<ISC_DATE, ISC_TIME>>;
// Keeps the raw date and time values, so results are compared exactly, without any conversion.
Stamp Get(const FbTimestamp& v, ISC_SHORT null) {
  if (null) return std::nullopt;
  return std::make_pair(v.date.value, v.time.value);
}
Seconds WholeSeconds(const Stamp& s) {
  if (!s) return std::nullopt;
  return model::WholeSeconds(s->first, s->second);
}

// What a numeric result must be when the chosen argument is NULL.
std::optional<double> NullNumber(Nulls nulls) {
  return nulls == Nulls::kLegacy ? std::optional<double>(0.0) : std::nullopt;
}

// Checks one row; returns a description of the first wrong answer, or "".
std::string CheckRow(Nulls nulls, const Row::Type& r) {
  const Text op = Get(r.op, r.opNull);
  const Text ts = Get(r.ts, r.tsNull), es = Get(r.es, r.esNull);
  const auto tn = Get(r.tn, r.tnNull), en = Get(r.en, r.enNull);
  const Stamp tt = Get(r.tt, r.ttNull), et = Get(r.et, r.etNull);
  // Indexed by operand type in the order string, number, timestamp, which the three result arrays
  // and the letters in families share. A NULL operator makes every entry false, so the else-value
  // is expected throughout.
  const bool conditions[] = {
      StringHolds(nulls, Get(r.ls, r.lsNull), op, Get(r.rs, r.rsNull)),
      op && model::NumberHolds(Get(r.ln, r.lnNull), op, Get(r.rn, r.rnNull)),
      op && model::TimestampHolds(WholeSeconds(Get(r.lt, r.ltNull)), op,
                                  WholeSeconds(Get(r.rt, r.rtNull))),
  };
  const Text texts[] = {Get(r.r_ss, r.r_ssNull), Get(r.r_ns, r.r_nsNull), Get(r.r_ts, r.r_tsNull)};
  const std::optional<double> numbers[] = {Get(r.r_sn, r.r_snNull), Get(r.r_nn, r.r_nnNull),
                                           Get(r.r_tn, r.r_tnNull)};
  const Stamp stamps[] = {Get(r.r_st, r.r_stNull), Get(r.r_nt, r.r_ntNull),
                          Get(r.r_tt, r.r_ttNull)};
  const char* const families = "SNT";
  // Each pass checks the three functions that share one condition. For f = 1 the condition is the
  // numeric one: if it holds, IF_NS must give ts, IF_NN must give tn and IF_NT must give tt;
  // otherwise es, en and et.
  for (int f = 0; f < 3; ++f) {
    const bool holds = conditions[f];
    // A string result is the chosen value as given, up to its first NUL.
    Text want_text = holds ? ts : es;
    if (want_text) want_text = model::Bytes(want_text);
    std::optional<double> want_number = holds ? tn : en;
    // Only numbers need this step: a chosen NULL is expected back as 0.0 from the legacy module
    // and as NULL from the UDR one, while texts and timestamps stay NULL under both.
    if (!want_number) want_number = NullNumber(nulls);
    const Stamp want_stamp = holds ? tt : et;
    std::string name = "IF_";
    name += families[f];
    // Comparing optionals makes NULL equal only to NULL, so a NULL answered in place of an empty
    // string counts as wrong.
    if (texts[f] != want_text) return name + "S";
    if (numbers[f] != want_number) return name + "N";
    if (stamps[f] != want_stamp) return name + "T";
  }
  return "";
}

// Shared by all connection threads. The counters are atomic, and the mutex guards first_problem,
// which main reads without locking only after joining the threads.
struct Totals {
  std::atomic<long> queries{0};
  std::atomic<long> rows{0};
  std::atomic<long> wrong{0};
  std::atomic<long> errors{0};
  std::mutex mutex;
  std::string first_problem;
  void Report(const std::string& problem) {
    std::lock_guard<std::mutex> lock(mutex);
    // Later problems are still counted by the callers, but only the first text is kept.
    if (first_problem.empty()) first_problem = problem;
  }
};

// A connection to the database as ISC_USER with ISC_PASSWORD.
IAttachment* Attach(IMaster* master, ThrowStatusWrapper& status, const char* database) {
  // The builder owns the parameter buffer handed to attachDatabase, so it is disposed only after
  // that call. A variable missing from the environment leaves its entry out of the block. The
  // caller must detach the returned attachment.
  IXpbBuilder* dpb =
      master->getUtilInterface()->getXpbBuilder(&status, IXpbBuilder::DPB, nullptr, 0);
  if (const char* user = std::getenv("ISC_USER")) {
    dpb->insertString(&status, isc_dpb_user_name, user);
  }
  if (const char* password = std::getenv("ISC_PASSWORD")) {
    dpb->insertString(&status, isc_dpb_password, password);
  }
  IProvider* provider = master->getDispatcher();
  IAttachment* attachment = provider->attachDatabase(
      &status, database, dpb->getBufferLength(&status), dpb->getBuffer(&status));
  dpb->dispose();
  provider->release();
  return attachment;
}

// Body of one thread, with its own status, attachment and row buffer, so that only totals is
// shared. The deadline is tested between queries: a query already started is read to its last row,
// and the run may therefore end somewhat after the deadline.
void RunConnection(const char* database, Nulls nulls, std::chrono::steady_clock::time_point end,
                   Totals& totals) {
  IMaster* master = fb_get_master_interface();
  ThrowStatusWrapper status(master->getStatus());
  IUtil* util = master->getUtilInterface();
  IAttachment* attachment = nullptr;
  try {
    attachment = Attach(master, status, database);
    // One buffer serves every fetch. Its metadata is passed to openCursor so that the engine
    // delivers the columns in exactly this layout.
    Row row(&status, master);
    while (std::chrono::steady_clock::now() < end) {
      ITransaction* transaction = attachment->startTransaction(&status, 0, nullptr);
      IResultSet* cursor = attachment->openCursor(&status, transaction, 0, kQuery, SQL_DIALECT_V6,
                                                  nullptr, nullptr, row.getMetadata(), nullptr, 0);
      long rows = 0;
      // The loop ends when there are no more rows; an error does not end it quietly, because
      // ThrowStatusWrapper turns it into an exception.
      while (cursor->fetchNext(&status, row.getData()) == IStatus::RESULT_OK) {
        ++rows;
        const std::string wrong = CheckRow(nulls, *row.getData());
        if (!wrong.empty()) {
          totals.wrong.fetch_add(1);
          totals.Report(wrong + " wrong in row " + std::to_string(row->id));
        }
      }
      cursor->close(&status);
      transaction->commit(&status);
      // Added only once the whole query has been read and committed. A query that fails midway
      // leaves its wrong answers counted, but not its rows or itself.
      totals.rows.fetch_add(rows);
      totals.queries.fetch_add(1);
    }
    // Reached only when the deadline has passed without an error.
    attachment->detach(&status);
  } catch (const FbException& error) {
    char text[1024];
    util->formatStatus(text, sizeof text, error.getStatus());
    // An exception must not leave the thread function, since that would terminate the program. It
    // ends this connection, which thus adds at most one error, while the others carry on.
    totals.errors.fetch_add(1);
    totals.Report(text);
  }
}

// A non-finite number bound as the chosen value is refused with the error
// the engine gives for a legacy function's result, through either module,
// and with the same words, less "UDF ", through the PSQL functions'
// exception; the value not chosen is never read.  Returns what differed.
std::string CheckNonFinite(const char* database, bool psql) {
  IMaster* master = fb_get_master_interface();
  ThrowStatusWrapper status(master->getStatus());
  IUtil* util = master->getUtilInterface();
  IAttachment* attachment = Attach(master, status, database);
  FB_MESSAGE(Value, ThrowStatusWrapper, (FB_DOUBLE, value));
  FB_MESSAGE(Answer, ThrowStatusWrapper, (FB_DOUBLE, answer));
  struct Case {
    const char* query;
    double value;
    const char* expected;  // the error's first line, or the answer
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {"SELECT IF_NN(1e0, '=', 1e0, ?, 0e0) FROM RDB$DATABASE", nan,
       "Invalid floating point value returned by UDF IF_NN"},
      {"SELECT IF_SN('a', '<', 'b', ?, 0e0) FROM RDB$DATABASE", inf,
       "Floating point overflow in result from UDF IF_SN"},
      {"SELECT IF_TN(CURRENT_TIMESTAMP, '>', CURRENT_TIMESTAMP, 0e0, ?) FROM RDB$DATABASE", -inf,
       "Floating point overflow in result from UDF IF_TN"},
      {"SELECT IF_NN(1e0, '=', 2e0, ?, 5e0) FROM RDB$DATABASE", nan, "5"},
      // Compared, a NaN on either side leaves only "<>" holding, and an
      // infinity is beyond every finite number (Firebird's own comparison
      // orders a NaN below everything, which the PSQL bodies must undo).
      {"SELECT IF_NN(?, '<', 1e0, 1e0, 0e0) FROM RDB$DATABASE", nan, "0"},
      {"SELECT IF_NN(1e0, '<', ?, 1e0, 0e0) FROM RDB$DATABASE", nan, "0"},
      {"SELECT IF_NN(?, '<=', 1e0, 1e0, 0e0) FROM RDB$DATABASE", nan, "0"},
      {"SELECT IF_NN(1e0, '<=', ?, 1e0, 0e0) FROM RDB$DATABASE", nan, "0"},
      {"SELECT IF_NN(?, '>', 1e0, 1e0, 0e0) FROM RDB$DATABASE", nan, "0"},
      {"SELECT IF_NN(1e0, '>=', ?, 1e0, 0e0) FROM RDB$DATABASE", nan, "0"},
      {"SELECT IF_NN(?, '=', 1e0, 1e0, 0e0) FROM RDB$DATABASE", nan, "0"},
      {"SELECT CAST(IF_NS(?, '<>', 1e0, '1', '0') AS DOUBLE PRECISION) FROM RDB$DATABASE", nan,
       "1"},
      {"SELECT IIF(IF_NT(-1.7976931348623157e308, '>', ?, CURRENT_TIMESTAMP, NULL) IS NULL, 0e0, "
       "1e0) FROM RDB$DATABASE",
       -inf, "1"},
      {"SELECT IF_NN(?, '>', 1.7976931348623157e308, 1e0, 0e0) FROM RDB$DATABASE", inf, "1"},
      {"SELECT IF_NN(?, '<', 1.7976931348623157e308, 1e0, 0e0) FROM RDB$DATABASE", -inf, "1"},
  };
  std::string wrong;
  for (const Case& c : cases) {
    ITransaction* transaction = attachment->startTransaction(&status, 0, nullptr);
    Value in(&status, master);
    Answer out(&status, master);
    in->valueNull = FB_FALSE;
    in->value = c.value;
    std::string got;
    try {
      IResultSet* cursor =
          attachment->openCursor(&status, transaction, 0, c.query, SQL_DIALECT_V6, in.getMetadata(),
                                 in.getData(), out.getMetadata(), nullptr, 0);
      if (cursor->fetchNext(&status, out.getData()) == IStatus::RESULT_OK) {
        got = std::to_string(static_cast<int>(out->answer));
      }
      cursor->close(&status);
    } catch (const FbException& error) {
      char text[1024];
      util->formatStatus(text, sizeof text, error.getStatus());
      got = text;
    }
    transaction->rollback(&status);
    for (char& ch : got) ch = ch == '\n' ? ';' : ch;
    std::printf("non-finite number: %s -> %s\n", c.query, got.c_str());
    std::string expected = c.expected;
    if (psql && expected.find("UDF ") != std::string::npos)
      expected.erase(expected.find("UDF "), 4);
    // An answer is a number, matched whole; an error by its words.
    const bool answer = expected[0] >= '0' && expected[0] <= '9';
    if (answer ? got != expected : got.find(expected) == std::string::npos)
      wrong += std::string(c.query) + ": " + got + "\n";
  }
  attachment->detach(&status);
  return wrong;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s DATABASE CONNECTIONS SECONDS [legacy|udr|psql]\n", argv[0]);
    return 2;
  }
  const char* database = argv[1];
  const int connections = std::atoi(argv[2]);
  const int seconds = std::atoi(argv[3]);
  // The PSQL functions answer NULL as the UDR module does.
  const bool psql = argc > 4 && std::strcmp(argv[4], "psql") == 0;
  const Nulls nulls =
      argc > 4 && (psql || std::strcmp(argv[4], "udr") == 0) ? Nulls::kUdr : Nulls::kLegacy;

  std::string non_finite;
  try {
    non_finite = CheckNonFinite(database, psql);
  } catch (const FbException&) {
    non_finite = "could not attach";
  }
  if (!non_finite.empty())
    std::printf("non-finite numbers answered otherwise:\n%s", non_finite.c_str());

  Totals totals;
  const auto start = std::chrono::steady_clock::now();
  const auto end = start + std::chrono::seconds(seconds);
  std::vector<std::thread> threads;
  for (int i = 0; i < connections; ++i) {
    threads.emplace_back(RunConnection, database, nulls, end, std::ref(totals));
  }
  for (std::thread& t : threads) t.join();
  const double elapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  const long calls = totals.rows.load() * 9;
  std::printf(
      "%d connections, %.1f s: %ld queries, %ld rows checked, %ld calls (%.0f calls/s), "
      "%ld wrong, %ld errors\n",
      connections, elapsed, totals.queries.load(), totals.rows.load(), calls, calls / elapsed,
      totals.wrong.load(), totals.errors.load());
  if (!totals.first_problem.empty())
    std::printf("first problem: %s\n", totals.first_problem.c_str());
  const bool ok = totals.wrong == 0 && totals.errors == 0 && totals.queries >= connections &&
                  non_finite.empty();
  return ok ? 0 : 1;
}
