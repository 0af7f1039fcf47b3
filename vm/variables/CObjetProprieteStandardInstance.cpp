/*
 * Serves the class name of an instance as if it were a value of its own. bInitialise records the
 * slot's instance once and takes a weak reference on it; a push then reads the name through the
 * value services, and the destructor gives the reference back. A copy names the same instance and
 * holds a weak reference of its own, so the two can end in either order.
 */
#include "vm/variables/CObjetProprieteStandardInstance.h"

#include "util/errors/CXError.h"
#include "util/strings/CXYString.h"
#include "util/strings/CodePages.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/module/ErrorDef0.h"
#include "vm/types/CServicesValeur.h"
#include "vm/variables/CInstanceClasse.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {
constexpr int kPROPRIETE_CLASSE = 21;
constexpr u16 kTYPE_INSTANCE = 37;
// The state flags of an instance that it cannot be used with: its
// destructor has finished (0x02), an error instance (0x04).
constexpr int kETAT_FIN = 0x06;
}  // namespace

CObjetProprieteStandardInstance::CObjetProprieteStandardInstance(const CObjetProprieteStandardInstance& cl)
    : CObjetAvecProprieteStandard(cl), m_pclInstance(cl.m_pclInstance) {
  if (m_pclInstance != nullptr) m_pclInstance->AjouteReferenceFaible();
}

CObjetProprieteStandardInstance::~CObjetProprieteStandardInstance() {
  if (m_pclInstance != nullptr) m_pclInstance->LibereReferenceFaible();
}

bool CObjetProprieteStandardInstance::bInitialise(CSLevel* pclNiveau, int nPropriete, CXError* pclErreur) {
  // The refusal comes before any field changes: a second recording would overwrite the pointer,
  // and the weak reference taken for it would not be given back.
  if (m_nPropriete != kPROPRIETE_AUCUNE) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_PROPRIETE_DEJA);
    return false;
  }
  m_nPropriete = nPropriete;
  m_pclInstance = static_cast<CInstanceClasse*>(pclNiveau->pGetPointeur());
  if (m_pclInstance != nullptr) m_pclInstance->AjouteReferenceFaible();
  return true;
}

unsigned short CObjetProprieteStandardInstance::vwGetFullType(CVM* pclVM) {
  if (m_nPropriete != kPROPRIETE_CLASSE) return 0;
  return pclVM != nullptr && CVM::s_bModeAnsi(pclVM) ? 19 : 16;
}

bool CObjetProprieteStandardInstance::vbEmpile(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int) {
  if (m_nPropriete != kPROPRIETE_CLASSE) {
    CVM::s_ProprieteInterdite(pclErreur, m_nPropriete, CTypeCommun(kTYPE_INSTANCE));
    return false;
  }
  const wchar_t* psz = nullptr;
  // With state 0x02 the mask gives 0x02 and the name stays null; with neither bit set it gives 0
  // and the name is read.
  if (m_pclInstance != nullptr && (gpclServicesValeur->veGetEtatInstance(m_pclInstance) & kETAT_FIN) == 0) {
    psz = gpclServicesValeur->vpszGetNomClasseObjet(kTYPE_INSTANCE, m_pclInstance);
  }
  // A null name is pushed too, so an ended instance makes the read succeed rather than fail.
  pclNiveau->Push_CodePage(psz, CVM::s_bModeAnsi(pclVM), kCodePageWindows1252);
  return true;
}

bool CObjetProprieteStandardInstance::vbAffecte(CSLevel*, CVM*, CXError* pclErreur, int) {
  CVM::s_ProprieteInterdite(pclErreur, m_nPropriete, CTypeCommun(kTYPE_INSTANCE));
  return false;
}

CGeneriqueObjet* CObjetProprieteStandardInstance::vpiCopie() { return new CObjetProprieteStandardInstance(*this); }

}  // namespace vj
