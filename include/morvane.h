/*
 * morvane.h - the nine conditional functions of the morvane module.
 *
 * Each function compares argument 1 with argument 3 by the operator named
 * in argument 2 and answers with argument 4 when the comparison holds and
 * with argument 5 otherwise.  The two letters after IF_ name the kind of
 * the compared values and of the answer: S a NUL-terminated byte string,
 * N an IEEE 754 double, T an ISC_TIMESTAMP record.
 *
 *   IF_NN(&price, "<", &limit, &price, &limit)   the smaller of two doubles
 *   IF_SS("cd", "$", "abcd", "yes", "no")        "yes": "cd" occurs in "abcd"
 *
 * Operators: "=", "<>", "<", ">", "<=", ">=" for all three kinds, and "$"
 * (left occurs in right) for strings.  Any other text makes the condition
 * false.  String and timestamp answers are the very pointer passed as
 * argument 4 or 5; numeric answers are the double behind it, by value.
 * Nothing behind any argument is ever written.
 *
 * The functions keep no state and may be called from any number of threads.
 */
#ifndef MORVANE_H
#define MORVANE_H

#if defined(_WIN32)
#define MORVANE_CALL __cdecl
#else
#define MORVANE_CALL
#endif

#if defined(MORVANE_BUILDING) && defined(__GNUC__) && !defined(_WIN32)
#define MORVANE_API __attribute__((visibility("default")))
#else
#define MORVANE_API
#endif

/* The host's timestamp record.  Firebird 3.0's ibase.h guards its own with
 * ISC_TIMESTAMP_DEFINED; 4.0 and later define it in firebird/impl/types_pub.h
 * unguarded, so include Firebird's headers first when using both. */
#if !defined(ISC_TIMESTAMP_DEFINED) && !defined(FIREBIRD_IMPL_TYPES_PUB_H)
typedef int ISC_DATE;          /* day number, signed */
typedef unsigned int ISC_TIME; /* ten-thousandths of a second since midnight */
typedef struct {
  ISC_DATE timestamp_date;
  ISC_TIME timestamp_time;
} ISC_TIMESTAMP;
#define ISC_TIMESTAMP_DEFINED
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* String-conditioned: arguments 1 and 3 are byte strings. */
MORVANE_API const char* MORVANE_CALL IF_SS(const char* left, const char* op, const char* right,
                                           const char* then_value, const char* else_value);
MORVANE_API double MORVANE_CALL IF_SN(const char* left, const char* op, const char* right,
                                      const double* then_value, const double* else_value);
MORVANE_API const ISC_TIMESTAMP* MORVANE_CALL IF_ST(const char* left, const char* op,
                                                    const char* right,
                                                    const ISC_TIMESTAMP* then_value,
                                                    const ISC_TIMESTAMP* else_value);

/* Numeric-conditioned: arguments 1 and 3 are doubles. */
MORVANE_API const char* MORVANE_CALL IF_NS(const double* left, const char* op, const double* right,
                                           const char* then_value, const char* else_value);
MORVANE_API double MORVANE_CALL IF_NN(const double* left, const char* op, const double* right,
                                      const double* then_value, const double* else_value);
MORVANE_API const ISC_TIMESTAMP* MORVANE_CALL IF_NT(const double* left, const char* op,
                                                    const double* right,
                                                    const ISC_TIMESTAMP* then_value,
                                                    const ISC_TIMESTAMP* else_value);

/* Timestamp-conditioned: arguments 1 and 3 are timestamps, compared to the
 * whole second. */
MORVANE_API const char* MORVANE_CALL IF_TS(const ISC_TIMESTAMP* left, const char* op,
                                           const ISC_TIMESTAMP* right, const char* then_value,
                                           const char* else_value);
MORVANE_API double MORVANE_CALL IF_TN(const ISC_TIMESTAMP* left, const char* op,
                                      const ISC_TIMESTAMP* right, const double* then_value,
                                      const double* else_value);
MORVANE_API const ISC_TIMESTAMP* MORVANE_CALL IF_TT(const ISC_TIMESTAMP* left, const char* op,
                                                    const ISC_TIMESTAMP* right,
                                                    const ISC_TIMESTAMP* then_value,
                                                    const ISC_TIMESTAMP* else_value);

#ifdef __cplusplus
}
#endif

#endif /* MORVANE_H */
