/*
 * Carries what a parallel task needs to run: a delegate to execute and its parameter values,
 * delivered as an array of stack slots. CObjetDescriptionTacheParallele converts its stored values
 * into a new array at each request, so it can be asked again. CParametreValeurMultiple instead
 * takes over an existing slot array and can hand it out once.
 */
#include "vm/objects/CObjetDescriptionTacheParallele.h"

#include "util/any/CAny.h"
#include "include/CCtxInfo.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/code/CDelegue.h"
#include "vm/code/CObjetProcedure.h"
#include "vm/types/CTypeCommun.h"

namespace vj {

namespace {
CVM* pclMachine(CCtxInfo* pclCtx) { return pclCtx != nullptr ? static_cast<CVM*>(pclCtx->piGetVM()) : nullptr; }
}  // namespace

CObjetDescriptionTacheParallele::CObjetDescriptionTacheParallele() {
  m_pclParametres = new CObjetTableau(CObjetTableau::ARRAY_VARIANT);
  m_pclParametres->vAddRef();
  m_pclParametres->SetTypeElement(CTypeCommun::TypeANY);
  m_pclParametres->SetModeAgrandissement(1);
  // The array starts with one dimension of 0 elements, so a task without parameters builds no
  // slots.
  const int an[1] = {0};
  m_pclParametres->bAllocDynamique(1, an, CObjetTableau::ARRAY_VARIANT, nullptr, 1, nullptr, nullptr);
}

CObjetDescriptionTacheParallele::~CObjetDescriptionTacheParallele() {
  if (m_pclTraitement != nullptr) m_pclTraitement->Release();
  if (m_pclParametres != nullptr) m_pclParametres->vRelease();
}

CObjetDescriptionTacheParallele* CObjetDescriptionTacheParallele::s_pclCreeObjet(CCtxInfo*, CXError*) {
  return new CObjetDescriptionTacheParallele();
}

bool CObjetDescriptionTacheParallele::__bSetProcedure(CObjetProcedure* pclProcedure, CXError* pclErreur) {
  // The old delegate goes first, so a failed lookup leaves the task with none. A null procedure
  // just clears it and counts as success.
  if (m_pclTraitement != nullptr) m_pclTraitement->Release();
  m_pclTraitement = nullptr;
  if (pclProcedure == nullptr) return true;
  CDelegue* pclTraitement = pclProcedure->pclGetTraitementUnique(pclErreur);
  if (pclTraitement == nullptr) return false;
  pclTraitement->AddRef();
  m_pclTraitement = pclTraitement;
  return true;
}

CObjetProcedure* CObjetDescriptionTacheParallele::GetProcedure(CCtxInfo*, CXError*) {
  if (m_pclTraitement == nullptr) return nullptr;
  // Each call makes a new procedure object on the same delegate; the caller receives it.
  auto* pcl = new CObjetProcedure(0);
  pcl->SetTraitement(m_pclTraitement, nullptr);
  return pcl;
}

int CObjetDescriptionTacheParallele::vnConstruitParametreValeur(CSLevel*& pclTableau, CVM*, CXError* pclErreur) {
  pclTableau = nullptr;
  const int n = m_pclParametres != nullptr ? m_pclParametres->nGetNbElement() : 0;
  if (n <= 0) return 0;
  pclTableau = new CSLevel[static_cast<std::size_t>(n)];
  for (int i = 0; i < n; ++i) {
    const auto* pclValeur = reinterpret_cast<const CAny*>(m_pclParametres->pbyGetAdresseStructure(i));
    // On -1 pclTableau still points to the new array. With 3 values and a failure on the second,
    // slot 0 is converted and all 3 slots are allocated.
    if (!pclTableau[i].bConvertTypeANY(pclValeur, pclErreur)) return -1;
  }
  return n;
}

void CObjetDescriptionTacheParallele::vReleaseContexte(CCtxInfo* pclCtx) {
  // A count of 1 means the release below destroys the object. The values are removed now because
  // the destructor has no context from which to get the machine.
  if (nGetCompteur() == 1 && m_pclParametres != nullptr) {
    m_pclParametres->bSupprimeTout(false, pclMachine(pclCtx), nullptr);
  }
  // Must stay last, as it may delete this object.
  vRelease();
}

// ---- The values of a multi-value slot ------------------------------------------------------------------------

CParametreValeurMultiple::CParametreValeurMultiple(CSLevel& clNiveau) {
  const u16 w = clNiveau.wGetTypeMasque();
  // Another type of slot is left untouched.
  if (w != CSLevel::kTYPE_MULTI_VALEUR && w != CSLevel::kTYPE_MULTI_TYPE) return;
  m_tabNiveau = static_cast<CSLevel*>(clNiveau.pGetPointeur());
  // The count is read before the slot is cleared below, and a null array forces it to 0.
  m_nNiveau = m_tabNiveau != nullptr ? clNiveau.Lit<int>(CSLevel::kOFFSET_MOT1) : 0;
  // The slot is left empty: its slots are ours now.
  clNiveau.SetTypeSimple(0, false);
  clNiveau.SetPointeur(nullptr);
  clNiveau.Ecrit<int>(0, CSLevel::kOFFSET_MOT1);
}

CParametreValeurMultiple::~CParametreValeurMultiple() {
  if (m_tabNiveau != nullptr) {
    // Reached only when the array was not handed out; each slot is purged before the array itself
    // is freed.
    for (int i = 0; i < m_nNiveau; ++i) m_tabNiveau[i].PurgeEtVide(nullptr);
    delete[] m_tabNiveau;
  }
}

int CParametreValeurMultiple::vnConstruitParametreValeur(CSLevel*& pclTableau, CVM*, CXError*) {
  pclTableau = m_tabNiveau;
  const int n = m_nNiveau;
  // Ownership passes to the caller, so the destructor no longer frees the array. With 3 slots, the
  // first call returns 3 and a second returns 0 with a null array.
  m_tabNiveau = nullptr;
  m_nNiveau = 0;
  return n;
}

}  // namespace vj
