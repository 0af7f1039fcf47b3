// The database elements the language's keywords designate, made by the
// machine's database context: the file of the running trigger, the data
// source of the current element, and the items of a data-source variable.
#include <cwchar>

#include "include/IObjetAPCode.h"
#include "include/IQBContextExtended.h"
#include "include/IQBItemData.h"
#include "util/errors/CXError.h"
#include "util/strings/CXYString.h"
#include "vm/Source/CVM.h"
#include "vm/context/CContexteQB.h"
#include "vm/context/CElementQB.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CParametreAny.h"
#include "vm/objects/CRubrique.h"
#include "vm/variables/CVariable.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {
constexpr unsigned long kTYPE_REQUETE = 5;  // the project's kind of a query

bool bVide(const wchar_t* psz) { return psz == nullptr || *psz == L'\0'; }
}  // namespace

CGeneriqueObjet* CExecContexteQB::pclGetMonFichier(CXError* pclErreur) {
  const wchar_t* pszFichier = m_piContexte != nullptr ? m_piContexte->pszGetTriggerFileName() : nullptr;
  if (bVide(pszFichier)) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_MON_FICHIER);
    return nullptr;
  }
  return new CElementQB(pszFichier, CElementQB::kGENRE_FICHIER, this);
}

CGeneriqueObjet* CExecContexteQB::pclGetMaSource(CVM* pclVM, CXError* pclErreur) {
  // The current element: the object whose code runs, else the machine's
  // element.
  IObjetAPCode* piElement = nullptr;
  if (pclVM != nullptr) {
    piElement = pclVM->piGetObjetAPCode() != nullptr ? pclVM->piGetObjetAPCode() : pclVM->piGetObjetElement();
  }
  if (piElement == nullptr) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_MA_SOURCE_SANS_ELEMENT);
    return nullptr;
  }
  const wchar_t* pszSource = piElement->vpszGetNomSource();
  if (bVide(pszSource)) {
    const wchar_t* pszElement = piElement->vpszGetNom();
    if (pclErreur != nullptr) {
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_MA_SOURCE_VIDE, pszElement != nullptr ? pszElement : L"");
    }
    return nullptr;
  }
  // The name survives what the lookups below may run.
  const CXYString<wchar_t> sSource(pszSource);
  const int eType = eGetObjectType(sSource.pszGet(), pclVM);
  if (eType != -1) return new CMaSourceQB(sSource.pszGet(), static_cast<eQBOBJECTTYPE>(eType), this);
  // Not a database object: a control of that name, else a query named so
  // by the project.
  CXPtr_vRelease<CGeneriqueObjet> clChamp;
  switch (pclVM->veGetChamp(clChamp, sSource.pszGet(), 0)) {
    case 0:
      return clChamp.pDetache();
    case 2:
      if (pclErreur != nullptr && pclErreur != pclVM->pclGetErreur()) pclErreur->Copy(pclVM->pclGetErreur());
      return nullptr;
    default:
      break;
  }
  if (pclVM->dwGetType(sSource.pszGet()) == kTYPE_REQUETE) {
    return new CParametreRequete(sSource.pszGet(), nullptr, this);
  }
  if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_MA_SOURCE_INCONNUE, sSource.pszGet());
  return nullptr;
}

CGeneriqueObjet* CExecContexteQB::pclGetRubriqueSDD(CGeneriqueObjet* pclSource, const wchar_t* pszRubrique,
                                                     CVM* pclVM, CXError* pclErreur) {
  auto* pclVariable = dynamic_cast<CVariable*>(pclSource);
  CXYString<wchar_t> sSource;
  if (pclVariable != nullptr) pclVariable->GetNomSource(sSource);
  const wchar_t* pszSource = sSource.pszGet() != nullptr ? sSource.pszGet() : L"";
  if (m_piContexte == nullptr) return nullptr;
  IQBItemData* piRubrique = nullptr;
  switch (eGetRubrique(pszSource, pszRubrique, &piRubrique, pclVM, pclErreur)) {
    case 0: {
      auto* pcl = new CRubriqueSDD(piRubrique, pclVariable, pszSource, pszRubrique, this);
      piRubrique->nExternalRelease();  // the item holds its own
      return pcl;
    }
    case 1:
      // Not an item: a parameter of the query the variable designates.
      return new CParametreRequete(pszSource, pszRubrique, this);
    default:
      return nullptr;  // the error copied by eGetRubrique
  }
}

}  // namespace vj
