/*
 * Makes the reflection objects of type definitions and lets them answer for the definition they
 * hold, or for none. The definition pointer is held in two ways: borrowed when the object is built
 * for a type, which must call vDetache before it ends, and counted when a copy brings it in.
 * m_bReference tells the two apart, and __Prend and vDetache change it together with the pointer.
 * An empty object stays usable: its name is an empty text, its type word 0, its enumeration and
 * combination null.
 */
#include "vm/objects/CObjetDefinitionType.h"

#include "util/any/CAny.h"
#include "include/CCtxInfo.h"
#include "vm/Source/CVM.h"
#include "vm/objects/CObjetDefinitionTypeKL.h"
#include "vm/classes/CManagerTypeExterne.h"
#include "vm/objects/ICDefinitionType.h"
#include "vm/types/CCombinaisonExec.h"
#include "vm/types/CEnumerationExec.h"
#include "vm/types/CTypeExterne.h"

namespace vj {

namespace {
constexpr int kMODE_UNICODE = 3;
constexpr u16 kTYPE_TEXTE = 16;
}  // namespace

// Null selects CObjetDefinitionTypeKL. The pointer is read without synchronisation, so it must be
// in place before other threads create objects.
CObjetDefinitionType::PFN_pclCree CObjetDefinitionType::ms_pfnCree = nullptr;
ITypeDescription* CObjetDefinitionTypeKL::ms_piType = nullptr;

CObjetDefinitionType* CObjetDefinitionType::s_pclCree(ICDefinitionType* pclDefinition) {
  if (ms_pfnCree != nullptr) return ms_pfnCree(pclDefinition);
  return new CObjetDefinitionTypeKL(pclDefinition);
}

CObjetDefinitionType* CObjetDefinitionType::s_pclGetOuCree(std::atomic<CObjetDefinitionType*>& rclGarde,
                                                           ICDefinitionType* pclDefinition) {
  // The acquire load pairs with the exchange below, so an object found here is seen fully built.
  CObjetDefinitionType* pcl = rclGarde.load(std::memory_order_acquire);
  if (pcl != nullptr) return pcl;
  CObjetDefinitionType* pclNouveau = s_pclCree(pclDefinition);
  if (pclNouveau == nullptr) return nullptr;
  // A failed exchange loads the stored pointer into pcl. If threads A and B both read null and A
  // stores first, B's exchange fails, pcl becomes A's object, and B's own goes from count 1 to 0.
  if (rclGarde.compare_exchange_strong(pcl, pclNouveau, std::memory_order_acq_rel)) return pclNouveau;
  pclNouveau->vDetache();
  pclNouveau->vRelease();
  return pcl;
}

// Goes through the same factory, so an installed one must accept a null definition.
CObjetDefinitionType* CObjetDefinitionType::s_pclCreeObjet(CCtxInfo*, CXError*) { return s_pclCree(nullptr); }

bool CObjetDefinitionType::s_bMemeDefinition(CObjetDefinitionType* pcl1, CObjetDefinitionType* pcl2) {
  // Two null pointers are equal, a null and an object are not; two empty objects are equal, since
  // both hold a null definition.
  if (pcl1 == nullptr || pcl2 == nullptr) return pcl1 == pcl2;
  ICDefinitionType* p1 = pcl1->vpiGetDefinition();
  ICDefinitionType* p2 = pcl2->vpiGetDefinition();
  const bool b = p1 == p2;
  if (p1 != nullptr) p1->vReleaseType();
  if (p2 != nullptr) p2->vReleaseType();
  return b;
}

// ---- The machine's own form ---------------------------------------------------------------------------------

CObjetDefinitionTypeKL::CObjetDefinitionTypeKL(ICDefinitionType* pclDefinition) : m_pclDefinition(pclDefinition) {}

CObjetDefinitionTypeKL::~CObjetDefinitionTypeKL() { __Prend(nullptr); }

void CObjetDefinitionTypeKL::__Prend(ICDefinitionType* pclDefinition) {
  // Taken before the old one is released: if both are the same definition, releasing first could
  // drop its last reference.
  if (pclDefinition != nullptr) pclDefinition->vAddRefType();
  ICDefinitionType* pclAncienne = m_bReference ? m_pclDefinition : nullptr;
  m_pclDefinition = pclDefinition;
  m_bReference = pclDefinition != nullptr;
  if (pclAncienne != nullptr) pclAncienne->vReleaseType();
}

void CObjetDefinitionTypeKL::vDetache() {
  // The ending type's definition: forgotten (the type's own object holds
  // no reference on it).
  if (m_bReference && m_pclDefinition != nullptr) m_pclDefinition->vReleaseType();
  m_pclDefinition = nullptr;
  m_bReference = false;
}

const wchar_t* CObjetDefinitionTypeKL::vpszGetNom() {
  const wchar_t* psz = m_pclDefinition != nullptr ? m_pclDefinition->vpszGetNom() : nullptr;
  return psz != nullptr ? psz : L"";
}

ICDefinitionType* CObjetDefinitionTypeKL::vpiGetDefinition() {
  if (m_pclDefinition != nullptr) m_pclDefinition->vAddRefType();
  return m_pclDefinition;
}

void CObjetDefinitionTypeKL::RAZObjet(CCtxInfo*, CXError*) { __Prend(nullptr); }

void CObjetDefinitionTypeKL::CopieObjet(CCtxInfo*, CXError*, CObjetDefinitionType* pclSource) {
  // This temporary reference keeps the definition alive until __Prend has added its own. A null
  // source leaves this object empty.
  ICDefinitionType* pcl = pclSource != nullptr ? pclSource->vpiGetDefinition() : nullptr;
  __Prend(pcl);
  if (pcl != nullptr) pcl->vReleaseType();
}

void CObjetDefinitionTypeKL::vCopie(CCtxInfo* pclCtx, CXError* pclErreur, IObjetComposante* piSource) {
  // A source of another kind casts to null, so the copy empties this object.
  auto* pclSource = dynamic_cast<CObjetDefinitionType*>(piSource);
  CopieObjet(pclCtx, pclErreur, pclSource);
}

int CObjetDefinitionTypeKL::vwGetType() {
  return m_pclDefinition != nullptr ? m_pclDefinition->vnGetTypeKelvish(kMODE_UNICODE) : 0;
}

int CObjetDefinitionTypeKL::GetType(CCtxInfo* pclCtx, CXError*) {
  if (m_pclDefinition == nullptr) return 0;
  // Without a context or a machine the mode falls back to 3, and the answer is that of vwGetType.
  auto* pclVM = pclCtx != nullptr ? static_cast<CVM*>(pclCtx->piGetVM()) : nullptr;
  const int eMode = pclVM != nullptr ? pclVM->veGetCompatAnsiUnicode() : kMODE_UNICODE;
  return m_pclDefinition->vnGetTypeKelvish(static_cast<signed char>(eMode));
}

unsigned int CObjetDefinitionTypeKL::veCompareGenerique(const CAny& clValeur, signed char& bEgal, CXError*) {
  // The mask clears bit 8, so 16 (0x0010) and 272 (0x0110) both pass as text. For another type
  // bEgal keeps its former value.
  if ((clValeur.nGetType() & 0xFEFF) != kTYPE_TEXTE) return kVE_NON_OFFERT;
  CXYString<wchar_t> s;
  clValeur.__nFillString(&s, nullptr);
  bEgal = m_pclDefinition != nullptr && m_pclDefinition->vbCompareNom(s.pszGet()) ? 1 : 0;
  return 0;
}

IEnumerationVM* CObjetDefinitionTypeKL::vpiAlloueEnumeration() {
  CEnumerationExec* pcl = m_pclDefinition != nullptr ? m_pclDefinition->vpclGetCEnumerationExec() : nullptr;
  return pcl != nullptr ? CManagerTypeExterne::s_pclGetEnumerationExterne(pcl) : nullptr;
}

ICombinaisonVM* CObjetDefinitionTypeKL::vpiAlloueCombinaison() {
  CCombinaisonExec* pcl = m_pclDefinition != nullptr ? m_pclDefinition->vpclGetCCombinaisonExec() : nullptr;
  return pcl != nullptr ? CManagerTypeExterne::s_pclGetCombinaisonExterne(pcl) : nullptr;
}

bool CObjetDefinitionTypeKL::vbEgaliteObjet(IObjetBase* piAutre) {
  // The component face comes with one reference, held through the comparison and given back below.
  IObjetComposante* pi = piAutre != nullptr ? piAutre->vpiGetIObjetComposante() : nullptr;
  if (pi == nullptr) return false;
  auto* pclAutre = dynamic_cast<CObjetDefinitionType*>(pi);
  const bool b = pclAutre != nullptr && s_bMemeDefinition(this, pclAutre);
  pi->vRelease();
  return b;
}

}  // namespace vj
