#include "db/clientserver/CQBClient.h"

#include "db/clientserver/CSerialiseClientServeur.h"

namespace vj {

bool CQBClient::SetDataAccessParameter(const CNAQBConnectionDescription*, u32 nIdContexte, const wchar_t* pszNom,
                                       int eKind, const CVJBuffer& clCorps) {
  CVJBuffer cl;
  u8 ab[4];
  for (int i = 0; i < 4; ++i) ab[i] = static_cast<u8>(nIdContexte >> (8 * i));
  cl.Set(ab, 4);
  CSerialiseClientServeur::SetNullableString(nullptr, &cl, pszNom);
  const u32 w = static_cast<u32>(eKind);
  for (int i = 0; i < 4; ++i) ab[i] = static_cast<u8>(w >> (8 * i));
  cl.Set(ab, 4);
  if (clCorps.dwGetSize() != 0) cl.Set(clCorps.pGetBuffer(), static_cast<unsigned long>(clCorps.dwGetSize()));
  return vbEnvoieRequete(kREQUETE_PARAMETRE_ACCES, cl);
}

}  // namespace vj
