/*
 * Runs the declaration and termination code of a procedure collection and manages its global
 * variables. Name, library file and code are all reached through the description's element, so a
 * null description or element gives an empty name, no file and nothing to run. The end comes in
 * two forms: one runs code and then releases the variables through the machine, the other ends
 * them directly.
 */
#include "vm/code/CContexteCollectionProcedure.h"

#include <atomic>

#include "util/errors/CXError.h"
#include "vm/Source/CCodeAExecuter.h"
#include "vm/Source/CInfoProchainAppel.h"
#include "vm/Source/CVM.h"
#include "vm/code/CCodeBlocExec.h"
#include "vm/code/CCodeInfo.h"
#include "vm/context/CContexteClient.h"
#include "vm/context/CContexteExecution.h"
#include "vm/context/CElementExecution.h"
#include "vm/startup/CDumpBuffer.h"

#include "vm/startup/CDumpMemoire.h"

namespace vj {

namespace {

// A collection is a named element of kind 1.
constexpr auto kTYPE_COLLECTION = static_cast<CInstanceElement::EType>(1);

// The count is a plain u32 in a description that several threads share, so concurrent accesses
// must all go through this atomic view. Two live contexts on one description add 2.
std::atomic_ref<u32> clUtilisation(CDescriptionCollectionProcedure* p) { return std::atomic_ref<u32>(p->nMot2); }

}  // namespace

CContexteCollectionProcedure::CContexteCollectionProcedure(CDescriptionCollectionProcedure* pclDescription,
                                                           CVM* pclVM)
    : CInstanceElementNom(pclVM, kTYPE_COLLECTION), m_pclDescription(pclDescription) {
  if (m_pclDescription != nullptr) clUtilisation(m_pclDescription).fetch_add(1);
}

CContexteCollectionProcedure::~CContexteCollectionProcedure() {
  if (m_pclDescription != nullptr) clUtilisation(m_pclDescription).fetch_sub(1);
}

const wchar_t* CContexteCollectionProcedure::pszGetNom() const {
  const CElementExecution* p = m_pclDescription != nullptr ? m_pclDescription->pclElement : nullptr;
  return p != nullptr ? p->m_clNomLogique.pszGet() : L"";
}

void CContexteCollectionProcedure::vGetNomCompletElement(CTString* pclNom) {
  if (pclNom != nullptr) pclNom->Set(pszGetNom());
}

CFichierVJLContexte* CContexteCollectionProcedure::vpclGetFichierVJL() const {
  const CElementExecution* p = m_pclDescription != nullptr ? m_pclDescription->pclElement : nullptr;
  return p != nullptr ? p->m_pclFichierVJL : nullptr;
}

bool CContexteCollectionProcedure::_bExecuteTraitement(u32 nTraitement, CVM* pclVM, CXError* pclErreur) {
  const CElementExecution* pclElement = m_pclDescription != nullptr ? m_pclDescription->pclElement : nullptr;
  if (pclVM == nullptr || pclElement == nullptr || pclElement->m_pclContexte == nullptr) return true;
  CCodeInfo* pclInfo = pclElement->m_pclContexte->pclGetBlocCode()->__pclGetTraitement(pszGetNom(), nTraitement);
  // A code size of 0 alone does not mean there is nothing to run: a non-null pclGetTraitement()
  // still sends the treatment to the machine.
  if (pclInfo == nullptr || (pclInfo->m_dwTailleCode == 0 && pclInfo->pclGetTraitement() == nullptr)) return true;
  CInfoProchainAppel clInfo;
  CCodeAExecuter clCode;
  clCode.nIdElement = pclInfo->m_qwIdObjet;
  clCode.nTraitement = nTraitement;
  clCode.pclInfo = pclInfo;
  // The extra reference keeps the machine alive until Release, even if the code run drops another
  // one.
  pclVM->AddRef();
  const bool b = pclVM->bExecuteCodeInterne_AddRefRelease(clInfo, clCode, nullptr, pclErreur, 0, nullptr);
  pclVM->Release();
  return b;
}

bool CContexteCollectionProcedure::vbExecuteDeclaration(CVM* pclVM, CXError* pclErreur) {
  return _bExecuteTraitement(kTRAITEMENT_DECLARATION, pclVM, pclErreur);
}

bool CContexteCollectionProcedure::vbExecuteTerminaison(CVM* pclVM, CXError* pclErreur) {
  // A failed treatment returns before bLibereVariable, so the variables are not released on that
  // path.
  if (!_bExecuteTraitement(kTRAITEMENT_TERMINAISON, pclVM, pclErreur)) return false;
  if (pclVM != nullptr && !pclVM->bLibereVariable(this)) {
    // The caller may have passed the machine's own error object; it already holds the reason and
    // is not copied onto itself.
    if (pclErreur != nullptr && pclErreur != pclVM->pclGetErreur()) pclErreur->Copy(pclVM->pclGetErreur());
    return false;
  }
  return true;
}

void CContexteCollectionProcedure::vTermine(CVM* pclVM) {
  CGestVar::Termine(pclVM);
  CGestVar::Libere();
}

}  // namespace vj

namespace vj {

int CContexteCollectionProcedure::eSauveDumpDebogage(CDumpBuffer& clBuffer) {
  CElementExecution* pclElement = m_pclDescription != nullptr ? m_pclDescription->pclElement : nullptr;
  const unsigned int nSection = clBuffer.nDebutSection();
  clBuffer.SectionVide();
  const int e = CGestVar::eSauveDumpDebogage(clBuffer, pclElement);
  // On error this trailing section is left out, but FinSection still closes the outer one, so the
  // nesting stays balanced.
  if (e == 0) clBuffer.SectionVide();
  clBuffer.FinSection(nSection);
  return e;
}

void CContexteCollectionProcedure::DumpMemoire(CDumpMemoire& clDump) {
  CVM* pclVM = clDump.pclGetVM();
  // Without a machine the variables are still dumped, under a null owner.
  const void* pProprietaire = pclVM != nullptr ? static_cast<const void*>(pclVM->pGetContexteVM()) : nullptr;
  clDump.DumpVariable(pProprietaire, this, CDumpMemoire::kZONE_COLLECTION, pszGetNom());
}

}  // namespace vj
