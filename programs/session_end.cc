// The end of a session: one owner for its order and its exit status.
#include "programs/session_end.h"

#include <string>

#include "programs/record_inference.h"
#include "programs/record_results.h"
#include "programs/result_files.h"
#include "report/report_files.h"
#include "text/console_text.h"

namespace {

// The session's end as it goes: the first failure of a file (or of memory),
// and the signal taken when the status is fixed.
class SessionEnd {
 public:
  SessionEnd(AnalysisSession& s, std::string_view last_stage) : s_(s), last_stage_(last_stage) {}

  // Runs |step|; memory that runs out is a failure of the end.
  template <typename Step>
  void Run(Step step) {
    if (!WithinMemory(step)) Fail(std::string(kOutOfMemory));
  }

  void Fail(std::string line) {
    if (!failure_.empty()) return;
    failure_ = std::move(line);
    s_.stop.StopByError(failure_);
  }

  // The one rule of the exit status, with |signal| (0 for none).
  int StatusWith(int signal) const {
    if (signal != 0) return kExitSignal + signal;
    if (!failure_.empty()) return kExitError;
    return s_.stop.stopped() ? s_.stop.status : kExitNormal;
  }
  // The status as it stands, before it is fixed.
  int StatusNow() const { return StatusWith(CurrentPlatform().console->PendingSignal()); }
  // Fixes the signal the status says: one that comes later comes after the
  // session's end.
  void FixStatus() { signal_ = CurrentPlatform().console->PendingSignal(); }
  int Status() const { return StatusWith(signal_); }

  // Records how the session ends with |status| in its results: a signal
  // that came once every stage had run ended it in the last one.
  void RecordEndWith(int status) {
    RecordEnd(s_, status);
    if (s_.results.stop_stage.empty() && status >= kExitSignal) {
      s_.results.stop_stage = std::string(last_stage_);
    }
  }

  std::string* failure() { return &failure_; }

 private:
  AnalysisSession& s_;
  std::string_view last_stage_;
  std::string failure_;
  int signal_ = 0;
};

// Writes the stop's report and a file's failure after it (unless it is the
// report itself) to the console, and to standard error beside a worded
// stop's lines, so that a session whose output is hidden still says why it
// ended. The report may quote an item of a file: it is shown as text.
void TellEnd(AnalysisSession& s, std::string failure) {
  Console* console = CurrentPlatform().console;
  const std::string message = ShownAsText(s.stop.message);
  if (message == failure) failure.clear();
  const std::string lines =
      message.empty() || failure.empty() ? message + failure : message + "\n" + failure;
  if (!lines.empty()) {
    if (s.console.column() > 1) console->Write("\n");
    console->Write(lines);
    console->Write("\n");
  }
  console->WriteError(ShownAsText(s.stop.lines));
  if (!message.empty()) console->WriteError(message + "\n");
  if (!failure.empty()) console->WriteError(failure + "\n");
}

bool Wants(const AnalysisSession& s, ResultFile file) {
  return s.option_files && WantsResultFile(s, file);
}

}  // namespace

int FinishSession(AnalysisSession& s, std::string_view last_stage) {
  SessionEnd end(s, last_stage);
  end.Run([&] {
    s.console.Flush();
    FlushReportFiles(s);
  });
  end.Run([&] { WritePictures(s, end.failure()); });
  // The page copies the reports: it is written while they are open, with
  // the status as it stands, and kept only when that is the status fixed
  // once they are closed (a close can still fail, or a signal come).
  const bool page = Wants(s, ResultFile::kHtml);
  // The inference rests on the record alone, not on how the session ends:
  // formed once for the page and the data alike.
  if (page || Wants(s, ResultFile::kJson)) end.Run([&] { RecordInference(&s.results); });
  int page_status = 0;
  if (page) {
    page_status = end.StatusNow();
    end.Run([&] {
      end.RecordEndWith(page_status);
      WriteResultFile(s, ResultFile::kHtml, end.failure());
    });
  }
  end.Run([&] { CloseReportFiles(s); });
  end.FixStatus();
  if (page && end.Status() != page_status) DropResultFile(s, ResultFile::kHtml);
  // The page takes its place before the data is written, so that the data
  // says whether it could.
  end.Run([&] { PlaceResultFile(s, ResultFile::kHtml, end.failure()); });
  if (Wants(s, ResultFile::kJson)) {
    end.Run([&] {
      end.RecordEndWith(end.Status());
      WriteResultFile(s, ResultFile::kJson, end.failure());
      PlaceResultFile(s, ResultFile::kJson, end.failure());
    });
  }
  ReleaseResultFiles(s);
  const int status = end.Status();
  end.Run([&] { TellEnd(s, *end.failure()); });
  return status;
}
