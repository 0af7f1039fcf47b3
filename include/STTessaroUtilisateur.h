// STTessaroUtilisateur: the settings of the user-rights feature of a
// project, handed whole to the user-rights component: its field order and
// widths are fixed (twelve 32-bit values and thirteen strings).
#pragma once

#include <cstdint>

#include "util/strings/CTString.h"

namespace vj {

struct STTessaroUtilisateur {
  std::uint32_t nMode = 0;          // 0 none; 3 and 5 load the feature's internal component
  CTString sMotDePasse;             // password of the feature's data
  CTString sRepExe;                 // directory for the executable
  CTString sRepTest;                // directory for the test mode
  std::uint32_t nValeur1 = 1;
  CTString sTexte1;
  std::uint32_t nPortServeur = 4900;
  CTString sTexte2, sTexte3, sTexte4, sTexte5, sTexte6;
  CTString sRepDroitExe;            // rights directory for the executable
  CTString sRepDroitTest;           // rights directory for the test mode
  std::uint32_t nValeur2 = 0;
  CTString sServeurLDAP;
  std::uint32_t nPortLDAP = 389;
  CTString sTexteLDAP;
  std::uint32_t nValeurLDAP = 3;
  std::uint32_t nDrapeauLDAP = 1;
  std::uint32_t nValeur3 = 0;
  std::uint32_t nValeur4 = 0;
  std::uint32_t nModeCompatible = 0;
  std::uint32_t nComposantInterne = 0;  // not 0: the feature names an internal component to load
  std::uint32_t nValeur5 = 1;
};

}  // namespace vj
