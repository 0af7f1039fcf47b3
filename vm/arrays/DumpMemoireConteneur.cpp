// Memory dumps of associative arrays, queues, stacks and lists: the value
// is declared as one zone (kind kZONE_CONTENEUR) whose size is the element
// size times the count, then each element, in the value's order, with the
// element type under the name "name[n]" (n from 1), recorded as used by
// the zone. An associative array walks its entries in block order (under
// its lock when synchronised); a container walks its elements under its
// mutex.
#include <cstdio>
#include <mutex>
#include <string>

#include "vm/arrays/CKLFilePile.h"
#include "vm/arrays/CKLListe.h"
#include "vm/arrays/CObjetAssociatif.h"
#include "vm/startup/CDumpMemoire.h"

namespace vj {

namespace {

// "name[n]".
std::wstring sNomElement(const wchar_t* pszNom, int n) {
  std::wstring s = pszNom != nullptr ? pszNom : L"";
  wchar_t sz[16];
  std::swprintf(sz, sizeof sz / sizeof sz[0], L"[%d]", n);
  return s + sz;
}

void DeclareElement(CDumpMemoire& clDump, const void* pZone, const unsigned char* pby, const CTypeCommun& clType,
                    const wchar_t* pszNom, int n) {
  const std::wstring s = sNomElement(pszNom, n);
  void* p = clDump.pDeclareMemoire(pby, clType, s.c_str());
  clDump.DeclareUtilisation(pZone, p, 0);
}

}  // namespace

void* CObjetAssociatif::pDumpMemoire_USC(const wchar_t* pszNom, CDumpMemoire& clDump) {
  // Read under the array's own lock when it is synchronised.
  XISectionCritiqueRelease clSection;
  s_eValideAcces(this, 0, clSection, clDump.pclGetVM(), nullptr);
  void* pZone = clDump.pDeclareMemoire(this, kZONE_CONTENEUR,
                                       static_cast<u64>(m_nTailleValeur) * static_cast<u64>(m_nNbElement), pszNom, 0);
  int i = 0;
  for (int n = 0; n < m_nNbPret; ++n) {
    if (__pstEntete(n)->nPrecedentChaine == kLIBRE) continue;
    DeclareElement(clDump, this, pbyGetValeur(n), clGetTypeElement(), pszNom, ++i);
  }
  return pZone;
}

void* CObjetConteneur::vpDumpMemoire(const wchar_t* pszNom, CDumpMemoire& clDump) {
  return clDump.pDeclareMemoire(this, CObjetAssociatif::kZONE_CONTENEUR, 0, pszNom, eGetGenre());
}

void* CKLFilePile::vpDumpMemoire(const wchar_t* pszNom, CDumpMemoire& clDump) {
  std::lock_guard<std::recursive_mutex> clVerrou(m_clMutex);
  void* pZone = clDump.pDeclareMemoire(this, CObjetAssociatif::kZONE_CONTENEUR,
                                       static_cast<u64>(m_nTailleElement) * static_cast<u64>(m_nNbElement), pszNom,
                                       eGetGenre());
  int i = 0;
  for (CKLNoeudFilePile* p = m_pclTete; p != nullptr; p = p->pclSuivant) {
    DeclareElement(clDump, this, p->pbyValeur(), clGetTypeElement(), pszNom, ++i);
  }
  return pZone;
}

void* CKLListe::vpDumpMemoire(const wchar_t* pszNom, CDumpMemoire& clDump) {
  std::lock_guard<std::recursive_mutex> clVerrou(m_clMutex);
  void* pZone = clDump.pDeclareMemoire(this, CObjetAssociatif::kZONE_CONTENEUR,
                                       static_cast<u64>(m_nTailleElement) * static_cast<u64>(m_nNbElement), pszNom,
                                       eGetGenre());
  int i = 0;
  for (CKLNoeudListe* p = m_pclTete; p != nullptr; p = p->pclSuivant) {
    DeclareElement(clDump, this, p->pbyValeur(), clGetTypeElement(), pszNom, ++i);
  }
  return pZone;
}

}  // namespace vj
