// The machine's side of the instructions that name things on the stack (a
// window's global, an object's sub-element), and the existence and blank
// setting of controls that the language's functions ask through the
// user-interface components.
#include "include/IObjetAPCode.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CGeneriqueObjet.h"

namespace vj {

namespace {

constexpr int kCOMPOSANTE_IHM = 1;
constexpr int kCOMPOSANTE_ETAT = 21;
constexpr int kFONCTION_CHAMP_EXISTE = 129;
constexpr int kFONCTION_CHAMP_EXISTE_ETAT = 15;
constexpr int kFONCTION_CHAMP_SANS_ESPACE = 152;
constexpr int kSOUS_TYPE_INDIRECT = 2;

// Replaces the top slot by a reference to the object (one reference given).
void RemplaceSommet(CSLevel* pcl, CGeneriqueObjet* pclObjet, CVM* pclVM) {
  if (pcl->bProprietaire()) pcl->Purge(pclVM);
  pcl->__Vide();
  pcl->SetTypeSimple(CSLevel::kTYPE_OBJET, true);
  pcl->SetPointeur(pclObjet);
}

}  // namespace

void CVM::__FindVarFenInt(const CNomStandard& clNom) {
  if (m_pclSommetPile <= m_pclDebutPile) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_MODULE_INVALIDE);
    __bSignaleErreurNiveau3();
    return;
  }
  CSLevel* pcl = m_pclSommetPile - 1;
  CGeneriqueObjet* pclVariable = __piGetVarFen(pcl->pclCreeObjet(), 0, &clNom);
  if (pclVariable == nullptr) {
    __bSignaleErreurNiveau3();
    return;
  }
  RemplaceSommet(pcl, pclVariable, this);
}

void CVM::__FindSubElemByName(const CNomStandard& clNom) {
  if (m_pclSommetPile <= m_pclDebutPile) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_MODULE_INVALIDE);
    __bSignaleErreurNiveau3();
    return;
  }
  CSLevel* pcl = m_pclSommetPile - 1;
  CGeneriqueObjet* pclSous = nullptr;
  if (pcl->eCreeSousElementNomme(pclSous, clNom, this, &m_clErreur, 1) != 1 || pclSous == nullptr) {
    if (pclSous != nullptr) pclSous->vRelease();
    __bSignaleErreurNiveau3();
    return;
  }
  RemplaceSommet(pcl, pclSous, this);
}

bool CVM::bChampExiste(const wchar_t* pszNom, signed char* pbExiste, CXError* pclErreur) {
  IObjetAPCode* piAppelant = piGetCallingObject();
  if (piAppelant != nullptr) {
    IObjetAPCode* piFenetre = piAppelant->vpiGetFenetreEnglobante();
    if (piFenetre != nullptr) {
      piFenetre->vRelease();
    } else if (piAppelant->vnGetSousType() == kSOUS_TYPE_INDIRECT) {
      // An object of a report: the report component answers.
      return __bChampExiste(pszNom, pbExiste, kCOMPOSANTE_ETAT, kFONCTION_CHAMP_EXISTE_ETAT, pclErreur);
    }
  }
  return __bChampExiste(pszNom, pbExiste, kCOMPOSANTE_IHM, kFONCTION_CHAMP_EXISTE, pclErreur);
}

bool CVM::__bChampExiste(const wchar_t* pszNom, signed char* pbExiste, int nComposante, int nFonction,
                         CXError* pclErreur) {
  CSLevel* pclResultat = pclEmpileNiveau();
  pclResultat->__Vide();
  const int nNiveau = nGetNbNiveaux();
  // (A name past the stack's limit is pushed all the same; a copy the
  // allocator refuses pushes nothing, and nothing is asked.)
  __bPushStr(pszNom != nullptr ? pszNom : L"");
  int n = 1;
  const bool b =
      nGetNbNiveaux() > nNiveau && __bAppelleFonctionKL(nComposante, nFonction, 0, n, 0, nullptr, pclErreur);
  DepileVersNiveau(nNiveau);
  if (b && pbExiste != nullptr) *pbExiste = static_cast<signed char>(pclResultat->Lit<u8>());
  bDepileNiveau(1);
  return b;
}

bool CVM::bChampSansEspace(int bSansEspace, signed char& bAncien, CXError* pclErreur) {
  CSLevel* pclResultat = pclEmpileNiveau();
  pclResultat->__Vide();
  const int nNiveau = nGetNbNiveaux();
  CSLevel* pcl = pclEmpileNiveau();
  pcl->SetTypeSimple(1, false);
  pcl->Ecrit<u64>(0);
  pcl->Ecrit<u8>(bSansEspace != 0 ? 1 : 0);
  int n = 1;
  const bool b = __bAppelleFonctionKL(kCOMPOSANTE_IHM, kFONCTION_CHAMP_SANS_ESPACE, 0, n, 0, nullptr, pclErreur);
  DepileVersNiveau(nNiveau);
  if (b) bAncien = static_cast<signed char>(pclResultat->Lit<u8>());
  bDepileNiveau(1);
  return b;
}

}  // namespace vj
