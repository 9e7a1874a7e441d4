// The files the options add: the pictures, the HTML report, the JSON results.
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
    s.stop.StopByError(CannotRead(ReportFileName(s, n), reason));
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

using Writer = void (*)(AnalysisSession&, TextSink&);

// The pictures, which say no status: each is written and takes its place
// first, when the session has what it shows.
struct Picture {
  ResultFile file;
  Writer write;
  bool (*ready)(const AnalysisSession&);
};
constexpr Picture kPictures[] = {
    {ResultFile::kGraph, WritePicture,
     [](const AnalysisSession& s) { return !s.graph_file.empty(); }},
    // Once every run is in, whatever the analysis found after them.
    {ResultFile::kReadings, WriteReadingsPicture,
     [](const AnalysisSession& s) { return s.results.has_runs; }},
};

// Writes the result file |file| whole with |write| into its fresh file.
// One written before is written again under a fresh name; one that could
// not be made or written is not tried again, so that its earlier file
// stays, as the failure's line says.
void WriteFresh(AnalysisSession& s, ResultFile file, Writer write, std::string* failure) {
  ResultFileSlot& slot = s.result_file(file);
  if (slot.failed) return;
  const std::string name = ResultFileName(s, file);
  std::string reason;
  if (slot.written || slot.fresh == nullptr) {
    slot.fresh.reset();
    slot.written = false;
    slot.fresh = CurrentPlatform().files->CreateReplacement(name, &reason);
    if (slot.fresh == nullptr) {
      slot.failed = true;
      Fail(s, name + ": cannot create: " + reason, failure);
      return;
    }
  }
  FileSink sink(slot.fresh->file());
  write(s, sink);
  if (!sink.Flush(&reason)) {
    slot.fresh.reset();
    slot.failed = true;
    Fail(s, CannotWrite(name, reason), failure);
    return;
  }
  slot.written = true;
}

// Leaves the earlier file of |file| in its place: the fresh one is removed.
void Drop(AnalysisSession& s, ResultFile file) {
  ResultFileSlot& slot = s.result_file(file);
  slot.fresh.reset();
  slot.written = false;
}

// Gives the fresh file of |file|, when it is written, the file's name in
// place of the earlier file, and lets go of both either way.
void Place(AnalysisSession& s, ResultFile file, std::string* failure) {
  ResultFileSlot& slot = s.result_file(file);
  std::string reason;
  if (slot.written && !slot.fresh->Commit(&slot.earlier, &reason)) {
    slot.failed = true;
    Fail(s, CannotWrite(ResultFileName(s, file), reason), failure);
  }
  slot.written = false;
  slot.fresh.reset();
  slot.earlier.reset();
}

// Lets go of every result file on every way out of CompleteResultFiles, an
// exception included: a fresh file that has not taken its place is removed.
class ReleaseAtEnd {
 public:
  explicit ReleaseAtEnd(AnalysisSession& s) : s_(s) {}
  ~ReleaseAtEnd() {
    for (ResultFileSlot& slot : s_.result_files) {
      slot.fresh.reset();
      slot.earlier.reset();
    }
  }
  ReleaseAtEnd(const ReleaseAtEnd&) = delete;
  ReleaseAtEnd& operator=(const ReleaseAtEnd&) = delete;

 private:
  AnalysisSession& s_;
};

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
    s.graph_file = ResultFileName(s, ResultFile::kGraph);
  }
}

int EndStatus(const AnalysisSession& s, bool failed) {
  const int signal = CurrentPlatform().console->PendingSignal();
  if (signal != 0) return kExitSignal + signal;
  if (failed) return kExitError;
  return s.stop.stopped() ? s.stop.status : kExitNormal;
}

int CompleteResultFiles(AnalysisSession& s, std::string* failure) {
  const ReleaseAtEnd release(s);
  for (const Picture& picture : kPictures) {
    if (!s.option_files || !WantsResultFile(s, picture.file)) continue;
    if (picture.ready(s)) WriteFresh(s, picture.file, picture.write, failure);
    Place(s, picture.file, failure);
  }
  const bool html_option = s.option_files && s.html_option;
  const bool json_option = s.option_files && s.json_option;
  if (!html_option && !json_option) {
    CloseReportFiles(s);
    return EndStatus(s, !failure->empty());
  }
  int status = EndStatus(s, !failure->empty());
  int written = status;
  // The status changes twice at most: a failure makes it 2, and a signal's
  // status, once it has come, is final.
  for (int attempt = 0; attempt < 3; ++attempt) {
    written = status;
    RecordEndWith(s, status);
    if (html_option) WriteFresh(s, ResultFile::kHtml, WritePage, failure);
    if (json_option) WriteFresh(s, ResultFile::kJson, WriteData, failure);
    status = EndStatus(s, !failure->empty());
    if (status == written) break;
  }
  // The page has read the reports back: they are closed now, before the
  // status is told, as a close can still fail. The page, which could not
  // read them again, then leaves the earlier one in its place.
  CloseReportFiles(s);
  if (EndStatus(s, !failure->empty()) != written) {
    Drop(s, ResultFile::kHtml);
    written = EndStatus(s, !failure->empty());
    RecordEndWith(s, written);
    if (json_option) WriteFresh(s, ResultFile::kJson, WriteData, failure);
  }
  status = written;
  // From here on the status is the one the files say: a signal that comes
  // later comes after the session's end. Only a file that cannot take its
  // place still changes it, to 2; the data, placed last, then says so.
  s.status_told = true;
  const auto place = [&](ResultFile file) {
    const bool failed_before = !failure->empty();
    Place(s, file, failure);
    const bool failed_now = !failed_before && !failure->empty();
    if (failed_now && status < kExitSignal) status = kExitError;
    return failed_now;
  };
  if (place(ResultFile::kHtml) && s.result_file(ResultFile::kJson).written) {
    RecordEndWith(s, status);
    WriteFresh(s, ResultFile::kJson, WriteData, failure);
  }
  place(ResultFile::kJson);
  return !failure->empty() && status < kExitSignal ? kExitError : status;
}
