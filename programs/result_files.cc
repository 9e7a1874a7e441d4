// The files the options add: the pictures, the HTML report, the JSON results.
#include "programs/result_files.h"

#include <memory>
#include <string>
#include <string_view>

#include "graph/readings_svg.h"
#include "graph/response_graph_svg.h"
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

// Writes the result file |file| whole with |write| into its fresh file,
// once: one that could not be made or written keeps its earlier file, as
// the failure's line says.
void WriteFresh(AnalysisSession& s, ResultFile file, Writer write, std::string* failure) {
  ResultFileSlot& slot = s.result_file(file);
  if (!s.option_files || !WantsResultFile(s, file) || slot.failed || slot.fresh == nullptr) return;
  std::string reason;
  FileSink sink(slot.fresh->file());
  write(s, sink);
  if (!sink.Flush(&reason)) {
    slot.fresh.reset();
    slot.failed = true;
    Fail(s, CannotWrite(ResultFileName(s, file), reason), failure);
    return;
  }
  slot.written = true;
}

}  // namespace

void ChooseResponseGraphFile(AnalysisSession& s) {
  if (s.option_files && s.svg_option && !s.stop.stopped() && s.results.has_optimum) {
    s.graph_file = ResultFileName(s, ResultFile::kGraph);
  }
}

void WritePictures(AnalysisSession& s, std::string* failure) {
  for (const Picture& picture : kPictures) {
    if (!s.option_files || !WantsResultFile(s, picture.file)) continue;
    if (picture.ready(s)) WriteFresh(s, picture.file, picture.write, failure);
    PlaceResultFile(s, picture.file, failure);
  }
}

void WriteResultFile(AnalysisSession& s, ResultFile file, std::string* failure) {
  WriteFresh(s, file, file == ResultFile::kHtml ? WritePage : WriteData, failure);
}

void DropResultFile(AnalysisSession& s, ResultFile file) {
  ResultFileSlot& slot = s.result_file(file);
  slot.fresh.reset();
  slot.written = false;
}

void PlaceResultFile(AnalysisSession& s, ResultFile file, std::string* failure) {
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

void ReleaseResultFiles(AnalysisSession& s) {
  for (ResultFileSlot& slot : s.result_files) {
    slot.written = false;
    slot.fresh.reset();
    slot.earlier.reset();
  }
}
