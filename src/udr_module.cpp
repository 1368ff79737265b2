// udr_module.cpp - the nine conditional functions as Firebird UDR functions,
// for servers where legacy external functions are switched off: the glue
// between Firebird's UDR interfaces and udr_message.hpp, which does the work.
//
//   CREATE FUNCTION IF_SS (left_value VARCHAR(8191) CHARACTER SET NONE,
//     op VARCHAR(255) CHARACTER SET NONE, right_value VARCHAR(8191) CHARACTER SET NONE,
//     then_value VARCHAR(8191) CHARACTER SET NONE, else_value VARCHAR(8191) CHARACTER SET NONE)
//     RETURNS VARCHAR(8191) CHARACTER SET NONE
//     EXTERNAL NAME 'morvane_udr!IF_SS' ENGINE UDR;
//   IF_SS('cd', '$', 'abcd', 'inside', 'outside')  gives 'inside'
//
// Each function reads its message layout from its own declaration.  A
// declaration it cannot serve is refused when the engine sets it up, which
// it does for CREATE or ALTER FUNCTION and on the function's first use in a
// connection, so the statement that declares it fails and nothing else in
// the connection does.  Making an instance never fails: the engine could
// not restore the connection's state after such an error.
#include <firebird/Interface.h>
#include <iberror.h>

#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>
#include <utility>

#include "udr_message.hpp"

namespace morvane::udr {
namespace {

using Firebird::FbException;
using Firebird::IExternalContext;
using Firebird::IMessageMetadata;
using Firebird::IRoutineMetadata;
using Firebird::ThrowStatusWrapper;

void Raise(ThrowStatusWrapper* status, const ErrorText& text) {
  const std::array<ISC_STATUS, 5> vector{isc_arg_gds, isc_random, isc_arg_string,
                                         reinterpret_cast<ISC_STATUS>(text.c_str()), isc_arg_end};
  throw FbException(status, vector.data());
}

// The error of a call that wrote no result, as the engine words it for a
// legacy function: a string too long for the result, or a number that is
// not finite (the engine checks a legacy function's numeric result, and
// refuses these, naming the function).
void RaiseUnwritten(ThrowStatusWrapper* status, Answer answer, const ErrorText& name) {
  if (answer == Answer::kTooLong) {
    static constexpr std::array<ISC_STATUS, 5> kVector{isc_arg_gds, isc_arith_except, isc_arg_gds,
                                                       isc_string_truncation, isc_arg_end};
    throw FbException(status, kVector.data());
  }
  const ISC_STATUS code = answer == Answer::kNaN ? isc_udf_fp_nan : isc_udf_fp_overflow;
  const std::array<ISC_STATUS, 7> vector{isc_arg_gds,    isc_expression_eval_err,
                                         isc_arg_gds,    code,
                                         isc_arg_string, reinterpret_cast<ISC_STATUS>(name.c_str()),
                                         isc_arg_end};
  throw FbException(status, vector.data());
}

// A message's metadata, released when it goes out of scope.
class Held {
 public:
  explicit Held(IMessageMetadata* metadata) : metadata_(metadata) {}
  ~Held() {
    if (metadata_ != nullptr) metadata_->release();
  }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  Held(Held&&) = delete;
  Held& operator=(Held&&) = delete;
  IMessageMetadata* operator->() const { return metadata_; }
  [[nodiscard]] IMessageMetadata* get() const { return metadata_; }

 private:
  IMessageMetadata* metadata_;
};

Declared Describe(ThrowStatusWrapper* status, IMessageMetadata* message, unsigned index) {
  Declared field;
  field.type = message->getType(status, index);
  field.offset = message->getOffset(status, index);
  field.null_offset = message->getNullOffset(status, index);
  field.length = message->getLength(status, index);
  field.charset = (field.type & ~1U) == kSqlVarying ? message->getCharSet(status, index) : 0;
  return field;
}

// The declaration as the engine describes it, and the frame read from it.
bool Read(ThrowStatusWrapper* status, IRoutineMetadata* metadata, const Signature& signature,
          Frame& frame, ErrorText& error) {
  const Held in(metadata->getInputMetadata(status));
  const Held out(metadata->getOutputMetadata(status));
  Declaration declaration;
  declaration.in_count = in->getCount(status);
  declaration.out_count = out->getCount(status);
  if (declaration.in_count == declaration.in.size() && declaration.out_count == 1) {
    for (unsigned i = 0; i < declaration.in_count; ++i) {
      declaration.in[i] = Describe(status, in.get(), i);
    }
    declaration.out = Describe(status, out.get(), 0);
  }
  declaration.entry_point = metadata->getEntryPoint(status);
  return ReadFrame(declaration, signature, frame, error);
}

template <Kind operand, Kind result>
class Function final
    : public Firebird::IExternalFunctionImpl<Function<operand, result>, ThrowStatusWrapper> {
 public:
  Function(const Frame& frame, const ErrorText& error, const ErrorText& name)
      : frame_(frame), error_(error), name_(name) {}

  void dispose() override { delete this; }

  void getCharSet(ThrowStatusWrapper* /*status*/, IExternalContext* /*context*/, char* /*name*/,
                  unsigned /*size*/) override {}

  void execute(ThrowStatusWrapper* status, IExternalContext* /*context*/, void* in,
               void* out) override {
    if (!error_.empty()) Raise(status, error_);
    const Answer answer = Call<operand, result>(frame_, static_cast<const unsigned char*>(in),
                                                static_cast<unsigned char*>(out));
    if (answer != Answer::kWritten) RaiseUnwritten(status, answer, name_);
  }

 private:
  const Frame frame_;
  const ErrorText error_;
  const ErrorText name_;  // the function's SQL name, for errors
};

// One function's instance, made for a declaration that was read.
using MakeFunction = Firebird::IExternalFunction* (*)(const Frame& frame, const ErrorText& error,
                                                      const ErrorText& name);

template <Kind operand, Kind result>
Firebird::IExternalFunction* Make(const Frame& frame, const ErrorText& error,
                                  const ErrorText& name) {
  // The engine owns the instance and disposes of it.
  // NOLINTNEXTLINE(cppcoreguidelines-owning-memory)
  return new Function<operand, result>(frame, error, name);
}

class Factory final : public Firebird::IUdrFunctionFactoryImpl<Factory, ThrowStatusWrapper> {
 public:
  Factory(const Signature& signature, MakeFunction make) noexcept
      : signature_(signature), make_(make) {}

  [[nodiscard]] const char* name() const { return signature_.name; }

  void dispose() override {}  // static, like the module

  // Checks the declaration: an error here fails the statement that
  // declares the function, or its first use.
  void setup(ThrowStatusWrapper* status, IExternalContext* /*context*/, IRoutineMetadata* metadata,
             Firebird::IMetadataBuilder* /*in*/, Firebird::IMetadataBuilder* /*out*/) override {
    Frame frame;
    ErrorText error;
    if (!Read(status, metadata, signature_, frame, error)) Raise(status, error);
  }

  // A declaration that setup passed reads the same here; should it not, the
  // instance keeps the reason and gives it as each call's error.
  Firebird::IExternalFunction* newItem(ThrowStatusWrapper* status, IExternalContext* /*context*/,
                                       IRoutineMetadata* metadata) override {
    Frame frame;
    ErrorText error;
    ErrorText sql_name;
    try {
      if (!Read(status, metadata, signature_, frame, error) && error.empty()) {
        error << "morvane_udr: " << signature_.name << " could not read its declaration";
      }
      const char* declared = metadata->getName(status);
      sql_name << (declared != nullptr ? declared : signature_.name);
    } catch (const FbException&) {
      error << "morvane_udr: " << signature_.name << " could not read its declaration";
    }
    return make_(frame, error, sql_name);
  }

 private:
  const Signature signature_;
  const MakeFunction make_;
};

// A factory for each row of the table of functions.hpp, in its order.
template <std::size_t... index>
std::array<Factory, kFunctions.size()> MakeFactories(
    std::index_sequence<index...> /*rows*/) noexcept {
  return {
      Factory(kFunctions[index], &Make<kFunctions[index].operand, kFunctions[index].result>)...};
}

// The engine calls the factories for as long as the module is loaded.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
std::array<Factory, kFunctions.size()> factories =
    MakeFactories(std::make_index_sequence<kFunctions.size()>{});

// Registers each factory with the engine, up to the first error, which
// stays in the status.
void Register(Firebird::CheckStatusWrapper* status, Firebird::IUdrPlugin* plugin) {
  for (Factory& factory : factories) {
    plugin->registerFunction(status, factory.name(), &factory);
    if ((status->getState() & Firebird::IStatus::STATE_ERRORS) != 0) return;
  }
}

// The engine gets the address of the module's own flag, and the module
// sets the engine's flag when it is unloaded, so that each knows of the
// other's end.
class UnloadFlags {
 public:
  UnloadFlags() = default;
  ~UnloadFlags() {
    if (ours_ == FB_FALSE && theirs_ != nullptr) *theirs_ = FB_TRUE;
  }
  UnloadFlags(const UnloadFlags&) = delete;
  UnloadFlags& operator=(const UnloadFlags&) = delete;
  UnloadFlags(UnloadFlags&&) = delete;
  UnloadFlags& operator=(UnloadFlags&&) = delete;

  FB_BOOLEAN* Exchange(FB_BOOLEAN* theirs) {
    theirs_ = theirs;
    return &ours_;
  }

 private:
  FB_BOOLEAN ours_ = FB_FALSE;
  FB_BOOLEAN* theirs_ = nullptr;
};
UnloadFlags unload_flags;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

}  // namespace
}  // namespace morvane::udr

extern "C" FB_DLL_EXPORT FB_BOOLEAN* FB_UDR_PLUGIN_ENTRY_POINT(Firebird::IStatus* status,
                                                               FB_BOOLEAN* their_unload_flag,
                                                               Firebird::IUdrPlugin* plugin) {
  using namespace morvane::udr;
  Firebird::CheckStatusWrapper wrapper(status);
  Register(&wrapper, plugin);
  return unload_flags.Exchange(their_unload_flag);
}
