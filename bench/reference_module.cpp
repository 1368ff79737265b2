// reference_module.cpp - the plainest correct way to do what each of the
// nine functions does, built as a module with the same exports, so that a
// benchmark can hold morvane against it with the same call cost: a chain
// of strcmp on the token, strcmp for the order, the C library's memmem for
// containment, and plain comparisons of doubles and whole seconds.
//
// Built twice: morvane_reference.so with the strcmp chain, and, with
// MORVANE_REFERENCE_SWITCH, morvane_reference_switch.so, which dispatches on
// the operator's bytes with a switch (first byte, second, then the NUL that
// must end it) and is otherwise the same.
#include <cstdint>
#include <cstring>

#include "morvane.h"

namespace {

enum Op { kNone, kEq, kNe, kLt, kGt, kLe, kGe, kIn };

#if defined(MORVANE_REFERENCE_SWITCH)
Op Parse(const char* op, bool strings) {
  if (op == nullptr) return kNone;
  switch (op[0]) {
    case '=': return op[1] == '\0' ? kEq : kNone;
    case '<':
      switch (op[1]) {
        case '\0': return kLt;
        case '>': return op[2] == '\0' ? kNe : kNone;
        case '=': return op[2] == '\0' ? kLe : kNone;
        default: return kNone;
      }
    case '>':
      switch (op[1]) {
        case '\0': return kGt;
        case '=': return op[2] == '\0' ? kGe : kNone;
        default: return kNone;
      }
    case '$': return strings && op[1] == '\0' ? kIn : kNone;
    default: return kNone;
  }
}
#else
Op Parse(const char* op, bool strings) {
  if (op == nullptr) return kNone;
  if (std::strcmp(op, "=") == 0) return kEq;
  if (std::strcmp(op, "<>") == 0) return kNe;
  if (std::strcmp(op, "<") == 0) return kLt;
  if (std::strcmp(op, ">") == 0) return kGt;
  if (std::strcmp(op, "<=") == 0) return kLe;
  if (std::strcmp(op, ">=") == 0) return kGe;
  if (strings && std::strcmp(op, "$") == 0) return kIn;
  return kNone;
}
#endif

template <typename T>
bool Holds(Op op, T l, T r) {
  switch (op) {
    case kEq: return l == r;
    case kNe: return l != r;
    case kLt: return l < r;
    case kGt: return l > r;
    case kLe: return l <= r;
    case kGe: return l >= r;
    default: return false;
  }
}

bool Strings(const char* l, const char* op, const char* r) {
  if (l == nullptr) l = "";
  if (r == nullptr) r = "";
  const Op o = Parse(op, true);
  if (o == kIn) {
    const std::size_t nl = std::strlen(l);
    return nl != 0 && memmem(r, std::strlen(r), l, nl) != nullptr;
  }
  return Holds(o, std::strcmp(l, r), 0);
}

bool Numbers(const double* l, const char* op, const double* r) {
  if (l == nullptr || r == nullptr) return false;
  return Holds(Parse(op, false), *l, *r);
}

std::int64_t Seconds(const ISC_TIMESTAMP* t) {
  return std::int64_t{t->timestamp_date} * 86400 + t->timestamp_time / 10000;
}

bool Timestamps(const ISC_TIMESTAMP* l, const char* op, const ISC_TIMESTAMP* r) {
  if (l == nullptr || r == nullptr) return false;
  return Holds(Parse(op, false), Seconds(l), Seconds(r));
}

double Number(bool c, const double* t, const double* e) {
  const double* p = c ? t : e;
  return p != nullptr ? *p : 0.0;
}

}  // namespace

extern "C" {

MORVANE_API const char* IF_SS(const char* l, const char* o, const char* r, const char* t,
                              const char* e) {
  return Strings(l, o, r) ? t : e;
}
MORVANE_API double IF_SN(const char* l, const char* o, const char* r, const double* t,
                         const double* e) {
  return Number(Strings(l, o, r), t, e);
}
MORVANE_API const ISC_TIMESTAMP* IF_ST(const char* l, const char* o, const char* r,
                                       const ISC_TIMESTAMP* t, const ISC_TIMESTAMP* e) {
  return Strings(l, o, r) ? t : e;
}
MORVANE_API const char* IF_NS(const double* l, const char* o, const double* r, const char* t,
                              const char* e) {
  return Numbers(l, o, r) ? t : e;
}
MORVANE_API double IF_NN(const double* l, const char* o, const double* r, const double* t,
                         const double* e) {
  return Number(Numbers(l, o, r), t, e);
}
MORVANE_API const ISC_TIMESTAMP* IF_NT(const double* l, const char* o, const double* r,
                                       const ISC_TIMESTAMP* t, const ISC_TIMESTAMP* e) {
  return Numbers(l, o, r) ? t : e;
}
MORVANE_API const char* IF_TS(const ISC_TIMESTAMP* l, const char* o, const ISC_TIMESTAMP* r,
                              const char* t, const char* e) {
  return Timestamps(l, o, r) ? t : e;
}
MORVANE_API double IF_TN(const ISC_TIMESTAMP* l, const char* o, const ISC_TIMESTAMP* r,
                         const double* t, const double* e) {
  return Number(Timestamps(l, o, r), t, e);
}
MORVANE_API const ISC_TIMESTAMP* IF_TT(const ISC_TIMESTAMP* l, const char* o,
                                       const ISC_TIMESTAMP* r, const ISC_TIMESTAMP* t,
                                       const ISC_TIMESTAMP* e) {
  return Timestamps(l, o, r) ? t : e;
}

}  // extern "C"
