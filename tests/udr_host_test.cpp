// A host that plays the engine's side of the UDR interfaces, from
// Firebird's public headers: it loads the UDR module by file as the server
// does (LoadLibrary or dlopen, then firebird_udr_plugin), takes the nine
// functions it registers, sets each up for a declaration and makes its
// instance as the UDR engine does, and calls it on messages laid out as the
// engine lays them out.  Built natively it runs against libmorvane_udr.so,
// whose answers the SQL tests check in real engines; built for Windows it
// runs morvane_udr.dll under Wine, where no Firebird server is at hand.
#include <firebird/Interface.h>
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include "udr_messages.hpp"

namespace morvane::test {
namespace {

using Firebird::CheckStatusWrapper;
using Firebird::IMessageMetadata;

// A status that keeps copies of its errors, strings included, as the
// engine's does.
class HostStatus final : public Firebird::IStatusImpl<HostStatus, CheckStatusWrapper> {
 public:
  void dispose() override { delete this; }
  void init() override {
    errors_.assign({isc_arg_gds, 0, isc_arg_end});
    strings_.clear();
  }
  unsigned getState() const override { return errors_[1] != 0 ? STATE_ERRORS : 0; }
  void setErrors2(unsigned length, const intptr_t* value) override {
    strings_.clear();
    errors_.clear();
    for (unsigned i = 0; i < length && value[i] != isc_arg_end;) {
      const intptr_t kind = value[i];
      errors_.push_back(kind);
      if (kind == isc_arg_string || kind == isc_arg_interpreted) {
        strings_.push_back(
            std::make_unique<std::string>(reinterpret_cast<const char*>(value[i + 1])));
        errors_.push_back(reinterpret_cast<intptr_t>(strings_.back()->c_str()));
      } else {
        errors_.push_back(value[i + 1]);
      }
      i += 2;
    }
    errors_.push_back(isc_arg_end);
  }
  void setWarnings2(unsigned /*length*/, const intptr_t* /*value*/) override {}
  void setErrors(const intptr_t* value) override {
    unsigned length = 0;
    while (value[length] != isc_arg_end) length += 2;
    setErrors2(length, value);
  }
  void setWarnings(const intptr_t* /*value*/) override {}
  const intptr_t* getErrors() const override { return errors_.data(); }
  const intptr_t* getWarnings() const override { return kNoWarnings; }
  Firebird::IStatus* clone() const override {
    auto* copy = new HostStatus;  // NOLINT(cppcoreguidelines-owning-memory)
    copy->setErrors(errors_.data());
    return copy;
  }

  // The codes and strings of the errors, as "335544382 'text'".
  [[nodiscard]] std::string Text() const {
    std::string text;
    for (std::size_t i = 0; errors_[i] != isc_arg_end; i += 2) {
      if (!text.empty()) text += ' ';
      if (errors_[i] == isc_arg_string) {
        text += "'" + std::string(reinterpret_cast<const char*>(errors_[i + 1])) + "'";
      } else {
        text += std::to_string(errors_[i + 1]);
      }
    }
    return text;
  }

 private:
  static constexpr intptr_t kNoWarnings[3] = {isc_arg_gds, 0, isc_arg_end};
  std::vector<intptr_t> errors_{isc_arg_gds, 0, isc_arg_end};
  std::vector<std::unique_ptr<std::string>> strings_;
};

// The plugin the module registers its functions with.
class HostPlugin final : public Firebird::IUdrPluginImpl<HostPlugin, CheckStatusWrapper> {
 public:
  Firebird::IMaster* getMaster() override { return nullptr; }
  void registerFunction(CheckStatusWrapper* /*status*/, const char* name,
                        Firebird::IUdrFunctionFactory* factory) override {
    functions[name] = factory;
  }
  void registerProcedure(CheckStatusWrapper* /*status*/, const char* name,
                         Firebird::IUdrProcedureFactory* /*factory*/) override {
    others.emplace_back(name);
  }
  void registerTrigger(CheckStatusWrapper* /*status*/, const char* name,
                       Firebird::IUdrTriggerFactory* /*factory*/) override {
    others.emplace_back(name);
  }
#if FB_API_VER >= 60
  // 6.0's plugin also takes aggregate functions.
  void registerAggregateFunction(CheckStatusWrapper* /*status*/, const char* name,
                                 Firebird::IUdrAggregateFactory* /*factory*/) override {
    others.emplace_back(name);
  }
#endif
  std::map<std::string, Firebird::IUdrFunctionFactory*> functions;
  std::vector<std::string> others;
};

// One message's metadata, from fields laid out as the engine lays them out.
class HostMessage final : public Firebird::IMessageMetadataImpl<HostMessage, CheckStatusWrapper> {
 public:
  HostMessage(std::vector<Declared> fields, unsigned length)
      : fields_(std::move(fields)), length_(length) {}
  void addRef() override { ++references_; }
  int release() override { return --references_; }
  [[nodiscard]] int references() const { return references_; }
  unsigned getCount(CheckStatusWrapper* /*status*/) override {
    return static_cast<unsigned>(fields_.size());
  }
  const char* getField(CheckStatusWrapper* /*s*/, unsigned /*i*/) override { return ""; }
  const char* getRelation(CheckStatusWrapper* /*s*/, unsigned /*i*/) override { return ""; }
  const char* getOwner(CheckStatusWrapper* /*s*/, unsigned /*i*/) override { return ""; }
  const char* getAlias(CheckStatusWrapper* /*s*/, unsigned /*i*/) override { return ""; }
  unsigned getType(CheckStatusWrapper* /*s*/, unsigned i) override { return fields_.at(i).type; }
  FB_BOOLEAN isNullable(CheckStatusWrapper* /*s*/, unsigned /*i*/) override { return FB_TRUE; }
  int getSubType(CheckStatusWrapper* /*s*/, unsigned /*i*/) override { return 0; }
  unsigned getLength(CheckStatusWrapper* /*s*/, unsigned i) override {
    return fields_.at(i).length;
  }
  int getScale(CheckStatusWrapper* /*s*/, unsigned /*i*/) override { return 0; }
  unsigned getCharSet(CheckStatusWrapper* /*s*/, unsigned i) override {
    return fields_.at(i).charset;
  }
  unsigned getOffset(CheckStatusWrapper* /*s*/, unsigned i) override {
    return fields_.at(i).offset;
  }
  unsigned getNullOffset(CheckStatusWrapper* /*s*/, unsigned i) override {
    return fields_.at(i).null_offset;
  }
  Firebird::IMetadataBuilder* getBuilder(CheckStatusWrapper* /*s*/) override { return nullptr; }
  unsigned getMessageLength(CheckStatusWrapper* /*s*/) override { return length_; }
#if FB_API_VER >= 40
  // 4.0's interface also tells the message's alignment: a double's 8 bytes,
  // the most a field needs, to which the messages here are padded.
  unsigned getAlignment(CheckStatusWrapper* /*s*/) override { return alignof(double); }
  unsigned getAlignedLength(CheckStatusWrapper* /*s*/) override { return length_; }
#endif
#if FB_API_VER >= 60
  // 6.0 names the schema of a field's relation: a routine's fields have none.
  const char* getSchema(CheckStatusWrapper* /*s*/, unsigned /*i*/) override { return ""; }
#endif

 private:
  std::vector<Declared> fields_;
  unsigned length_;
  int references_ = 1;
};

// One declaration: its name, external name and both messages.
class HostRoutine final : public Firebird::IRoutineMetadataImpl<HostRoutine, CheckStatusWrapper> {
 public:
  HostRoutine(std::string name, const Messages& messages)
      : name_(std::move(name)),
        entry_point_(messages.declaration.entry_point),
        in_(std::vector<Declared>(messages.declaration.in.begin(),
                                  messages.declaration.in.begin() + messages.declaration.in_count),
            messages.in_size),
        out_({messages.declaration.out}, messages.out_size) {}
  const char* getPackage(CheckStatusWrapper* /*s*/) const override { return nullptr; }
#if FB_API_VER >= 60
  // 6.0 names the routine's schema: PUBLIC, where a declaration goes by default.
  const char* getSchema(CheckStatusWrapper* /*s*/) const override { return "PUBLIC"; }
#endif
  const char* getName(CheckStatusWrapper* /*s*/) const override { return name_.c_str(); }
  const char* getEntryPoint(CheckStatusWrapper* /*s*/) const override {
    return entry_point_.c_str();
  }
  const char* getBody(CheckStatusWrapper* /*s*/) const override { return nullptr; }
  IMessageMetadata* getInputMetadata(CheckStatusWrapper* /*s*/) const override {
    in_.addRef();
    return &in_;
  }
  IMessageMetadata* getOutputMetadata(CheckStatusWrapper* /*s*/) const override {
    out_.addRef();
    return &out_;
  }
  IMessageMetadata* getTriggerMetadata(CheckStatusWrapper* /*s*/) const override { return nullptr; }
  const char* getTriggerTable(CheckStatusWrapper* /*s*/) const override { return nullptr; }
  unsigned getTriggerType(CheckStatusWrapper* /*s*/) const override { return 0; }
  // Each message the module took it has given back.
  [[nodiscard]] bool Balanced() const { return in_.references() == 1 && out_.references() == 1; }

 private:
  std::string name_, entry_point_;
  mutable HostMessage in_, out_;
};

using EntryPoint = FB_BOOLEAN* (*)(Firebird::IStatus*, FB_BOOLEAN*, Firebird::IUdrPlugin*);

// The module, loaded once by file as the server loads it.
struct Module {
  HostPlugin plugin;
  FB_BOOLEAN unloaded = FB_FALSE;
  FB_BOOLEAN* module_flag = nullptr;
  std::string error;

  Module() {
#if defined(_WIN32)
    HMODULE handle = LoadLibraryA(MORVANE_UDR_MODULE);
    auto* entry = handle == nullptr ? nullptr
                                    : reinterpret_cast<EntryPoint>(reinterpret_cast<void*>(
                                          GetProcAddress(handle, "firebird_udr_plugin")));
#else
    void* handle = dlopen(MORVANE_UDR_MODULE, RTLD_NOW | RTLD_LOCAL);
    auto* entry = handle == nullptr
                      ? nullptr
                      : reinterpret_cast<EntryPoint>(dlsym(handle, "firebird_udr_plugin"));
#endif
    if (entry == nullptr) {
      error = "cannot load " MORVANE_UDR_MODULE " or find firebird_udr_plugin";
      return;
    }
    auto* status = new HostStatus;  // NOLINT(cppcoreguidelines-owning-memory)
    status->init();
    module_flag = entry(status, &unloaded, &plugin);
    if (status->getState() != 0) error = status->Text();
    status->dispose();
  }
};

Module& TheModule() {
  static Module module;
  return module;
}

// What one call gave: its result message, or the errors.
struct Outcome {
  std::string error;  // empty where the call succeeded
  MessageBytes out{0};
};

// Sets the function up for the declaration, makes its instance and calls
// it, as the engine does.
Outcome Call(const std::string& function, const Messages& messages, const MessageBytes& in,
             const std::string& sql_name = "F") {
  Outcome outcome;
  auto* status = new HostStatus;  // NOLINT(cppcoreguidelines-owning-memory)
  status->init();
  CheckStatusWrapper wrapper(status);
  HostRoutine routine(sql_name, messages);
  Firebird::IUdrFunctionFactory* factory = TheModule().plugin.functions.at(function);
  factory->setup(&wrapper, nullptr, &routine, nullptr, nullptr);
  if (status->getState() != 0) {
    outcome.error = "setup: " + status->Text();
  } else {
    Firebird::IExternalFunction* instance = factory->newItem(&wrapper, nullptr, &routine);
    if (status->getState() != 0 || instance == nullptr) {
      outcome.error = "newItem: " + status->Text();
    } else {
      outcome.out = MessageBytes(messages.out_size);
      instance->execute(&wrapper, nullptr, const_cast<unsigned char*>(in.data()),
                        outcome.out.data());
      if (status->getState() != 0) outcome.error = status->Text();
      instance->dispose();
    }
  }
  EXPECT_TRUE(routine.Balanced()) << function << ": metadata not released";
  status->dispose();
  return outcome;
}

Declared Of(char kind, unsigned width = 8191) {
  return kind == 'S' ? Varchar(width) : kind == 'N' ? Double() : Timestamp();
}

// The declaration of udr_declare.sql (or another width), with an optional
// third part of the external name.
Messages Declare(const std::string& function, unsigned width = 8191,
                 const std::string& rules = "") {
  const char x = function[3], y = function[4];
  return Messages({Of(x, width), Varchar(255), Of(x, width), Of(y, width), Of(y, width)},
                  Of(y, width), "morvane_udr!" + function + rules);
}

TEST(UdrHost, LoadsTheModuleAndTakesTheNineFunctions) {
  Module& module = TheModule();
  ASSERT_EQ(module.error, "");
  ASSERT_NE(module.module_flag, nullptr);
  std::vector<std::string> names;
  for (const auto& [name, factory] : module.plugin.functions) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"IF_NN", "IF_NS", "IF_NT", "IF_SN", "IF_SS", "IF_ST",
                                             "IF_TN", "IF_TS", "IF_TT"}));
  EXPECT_TRUE(module.plugin.others.empty());
}

// Operands: two values per kind, the first less than the second.
void PutOperand(MessageBytes& in, const Declared& field, char kind, int which) {
  if (kind == 'S') in.Text(field, which == 0 ? "abc" : "abd");
  if (kind == 'N') in.Number(field, which == 0 ? -0.5 : 2.0);
  if (kind == 'T') in.Time(field, 60000, which == 0 ? 10000 : 20000);
}

void PutChoice(MessageBytes& in, const Declared& field, char kind, bool then_value) {
  if (kind == 'S') in.Text(field, then_value ? "then" : "else");
  if (kind == 'N') in.Number(field, then_value ? 1.5 : -2.5);
  if (kind == 'T') in.Time(field, then_value ? 1 : 2, 0);
}

bool IsThen(const MessageBytes& out, const Declared& field, char kind) {
  if (kind == 'S') return out.TextOf(field) == "then";
  if (kind == 'N') return out.NumberOf(field) == 1.5;
  return out.SecondsOf(field) == 86400;
}

TEST(UdrHost, EveryFunctionAnswersEveryOperatorAtEachWidth) {
  struct Op {
    const char* token;
    bool less, equal, greater;  // where it holds: left < right, =, >
  };
  const Op ops[] = {
      {"=", false, true, false},   {"<>", true, false, true},   {"<", true, false, false},
      {">", false, false, true},   {"<=", true, true, false},   {">=", false, true, true},
      {"==", false, false, false}, {" =", false, false, false}, {"", false, false, false}};
  for (const char* function :
       {"IF_SS", "IF_SN", "IF_ST", "IF_NS", "IF_NN", "IF_NT", "IF_TS", "IF_TN", "IF_TT"}) {
    const char x = function[3], y = function[4];
    for (unsigned width : {8191U, 10U, 32765U}) {
      const Messages messages = Declare(function, width);
      const auto& d = messages.declaration.in;
      for (const Op& op : ops) {
        for (auto [left, right, holds] : {std::tuple{0, 1, op.less}, std::tuple{1, 1, op.equal},
                                          std::tuple{1, 0, op.greater}}) {
          MessageBytes in(messages.in_size);
          PutOperand(in, d[0], x, left);
          in.Text(d[1], op.token);
          PutOperand(in, d[2], x, right);
          PutChoice(in, d[3], y, true);
          PutChoice(in, d[4], y, false);
          const Outcome outcome = Call(function, messages, in);
          ASSERT_EQ(outcome.error, "") << function;
          EXPECT_FALSE(outcome.out.IsNull(messages.declaration.out));
          EXPECT_EQ(IsThen(outcome.out, messages.declaration.out, y), holds)
              << function << " width " << width << " '" << op.token << "' " << left << right;
        }
      }
    }
  }
  // "$" for strings: 'bc' occurs in 'abcd'; 'abcd' does not occur in 'bc'.
  const Messages messages = Declare("IF_SS");
  const auto& d = messages.declaration.in;
  for (auto [needle, haystack, holds] :
       {std::tuple{"bc", "abcd", true}, std::tuple{"abcd", "bc", false}}) {
    MessageBytes in(messages.in_size);
    in.Text(d[0], needle);
    in.Text(d[1], "$");
    in.Text(d[2], haystack);
    PutChoice(in, d[3], 'S', true);
    PutChoice(in, d[4], 'S', false);
    EXPECT_EQ(IsThen(Call("IF_SS", messages, in).out, messages.declaration.out, 'S'), holds);
  }
}

TEST(UdrHost, NullsAnswerByTheirConvention) {
  // IF_NN(NULL, '=', 0, 1.5, -2.5) and a NULL chosen value, under real SQL
  // NULLs, legacy NULL pointers (N) and legacy stand-in values (V).
  struct Case {
    const char* rules;
    bool null_result;  // of a chosen NULL then-value
    bool holds;        // of a NULL left value against 0
  };
  const Case cases[] = {
      {"", true, false}, {"!legacy:NNNNN", false, false}, {"!legacy:VVVVV", false, true}};
  for (const Case& c : cases) {
    const Messages messages = Declare("IF_NN", 8191, c.rules);
    const auto& d = messages.declaration.in;
    MessageBytes in(messages.in_size);
    in.Null(d[0]);
    in.Text(d[1], "=");
    in.Number(d[2], 0.0);
    PutChoice(in, d[3], 'N', true);
    PutChoice(in, d[4], 'N', false);
    const Outcome operand = Call("IF_NN", messages, in);
    ASSERT_EQ(operand.error, "") << c.rules;
    EXPECT_EQ(IsThen(operand.out, messages.declaration.out, 'N'), c.holds) << c.rules;
    in.Number(d[0], 0.0);
    in.Null(d[3]);
    const Outcome chosen = Call("IF_NN", messages, in);
    ASSERT_EQ(chosen.error, "") << c.rules;
    EXPECT_EQ(chosen.out.IsNull(messages.declaration.out), c.null_result) << c.rules;
    if (!c.null_result) {
      EXPECT_EQ(chosen.out.NumberOf(messages.declaration.out), 0.0) << c.rules;
    }
  }
}

TEST(UdrHost, ErrorsComeBackThroughTheStatus) {
  // A then-value longer than the result: string right truncation.
  Messages narrow({Varchar(10), Varchar(2), Varchar(10), Varchar(10), Varchar(10)}, Varchar(2),
                  "morvane_udr!IF_SS");
  MessageBytes in(narrow.in_size);
  const auto& d = narrow.declaration.in;
  in.Text(d[0], "a");
  in.Text(d[1], "=");
  in.Text(d[2], "a");
  in.Text(d[3], "long");
  in.Text(d[4], "x");
  EXPECT_EQ(Call("IF_SS", narrow, in).error,
            std::to_string(isc_arith_except) + " " + std::to_string(isc_string_truncation));
  // A NaN chosen: the engine's error for a legacy function's result.
  const Messages numbers = Declare("IF_NN");
  MessageBytes nan(numbers.in_size);
  const auto& n = numbers.declaration.in;
  nan.Number(n[0], 1.0);
  nan.Text(n[1], "=");
  nan.Number(n[2], 1.0);
  nan.Number(n[3], std::numeric_limits<double>::quiet_NaN());
  nan.Number(n[4], 0.0);
  EXPECT_EQ(
      Call("IF_NN", numbers, nan, "MY_NN").error,
      std::to_string(isc_expression_eval_err) + " " + std::to_string(isc_udf_fp_nan) + " 'MY_NN'");
  // Declarations it cannot serve are refused when they are set up.
  const std::string refused =
      std::to_string(isc_random) + " 'morvane_udr: IF_SS must be declared with ";
  Messages wrong_type({Varchar(10), Varchar(2), Varchar(10), Varchar(10), Double()}, Varchar(10),
                      "morvane_udr!IF_SS");
  EXPECT_EQ(Call("IF_SS", wrong_type, MessageBytes(wrong_type.in_size)).error,
            "setup: " + refused + "argument 5 (else-value) as VARCHAR'");
  Messages four({Varchar(10), Varchar(2), Varchar(10), Varchar(10)}, Varchar(10),
                "morvane_udr!IF_SS");
  EXPECT_EQ(Call("IF_SS", four, MessageBytes(four.in_size)).error,
            "setup: " + refused + "5 arguments and one result'");
}

}  // namespace
}  // namespace morvane::test
