// Navigation areas: sixteen surface kinds (0..15); a polygon's flags hold its area's bit, so an
// area mask (1 << area, or'ed) selects the floors a query may use.
#pragma once

namespace engine::NavAreas {

inline constexpr int Walkable = 0;
inline constexpr int NotWalkable = 1;  // geometry that blocks but never carries the mesh
inline constexpr int Jump = 2;
inline constexpr int Count = 16;

constexpr int Bit(int area) { return area >= 0 && area < Count ? 1 << area : 0; }
constexpr bool IsValid(int area) { return area >= 0 && area < Count; }

}  // namespace engine::NavAreas
