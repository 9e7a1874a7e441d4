// The report files shown on the console once the analysis is written.
#include "report/report_show.h"

#include "report/report_files.h"
#include "session/console_input.h"
#include "text/item_scan.h"

namespace {

// A shown file is read as at most this many items.
constexpr int kMaxShownItems = 1000;

// The files shown on the console, in their order; file 8 is never shown.
constexpr int kShownFiles[] = {1, 2, 3, 4, 5, 6, 9};

// Calls |visit| with each item of |content| that ShownItems holds, in
// order.
template <typename Visit>
void ForEachShownItem(std::string_view content, Visit visit) {
  std::size_t pos = 0;
  for (int read = 0; read < kMaxShownItems; ++read) {
    const ScannedItem item = ScanItem(content, pos, TrailingBlanks::kKeep);
    pos = item.next;
    if (pos >= content.size()) break;
    visit(item.text);
  }
}

}  // namespace

std::vector<std::string_view> ShownItems(std::string_view content) {
  std::vector<std::string_view> shown;
  ForEachShownItem(content, [&shown](std::string_view item) { shown.push_back(item); });
  return shown;
}

void ShowReportFiles(AnalysisSession& s) {
  for (const int n : kShownFiles) EndReportFile(s, n);
  if (s.stop.stopped()) return;
  // Every reading is in: the memory of the data file's content takes the
  // shown files.
  ReleaseDataFile(s);
  Pause(s, 0);
  for (const int n : kShownFiles) {
    if (s.stop.stopped()) return;
    const std::string name = ReportFileName(s, n);
    // A string of its own for each file: sized to the file, not doubled
    // from the one before.
    std::string content;
    std::string reason;
    // Read back through the file the session wrote: its name may lead to
    // another file by now.
    if (!s.report_file[n]->ReadBack(&content, &reason)) {
      s.stop.StopByError(CannotRead(name, reason));
      return;
    }
    ForEachShownItem(content, [&s](std::string_view item) { s.console.Text(item).End(); });
    if (n != 9) Pause(s, 5);
  }
}
