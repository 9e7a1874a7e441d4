// The files the options add: the picture, the HTML report, the JSON results.
#include "programs/result_files.h"

#include <memory>
#include <string>
#include <string_view>

#include "graph/readings_svg.h"
#include "graph/response_graph_svg.h"
#include "programs/record_results.h"
#include "programs/session_flow.h"
#include "report/report_files.h"
#include "results/html_report.h"
#include "results/json_results.h"

namespace {

// Sets the first failure of the result files.
void Fail(AnalysisSession& s, std::string line, std::string* failure) {
  if (!failure->empty()) return;
  *failure = std::move(line);
  // Recorded as the session's stop when it had none, so that the JSON
  // results say why the status is 2.
  s.stop.StopByError(*failure);
}

// A fresh result file as the sink of its writer: the first failed write is
// kept, and what follows it is dropped.
class FileSink : public TextSink {
 public:
  explicit FileSink(OutputFile* file) : file_(file) {}
  void Write(std::string_view piece) override {
    if (failed_ || piece.empty()) return;
    failed_ = !file_->Write(piece, &reason_);
  }
  // Flushes the file; false with the reason when a write or the flush failed.
  bool Flush(std::string* reason) {
    if (failed_) {
      *reason = reason_;
      return false;
    }
    return file_->Flush(reason);
  }

 private:
  OutputFile* file_;
  bool failed_ = false;
  std::string reason_;
};

// Report file |n| as the session wrote it, read back through the file the
// session holds (its name may lead to another file by now); "" once it
// cannot be read, which stops the session.
std::string ReportText(AnalysisSession& s, int n) {
  std::string content;
  std::string reason;
  OutputFile* file = s.report_file[static_cast<std::size_t>(n)].get();
  if (file == nullptr || !file->ReadBack(&content, &reason)) {
    if (file == nullptr) reason = "the file is already closed";
    s.stop.StopByError(ReportFileName(s, n) + ": cannot read: " + reason);
    return "";
  }
  return content;
}

// The writers of the files, one call each.
void WritePicture(AnalysisSession& s, TextSink& out) { WriteResponseGraphDocument(s.results, out); }
void WriteReadingsPicture(AnalysisSession& s, TextSink& out) {
  WriteReadingsDocument(s.results, out);
}
void WritePage(AnalysisSession& s, TextSink& out) {
  HtmlParts parts;
  if (s.results.has_optimum) {
    parts.picture = [&s](TextSink& picture) { WriteResponseGraphSvg(s.results, picture); };
  }
  if (s.results.has_runs) {
    parts.readings = [&s](TextSink& picture) { WriteReadingsSvg(s.results, picture); };
  }
  parts.report = [&s](int n) { return ReportText(s, n); };
  WriteHtmlReport(s.results, parts, out);
}
void WriteData(AnalysisSession& s, TextSink& out) { WriteJsonResults(s.results, out); }

// The file |name| written whole by |write| under a fresh name, or null
// (with |*failure| set) when it cannot be: then no fresh file is left.
std::unique_ptr<ReplacementFile> WriteFresh(AnalysisSession& s, const std::string& name,
                                            void (*write)(AnalysisSession&, TextSink&),
                                            std::string* failure) {
  std::string reason;
  std::unique_ptr<ReplacementFile> fresh =
      CurrentPlatform().files->CreateReplacement(name, &reason);
  if (fresh == nullptr) {
    Fail(s, name + ": cannot create: " + reason, failure);
    return nullptr;
  }
  FileSink sink(fresh->file());
  write(s, sink);
  if (!sink.Flush(&reason)) {
    Fail(s, CannotWrite(name, reason), failure);
    return nullptr;
  }
  return fresh;
}

// Gives |fresh| (when there is one) the name |name| in place of the file
// |*held| holds, and lets go of that file either way.
void Commit(AnalysisSession& s, const std::string& name, std::unique_ptr<ReplacementFile> fresh,
            std::unique_ptr<OutputFile>* held, std::string* failure) {
  std::string reason;
  if (fresh != nullptr && !fresh->Commit(held, &reason)) {
    Fail(s, CannotWrite(name, reason), failure);
  }
  held->reset();
}

// Records how the session ends with |status|: a signal that came once
// every stage had run ended it in the last one.
void RecordEndWith(AnalysisSession& s, int status) {
  RecordEnd(s, status);
  if (s.results.stop_stage.empty() && status >= kExitSignal) {
    s.results.stop_stage = SessionStages().back().name;
  }
}

}  // namespace

void ChooseResponseGraphFile(AnalysisSession& s) {
  if (s.option_files && s.svg_option && !s.stop.stopped() && s.results.has_optimum) {
    s.graph_file = GraphFileName(s);
  }
}

int EndStatus(const AnalysisSession& s, bool failed) {
  const int signal = CurrentPlatform().console->PendingSignal();
  if (signal != 0) return kExitSignal + signal;
  if (failed) return kExitError;
  return s.stop.stopped() ? s.stop.status : kExitNormal;
}

int CompleteResultFiles(AnalysisSession& s, std::string* failure) {
  const bool html_option = s.option_files && s.html_option;
  const bool json_option = s.option_files && s.json_option;
  // The picture says no status: it takes its place at once.
  if (s.option_files && s.svg_option) {
    std::unique_ptr<ReplacementFile> svg;
    if (!s.graph_file.empty()) {
      svg = WriteFresh(s, s.graph_file, WritePicture, failure);
    }
    Commit(s, GraphFileName(s), std::move(svg), &s.svg_file, failure);
    // The readings' picture once every run is in, whatever the analysis
    // found after them.
    std::unique_ptr<ReplacementFile> readings;
    if (s.results.has_runs) {
      readings = WriteFresh(s, ReadingsFileName(s), WriteReadingsPicture, failure);
    }
    Commit(s, ReadingsFileName(s), std::move(readings), &s.readings_file, failure);
  }
  if (!html_option && !json_option) {
    CloseReportFiles(s);
    return EndStatus(s, !failure->empty());
  }
  std::unique_ptr<ReplacementFile> html;
  std::unique_ptr<ReplacementFile> json;
  int status = EndStatus(s, !failure->empty());
  int written = status;
  // The status changes twice at most: a failure makes it 2, and a signal's
  // status, once it has come, is final.
  for (int attempt = 0; attempt < 3; ++attempt) {
    written = status;
    RecordEndWith(s, status);
    if (html_option) html = WriteFresh(s, HtmlFileName(s), WritePage, failure);
    if (json_option) json = WriteFresh(s, JsonFileName(s), WriteData, failure);
    status = EndStatus(s, !failure->empty());
    if (status == written) break;
  }
  // The page has read the reports back: they are closed now, before the
  // status is told, as a close can still fail. The page, which could not
  // read them again, then leaves the earlier one in its place.
  CloseReportFiles(s);
  if (EndStatus(s, !failure->empty()) != written) {
    html.reset();
    written = EndStatus(s, !failure->empty());
    RecordEndWith(s, written);
    if (json_option) json = WriteFresh(s, JsonFileName(s), WriteData, failure);
  }
  status = written;
  // From here on the status is the one the files say: a signal that comes
  // later comes after the session's end. Only a file that cannot take its
  // place still changes it, to 2; the data, placed last, then says so.
  s.status_told = true;
  const auto place = [&](const std::string& name, std::unique_ptr<ReplacementFile> fresh,
                         std::unique_ptr<OutputFile>* held) {
    const bool failed_before = !failure->empty();
    Commit(s, name, std::move(fresh), held, failure);
    const bool failed_now = !failed_before && !failure->empty();
    if (failed_now && status < kExitSignal) status = kExitError;
    return failed_now;
  };
  if (place(HtmlFileName(s), std::move(html), &s.html_file) && json != nullptr) {
    RecordEndWith(s, status);
    json = WriteFresh(s, JsonFileName(s), WriteData, failure);
  }
  place(JsonFileName(s), std::move(json), &s.json_file);
  return !failure->empty() && status < kExitSignal ? kExitError : status;
}
