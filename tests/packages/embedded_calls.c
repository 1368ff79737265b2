/* embedded_calls.c - embedded_calls DATABASE STATEMENT: attaches DATABASE
 * through the client library's embedded engine as SYSDBA, runs STATEMENT
 * (a SELECT) and prints each column of each row as "NAME value", as isql's
 * SET LIST does: timestamps as isql writes them, every other value
 * converted to text by the engine.  On an error it prints the engine's
 * messages and exits with 1.
 *
 * Written in C and linked with libfbclient alone, as an application that
 * embeds Firebird is: the engine, and the modules it loads, then live in a
 * process that holds only what the client library brings. */
#include <ibase.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

enum { kColumns = 32, kWidth = 254 };

static int fail(const char* what, const ISC_STATUS* status) {
  char message[512];
  const ISC_STATUS* vector = status;
  fprintf(stderr, "embedded_calls: %s failed:\n", what);
  while (fb_interpret(message, sizeof message, &vector) > 0) fprintf(stderr, "  %s\n", message);
  return 1;
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: embedded_calls DATABASE STATEMENT\n");
    return 2;
  }
  static const char kUser[] = "SYSDBA";
  char dpb[2 + 1 + sizeof kUser];
  dpb[0] = isc_dpb_version1;
  dpb[1] = isc_dpb_user_name;
  dpb[2] = (char)(sizeof kUser - 1);
  memcpy(dpb + 3, kUser, sizeof kUser - 1);

  ISC_STATUS_ARRAY status;
  isc_db_handle db = 0;
  isc_tr_handle tr = 0;
  isc_stmt_handle stmt = 0;
  if (isc_attach_database(status, 0, argv[1], &db, (short)(sizeof dpb - 1), dpb))
    return fail("attach", status);
  if (isc_start_transaction(status, &tr, 1, &db, 0, NULL)) return fail("start", status);
  if (isc_dsql_allocate_statement(status, &db, &stmt)) return fail("allocate", status);

  XSQLDA* out = calloc(1, XSQLDA_LENGTH(kColumns));
  static _Alignas(8) char values[kColumns][sizeof(short) + kWidth];
  static short nulls[kColumns];
  if (out == NULL) return 1;
  out->version = SQLDA_VERSION1;
  out->sqln = kColumns;
  if (isc_dsql_prepare(status, &tr, &stmt, 0, argv[2], SQL_DIALECT_V6, out))
    return fail("prepare", status);
  if (out->sqld > kColumns) {
    fprintf(stderr, "embedded_calls: more than %d columns\n", kColumns);
    return 1;
  }
  for (int i = 0; i < out->sqld; ++i) {
    XSQLVAR* var = &out->sqlvar[i];
    if ((var->sqltype & ~1) != SQL_TIMESTAMP) {
      var->sqltype = SQL_VARYING + 1;
      var->sqlsubtype = 0;
      var->sqlscale = 0;
      var->sqllen = kWidth;
    }
    var->sqldata = values[i];
    var->sqlind = &nulls[i];
  }
  if (isc_dsql_execute(status, &tr, &stmt, SQLDA_VERSION1, NULL)) return fail("execute", status);
  ISC_STATUS fetched;
  while ((fetched = isc_dsql_fetch(status, &stmt, SQLDA_VERSION1, out)) == 0) {
    for (int i = 0; i < out->sqld; ++i) {
      const XSQLVAR* var = &out->sqlvar[i];
      printf("%-31.*s ", var->aliasname_length, var->aliasname);
      if (*var->sqlind < 0) {
        printf("<null>\n");
      } else if ((var->sqltype & ~1) == SQL_TIMESTAMP) {
        ISC_TIMESTAMP stamp;
        struct tm parts;
        memcpy(&stamp, var->sqldata, sizeof stamp);
        isc_decode_timestamp(&stamp, &parts);
        printf("%04d-%02d-%02d %02d:%02d:%02d.%04u\n", parts.tm_year + 1900, parts.tm_mon + 1,
               parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec,
               stamp.timestamp_time % 10000);
      } else {
        short length;
        memcpy(&length, var->sqldata, sizeof length);
        printf("%.*s\n", length, var->sqldata + sizeof length);
      }
    }
  }
  if (fetched != 100) return fail("fetch", status);
  if (isc_dsql_free_statement(status, &stmt, DSQL_drop)) return fail("free", status);
  if (isc_commit_transaction(status, &tr)) return fail("commit", status);
  if (isc_detach_database(status, &db)) return fail("detach", status);
  free(out);
  return 0;
}
