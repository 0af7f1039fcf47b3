// The names of the standard properties, by number: the machine's messages
// that hold them.
#pragma once

namespace vj {

class CTString;

// The name of a standard property by its number (the message of
// gnTabIDNomPropriete, 0 beyond the table); the load's result.
inline constexpr int kNB_NOM_PROPRIETE = 48;
extern const unsigned int gnTabIDNomPropriete[kNB_NOM_PROPRIETE];
bool RemplitNomPropriete(CTString& strNom, int nNumero);

}  // namespace vj
