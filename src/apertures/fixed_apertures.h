// FixedApertures: the apertures of a used D-code list that a Gerber file defines in a way
// no aperture record holds (macros, holes, polygons): shown by their own text, not edited.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace kovran {

struct FixedApertures {
  /// By D-code, the text the list shows after the name ("Makro RoundRect").
  std::map<std::int16_t, std::string> Texts;

  const std::string* Find(std::int16_t dCode) const {
    const auto at = Texts.find(dCode);
    return at == Texts.end() ? nullptr : &at->second;
  }
};

}  // namespace kovran
