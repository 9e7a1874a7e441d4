// The element of a session table named by a design number.
#ifndef SESSION_TABLE_INDEX_H_
#define SESSION_TABLE_INDEX_H_

#include <cstddef>

/// |index| as an index into a std::array or std::vector of the session: the
/// design numbers runs, factors, levels and columns from 1 as int, and the
/// tables hold each at its number.
constexpr std::size_t At(int index) { return static_cast<std::size_t>(index); }

#endif  // SESSION_TABLE_INDEX_H_
