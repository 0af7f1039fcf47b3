// The doors through which components, the embedding host and the language
// reach the functions of components on a machine: a call prepared by a
// component on the machine's stack, a direct call from another component
// with its own string mode, the host's call with its result slot, a call
// without parameters whose text is wanted, a procedure run by name for a
// component, and a procedure's face for a component.
//
// Each door saves the machine's context around the call; the context holds
// the stack top, so the stack is where it was once the context is back, and
// the door then purges the call's slots.
#include "include/IAppelMethode.h"
#include "include/IObjetAPCode.h"
#include "util/any/CAny.h"
#include "util/strings/CTString.h"
#include "util/strings/CXYString.h"
#include "util/strings/StrBlock.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/code/CCacheTraitement.h"
#include "vm/code/CDelegue.h"
#include "vm/context/CContexteQB.h"

namespace vj {

namespace {

// Kinds of saved contexts of these doors.
constexpr int kSAUVE_APPEL_DIRECT = 2;
constexpr int kSAUVE_APPEL_COMPOSANTE = 3;
// m_nOptionAppelExterne set around the host's calls.
constexpr u32 kAPPEL_EXTERNE_KLE = 0x3;
constexpr u32 kAPPEL_EXTERNE_KLE_AFFICHE = 0x4;
// The external language's options of a run by name, and the run's options
// they become.
constexpr unsigned int kKLE_OPTION_CALLBACK = 0x1;
constexpr unsigned int kKLE_OPTION_RUN = 0x2;
constexpr unsigned int kEXECUTE_CALLBACK_EXTERNE = 0x8;  // the host's callback after a successful run
constexpr unsigned int kEXECUTE_OPTION_RUN = 0x2;

}  // namespace

bool CVM::bAppelleFonctionKL(int nComposante, int nFonction, int nSyntaxe, int n) {
  CInfoProchainAppel clInfo;
  __PrendInfoProchainAppel(clInfo);
  if (!__bSauveContexte(kSAUVE_APPEL_COMPOSANTE, nullptr)) {
    bDepileNiveau(n + 1);
    return false;
  }
  auto* pclRetourAny = reinterpret_cast<CAny*>(clInfo.nGetMot(CInfoProchainAppel::kMOT_RETOUR_ANY));
  SetRetourAny(pclRetourAny);
  int nParam = n;
  const bool b = __bAppelleFonctionKL(nComposante, nFonction, nSyntaxe, nParam, 0, nullptr, &m_clErreur);
  if (b && pclRetourAny != nullptr) {
    if (CSLevel* pclRetour = pclGetNiveau(nParam + 1)) pclRetour->bGetObjetOuValeurAny(*pclRetourAny, 0, this, nullptr);
    SetRetourAny(nullptr);
  }
  RendModeApresAbandon();
  __RestaureContexte();
  bDepileNiveau(n + 1);
  return b;
}

bool CVM::bAppelDirectFonctionComposanteCompat(int nComposante, int nFonction, int nSyntaxe, int n,
                                               const CCompatAnsiUnicode& clCompat, CXError* pclErreur) {
  CInfoProchainAppel clInfo;
  __PrendInfoProchainAppel(clInfo);
  auto* piAppelant = reinterpret_cast<IObjetAPCode*>(clInfo.nGetMot(CInfoProchainAppel::kMOT_OBJET_APPELANT));
  auto* pclContexteQB = reinterpret_cast<CExecContexteQB*>(clInfo.nGetMot(CInfoProchainAppel::kMOT_CONTEXTE_QB));
  auto* pclRetourAny = reinterpret_cast<CAny*>(clInfo.nGetMot(CInfoProchainAppel::kMOT_RETOUR_ANY));
  // A machine that refuses execution or is ending takes the parameters
  // away and reports success.
  if (m_bExecutionInterdite || eGetModeExecution() > MODEEXEC_EXECUTION) {
    bDepileNiveau(n);
    return true;
  }
  // The return slot goes under the parameters.
  DecaleNiveau(n, 1);
  (m_pclSommetPile - n - 1)->SetTypeSimple(0, false);
  if (!__bSauveContexte(kSAUVE_APPEL_DIRECT, nullptr)) {
    if (pclErreur != nullptr && pclErreur != &m_clErreur) pclErreur->Copy(m_clErreur);
    bDepileNiveau(n + 1);
    return false;
  }
  AddRef();
  __CompleteSauvesPartielles();
  m_clCompatAnsiUnicode = clCompat;
  if (piAppelant != nullptr) m_piObjetAPCode = m_piObjetAPCodeOrigine = piAppelant;
  if (pclContexteQB != nullptr) {
    pclContexteQB->vAddRef();
    m_pclContexteQB = pclContexteQB;
  }
  SetRetourAny(pclRetourAny);
  int nParam = n;
  const bool b = __bAppelleFonctionKL(nComposante, nFonction, nSyntaxe, nParam, 0, nullptr, pclErreur);
  if (pclRetourAny != nullptr && (b || m_clErreur.eGetErrorLevel() == CXError::ERRORLEVEL_2)) {
    if (CSLevel* pclRetour = pclGetNiveau(nParam + 1)) pclRetour->bGetObjetOuValeurAny(*pclRetourAny, 0, this, nullptr);
  }
  if (pclContexteQB != nullptr) pclContexteQB->vRelease();
  RendModeApresAbandon();
  __RestaureContexte();
  bDepileNiveau(n + 1);
  Release();
  return b;
}

bool CVM::bAppelDirectFonctionComposante(int nComposante, int nFonction, int nSyntaxe, int n,
                                         CCompatAnsiUnicode::ECompatAnsiUnicode eCompat, CXError* pclErreur) {
  return bAppelDirectFonctionComposanteCompat(nComposante, nFonction, nSyntaxe, n,
                                              CCompatAnsiUnicode::s_clGetCompatAnsiUnicode(eCompat), pclErreur);
}

bool CVM::bAppelDirectFonctionComposanteUnicode(int nComposante, int nFonction, int nSyntaxe, int n,
                                                CXError* pclErreur) {
  return bAppelDirectFonctionComposanteCompat(nComposante, nFonction, nSyntaxe, n, CCompatAnsiUnicode::Unicode,
                                              pclErreur);
}

bool CVM::bKLEAppelFonctionComposante(int nComposante, int nFonction, int nSyntaxe, int n, IObjetAPCode*,
                                      CSLevel* pclResultat, bool bAffiche) {
  const u32 nAvant = m_nOptionAppelExterne;
  m_nOptionAppelExterne |= kAPPEL_EXTERNE_KLE;
  if (bAffiche) m_nOptionAppelExterne |= kAPPEL_EXTERNE_KLE_AFFICHE;
  else m_nOptionAppelExterne &= ~kAPPEL_EXTERNE_KLE_AFFICHE;
  if (n < 0 || nGetNbNiveaux() < n) {
    m_nOptionAppelExterne = nAvant;
    return false;
  }
  DecaleNiveau(n, 1);
  (m_pclSommetPile - n - 1)->SetTypeSimple(0, false);
  int nParam = n;
  const bool b = __bAppelleFonctionKL(nComposante, nFonction, nSyntaxe, nParam, 0, nullptr, nullptr);
  if (b) {
    bDepileNiveau(nParam);
    CSLevel* pclRetour = pclGetNiveau(1);
    if (pclResultat != nullptr && pclRetour != nullptr) {
      if (pclResultat->bProprietaire()) pclResultat->Purge(this);
      pclResultat->__Vide();
      pclResultat->Copie(pclRetour);
    }
    bDepileNiveau(1);
  } else {
    bDepileNiveau(nParam + 1);
  }
  RendModeApresAbandon();
  m_nOptionAppelExterne = nAvant;
  return b;
}

bool CVM::bAppelleFonctionKLInterne(CTString& strResultat, int nComposante, int nFonction, int nSyntaxe,
                                    CXError* pclErreur) {
  pclEmpileNiveau()->SetTypeSimple(0, false);
  int n = 0;
  const bool b = __bAppelleFonctionKL(nComposante, nFonction, nSyntaxe, n, 0, nullptr, pclErreur);
  CSLevel* pclRetour = pclGetNiveau(1);
  strResultat.Set(L"");
  if (b && pclRetour != nullptr && pclRetour->wGetTypeMasque() == 16 && pclRetour->pGetPointeur() != nullptr) {
    strResultat.Set(static_cast<const wchar_t*>(pclRetour->pGetPointeur()));
  }
  bDepileNiveau(1);
  return b;
}

IAppelMethode* CVM::piGetMethode(const wchar_t* pszElement, const wchar_t* pszMethode, CXError* pclErreur) {
  STChercheTraitement stRecherche;
  stRecherche.pszNom = pszMethode;
  stRecherche.pszNomElement = pszElement;
  stRecherche.nPortee = 1;
  return pclChercheDelegue(&stRecherche, 1, pclErreur);
}

bool CVM::bExecuteProcedure(const wchar_t* pszNom, int nNbParam, CSLevel* pclResultat) {
  return __bExecuteTraitementNom(pszNom, 10, nNbParam, pclResultat);
}

bool CVM::bKLEExecuteTraitement(const wchar_t* pszNom, unsigned int nTraitement, int nNbParam, CSLevel* pclRetour,
                                unsigned int nOption, signed char bOption) {
  if (nNbParam < 0 || nGetNbNiveaux() < nNbParam) return false;
  const u32 nAvant = m_nOptionAppelExterne;
  m_nOptionAppelExterne |= kAPPEL_EXTERNE_KLE;
  if (bOption) m_nOptionAppelExterne |= kAPPEL_EXTERNE_KLE_AFFICHE;
  else m_nOptionAppelExterne &= ~kAPPEL_EXTERNE_KLE_AFFICHE;
  AddRef();
  const unsigned int nOptionRun = ((nOption & kKLE_OPTION_CALLBACK) != 0 ? kEXECUTE_CALLBACK_EXTERNE : 0u) |
                                  ((nOption & kKLE_OPTION_RUN) != 0 ? kEXECUTE_OPTION_RUN : 0u);
  const bool b = __bFonctionExecute(pszNom, nTraitement, m_pclSommetPile - nNbParam, nNbParam, pclRetour, nOptionRun);
  bDepileNiveau(nNbParam);
  m_nOptionAppelExterne = nAvant;
  Release();
  return b;
}

bool CVM::__bExecuteTraitementNom(const wchar_t* pszNom, int nGenre, int nNbParam, CSLevel* pclResultat) {
  // The parameters go up three slots: an empty return slot, the kind and
  // the treatment's name (owned) come under them.
  if (nNbParam < 0 || nGetNbNiveaux() < nNbParam) return false;
  DecaleNiveau(nNbParam, 3);
  CSLevel* pclBase = m_pclSommetPile - nNbParam - 3;
  pclBase[0].SetTypeSimple(0, false);
  pclBase[1].SetTypeSimple(8, false);
  pclBase[1].Ecrit<i32>(nGenre);
  {
    CXYString<wchar_t> clNom;
    if (pszNom != nullptr && pszNom[0] != 0) clNom.nAffecteConversion(pszNom, -1);
    pclBase[2].SetTypeSimple(16, true);
    pclBase[2].SetPointeur(clNom.pszGetBuffer());
    strblock::Partage(clNom.pszGetBuffer());
  }
  int n = nNbParam + 2;
  if (!__bAppelleFonctionKL(0, 0, 0, n, 0, nullptr, nullptr)) {
    bDepileNiveau(n + 1);
    return false;
  }
  bDepileNiveau(n);
  CSLevel* pclRetour = pclGetNiveau(1);
  if (pclResultat != nullptr && pclRetour != nullptr) {
    if (pclResultat->bProprietaire()) pclResultat->Purge(this);
    pclResultat->__Vide();
    pclResultat->Copie(pclRetour);
  }
  bDepileNiveau(1);
  return true;
}

}  // namespace vj
