// The member memory of a run-time class: the block of a new instance, the
// initialisation and end of member memory (bases' parts first), copies
// member by member, values into members, the simple-type test, the end of
// an instance for the language, and the variable views over members.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "include/CNomStandard.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/strings/STTabAny.h"
#include "vm/Source/CVM.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/classes/CElementClasse.h"
#include "vm/classes/CKLClass.h"
#include "vm/module/ErrorDef0.h"
#include "vm/startup/CDumpMemoire.h"
#include "vm/types/CAttributCommun.h"
#include "vm/types/CMemoireKL.h"
#include "vm/utilities/CNomStandardPile.h"
#include "vm/variables/CInfoEx.h"
#include "vm/variables/CInstanceClasse.h"
#include "vm/variables/CVariable.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

// Padding that brings a size to the next multiple of 8, indexed by the size modulo 8: for 13
// bytes, 13 % 8 is 5, entry 5 is 3, and 13 + 3 gives 16. The extern gives the table external
// linkage, which a const at namespace level would not have otherwise.
extern const u32 gnTabAlignement8[8] = {0, 7, 6, 5, 4, 3, 2, 1};

namespace {

constexpr u16 kTYPE_REQUETE = 20;
constexpr u16 kTYPE_REQUETE_ANSI = 134;
constexpr u16 kTYPE_CONNEXION = 70;
constexpr u16 kTYPE_ASSOCIATIF = 62;
constexpr u16 kTYPE_CONTENEUR = 113;
constexpr u16 kTYPE_INSTANCE = 37;
constexpr unsigned int kATTRIBUT_SECTION_CRITIQUE = 36;
constexpr unsigned int kATTRIBUT_EXTENSIONS = 4;

// The sections are recursive mutexes a variable takes through CInfoEx.
static_assert(sizeof(CInfoEx) == sizeof(std::recursive_mutex));

bool bAttribut(const CListeAttributCommun& cl, unsigned int nGenre) {
  return cl.pclCherche(static_cast<IAttributExtension::ETypeAttribut>(nGenre)) != nullptr;
}

// Prepares one member in two stages, the raw memory and then the element with its attributes; the
// second is not tried when the first fails.
bool bInitMembre(unsigned char* pby, const CInfoMembre& clMembre, const wchar_t* pszNom,
                 ISourceAssociation* piSource, int nOption, CVM* pclVM, CXError* pclErreur) {
  const u16 w = clMembre.clType.wGetTypeMasque();
  std::wstring sNom;
  // These three types alone receive a name, built from the instance's name and the member's:
  // instance "a" and member "b" give "a#b". The other types are passed a null name.
  if (w == kTYPE_REQUETE || w == kTYPE_REQUETE_ANSI || w == kTYPE_CONNEXION) {
    sNom = std::wstring(pszNom != nullptr ? pszNom : L"") + L"#" + clMembre.clNom.pszGet();
  }
  return CMemoireKL::bInitMemoire(pby, clMembre.clType, pclVM, pclErreur) &&
         CMemoireKL::bInitElement(pby, clMembre.clType, sNom.empty() ? nullptr : sNom.c_str(), &clMembre.clAttributs,
                                  nullptr, piSource, CKLClass::s_nOptionInitElement(w, nOption), pclVM, pclErreur);
}

CKLClass* pclClasseBase(const CInfoBase* pclBase) {
  return pclBase != nullptr ? dynamic_cast<CKLClass*>(pclBase->pclGetClass()) : nullptr;
}

// Rounds n up to a multiple of nAlignement, which must not be zero: 45 with 8 gives 52 / 8 = 6,
// then 48.
std::size_t nArrondi(std::size_t n, std::size_t nAlignement) { return (n + nAlignement - 1) / nAlignement * nAlignement; }

}  // namespace

// Associative and dynamic arrays get kELT_TABLEAU_AUTO and containers get 0, whatever the caller
// asked for. So the kELT_CREE passed by bInitStructure reaches members of the other types only.
int CKLClass::s_nOptionInitElement(u16 wType, int nOption) {
  switch (wType) {
    case kTYPE_ASSOCIATIF:
    case CTypeCommun::kTYPE_TABLEAU_DYN:
      return CMemoireKL::kELT_TABLEAU_AUTO;
    case kTYPE_CONTENEUR:
      return 0;
    default:
      return nOption;
  }
}

// ---- The block of an instance ----------------------------------------------------------------

std::size_t CKLClass::nGetOffsetSections() const {
  // Directly after the member memory, rounded up to the mutexes' own
  // alignment (the user memory starts 16-aligned).
  const int nTaille = vnGetSize();
  // The offset counts from the user memory, header area included, and not from the first member.
  // pclInitInstance adds it to pbyGetInstanceUtilisateur(), so both must keep the same origin. A
  // negative member size counts as zero.
  return nArrondi(CInstanceClasse::kTAILLE_ZONE_ENTETE + static_cast<std::size_t>(nTaille > 0 ? nTaille : 0),
                  alignof(CInfoEx));
}

// Size of the header area, the members and, when the class has critical sections, the mutexes
// behind them. It must cover the offset that nGetOffsetSections gives, or the last mutex would be
// built past the end of the block.
std::size_t CKLClass::nGetTailleAllocation() const {
  const int nTaille = vnGetSize();
  const std::size_t nMembres = static_cast<std::size_t>(nTaille > 0 ? nTaille : 0);
  std::size_t n = CInstanceClasse::kTAILLE_ZONE_ENTETE + nMembres;
  if (m_nNbSection > 0) {
    n += gnTabAlignement8[n % 8] + static_cast<std::size_t>(m_nNbSection) * sizeof(CInfoEx);
    // The mutexes sit at their rounded offset; the block holds them.
    n = std::max(n, nGetOffsetSections() + static_cast<std::size_t>(m_nNbSection) * sizeof(CInfoEx));
  }
  return n;
}

// Gives null for a negative index, an instance whose sections are not set, or an index past the
// real class's count. The index covers the whole instance, so a caller holding a level's own index
// adds m_nNbSectionBase first.
CInfoEx* CKLClass::s_pclGetSectionInstance(CInstanceClasse* pclInstance, i32 nIndice) {
  if (pclInstance == nullptr || nIndice < 0 || pclInstance->pGetSectionsCritiques() == nullptr) return nullptr;
  CKLClass* pclClasse = pclInstance->pclGetClasse();
  if (pclClasse == nullptr || nIndice >= pclClasse->nGetNbSection()) return nullptr;
  return static_cast<CInfoEx*>(pclInstance->pGetSectionsCritiques()) + nIndice;
}

CInstanceClasse* CKLClass::pclInitInstance(int nCompte, const wchar_t* pszNom, CVM* pclVM, CXError* pclErreur) {
  // 1. With dependency ordering, the class is initialised first.
  if (!m_bInitialisee && m_pclGestPOO != nullptr && bDependanceInitialisation() && !bExecuteInitClass(pclVM)) {
    // The class initialisation reports into the VM's error; it is copied over only when the caller
    // passed a different error object.
    if (pclErreur != nullptr && pclVM != nullptr && pclErreur != pclVM->pclGetErreur()) {
      pclErreur->Copy(pclVM->pclGetErreur());
    }
    return nullptr;
  }
  // 2. One block: header object, header area, members, sections.
  CInstanceClasse* pcl = nullptr;
  try {
    // The size given to operator new leaves out the header area, which nGetTailleAllocation
    // includes. A count of zero or less becomes 1, so a new instance starts with at least one
    // reference.
    pcl = new (nGetTailleAllocation() - CInstanceClasse::kTAILLE_ZONE_ENTETE)
        CInstanceClasse(this, nCompte > 0 ? nCompte : 1);
  } catch (const std::bad_alloc&) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_MEMOIRE_OPERATION);
    return nullptr;
  }
  // 3. The instance critical sections.
  if (m_nNbSection > 0) {
    auto* tab = reinterpret_cast<CInfoEx*>(pcl->pbyGetInstanceUtilisateur() + nGetOffsetSections());
    // The mutexes are built in place inside the block, so they have to be destroyed one by one by
    // explicit calls before the block goes. The pointer is stored in the instance only once all of
    // them exist.
    for (int i = 0; i < m_nNbSection; ++i) new (tab + i) CInfoEx();
    pcl->SetSectionsCritiques(tab);
  }
  // 4. The member memory.
  if (!__bInitMemory(pcl->pbyGetMembres(), pszNom != nullptr ? pszNom : L"", pcl, 0, pclVM, pclErreur)) {
    __TermMemory(pcl->pbyGetMembres(), pcl, pclVM);
    if (auto* tab = static_cast<CInfoEx*>(pcl->pGetSectionsCritiques())) {
      for (int i = 0; i < m_nNbSection; ++i) tab[i].~CInfoEx();
      // Clearing the pointer makes s_pclGetSectionInstance answer null from here on, instead of
      // handing out a destroyed mutex.
      pcl->SetSectionsCritiques(nullptr);
    }
    // The instance has not been registered yet at this point, so there is no registration to undo.
    delete pcl;
    return nullptr;
  }
  // 5. Registered.
  CInstanceClasse::s_AddInstanceClasse(pcl);
  return pcl;
}

// Ends the content of an instance but does not free its block. The destructor code runs first,
// while the members and sections still exist. Its result is what the method returns, and a failure
// does not stop the rest; without a VM no destructor runs and the result is true.
bool CKLClass::vbTermineInstance(CInstanceClasse* pclInstance, CVM* pclVM) {
  // 2. The destructor code (its result does not stop the end).
  const bool b = pclVM == nullptr || pclVM->bExecuteDestructeur(pclInstance);
  // 3. The member memory, the instance as association source.
  __TermMemory(pclInstance->pbyGetMembres(), pclInstance, pclVM);
  // 4. The critical sections.
  if (auto* tab = static_cast<CInfoEx*>(pclInstance->pGetSectionsCritiques())) {
    for (int i = 0; i < m_nNbSection; ++i) tab[i].~CInfoEx();
    pclInstance->SetSectionsCritiques(nullptr);
  }
  return b;
}

// Declares each instance member to the dump and records pProprietaire as its user. The bases are
// walked first, each at its own offset, with the same owner passed down.
void CKLClass::DumpMemoireMembre(CDumpMemoire& clDump, const unsigned char* pbyMembres, const void* pProprietaire) {
  if (pbyMembres == nullptr) return;
  for (int i = 0; i < nGetNbBase(); ++i) {
    const CInfoBase* pclBase = pclGetBase(i);
    if (CKLClass* pcl = pclClasseBase(pclBase); pcl != nullptr) {
      pcl->DumpMemoireMembre(clDump, pbyMembres + pclBase->nOffset, pProprietaire);
    }
  }
  for (const auto& p : m_tabMembre) {
    if (p->bGlobal()) continue;
    const std::size_t n = static_cast<std::size_t>(m_nTailleBase + p->nOffset);
    const void* pMembre = clDump.pDeclareMemoire(pbyMembres + n, p->clType, p->clNom.pszGet());
    clDump.DeclareUtilisation(pProprietaire, pMembre, 0);
  }
}

// ---- Member memory ---------------------------------------------------------------------------

bool CKLClass::__bInitMemory(unsigned char* pbyMembres, const wchar_t* pszNom, ISourceAssociation* piSource,
                             int nOption, CVM* pclVM, CXError* pclErreur) {
  // Each base prepares its own part at its offset in the block. A base that is not a CKLClass is
  // passed over without an error, and the first failure stops the whole walk.
  for (int i = 0; i < nGetNbBase(); ++i) {
    const CInfoBase* pclBase = pclGetBase(i);
    CKLClass* pcl = pclClasseBase(pclBase);
    if (pcl != nullptr &&
        !pcl->__bInitMemory(pbyMembres + pclBase->nOffset, pszNom, piSource, nOption, pclVM, pclErreur)) {
      return false;
    }
  }
  // Member offsets are relative to this class's own part, which starts after the bases: with
  // m_nTailleBase 24, a member at nOffset 8 stands at byte 32 of pbyMembres.
  unsigned char* pbyPropre = pbyMembres + m_nTailleBase;
  for (const auto& p : m_tabMembre) {
    // Static members live in the class's static block and take no room in the instance, so they
    // are skipped here as in the other walks over instance memory.
    if (p->bGlobal()) continue;
    if (!bInitMembre(pbyPropre + p->nOffset, *p, pszNom, piSource, nOption, pclVM, pclErreur)) return false;
  }
  return true;
}

// Mirrors the walk of __bInitMemory with the same offsets, bases first. piSource has to be the
// source the members were initialised with: the instance itself for an instance, null for a
// structure.
void CKLClass::__TermMemory(unsigned char* pbyMembres, ISourceAssociation* piSource, CVM* pclVM) {
  for (int i = 0; i < nGetNbBase(); ++i) {
    const CInfoBase* pclBase = pclGetBase(i);
    if (CKLClass* pcl = pclClasseBase(pclBase)) pcl->__TermMemory(pbyMembres + pclBase->nOffset, piSource, pclVM);
  }
  unsigned char* pbyPropre = pbyMembres + m_nTailleBase;
  for (const auto& p : m_tabMembre) {
    if (!p->bGlobal()) CMemoireKL::TermMemoire(pbyPropre + p->nOffset, p->clType, piSource, 1, 0, pclVM);
  }
}

bool CKLClass::bInitStructure(void* pMemoire, const wchar_t* pszNom, CVM* pclVM, CXError* pclErreur) {
  // A structure has no header in front of its members. The value is set on the class and not on
  // this one block, so a later InitManipClass starts its tree with a header size of 0.
  m_nTailleEntete = 0;
  return __bInitMemory(static_cast<unsigned char*>(pMemoire), pszNom, nullptr, CMemoireKL::kELT_CREE, pclVM,
                       pclErreur);
}

void CKLClass::TermStructure(void* pMemoire, CVM* pclVM) {
  __TermMemory(static_cast<unsigned char*>(pMemoire), nullptr, pclVM);
}

// ---- Copies ----------------------------------------------------------------------------------

bool CKLClass::__bCopieMemoireInstance(unsigned char* pbyDestination, unsigned char* pbySource,
                                       ISourceAssociation* piSource, CVM* pclVM, CXError* pclErreur) {
  // Both blocks must have this class's layout from the pointers given, as the same offsets are
  // applied to each. The walk stops at the first failure, and members copied before it keep their
  // new values.
  for (int i = 0; i < nGetNbBase(); ++i) {
    const CInfoBase* pclBase = pclGetBase(i);
    CKLClass* pcl = pclClasseBase(pclBase);
    if (pcl != nullptr && !pcl->__bCopieMemoireInstance(pbyDestination + pclBase->nOffset,
                                                        pbySource + pclBase->nOffset, piSource, pclVM, pclErreur)) {
      return false;
    }
  }
  for (const auto& p : m_tabMembre) {
    if (p->bGlobal()) continue;
    const std::size_t n = static_cast<std::size_t>(m_nTailleBase + p->nOffset);
    if (!CMemoireKL::bCopieMemoire(pbyDestination + n, pbySource + n, p->clType, piSource, p->clNom.pszGet(), pclVM,
                                   pclErreur)) {
      return false;
    }
  }
  return true;
}

bool CKLClass::bCopieInstanceClasse(CInstanceClasse* pclDestination, CKLManipClass* pclManipDestination,
                                    CInstanceClasse* pclSource, CKLManipClass* pclManipSource, CVM* pclVM,
                                    CXError* pclErreur) {
  // 1. Onto itself.
  if (pclDestination == pclSource) return true;
  // Two null instances have already returned true as equal; here just one of them is null, which
  // is a failure.
  if (pclDestination == nullptr || pclSource == nullptr) return false;
  // 2. The extensions first.
  if (bAttribut(m_clAttributs, kATTRIBUT_EXTENSIONS) &&
      !pclDestination->bCopieExtensionInstance(pclSource, pclVM, pclErreur)) {
    return false;
  }
  // 3. From the start of the member memory, or of each node's part.
  unsigned char* pbyDestination = pclDestination->pbyGetMembres();
  unsigned char* pbySource = pclSource->pbyGetMembres();
  // Both manipulators must be present and prepared for their offsets to be used; with only one,
  // the copy starts at the member memory of both instances. These offsets count from the user
  // memory, header included, hence pbyGetInstanceUtilisateur and not pbyGetMembres.
  if (pclManipDestination != nullptr && pclManipSource != nullptr && pclManipDestination->bPrepare() &&
      pclManipSource->bPrepare()) {
    pbyDestination = pclDestination->pbyGetInstanceUtilisateur() + pclManipDestination->nGetOffsetEntete();
    pbySource = pclSource->pbyGetInstanceUtilisateur() + pclManipSource->nGetOffsetEntete();
  }
  // 4.
  return __bCopieMemoireInstance(pbyDestination, pbySource, pclDestination, pclVM, pclErreur);
}

bool CKLClass::__bCopieValeur(unsigned char* pbyMemoire, const STTabAny& tabValeurs, CInstanceClasse* pclInstance,
                              CVM* pclVM, CXError* pclErreur) {
  // The shorter list sets the count: surplus values are ignored, and members without a value keep
  // what they hold.
  const int nNb = std::min(nGetNbMembre(), tabValeurs.nNb);
  for (int i = 0; i < nNb; ++i) {
    const CInfoMembre* p = pclGetMembreIndice(i);
    // Values are matched by position and a static member still uses up its place: for members a,
    // static b, c and values 1, 2, 3, a takes 1, the 2 is dropped and c takes 3.
    if (p == nullptr || p->bGlobal()) continue;  // its value is skipped
    // The offset is added without m_nTailleBase, so pbyMemoire must already point to this class's
    // own part and not to the start of the instance.
    CVariable* pclVar =
        CVariable::s_pclCreeVarTemp(p->clType, pbyMemoire + p->nOffset, nullptr, &p->clAttributs, 0);
    if (pclVar == nullptr) {
      if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_MEMOIRE_OPERATION);
      return false;
    }
    if (bAttribut(p->clAttributs, kATTRIBUT_SECTION_CRITIQUE) && p->nIndiceSection >= 0) {
      // The member's index is local to its class, and the sections of the bases come first in the
      // instance: with 2 base sections, local index 1 is section 3.
      pclVar->SetInfoEx(s_pclGetSectionInstance(pclInstance, m_nNbSectionBase + p->nIndiceSection));
    }
    if (pclInstance != nullptr) pclVar->SetInstance(pclInstance);
    const bool b = pclVar->vbAffecteAny(tabValeurs.pclTab[i], pclVM, pclErreur);
    // The temporary view is released before the result is tested, so a failed assignment does not
    // leave it behind.
    pclVar->vRelease();
    if (!b) return false;
  }
  return true;
}

// ---- Simple members ---------------------------------------------------------------------------

namespace {

// Judges a copy of the type, so that an array can be replaced by its element type without changing
// the member's description.
bool bTypeSimple(const CTypeCommun& clType) {
  CTypeCommun clJuge;
  clJuge.Copy(clType);
  u8 n = clJuge.nGetTypeBase();
  if (n == 34) {
    // An array: its element type.
    const auto* pclTableau = dynamic_cast<const CObjetTableau*>(clType.pclGetTypeStructure());
    if (pclTableau == nullptr) return false;
    clJuge.Copy(pclTableau->clGetTypeElement());
    // The array step is taken once: an array whose elements are arrays gives 34 again, matches
    // none of the tests below and ends as not simple.
    n = clJuge.nGetTypeBase();
  }
  if ((n >= 1 && n <= 12) || n == 14 || n == 15 || n == 17 || (n >= 21 && n <= 27) || n == 81 || n == 128 ||
      n == 129) {
    return true;
  }
  // These types count as simple only when their extra value is not zero.
  if (n == 16 || n == 19 || n == 28) return clJuge.dwGetExtra() != 0;
  if (n == 36) {
    const auto* pcl = dynamic_cast<const CKLClass*>(clJuge.pclGetTypeStructure());
    // A composed type is as simple as its members, so the test goes back into the class it names;
    // a structure that is not a CKLClass is refused.
    return pcl != nullptr && pcl->bVariableComposeeTypeSimple();
  }
  return false;
}

}  // namespace

// True when each base and each member passes; a class with neither is simple. Static members are
// tested too, unlike in the memory walks.
bool CKLClass::bVariableComposeeTypeSimple() const {
  for (int i = 0; i < nGetNbBase(); ++i) {
    const CKLClass* pcl = pclClasseBase(pclGetBase(i));
    if (pcl != nullptr && !pcl->bVariableComposeeTypeSimple()) return false;
  }
  for (const auto& p : m_tabMembre) {
    if (!bTypeSimple(p->clType)) return false;
  }
  return true;
}

// ---- Class-typed members --------------------------------------------------------------------

bool CKLClass::vbDetruireMembre(CInstanceClasse* pclInstance, CVM* pclVM) {
  if (pclInstance == nullptr) return true;
  // This level's own members within the instance (a base level's part
  // stands at its offset in the real class).
  u32 nOffset = static_cast<u32>(m_nTailleBase);
  CKLClass* pclReelle = pclInstance->pclGetClasse();
  // When this class is not found among the bases of the real class, the instance has no such part,
  // and the method succeeds without touching it. When it is found, nOffset already includes this
  // level's m_nTailleBase.
  if (pclReelle != nullptr && pclReelle != this && !pclReelle->__bGetOffsetBaseClass(this, nOffset)) return true;
  unsigned char* pbyPropre = pclInstance->pbyGetMembres() + nOffset;
  for (const auto& p : m_tabMembre) {
    if (p->bGlobal() || p->clType.wGetTypeMasque() != kTYPE_INSTANCE) continue;
    unsigned char* pby = pbyPropre + p->nOffset;
    auto* pcl = static_cast<CInstanceClasse*>(CMemoireKL::s_pLitPointeur(pby));
    u32 nOptions = 0;
    // The options stand two pointers into the member, 16 bytes with 8-byte pointers. They are
    // read, like the instance pointer, before s_ReferenceDirectNull works on the slot, as the
    // release below needs both.
    std::memcpy(&nOptions, pby + 2 * sizeof(void*), sizeof nOptions);
    s_ReferenceDirectNull(pby);
    // The enclosing instance is given as association source, the holder of this reference. A
    // failed release stops the walk, leaving the later members as they are.
    if (pcl != nullptr && !s_bLibereReferenceInstance(pcl, nOptions, pclInstance, pclVM)) return false;
  }
  return true;
}

// ---- Variable views over members ------------------------------------------------------------

CVariable* CKLClass::pclGetObjetMembreStatique(u32 nOffset, i32 nSection, const CTypeCommun& clType,
                                               const CListeAttributCommun* pclAttributs) {
  // Without a static block there is nothing to view, and the answer is null.
  if (m_pbyStatique == nullptr) return nullptr;
  CVariable* pcl = CVariable::s_pclCreeVarTemp(clType, m_pbyStatique + nOffset, nullptr, pclAttributs, 0);
  // A section index of -1, or one beyond the table, gives a view with no section attached.
  if (pcl != nullptr && nSection >= 0 && static_cast<size_t>(nSection) < m_tabSectionStatique.size()) {
    pcl->SetInfoEx(m_tabSectionStatique[static_cast<size_t>(nSection)].get());
  }
  return pcl;
}

CGeneriqueObjet* CKLClass::vpclGetMembreStatique(const CNomStandard& clNom, CVM*, CXError*) {
  u32 nOffset = 0;
  i32 nSection = -1;
  const CTypeCommun* pclType = nullptr;
  CKLCommunClass* pclProprietaire = nullptr;
  const CListeAttributCommun* pclAttributs = nullptr;
  if (!_bGetInfoMembre(clNom.pszGetNomStandard(), &nOffset, &nSection, &pclType, &pclProprietaire, &pclAttributs) ||
      pclProprietaire == nullptr || pclType == nullptr) {
    // A null owner means the name belongs to an instance member, which has no place in a static
    // block. The answer is null and no error is set.
    return nullptr;
  }
  // The offset and section index belong to the owner's static block, which may be that of a base,
  // so the view is asked from the owner and not from this class.
  auto* pclClasse = dynamic_cast<CKLClass*>(pclProprietaire);
  CVariable* pcl = pclClasse != nullptr ? pclClasse->pclGetObjetMembreStatique(nOffset, nSection, *pclType, pclAttributs)
                                        : nullptr;
  if (pcl != nullptr) pcl->SetNom(clNom.pszGetNom());
  return pcl;
}

CGeneriqueObjet* CKLClass::pclGetMembre(unsigned char* pbyMembres, const wchar_t* pszNom, CVM*, CXError* pclErreur) {
  CNomStandardPile clNom(pszNom != nullptr ? pszNom : L"");
  u32 nOffset = 0;
  i32 nSection = -1;
  const CTypeCommun* pclType = nullptr;
  CKLCommunClass* pclProprietaire = nullptr;
  const CListeAttributCommun* pclAttributs = nullptr;
  CVariable* pcl = nullptr;
  // Without member memory even a static member is refused, since the lookup is not tried at all.
  if (pbyMembres != nullptr &&
      _bGetInfoMembre(clNom.pszGetNomStandard(), &nOffset, &nSection, &pclType, &pclProprietaire, &pclAttributs) &&
      pclType != nullptr) {
    if (pclProprietaire != nullptr) {
      // A static member: the view over its owner's static block.
      auto* pclClasse = dynamic_cast<CKLClass*>(pclProprietaire);
      pcl = pclClasse != nullptr ? pclClasse->pclGetObjetMembreStatique(nOffset, nSection, *pclType, pclAttributs)
                                 : nullptr;
    } else {
      // For an instance member the offset found is applied directly to pbyMembres, which must
      // therefore be the start of this class's member memory.
      pcl = CVariable::s_pclCreeVarTemp(*pclType, pbyMembres + nOffset, nullptr, pclAttributs, 0);
    }
  }
  if (pcl == nullptr) {
    if (pclErreur != nullptr) {
      // An unknown name, an owner of another kind and a view that could not be made all end in
      // this same error, with the member's and the class's names.
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_MEMBRE_COMPOSEE, clNom.pszGetNom(), clGetNom().pszGet());
    }
    return nullptr;
  }
  pcl->SetNom(clNom.pszGetNom());
  return pcl;
}

}  // namespace vj
