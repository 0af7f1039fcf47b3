// Instruction handlers: calls of procedures (through the treatment's
// procedure-call table, or an internal procedure) and calls of component
// functions (plain and traced forms).
//
// The call block on the stack, top last: the result slot, the parameters
// (first lowest), the count slot (an I4 holding the parameter count).
//
// Procedure-call table entries (32-bit little-endian words; the cache is a
// machine address written at run time into the loaded code, and kept by the
// treatment, from which it is read: a word read from a file is never taken
// as an address):
//
//   word  newest form (40 bytes)         C14 form (24)        C10 form (20)
//   0     flags                          flags                flags
//   1     treatment (~0: all syntaxes)   name / element low   name / element low
//   2     element id low                 element id high      element id high
//   3     element id high                treatment            treatment
//   4     name (cell)                    cache (cell)         cache (cell)
//   6     element name (cell)
//   8     cache (cell)
//
// Flags: bit 31 an object call, 30 a dynamic call (by name), 29 a call on a
// user-interface object, 28 the result is used, 27 an optional call (a
// treatment not found is skipped). The cache is written by every machine
// that runs the code: the treatment's copy is stored with release and read
// with acquire, so that a machine that sees the address sees the
// description it designates.
#include <atomic>
#include <cstring>
#include <cwchar>
#include <string>
#include <mutex>

#include "vm/Source/CVM.h"
#include "vm/Source/InstructionOutils.h"
#include "vm/Source/STAppelProcedure.h"
#include "vm/Source/VMstack.h"
#include "vm/code/CCacheTraitement.h"
#include "vm/code/CCodeExec.h"
#include "vm/code/CCodeInfo.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/components/CGestComposante.h"
#include "vm/context/CContexteExecution.h"
#include "vm/module/ErrorDef0.h"
#include "vm/startup/CMainVM.h"
#include "vm/classes/CManipuleInstance.h"
#include "vm/objects/CGeneriqueObjet.h"
#include "include/IObjetAPCode.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

using namespace instruction;

namespace {

constexpr u32 kVERSION_OPTIONS = 300;
constexpr u32 kFLAG_OBJET = 0x80000000u;
constexpr u32 kFLAG_DYNAMIQUE = 0x40000000u;
constexpr u32 kFLAG_IHM = 0x20000000u;
constexpr u32 kFLAG_RESULTAT = 0x10000000u;
constexpr u32 kFLAG_OPTIONNEL = 0x08000000u;
constexpr u32 kTOUTES_SYNTAXES = 0xFFFFFFFFu;
constexpr u32 kMODE_SANS_RESULTAT_REQUIS = 0x2;  // the main machine's execution-mode bit 1
constexpr u8 kCODE_PRODUIT_VARIANTE = 30;
constexpr int kLIEU_MULTIPRODUIT = 16;
constexpr int kLIEU_MULTIPRODUIT_TRACE = 17;
constexpr const wchar_t* kpszFONCTION = L"Fonction (%d,%d)";

// Entry widths and the word of the cache, by form.
struct STFormeAppel {
  u32 nLargeur;
  u32 nMotCache;
};
constexpr STFormeAppel kFORME_17 = {40, 8};
constexpr STFormeAppel kFORME_14 = {24, 4};
constexpr STFormeAppel kFORME_10 = {20, 4};

u32 nMot(const u8* pbyEntree, int i) {
  u32 n;
  std::memcpy(&n, pbyEntree + 4 * i, sizeof n);
  return n;
}

// The cache cell of the code, written as the layout has it: aligned cells
// are atomic words; an unaligned one (a damaged or old layout) is written
// under one process-wide lock.
std::mutex gclVerrouCacheAppel;
void EcritCache(CCodeTraitement* pclTraitement, u32 nIndice, u8* pbyCellule, CCodeInfo* pclInfo) {
  pclTraitement->SetCacheProcedure(nIndice, pclInfo);
  if ((reinterpret_cast<std::uintptr_t>(pbyCellule) & 7) == 0) {
    std::atomic_ref<CCodeInfo*>(*reinterpret_cast<CCodeInfo**>(pbyCellule)).store(pclInfo, std::memory_order_release);
    return;
  }
  std::lock_guard<std::mutex> cl(gclVerrouCacheAppel);
  std::memcpy(pbyCellule, &pclInfo, sizeof pclInfo);
}

}  // namespace

// ---- Calls of component functions ----------------------------------------------------------------

void CVM::__LibCall(int nComposante, int nFonction, int nSyntaxe, bool bResultat, u32 nOptions, bool bTrace) {
  // 1. (Parameters the run loop pushed borrowed: see below.)
  const bool bEmpruntes = m_bParametresEmpruntes;
  m_bParametresEmpruntes = false;
  // 2. The count slot. The parameters it counts and the result slot below
  // them must be on the stack: a count past them is damaged code.
  VerifieNiveauxPile(this, 1);
  int n = m_pclSommetPile[-1].Lit<i32>();
  // (The pops of this road inline: a call of a built-in pops twice.)
  __DepileNiveauEnLigne(1);
  VerifieNiveauxPile(this, n < 0 ? ~0ull : static_cast<u64>(n) + 1);
  // 3. (A built-in of the machine's own that the direct road knows goes
  // that road.)
  // Texts borrowed from the frame's locals (pbyParametresEmpruntes: a
  // rank between two texts) are read there by the direct road, which runs
  // no code that could change them; any other road takes a holder on
  // each first, as their pushes would have.
  bool b = !bTrace && nComposante == 0 && __bAppelIntegreDirect(nFonction, nSyntaxe, n);
  if (b) {
    m_nAppelsEmpruntes += bEmpruntes ? 1 : 0;
  } else {
    if (bEmpruntes && n == 3) [[unlikely]] {
      for (CSLevel* pcl : {m_pclSommetPile - 3, m_pclSommetPile - 1}) {
        strblock::Partage(pcl->pGetPointeur());
        pcl->SetProprietaire(true);
      }
    }
    b = bTrace ? __bAppelleFonctionKL(nComposante, nFonction, nSyntaxe, n, nOptions, nullptr, nullptr, true)
               : __bAppelleFonctionKLDirect(nComposante, nFonction, nSyntaxe, n, nOptions, nullptr, true);
  }
  if (!b && !__bErreurExecution(&m_clErreur)) return;
  // 4.
  __DepileNiveauEnLigne(n);
  // 5.
  if (!bResultat) {
    __DepileNiveauEnLigne(1);
    return;
  }
  // (The main machine's mode is read only for a call that gave nothing.)
  if (b && (m_pclSommetPile[-1].wGetType() & 0xFEFF) == 0 &&
      !(gpclMainVM != nullptr && (gpclMainVM->nGetModeExecution() & kMODE_SANS_RESULTAT_REQUIS) != 0)) {
    const std::wstring sNom = CGestComposante::s_clGet().vpszGetNomFonction(nComposante, nFonction, -1);
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_PROCEDURE_SANS_VALEUR, sNom.c_str());
    m_clErreur.AddDebugMessagePrintf(kpszFONCTION, nComposante, nFonction);
    __bErreurExecution(&m_clErreur);
  }
}

void CVM::Inst_LibCall() {
  // The operands read at once when they all lie before the code's end;
  // else one by one, each failing where it lies.
  u8 nComposante;
  u16 nFonction;
  u8 nSyntaxe;
  bool bResultat;
  u32 nOptions = 0;
  const bool bOptions = m_nVersionCode >= kVERSION_OPTIONS;
  const u8* const pby = m_pclCodeExec->m_pbyCode;
  if (const std::ptrdiff_t nOctets = bOptions ? 9 : 5; nOctets <= m_pclCodeExec->m_pbyFinCode - pby) [[likely]] {
    nComposante = pby[0];
    std::memcpy(&nFonction, pby + 1, sizeof nFonction);
    nSyntaxe = pby[3];
    bResultat = pby[4] != 0;
    if (bOptions) std::memcpy(&nOptions, pby + 5, sizeof nOptions);
    m_pclCodeExec->m_pbyCode += nOctets;
  } else {
    nComposante = nLitOctet(m_pclCodeExec);
    nFonction = nLitMot(m_pclCodeExec);
    nSyntaxe = nLitOctet(m_pclCodeExec);
    bResultat = nLitOctet(m_pclCodeExec) != 0;
    if (bOptions) nOptions = nLitDMot(m_pclCodeExec);
  }
  // A built-in that does nothing but give its result (m_bAppelSansEffet),
  // reached by the machine's own road (no hook in the chain), that ran with
  // no other code (no handler, run, error or purge's code counted a
  // generation since this handler's entry) and left the frame, the table
  // and the kinds in force as they were, changed nothing the run's steps
  // read: its pushes, its pops and its result's slot alone. Its proof keeps
  // them (a walk over a text's fields calls one such built-in a turn).
  const u64 nGeneration = m_nGenerationGarde;
  const CCodeExec* const pclFrame = m_pclCodeExec;
  const EntreeInst* const pTab = m_pTabInst;
  const u32 nGenres = gnGenerationGenres.load(std::memory_order_relaxed);
  m_bAppelSansEffet = false;
  __LibCall(nComposante, nFonction, nSyntaxe, bResultat, nOptions, false);
  if (m_bAppelSansEffet && m_piExtension == nullptr && m_nGenerationGarde == nGeneration && m_pclCodeExec == pclFrame &&
      m_pTabInst == pTab && gnGenerationGenres.load(std::memory_order_relaxed) == nGenres &&
      m_clErreur.eGetErrorLevel() == CXError::ERRORLEVEL_NONE) {
    __ProuveSansEffet();
  }
  m_bAppelSansEffet = false;
}

void CVM::InstEx_LibCall() {
  const u8 nComposante = nLitOctet(m_pclCodeExec);
  const u16 nFonction = nLitMot(m_pclCodeExec);
  const u8 nSyntaxe = nLitOctet(m_pclCodeExec);
  const bool bResultat = nLitOctet(m_pclCodeExec) != 0;
  const u32 nOptions = m_nVersionCode >= kVERSION_OPTIONS ? nLitDMot(m_pclCodeExec) : 0;
  __LibCall(nComposante, nFonction, nSyntaxe, bResultat, nOptions, true);
}

void CVM::__LibCallMultiProduit(bool bTrace) {
  // 1.
  const u8 nFormat = nLitOctet(m_pclCodeExec);
  if (nFormat >= 2) {
    CMainVM::RemplitErreurCPLRecente(&m_clErreur, CMainVM::CPL_NOUVELLE_FONCTIONNALITE,
                                     static_cast<int>(m_nVersionCode),
                                     bTrace ? kLIEU_MULTIPRODUIT_TRACE : kLIEU_MULTIPRODUIT);
    if (m_clErreur.eGetErrorLevel() == CXError::ERRORLEVEL_2) m_clErreur.SetErrorLevel(CXError::ERRORLEVEL_3);
    if (!__bErreurExecution(&m_clErreur)) return;
  }
  // 2.
  const bool bResultat = nLitOctet(m_pclCodeExec) != 0;
  const u32 nOptions = m_nVersionCode >= kVERSION_OPTIONS ? nLitDMot(m_pclCodeExec) : 0;
  // (The bytes passed over lie in the code too: an instruction cut by the
  // code's end calls nothing.)
  pbyLitOctets(m_pclCodeExec, 1);
  // 3.
  u8 nComposante;
  u16 nFonction;
  u8 nSyntaxe;
  if (CInformationDLL::ms_nCodeProduitExecution == kCODE_PRODUIT_VARIANTE) {
    pbyLitOctets(m_pclCodeExec, 4);
    const u8 nGenre = nLitOctet(m_pclCodeExec);
    nComposante = nLitOctet(m_pclCodeExec);
    nFonction = nLitMot(m_pclCodeExec);
    if (nGenre == 'A' && !ms_bPilotageExterne.load(std::memory_order_relaxed)) {
      __RemplitErreurFonctionInterdite(nComposante, nFonction);
      if (!__bErreurExecution(&m_clErreur)) {
        m_pclCodeExec->m_pbyCode += 1;
        return;
      }
    }
    nSyntaxe = nLitOctet(m_pclCodeExec);
  } else {
    nComposante = nLitOctet(m_pclCodeExec);
    nFonction = nLitMot(m_pclCodeExec);
    nSyntaxe = nLitOctet(m_pclCodeExec);
    pbyLitOctets(m_pclCodeExec, 5);
  }
  // 4.
  __LibCall(nComposante, nFonction, nSyntaxe, bResultat, nOptions, bTrace);
}

void CVM::Inst_LibCall_MultiProduit() { __LibCallMultiProduit(false); }
void CVM::InstEx_LibCall_MultiProduit() { __LibCallMultiProduit(true); }

// ---- Calls of procedures -----------------------------------------------------------------------

void CVM::__RapporteErreurAppel() {
  if (m_clErreur.eGetErrorLevel() == CXError::ERRORLEVEL_2) m_clErreur.SetErrorLevel(CXError::ERRORLEVEL_3);
  __bErreurExecution(&m_clErreur);
}

bool CVM::__bAppelProcedureUtilisateur(const CCodeInfo* pclInfo, bool bChoixSyntaxe, bool bResultat, u32 nOptions) {
  return __bAppelProcedureUtilisateur(nullptr, pclInfo, bChoixSyntaxe ? 1 : 0, bResultat ? 1 : 0, nOptions);
}

void CVM::__DepileBlocAppel() {
  const CSLevel* pclCompte = pclGetNiveau(1);
  const int n = pclCompte != nullptr && pclCompte->wGetTypeMasque() == 8 ? pclCompte->Lit<i32>() : 0;
  if (__bCompteTenu(n)) bDepileNiveau(n + 2);
}

CGeneriqueObjet* CVM::__pclPrendObjetSommet() {
  CSLevel* pcl = m_pclSommetPile - 1;
  auto* pclObjet = static_cast<CGeneriqueObjet*>(pcl->pGetPointeur());
  // The slot's reference becomes the caller's; a slot that owns none lends
  // its object, which then gets one of its own.
  if (pclObjet != nullptr && !pcl->bProprietaire()) pclObjet->vAddRef();
  pcl->SetTypeSimple(0, false);
  bDepileNiveau(1);
  return pclObjet;
}

bool CVM::__bAppelObjetSommet(int eForme, const wchar_t* pszNom, bool bResultat, u32 nOptions) {
  if (nGetNbNiveaux() < 3) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_PROCEDURE_INTROUVABLE, pszNom);
    return false;
  }
  CSLevel* pclNiveau = m_pclSommetPile - 1;
  const u16 w = static_cast<u16>(pclNiveau->wGetType() & 0xFEFF);
  // An object reference: the procedure named after the object. (The oldest
  // form takes every slot as one; a slot that holds no object is refused
  // rather than read as an address.)
  if (w == CSLevel::kTYPE_OBJET) {
    CGeneriqueObjet* pclObjet = __pclPrendObjetSommet();
    if (pclObjet == nullptr) {
      m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_PROCEDURE_INTROUVABLE, pszNom);
      __DepileBlocAppel();
      return false;
    }
    struct STObjet {
      CGeneriqueObjet* p;
      ~STObjet() { p->vRelease(); }
    } stObjet{pclObjet};
    return __bAppelProcedureObjetGenerique(pclObjet, pszNom, bResultat ? 1 : 0, nOptions);
  }
  const bool bInstance = eForme != 10 && (w == 37 || w == 111 || (eForme == 17 && w == CTypeCommun::kTYPE_STRUCTURE_DYN));
  if (!bInstance) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_PROCEDURE_INTROUVABLE, pszNom);
    bDepileNiveau(1);
    __DepileBlocAppel();
    return false;
  }
  // A class instance, a component object or a dynamic structure: a method
  // of the value, the result kept when the call's flag asks.
  CManipuleInstance clInstance;
  const bool bCree = pclNiveau->bCreeInstance(clInstance, this, &m_clErreur, pszNom);
  bDepileNiveau(1);
  if (!bCree) {
    __DepileBlocAppel();
    return false;
  }
  const u32 nOptionMethode = bResultat ? (nOptions | kAPPEL_EXPRESSION) : (nOptions & ~kAPPEL_EXPRESSION);
  const bool b = __bGenericCallMeth(&clInstance, pszNom, 0, nOptionMethode);
  clInstance.bLibereReferenceInstance(this);
  return b;
}

bool CVM::__bAppelNomPointe(int eForme, const wchar_t* pszNom, bool bResultat, u32 nOptions) {
  // "Element.Procedure": the procedure of the element of that name.
  const wchar_t* pszPoint = std::wcsrchr(pszNom, L'.');
  const std::wstring sElement(pszNom, static_cast<std::size_t>(pszPoint - pszNom));
  const wchar_t* pszProcedure = pszPoint + 1;
  CXPtr_vRelease<CGeneriqueObjet> clObjet;
  const CXError clErreurRecherche(m_clErreur);
  const int e = veGetChamp(clObjet, sElement.c_str(), 0);
  if (e == 2) return false;
  if (!clObjet) {
    if (eForme == 10) {
      m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_MEMBRE_INCONNU, sElement.c_str());
    } else {
      m_clErreur.Copy(clErreurRecherche);
    }
    return false;
  }
  m_clErreur.RAZ();
  return __bAppelProcedureObjetGenerique(clObjet.pGet(), pszProcedure, bResultat ? 1 : 0, nOptions);
}

void CVM::__AppelProcDirect(int eForme) {
  const STFormeAppel& stForme = eForme == 17 ? kFORME_17 : eForme == 14 ? kFORME_14 : kFORME_10;
  // 1.
  const u32 nIndice = nLitDMot(m_pclCodeExec);
  const u32 nOptions = m_nVersionCode >= kVERSION_OPTIONS ? nLitDMot(m_pclCodeExec) : 0;
  CCodeTraitement* pclTraitement = m_pclCodeExec->m_pclTraitement;
  u8* pbyEntree = pclTraitement->pbyGetEntreeProcedure(nIndice, stForme.nLargeur, &m_clErreur);
  if (pbyEntree == nullptr) {
    __RapporteErreurAppel();
    return;
  }
  const u32 nFlags = nMot(pbyEntree, 0);
  const bool bResultat = (nFlags & kFLAG_RESULTAT) != 0;
  u8* pbyCache = pbyEntree + 4 * stForme.nMotCache;
  const bool bChoixSyntaxe = eForme == 17 && nMot(pbyEntree, 1) == kTOUTES_SYNTAXES;
  // 2.
  CCodeInfo* pclInfo = pclTraitement->pclGetCacheProcedure(nIndice);
  if (pclInfo == nullptr) {
    if ((nFlags & kFLAG_DYNAMIQUE) != 0) {
      const auto* pszCellule =
          static_cast<const wchar_t*>(pclTraitement->pvGetCellule(pbyEntree + (eForme == 17 ? 16 : 4)));
      const wchar_t* pszNom = pszCellule != nullptr ? pszCellule : L"";
      // 3. A method or procedure of the object on top.
      if ((nFlags & kFLAG_OBJET) != 0) {
        if (!__bAppelObjetSommet(eForme, pszNom, bResultat, nOptions)) __RapporteErreurAppel();
        return;
      }
      // 4. By name; dynamic calls are never cached.
      CChercheTraitementInterne clRecherche(this, pszNom);
      CContexteExecution* const pclComposantAvant = m_pclContexteComposant;
      if (!__bChercheTraitement(&clRecherche, &m_clErreur)) {
        m_pclContexteComposant = pclComposantAvant;
        // A name with a dot may name an element and one of its procedures.
        if (std::wcschr(pszNom, L'.') == nullptr || !__bAppelNomPointe(eForme, pszNom, bResultat, nOptions)) {
          __RapporteErreurAppel();
        }
        return;
      }
      CCodeAExecuter clCode;
      clCode.pclInfo = clRecherche.m_pclResultat;
      const int n = m_pclSommetPile[-1].Lit<i32>();
      if (__bCompteHorsPile(n)) {
        m_pclContexteComposant = pclComposantAvant;
        __RapporteErreurAppel();
        return;
      }
      if (__eAppelProcedureUtilisateur(nullptr, clCode, n, bResultat ? 1 : 0, nOptions) >= RESULTATCODE_ECHEC) {
        __RapporteErreurAppel();
      }
      return;
    }
    // 5. Static.
    u64 nId;
    u32 nNumero;
    if (eForme == 17) {
      nId = nMot(pbyEntree, 2) | (u64{nMot(pbyEntree, 3)} << 32);
      nNumero = nMot(pbyEntree, 1);
    } else {
      nId = nMot(pbyEntree, 1) | (u64{nMot(pbyEntree, 2)} << 32);
      nNumero = nMot(pbyEntree, 3);
    }
    CContexteExecution* pclContexte = pclGetContexteExecution();
    CInfoProchainAppel clInfo;
    if (pclContexte != nullptr) {
      pclInfo = eForme == 17 ? pclContexte->vpclGetInfoTraitementMulti(nId, nNumero, clInfo, this, nullptr)
                             : pclContexte->vpclGetInfoTraitementMono(nId, nNumero, clInfo, this, nullptr);
    }
    if (pclInfo == nullptr) {
      if ((nFlags & kFLAG_OPTIONNEL) != 0 && eForme != 10) return;
      const wchar_t* pszNom = nullptr;
      const wchar_t* pszElement = nullptr;
      if (eForme == 17) {
        pszNom = static_cast<const wchar_t*>(pclTraitement->pvGetCellule(pbyEntree + 16));
        pszElement = static_cast<const wchar_t*>(pclTraitement->pvGetCellule(pbyEntree + 24));
      }
      if (pszNom != nullptr && pszNom[0] != 0 && pszElement != nullptr && pszElement[0] != 0) {
        m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_PROCEDURE_ELEMENT, pszNom, pszElement);
        m_clErreur.SetUserErrorCode(ERR_VM_PROCEDURE_INTROUVABLE);
      } else {
        m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_PROCEDURE_INTROUVABLE, pszNom != nullptr ? pszNom : L"");
      }
      __RapporteErreurAppel();
      return;
    }
    EcritCache(pclTraitement, nIndice, pbyCache, pclInfo);
  }
  // 6.
  if ((nFlags & kFLAG_IHM) != 0) {
    // A procedure of the user-interface object on top.
    IObjetAPCode* piObjet = nullptr;
    CSLevel* pclNiveau = m_pclSommetPile - 1;
    if (nGetNbNiveaux() >= 3) pclNiveau->eGetObjetAPCode(&piObjet, this, &m_clErreur);
    if (nGetNbNiveaux() >= 3) bDepileNiveau(1);
    if (piObjet == nullptr) {
      if (m_clErreur.nGetUserErrorCode() == 0) {
        m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_PROCEDURE_INTROUVABLE, pclInfo->m_clNom.pszGet());
      }
      __DepileBlocAppel();
      __RapporteErreurAppel();
      return;
    }
    struct STObjet {
      IObjetAPCode* p;
      ~STObjet() { p->vRelease(); }
    } stObjet{piObjet};
    if (!__bAppelProcedureObjetIHM(piObjet, pclInfo, 1, bResultat ? 1 : 0, nOptions)) __RapporteErreurAppel();
    return;
  }
  bool b;
  if (eForme == 17) {
    b = __bAppelProcedureUtilisateur(pclInfo, bChoixSyntaxe, bResultat, nOptions);
  } else {
    CCodeAExecuter clCode;
    clCode.pclInfo = pclInfo;
    const int n = m_pclSommetPile[-1].Lit<i32>();
    b = !__bCompteHorsPile(n) &&
        __eAppelProcedureUtilisateur(nullptr, clCode, n, bResultat ? 1 : 0, nOptions) < RESULTATCODE_ECHEC;
  }
  if (!b) __RapporteErreurAppel();
}

void CVM::Inst_AppelProcDirect() { __AppelProcDirect(17); }
void CVM::Inst_C14_AppelProcDirect() { __AppelProcDirect(14); }
void CVM::Inst_C10_AppelProcDirect32() { __AppelProcDirect(10); }

void CVM::Inst_AppelProcInterne() {
  const i16 nNumero = static_cast<i16>(nLitMot(m_pclCodeExec));
  const u32 nOptions = nLitDMot(m_pclCodeExec);
  const int n = m_pclSommetPile[-1].Lit<i32>();
  if (!__bExecuteProcedureInterne(nNumero, n, nOptions)) __RapporteErreurAppel();
}

// ---- Class properties through the procedure-call table ------------------------------------------

void CVM::__ProprieteClasseTableAppel(u8 s) {
  // 0x39, 0x3A (24-byte entries): C property name, C class name, D k, D
  // options; 0x3E, 0x3F (40-byte entries, the names in the entry): D k, D
  // options.
  const bool bCourte = s == 0x39 || s == 0x3A;
  const bool bGetter = s == 0x39 || s == 0x3E;
  const wchar_t* pszPropriete = nullptr;
  const wchar_t* pszClasse = nullptr;
  if (bCourte) {
    pszPropriete = static_cast<const wchar_t*>(pLitCellule(m_pclCodeExec));
    pszClasse = static_cast<const wchar_t*>(pLitCellule(m_pclCodeExec));
  }
  const u32 nIndice = nLitDMot(m_pclCodeExec);
  const u32 nOptions = nLitDMot(m_pclCodeExec);
  const STFormeAppel& stForme = bCourte ? kFORME_14 : kFORME_17;
  CCodeTraitement* pclTraitement = m_pclCodeExec->m_pclTraitement;
  u8* pbyEntree = pclTraitement->pbyGetEntreeProcedure(nIndice, stForme.nLargeur, &m_clErreur);
  if (pbyEntree == nullptr) {
    __bSignaleErreurNiveau3();
    return;
  }
  STAppelProcedure st;
  if (bCourte) {
    st.nIdElement = nMot(pbyEntree, 1) | (u64{nMot(pbyEntree, 2)} << 32);
  } else {
    st.nIdElement = nMot(pbyEntree, 2) | (u64{nMot(pbyEntree, 3)} << 32);
    pszPropriete = static_cast<const wchar_t*>(pclTraitement->pvGetCellule(pbyEntree + 16));
    pszClasse = static_cast<const wchar_t*>(pclTraitement->pvGetCellule(pbyEntree + 24));
  }
  st.pszPropriete = pszPropriete != nullptr ? pszPropriete : L"";
  st.pszClasse = pszClasse != nullptr ? pszClasse : L"";
  u8* pbyCache = pbyEntree + 4 * stForme.nMotCache;
  st.pclInfo = pclTraitement->pclGetCacheProcedure(nIndice);
  const bool b = bGetter ? __bAppelGetter(&st, nOptions) : __bAppelSetter(&st, nOptions);
  // The description found is kept for the next runs, also after a failure
  // that lets execution go on.
  if (st.pclInfo != nullptr) EcritCache(pclTraitement, nIndice, pbyCache, const_cast<CCodeInfo*>(st.pclInfo));
  if (!b) __bSignaleErreurNiveau3();
}

}  // namespace vj
