// How the cost of parsing form sets and evaluating their conditions grows with the number of questions: a form set
// of 500 questions and one of 5,000, each question under a condition on the question before it, spread over forms
// that link to each other in a chain, with a share of them on a name/value store. Parsing the larger set and
// evaluating the conditions of all its controls may take at most 12 times as long as the same for the smaller.
//
//   build/bench/form_set_bench      prints the times and their ratios; exits with 1 when the ratio passes 12
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "forms/parser/form_set_parser.h"
#include "hii/form_set_builder.h"
#include "hii/package.h"
#include "tests/fuzz/forms/parser/quiet_parser_parts.h"
#include "tests/host/forms/expressions/expression_rig.h"
#include "tests/support/hii/hii_database.h"
#include "tests/support/host_firmware.h"

namespace {

using namespace hii;

constexpr size_t kSmallQuestions = 500;
constexpr size_t kLargeQuestions = 5000;
constexpr double kMostRatio = 12.0;
constexpr int kSmallRuns = 7;
constexpr int kLargeRuns = 5;

constexpr size_t kQuestionsPerForm = 50;
constexpr size_t kEveryNameValue = 25;  // one question in this many is on the name/value store
constexpr VarStoreId kBuffer = 1;
constexpr VarStoreId kNames = 2;
constexpr QuestionId kFirstQuestion = 0x100;
constexpr StringId kPrompt = 10;
constexpr StringId kOptionText = 11;
constexpr StringId kFirstValueName = 0x2000;
constexpr uint16_t kBytesPerQuestion = 2;

constexpr Guid kFormSetGuid = "BE0C0FFE-0000-4000-8000-000000000001"_guid;
constexpr Guid kStoreGuid = "BE0C0FFE-0000-4000-8000-000000000002"_guid;
constexpr Guid kListGuid = "BE0C0FFE-0000-4000-8000-000000000003"_guid;

void BenchQuestion(FormSetBuilder& set, size_t i) {
  const auto question = static_cast<QuestionId>(kFirstQuestion + i);
  const auto offset = static_cast<uint16_t>(i * kBytesPerQuestion);
  if (i % kEveryNameValue == 0) {
    set.Numeric({.question = question,
                 .prompt = kPrompt,
                 .varStore = kNames,
                 .offset = static_cast<uint16_t>(kFirstValueName + i),
                 .size = 2,
                 .maximum = 100,
                 .defaults = {{.value = 5}}});
    return;
  }
  if (i % 2 == 0) {
    set.OneOf({.question = question,
               .prompt = kPrompt,
               .varStore = kBuffer,
               .offset = offset,
               .size = 1,
               .options = {{.text = kOptionText, .value = 0, .standardDefault = true},
                           {.text = kOptionText, .value = 1},
                           {.text = kOptionText, .value = 2, .manufacturingDefault = true}}});
    return;
  }
  set.CheckBox({.question = question, .prompt = kPrompt, .varStore = kBuffer, .offset = offset});
}

std::vector<uint8_t> FormSet(size_t questions) {
  FormSetBuilder set({.guid = kFormSetGuid, .title = 2, .help = 3, .firstAllocatedQuestion = 0x8000});
  set.VarStore(VarStoreInfo{.id = kBuffer,
                            .guid = kStoreGuid,
                            .name = "Bench",
                            .size = static_cast<uint16_t>(questions * kBytesPerQuestion)});
  set.VarStore(NameValueStoreInfo{.id = kNames, .guid = kStoreGuid});
  const size_t forms = (questions + kQuestionsPerForm - 1) / kQuestionsPerForm;
  for (size_t form = 0; form < forms; ++form) {
    set.Form({.id = static_cast<FormId>(form + 1), .title = kPrompt}, [&] {
      const size_t end = std::min(questions, (form + 1) * kQuestionsPerForm);
      for (size_t i = form * kQuestionsPerForm; i < end; ++i) {
        const auto previous = static_cast<QuestionId>(kFirstQuestion + (i == 0 ? 0 : i - 1));
        if (i % 2 == 0) {
          set.SuppressIf(EqIdVal(previous, 0), [&] { BenchQuestion(set, i); });
        } else {
          set.GrayOutIf(Question(previous) > Expr::Uint8(1), [&] { BenchQuestion(set, i); });
        }
      }
      if (form + 1 < forms) set.Ref({.prompt = kPrompt, .form = static_cast<FormId>(form + 2)});
    });
  }
  Result<std::vector<uint8_t>> package = set.Finish();
  if (!package) {
    std::fprintf(stderr, "form set not built: %s\n", BuildErrorText(*set.Error()).c_str());
    std::exit(2);
  }
  return *std::move(package);
}

struct Timings {
  double parse = 0;
  double evaluate = 0;
  double total() const { return parse + evaluate; }
};

// One firmware life: the form set is published, then its parse and the evaluation of every control's conditions
// are timed.
Timings Measure(const std::vector<uint8_t>& package, size_t questions) {
  HostFirmware firmware;
  HostHiiDatabase database;
  HiiDatabaseProtocol* db = database.protocol();
  const HiiHandle handle = FormPackagePublish(*db, package, kListGuid);
  if (!handle) {
    std::fprintf(stderr, "form set not published\n");
    std::exit(2);
  }

  SetupData setup;
  SetupDataBare(setup);
  QuietParserParts parts;
  FormSetParser parser(setup, parts.For(*db));

  Timings took;
  const auto start = std::chrono::steady_clock::now();
  const Status status = parser.HiiParseAllFormSets();
  const auto parsed = std::chrono::steady_clock::now();
  took.parse = std::chrono::duration<double>(parsed - start).count();

  size_t controls = 0;
  for (const Page& page : setup.pages)
    if (page.hii == handle) controls += page.controls.size();
  if (Failed(status) || controls < questions) {
    std::fprintf(stderr, "parse of %zu questions gave %zu controls\n", questions, controls);
    std::exit(2);
  }

  // Every store reads as zeros, so that half of the conditions hold.
  const auto before = std::chrono::steady_clock::now();
  expression_rig::Rig rig(setup);
  size_t hidden = 0;
  for (const Page& page : setup.pages) {
    for (ControlIndex index : page.controls) {
      hidden += rig.conditions.ControlEvalCondition(setup.controls[index]) == ControlState::Hidden;
    }
  }
  took.evaluate = std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
  if (hidden == 0) {
    std::fprintf(stderr, "no condition of %zu questions held\n", questions);
    std::exit(2);
  }
  return took;
}

Timings Fastest(size_t questions, int runs) {
  const std::vector<uint8_t> package = FormSet(questions);
  Timings best = Measure(package, questions);
  for (int run = 1; run < runs; ++run) {
    const Timings next = Measure(package, questions);
    best.parse = std::min(best.parse, next.parse);
    best.evaluate = std::min(best.evaluate, next.evaluate);
  }
  return best;
}

}  // namespace

int main() {
  const Timings small = Fastest(kSmallQuestions, kSmallRuns);
  const Timings large = Fastest(kLargeQuestions, kLargeRuns);
  auto line = [](const char* what, double small, double large) {
    std::printf("%-9s %zu questions %8.2f ms, %zu questions %8.2f ms, ratio %5.1f\n", what, kSmallQuestions,
                small * 1e3, kLargeQuestions, large * 1e3, large / small);
  };
  line("parse", small.parse, large.parse);
  line("evaluate", small.evaluate, large.evaluate);
  line("both", small.total(), large.total());
  const double ratio = large.total() / small.total();
  std::printf("form set parse and evaluation: ratio %.1f, at most %.0f\n", ratio, kMostRatio);
  return ratio > kMostRatio ? 1 : 0;
}
