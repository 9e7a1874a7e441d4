// The nine report files: created and headed, flushed, listed at the end and closed.
#include "report/report_files.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>

#include "text/analysis_choice.h"
#include "text/number_format.h"

namespace {

// The support-contact lines are build settings of each program.
constexpr std::string_view kContactName = KH_CONTACT_NAME;
constexpr std::string_view kContactEmail = KH_CONTACT_EMAIL;
constexpr std::string_view kContactFax = KH_CONTACT_FAX;
constexpr std::string_view kContactPhoneOffice = KH_CONTACT_PHONE_OFFICE;
constexpr std::string_view kContactPhoneHome = KH_CONTACT_PHONE_HOME;

// The order in which the header block goes to the files; file 8 gets none.
constexpr int kHeadedFiles[] = {1, 2, 3, 4, 5, 6, 9, 7};

// Hands the lines of a report file to its open file; a line that fits the
// free room of the file's buffer is copied there by the writer. The file
// object is owned by the session; CloseReportFiles replaces this sink before
// it lets the file go.
// With |copy| (the HTML report wants the reports' text), every byte goes
// through Write, which keeps a copy of what the file is handed.
class ReportFileSink : public LineSink {
 public:
  ReportFileSink(std::string name, OutputFile* file) : name_(std::move(name)), file_(file) {
    room_ = file->room();
  }

  bool Write(std::string_view bytes, std::string* err) override {
    if (file_->Write(bytes, err)) return true;
    *err = CannotWrite(name_, *err);
    return false;
  }

 private:
  std::string name_;
  OutputFile* file_;
};

// Takes the place of a closed file's sink: whatever is still written to the
// file would be lost, so it is an error rather than dropped silently.
class ClosedFileSink : public LineSink {
 public:
  explicit ClosedFileSink(std::string name) : name_(std::move(name)) {}

  bool Write(std::string_view /*bytes*/, std::string* err) override {
    *err = CannotWrite(name_, "the file is already closed");
    return false;
  }

 private:
  std::string name_;
};

// Closes report file |n| when it is open; a failure stops the session.
void CloseReportFile(AnalysisSession& s, int n) {
  if (s.report_file[n] == nullptr) return;
  EndReportFile(s, n);
  std::string reason;
  if (!s.report_file[n]->Close(&reason)) {
    s.stop.StopByError(CannotWrite(ReportFileName(s, n), reason));
  }
  s.report_file[n].reset();
}

}  // namespace

namespace {

// Every file a session writes is named by REPORTPREFIX and its ending.
std::string PrefixedName(const AnalysisSession& s, std::string_view ending) {
  return s.REPORTPREFIX + std::string(ending);
}

}  // namespace

std::string ReportFileName(const AnalysisSession& s, int n) {
  return PrefixedName(s, std::to_string(n) + ".OUT");
}

void EndReportFile(AnalysisSession& s, int n) {
  if (s.report_file[n] == nullptr) return;
  s.report[n].Flush();
  const std::string name = ReportFileName(s, n);
  s.report_sink[n] = std::make_unique<ClosedFileSink>(name);
  s.report[n].Attach(s.report_sink[n].get(), "\r\n", &s.stop);
  std::string reason;
  if (!s.report_file[n]->Flush(&reason)) s.stop.StopByError(CannotWrite(name, reason));
}

std::string ReportHeader(const AnalysisSession& s, int hour, int minute) {
  return std::string("TAGUCHI METHOD. L8 EXPT ..") + SNNAME(s.SNCHOICE) + "..QUIL.." + s.DATESTR +
         " " + HoursAndMinutes(hour, minute) + "  //" + s.REPORTPREFIX + "//";
}

namespace {

// A result file: the ending of its name and the option that adds it.
struct ResultFileKind {
  ResultFile file;
  std::string_view ending;
  bool AnalysisSession::*option;
};

// The result files, in the order of ResultFile.
constexpr ResultFileKind kResultFileKinds[] = {
    {ResultFile::kGraph, "G.SVG", &AnalysisSession::svg_option},
    {ResultFile::kReadings, "F.SVG", &AnalysisSession::svg_option},
    {ResultFile::kHtml, "R.HTML", &AnalysisSession::html_option},
    {ResultFile::kJson, "R.JSON", &AnalysisSession::json_option},
};
static_assert(std::size(kResultFileKinds) == kResultFiles);

const ResultFileKind& KindOf(ResultFile file) {
  return kResultFileKinds[static_cast<std::size_t>(file)];
}

}  // namespace

std::string ResultFileName(const AnalysisSession& s, ResultFile file) {
  return PrefixedName(s, KindOf(file).ending);
}

bool WantsResultFile(const AnalysisSession& s, ResultFile file) { return s.*KindOf(file).option; }

void CreateReportFiles(AnalysisSession& s) {
  std::vector<std::string> names;
  for (int n = 1; n <= kReportFiles; ++n) names.push_back(ReportFileName(s, n));
  // The files of the options with the reports, all or nothing, held but
  // not emptied: each keeps an earlier session's content until the whole
  // new file, written under its fresh name, takes its place when the
  // session ends.
  std::vector<ResultFile> kept;
  for (const ResultFileKind& kind : kResultFileKinds) {
    if (!WantsResultFile(s, kind.file)) continue;
    names.push_back(ResultFileName(s, kind.file));
    kept.push_back(kind.file);
  }
  std::vector<std::unique_ptr<OutputFile>> files;
  std::vector<std::unique_ptr<ReplacementFile>> fresh;
  std::size_t failed = 0;
  std::string reason;
  if (!CurrentPlatform().files->CreateAll(names, &files, &failed, &reason, kept.size(), &fresh)) {
    s.stop.StopByError(names[failed] + ": cannot create: " + reason);
    return;
  }
  for (int n = 1; n <= kReportFiles; ++n) {
    const auto at = static_cast<std::size_t>(n);
    s.report_file[n] = std::move(files[at - 1]);
    s.report_sink[n] = std::make_unique<ReportFileSink>(names[at - 1], s.report_file[n].get());
    s.report[n].Attach(s.report_sink[n].get(), "\r\n", &s.stop);
  }
  for (std::size_t i = 0; i < kept.size(); ++i) {
    ResultFileSlot& slot = s.result_file(kept[i]);
    slot.earlier = std::move(files[kReportFiles + i]);
    slot.fresh = std::move(fresh[i]);
  }
  s.option_files = !kept.empty();
  const ClockTime now = CurrentPlatform().clock->Now();
  s.report_time = now;
  const std::string header = ReportHeader(s, now.hour, now.minute);
  for (const int n : kHeadedFiles) {
    s.report[n].Text(header).End();
    s.report[n].End();
    s.report[n].Text(s.PARTITLE).End();
    s.report[n].End();
    if (s.stop.stopped()) return;
  }
  s.console.Text(header).End();
  s.console.End();
  s.console.Text(s.PARTITLE).End();
  s.console.End();
}

void ListReportFiles(AnalysisSession& s) {
  s.console.Text(" ").End();
  // On screen at the end of the session: every later reading may be
  // shifted.
  for (const std::string& line : s.items_after_readings) s.console.Text(line).End();
  s.console.Text(" YOUR OUTPUT FILES ARE :- ").End();
  for (int n = 1; n <= kReportFiles; ++n) {
    if (n == 8) continue;
    s.console.Column(25).Text(ReportFileName(s, n)).End();
  }
  // The picture file of the response graph (--svg), after the report files,
  // the readings' picture once the runs are in, and the HTML report and
  // the JSON results, written as the session ends.
  if (!s.graph_file.empty()) s.console.Column(25).Text(s.graph_file).End();
  if (s.option_files && WantsResultFile(s, ResultFile::kReadings) && s.results.has_runs) {
    s.console.Column(25).Text(ResultFileName(s, ResultFile::kReadings)).End();
  }
  for (const ResultFile file : {ResultFile::kHtml, ResultFile::kJson}) {
    if (s.option_files && WantsResultFile(s, file)) {
      s.console.Column(25).Text(ResultFileName(s, file)).End();
    }
  }
  s.console.End();
  // The caret stands under the last character of REPORTPREFIX, the letter
  // of the analysis choice.
  const int caret_column = 24 + CharacterCount(s.REPORTPREFIX);
  s.console.Column(caret_column).Text("^").End();
  s.console.Column(caret_column).Text(NamesOf(s.SNCHOICE).letter_meaning).End();
  s.console.Text(" ").End();
  s.console.Text("       Contact    ").Text(kContactName).Text("    in case of difficulty").End();
  s.console.Text("       e-mail(OFF) ==> ").Text(kContactEmail).End();
  s.console.Text("       FAX   (OFF) ==> ").Text(kContactFax).End();
  s.console.Text("       Phone (OFF) ==> ").Text(kContactPhoneOffice).End();
  s.console.Text("       Phone (RES) ==> ").Text(kContactPhoneHome).End();
  s.console.End();
}

void FlushReportFiles(AnalysisSession& s) {
  for (int n = 1; n <= kReportFiles; ++n) {
    if (s.report_file[n] == nullptr) continue;
    s.report[n].Flush();
    std::string reason;
    if (!s.report_file[n]->Flush(&reason)) {
      s.stop.StopByError(CannotWrite(ReportFileName(s, n), reason));
    }
  }
}

void CloseReportFiles(AnalysisSession& s) {
  for (int n = 1; n <= kReportFiles; ++n) CloseReportFile(s, n);
}
