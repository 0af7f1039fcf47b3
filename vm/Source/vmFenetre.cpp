// The windows, reports and separate programs that the machine opens and
// attaches to itself. They belong to the user-interface component: the
// machine opens a window by calling that component's language functions,
// and it attaches the object whose code it runs so that the current window,
// the calling object and the element resolve.
//
// Opening (nOuvreFenetreInterne), the call block on the machine's stack:
//   result slot (empty), the window name (a shared wide string), then the
//   nNbParametre parameters the caller pushed (first lowest);
// function 1 opens modally, function 11 otherwise. Whatever the result, the
// stack ends at the height it had below the parameters.

#include <mutex>

#include "include/IFenPrincipale.h"
#include "include/IInterfaceObjetIHM.h"
#include "include/IObjetAPCodeETA.h"
#include "include/IObjetAPCodeOBJ.h"
#include "util/errors/CXError.h"
#include "util/strings/CXYString.h"
#include "util/strings/StrBlock.h"
#include "vm/Source/CInfoProchainAppel.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/code/CCodeExec.h"
#include "vm/context/CContexteQB.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CAccesEtat.h"
#include "vm/objects/CAccesFenetre.h"
#include "vm/startup/CMainVM.h"
#include "vm/startup/CGlobalInfo.h"
#include "vm/variables/CInstanceClasse.h"
#include "vm/variables/CInstanceElement.h"

namespace vj {

namespace {

constexpr int kCOMPOSANTE_IHM = 1;
constexpr int kCOMPOSANTE_DONNEES = 7;
constexpr int kFONCTION_OUVRE_ANALYSE = 66;
constexpr int kSYNTAXE_SELON_PARAMETRES = 255;
// Program types of a separate program's object and what its element
// instance receives: the first element word and, for 31, the sub-kind.
constexpr int kPROGRAMME_INTERNE = 31;
constexpr int kPROGRAMME_43 = 43;
constexpr int kPROGRAMME_40 = 40;
// Bit 0 of the machine's declaration options: the element declares its
// variables as a separate program of those types does.
constexpr u32 kDECLARATION_PROGRAMME = 0x1;
// Bits 4-5 of the machine's options: what the window's machine receives of
// its opener (16: the return value is taken by the opener).
constexpr u32 kOPTIONVM_FENETRE = 0x30;
constexpr u32 kOPTIONVM_RETOUR_FENETRE = 0x10;
// Bit 1 of the pending call's flags: the opener takes the return value.
constexpr std::uintptr_t kFLAG_RETOUR_FENETRE = 0x2;
// Modes above which nothing more is opened.
constexpr int kMODE_MAX_OUVERTURE = 10;

// Fills an empty slot with a shared wide string (a null string for a null
// or empty text), owned by the slot.
void RemplitNom(CSLevel* pcl, const wchar_t* psz) {
  CXYString<wchar_t> clTexte;
  if (psz != nullptr && psz[0] != 0) clTexte.nAffecteConversion(psz, -1);
  pcl->SetTypeSimple(16, true);
  pcl->SetPointeur(clTexte.pszGetBuffer());
  strblock::Partage(clTexte.pszGetBuffer());
}

}  // namespace

// ---- Opening windows

int CVM::nOuvreFenetre(const wchar_t* pszNom, _stINFORESOURCE* pstRessource, signed char bModal, int nNbParametre,
                       CXError* pclErreur) {
  return nOuvreFenetreInterne(pszNom, nullptr, pstRessource, bModal != 0 ? kOUVRE_MODAL : 0, nullptr, nNbParametre,
                              nullptr, pclErreur);
}

int CVM::nOuvreFenetreFille(const wchar_t* pszNom, _stINFORESOURCE* pstRessource, signed char bModal, HWND__* hParent,
                            int nNbParametre, CXError* pclErreur) {
  return nOuvreFenetreInterne(pszNom, nullptr, pstRessource, (bModal != 0 ? kOUVRE_MODAL : 0) | kOUVRE_FILLE, hParent,
                              nNbParametre, nullptr, pclErreur);
}

int CVM::nOuvreFenetreFilleEx(const wchar_t* pszNom, _stINFORESOURCE* pstRessource, signed char bModal,
                              HWND__* hParent, int nNbParametre, IQBContextExtended* piContexte, CXError* pclErreur) {
  return nOuvreFenetreInterne(pszNom, nullptr, pstRessource, (bModal != 0 ? kOUVRE_MODAL : 0) | kOUVRE_FILLE, hParent,
                              nNbParametre, piContexte, pclErreur);
}

int CVM::nOuvreFenetreInterne(const wchar_t* pszNom, const wchar_t* pszNomAlternatif, _stINFORESOURCE* pstRessource,
                              unsigned int nOption, HWND__* hParent, int nNbParametre, IQBContextExtended* piContexte,
                              CXError* pclErreur) {
  if (nNbParametre < 0) nNbParametre = 0;
  if (nNbParametre > nGetNbNiveaux()) nNbParametre = nGetNbNiveaux();
  const int nNiveauAvant = nGetNbNiveaux() - nNbParametre;
  // 1.
  m_nOptionVM &= ~kOPTIONVM_FENETRE;
  const u32 nOptionVM = m_nOptionVM;
  CInfoProchainAppel clInfo;
  __PrendInfoProchainAppel(clInfo);
  // 2.
  if (m_bExecutionInterdite != 0 || static_cast<int>(eGetModeExecution()) > kMODE_MAX_OUVERTURE) {
    DepileVersNiveau(nNiveauAvant);
    return 1;
  }
  // 3.
  AddRef();
  SauveContexteLocal();
  int e = 0;
  // 4.
  if (gpclMainVM == nullptr || !gpclMainVM->bInitOBJVolee()) {
    if (pclErreur != nullptr && gpclMainVM != nullptr && gpclMainVM->pclGetErreurPrincipale() != nullptr) {
      pclErreur->Copy(*gpclMainVM->pclGetErreurPrincipale());
    }
    DepileVersNiveau(nNiveauAvant);
    e = 1;
  } else {
    // 5.
    SetRetourAny(reinterpret_cast<CAny*>(clInfo.nGetMot(CInfoProchainAppel::kMOT_RETOUR_ANY)));
    if ((clInfo.nGetMot(CInfoProchainAppel::kMOT_FLAGS) & kFLAG_RETOUR_FENETRE) != 0) {
      m_nOptionVM = (m_nOptionVM & ~kOPTIONVM_FENETRE) | kOPTIONVM_RETOUR_FENETRE;
    }
    // 6. The result slot and the name, below the parameters.
    bool bPlace = true;
    try {
      DecaleNiveau(nNbParametre, 2);
    } catch (const CXError& cl) {
      if (pclErreur != nullptr) pclErreur->Copy(cl);
      bPlace = false;
    }
    if (!bPlace) {
      DepileVersNiveau(nNiveauAvant);
      e = 2;
    } else {
      CSLevel* pclResultat = pclGetNiveau(nNbParametre + 2);
      CSLevel* pclNom = pclGetNiveau(nNbParametre + 1);
      pclResultat->SetTypeSimple(0, false);
      RemplitNom(pclNom, pszNom);
      // 7.
      _CXErrorModule0 clErreurComposante;
      if (piGetComposante(kCOMPOSANTE_IHM, &clErreurComposante) == nullptr) {
        if (pclErreur != nullptr) pclErreur->Copy(clErreurComposante);
        DepileVersNiveau(nNiveauAvant);
        e = 2;
      } else {
        // 8.
        IInterfaceObjetIHM* piIHM = gpclMainVM->m_piObjetIHM;
        if ((nOption & kOUVRE_FILLE) != 0) piIHM->vSetFenetreParente(hParent);
        IQBContextExtended* piQB = piContexte;
        if (piQB == nullptr && m_pclContexteQB != nullptr) piQB = m_pclContexteQB->piGetIQBContextExtended();
        piIHM->vSetContexteQBFenetre(piQB);
        if (pstRessource != nullptr && (nOption & kOUVRE_RESSOURCE) == 0) piIHM->vSetRessourceFenetre(pstRessource);
        // 9.
        const int nFonction = (nOption & kOUVRE_MODAL) != 0 ? kFONCTION_OUVRE_MODAL : kFONCTION_OUVRE;
        const auto bAppelle = [&]() {
          int n = nNbParametre + 1;
          return __bAppelleFonctionKL(kCOMPOSANTE_IHM, nFonction, 0, n, 0, nullptr, &m_clErreur);
        };
        bool bOk = bAppelle();
        // 10. The alternative name, then the resource.
        if (!bOk && (nOption & kOUVRE_RESSOURCE) != 0 && pstRessource != nullptr) {
          if (pszNomAlternatif != nullptr) {
            pclNom = pclGetNiveau(nNbParametre + 1);
            pclNom->Purge(this);
            RemplitNom(pclNom, pszNomAlternatif);
            bOk = bAppelle();
            pclNom = pclGetNiveau(nNbParametre + 1);
            pclNom->Purge(this);
            RemplitNom(pclNom, pszNom);
          }
          if (!bOk) {
            piIHM->vSetRessourceFenetre(pstRessource);
            bOk = bAppelle();
          }
        }
        if (bOk) {
          // 11.
          DepileVersNiveau(nNiveauAvant + 1);
          if (m_pclRetourAny != nullptr) {
            if (!bPopObjetOuValeurAny(*m_pclRetourAny, nullptr, 8)) e = 2;
            SetRetourAny(nullptr);
          }
          DepileVersNiveau(nNiveauAvant);
        } else {
          // 12.
          if (pclErreur != nullptr) {
            if (pclErreur != &m_clErreur) pclErreur->Copy(m_clErreur);
            pclErreur->SetFunctionName(nullptr, 0);
            pclErreur->AddUserMessageFirst(&gstMyModuleInfo0, kMSG_OUVERTURE_FENETRE, pszNom != nullptr ? pszNom : L"");
            pclErreur->AddDebugMessageNoFormat(L"Echec de __bAppelleFonctionKL() dans CVM::__nOuvreFenetre()");
          }
          DepileVersNiveau(nNiveauAvant);
          e = 2;
        }
      }
    }
  }
  // 13.
  SetRetourAny(nullptr);
  RestaureContexteLocal();
  m_nOptionVM = nOptionVM;
  Release();
  return e;
}

// ---- Attaching objects

bool CVM::bAttacheFenetre(IFenPrincipale* piFenetre, CXError*) {
  __CacheVideObjet();
  if (piFenetre != nullptr) {
    // 1. (The window is the user-interface component's: the machine holds
    // no reference of its own on it.)
    m_pclFenetre = piFenetre;
    CAccesObjetIHM* pclAcces = CAccesFenetre::s_pclCreeObjet(piFenetre);
    if (m_pclAccesElement != nullptr) m_pclAccesElement->vRelease();
    m_pclAccesElement = pclAcces;
    // 2.
    m_piObjetElement = piFenetre;
    __CompleteSauvesPartielles();
    m_piObjetAPCodeOrigine = piFenetre;
    // 3.
    __AttacheInstanceElement(new CInstanceElementIHM(2, this, nullptr));
    LogElement(m_pclInstanceElement, 7);
    return true;
  }
  // Detaching: the piloting callback, the language side, then the objects.
  if (m_pclFenetre == nullptr) return true;
  // 1. The host was told of the element at the end of its initialisation.
  if ((m_stCallbackExterne.nFlags & 0x2) != 0 && CMainVM::ms_clCallbackPilotage.bInstalle() &&
      gpclMainVM != nullptr && m_piObjetElement != nullptr) {
    m_nValeurPilotage = gpclMainVM->dwCallbackPilotage(this, m_piObjetElement, 2, m_nValeurPilotage);
  }
  // 2.
  TermineKL(TERMINE_REATTACHE);
  // 3., 4.
  __DetacheObjet();
  return true;
}

void CVM::SetFenetre(IFenPrincipale* piFenetre) {
  _CXErrorModule0 clErreur;
  if (!bAttacheFenetre(piFenetre, &clErreur)) throw clErreur;
}

void CVM::SetEtat(IObjetAPCodeETA* piEtat) {
  __CacheVideObjet();
  if (piEtat == m_pclEtat) return;
  if (m_pclEtat != nullptr) {
    // Detaching (or replacing) the report.
    __SupprimeEtat(m_pclEtat);
    IObjetAPCode* piAncien = m_pclEtat;
    m_pclEtat = nullptr;
    if (m_piObjetElement == piAncien) {
      __DetacheObjet();
    }
    piAncien->vRelease();
  }
  if (piEtat == nullptr) return;
  piEtat->vAddRef();
  m_pclEtat = piEtat;
  CAccesObjetIHM* pclAcces = CAccesEtat::s_pclCreeObjet(piEtat);
  if (m_pclAccesElement != nullptr) m_pclAccesElement->vRelease();
  m_pclAccesElement = pclAcces;
  m_piObjetElement = piEtat;
  __CompleteSauvesPartielles();
  m_piObjetAPCodeOrigine = piEtat;
  CVM* pclAppelante = m_pclVMAppelante;
  const u32 nType = pclAppelante != nullptr && pclAppelante->m_pclInstanceElement != nullptr
                        ? static_cast<u32>(pclAppelante->m_pclInstanceElement->eGetType())
                        : 3u;
  __AttacheInstanceElement(new CInstanceElementIHM(nType, this, nullptr));
  __AjouteEtat(piEtat);
  LogElement(m_pclInstanceElement, 7);
}

void CVM::SetObjetOBJ(IObjetAPCodeOBJ* piObjet) {
  __CacheVideObjet();
  if (piObjet == m_pclObjetOBJ) return;
  if (m_pclObjetOBJ != nullptr) {
    IObjetAPCode* piAncien = m_pclObjetOBJ;
    m_pclObjetOBJ = nullptr;
    if (m_piObjetElement == piAncien) __DetacheObjet();
    piAncien->vRelease();
  }
  if (piObjet == nullptr) return;
  piObjet->vAddRef();
  m_pclObjetOBJ = piObjet;
  m_piObjetElement = piObjet;
  __CompleteSauvesPartielles();
  m_piObjetAPCodeOrigine = piObjet;
  // The host's callback registered under the program's name goes to the
  // parent machine (this one when it has none).
  CVM* pclAppelante = m_pclVMAppelante;
  AdapteCallbackExterne(pclAppelante != nullptr ? pclAppelante : this, piObjet->vpszGetNom());
  // The element instance: the calling machine's kind (2 without one),
  // linked to the calling machine's instance.
  CInstanceElement* pclParent = pclAppelante != nullptr ? pclAppelante->m_pclInstanceElement : nullptr;
  const u32 nType = pclParent != nullptr ? static_cast<u32>(pclParent->eGetType()) : 2u;
  auto* pclInstance = new CInstanceElementIHM(nType, this, pclParent);
  u32 nPremierMot = 0;
  bool bMotDuType = true;
  switch (piObjet->vnGetTypeChamp()) {
    case kPROGRAMME_INTERNE:
      nPremierMot = 6;
      pclInstance->SetSousType(8);
      break;
    case kPROGRAMME_43:
      nPremierMot = 5;
      m_nOptionDeclaration |= kDECLARATION_PROGRAMME;
      break;
    case kPROGRAMME_40:
      nPremierMot = 4;
      m_nOptionDeclaration |= kDECLARATION_PROGRAMME;
      break;
    default:
      bMotDuType = false;
      break;
  }
  __AttacheInstanceElement(pclInstance);
  if (bMotDuType) {
    if (auto* pclIHM = dynamic_cast<CInstanceElementIHM*>(m_pclInstanceElement)) pclIHM->SetMotElement(0, nPremierMot);
  }
  LogElement(m_pclInstanceElement, 7);
}

void CVM::__AttacheInstanceElement(CInstanceElement* pclInstance) {
  if (m_pclInstanceElement != nullptr && m_pclInstanceElement->pclGetVM() == this) {
    if (!m_pclInstanceElement->clGetListeVM().bVide()) {
      // Other machines joined this machine's own instance: it stays theirs
      // and this machine's.
      delete pclInstance;
      pclInstance = m_pclInstanceElement;
    } else {
      delete m_pclInstanceElement;
    }
  }
  m_pclInstanceElement = pclInstance;
  // The element's words go to the instance; the first is then cleared.
  if (auto* pclIHM = dynamic_cast<CInstanceElementIHM*>(pclInstance)) {
    pclIHM->SetMotElement(0, static_cast<u32>(m_nInfoElement));
    pclIHM->SetMotElement(1, static_cast<u32>(m_nInfoElement >> 32));
  }
  m_nInfoElement &= ~u64{0xFFFFFFFFu};
  // The engine context of the window's machine is the one it runs in.
  if (m_pclContexteQB != nullptr) m_pclContexteQBElement = m_pclContexteQB;
}

void CVM::__DetacheObjet() {
  if (m_pclAccesElement != nullptr) m_pclAccesElement->vRelease();
  m_pclAccesElement = nullptr;
  m_pclFenetre = nullptr;
  m_piObjetElement = nullptr;
  if (m_pclInstanceElement != nullptr && m_pclInstanceElement->pclGetVM() == this) {
    LogElementTerm(m_pclInstanceElement);
  }
  __CompleteSauvesPartielles();
  m_piObjetAPCode = nullptr;
  m_piObjetAPCodeOrigine = nullptr;
  __CacheVideObjet();
}

// ---- Forwarded calls

bool CVM::bHOuvreAnalyse(const wchar_t* pszAnalyse, const wchar_t* pszMotDePasse, CXError* pclErreur) {
  const int nNiveau = nGetNbNiveaux();
  pclEmpileNiveau()->SetTypeSimple(0, false);  // the result slot
  RemplitNom(pclEmpileNiveau(), pszAnalyse);
  int n = 1;
  if (pszMotDePasse != nullptr) {
    RemplitNom(pclEmpileNiveau(), pszMotDePasse);
    ++n;
  }
  // The call's own failure is not the caller's: it stays in this object.
  _CXErrorModule0 clErreurAppel;
  bool b = __bAppelleFonctionKL(kCOMPOSANTE_DONNEES, kFONCTION_OUVRE_ANALYSE, kSYNTAXE_SELON_PARAMETRES, n, 0,
                                nullptr, &clErreurAppel);
  if (b) {
    CSLevel* pclResultat = pclGetNiveau(nGetNbNiveaux() - nNiveau);
    int nResultat = 0;
    b = pclResultat->wGetType() != 0 && pclResultat->bGetIntDirect(nResultat, 0, nullptr) && nResultat != 0;
    if (!b && pclErreur != nullptr) pclErreur->SetErrorLevel(CXError::ERRORLEVEL_3);
  }
  DepileVersNiveau(nNiveau);
  return b;
}

// ---- Separate programs

void CVM::OBJ_Utilise(const wchar_t* pszProgramme) {
  CVM* pclProjet = gpclGlobalInfo != nullptr ? gpclGlobalInfo->m_pclVMProjet : this;
  if (pclProjet == nullptr) pclProjet = this;
  pclProjet->ChangeModeTouteFille(MODEEXEC_UTILISE, pclProjet->m_pclThread);
  pclProjet->SetModeExecution(MODEEXEC_UTILISE, false);
  if (gpclMainVM != nullptr) gpclMainVM->OBJ_Utilise(pszProgramme);
}

void CVM::OBJ_FinProgramme(signed char bAvecMessage, const wchar_t* pszMessage) {
  CVM* pclProjet = gpclGlobalInfo != nullptr ? gpclGlobalInfo->m_pclVMProjet : this;
  if (pclProjet == nullptr) pclProjet = this;
  pclProjet->ChangeModeTouteFille(MODEEXEC_FIN, nullptr);
  pclProjet->SetModeExecution(MODEEXEC_FIN, false);
  if (gpclMainVM != nullptr) gpclMainVM->OBJ_FinProgramme(bAvecMessage, pszMessage);
}

// ---- Associated elements

int CVM::__eParcourtElementAssocie(CVisiteurElementAssocie& clVisiteur) {
  CCodeExec* pclFrame = m_pclCodeExec;
  CInstanceClasse* pclInstance =
      pclFrame != nullptr && pclFrame->m_clInstance.eGetGenre() == CManipuleInstance::GENRE_INSTANCE
          ? pclFrame->m_clInstance.pclGetInstance()
          : nullptr;
  if (pclInstance != nullptr) return static_cast<int>(pclInstance->eParcourtElementAssocie(clVisiteur));
  // The element object's associated element: this machine, which runs it.
  if (m_piObjetElement == nullptr) return 1;
  return clVisiteur.veVisiteElementIHM(this);
}

}  // namespace vj
