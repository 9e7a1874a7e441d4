// AnalysisSession: construction, the readings table and the reset.
#include "session/session_state.h"

#include <cassert>
#include <string>
#include <string_view>

// input/ sits above the session state; ItemReader must be complete here,
// where the session's owning pointer to the open data file is destroyed.
#include "input/items.h"
#include "text/analysis_choice.h"
#include "text/console_text.h"

namespace {

// Hands console lines to the installed platform console. Every text of
// the input files that the dialogue shows passes here, and nothing of the
// program's own that is a control (the bell, the clear, the echo of an
// answer): control characters are shown as text, so that no file can
// command the terminal.
class PlatformConsoleSink : public LineSink {
 public:
  bool Write(std::string_view bytes, std::string* /*err*/) override {
    CurrentPlatform().console->Write(ShowControlsAsText(bytes, &shown_) ? shown_ : bytes);
    return true;
  }

 private:
  std::string shown_;  // the last lines that held control characters
};

}  // namespace

const char* SNNAME(Analysis snchoice) { return NamesOf(snchoice).report_header; }

const char* SNLETTER(Analysis snchoice) { return NamesOf(snchoice).letter; }

AnalysisSession::AnalysisSession() = default;
AnalysisSession::~AnalysisSession() = default;
AnalysisSession::AnalysisSession(AnalysisSession&&) noexcept = default;
AnalysisSession& AnalysisSession::operator=(AnalysisSession&&) noexcept = default;

float& AnalysisSession::TCVALUE(int i, int j, int r) {
  assert(i >= 0 && i <= kRuns + 1 && j >= 0 && j <= K && r >= 0 && r <= RMAX);
  const auto index = (static_cast<std::size_t>(i) * static_cast<std::size_t>(K + 1) +
                      static_cast<std::size_t>(j)) *
                         static_cast<std::size_t>(RMAX + 1) +
                     static_cast<std::size_t>(r);
  assert(index < tcvalue_table.size());
  return tcvalue_table[index];
}

float AnalysisSession::TCVALUE(int i, int j, int r) const {
  return const_cast<AnalysisSession*>(this)->TCVALUE(i, j, r);
}

void AnalysisSession::SizeReadings() {
  tcvalue_table.assign(static_cast<std::size_t>(kRuns + 2) * static_cast<std::size_t>(K + 1) *
                           static_cast<std::size_t>(RMAX + 1),
                       0.0f);
}

void ResetSession(AnalysisSession* session, const ProgramVariant& variant) {
  *session = AnalysisSession();
  session->variant = &variant;
  session->console_sink = std::make_unique<PlatformConsoleSink>();
  session->console.Attach(session->console_sink.get(), "\n", &session->stop);
}

void ReleaseDataFile(AnalysisSession& session) { session.data_file.reset(); }
