// The machine seen from inside: the frame at a debug level, the positions
// and call stacks that the debugger windows receive with an event, the
// machine's part of a debug dump, and the language's debugging-information
// function (dbgInfo).
#include <pthread.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "util/any/CAny.h"
#include "util/any/CAny_Intern.h"
#include "util/buffers/CVJBufferMark.h"
#include "util/errors/ModuleInfo.h"
#include "util/strings/CKLBIN.h"
#include "util/strings/CXYString.h"
#include "util/strings/StringLocale.h"
#include "vm/Source/CDebogageErreur.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/code/CCodeExec.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/context/CContexteElement.h"
#include "vm/context/CContexteExecution.h"
#include "vm/context/CElementExecution.h"
#include "vm/context/CEnsembleBase.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/startup/CDumpBuffer.h"
#include "vm/startup/CMainVM.h"
#include "vm/startup/CThread.h"
#include "vm/types/NomType.h"
#include "vm/variables/CInstanceClasse.h"

namespace vj {

// Gives the debugger and the program itself a view of the running machine. The event fillers set a
// kind and an error in a CDebogageErreur, then walk the call stack and turn its frames into
// positions through s_RemplitPositionDebogueur. The dump writer puts the machine's references,
// global variables and frames into nested sections of one buffer. bInfoDebug answers a numbered
// question by storing a typed value in a CAny: it handles the lower codes itself, finding frames
// through __pclGetTraitementDebug, and hands codes from kINFO_DEBUG_INTERNE upward to
// __bInfoDebugInterne. Debug information is loaded before a frame is handed out or its line is
// read for a position.
extern const _stMyModuleInfo gstMyModuleInfo0;

// ---- Frames and positions ------------------------------------------------------------------

CCodeExec* CVM::__pclGetTraitementDebug(int nNiveau) {
  CCodeExec* pclFrame = nullptr;
  if (nNiveau == -1) {
    pclFrame = m_pclCodeExecProcedure;
  } else if (nNiveau == 0) {
    pclFrame = m_pclCodeExec;
  } else if (nNiveau > 0) {
    CTTableauPtr<CCodeExec> tabFrame(16, 16);
    RemplitPileAppel(tabFrame);
    if (nNiveau < tabFrame.nGetNbElement()) pclFrame = tabFrame[nNiveau];
  }
  // Loaded here once for the three ways of finding a frame, so that a caller can ask for the line
  // or caption at once.
  if (pclFrame != nullptr) pclFrame->vLoadDebugInfo();
  return pclFrame;
}

// A null frame leaves the position exactly as it was, so the caller's earlier contents survive.
// The line is given by the caller, which lets it record a line other than the frame's current one.
void CVM::s_RemplitPositionDebogueur(CPositionDebogueur& clPosition, CCodeExec* pclFrame, unsigned short nLigne) {
  if (pclFrame == nullptr) return;
  clPosition.m_nVersion = 0;
  clPosition.m_qwIdObjet = pclFrame->vqwGetIdObjet();
  clPosition.m_dwIdCode = pclFrame->vdwGetIdCode();
  clPosition.m_dwTypeFichier = pclFrame->vdwGetTypeFichier();
  clPosition.m_wLigne = nLigne;
  const wchar_t* psz = pclFrame->vpszGetNomInterneCode();
  clPosition.m_strNomCode.Set(psz != nullptr ? psz : L"");
}

void CVM::s_RemplitPositionDebogueur(CPositionDebogueur& clPosition, CCodeExec* pclFrame) {
  if (pclFrame == nullptr) return;
  // Must come before vnGetLigneCourante below, which is asked for the line once the debug
  // information has been loaded.
  pclFrame->vLoadDebugInfo();
  s_RemplitPositionDebogueur(clPosition, pclFrame, static_cast<unsigned short>(pclFrame->vnGetLigneCourante(true)));
}

// Adds to the pile without emptying it first, so filling the same CPileDebogueur twice would keep
// both sets of positions. The order is that of RemplitPileAppel.
void CVM::__s_CompletePileDebogueur(CPileDebogueur* pclPile, CVM* pclVM) {
  if (pclPile == nullptr || pclVM == nullptr) return;
  CTTableauPtr<CCodeExec> tabFrame(16, 16);
  pclVM->RemplitPileAppel(tabFrame);
  for (int i = 0; i < tabFrame.nGetNbElement(); ++i) {
    // Declared inside the loop so that each entry starts fresh: a filler call that leaves the
    // position untouched cannot carry over the previous frame's values.
    CPositionDebogueur clPosition;
    s_RemplitPositionDebogueur(clPosition, tabFrame[i]);
    pclPile->Ajoute(clPosition);
  }
}

namespace {
// What the four fillers share after the error part: the stack, and the
// position of the machine's current frame.
void CompleteDebogage(CDebogageErreur* pclDebogage, CVM* pclVM) {
  if (pclVM == nullptr) return;
  CVM::__s_CompletePileDebogueur(&pclDebogage->m_clPile, pclVM);
  if (pclVM->pclGetCodeExec() != nullptr) CVM::s_RemplitPositionDebogueur(pclDebogage->m_clPosition, pclVM->pclGetCodeExec());
}
// Common body of the exception, error and warning fillers, which differ by the kind alone. A null
// error is accepted: the record's error part then stays as it was, and the stack and position are
// still filled.
void RemplitGenre(CDebogageErreur* pclDebogage, u32 nGenre, const CXError* pclErreur, CVM* pclVM) {
  if (pclDebogage == nullptr) return;
  pclDebogage->m_nGenre = nGenre;
  pclDebogage->m_nMot2 = 0;
  if (pclErreur != nullptr) pclDebogage->clGetErreur().Copy(pclErreur);
  CompleteDebogage(pclDebogage, pclVM);
}
}  // namespace

void CVM::s_RemplitException(CDebogageErreur* pclDebogage, const CXError* pclErreur, CVM* pclVM) {
  RemplitGenre(pclDebogage, CDebogageErreur::kEXCEPTION, pclErreur, pclVM);
}
void CVM::s_RemplitErreur(CDebogageErreur* pclDebogage, const CXError* pclErreur, CVM* pclVM) {
  RemplitGenre(pclDebogage, CDebogageErreur::kERREUR, pclErreur, pclVM);
}
void CVM::s_RemplitWarning(CDebogageErreur* pclDebogage, const CXError* pclErreur, CVM* pclVM) {
  RemplitGenre(pclDebogage, CDebogageErreur::kWARNING, pclErreur, pclVM);
}
// Does not go through RemplitGenre because an assertion arrives as a text and not as a CXError.
// The message is added to the record's own error first, then the machine completes that same
// error.
void CVM::s_RemplitAssertion(CDebogageErreur* pclDebogage, const wchar_t* pszMessage, CVM* pclVM) {
  if (pclDebogage == nullptr) return;
  pclDebogage->m_nGenre = CDebogageErreur::kASSERTION;
  pclDebogage->m_nMot2 = 0;
  if (pszMessage != nullptr) pclDebogage->clGetErreur().AddUserMessage(pszMessage);
  if (pclVM != nullptr) pclVM->CompleteInfoErreur(&pclDebogage->clGetErreur());
  CompleteDebogage(pclDebogage, pclVM);
}

// ---- The machine's part of a debug dump ----------------------------------------------------

int CVM::eSauveDumpDebogage(CDumpBuffer& clDump) {
  const unsigned int nMachine = clDump.nDebutSection();
  int e = 0;
  // 1. The references.
  {
    const unsigned int n = clDump.nDebutSection();
    clDump.SauveUtilisationObjet(m_pclContexteElement);
    clDump.SauveUtilisationObjet(m_pclThread);
    clDump.SauveUtilisationObjet(m_pclVMAppelante);
    clDump.SauveUtilisationObjet(m_pclVMParent);
    clDump.SauveUtilisationObjet(m_pclVMTroisieme);
    clDump.SauveUtilisationObjet(m_pclContexteQB);
    clDump.SauveUtilisationObjet(m_pclElementExecution);
    clDump.FinSection(n);
  }
  // 2. The calling object: its declaration (it offers no dump of its own
  // to the machine), then the objects of the run.
  {
    const unsigned int n = clDump.nDebutSection();
    clDump.SauveDeclarationObjet(m_piObjetElement);
    clDump.SauveUtilisationObjet(m_piObjetAPCode);
    clDump.SauveUtilisationObjet(m_piObjetAPCodeOrigine);
    clDump.FinSection(n);
  }
  // 3. The global variables.
  {
    const unsigned int n = clDump.nDebutSection();
    clDump.SauveDeclarationObjet(m_pclGestVar);
    if (m_pclGestVar != nullptr) e = m_pclGestVar->eSauveDumpDebogage(clDump, m_pclElementExecution);
    // Skipped after a failure, yet the section is still closed below, so the nesting of the dump
    // stays balanced.
    if (e == 0) clDump.SauveUtilisationObjet(m_pclGestVar);
    clDump.FinSection(n);
  }
  if (e != 0) {
    // The early exit has to close the machine's section itself; the frames are then not written at
    // all.
    clDump.FinSection(nMachine);
    return e;
  }
  // 4. The frames, oldest first.
  if (m_pclCodeExec == nullptr) {
    // A count of zero stands where the number of frames would be, so the frame part is present
    // even when nothing is running.
    clDump << static_cast<u32>(0);
  } else {
    CTTableauPtr<CCodeExec> tabFrame(16, 16);
    // The current frame is left out in one case: the dump belongs to this very machine and
    // m_bFrameCourante is not set. Another machine's current frame is always included.
    if (clDump.pclGetVM() != this || clDump.m_bFrameCourante) tabFrame.Ajoute(m_pclCodeExec);
    __RemplitAppelLocaux(m_pSauveContexteLocal, tabFrame);
    // The count is reserved now and set after the loop, since null or failing frames are not
    // counted. With three frames of which one fails, the count becomes 2.
    const unsigned long nCompte = clDump.dwReserveNombreElement();
    u32 nEcrits = 0;
    // The current frame was added at the head of the list, so walking it backwards puts the oldest
    // call first.
    for (int i = tabFrame.nGetNbElement() - 1; i >= 0; --i) {
      CCodeExec* pclFrame = tabFrame[i];
      if (pclFrame == nullptr) continue;
      const int eFrame = pclFrame->eSauveDumpDebogage(clDump);
      if (eFrame == 0) {
        ++nEcrits;
      } else {
        // A failing frame does not stop the loop: the others are still written, and the code is
        // kept for the return value.
        e = eFrame;
      }
    }
    clDump.SetNombreElement(nCompte, nEcrits);
  }
  clDump.FinSection(nMachine);
  return e;
}

// ---- dbgInfo -------------------------------------------------------------------------------

namespace {

// The type is set before the value because pclGetKind is asked for the holder of the type just
// chosen. The number is passed by address, held in a 64-bit variable whatever the type.
void AnyEntier(CAny* pcl, u16 nType, u64 n) {
  pcl->__SetType(nType);
  pcl->pclGetKind()->SetValue(&n);
  pcl->SetFlags(0);
}
void AnyBooleen(CAny* pcl, bool b) {
  const i32 n = b ? 1 : 0;
  pcl->__SetType(1);
  pcl->pclGetKind()->SetValue(&n);
  pcl->SetFlags(0);
}
// Upper-case hexadecimal, padded to at least eight digits: 0x1A2B gives 00001A2B and null gives
// 00000000. A 64-bit address takes sixteen digits at most, well within the 32 characters.
std::wstring sHexa(const void* p) {
  wchar_t sz[32];
  std::swprintf(sz, 32, L"%08llX", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(p)));
  return sz;
}
// Needed wherever text is joined to a std::wstring, since adding a null character pointer to one
// is undefined behaviour.
const wchar_t* pszOuVide(const wchar_t* psz) { return psz != nullptr ? psz : L""; }
// The frame kind that the internal codes 111 to 114 describe.
constexpr u32 kTYPE_FICHIER_INFO_DEBUG = 21;

}  // namespace

// Stores text in the string type that suits the machine's mode: type 19, converted to code page
// 1252, in ANSI mode, and type 16 in Unicode otherwise. Null becomes the empty string.
void CVM::__InfoDebugChaine(CAny* pclResultat, const wchar_t* pszTexte) {
  const wchar_t* psz = pszOuVide(pszTexte);
  if (vbCompatibleAnsi16()) {
    pclResultat->__SetType(19);
    pclResultat->pclGetKind()->SetValueFromUNICODE_CP(1252, psz);
  } else {
    pclResultat->__SetType(16);
    pclResultat->pclGetKind()->SetValueFromUNICODE(psz);
  }
  pclResultat->SetFlags(0);
}

// Returns false for kINFO_DEBUG_ECHEC alone; an unknown code or a missing object still returns
// true. With a null result nothing is carried out, not even the codes that print or change the
// language.
bool CVM::bInfoDebug(int nInfo, CAny* pclResultat, const CAny* pclParametre, CXError*) {
  if (pclResultat == nullptr) return nInfo != kINFO_DEBUG_ECHEC;
  // Sets the default answer, so the branches that return early leave an empty string and not a
  // stale value. The parameter is read after this, so it must not be the same object as the
  // result.
  __InfoDebugChaine(pclResultat, L"");
  int nParametre = 0;
  // A parameter that does not convert to an integer counts as 0, like a missing one. For codes 1
  // to 3 that means the current frame.
  if (pclParametre != nullptr && pclParametre->nGetINT(&nParametre) != 0) nParametre = 0;
  CContexteExecution* pclContexte = pclGetContexteExecution();
  CEnsembleBase* pclEnsemble = m_pclContexteElement != nullptr ? m_pclContexteElement->m_pclEnsemble : nullptr;
  switch (nInfo) {
    case 1:
    case 2:
    case 3: {
      CCodeExec* pclFrame = __pclGetTraitementDebug(nParametre);
      if (pclFrame == nullptr) return true;
      if (nInfo == 1) {
        __InfoDebugChaine(pclResultat, pclFrame->vpszGetLibelle());
      } else if (nInfo == 2) {
        __InfoDebugChaine(pclResultat, pclFrame->m_pclTraitement != nullptr
                                           ? pclFrame->m_pclTraitement->pszGetNomAffiche()
                                           : L"");
      } else {
        AnyEntier(pclResultat, 8, static_cast<u32>(pclFrame->vnGetLigneCourante(true)));
      }
      return true;
    }
    case 4: {
      CTString strPile;
      __RemplitPileAppel(&strPile, L"");
      __InfoDebugChaine(pclResultat, strPile.pszGet());
      return true;
    }
    case 5: {
      // Tested before the cast to 16 bits, which would otherwise fold large numbers onto real
      // types: 65540 would become 4.
      if (nParametre < 0 || nParametre > kINFO_DEBUG_TYPE_MAX) return true;
      CTString strNom;
      RemplitNomTypeKL(&strNom, static_cast<u16>(nParametre), vbCompatibleAnsi16() ? NCAU_ANSI : NCAU_UNICODE);
      __InfoDebugChaine(pclResultat, strNom.pszGet());
      return true;
    }
    case 6:
      __InfoDebugChaine(pclResultat, pclContexte != nullptr ? pclContexte->vpszGetNomLogiqueComplet() : L"");
      return true;
    case 9:
      __InfoDebugChaine(pclResultat, pclEnsemble != nullptr ? pclEnsemble->pszGetNom() : L"");
      return true;
    case 10:
      // Without a set the answer stays the empty string and not 0, so the caller can tell the two
      // apart.
      if (pclEnsemble != nullptr) AnyEntier(pclResultat, 8, static_cast<u32>(pclEnsemble->nGetType()));
      return true;
    case 11:
      if (pclEnsemble != nullptr) AnyEntier(pclResultat, 8, pclEnsemble->vbContexteQBAutonome() ? 1 : 0);
      return true;
    case 7:
    case 8:
      // Two counters of an object given as parameter: a dynamic value holds
      // no object here, so the parameter designates none and both are 0.
      AnyEntier(pclResultat, 8, 0);
      return true;
    case 14:
    case 15:
    case 16:
    case kINFO_DEBUG_FAUX:
      AnyBooleen(pclResultat, false);
      return true;
    case kINFO_DEBUG_ECHEC:
      return false;
    default:
      break;
  }
  if (nInfo < kINFO_DEBUG_INTERNE) return true;  // 12, 13 and the others: empty
  return __bInfoDebugInterne(nInfo, nParametre, pclResultat, pclParametre);
}

// Expects a non-null result already emptied by bInfoDebug. Branches that store a number or boolean
// return at once; those that build text in s leave the inner switch by break and reach the shared
// __InfoDebugChaine call, which would overwrite a typed value. Fields within a text are separated
// by tabs.
bool CVM::__bInfoDebugInterne(int nInfo, int nParametre, CAny* pclResultat, const CAny* pclParametre) {
  CContexteExecution* pclContexte = pclGetContexteExecution();
  switch (nInfo) {
    case kINFO_DEBUG_INTERNE: {
      std::wstring s;
      switch (nParametre) {
        case 1:
          AnyEntier(pclResultat, 8, m_pclThread != nullptr ? static_cast<u32>(m_pclThread->m_nEtatException) : 0);
          return true;
        case 2:
        case 3:
          AnyEntier(pclResultat, 5, 0);
          return true;
        case 4:
          AnyEntier(pclResultat, 4, 0);
          return true;
        case 6: {
          CXYString<wchar_t> strListe;
          CInstanceClasse::s_ListeInstance(strListe);
          __InfoDebugChaine(pclResultat, strListe.pszGet());
          return true;
        }
        case 8:
        case 9:
          AnyBooleen(pclResultat, false);
          return true;
        case 101:
          s = sHexa(this);
          break;
        case 102:
          s = sHexa(pclContexte) + L"\t" + pszOuVide(pclContexte != nullptr ? pclContexte->vpszGetNomLogiqueComplet() : nullptr);
          break;
        case 103: {
          // The thread object, its name, its native identifier and the
          // calling thread's.
          const auto nNatif = m_pclThread != nullptr ? static_cast<std::uintptr_t>(m_pclThread->m_nThreadSysteme) : 0;
          s = sHexa(m_pclThread) + L"\t" +
              pszOuVide(m_pclThread != nullptr ? m_pclThread->strGetNom().pszGet() : nullptr) + L"\t" +
              sHexa(reinterpret_cast<const void*>(nNatif)) + L"\t" +
              sHexa(reinterpret_cast<const void*>(static_cast<std::uintptr_t>(pthread_self())));
          break;
        }
        case 104:
          s = sHexa(m_pclSommetPile) + L"\t" + sHexa(m_pclDebutPile);
          break;
        case 110: {
          // The element, its number, its logical and physical names.
          const CElementExecution* pclElement = m_pclElementExecution;
          wchar_t szNumero[16];
          std::swprintf(szNumero, 16, L"%d", pclElement != nullptr ? static_cast<int>(pclElement->m_nNumero) : 0);
          s = sHexa(pclElement) + L"\t" + szNumero + L"\t" +
              pszOuVide(pclElement != nullptr ? pclElement->m_clNomLogique.pszGet() : nullptr) + L"\t" +
              pszOuVide(pclElement != nullptr ? pclElement->m_clNomPhysique.pszGet() : nullptr);
          break;
        }
        case 105:
          AnyBooleen(pclResultat, vbCompatibleAnsi16());
          return true;
        case 106:
        case 107: {
          CCompatAnsiUnicode clCompat = CCompatAnsiUnicode::Invalide;
          vGetCompatAnsiUnicode(clCompat);
          AnyEntier(pclResultat, 8, nParametre == 106 ? clCompat.nGetType() : clCompat.nGetVersion());
          return true;
        }
        case 108: {
          // Starts as Invalide because, without a context, nothing fills it in and its type is
          // still read below.
          CCompatAnsiUnicode clCompat = CCompatAnsiUnicode::Invalide;
          if (pclContexte != nullptr) pclContexte->vGetCompatAnsiUnicode(clCompat);
          const u32 nMode = clCompat.nGetType();
          AnyBooleen(pclResultat, nMode == 1 || nMode == 2);
          return true;
        }
        case 109:
          AnyEntier(pclResultat, 8, STR_nGetCurrentLCID());
          return true;
        case 111:
        case 112:
        case 113:
        case 114: {
          // For a current frame of file kind 21 only: its caption and
          // internal name, its object and code identifiers.
          CCodeExec* pclFrame = m_pclCodeExec;
          // Another kind of frame, or none, gives the empty string, even for 113 and 114, which
          // otherwise answer with a number.
          if (pclFrame == nullptr || pclFrame->vdwGetTypeFichier() != kTYPE_FICHIER_INFO_DEBUG) return true;
          if (nParametre == 111) {
            s = pszOuVide(pclFrame->vpszGetLibelle());
          } else if (nParametre == 112) {
            s = pszOuVide(pclFrame->vpszGetNomInterneCode());
          } else if (nParametre == 113) {
            // Sets the type and flags with a provisional 0; the 64-bit identifier then replaces
            // the value, with its size passed explicitly.
            AnyEntier(pclResultat, 5, 0);
            const u64 q = pclFrame->vqwGetIdObjet();
            pclResultat->pclGetKind()->SetValue(&q, sizeof q);
            return true;
          } else {
            AnyEntier(pclResultat, 8, pclFrame->vdwGetIdCode());
            return true;
          }
          break;
        }
        case 201:
          s = sHexa(m_pclContexteQB);
          break;
        case 202:
          // The interface of the database context, made for the thread
          // first when the machine has none.
          s = sHexa(piGetContexteQB(nullptr));
          break;
        case 203:
          // The machine's host object and its name: the machine keeps none.
          s = sHexa(nullptr) + L"\t";
          break;
        case 204:
        case 205:
        case 206:
          s = L"*";  // the interface objects give no name to the machine
          break;
        default:
          return true;  // 7, 10 and the others: the empty string
      }
      __InfoDebugChaine(pclResultat, s.c_str());
      return true;
    }
    case kINFO_DEBUG_SORTIE:
    case kINFO_DEBUG_SORTIE + 1: {
      if (pclParametre == nullptr) return true;
      CXYString<wchar_t> strTexte;
      // Text that cannot be obtained is not printed, but the parameter is still copied to the
      // result, so the call can be placed inside an expression.
      if (pclParametre->__nFillString(&strTexte, nullptr) == 0) {
        std::printf("%ls\r\n", pszOuVide(strTexte.pszGet()));
        // Flushed at once so that the line is not left in the buffer if the program stops abruptly
        // soon after.
        std::fflush(stdout);
      }
      *pclResultat = *pclParametre;
      return true;
    }
    case kINFO_DEBUG_VERSION: {
      // The third number of the library's version ("21.0.330.0").
      const wchar_t* pszVersion = gstMyModuleInfo0.pszVersion;
      int nVersion = 0;
      int nPoints = 0;
      for (const wchar_t* p = pszVersion; p != nullptr && *p != 0; ++p) {
        if (*p == L'.') {
          if (++nPoints == 3) break;
        } else if (nPoints == 2 && *p >= L'0' && *p <= L'9') {
          nVersion = nVersion * 10 + (*p - L'0');
        }
      }
      if (nParametre == 0) {
        AnyEntier(pclResultat, 8, static_cast<u32>(nVersion));
      } else {
        // With a parameter, the answer is whether the version is at most that number: for 330, a
        // parameter of 329 gives false and 330 gives true.
        AnyBooleen(pclResultat, nVersion <= nParametre);
      }
      return true;
    }
    case kINFO_DEBUG_LANGUE:
      // The old language is stored before the change, so a caller can pass it back later to
      // restore it. A missing parameter counts as 0, which is still handed to ChangeLangueInterne.
      AnyEntier(pclResultat, 8, static_cast<u32>(CInformationDLL::ms_nLangueInterne));
      CMainVM::ChangeLangueInterne(nParametre);
      return true;
    case kINFO_DEBUG_ERREUR: {
      // The cast below depends on this test: type 28 is the one whose value is read as a CKLBIN.
      if (pclParametre == nullptr || pclParametre->nGetTypeCode() != 28) return true;
      const auto& clBin = *static_cast<const CKLBIN*>(pclParametre->pGetValeur());
      CVJBufferMark clBuffer;
      clBuffer.Set(clBin.pbyGet(), static_cast<unsigned long>(clBin.nGetTaille()));
      _CXErrorModule0 clErreur;
      // The error is rebuilt from the binary value and displayed only if that succeeds and the
      // main machine exists.
      if (clErreur.bDeserialise(clBuffer) && gpclMainVM != nullptr) {
        gpclMainVM->nAfficheErreur(this, &clErreur, 0, 0, 0, 0, nullptr);
      }
      // Reset whether or not an error was displayed; the result stays the empty string.
      m_bExecutionInterdite = 0;
      return true;
    }
    default:
      return true;
  }
}

}  // namespace vj
