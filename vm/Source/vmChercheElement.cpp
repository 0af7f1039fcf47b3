// Names resolved at run time: variables in the language's scope order
// (the frame, the saved local context of code compiled at run time, the
// globals up the machines, interface objects, collections of procedures,
// static members), elements (controls, open windows and reports, database
// objects, the compatibility tab names) and paths whose shortest leading
// part names an element.
//
// A holder (CGeneriqueObjet*&) receives one reference; what it held before
// is released first. Finding nothing is a success with an empty holder; a
// false answer means that m_clErreur is filled.
#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <mutex>
#include <string>

#include "include/IInterfaceObjetIHM.h"
#include "include/IObjetAPCode.h"
#include "include/IObjetAPCodeOBJ.h"
#include "include/IQBItemData.h"
#include "util/strings/CTString.h"
#include "util/strings/StringCompare.h"
#include "vm/Source/CVM.h"
#include "vm/Source/ConstruitErreur.h"
#include "vm/Source/TabInst.h"
#include "vm/Source/VMstack.h"
#include "vm/classes/CKLCommunClass.h"
#include "vm/classes/CManipuleInstance.h"
#include "vm/code/CCodeExec.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/context/CContexteElement.h"
#include "vm/context/CContexteExecution.h"
#include "vm/context/CContexteQB.h"
#include "vm/context/CElementQB.h"
#include "vm/startup/CThread.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CAccesObjetIHM.h"
#include "vm/objects/CDescriptionLiaison.h"
#include "vm/objects/CKLVariable.h"
#include "vm/objects/CElementGRF.h"
#include "vm/objects/CGeneriqueObjet.h"
#include "vm/objects/CParametreAny.h"
#include "vm/objects/CRubrique.h"
#include "vm/startup/CMainVM.h"
#include "vm/utilities/CNomStandardPile.h"
#include "vm/variables/CInstanceElement.h"

namespace vj {

namespace {

// Gives the holder an object (the previous one released).
void Donne(CGeneriqueObjet*& pclHolder, CGeneriqueObjet* pcl) {
  // The reference of pcl passes to the holder, with no count added. The holder is changed before
  // the old object is released, so code run by that release no longer finds the old pointer in it.
  // A null pcl simply empties the holder.
  CGeneriqueObjet* pclAncien = pclHolder;
  pclHolder = pcl;
  if (pclAncien != nullptr) pclAncien->vRelease();
}

// The kinds of interface objects that run code of their own, and those
// that show another element inside them.
bool bGenreExecution(int n) { return n == 1 || n == 31 || n == 32 || n == 40 || n == 43 || n == 95; }
// Each kind listed here is also in the lists above and below; a new container kind has to be added
// to all three to be treated alike.
bool bGenreConteneur(int n) { return n == 31 || n == 32 || n == 95; }
bool bGenreFenetre(int n) { return n == 1 || n == 31 || n == 32 || n == 95; }

// The kind a request for a kind of database object accepts, by the
// engine's kind (queries, views and snapshots count as data files).
constexpr int geTabMemeTypeQB[10] = {0, 1, 2, 0, 1, 2, 6, 6, 0, 0};

// Outside the 0 to 9 range of the table, so it cannot be taken for a kind. It also makes the
// search tolerant: an unknown name is then "not found" and not an error.
constexpr int kQB_QUELCONQUE = -1;

// The next instructions that a found variable performs at once.
constexpr u8 kOPCODE_PUSHVAR = 0x24;
constexpr u8 kOPCODE_STOVAR = 0x25;
constexpr u8 kOPCODE_INCVAR = 0x26;
constexpr u8 kOPCODE_DECVAR = 0x27;
constexpr u8 kOPCODE_POOPUSHVAR = 0x3A;
constexpr u8 kOPCODE_INSTANCE_DYNAMIQUE_STD = 0xDE;
// The place named by the report of a dynamic instance of a new type.
constexpr int kLIEU_INSTANCE_DYNAMIQUE = 33;

// The part of a source element name after its last ".".
std::wstring sPartieSource(const wchar_t* pszSource) {
  // "a.b.c" gives "c", a name without a dot comes back whole, and a null name gives an empty
  // string.
  const std::wstring s(pszSource != nullptr ? pszSource : L"");
  const std::size_t n = s.rfind(L'.');
  return n == std::wstring::npos ? s : s.substr(n + 1);
}

bool bTexte(const wchar_t* psz) { return psz != nullptr && psz[0] != L'\0'; }

}  // namespace

// ---- Variables --------------------------------------------------------------------------------

CGestVar* CVM::pclGetGestVarGlobal() {
  // Code with this identifier works on the variables of its collection; if it has none, the
  // machine's own manager answers as for other code.
  if (m_pclCodeExec != nullptr && m_pclCodeExec->vdwGetIdCode() == 0xB0000) {
    if (CGestVar* pcl = m_pclCodeExec->vpclGetGestVarCol(nullptr)) return pcl;
  }
  return &m_clGestVar;
}

// Looks in the globals of this machine, then climbs. The next machine is the parent when the
// filter asks for it or when the machine belongs to a field, otherwise the project machine of the
// context. So for a window whose parent is another window, without kFILTRE_PARENT, the parent's
// globals are skipped and the project's come next.
CGeneriqueObjet* CVM::__piGetVarGloContexte(const CNomStandard& clNom, int nFiltre) {
  CVM* pclVM = this;
  // A chain of machines that came back on itself must not loop: the
  // project machine of a context ends every climb.
  for (int nTour = 0; pclVM != nullptr && nTour < kNB_APPEL_IMBRIQUE_MAX; ++nTour) {
    if (CGestVar* pclGestVar = pclVM->m_pclGestVar) {
      if (CGeneriqueObjet* pcl = pclGestVar->piGetVarNom(clNom, pclVM)) return pcl;
    }
    // A machine without a parent ends the climb at once, even if its context has a project
    // machine.
    if (pclVM->m_pclVMParent == nullptr) return nullptr;
    if ((nFiltre & kFILTRE_PARENT) != 0 ||
        (pclVM->m_pclInstanceElement != nullptr && pclVM->m_pclInstanceElement->vbEstChamp())) {
      pclVM = pclVM->m_pclVMParent;
      continue;
    }
    CContexteExecution* pclContexte = pclVM->pclGetContexteExecution();
    CVM* pclProjet = pclContexte != nullptr ? pclContexte->pclGetVMProjet() : nullptr;
    // The project machine reached from itself has nothing above it; going on would search the same
    // globals again.
    if (pclProjet == nullptr || pclProjet == pclVM) return nullptr;
    pclVM = pclProjet;
  }
  return nullptr;
}

bool CVM::__bGetGestVar(const CNomStandard& clNom, CGestVar*& pclGestVar) {
  // Three outcomes: false with the error filled, true with a manager, true with null when the name
  // is no collection. Callers must test both the answer and the pointer.
  pclGestVar = nullptr;
  CContexteExecution* pclContexte = pclGetContexteExecution();
  if (pclContexte == nullptr) return true;
  return pclContexte->bGetGestVar(clNom, pclGestVar, this, &m_clErreur);
}

// Unlike __bGetVariable, the caller here names the collection explicitly, so an unknown collection
// or an unknown variable in it is an error; null always comes with m_clErreur set.
CGeneriqueObjet* CVM::__piGetVariableCollection(const CNomStandard& clCollection, const CNomStandard& clNom) {
  CGestVar* pclGestVar = nullptr;
  if (!__bGetGestVar(clCollection, pclGestVar)) return nullptr;
  if (pclGestVar == nullptr) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_COLLECTION_INCONNUE, clCollection.pszGetNom());
    if (gpclMainVM != nullptr) gpclMainVM->CompleteContexteErreur(&m_clErreur);
    return nullptr;
  }
  CGeneriqueObjet* pcl = pclGestVar->piGetVarNom(clNom, this);
  if (pcl == nullptr) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_VARIABLE_COLLECTION, clNom.pszGetNom());
    m_clErreur.AddDebugMessagePrintf(L"Collection : %s", clCollection.pszGetNom());
  }
  return pcl;
}

// The number of dots decides the search. A plain name goes through the frames and then the
// globals. A dotted name is cut at its last dot, and its prefix is tried as an interface object, a
// variable, a collection or a class. A null or empty name finds nothing and is no error.
bool CVM::__bGetVariable(const wchar_t* pszNom, CGeneriqueObjet*& pclResultat, int nFiltre) {
  Donne(pclResultat, nullptr);
  if (pszNom == nullptr || pszNom[0] == L'\0') return true;
  const wchar_t* pszPoint = std::wcsrchr(pszNom, L'.');
  if (pszPoint == nullptr) {
    const CNomStandardPile clNom(pszNom);
    const bool bMembre = (nFiltre & kFILTRE_MEMBRE) != 0;
    // 1, 2. The frame searched: the lookup frame, else the current one.
    CCodeExec* pclFrame = m_pclCodeExecRecherche != nullptr ? m_pclCodeExecRecherche : m_pclCodeExec;
    // This search ends the lookup if it succeeds, so a local variable or parameter hides a global
    // of the same name.
    if (pclFrame != nullptr) Donne(pclResultat, pclFrame->pclGetVariableTraitement(clNom, bMembre));
    // 3. Code compiled at run time sees the frame of the local context
    // saved around it.
    if (pclResultat == nullptr && m_pclCodeExecRecherche == nullptr && m_pclCodeExec != nullptr &&
        m_pclCodeExec->m_pclTraitement != nullptr &&
        (m_pclCodeExec->m_pclTraitement->nGetFlags() & CCodeTraitement::kFLAG_COMPILE_EXECUTION) != 0 &&
        m_pSauveContexteLocal != nullptr) {
      auto* pstSauve = static_cast<STContexteLocalVM*>(m_pSauveContexteLocal);
      // The saved frame is searched only if it differs from the current one, which step 1 has
      // already searched.
      if (pstSauve->m_pclCodeExec != nullptr && pstSauve->m_pclCodeExec != m_pclCodeExec) {
        Donne(pclResultat, pstSauve->m_pclCodeExec->pclGetVariableTraitement(clNom, bMembre));
      }
    }
    // 4. The globals.
    if (pclResultat == nullptr) Donne(pclResultat, __piGetVarGloContexte(clNom, nFiltre));
    return true;
  }
  // A dotted name, cut at its last dot. The parts computed here are
  // strings of their own size: no part is ever cut.
  const std::wstring sPrefixe(pszNom, static_cast<std::size_t>(pszPoint - pszNom));
  // "a.b.c" is cut into the prefix "a.b" and the final name "c".
  const CNomStandardPile clFinal(pszPoint + 1);
  // 1. Two dots in a row: a property path, not a variable.
  if (!sPrefixe.empty() && sPrefixe.back() == L'.') return true;
  // A name such as ".x" has no prefix to look up, so nothing is found.
  if (sPrefixe.empty()) return true;
  // 2. A global of the machine of the interface object the prefix names.
  if (CVM* pclVM = __pclGetVM(sPrefixe.c_str(), nullptr)) {
    // Once the prefix names a machine the search stops there: if the variable is missing from its
    // globals, the result is empty and the later steps are not tried.
    if (pclVM->m_pclGestVar != nullptr) Donne(pclResultat, pclVM->m_pclGestVar->piGetVarNom(clFinal, pclVM));
    return true;
  }
  const std::size_t nPoint = sPrefixe.rfind(L'.');
  if (nPoint == std::wstring::npos) {
    // 3.1. The prefix as a variable: its sub-element.
    CGeneriqueObjet* pclVariable = nullptr;
    // The prefix has no dot here, so this call takes the plain-name branch and goes no deeper.
    if (!__bGetVariable(sPrefixe.c_str(), pclVariable, nFiltre)) return false;
    if (pclVariable != nullptr) {
      // A missing sub-element only means "not found". Its error goes to a scratch object so that
      // m_clErreur is not filled on an answer of true.
      _CXErrorModule0 clBrouillon;
      Donne(pclResultat, pclVariable->vpclGetSousElementNom(clFinal, this, &clBrouillon));
      // The recursive call gave a reference on the variable; it is dropped once the sub-element
      // has been obtained from it.
      pclVariable->vRelease();
      return true;
    }
    // 3.3. A collection of procedures, else a class's static member.
    const CNomStandardPile clPrefixe(sPrefixe.c_str());
    CGestVar* pclGestVar = nullptr;
    if (!__bGetGestVar(clPrefixe, pclGestVar)) return false;
    if (pclGestVar != nullptr) Donne(pclResultat, pclGestVar->piGetVarNom(clFinal, this));
    // The class is tried only if the collection gave nothing, so a collection's variable wins over
    // a static member with the same full name.
    if (pclResultat == nullptr) {
      CContexteExecution* pclContexte = pclGetContexteExecution();
      _CXErrorModule0 clBrouillon;
      CKLCommunClass* pclClasse =
          pclContexte != nullptr ? pclContexte->pclGetClasse(sPrefixe.c_str(), this, &clBrouillon) : nullptr;
      if (pclClasse != nullptr) Donne(pclResultat, __pclGetMembreStatique(pclClasse, clFinal));
    }
    return true;
  }
  // 4. a.b.c: the variable b of the machine of the object a, else the
  // variable c of the collection a.b.
  const std::wstring sObjet = sPrefixe.substr(0, nPoint);
  // For "a.b.c" the object is "a" and the middle part "b". With four parts, "a.b.c.d", the object
  // is "a.b", the middle part "c" and the final name "d".
  const std::wstring sMilieu = sPrefixe.substr(nPoint + 1);
  if (CVM* pclVM = __pclGetVM(sObjet.c_str(), nullptr)) {
    CGeneriqueObjet* pclVariable = nullptr;
    if (!pclVM->__bGetVariable(sMilieu.c_str(), pclVariable, nFiltre)) {
      // The other machine filled its own error. It is copied because the caller reads the error of
      // this machine.
      if (pclVM != this) m_clErreur = *pclVM->pclGetErreur();
      return false;
    }
    if (pclVariable != nullptr) {
      _CXErrorModule0 clBrouillon;
      Donne(pclResultat, pclVariable->vpclGetSousElementNom(clFinal, this, &clBrouillon));
      pclVariable->vRelease();
    }
    // As in step 2, a prefix that names an object closes the search, even if its machine has no
    // such variable.
    return true;
  }
  const CNomStandardPile clCollection(sPrefixe.c_str());
  CGestVar* pclGestVar = nullptr;
  if (!__bGetGestVar(clCollection, pclGestVar)) return false;
  if (pclGestVar != nullptr) Donne(pclResultat, pclGestVar->piGetVarNom(clFinal, this));
  return true;
}

// The outside view of __bGetVariable: here a name that is not found becomes an error for the
// caller, and an option other than 0 gives null with no error written.
IKLVariable* CVM::piGetVariable(const wchar_t* pszNom, unsigned int nOption, CXError* pclErreur) {
  if (nOption != 0) return nullptr;
  CGeneriqueObjet* pcl = nullptr;
  if (!__bGetVariable(pszNom, pcl, kFILTRE_MEMBRE | kFILTRE_PARENT)) {
    if (pclErreur != nullptr) *pclErreur = m_clErreur;
    return nullptr;
  }
  if (pcl == nullptr) {
    if (pclErreur != nullptr) {
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_ELEMENT_INCONNU, pszNom != nullptr ? pszNom : L"");
      pclErreur->AddDebugMessageNoFormat(L"CVM::piGetVariable()");
    }
    return nullptr;
  }
  // The component holds the view by a reference of its own (the view
  // holds the object for it).
  CKLVariable* pclVariable = pcl->vpclGetKLVariable(this);
  if (pclVariable != nullptr) pclVariable->AddRef();
  // The view must have its own reference before the object is released, since this may be the last
  // reference on the object.
  pcl->vRelease();
  return pclVariable;
}

// Takes over the caller's reference on pclFenetre and releases it on each path where it is not
// null. The variable is chosen by name if pclNom is given, otherwise by its index.
CGeneriqueObjet* CVM::__piGetVarFen(CGeneriqueObjet* pclFenetre, int nIndice, const CNomStandard* pclNom) {
  if (pclFenetre == nullptr) return nullptr;
  IObjetAPCode* pi = pclFenetre->vpiGetObjetAPCode(this, &m_clErreur);
  pclFenetre->vRelease();
  if (pi == nullptr) return nullptr;
  auto* pclVM = static_cast<CVM*>(pi->vpiGetVM());
  if (pclVM == nullptr) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_FENETRE_SANS_VM, pi->vpszGetNom());
    m_clErreur.AddDebugMessageNoFormat(L"Impossible de retrouver le contexte VM de la fenetre");
    pi->vRelease();
    return nullptr;
  }
  pi->vRelease();
  CGestVar* pclGestVar = pclVM->m_pclGestVar;
  CGeneriqueObjet* pcl = nullptr;
  if (pclGestVar != nullptr) {
    if (pclNom != nullptr) {
      pcl = pclGestVar->piGetVarNom(*pclNom, pclVM);
    } else if (pclGestVar->nGetEtat() == CGestVar::ETAT_DECLARE && nIndice >= 0 && nIndice < pclGestVar->nGetNbVariable()) {
      // The index is used only when the variables are declared and it lies within their count. The
      // manager lends this pointer, so a reference is added; the caller then owns one whether the
      // variable came by name or by index.
      pcl = pclGestVar->pclGetVariable(nIndice);
      if (pcl != nullptr) pcl->vAddRef();
    }
  }
  if (pcl == nullptr) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_MODULE_INVALIDE);
    m_clErreur.AddDebugMessageNoFormat(L"Variable globale de fenetre introuvable");
  }
  return pcl;
}

// Gives the low byte of the type on top of the stack, 0 if the stack is empty. An object slot
// answers with the type of the object it holds and a multiple-type slot with that of its value.
// The two final masks leave the low byte only: 0x1022 gives 0x22.
int CVM::nTypeVariable() {
  if (m_pclSommetPile <= m_pclDebutPile) return 0;
  CSLevel* pcl = m_pclSommetPile - 1;
  u16 w = pcl->wGetType();
  if ((w & 0xFEFF) == CSLevel::kTYPE_OBJET) {
    auto* pclObjet = static_cast<CGeneriqueObjet*>(pcl->pGetPointeur());
    w = pclObjet != nullptr ? pclObjet->vwGetFullType(this) : 0;
  } else if ((w & 0xFF) == 0x8C) {
    w = CSLevel::s_clGetValeurMultiTypeParType(*pcl, 0xFFFF).wGetType();
  }
  return static_cast<int>(w & 0xFEFF) & 0xFF;
}

// Looks at the instruction that follows the variable's name and performs it here when it is one of
// the known ones, moving m_pbyCode past it so that it is not executed a second time. In the other
// cases the variable itself is pushed as an object for the next instruction to use.
bool CVM::__bActionVariable(CGeneriqueObjet* pclVariable, signed char) {
  CCodeExec* pclFrame = m_pclCodeExec;
  u8* pby = pclFrame != nullptr ? pclFrame->m_pbyCode : nullptr;
  // At the end of the code there is no next byte to read. The switch then gets 0x100, a value no
  // byte can have, and falls into the default case.
  const bool bDansCode = pby != nullptr && pclFrame->m_pclTraitement != nullptr &&
                         pby < pclFrame->m_pclTraitement->pbyGetCode() + pclFrame->m_pclTraitement->nGetTailleCode();
  const u8 nSuivante = bDansCode ? *pby : 0;
  switch (bDansCode ? nSuivante : 0x100) {
    case kOPCODE_PUSHVAR: {
      ++pclFrame->m_pbyCode;
      CSLevel* pcl = m_pclSommetPile;
      // The slot is emptied before it is written, and the top moves only if the push succeeded, so
      // a failure leaves the depth unchanged.
      pcl->__Vide();
      const bool b = pclVariable->vbEmpile(pcl, this, &m_clErreur, 0);
      if (b) ++m_pclSommetPile;
      return b;
    }
    case kOPCODE_STOVAR: {
      ++pclFrame->m_pbyCode;
      if (m_pclSommetPile <= m_pclDebutPile) return false;
      const bool b = pclVariable->vbAffecte(m_pclSommetPile - 1, this, &m_clErreur, 0);
      // The assigned value is removed even if the assignment failed, so the depth after this
      // instruction does not depend on the result.
      bDepileNiveau(1);
      return b;
    }
    case kOPCODE_INCVAR:
      ++pclFrame->m_pbyCode;
      return pclVariable->vbIncremente(this, &m_clErreur);
    case kOPCODE_DECVAR:
      ++pclFrame->m_pbyCode;
      return pclVariable->vbDecremente(this, &m_clErreur);
    case kOPCODE_POOPUSHVAR:
      ++pclFrame->m_pbyCode;
      return pclVariable->vbCreeInstance(m_clManipuleInstance, this, &m_clErreur);
    case kOPCODE_INSTANCE_DYNAMIQUE_STD: {
      const unsigned short w = pclVariable->vwGetFullType(this);
      // The type is checked before the instruction is passed: on a refusal m_pbyCode still points
      // at it. Only type 32 takes a level off the stack; 0x1022 leaves it as it is.
      if (w != 32 && w != 0x1022) {
        CMainVM::RemplitErreurCPLRecente(&m_clErreur, CMainVM::CPL_NOUVEAU_TYPE, w, kLIEU_INSTANCE_DYNAMIQUE);
        return false;
      }
      ++pclFrame->m_pbyCode;
      if (w == 32) bDepileNiveau(1);
      return true;
    }
    default:
      break;
  }
  // The slot needs a reference of its own, because the caller keeps the one it came with.
  pclVariable->vAddRef();
  CSLevel* pcl = m_pclSommetPile;
  pcl->__Vide();
  pcl->SetTypeSimple(CSLevel::kTYPE_OBJET, true);
  pcl->SetPointeur(pclVariable);
  ++m_pclSommetPile;
  return true;
}

// ---- Elements --------------------------------------------------------------------------------

bool CVM::__bChercheElementFiltre(const wchar_t* pszNom, CGeneriqueObjet*& pclResultat, int nFiltre) {
  Donne(pclResultat, nullptr);
  if (pszNom == nullptr) pszNom = L"";
  // 1.
  if ((nFiltre & kFILTRE_VARIABLE) != 0) {
    // Variables come first, so one of them hides a field or a database object of the same name. A
    // failure stops the whole search instead of passing to the next category.
    if (!__bGetVariable(pszNom, pclResultat, nFiltre)) return false;
    if (pclResultat != nullptr) return true;
  }
  // Wraps the field search. Code 0 is a field found and 2 an error, and both set bFin so that the
  // caller returns at once; with another code bFin stays false and the search goes on.
  const auto Champ = [&](const wchar_t* psz, bool& bFin) {
    bFin = false;
    CXPtr_vRelease<CGeneriqueObjet> clChamp;
    const int e = veGetChamp(clChamp, psz, 0);
    Donne(pclResultat, clChamp.pDetache());
    switch (e) {
      case 0: bFin = true; return true;
      case 2: bFin = true; return false;
      default: return true;
    }
  };
  const wchar_t* pszPoint = std::wcschr(pszNom, L'.');
  // With no dot, the order is field, then database object. With one, as in "A.B", a database item
  // is tried before a field, then a query parameter. With two or more, only the field search is
  // left.
  const std::size_t nNbPoint = static_cast<std::size_t>(std::count(pszNom, pszNom + std::wcslen(pszNom), L'.'));
  bool bFin = false;
  if (pszPoint == nullptr) {
    // 2.
    if ((nFiltre & kFILTRE_CHAMP) != 0) {
      const bool b = Champ(pszNom, bFin);
      if (bFin) return b;
    }
    if ((nFiltre & kFILTRE_QB) != 0) {
      if (!__bGetQBElem(pszNom, kQB_QUELCONQUE, pclResultat)) return false;
      if (pclResultat != nullptr) return true;
    }
  } else if (nNbPoint == 1) {
    // 3. The first part is a string of its own size.
    const std::wstring sPremier(pszNom, static_cast<std::size_t>(pszPoint - pszNom));
    const wchar_t* pszSecond = pszPoint + 1;
    if ((nFiltre & kFILTRE_QB) != 0) {
      // The item is asked for as optional (0), so a missing one leaves the holder empty and lets
      // the field search have its turn.
      if (!__bGetQBItem(sPremier.c_str(), pszSecond, 0, pclResultat)) return false;
      if (pclResultat != nullptr) return true;
    }
    if ((nFiltre & kFILTRE_CHAMP) != 0) {
      const bool b = Champ(pszNom, bFin);
      if (bFin) return b;
    }
    // A query parameter is accepted on the type of the first part alone, without checking that the
    // second part exists. It comes last so that a real item or field with that name is preferred.
    if ((nFiltre & kFILTRE_QB) != 0 && (nFiltre & kFILTRE_SANS_PARAMETRE) == 0 &&
        dwGetType(sPremier.c_str()) == kTYPE_ELEMENT_REQUETE) {
      if (!__bVerifieContexteQB(1)) return false;
      Donne(pclResultat, new CParametreRequete(sPremier.c_str(), pszSecond, m_pclContexteQB));
      return true;
    }
  } else {
    // 4.
    if ((nFiltre & kFILTRE_CHAMP) != 0) {
      const bool b = Champ(pszNom, bFin);
      if (bFin) return b;
    }
  }
  // 5.
  if ((nFiltre & kFILTRE_ONGLET) != 0) Donne(pclResultat, __piGetSpecial(pszNom));
  return true;
}

// Finds the shortest leading part that names an element, then walks down the rest of the path. If
// no leading part matches, the answer is true with an empty holder. Once an element is found, a
// following name that cannot be resolved is a failure.
bool CVM::__bChercheElementEtendu(const wchar_t* pszNom, CGeneriqueObjet*& pclResultat, int nFiltre) {
  Donne(pclResultat, nullptr);
  CDescriptionProprieteLiaison clDescription;
  if (!clDescription.bDecoupeNomElement(pszNom != nullptr ? pszNom : L"")) return false;
  CGeneriqueObjet* pclElement = pclChercheElementFiltre(&clDescription, nFiltre);
  if (pclElement == nullptr) return true;
  // The remaining names, each a sub-element or a property of the last.
  const CDescriptionProprieteLiaison::STChemin& stChemin = clDescription.stGetSource();
  // The path is read after pclChercheElementFiltre has called ModifieSource() on the description,
  // so the walk starts at index 0 and not at the number of names used.
  for (int i = 0; i < stChemin.nGetNbElement(); ++i) {
    const std::wstring& sNom = stChemin.tabNom[static_cast<std::size_t>(i)];
    if (sNom.empty()) break;
    const CNomStandardPile clNom(sNom.c_str());
    const auto eOperateur = static_cast<EOperateurPropriete>(stChemin.tabOperateur[static_cast<std::size_t>(i)]);
    CGeneriqueObjet* pclSuivant = pclElement->vpclGetSousElementGenerique(clNom, eOperateur, this, &m_clErreur);
    // The parent is released only after its child has been obtained, and also when there is no
    // child, so one reference at most is held at a time.
    pclElement->vRelease();
    if (pclSuivant == nullptr) return false;
    pclElement = pclSuivant;
  }
  Donne(pclResultat, pclElement);
  return true;
}

// Lengthens a candidate name by one part until something matches. With no object name and the
// source parts a, b, c, it tries "a", "a.b" and "a.b.c" in turn. On success it tells the
// description which name matched and how many source parts went into it.
CGeneriqueObjet* CVM::pclChercheElementFiltre(CDescriptionProprieteLiaison* pclDescription, int nFiltre) {
  if (pclDescription == nullptr) return nullptr;
  const CDescriptionProprieteLiaison::STChemin& stSource = pclDescription->stGetSource();
  const auto nNb = static_cast<std::size_t>(stSource.nGetNbElement());
  std::size_t nPris = 0;
  std::wstring sCandidat = pclDescription->sGetNomObjet();
  // Without an object name the first source part takes its place and counts as used; otherwise
  // nPris starts at 0, as no source part has been used yet.
  if (sCandidat.empty()) {
    if (nNb == 0 || stSource.tabNom[0].empty()) return nullptr;
    sCandidat = stSource.tabNom[0];
    nPris = 1;
  }
  // Database objects are never found this way.
  const int nFiltreNom = nFiltre & ~kFILTRE_QB;
  for (;;) {
    CGeneriqueObjet* pcl = nullptr;
    // An error on a candidate is treated like a miss: a longer name may still match.
    if (__bChercheElementFiltre(sCandidat.c_str(), pcl, nFiltreNom) && pcl != nullptr) {
      pclDescription->ModifieSource(sCandidat.c_str(), static_cast<int>(nPris));
      return pcl;
    }
    if (pcl != nullptr) pcl->vRelease();
    if (nPris >= nNb || stSource.tabNom[nPris].empty()) return nullptr;
    sCandidat += L'.';
    sCandidat += stSource.tabNom[nPris];
    ++nPris;
  }
}

// Searches as if pclCode were the running frame. Special words come first if the filter allows
// them, then the plain search, and the extended path search only when the plain one found nothing
// without failing.
bool CVM::bGetElement(CCodeExec* pclCode, const wchar_t* pszNom, CGeneriqueObjet*& pclResultat, int nFiltre) {
  Donne(pclResultat, nullptr);
  CCodeExec* pclAvant = m_pclCodeExecRecherche;
  // Set for the whole search and put back on the single exit. A null pclCode makes the variable
  // search use the current frame.
  m_pclCodeExecRecherche = pclCode;
  bool b = true;
  bool bMotSpecial = false;
  if ((nFiltre & kFILTRE_MOT_SPECIAL) != 0 && pszNom != nullptr) {
    for (const STMotSpecial& st : gstTabMotSpecial) {
      if (STR_nCompareW(pszNom, st.pszMot, 3) != 0) continue;
      bMotSpecial = true;
      Donne(pclResultat, __piGetSpecial(st.nCode));
      // A recognised special word never falls back to an ordinary element: if it gives no object,
      // the call fails.
      b = pclResultat != nullptr;
      break;
    }
  }
  if (!bMotSpecial) {
    // These bits are added to the caller's filter, so the categories they stand for are searched
    // even if the caller did not ask for them.
    b = __bChercheElementFiltre(pszNom, pclResultat, nFiltre | 0x2F);
    if (b && pclResultat == nullptr) b = __bChercheElementEtendu(pszNom, pclResultat, nFiltre | 0x33);
  }
  m_pclCodeExecRecherche = pclAvant;
  return b;
}

// Resolves a path that starts at a variable. A failure and an unknown name both give null; the
// object found comes with a reference for the caller, while the intermediate element is released
// here.
IObjetAPCode* CVM::piChercheElement(const wchar_t* pszNom) {
  CGeneriqueObjet* pcl = nullptr;
  if (!__bChercheElementEtendu(pszNom, pcl, kFILTRE_VARIABLE) || pcl == nullptr) {
    if (pcl != nullptr) pcl->vRelease();
    return nullptr;
  }
  IObjetAPCode* pi = pcl->vpiGetObjetAPCode(this, &m_clErreur);
  pcl->vRelease();
  return pi;
}

IObjetAPCode* CVM::piChercheObjet(const wchar_t* pszNom) {
  IObjetAPCode* pi = nullptr;
  // A non-zero code means no usable object, but the pointer may have been set all the same, so it
  // is released before null is returned.
  if (__eRechercheChampEx(pi, pszNom, false) != 0) {
    if (pi != nullptr) pi->vRelease();
    return nullptr;
  }
  return pi;
}

CGeneriqueObjet* CVM::__piGetSpecial(const wchar_t* pszNom) {
  // The name must begin with the 7 characters of the prefix; all that follows has to be digits.
  if (pszNom == nullptr || STR_nNCompare(pszNom, COngletPourCompat55::kPREFIXE, 7, 3) != 0) return nullptr;
  const wchar_t* p = pszNom + 7;
  i64 nVolet = 0;
  for (; *p != L'\0'; ++p) {
    if (*p < L'0' || *p > L'9') return nullptr;
    // The number is capped at each step. The largest intermediate value is 2147483647 * 10 + 9,
    // which fits in 64 bits, so a very long run of digits cannot overflow and the later conversion
    // to int loses nothing.
    nVolet = std::min<i64>(nVolet * 10 + (*p - L'0'), INT32_MAX);
  }
  if (m_piObjetAPCode == nullptr) return nullptr;
  IObjetAPCode* piFenetre = m_piObjetAPCode->vpiGetFenetreEnglobante();
  if (piFenetre == nullptr) return nullptr;
  IObjetAPCodeOBJ* piOBJ = piFenetre->vpiGetObjetOBJ();
  // The window's reference is needed only to reach its inner object, and is dropped before the
  // null test so that both outcomes release it.
  piFenetre->vRelease();
  if (piOBJ == nullptr) return nullptr;
  IObjetAPCodeOBJ* piOnglet = piOBJ->vpiGetOnglet();
  CGeneriqueObjet* pcl = piOnglet != nullptr ? new COngletPourCompat55(piOnglet, static_cast<int>(nVolet)) : nullptr;
  piOBJ->vRelease();
  return pcl;
}

// ---- Database objects -------------------------------------------------------------------------

bool CVM::__bGetQBElem(const wchar_t* pszNom, int eType, CGeneriqueObjet*& pclResultat) {
  Donne(pclResultat, nullptr);
  // Asking for any kind is tolerant: no database context, or an unknown name, means nothing found.
  // Asking for a given kind requires the context and turns an unknown name into an error.
  if (eType == kQB_QUELCONQUE) {
    if (m_pclContexteQB == nullptr) return true;
  } else if (!__bVerifieContexteQB(1)) {
    return false;
  }
  const int eGenre = m_pclContexteQB->eGetObjectType(pszNom, this);
  // The range test must come first, because the kind is then used as an index into a table of 10
  // entries.
  const bool bConnu = eGenre >= 0 && eGenre < 10;
  if (!bConnu && eType == kQB_QUELCONQUE) return true;
  // The engine's kind goes through the table before it is compared: kind 4 maps to 1, so a request
  // for kind 1 accepts it, while a request for kind 2 is refused.
  if (!bConnu || (eType != kQB_QUELCONQUE && geTabMemeTypeQB[eGenre] != eType)) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_OBJET_QB_INCONNU, pszNom != nullptr ? pszNom : L"");
    return false;
  }
  // The element keeps the engine's own kind, 4 in that example, and not the kind that was asked
  // for.
  Donne(pclResultat, new CElementQB(pszNom, static_cast<eQBOBJECTTYPE>(eGenre), m_pclContexteQB));
  return true;
}

bool CVM::__bCreeRubriqueSDD(CGeneriqueObjet* pclSource, const wchar_t* pszRubrique,
                             CXPtr_vRelease<CGeneriqueObjet>& pclResultat) {
  pclResultat.Libere();
  if (pclSource == nullptr) return false;
  if (m_pclContexteQB == nullptr && m_pclThread != nullptr) {
    // The context is taken from the thread on first need and kept in the machine, so later calls
    // find it there.
    m_pclContexteQB = m_pclThread->vpclGetContexteQB(this, &m_clErreur);
  }
  if (m_pclContexteQB == nullptr) {
    if (m_clErreur.nGetUserErrorCode() == 0) m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_CONTEXTE_QB);
    return false;
  }
  pclResultat.Set(m_pclContexteQB->pclGetRubriqueSDD(pclSource, pszRubrique != nullptr ? pszRubrique : L"", this,
                                                     &m_clErreur));
  return static_cast<bool>(pclResultat);
}

// Finds the item of a file, or failing that the parameter of a query. bObligatoire decides what
// absence means: an error if it is set, an empty holder and a success if not.
bool CVM::__bGetQBItem(const wchar_t* pszFichier, const wchar_t* pszRubrique, signed char bObligatoire,
                       CGeneriqueObjet*& pclResultat) {
  Donne(pclResultat, nullptr);
  if (bObligatoire != 0) {
    if (!__bVerifieContexteQB(1)) return false;
  } else if (m_pclContexteQB == nullptr) {
    return true;
  }
  // An optional item is checked for existence first, so that looking for a name that is not an
  // item does not fill the error.
  if (bObligatoire == 0 && !m_pclContexteQB->bRubriqueExiste(pszFichier, pszRubrique)) return true;
  CRubrique* pclRubrique = nullptr;
  // Code 0 hands over the item with its reference and 2 is an error already described in
  // m_clErreur. Another code only says that it is not an item, and the parameter is tried next.
  switch (m_pclContexteQB->eGetRubrique(pszFichier, pszRubrique, &pclRubrique, this, &m_clErreur)) {
    case 0:
      Donne(pclResultat, pclRubrique);
      return true;
    case 2:
      return false;
    default:
      break;
  }
  // Not an item: a parameter of a prepared query of that name.
  if (m_pclContexteQB->bEstParametreRequete(pszFichier, pszRubrique)) {
    Donne(pclResultat, new CParametreRequete(pszFichier, pszRubrique, m_pclContexteQB));
    return true;
  }
  m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_RUBRIQUE_INTROUVABLE, pszFichier, pszRubrique);
  m_clErreur.AddDebugMessageNoFormat(L"Recuperation d'un ItemData a partir de son nom complet <Fichier>.<Rubrique>");
  return false;
}

// ---- Machines, windows and reports ------------------------------------------------------------

CVM* CVM::pclGetContexteElement(const wchar_t* pszNom) {
  IObjetAPCode* piAvant = m_piObjetAPCodeOrigine;
  __CompleteSauvesPartielles();
  // The lookup runs with the machine's own element as origin. __CompleteSauvesPartielles() comes
  // before each change of this field, on the way in and on the way back; keep that order.
  m_piObjetAPCodeOrigine = m_piObjetElement;
  CGeneriqueObjet* pcl = nullptr;
  const bool b = bGetElement(nullptr, pszNom, pcl, 0);
  __CompleteSauvesPartielles();
  m_piObjetAPCodeOrigine = piAvant;
  CVM* pclVM = b && pcl != nullptr ? pcl->vpclGetVM() : nullptr;
  // The element is released before the return, so the caller receives the machine without any hold
  // on the element it came from.
  if (pcl != nullptr) pcl->vRelease();
  return pclVM;
}

bool CVM::bChercheTypeElement(const wchar_t* pszNom, unsigned int* pnType, CXError* pclErreur) {
  unsigned int nType = 0;
  CContexteExecution* pclContexte = pclGetContexteExecution();
  // Without an execution context the call succeeds with type 0. A failed search also writes 0, so
  // *pnType never keeps the caller's earlier value.
  const bool b = pclContexte == nullptr || pclContexte->bRechercheElement(pszNom, &nType, this, pclErreur);
  if (pnType != nullptr) *pnType = b ? nType : 0;
  return b;
}

int CVM::s_nGetNbEtat() {
  std::lock_guard<std::recursive_mutex> verrou(ms_stSectionCritique);
  return ms_pclTableauEtat != nullptr ? static_cast<int>(ms_pclTableauEtat->size()) : 0;
}

IObjetAPCode* CVM::__s_piChercheEtat(const wchar_t* pszNom) {
  // Other threads attach and detach their reports meanwhile: the table is
  // read under the machine list's lock, the report found held before it
  // is left.
  std::lock_guard<std::recursive_mutex> verrou(ms_stSectionCritique);
  if (ms_pclTableauEtat == nullptr) return nullptr;
  // Read from the end: when several reports have the same name, the one placed last in the table
  // is returned.
  for (auto it = ms_pclTableauEtat->rbegin(); it != ms_pclTableauEtat->rend(); ++it) {
    if (STR_nCompareW((*it)->vpszGetNom(), pszNom != nullptr ? pszNom : L"", 3) == 0) {
      (*it)->vAddRef();
      return *it;
    }
  }
  return nullptr;
}

IObjetAPCode* CVM::__s_piChercheFenetre(const wchar_t* pszNom, CContexteExecution* pclContexte) {
  IInterfaceObjetIHM* pi = gpclMainVM != nullptr ? gpclMainVM->m_piObjetIHM : nullptr;
  if (pi == nullptr || pclContexte == nullptr) return nullptr;
  // The search is made for the project machine of the context; _s_piChercheElement passes null
  // there instead.
  return pi->vpiChercheFenetre(pszNom, pclContexte->pclGetVMProjet());
}

IObjetAPCode* CVM::__s_piChercheParent(const wchar_t* pszNom, CContexteExecution* pclContexte) {
  // Windows come before reports, so an open window hides a report with the same name.
  if (IObjetAPCode* pi = __s_piChercheFenetre(pszNom, pclContexte)) return pi;
  return __s_piChercheEtat(pszNom);
}

CGeneriqueObjet* CVM::__piGetElementContexte(const wchar_t* pszNom, CContexteExecution* pclContexte) {
  IObjetAPCode* pi = __s_piChercheParent(pszNom, pclContexte);
  if (pi == nullptr) return nullptr;
  CGeneriqueObjet* pcl = pclCreeObjetGeneriqueFromObjetAPCode(pi, &m_clErreur);
  // The generic object has been built by now, so the reference from the search is released whether
  // the build succeeded or not.
  pi->vRelease();
  return pcl;
}

bool CVM::__s_bParentExecution(IObjetAPCode* piObjet) {
  return piObjet != nullptr && piObjet->vnGetSousType() == 0 && bGenreExecution(piObjet->vnGetTypeChamp());
}

IObjetAPCode* CVM::_s_piChercheElement(IObjetAPCode* piParent, const wchar_t* pszNom, signed char bParentSeulement) {
  if (piParent != nullptr) {
    IObjetAPCode* pi = CAccesObjetIHM::s_piGetChamp(piParent, pszNom, 2);
    // With bParentSeulement set, a field that runs no code of its own is refused. It is released
    // and the search goes on with the open windows and then the reports.
    if (pi != nullptr && (bParentSeulement == 0 || __s_bParentExecution(pi))) return pi;
    if (pi != nullptr) pi->vRelease();
  }
  IInterfaceObjetIHM* piIHM = gpclMainVM != nullptr ? gpclMainVM->m_piObjetIHM : nullptr;
  if (piIHM != nullptr) {
    if (IObjetAPCode* pi = piIHM->vpiChercheFenetre(pszNom, nullptr)) return pi;
  }
  return __s_piChercheEtat(pszNom);
}

CGeneriqueObjet* CVM::__piGetParent() {
  IObjetAPCode* pi = m_piObjetElement;
  if (pi == nullptr) return nullptr;
  // Starts with the element itself, which is the answer if no window is found above it.
  IObjetAPCode* piTrouve = pi;
  for (IObjetAPCode* p = pi->vpiGetParent(); p != nullptr; p = p->vpiGetParent()) {
    if (bGenreFenetre(p->vnGetTypeChamp())) {
      piTrouve = p;
      break;
    }
    // An object can be its own parent; without this test the climb would never end.
    if (p->vpiGetParent() == p) break;
  }
  return pclCreeObjetGeneriqueFromObjetAPCode(piTrouve, &m_clErreur);
}

const wchar_t* CVM::__s_pszGetNomElementAvecNomOrigineClone(IObjetAPCode* piObjet) {
  if (piObjet == nullptr) return L"";
  // A clone is known by the name of the element it was copied from; the current name serves only
  // when there is no original one. The result is never null, so it can be put into a string
  // directly.
  const wchar_t* psz = piObjet->vpszGetNomOrigine();
  if (bTexte(psz)) return psz;
  psz = piObjet->vpszGetNom();
  return psz != nullptr ? psz : L"";
}

const wchar_t* CVM::__s_pszNomSourceIFrame(IObjetAPCode* piObjet) {
  IObjetAPCode* piFenetre = piObjet != nullptr ? piObjet->vpiGetFenetreEnglobante() : nullptr;
  if (piFenetre == nullptr) return nullptr;
  const wchar_t* psz = piFenetre->vpszGetNomSource();
  piFenetre->vRelease();
  return psz;
}

// Builds the full dotted name of an object from its ancestors. Bit 1 of nMode acts only when the
// object itself is a container showing another element, bit 2 only when such a container is met
// above it.
void CVM::s_CreeNomParent(CTString* pclNom, IObjetAPCode* piObjet, int nMode) {
  if (pclNom == nullptr) return;
  pclNom->Set(L"");
  if (piObjet == nullptr) return;
  // 1. A container that shows another element is known by that element.
  if (bGenreConteneur(piObjet->vnGetTypeChamp()) && bTexte(piObjet->vpszGetNomSource())) {
    std::wstring s = sPartieSource(piObjet->vpszGetNomSource());
    // With the source "P.Q" the name is "Q", or "Q.Q" when bit 1 is set.
    if ((nMode & 1) != 0) s += L"." + sPartieSource(piObjet->vpszGetNomSource());
    pclNom->Set(s.c_str());
    return;
  }
  // 2, 3.
  std::wstring s = __s_pszGetNomElementAvecNomOrigineClone(piObjet);
  IObjetAPCode* piCourant = piObjet;
  // The limit of 1000 levels ends the climb if the parents form a loop longer than the self-parent
  // case tested below.
  for (int nTour = 0; nTour < 1000; ++nTour) {
    IObjetAPCode* piParent = piCourant->vpiGetParent();
    if (piParent == nullptr || piParent == piCourant) break;
    if (bGenreConteneur(piParent->vnGetTypeChamp()) && bTexte(piParent->vpszGetNomSource())) {
      const std::wstring sPartie = sPartieSource(piParent->vpszGetNomSource());
      // For a control C in a container with the source "P.Q", bit 2 gives "Q.C"; without it the
      // part is doubled, "Q.Q.C". The climb stops here, so what surrounds the container does not
      // enter the name.
      s = (nMode & 2) != 0 ? sPartie + L"." + s : sPartie + L"." + sPartie + L"." + s;
      break;
    }
    // Names are added at the front, from the nearest parent outwards: C in B in A becomes "B.C"
    // and then "A.B.C".
    s = std::wstring(__s_pszGetNomElementAvecNomOrigineClone(piParent)) + L"." + s;
    piCourant = piParent;
  }
  pclNom->Set(s.c_str());
}

// Returns the machine that goes with a collection, or null if the collection is not known. The
// manager found serves only as proof that it exists; the error of that search stays in a scratch
// object and m_clErreur is not changed.
CVM* CVM::__pclGetVMCollection(const wchar_t* pszCollection, CThread* pclThread, signed char bGlobal) {
  CContexteExecution* pclContexte = pclGetContexteExecution();
  if (pclContexte == nullptr) return nullptr;
  const CNomStandardPile clNom(pszCollection != nullptr ? pszCollection : L"");
  CGestVar* pclGestVar = nullptr;
  _CXErrorModule0 clBrouillon;
  if (bGlobal == 0) {
    if (!pclContexte->bGetGestVar(clNom, pclGestVar, this, &clBrouillon) || pclGestVar == nullptr) return nullptr;
    return pclContexte->pclGetVMProjet();
  }
  CContexteExecution* pclGlobal = gpclMainVM;
  if (pclGlobal == nullptr) return nullptr;
  if (!pclGlobal->bGetGestVar(clNom, pclGestVar, this, &clBrouillon) || pclGestVar == nullptr) return nullptr;
  // A global collection is looked up in the main machine, and the answer then depends on the
  // thread given; for the local case above, pclThread plays no part.
  return pclGlobal->pclGetMainVMThread(pclThread);
}

}  // namespace vj
