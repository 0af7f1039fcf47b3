// The array object as a whole: automatic arrays made from a declaration,
// arrays of component objects, the collection view, the memory dump and
// the hand-over to a serialiser.
#include <cstdio>
#include <string>

#include "util/errors/CXError.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/Source/CVM.h"
#include "vm/module/ErrorDef0.h"
#include "vm/serialise/CSerialise.h"
#include "vm/startup/CDumpMemoire.h"

namespace vj {

namespace {
constexpr int kZONE_TABLEAU = 16;
constexpr int kOPTION_ZONE_TABLEAU = 4;
constexpr u16 kTYPE_OBJET_COMPOSANTE = 111;
}  // namespace

// The new array takes this one's element type and dimensions but storage of its own, so this
// object serves as the declaration. Null when it has no dimension or the allocation fails.
CObjetTableau* CObjetTableau::pclAlloueTableauAutomatique(const CListeAttributCommun* pclAttributs, CVM* pclVM,
                                                          CXError* pclErreur) const {
  if (nGetNbDim() < 1) return nullptr;
  auto* pcl = new CObjetTableau(ARRAY_EXPLICITE);
  pcl->Duplique(this);
  pcl->SetFlags(m_nFlags);
  // Taken before the allocation so that the failure path can give the object back with vRelease;
  // on success this same reference goes to the caller.
  pcl->vAddRef();
  if (!pcl->bAllocDynamique(nGetNbDim(), pnGetDims(), ARRAY_AUTOMATIQUE, pclAttributs, 1, pclVM, pclErreur)) {
    pcl->vRelease();
    return nullptr;
  }
  return pcl;
}

bool CObjetTableau::vbAlloueObjetComposante(ITypeDescription* /*piType*/, signed char /*bOption*/, int nNbDim,
                                            int* pnDim, IVM* piVM, CXError* pclErreur) {
  CVM* pclVM = dynamic_cast<CVM*>(piVM);
  // Stands in for the caller's dimensions when none are given: one dimension of 0, an empty array.
  // pnDim then points at it until the allocation below is done.
  int nUn = 0;
  if (pnDim == nullptr || nNbDim < 1) {
    nNbDim = 1;
    pnDim = &nUn;
  }
  // Tested before anything is released, so a refused count leaves the array as it was.
  if (nNbDim > kNB_DIM_MAX) return false;
  // The old elements go while the type still describes them; with the new type set first they
  // would be released as component objects.
  LibereTout_USC(pclVM);
  // Each element holds a component object; the type each must be of is
  // checked when the elements are read back (vnGetNbElementObjetComposante).
  vSetType(kTYPE_OBJET_COMPOSANTE);
  return bAllocDynamique(nNbDim, pnDim, ARRAY_EXPLICITE, nullptr, 1, pclVM, pclErreur);
}

// The view is the array itself, with one more reference that the caller must release. Arrays of
// another shape have no such view and give null.
CObjetTableau* CObjetTableau::pclGetCGeneriqueCollection() {
  if (nGetNbDim() != 1) return nullptr;
  vAddRef();
  return this;
}

void* CObjetTableau::pDumpMemoire_USC(const wchar_t* pszNom, CDumpMemoire& clDump) {
  if (pszNom == nullptr) pszNom = L"";
  // Negative counts or sizes are taken as 0. Three elements of 8 bytes declare a zone of 24.
  const u64 nTaille = static_cast<u64>(m_nNbElement > 0 ? m_nNbElement : 0) *
                      static_cast<u64>(nGetTailleElement() > 0 ? nGetTailleElement() : 0);
  void* pZone = clDump.pDeclareMemoire(this, kZONE_TABLEAU, nTaille, pszNom, kOPTION_ZONE_TABLEAU);
  // Without valid storage there is no element to visit, but the zone already declared is still
  // returned.
  if (m_wEtat != kETAT_VALIDE || m_pbyStockage == nullptr) return pZone;
  std::wstring sNom;
  for (int i = 0; i < m_nNbElement; ++i) {
    wchar_t sz[32];
    // Elements are numbered from 1 in storage order, whatever the shape: a 2 by 3 array named T
    // gives T[1] to T[6].
    std::swprintf(sz, sizeof sz / sizeof sz[0], L"[%d]", i + 1);
    sNom.assign(pszNom).append(sz);
    void* pElement = clDump.pDeclareMemoire(pbyGetAdresseStructure(i), clGetTypeElement(), sNom.c_str());
    // When no zone was returned, the array object itself is declared as the user of the element.
    clDump.DeclareUtilisation(pZone != nullptr ? pZone : this, pElement, 0);
  }
  return pZone;
}

bool CObjetTableau::bSerialise_USC(CSerialise* pclSerialise, int nOption) {
  return pclSerialise != nullptr && pclSerialise->vbSerialiseTableau(this, m_pbyStockage, nOption);
}

bool CObjetTableau::bDeserialise_USC(CSerialise* pclSerialise) {
  return pclSerialise != nullptr && pclSerialise->vbDeserialiseTableau(this);
}

u32 CObjetTableau::veSerialise_USC(CSerialise* pclSerialise, int nOption) {
  return bSerialise_USC(pclSerialise, nOption) ? kSOMME_OK : kSOMME_ECHEC;
}

u32 CObjetTableau::veDeserialise_USC(CSerialise* pclSerialise) {
  return bDeserialise_USC(pclSerialise) ? kSOMME_OK : kSOMME_ECHEC;
}

}  // namespace vj
