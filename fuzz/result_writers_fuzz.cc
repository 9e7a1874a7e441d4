// Fuzzes the writers of the result files: random texts, numbers and flags
// in the results model, and every output is well-formed: the JSON results
// as RFC 8259 JSON, the HTML report and the picture as XML, all of it valid
// UTF-8 without a character XML refuses.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "graph/readings_svg.h"
#include "graph/response_graph_svg.h"
#include "platform/utf8.h"
#include "programs/record_inference.h"
#include "results/html_report.h"
#include "results/json_results.h"
#include "results/markup.h"

namespace {

// Aborts rather than asserts, so the check also holds in a build with NDEBUG and the fuzzer
// records the input as a crash.
void Require(bool condition) {
  if (!condition) std::abort();
}

// Valid UTF-8 throughout; with |xml| also free of the characters XML
// cannot hold (C0 controls but tab, LF and CR; DEL and C1; U+FFFE, U+FFFF).
void RequireText(std::string_view text, bool xml) {
  while (!text.empty()) {
    const Utf8Character character = DecodeUtf8(text, xml);
    // The first byte is enough for the ASCII controls, as the bytes of a longer UTF-8 character
    // are all 0x80 or above. Characters beyond ASCII are left to DecodeUtf8, which is told |xml|.
    const auto c = static_cast<unsigned char>(text[0]);
    Require(character.accepted);
    if (xml) {
      Require(c >= 0x20 || c == '\t' || c == '\n' || c == '\r');
      Require(c != 0x7F);
    }
    text.remove_prefix(character.length);
  }
}

// A strict recursive reader of one JSON value (RFC 8259).
class JsonReader {
 public:
  // Holds only a view, so the text must outlive the reader. at_ is never reset: one reader serves
  // one Document call.
  explicit JsonReader(std::string_view text) : text_(text) {}
  bool Document() {
    Blanks();
    if (!Value(0)) return false;
    Blanks();
    // Anything left after the value refuses the document: "{} x" stops at index 3 of 4.
    return at_ == text_.size();
  }

 private:
  bool Value(int depth) {
    // Bounds the recursion. The outermost value has depth 0, so 65 nested values pass and a 66th
    // is refused.
    if (depth > 64 || at_ >= text_.size()) return false;
    switch (text_[at_]) {
      case '{':
        return Members(depth);
      case '[':
        return Items(depth);
      case '"':
        return String();
      case 't':
        return Word("true");
      case 'f':
        return Word("false");
      case 'n':
        return Word("null");
      default:
        return Number();
    }
  }
  // The empty object is taken before the loop, because every turn of the loop demands a name. A
  // comma therefore has to be followed by another member, and {"a":1,} fails.
  bool Members(int depth) {
    ++at_;
    Blanks();
    if (Take('}')) return true;
    do {
      Blanks();
      if (!String()) return false;
      Blanks();
      if (!Take(':')) return false;
      Blanks();
      if (!Value(depth + 1)) return false;
      Blanks();
    } while (Take(','));
    return Take('}');
  }
  // Same shape as Members: [] is accepted before the loop, while [1,] fails because Value finds no
  // number at the bracket.
  bool Items(int depth) {
    ++at_;
    Blanks();
    if (Take(']')) return true;
    do {
      Blanks();
      if (!Value(depth + 1)) return false;
      Blanks();
    } while (Take(','));
    return Take(']');
  }
  bool String() {
    if (!Take('"')) return false;
    while (at_ < text_.size()) {
      // Only an unescaped quote ends the string. Bytes of 0x80 and above pass here, since
      // RequireText has already checked the encoding.
      const auto c = static_cast<unsigned char>(text_[at_++]);
      if (c == '"') return true;
      if (c < 0x20) return false;
      if (c != '\\') continue;
      if (at_ >= text_.size()) return false;
      const char escape = text_[at_++];
      if (escape == 'u') {
        for (int i = 0; i < 4; ++i) {
          if (at_ >= text_.size() ||
              std::string_view("0123456789abcdefABCDEF").find(text_[at_++]) ==
                  std::string_view::npos) {
            return false;
          }
        }
      } else if (std::string_view("\"\\/bfnrt").find(escape) == std::string_view::npos) {
        return false;
      }
    }
    return false;
  }
  bool Number() {
    const std::size_t start = at_;
    Take('-');
    // A leading 0 stands alone, so 012 is read as 0 and the leftover 12 makes the caller fail.
    // Otherwise at least one digit is needed.
    if (Take('0')) {
    } else if (!Digits()) {
      return false;
    }
    if (Take('.') && !Digits()) return false;
    if (Take('e') || Take('E')) {
      if (!Take('+')) Take('-');
      if (!Digits()) return false;
    }
    return at_ > start;
  }
  bool Digits() {
    const std::size_t start = at_;
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
    return at_ > start;
  }
  bool Word(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }
  // Moves on only on a match, so callers can use it both to demand a character and to try an
  // optional one.
  bool Take(char c) {
    if (at_ >= text_.size() || text_[at_] != c) return false;
    ++at_;
    return true;
  }
  void Blanks() {
    while (at_ < text_.size() &&
           std::string_view(" \t\n\r").find(text_[at_]) != std::string_view::npos) {
      ++at_;
    }
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

// Well-formed XML as far as the writers' markup goes: elements nested and
// closed by name, no '<' or '&' in text but in a tag or an entity, the
// declaration, the DOCTYPE and the style only where the writers put them.
void RequireXml(std::string_view text) {
  std::vector<std::string_view> open;
  for (std::size_t at = 0; at < text.size();) {
    if (text[at] == '&') {
      const std::size_t end = text.find(';', at);
      Require(end != std::string_view::npos);
      const std::string_view entity = text.substr(at, end + 1 - at);
      // Only the five entities XML predefines pass; a numeric reference is refused.
      Require(entity == "&amp;" || entity == "&lt;" || entity == "&gt;" || entity == "&quot;" ||
              entity == "&apos;");
      at = end + 1;
      continue;
    }
    if (text[at] != '<') {
      ++at;
      continue;
    }
    const std::size_t end = text.find('>', at);
    Require(end != std::string_view::npos);
    const std::string_view tag = text.substr(at + 1, end - at - 1);
    Require(!tag.empty());
    at = end + 1;
    if (tag[0] == '?' || tag[0] == '!') continue;  // the declaration, the DOCTYPE
    if (tag[0] == '/') {
      // A closing tag must name the innermost open element, so crossed elements fail here.
      Require(!open.empty() && open.back() == tag.substr(1));
      open.pop_back();
      continue;
    }
    Require(tag.find('<') == std::string_view::npos);
    // With no blank, newline or slash the search gives npos and the whole tag is the name. A tag
    // ending in a slash closes itself and is not pushed.
    const std::string_view name = tag.substr(0, tag.find_first_of(" \n/"));
    if (tag.back() != '/') open.push_back(name);
    if (name == "style") {  // CSS text, which holds '>' of its own
      const std::size_t close = text.find("</style>", at);
      Require(close != std::string_view::npos);
      // Resumes at the closing tag, not after it, so the next turn pops style from the stack.
      at = close;
    }
  }
  Require(open.empty());
}

// Up to 40 bytes of any value, invalid UTF-8 and markup characters included, which the writers
// have to turn into well-formed output.
std::string Text(FuzzedDataProvider& in) { return in.ConsumeRandomLengthString(40); }

float Value(FuzzedDataProvider& in) { return in.ConsumeFloatingPoint<float>(); }

SessionResults RandomResults(FuzzedDataProvider& in) {
  SessionResults r;
  r.program = Text(in);
  r.title = Text(in);
  r.characteristic = Text(in);
  r.beta_unit = Text(in);
  r.report_prefix = Text(in);
  r.choice = in.ConsumeBool() ? Analysis::kSnRatio : Analysis::kBeta;
  // Flags drawn together always agree, while the groups vary independently: runs can be present
  // without an experiment.
  r.has_experiment = r.has_signal_levels = in.ConsumeBool();
  r.has_runs = r.has_anova = r.has_percent = in.ConsumeBool();
  r.has_pooling = r.has_optimum = in.ConsumeBool();
  const int nf = in.ConsumeIntegralInRange(4, 7);
  for (int k = 0; k < nf; ++k) {
    FactorResult f;
    f.code = Text(in);
    f.name = Text(in);
    // Braced lists are evaluated left to right, so the same input always fills the same fields.
    f.level = {Text(in), Text(in)};
    f.mean = {Value(in), Value(in)};
    f.unpooled_mean = f.mean;
    f.sum_of_squares = f.mean_square = Value(in);
    f.standard_error = Value(in);
    f.pooled = in.ConsumeBool();
    f.f_ratio_shown = f.f_ratio_finite = in.ConsumeBool();
    f.f_ratio_exact = in.ConsumeFloatingPoint<double>();
    f.p_value = in.ConsumeFloatingPoint<double>();
    f.percent_exact = in.ConsumeFloatingPoint<double>();
    r.factors.push_back(f);
  }
  r.signal_labels = {Text(in), Text(in)};
  r.signal_values = {Value(in), Value(in)};
  r.repetitions = 2;
  if (in.ConsumeBool()) r.noise.push_back({Text(in), 8, {Text(in), Text(in)}});
  for (int i = 0; i < 8 && r.has_runs; ++i) {
    RunResult run;
    run.values = {Value(in), Value(in), Value(in), Value(in)};
    run.beta = Value(in);
    run.value = Value(in);
    run.noise_conditions = {{1}, {2}};
    r.runs.push_back(run);
  }
  r.outlier_bound = in.ConsumeFloatingPoint<double>();
  // Drawn apart from has_runs, so an outlying reading can arrive with no runs.
  if (in.ConsumeBool()) {
    r.outlying_readings.push_back({in.ConsumeIntegralInRange(0, 9), in.ConsumeIntegralInRange(0, 3),
                                   in.ConsumeIntegralInRange(0, 3), Value(in),
                                   in.ConsumeFloatingPoint<double>(),
                                   in.ConsumeFloatingPoint<double>()});
  }
  r.overall_mean = Value(in);
  r.error_dof = in.ConsumeIntegralInRange(0, 3);
  r.optimum_value = Value(in);
  r.prediction_error = Value(in);
  if (in.ConsumeBool()) {
    ComparisonResult c;
    c.nominal_code = Text(in);
    c.settings_code = Text(in);
    c.ratio = Value(in);
    // Value is called once here: the eight readings are equal.
    c.verification.assign(8, Value(in));
    r.comparisons.push_back(c);
  }
  if (in.ConsumeBool()) r.warnings.push_back({Text(in), {Text(in), Text(in)}});
  r.confirm_option = in.ConsumeBool();
  // No second draw is made when confirm_option is false, and a confirmation never comes without
  // the option.
  r.has_confirmation = r.confirm_option && in.ConsumeBool();
  if (r.has_confirmation) {
    ConfirmationResult& c = r.confirmation;
    c.file = Text(in);
    c.settings = {1, 2};
    c.settings_code = Text(in);
    c.repetitions = in.ConsumeIntegralInRange(0, 3);
    c.readings = {Value(in), Value(in), Value(in)};
    c.beta = Value(in);
    c.observed_db = c.observed = Value(in);
    c.predicted_db = c.predicted = Value(in);
    c.range_low = Value(in);
    c.range_high = Value(in);
    c.inside = in.ConsumeBool();
  }
  r.stop_stage = Text(in);
  r.stop_message = Text(in);
  r.stop_lines = Text(in);
  for (std::string& name : r.report_name) name = Text(in);
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  SessionResults results = RandomResults(in);
  RecordInference(&results);  // the inference over the random values too
  const SessionResults& r = results;
  const std::string report = in.ConsumeRandomLengthString(200);
  const std::string json = JsonResults(r);
  RequireText(json, false);
  Require(JsonReader(json).Document());
  HtmlParts parts;
  // The lambdas keep references to results and report, which both live until the end of the
  // function. The readings picture is left unset without runs.
  parts.picture = [&r](TextSink& out) { WriteResponseGraphSvg(r, out); };
  if (r.has_runs) parts.readings = [&r](TextSink& out) { WriteReadingsSvg(r, out); };
  parts.report = [&report](int) { return report; };
  const std::string html = HtmlReport(r, parts);
  RequireText(html, true);
  RequireXml(html);
  const std::string svg = ResponseGraphSvg(r);
  RequireText(svg, true);
  RequireXml(svg);
  // Called without runs too, so the picture has to be well-formed even when has_runs is false.
  const std::string readings = ReadingsSvg(r);
  RequireText(readings, true);
  RequireXml(readings);
  return 0;
}
