// The files the options add: the picture, the HTML report, the JSON results.
#include "programs/result_files.h"

#include <functional>
#include <memory>
#include <string>

#include "graph/response_graph_svg.h"
#include "programs/record_results.h"
#include "report/report_files.h"
#include "results/html_report.h"
#include "results/json_results.h"

namespace {

// A result file as the sink of its writer: the first failed write is kept,
// and what follows it is dropped.
class FileSink : public TextSink {
 public:
  explicit FileSink(OutputFile* file) : file_(file) {}
  void Write(std::string_view piece) override {
    if (failed_ || piece.empty()) return;
    failed_ = !file_->Write(piece, &reason_);
  }
  // Closes the file; false with the reason when a write or the close failed.
  bool Close(std::string* reason) {
    if (failed_) {
      *reason = reason_;
      return false;
    }
    return file_->Close(reason);
  }

 private:
  OutputFile* file_;
  bool failed_ = false;
  std::string reason_;
};

// Writes |*file| with |write| and closes it; the file is let go either way.
void WriteWhole(AnalysisSession& s, const std::string& name, std::unique_ptr<OutputFile>* file,
                const std::function<void(TextSink&)>& write) {
  FileSink sink(file->get());
  write(sink);
  std::string reason;
  if (!sink.Close(&reason)) s.stop.StopByError(name + ": cannot write: " + reason);
  file->reset();
}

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

}  // namespace

void CompleteResultFiles(AnalysisSession& s, int status) {
  if (s.html_file == nullptr && s.json_file == nullptr) return;
  // The files hold every line handed on so far.
  FlushReportFiles(s);
  RecordEnd(s, status);
  if (s.json_file != nullptr) {
    WriteWhole(s, JsonFileName(s), &s.json_file,
               [&s](TextSink& out) { WriteJsonResults(s.results, out); });
  }
  if (s.html_file != nullptr) {
    HtmlParts parts;
    if (s.results.has_optimum) {
      parts.picture = [&s](TextSink& out) { WriteResponseGraphSvg(s.results, out); };
    }
    parts.report = [&s](int n) { return ReportText(s, n); };
    WriteWhole(s, HtmlFileName(s), &s.html_file,
               [&s, &parts](TextSink& out) { WriteHtmlReport(s.results, parts, out); });
  }
}

void WriteResponseGraphFile(AnalysisSession& s) {
  if (!s.svg_option || s.stop.stopped() || !s.results.has_optimum) return;
  const std::string name = GraphFileName(s);
  std::unique_ptr<OutputFile> file = CreateOutputFile(s, name);
  if (file == nullptr) return;
  WriteWhole(s, name, &file, [&s](TextSink& out) { WriteResponseGraphDocument(s.results, out); });
  if (!s.stop.stopped()) s.graph_file = name;
}
