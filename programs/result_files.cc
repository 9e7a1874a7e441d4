// The files the options add: the picture, the HTML report, the JSON results.
#include "programs/result_files.h"

#include <memory>
#include <string>

#include "graph/response_graph_svg.h"
#include "programs/record_results.h"
#include "report/report_files.h"
#include "results/html_report.h"
#include "results/json_results.h"

namespace {

// Writes |content| to |*file| and closes it; the file is let go either way.
void WriteWhole(AnalysisSession& s, const std::string& name, std::unique_ptr<OutputFile>* file,
                const std::string& content) {
  std::string reason;
  if (!(*file)->Write(content, &reason) || !(*file)->Close(&reason)) {
    s.stop.StopByError(name + ": cannot write: " + reason);
  }
  file->reset();
}

}  // namespace

void CompleteResultFiles(AnalysisSession& s, int status) {
  if (s.html_file == nullptr && s.json_file == nullptr) return;
  // The copies of the reports' text hold every line handed on so far.
  FlushReportFiles(s);
  RecordEnd(s, status);
  if (s.json_file != nullptr) {
    WriteWhole(s, JsonFileName(s), &s.json_file, JsonResults(s.results));
  }
  if (s.html_file != nullptr) {
    const std::string picture = s.results.has_optimum ? ResponseGraphSvg(s.results) : "";
    WriteWhole(s, HtmlFileName(s), &s.html_file, HtmlReport(s.results, picture));
  }
}

void WriteResponseGraphFile(AnalysisSession& s) {
  if (!s.svg_option || s.stop.stopped() || !s.results.has_optimum) return;
  const std::string name = GraphFileName(s);
  std::unique_ptr<OutputFile> file = CreateOutputFile(s, name);
  if (file == nullptr) return;
  std::string reason;
  if (!file->Write(ResponseGraphSvg(s.results), &reason) || !file->Close(&reason)) {
    s.stop.StopByError(name + ": cannot write: " + reason);
    return;
  }
  s.graph_file = name;
}
