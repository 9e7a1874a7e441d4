// The layouts of a run's noise conditions, and what the result files call them.
#ifndef TEXT_NOISE_LAYOUT_CHOICE_H_
#define TEXT_NOISE_LAYOUT_CHOICE_H_

/// The layout of the noise conditions in each run (NZLAYOUT). The number is
/// the layout's number in the design; for the two arrays it is also the
/// count of conditions a run holds.
enum class NoiseLayout {
  kNone = 0,            ///< no noise factor
  kL4 = 4,              ///< the L4 array: 4 conditions
  kL9 = 9,              ///< the L9 array: 9 conditions
  kFullFactorial = 49,  ///< every combination of the levels: NZCOMB conditions
};

/// What the HTML report and the JSON results call |layout|; null for kNone.
constexpr const char* NoiseLayoutName(NoiseLayout layout) {
  switch (layout) {
    case NoiseLayout::kL4:
      return "L4";
    case NoiseLayout::kL9:
      return "L9";
    case NoiseLayout::kFullFactorial:
      return "full factorial";
    case NoiseLayout::kNone:
      break;
  }
  return nullptr;
}

#endif  // TEXT_NOISE_LAYOUT_CHOICE_H_
