// The response graph of the factor-level means.
#include "graph/response_graph.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <memory>
#include <string>

#include "platform/platform.h"
#include "platform/screen.h"
#include "session/console_input.h"
#include "text/console_text.h"
#include "text/number_format.h"

namespace {

// Pixel rows of the graph: the level marks under it and the dotted line at
// the overall mean.
constexpr int kMarkY = 135;
constexpr int kMeanY = 60;
// Half the width of an error bar's ends, in pixels.
constexpr int kBarEnd = 5;
// Held far outside the screen, a y still fits the line drawing's integers.
constexpr double kFarY = 32767;

int Rounded(double v) { return static_cast<int>(RoundHalfEven(v)); }

}  // namespace

GraphSpacing ResponseGraphSpacing(int nf) {
  assert(nf >= 1 && nf <= kColumns);
  const double n = nf;
  return {std::min(140, Rounded(570 / n)), Rounded(570 / (6 * n)), std::min(20, Rounded(72 / n))};
}

int GraphY(double v, float ovmean, float minfact) {
  const double span = static_cast<double>(ovmean) - minfact;
  // All means equal and no error: the scale has no height, so every value
  // stands on the mean line instead of dividing by zero.
  if (span == 0) return kMeanY;
  double y = 120 - 60 * std::fabs((v - minfact) / span);
  if (std::isnan(y)) return kMeanY;
  y = std::clamp(y, -kFarY, kFarY);
  return Rounded(y);
}

float GraphRange(float maxfact, float minfact) {
  return static_cast<float>(std::floor((static_cast<double>(maxfact) - minfact) * 10) / 10);
}

float GraphScaleLabel(float minfact, float range, int s) {
  const double label = minfact + (2 - s) * static_cast<double>(range) / 2;
  return static_cast<float>(std::floor(label * 10) / 10);
}

void DrawResponsePicture(const AnalysisSession& s, Screen* screen) {
  const GraphSpacing step = ResponseGraphSpacing(s.NF);
  const auto y = [&s](double v) { return GraphY(v, s.OVMEAN, s.MINFACT); };
  for (int k = 1; k <= s.NF; ++k) {
    const auto& mean = s.MEANFACT[static_cast<std::size_t>(k)];
    const int x1 = k * step.XSTEP + 24;
    const int x2 = x1 + step.HALF;
    const int x3 = x1 + 2 * step.HALF;
    const int nlev = s.NLEV[static_cast<std::size_t>(k)];
    if (nlev == 2) {
      screen->DrawLine(x1, y(mean[1]), x2, y(mean[2]));
    } else if (s.NLEV[1] != 2 && (nlev == 3 || nlev == 0)) {
      screen->DrawLine(x1, y(mean[1]), x2, y(mean[2]));
      screen->DrawLine(x2, y(mean[2]), x3, y(mean[3]));
    }
    // The error bar at level 2: +- SEFACT about the level-2 mean.
    const double se = s.SEFACT[static_cast<std::size_t>(k)];
    const int yt = y(mean[2] + se);
    const int yb = y(mean[2] - se);
    screen->DrawLine(x2 - kBarEnd, yt, x2 + kBarEnd, yt);
    screen->DrawLine(x2, yt, x2, yb);
    screen->DrawLine(x2 - kBarEnd, yb, x2 + kBarEnd, yb);
    screen->SetPoint(x1, kMarkY);
    screen->SetPoint(x2, kMarkY);
    for (int m = 0; m <= 5; ++m) screen->SetPoint(x1 + m * step.HALF, kMeanY);
  }

  screen->Text(" ").End();
  const float range = GraphRange(s.MAXFACT, s.MINFACT);
  for (int row = 0; row <= 2; ++row) {
    screen->Text("  ").Text(PlainText(GraphScaleLabel(s.MINFACT, range, row))).Text(" ");
    screen->Text(" dB").End();
    for (int empty = 0; empty < 5; ++empty) screen->End();
  }

  int t = 3;
  for (int k = 1; k <= s.NF; ++k) {
    // The code is the first character of a factor's name in the file.
    const std::string code = ShownAsText(s.FCODE[static_cast<std::size_t>(k)]);
    t += step.LABELSTEP;
    screen->Column(t).Text(code).Text("1");
    screen->Column(t + 2).Text(code).Text("2");
    screen->Column(t + 4);
  }
  screen->Text(" ").End();

  t = 3;
  for (int k = 1; k <= s.NF; ++k) {
    t += step.LABELSTEP;
    if (s.POOLED && s.POOLFLAG[static_cast<std::size_t>(k)]) screen->Column(t).Text("POOLED");
  }
  screen->End();

  screen->End();
  screen->Text(" TYPE <SPACEBAR> TO CONTINUE").End();
}

void DrawResponseGraph(AnalysisSession& s) {
  if (s.stop.stopped()) return;
  s.console.Flush();
  if (s.stop.stopped()) return;
  auto screen = std::make_unique<Screen>();
  DrawResponsePicture(s, screen.get());
  // The platform shows the picture and waits for the key (Pause(0)), then
  // returns to the text screen, cleared; the end of input only ends the
  // wait, as it does for every Pause, while a signal stops the session.
  const InputResult result = CurrentPlatform().console->ShowPicture(*screen, s.ascii_option);
  if (result == InputResult::kSignal) CheckInput(s, result);
  // The text screen starts afresh after the picture (cleared in a terminal,
  // the picture's rows ended in a pipe).
  s.console.LineEndedByInput();
}
