/*
 * Gives a class instance held by reference the behaviour of a generic value object: naming,
 * comparing, pushing, copying out and opening a property path. The methods work directly on the
 * inherited holder and keep no state of their own, so what they answer depends on the instance and
 * class held at that moment.
 */
#include "vm/objects/CObjetInstanceBase.h"

#include "include/CNomStandard.h"
#include "vm/Source/VMstack.h"
#include "vm/classes/CKLClass.h"
#include "vm/classes/CObjetClasse.h"
#include "vm/objects/CGeneriqueAccesPropriete.h"

namespace vj {

CObjetInstanceBase::~CObjetInstanceBase() { bLibereReferenceInstance(nullptr); }

const wchar_t* CObjetInstanceBase::vpszGetNomClasse() {
  const CBaseTypeStructure* pcl = pclGetClasse();
  const auto* pclClasse = dynamic_cast<const CKLCommunClass*>(pcl);
  return pclClasse != nullptr ? pclClasse->clGetNom().pszGet() : L"";
}

// Identity, not content: two instances with equal members still differ. The class object obtained
// from the other side carries a reference that must be given back once its instance pointer has
// been compared.
bool CObjetInstanceBase::vbEgaliteObjet(IObjetBase* piAutre) {
  CObjetClasse* pclAutre = piAutre != nullptr ? piAutre->vpclGetCObjetClasse() : nullptr;
  if (pclAutre == nullptr) return false;
  const bool b = pclAutre->pclGetInstance() == pclGetInstance();
  pclAutre->vRelease();
  return b;
}

bool CObjetInstanceBase::vbEmpile(CSLevel* pclNiveau, CVM*, CXError*, int) { return vbEmpileDirect(pclNiveau); }

bool CObjetInstanceBase::vbEmpileDirect(CSLevel* pclNiveau) {
  if (pclNiveau == nullptr) return false;
  pclNiveau->EmpileObjetUtilisateur(*this);
  return true;
}

bool CObjetInstanceBase::vbCreeInstance(CManipuleInstance& clInstance, CVM*, CXError*) {
  clInstance = *this;
  return true;
}

CGeneriqueAccesPropriete* CObjetInstanceBase::vpclConstruitPropriete(const CNomStandard& clNom,
                                                                     EOperateurPropriete eOperateur, CVM* pclVM,
                                                                     CXError* pclErreur) {
  // Tested before the class is looked up, so an unusable instance yields null with the error
  // object already passed to the check.
  if (!bInstanceUtilisateurAlloue(pclErreur)) return nullptr;
  auto* pclClasse = dynamic_cast<CKLClass*>(pclGetClasse());
  return pclClasse != nullptr ? pclClasse->pclConstruitPropriete(clNom, eOperateur, pclVM, pclErreur) : nullptr;
}

}  // namespace vj
