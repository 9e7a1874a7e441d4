// Lenth's method, the textbook intervals, the corrected forms and the noise
// decomposition, in double precision.
#include "analysis/inference.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "design/arrays.h"
#include "results/distributions.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

std::array<double, 7> ColumnContrasts(const std::array<double, 8>& values) {
  const std::array<std::array<double, 2>, kColumns> means = ColumnLevelMeans(values);
  std::array<double, 7> contrasts{};
  for (std::size_t c = 0; c < contrasts.size(); ++c) contrasts[c] = means[c][1] - means[c][0];
  return contrasts;
}

LenthAnalysis Lenth(const std::array<double, 7>& contrasts) {
  LenthAnalysis a;
  std::vector<double> size;
  for (const double c : contrasts) size.push_back(std::fabs(c));
  a.s0 = 1.5 * Median(size);
  a.known = a.s0 > 0;
  if (!a.known) return a;
  std::vector<double> small;
  std::copy_if(size.begin(), size.end(), std::back_inserter(small),
               [&](double c) { return c < 2.5 * a.s0; });
  a.pse = 1.5 * Median(small);
  const double gamma = (1 + std::pow(0.95, 1.0 / 7)) / 2;
  a.me = StudentTQuantile(0.975, a.dof) * a.pse;
  a.sme = StudentTQuantile(gamma, a.dof) * a.pse;
  for (std::size_t c = 0; c < size.size(); ++c) {
    a.activity[c] = size[c] > a.sme  ? Activity::kActive
                    : size[c] > a.me ? Activity::kPossiblyActive
                                     : Activity::kInactive;
  }
  return a;
}

double StudentTQuantile(double p, double dof) {
  if (!(dof > 0)) return kNaN;
  return boost::math::quantile(boost::math::students_t_distribution<double>(dof), p);
}

double FQuantile(double p, double dof1, double dof2) {
  if (!(dof1 > 0) || !(dof2 > 0)) return kNaN;
  return boost::math::quantile(boost::math::fisher_f_distribution<double>(dof1, dof2), p);
}

std::vector<double> HalfNormalScores(int n) {
  const boost::math::normal_distribution<double> normal;
  std::vector<double> scores;
  for (int i = 1; i <= n; ++i) {
    scores.push_back(boost::math::quantile(normal, 0.5 + 0.5 * (i - 0.5) / n));
  }
  return scores;
}

IntervalHalfWidths TextbookHalfWidths(double ve, int fe, double n_eff) {
  const double f = FQuantile(0.95, 1, fe);
  return {std::sqrt(f * ve / n_eff), std::sqrt(f * ve * (1 / n_eff + 1))};
}

std::optional<CorrectedForms> CorrectRun(const std::vector<double>& m, const std::vector<double>& y,
                                         double ve) {
  const double l = std::inner_product(m.begin(), m.end(), y.begin(), 0.0);
  const double r = std::inner_product(m.begin(), m.end(), m.begin(), 0.0);
  if (!(ve > 0) || !(r > 0)) return std::nullopt;
  const double s_beta = l * l / r;
  if (!(s_beta > ve)) return std::nullopt;
  const double per_unit = (s_beta - ve) / r;
  return CorrectedForms{10 * std::log10(per_unit / ve), 10 * std::log10(per_unit)};
}

NoiseDecomposition DecomposeByNoise(const std::vector<double>& m, const std::vector<double>& y,
                                    const std::vector<int>& condition) {
  NoiseDecomposition d;
  const int conditions =
      condition.empty() ? 0 : *std::max_element(condition.begin(), condition.end()) + 1;
  std::vector<double> l(static_cast<std::size_t>(conditions)), r(l.size());
  std::vector<bool> seen(l.size());
  for (std::size_t i = 0; i < y.size(); ++i) {
    const auto j = static_cast<std::size_t>(condition[i]);
    d.s_t += y[i] * y[i];
    l[j] += m[i] * y[i];
    r[j] += m[i] * m[i];
    seen[j] = true;
  }
  const double l_sum = std::accumulate(l.begin(), l.end(), 0.0);
  const double r_sum = std::accumulate(r.begin(), r.end(), 0.0);
  d.s_beta = r_sum > 0 ? l_sum * l_sum / r_sum : 0;
  double by_condition = 0;
  for (std::size_t j = 0; j < l.size(); ++j) {
    d.present += seen[j] ? 1 : 0;
    if (r[j] > 0) {
      by_condition += l[j] * l[j] / r[j];
      d.beta.emplace_back(l[j] / r[j]);
    } else {
      d.beta.emplace_back(std::nullopt);
    }
  }
  d.s_n_beta = by_condition - d.s_beta;
  d.s_e = d.s_t - by_condition;
  return d;
}

int LargestSpan(const std::vector<std::vector<std::optional<double>>>& spans_of) {
  int largest = -1;
  double widest = 0;
  for (std::size_t n = 0; n < spans_of.size(); ++n) {
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    for (const std::optional<double>& v : spans_of[n]) {
      if (!v) continue;
      low = std::min(low, *v);
      high = std::max(high, *v);
    }
    if (low > high) continue;
    if (largest < 0 || high - low > widest) {
      largest = static_cast<int>(n);
      widest = high - low;
    }
  }
  return largest;
}
