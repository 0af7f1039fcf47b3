// Calls of the functions that components offer to the language (the
// machine's own, component 0, and those of every language component).
//
// The call block on the stack: the result slot, then the n parameters
// (first lowest); the caller removes them afterwards. One call resolves the
// function (its library object and its declaration, STKLFonction), refuses
// the functions a parallel task may not call, chooses the syntax when asked
// (255), converts each parameter slot in place to the declared native type
// and hands the stub the array of native addresses:
//
//   stub(call record, library object, parameters)
//
// The library's error object then tells what happened; the function error
// processing may have the call made again, with parameters converted
// afresh from the slots.
#include <array>
#include <functional>
#include <typeinfo>
#include <memory>
#include <mutex>
#include <thread>

#include "include/IKLLibrary.h"
#include "include/STKLFonction.h"
#include "util/any/CAny.h"
#include "util/errors/ModuleInfo.h"
#include "vm/Source/CVM.h"
#include "vm/Source/InstructionOutils.h"
#include "vm/code/CCodeExec.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/Source/VMstack.h"
#include "vm/components/CGestComposante.h"
#include "vm/components/CLibShop.h"
#include "vm/components/CUtiliseComposante.h"
#include "vm/components/TablesComposanteVM.h"
#include "vm/module/CComposanteVM.h"
#include "vm/module/ErrorDef0.h"
#include "vm/startup/CThread.h"
#include "vm/types/CompteMT.h"
#include "vm/types/CTypeCommun.h"
#include "vm/components/CExtensionLangage.h"
#include "vm/components/CInfoAnalyseAppel.h"
#include "vm/components/CObjetDINO.h"
#include "include/IObjetAPCode.h"
#include "vm/context/CContexteQB.h"
#include "vm/startup/CMainVM.h"
#include "vm/types/NomType.h"
#include "util/strings/CXYString.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

// The components a parallel task may not call (1, 21 and 31).
constexpr u32 kMASQUE_INTERDIT_TACHE = 0x80200002u;
constexpr int kSYNTAXE_A_CHOISIR = 255;
constexpr u32 kOPTION_ERREUR_DONNEE = 0x80000000u;
constexpr u32 kPAR_ADRESSE = 0x4000;
// The text parameter of the string built-ins (a view of a text or buffer).
constexpr unsigned int kTEXTE_INTEGRE = 77;

// A declared type by value that the call's type (__bConstruitTypeFonctionKL),
// the native string forms (s_wTypeChaineNatif) and the native forms of
// __pbPrepareParametre leave as it is: a slot of that type is passed as its
// value.
constexpr bool bTypeSimple(unsigned int nType) {
  if (nType == 0 || nType >= 0x100) return false;
  switch (nType) {
    case 18: case 31: case 34: case 73: case 76: case 89: case 110: case 111: case 112: case 122: case 123:
    case 124: case 127: case 131: case 132: case 133: case 141:
      return false;
    default:
      return true;
  }
}
// A native string parameter by value, with no other mark: the types that
// s_wTypeChaineNatif makes the stack's text.
constexpr bool bChaineNatifParValeur(unsigned int nType) {
  return nType == 110 || nType == 122 || nType == 127 || nType == 131;
}
constexpr int kLIEU_SECTION_KL = 160;
// HPasse of the database engine runs on the machine's database context.
constexpr int kFONCTION_HPASSE = 65;
// The page server: its web directory is the machine's answer.
constexpr int kCOMPOSANTE_PAGE_SERVEUR = 31;
constexpr int kFONCTION_REPERTOIRE_WEB = 122;
constexpr const wchar_t* kpszSYNTAXE_INCONNUE =
    L"Appel d'une nouvelle syntaxe qui n'existe pas dans cette version du framework";

// The language's critical section: a thread waits for it in steps, so that
// a thread being stopped gives up.

// The empty texts given for a text parameter without characters.
const char* const gpszVideA = "";
const wchar_t* const gpszVideW = L"";

// The stub of a syntax.
using PFN_FonctionKL = int (*)(STKLAppel*, IKLLibrary*, unsigned char**);

// The machine type of a declared component type, by its low byte.
constexpr u16 wTypeExecution(u8 n) {
  switch (n) {
    case 21: case 22: case 23: case 29: case 33: case 35: case 36: case 37: case 51: case 52: case 60: case 87:
    case 90: case 107: case 108: case 109: case 147:
      return 0;
    case 38: case 47: case 48: case 49: case 56: case 59: case 63: case 67: case 68: case 69: case 84: case 85:
    case 91: case 98: case 101: case 105: case 106: case 114: case 115: case 116: case 117: case 118: case 120:
      return 122;
    case 40: return 15;
    case 41: case 45: return 43;
    case 92: return 5;
    case 95: case 145: return 31;
    case 97: return 74;
    default: return n;
  }
}
constexpr std::array<u32, 152> kTABLE_EXECUTION = [] {
  std::array<u32, 152> tab{};
  for (std::size_t i = 0; i < tab.size(); ++i) tab[i] = wTypeExecution(static_cast<u8>(i));
  return tab;
}();

}  // namespace

// The declared type codes of component parameters mapped to the machine's
// (152 entries by the low byte, only their low byte used), and the
// extended types (declared low byte 0x84) by their high 16 bits.
const std::array<u32, 152> gwTabTypeParametreExecution = kTABLE_EXECUTION;
const std::array<u32, 18> gwTabTypeParametreExecutionEx = {0,   122, 0x20084, 0x30084, 135, 136, 43, 122, 122,
                                                           122, 122, 122,     0xC0084, 122, 0,   0,   0,  0};

unsigned int CVM::s_nTypeParametreExecution(unsigned int nDeclare) {
  if ((nDeclare & 0xFF) == 0x84) {
    const u32 nIndice = nDeclare >> 16;
    const u32 n = nIndice < gwTabTypeParametreExecutionEx.size() ? gwTabTypeParametreExecutionEx[nIndice] : 0;
    return (n & 0xFFFF0000u) + (nDeclare & 0x7D00u) + (n & 0xFF);
  }
  const u32 nBas = nDeclare & 0xFF;
  return (nDeclare & ~0x82FFu) + (nBas < gwTabTypeParametreExecution.size() ? (gwTabTypeParametreExecution[nBas] & 0xFF) : nBas);
}

// ---- The language's critical section ------------------------------------------------------------

// (bDebutSectionCritiqueKL and FinSectionCritiqueKL: vmThread.cpp.)

// ---- Resolution -----------------------------------------------------------------------------

bool CVM::__bPrepareAppelFonctionInterne(int nComposante, int nFonction, IKLLibrary*& piLib,
                                         const STKLFonction*& pstFonction, CXError* pclErreur) {
  // The machine's thread object prepares the call; a machine without one
  // (made outside any thread) goes through the main machine's own user,
  // whose entries stay until the main machine's end. A user of its own
  // here would give its library back (a secondary user's new instance
  // ended and released) before the call is made through it.
  if (m_pclThread != nullptr) {
    return m_pclThread->_bPrepareAppelFonctionInterne(nComposante, nFonction, piLib, pstFonction, nullptr, pclErreur);
  }
  if (gpclMainVM != nullptr) {
    return gpclMainVM->clGetUtiliseComposante()._bPrepareAppelFonctionInterne(nComposante, nFonction, piLib,
                                                                             pstFonction, nullptr, pclErreur);
  }
  // Without a main machine nothing loads: the user gives the error.
  CUtiliseComposante clUtilise;
  return clUtilise._bPrepareAppelFonctionInterne(nComposante, nFonction, piLib, pstFonction, nullptr, pclErreur);
}

bool CVM::__bVerifieSyntaxeFonctionKL(int nComposante, const STKLFonction* pstFonction, int nSyntaxe) {
  if (nSyntaxe >= 0 && nSyntaxe < pstFonction->nNbSyntaxe) {
    if (pstFonction->ptabSyntaxe[nSyntaxe].pfnFonction != nullptr) return true;
    const std::wstring sNom = CGestComposante::s_clGet().vpszGetNomFonction(pstFonction->nComposante, pstFonction->nFonction, -1);
    const wchar_t* pszProduit = gpclGlobalInfo != nullptr ? gpclGlobalInfo->m_strNomApplication.pszGet() : L"";
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_FONCTION_INDISPONIBLE, sNom.c_str(),
                            pszProduit != nullptr ? pszProduit : L"");
    return false;
  }
  if (CLibShop::ms_pclLibShopExecution != nullptr) CLibShop::ms_pclLibShopExecution->ErreurVersion(nComposante, &m_clErreur);
  m_clErreur.AddDebugMessageNoFormat(kpszSYNTAXE_INCONNUE);
  return false;
}

// ---- Parameters -----------------------------------------------------------------------------

unsigned char* CVM::__pbPrepareParametre(unsigned int nType, CSLevel* pclNiveau) {
  unsigned char* pbyValeur = pclNiveau->pbyGetValeur();
  unsigned char* pbyMot1 = pbyValeur + CSLevel::kOFFSET_MOT1;
  const u16 w = pclNiveau->wGetTypeMasque();
  switch (nType & 0xFFFF) {
    case 18:
      if (w == 19 && pclNiveau->pGetPointeur() != nullptr) return pbyValeur;
      return reinterpret_cast<unsigned char*>(const_cast<const char**>(&gpszVideA));
    case 31: case 73: {
      // The call's list takes the value's one hold (a new value has none).
      auto* pclAny = new CAny;
      pclAny->dwAddRef();
      __AddAny(pclAny);
      bool b;
      if (w == 138) {
        b = pclNiveau->__eGetValeurChamp(*pclAny, 16, this, &m_clErreur) == 0;
      } else {
        b = pclNiveau->bGetValeurAny(*pclAny, 17, this, &m_clErreur);
      }
      if (!b) {
        if (m_clErreur.eGetErrorLevel() == CXError::ERRORLEVEL_NONE) {
          PoseErreurNonConvertible(&m_clErreur, pclNiveau->clGetType(), pclNiveau->pbyGetValeur());
        }
        return nullptr;
      }
      return reinterpret_cast<unsigned char*>(pclAny);
    }
    case 76: case 141:
      return pbyMot1;
    case 89:
      if (w == 16) {
        void* p = pclNiveau->pGetPointeur();
        pclNiveau->Ecrit<const void*>(p != nullptr ? p : gpszVideW, CSLevel::kOFFSET_MOT1);
      }
      return pbyMot1;
    case 110: case 122: case 127: case 131:
      if (w == 16 && pclNiveau->pGetPointeur() != nullptr) return pbyValeur;
      if (w == 61) return pbyMot1;
      return reinterpret_cast<unsigned char*>(const_cast<const wchar_t**>(&gpszVideW));
    case 132:
      if (nType == 0x20084 || nType == 0x30084) return pbyMot1;
      return pbyValeur;
    case 112: {
      // The array's own interface (none without object).
      auto* pclTableau = w == 4130 ? static_cast<CObjetTableau*>(pclNiveau->pGetPointeur()) : nullptr;
      pclNiveau->Ecrit<const void*>(pclTableau != nullptr ? static_cast<IKLTableau*>(pclTableau) : nullptr,
                                    CSLevel::kOFFSET_MOT1);
      return pbyMot1;
    }
    case 34:
      // The array's description goes with its data.
      if ((w & 0xFF) == 34) pclNiveau->Ecrit<const void*>(pclNiveau->clGetType().pGetExtra(), 0);
      return pbyValeur;
    case 111: case 133: {
      auto* pclObjet = w == 111 ? static_cast<CObjetDINO*>(pclNiveau->pGetPointeur()) : nullptr;
      if (CObjetDINO::s_eVerifieValidite(pclObjet, &m_clErreur) != CObjetDINO::kOBJET_VALIDE) {
        if (m_clErreur.eGetErrorLevel() == CXError::ERRORLEVEL_NONE) {
          PoseErreurNonConvertible(&m_clErreur, pclNiveau->clGetType(), pclNiveau->pbyGetValeur());
        }
        return nullptr;
      }
      if ((nType & 0xFFFF) == 111 && (nType >> 16) == 0) {
        pclNiveau->Ecrit<const void*>(pclObjet->vpiGetObjetComposante(), CSLevel::kOFFSET_MOT1);
      } else if ((nType & 0xFFFF) == 133) {
        pclNiveau->Ecrit<const void*>(pclObjet->vpiGetObjetBaseNatif(), CSLevel::kOFFSET_MOT1);
      } else {
        pclNiveau->Ecrit<const void*>(pclObjet->vbErreur() ? nullptr : pclObjet->vpGetAdresseNative(),
                                      CSLevel::kOFFSET_MOT1);
      }
      return pbyMot1;
    }
    case 123: {
      // An interface object gives what the user-interface component
      // associates with it; anything else a shared null value.
      static const void* const kNULL = nullptr;
      auto* piObjet = w == 57 ? static_cast<IObjetAPCode*>(pclNiveau->pGetPointeur()) : nullptr;
      if (piObjet == nullptr) return reinterpret_cast<unsigned char*>(const_cast<const void**>(&kNULL));
      pclNiveau->Ecrit<const void*>(piObjet->vpGetObjetAssocie(), CSLevel::kOFFSET_MOT1);
      return pbyMot1;
    }
    default:
      if (nType == 0x206F) {
        auto* pclObjet = w == 111 ? static_cast<CObjetDINO*>(pclNiveau->pGetPointeur()) : nullptr;
        if (CObjetDINO::s_eVerifieValidite(pclObjet, &m_clErreur) != CObjetDINO::kOBJET_VALIDE) return nullptr;
        pclNiveau->Ecrit<const void*>(pclObjet->vpiGetObjetComposante(), CSLevel::kOFFSET_MOT1);
        return pbyMot1;
      }
      return pbyValeur;
  }
}

bool CVM::__bPrepareParametreFonctionKL(CSLevel* pclPremier, const STKLSyntaxe* pstSyntaxe, int nComposante,
                                        unsigned char** tabParam, int nDebut) {
  const int nDeclare = pstSyntaxe->nNbParametre & STKLSyntaxe::kPARAMETRES;
  const auto* tabType = static_cast<const unsigned int*>(pstSyntaxe->ptabType);
  int nOptionCompatible = -1;  // read once, by the first parameter that converts
  for (int i = nDebut; i < nDeclare; ++i) {
    CSLevel* pclNiveau = &pclPremier[i];
    // 1.
    const unsigned int nType = s_nTypeParametreExecution(tabType != nullptr ? tabType[i + 1] : 31);
    // The common cases that need nothing of the steps below but the
    // slot's value: a text or a buffer given to a string built-in, made a
    // view in place (as its conversion does), and a value of the declared
    // simple type.
    const u16 w = pclNiveau->wGetTypeMasque();
    if (nType == kTEXTE_INTEGRE && (w == 16 || w == 19 || w == 28)) {
      s_eMarqueAUB(pclNiveau, 0);
      tabParam[i] = pclNiveau->pbyGetValeur();
      continue;
    }
    if (nType == w && bTypeSimple(nType)) {
      tabParam[i] = pclNiveau->pbyGetValeur();
      continue;
    }
    // A text of the stack given by value to a native string parameter:
    // the native form is the stack's text (s_wTypeChaineNatif), which
    // needs no conversion, and is passed as the slot's value when it holds
    // one (__pbPrepareParametre).
    if (bChaineNatifParValeur(nType) && w == 16 && pclNiveau->pGetPointeur() != nullptr) {
      tabParam[i] = pclNiveau->pbyGetValeur();
      continue;
    }
    if (!__bPrepareParametreGeneral(pclNiveau, i, nType, nComposante, tabParam[i], nOptionCompatible)) return false;
  }
  return true;
}

// Kept out of the loop above, so that the loop's common cases carry none
// of its frame (the type descriptor, its end).
[[gnu::noinline]] bool CVM::__bPrepareParametreGeneral(CSLevel* pclNiveau, int i, unsigned int nType, int nComposante,
                                                       unsigned char*& pbyParam, int& nOptionCompatible) {
  CTypeCommun clType;
  __bConstruitTypeFonctionKL(clType, nType, nComposante);
  unsigned char* pby = nullptr;
  if ((nType & kPAR_ADRESSE) == 0) {
    // 2. By value.
    if (!__bParametreValeur(pclNiveau, i + 1, clType, nType, pby, nOptionCompatible)) return false;
  } else if ((nType & 0xFF) == 74) {
    // 3.
    pby = reinterpret_cast<unsigned char*>(pclNiveau);
  } else {
    // 4.
    pby = static_cast<unsigned char*>(__pGetAdresseParametre(pclNiveau, static_cast<u16>(nType & 0xFF)));
    if (pby == nullptr) {
      if (m_clErreur.eGetErrorLevel() == CXError::ERRORLEVEL_NONE)
        PoseErreurNonConvertible(&m_clErreur, pclNiveau->clGetType(), pclNiveau->pbyGetValeur());
      m_clErreur.AddUserMessageFirst(&gstMyModuleInfo0, kMSG_PARAMETRE_DECLARATION, i + 1);
      return false;
    }
  }
  pbyParam = pby;
  return true;
}

bool CVM::__bParametreValeur(CSLevel* pclNiveau, int nNumero, CTypeCommun& clType, unsigned int nNatif,
                             unsigned char*& pbyValeur, int& nOptionCompatible) {
  pbyValeur = nullptr;
  // 1. Native C strings are the stack's string of the code's mode.
  clType.SetType(s_wTypeChaineNatif(clType.wGetTypeMasque()));
  const u16 wCible = clType.wGetTypeMasque();
  // 2.
  if (wCible != 0 && wCible != 50 && pclNiveau->wGetTypeMasque() != wCible) {
    if (nOptionCompatible < 0) nOptionCompatible = vnGetOptionCompatible();
    if (eConvStackLevel(pclNiveau, clType, nNatif, static_cast<unsigned int>(nOptionCompatible), nullptr) ==
        CONVNIVEAU_ECHEC) {
      if (m_clErreur.eGetErrorLevel() == CXError::ERRORLEVEL_3) {
        m_clErreur.AddUserMessageFirst(&gstMyModuleInfo0, kMSG_PARAMETRE_DECLARATION, nNumero);
        return false;
      }
      if (eGetModeExecution() != MODEEXEC_AUCUN) {
        m_clErreurNonFatale.Copy(&m_clErreur);
        m_bErreurNonFatale = 1;
      }
      m_clErreur.RAZ();
    }
  }
  // 3.
  pbyValeur = __pbPrepareParametre(nNatif, pclNiveau);
  return pbyValeur != nullptr;
}

// ---- The call --------------------------------------------------------------------------------

void CVM::__TermineParametreFonctionKL(unsigned char**, int) { __FreeAny(); }

namespace {
// Whether a function of component 0 is a built-in of the machine's own
// table that does nothing but give its result, run by the machine's own
// component object (a derived one may do more).
bool bIntegreSansEffet(IKLLibrary* piLib, const STKLFonction* pstFonction) {
  const STKLFonction* const ptab = CTablesComposanteVM::s_clGet().ptabFonction();
  const std::less<const STKLFonction*> clAvant;
  if (clAvant(pstFonction, ptab) || !clAvant(pstFonction, ptab + CTablesComposanteVM::kNB_FONCTIONS)) return false;
  return typeid(*piLib) == typeid(CComposanteVM) &&
         CTablesComposanteVM::s_bSansEffet(static_cast<int>(pstFonction - ptab));
}
}  // namespace

unsigned int CVM::veAppelleFonction(CAppelComposante& clAppel) {
  const int nComposante = clAppel.m_nComposante;
  IKLLibrary* piLib = clAppel.m_piLibrairie;
  const STKLFonction* pstFonction = clAppel.m_pstFonction;
  if (piLib == nullptr || pstFonction == nullptr || clAppel.m_pnParametre == nullptr) return kSTATUT_ECHEC;
  int& n = *clAppel.m_pnParametre;
  int nSyntaxe = clAppel.m_nSyntaxe;
  const unsigned int nOption = clAppel.m_nOptions;
  for (;;) {
    const STKLSyntaxe& stSyntaxe = pstFonction->ptabSyntaxe[nSyntaxe];
    // 1. The native parameters, converted from the slots above the result.
    const int nDeclare = stSyntaxe.nNbParametre & STKLSyntaxe::kPARAMETRES;
    constexpr int kNB_LOCAL = 16;
    unsigned char* tabLocal[kNB_LOCAL] = {};
    std::unique_ptr<unsigned char*[]> tabTas;
    unsigned char** tab = tabLocal;
    if (nDeclare > kNB_LOCAL) {
      tabTas = std::make_unique<unsigned char*[]>(static_cast<std::size_t>(nDeclare));
      tab = tabTas.get();
    }
    if (!__bPrepareParametreFonctionKL(m_pclSommetPile - n, &stSyntaxe, nComposante, tab, 0)) {
      if (!(nComposante == 0 && pstFonction->nFonction == 12)) {
        const std::wstring sNom = CGestComposante::s_clGet().vpszGetNomFonction(pstFonction->nComposante, pstFonction->nFonction, -1);
        m_clErreur.SetFunctionName(sNom.c_str(), static_cast<unsigned char>(nSyntaxe));
      }
      __TermineParametreFonctionKL(tab, nDeclare);
      return kSTATUT_ECHEC;
    }
    // 2.
    if (eGetModeExecution() != MODEEXEC_AUCUN) m_bErreurNonFatale = 0;
    // 3. A function that does not say otherwise runs in the language's
    // section; a thread that cannot enter it (it is being stopped) does not
    // call at all.
    bool bSection = false;
    if ((pstFonction->nFlags & STKLFonction::kFLAG_SANS_SECTION) == 0 && bMTEnCours()) {
      if (!bDebutSectionCritiqueKL()) {
        __TermineParametreFonctionKL(tab, nDeclare);
        m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_INTERNE);
        m_clErreur.AddDebugMessagePrintf(L"UEL = %d", kLIEU_SECTION_KL);
        return kSTATUT_ECHEC;
      }
      bSection = true;
    }
    // 4.
    STKLAppel stAppel;
    stAppel.piVM = this;
    stAppel.nComposante = nComposante;
    stAppel.nFonction = pstFonction->nFonction;
    stAppel.nSyntaxe = nSyntaxe;
    stAppel.nNbParametre = n;
    stAppel.piInfo = clAppel.m_piInfo;
    stAppel.bSectionGlobale = (pstFonction->nFlags & STKLFonction::kFLAG_SANS_SECTION) == 0 ? 1 : 0;
    stAppel.bSectionTenue = bSection ? 1 : 0;
    STKLAppel* pstAppelLibrairie = piLib->ChangeContexteAppel(&stAppel);
    STKLAppel* pstAppelCourant = m_pclAppelCourant;
    m_pclAppelCourant = &stAppel;
    // 5. HPasse runs on the machine's database context.
    if (nComposante == kCOMPOSANTE_QB && pstFonction->nFonction == kFONCTION_HPASSE) {
      __AppelleHPasse(piLib, n);
    } else {
      reinterpret_cast<PFN_FonctionKL>(stSyntaxe.pfnFonction)(&stAppel, piLib, tab);
    }
    // 6.
    m_pclAppelCourant = pstAppelCourant;
    piLib->ChangeContexteAppel(pstAppelLibrairie);
    // The call may have given the section up, or taken it.
    if (stAppel.bSectionTenue != 0) FinSectionCritiqueKL();
    __TermineParametreFonctionKL(tab, nDeclare);
    // 7.
    CXError* pclErreurLib = piLib->pclGetError();
    if (pclErreurLib == nullptr || pclErreurLib->eGetErrorLevel() == CXError::ERRORLEVEL_NONE) {
      if (nComposante == 0) m_bAppelSansEffet = bIntegreSansEffet(piLib, pstFonction);
      return 0;
    }
    const int e = __nTraiteErreurFonctionKL(pclErreurLib, nComposante, pstFonction, nSyntaxe, n, nOption);
    switch (e) {
      case ERREURFONCTION_CONTINUE:
      case ERREURFONCTION_ARRET:
        return 0;
      case ERREURFONCTION_REESSAIE:
        continue;
      case ERREURFONCTION_SANS_RESULTAT: {
        // Resolved again, refused again in a task, the syntax chosen again.
        IKLLibrary* piNouvelle = nullptr;
        const STKLFonction* pstNouvelle = nullptr;
        if (!__bPrepareAppelFonctionInterne(nComposante, pstFonction->nFonction, piNouvelle, pstNouvelle,
                                            &m_clErreur)) {
          __AdapteErreurFonctionKL(nComposante);
          return kSTATUT_ECHEC;
        }
        piLib = piNouvelle;
        pstFonction = pstNouvelle;
        if (__bRefuseDansTache(nComposante, pstFonction)) return kSTATUT_ECHEC;
        CDetermineSyntaxeFonction clChoix(pstFonction, pstFonction, n);
        if (!__bDetermineSyntaxeFonctionKL(clChoix)) return kSTATUT_ECHEC;
        nSyntaxe = clChoix.m_nChoix;
        if (!__bVerifieSyntaxeFonctionKL(nComposante, pstFonction, nSyntaxe)) return kSTATUT_ECHEC;
        continue;
      }
      default:
        return kSTATUT_ECHEC;
    }
  }
}

void CVM::__AppelleHPasse(IKLLibrary* piLib, int n) {
  // The context is fetched from the thread object once and kept.
  if (m_pclContexteQB == nullptr && m_pclThread != nullptr) m_pclContexteQB = m_pclThread->vpclGetContexteQB(this, nullptr);
  CXError* pclErreurLib = piLib->pclGetError();
  CSLevel* pclPremier = m_pclSommetPile - n;
  CXYString<wchar_t> clFichier;
  CXYString<wchar_t> clMotDePasse;
  if (n >= 1) pclPremier[0].eGetStringAU(clFichier, nullptr);
  if (n >= 2) pclPremier[1].eGetStringAU(clMotDePasse, nullptr);
  bool b = false;
  if (m_pclContexteQB != nullptr) {
    b = m_pclContexteQB->bHPasse(clFichier.pszGet() != nullptr ? clFichier.pszGet() : L"",
                                 n >= 2 ? (clMotDePasse.pszGet() != nullptr ? clMotDePasse.pszGet() : L"") : nullptr,
                                 pclErreurLib);
  } else if (pclErreurLib != nullptr) {
    pclErreurLib->SetUserError(&gstMyModuleInfo0, ERR_VM_CONTEXTE_QB);
  }
  CSLevel* pclRetour = pclPremier - 1;
  if (pclRetour->bProprietaire()) pclRetour->Purge(this);
  pclRetour->__Vide();
  pclRetour->SetTypeSimple(1, false);
  pclRetour->Ecrit<u32>(b ? 1 : 0);
}

bool CVM::__bRefuseDansTache(int nComposante, const STKLFonction* pstFonction) {
  if (nComposante < 0 || nComposante >= 32 || ((kMASQUE_INTERDIT_TACHE >> nComposante) & 1) == 0 ||
      m_pclThread == nullptr || m_pclThread->m_bAutoriseIHM) {
    return false;
  }
  CThread::__s_FonctionInterditeTache(pstFonction, &m_clErreur);
  return true;
}

bool CVM::__bAppelleFonctionKLDirect(int nComposante, int nFonction, int nSyntaxe, int& n, unsigned int nOption,
                                     void* piInfo, bool bDuCode) {
  // 1.
  IKLLibrary* piLib = nullptr;
  const STKLFonction* pstFonction = nullptr;
  if (!__bPrepareAppelFonctionInterne(nComposante, nFonction, piLib, pstFonction, &m_clErreur)) {
    __AdapteErreurFonctionKL(nComposante);
    // A hook of the chain may answer for a component that is not there
    // (the machine's own link then fails with the error above).
    if (m_piExtension == nullptr) return false;
    CAppelComposante clAppel(static_cast<u8>(nComposante), static_cast<u16>(nFonction), static_cast<u8>(nSyntaxe),
                             __nFlagsAppelChaine());
    clAppel.m_pnParametre = &n;
    clAppel.m_nOptions = nOption;
    clAppel.m_piInfo = piInfo;
    CXError clResolution(&gstMyModuleInfo0);
    clResolution.Copy(&m_clErreur);
    m_clErreur.RAZ();
    if (static_cast<unsigned int>(m_piExtension->veAppelleFonction(this, clAppel)) < kSTATUT_ECHEC) return true;
    if (m_clErreur.eGetErrorLevel() == CXError::ERRORLEVEL_NONE) m_clErreur.Copy(&clResolution);
    return false;
  }
  // 2. Before anything is converted.
  if (__bRefuseDansTache(nComposante, pstFonction)) return false;
  // 3.
  if (n > 0 && __bPreparePile(m_pclSommetPile - 1, n)) nSyntaxe = kSYNTAXE_A_CHOISIR;
  // 4.
  if (nSyntaxe == kSYNTAXE_A_CHOISIR) {
    CDetermineSyntaxeFonction clChoix(pstFonction, pstFonction, n);
    if (!__bDetermineSyntaxeFonctionKL(clChoix)) return false;
    nSyntaxe = clChoix.m_nChoix;
  }
  // 5.
  if (!__bVerifieSyntaxeFonctionKL(nComposante, pstFonction, nSyntaxe)) return false;
  // The parameters a syntax declares are read from the n slots below the
  // top: code that names a syntax and pushes fewer would have the missing
  // ones read above the top, from what earlier work left there.
  if (bDuCode && n < (pstFonction->ptabSyntaxe[nSyntaxe].nNbParametre & STKLSyntaxe::kPARAMETRES)) [[unlikely]] {
    const CCodeExec* pclFrame = m_pclCodeExec;
    throw XCodeHorsLimite(pclFrame != nullptr ? pclFrame->m_pbyCode - pclFrame->m_pclTraitement->pbyGetCode() : 0,
                          XCodeHorsLimite::kLIEU_PARAMETRES_MANQUANTS);
  }
  // 6. The call record the chain carries.
  CAppelComposante clAppel(static_cast<u8>(nComposante), static_cast<u16>(pstFonction->nFonction),
                           static_cast<u8>(nSyntaxe), m_piExtension != nullptr ? __nFlagsAppelChaine() : 0);
  clAppel.m_piLibrairie = piLib;
  clAppel.m_pstFonction = pstFonction;
  clAppel.m_pnParametre = &n;
  clAppel.m_nOptions = nOption;
  clAppel.m_piInfo = piInfo;
  // 7. A method: the component object of the first parameter.
  IExtensionLangage* piChaine = piGetExtension();
  if ((pstFonction->ptabSyntaxe[nSyntaxe].nFlags & STKLSyntaxe::kFLAG_METHODE) != 0) {
    CSLevel* pclPremier = n > 0 ? m_pclSommetPile - n : nullptr;
    CObjetDINO* pclObjet = nullptr;
    if (pclPremier != nullptr) {
      auto st = pclPremier->pclAsCObjetDINO(this, nullptr);
      pclObjet = st.pclObjet;
    }
    if (pclObjet == nullptr) {
      if (m_clErreur.eGetErrorLevel() == CXError::ERRORLEVEL_NONE) {
        if (pclPremier != nullptr)
          PoseErreurNonConvertible(&m_clErreur, pclPremier->clGetType(), pclPremier->pbyGetValeur());
        else
          m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_NON_CONVERTIBLE, L"");
        m_clErreur.AddUserMessageFirst(&gstMyModuleInfo0, kMSG_PARAMETRE_DECLARATION, 1);
      }
      return false;
    }
    clAppel.m_pclObjet = pclObjet;
    return static_cast<unsigned int>(piChaine->veAppelleMethodeDINO(this, clAppel)) < kSTATUT_ECHEC;
  }
  return static_cast<unsigned int>(piChaine->veAppelleFonction(this, clAppel)) < kSTATUT_ECHEC;
}

bool CVM::__bAppelPageServeur(int nComposante, int nFonction, int n) {
  if (nComposante != kCOMPOSANTE_PAGE_SERVEUR || !CMainVM::ms_bExecutionRequeteSylvek.load()) return false;
  // The return slot lies below the n parameters.
  const wchar_t* psz = nullptr;
  if (nFonction == kFONCTION_REPERTOIRE_WEB && gpclMainVM != nullptr) psz = gpclMainVM->pszGetRepertoireWEB();
  RetourFonctionComposante(n, const_cast<wchar_t*>(psz), 110);
  return true;
}

bool CVM::__bAppelleFonctionKL(int nComposante, int nFonction, int nSyntaxe, int& n, unsigned int nOption,
                               void* piInfo, CXError* pclErreur, bool bDuCode) {
  // 1. A page server answers its own component.
  if (__bAppelPageServeur(nComposante, nFonction, n)) return true;
  // 2. The execution log's hook joins the chain with the log.
  ActiveExtension();
  // 3.
  if (pclErreur != nullptr) nOption |= kOPTION_ERREUR_DONNEE;
  else nOption &= ~kOPTION_ERREUR_DONNEE;
  const bool b = __bAppelleFonctionKLDirect(nComposante, nFonction, nSyntaxe, n, nOption, piInfo, bDuCode);
  // 4.
  if (!b && pclErreur != nullptr && pclErreur != &m_clErreur) pclErreur->Copy(&m_clErreur);
  return b;
}

bool CVM::bAppelleFonctionComposante(int nComposante, int nFonction, int nSyntaxe, int n, int nExtra,
                                     CXError* pclErreur) {
  int nParam = n;
  const bool b = __bAppelleFonctionKL(nComposante, nFonction, nSyntaxe, nParam, 0, nullptr, pclErreur);
  bDepileNiveau(nParam + nExtra);
  return b;
}

}  // namespace vj
