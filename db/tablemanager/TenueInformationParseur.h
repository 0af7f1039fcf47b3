// The engine's hold on the parser information the SQL library gives for a
// native query: the library hands it with the count 0; the engine takes
// the first reference while the driver runs the query and gives it back
// afterwards, which deletes it (its statement with it) unless the driver
// kept one of its own.
#pragma once

#include "include/ISQLParserInformation.h"

namespace vj {

class CTenueInformationParseur {
 public:
  // Null: nothing held.
  explicit CTenueInformationParseur(ISQLParserInformation* pi) : m_pi(pi) {
    if (m_pi != nullptr) m_pi->dwAddRef();
  }
  ~CTenueInformationParseur() {
    if (m_pi != nullptr) m_pi->dwRelease();
  }
  CTenueInformationParseur(const CTenueInformationParseur&) = delete;
  CTenueInformationParseur& operator=(const CTenueInformationParseur&) = delete;

 private:
  ISQLParserInformation* m_pi;
};

}  // namespace vj
