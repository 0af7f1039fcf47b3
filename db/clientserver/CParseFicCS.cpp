// The server's list of the data files of a directory (CParseFicCS.h).
#include "db/clientserver/CParseFicCS.h"

#include <memory>

#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CQBClient.h"
#include "db/clientserver/CSerialiseClientServeur.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"
#include "db/tables/CTableDesc.h"
#include "util/buffers/CVJBuffer.h"
#include "util/errors/CXError.h"

namespace vj {

// Each entry holds one reference on its description and STEntree has no destructor to give it
// back, so the releases come before clear(), which alone would leak them. The cursor returns to 0
// with the entries, so pstSuivante starts at the first entry of the next list. An already empty
// list passes through unchanged.
void CParseFicCS::Vide() {
  for (STEntree& st : m_tab)
    if (st.pclDesc != nullptr) st.pclDesc->dwRelease();
  m_tab.clear();
  m_nCourant = 0;
}

// The list is emptied before anything is read, so a failed read never leaves the entries of an
// earlier reply. Only CXError is turned into a failure here; an exception of another type passes
// to the caller.
bool CParseFicCS::bLit(const IFoncSupported* piPeer, const u8* p, u64 n, u32 nOptions, CXError* pclErreur) {
  Vide();
  bool b = false;
  try {
    b = __bLit(piPeer, p, n, nOptions);
  } catch (const CXError&) {
    b = false;  // a damaged part: no list
  }
  if (b) return true;
  // __bLit can stop after some entries were added; this releases their descriptions too.
  Vide();
  if (pclErreur != nullptr) {
    pclErreur->SetUserError(&gstMyModuleInfo7, kQB_ERREUR_GPF);
    QBAddReferenceIE(pclErreur, 10, 70);
  }
  return false;
}

bool CParseFicCS::__bLit(const IFoncSupported* piPeer, const u8* p, u64 n, u32 nOptions) {
  CVJBuffer clPartie;
  if (p == nullptr || !CCorpsClientServeur::s_bLitPartie(p, n, 0, &clPartie)) return false;
  clPartie.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  if (clPartie.dwGetReste() < 4) return false;
  u32 nNombre = 0;
  clPartie >> nNombre;
  // The count is checked against what the part holds before anything is made.
  if (nNombre > clPartie.dwGetReste() / kTAILLE_ENTREE_MIN) return false;
  // With 9 bytes left after the count, 9 / 2 allows 4 entries: a count of 5 has already been
  // refused, so a damaged count cannot ask for a huge reservation.
  m_tab.reserve(nNombre);
  for (u32 i = 0; i < nNombre; ++i) {
    wchar_t* psz = nullptr;
    if (!CSerialiseClientServeur::bGetNullableString(piPeer, &clPartie, &psz)) return false;
    // Owns the text from here on, so it is freed on the early return, on an exception and at the
    // end of each turn.
    const std::unique_ptr<wchar_t[]> clNom(psz);
    CObjetLu cl = CSerialiseClientServeur::pclDeserializeObjectCS(&clPartie, piPeer, nOptions, nullptr);
    // Tested before emplace_back, so every entry added has a description.
    if (cl.pclGetTableDesc() == nullptr) return false;
    STEntree& st = m_tab.emplace_back();
    st.sChemin = psz != nullptr ? psz : L"";
    // The reference passes from cl to the entry, and Vide gives it back.
    st.pclDesc = cl.pclTakeTableDesc();
  }
  return clPartie.dwGetReste() == 0;
}

u32 CParseFicCS::s_dwRequete(CQBClient* pclClient, const wchar_t* pszRepertoire, const wchar_t* pszMotif,
                             bool bRecursif, CVJBuffer* pclReponse, CXError* pclErreur) {
  const CQBClient::CPair clPair(pclClient);
  CVJBuffer clCorps;
  CSerialiseClientServeur::SetNullableString(&clPair, &clCorps, pszRepertoire);
  CSerialiseClientServeur::SetNullableString(&clPair, &clCorps, pszMotif);
  clCorps << static_cast<u8>(bRecursif ? 1 : 0);
  return pclClient->vdwRequete(kREQUETE, clCorps, pclReponse, pclErreur);
}

// On false the part already holds the count and perhaps some entries, so it is not a complete
// list.
bool CParseFicCS::s_bEcrit(const IFoncSupported* piPeer, const std::vector<STEntree>& tab, u32 nOptions,
                           CVJBuffer* pclPartie) {
  *pclPartie << static_cast<u32>(tab.size());
  for (const STEntree& st : tab) {
    // An empty path is sent as an empty string, not as a null one, because c_str() never gives
    // null.
    CSerialiseClientServeur::SetNullableString(piPeer, pclPartie, st.sChemin.c_str());
    if (st.pclDesc == nullptr || !st.pclDesc->bSerializeCS(pclPartie, piPeer, nOptions)) return false;
  }
  return true;
}

}  // namespace vj
