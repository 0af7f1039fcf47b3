// The property table of the language: for each property number below 140
// and each kind of object (0 data access, 1 item of an open file, 2 link
// of an open file, 3 table description, 4 item of a description, 5 link of
// a description, 6 and 7 connection description, 8 and 9 none), a getter
// and a setter; a fallback row serves every number from 140 up. An empty
// cell of a column holds its kind's invalid getter and setter; the kinds
// 8 and 9 hold nothing and answer false.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

class CAny;
class CXError;

using PFNGetPropriete = bool (*)(void* pObjet, int nIndice, CAny* pclValeur, CXError* pclErreur);
using PFNSetPropriete = bool (*)(void* pObjet, int nIndice, const CAny* pclValeur, CXError* pclErreur);

struct STPropriete {
  PFNGetPropriete pfnGet = nullptr;
  PFNSetPropriete pfnSet = nullptr;
};

inline constexpr int kNB_PROPRIETES = 140;
inline constexpr int kNB_GENRES_OBJET = 10;

// The cell of a number (taken unsigned) and kind; null for a kind out of
// range.
const STPropriete* pstGetPropriete(int nPropriete, int eGenre);

// The cell's function called; false without one.
bool PROP_bGetProperty(void* pObjet, int nIndice, int eGenre, int nPropriete, CAny* pclValeur, CXError* pclErreur);
bool PROP_bSetProperty(void* pObjet, int nIndice, int eGenre, int nPropriete, const CAny* pclValeur,
                       CXError* pclErreur);

// The type of an access on a connection of the provider: its table's, or
// its query's; 58 for an unknown provider.
int nPropTypeParFournisseur(int eProvider, bool bRequete);

}  // namespace vj
