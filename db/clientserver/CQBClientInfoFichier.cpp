// The size of a data file's files asked of the server.
#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CQBClient.h"
#include "db/clientserver/CSerialiseClientServeur.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "util/errors/CXError.h"

namespace vj {

bool CQBClient::s_bLitTailleReponse(const u8* p, u64 n, i64* pllTaille) {
  *pllTaille = 0;
  CVJBuffer clPartie;
  if (p == nullptr || !CCorpsClientServeur::s_bLitPartie(p, n, 0, &clPartie) || clPartie.dwGetSize() < 8) return false;
  const u8* q = clPartie.pGetBuffer();
  u64 qw = 0;
  for (int i = 7; i >= 0; --i) qw = (qw << 8) | q[i];
  *pllTaille = static_cast<i64>(qw);
  return true;
}

u32 CQBClient::dwHInfoFichier(const CNAQBConnectionDescription*, const wchar_t* pszChemin, u32 nQuoi,
                              i64* pllTaille, CXError* pclErreur) {
  *pllTaille = 0;
  CVJBuffer clCorps;
  const CPair clPair(this);
  CSerialiseClientServeur::SetNullableString(&clPair, &clCorps, pszChemin);
  s_Ajoute32(&clCorps, nQuoi);
  CVJBuffer clReponse;
  const u32 dw = vdwRequete(kREQUETE_INFO_FICHIER, clCorps, &clReponse, pclErreur);
  if (dw != kSTATUT_SUCCES) return dw;
  if (s_bLitTailleReponse(clReponse.pGetBuffer(), clReponse.dwGetSize(), pllTaille)) return dw;
  if (pclErreur != nullptr) {
    pclErreur->SetUserError(&gstMyModuleInfo7, kQB_ERREUR_GPF);
    QBAddReferenceIE(pclErreur, 10, 60);
  }
  return kSTATUT_AUCUNE_REPONSE;
}

}  // namespace vj
