#include "vm/code/CGestVar.h"
#include "vm/code/CGestVarReprise.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <limits>
#include <new>

#include "util/any/CAny.h"
#include "util/containers/CHashTableBounce.h"
#include "util/errors/CXError.h"
#include "vm/Source/CConversionInvalide.h"
#include "vm/Source/Conversion.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "util/strings/CXYString.h"
#include "vm/arrays/CObjetAssociatif.h"
#include "vm/arrays/CObjetConteneur.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/classes/CKLClass.h"
#include "vm/classes/CKLCommunClass.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/components/CClasseDINO.h"
#include "vm/context/CElementQB.h"
#include "vm/objects/CParametreAny.h"
#include "vm/types/CCombinaisonExec.h"
#include "vm/types/CConteneurCommun.h"
#include "vm/types/CEnumerationExec.h"
#include "vm/types/CObjetCombinaison.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CGeneriqueObjet.h"
#include "vm/startup/CDumpBuffer.h"
#include "vm/startup/CGlobalInfo.h"
#include "vm/types/CAssociatifCommun.h"
#include "vm/types/CAttributCommun.h"
#include "vm/types/CKLCommunArray.h"
#include "vm/utilities/CNomStandardPile.h"
#include "vm/utilities/IAllocator.h"
#include "vm/variables/CInfoEx.h"
#include "vm/variables/CInstanceClasse.h"
#include "vm/variables/CInstanceElement.h"
#include "vm/variables/CVariable.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

constexpr u16 kTYPE_PARAM = 50;

// (The helpers the kept frame's declaration shares, in CGestVarReprise.h.)
using gestvar::bParametreDirect;
using gestvar::bParametresDirects;
using gestvar::CopieParametreDirect;
using gestvar::GestVarCopie;
using gestvar::GestVarZero;
using gestvar::GestVarZeroMots;
using gestvar::kFLAGS_PARAMETRE_DIRECT;
using gestvar::kTAILLE_OBJET;
using gestvar::kTYPE_I4;
using gestvar::kTYPE_I8;
using gestvar::nArrondi;


constexpr u16 kTYPE_ANY = 31;
// The initialisation a passed parameter's variable gets before its value
// (CVariable::nInitVariable: what the declaration names is created).
constexpr unsigned int kINIT_PARAMETRE = 1;
constexpr u16 kTYPE_UIX = 14;
constexpr u16 kTYPE_STRUCTURE = 36;
constexpr u16 kTYPE_PROCEDURE = 61;
constexpr u16 kTYPE_ASSOCIATIF = 62;
constexpr u16 kTYPE_POLICE = 65;
constexpr u16 kTYPE_CONTENEUR = 113;
constexpr u16 kTYPE_CHAMP = 138;
constexpr u16 kTYPE_TABLEAU_DYNAMIQUE = 0x1022;
constexpr u16 kTYPE_OBJET_NET_DYN = 0x1048;
constexpr u16 kTYPE_OBJET_WINRT_DYN = 0x1089;
constexpr u16 kTYPE_OBJ_PTR = 0x4025;
constexpr u16 kTYPE_AUTOMATION = 32;
constexpr u16 kTYPE_AUT_DYN = 0x1020;
constexpr u16 kTYPE_INSTANCE = 37;
constexpr u16 kTYPE_OBJET_NET = 72;
constexpr u16 kTYPE_NIVEAU_INDIRECT = 74;  // a slot whose value is the address of another slot
constexpr u16 kTYPE_DINO = 111;
constexpr u16 kTYPE_DINO_DYN = 0x106F;
constexpr u16 kTYPE_ENUMERATION = 135;
constexpr u16 kTYPE_COMBINAISON = 136;
constexpr u16 kTYPE_OBJET_WINRT = 137;
constexpr u16 kTYPE_DATEW = 24;
constexpr u16 kTYPE_TIMEW = 25;
constexpr u16 kTYPE_DATEA = 128;
constexpr u16 kTYPE_TIMEA = 129;
// Call option bit 0: the parameters are prepared for a thread the
// treatment starts; bit 8: descriptions that differ are copied.
constexpr unsigned int kOPTION_THREAD = 0x1;
constexpr unsigned int kOPTION_COPIE_FORCEE = 0x100;
// Bit 2: a text given for an enumeration or a combination names its value.
constexpr unsigned int kOPTION_PAR_NOM = 0x4;
// The push of a control's value given to a control parameter.
constexpr int kEMPILE_CHAMP = 18;
// How an array of dynamic values fills the value object of an untyped
// parameter.
constexpr int kMODE_VALEUR_INITIALE = 4;
// The short type identifier (component, class) of the database classes of
// native objects.
constexpr int kDINO_QB = 7;
// The attribute that gives a variable its own critical section, and the
// one that associates an instance received by reference with the running
// element's interface.
constexpr auto kATTRIBUT_SECTION = IAttributExtension::ETypeAttribut{36};
constexpr auto kATTRIBUT_ELEMENT_IHM = IAttributExtension::ETypeAttribut{33};
// States of an instance (veGetInstance): alive, being destroyed.
constexpr int kINSTANCE_VIVANTE = 3;
constexpr int kINSTANCE_DETRUITE = 4;
// Operations that take a passed value.
constexpr int kOP_AFFECTE = 1;
constexpr int kOP_REFERENCE = 2;
constexpr int kOP_COPIE_FORCEE = 3;
// Invalid-conversion codes of the two compatibility checks.
constexpr int kCONVERSION_PILE = 68;
constexpr int kCONVERSION_VARIABLE = 101;
// What a treatment may declare (its counts and sizes come from the code).
constexpr u32 kTAILLE_ZONE_MAX = 0x4000000;
constexpr int kNB_MAX = 0x100000;
// Places of the damaged-code reports.
constexpr int kLIEU_ZONE = 0x2D01;
constexpr int kLIEU_ZONE_DYNAMIQUE = 0x2D02;
constexpr int kLIEU_INDICE = 0x2D03;
constexpr int kLIEU_SECTION = 0x2D04;
constexpr int kLIEU_ZONE_PARAMETRE = 0x2D05;


bool bEntier(u16 w) { return w == kTYPE_I4 || w == kTYPE_UIX; }
// The simple types: base types 1 to 31, 73, 81, 110, 128, 129 and 134.
bool bSimple(u16 w) {
  return (w >= 1 && w <= 31) || w == 73 || w == 81 || w == 110 || w == 128 || w == 129 || w == 134;
}
bool bChaineAnsi(u16 w) { return (w >= 17 && w <= 19) || (w >= 21 && w <= 23) || w == 134; }
bool bChaineUnicode(u16 w) { return w == 16 || w == 20 || w == 81 || w == 110; }

wchar_t* pszCopie(const wchar_t* psz) {
  const std::size_t n = std::wcslen(psz) + 1;
  auto* p = static_cast<wchar_t*>(std::malloc(n * sizeof(wchar_t)));
  if (p != nullptr) std::wmemcpy(p, psz, n);
  return p;
}

int nCompareCle(const void* a, const void* b) {
  return std::wcscmp(static_cast<const wchar_t*>(a), static_cast<const wchar_t*>(b));
}
unsigned int nHashCle(const void* p) {
  unsigned int n = 2166136261u;
  for (const auto* psz = static_cast<const wchar_t*>(p); *psz != 0; ++psz) n = (n ^ static_cast<unsigned int>(*psz)) * 16777619u;
  return n;
}

// The variable takes the passed value by the operation: a forced copy
// (arrays given by value), a reference to the element (the caller's
// associative array, container or control itself), else an assignment.
bool bPrendValeur(CVariable* pclVariable, int nOperation, CSLevel* pParam, CVM* pclVM, CXError* pclErreur) {
  if (nOperation == kOP_COPIE_FORCEE) return pclVariable->vbForceCopie(pParam, pclVM, pclErreur);
  if (nOperation == kOP_REFERENCE) return pclVariable->vbReferenceElement(pParam, pclVM, pclErreur);
  return pclVariable->vbAffecte(pParam, pclVM, pclErreur, 0);
}

// The slot is emptied, what it owns released (a slot that does not own its
// value leaves it to its owner).
void ViderNiveau(CSLevel* pclNiveau, CVM* pclVM) {
  if (pclNiveau->bProprietaire()) {
    pclNiveau->PurgeEtVide(pclVM);
    return;
  }
  pclNiveau->clGetType().Init();
}

// The same class of native objects: the same description, or two
// descriptions of one type identifier. A declaration without class takes
// any.
bool bMemeClasseDINO(const CBaseTypeStructure* pclDeclare, const CBaseTypeStructure* pclDonne) {
  if (pclDeclare == nullptr || pclDeclare == pclDonne) return true;
  const auto* a = dynamic_cast<const CClasseDINO*>(pclDeclare);
  const auto* b = dynamic_cast<const CClasseDINO*>(pclDonne);
  return a != nullptr && b != nullptr && a->nGetComposante() == b->nGetComposante() && a->nGetClasse() == b->nGetClasse();
}

void ErreurCode(CXError* pclErreur, int nLieu) {
  if (pclErreur == nullptr) return;
  pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_MODULE_INVALIDE);
  pclErreur->AddDebugMessagePrintf(L"UEL = %d", nLieu);
}

}  // namespace

CGestVar::~CGestVar() {
  Libere();
  LibereBlocGarde();
  if (m_bHashEnPlace) {
    m_pclHash->~CHashTableBounce();
  } else {
    delete m_pclHash;
  }
}

void CGestVar::AjouteVariable(CGeneriqueObjet* pclVariable) {
  __PerdGarde();
  m_tabAjoute.push_back(pclVariable);
  pclVariable->vAddRef();
}

void CGestVar::InitHashTable(void* pStockage) {
  static_assert(sizeof(CHashTableBounce) <= kTAILLE_STOCKAGE_HASH && alignof(CHashTableBounce) <= alignof(void*));
  if (m_pclHash != nullptr) return;
  __PerdGarde();
  // No storage until the first name; it then has its 53 buckets.
  m_pclHash = pStockage != nullptr ? ::new (pStockage) CHashTableBounce(0) : new CHashTableBounce(0);
  m_bHashEnPlace = pStockage != nullptr;
  m_pclHash->SetCmp(nCompareCle);
  m_pclHash->SetHashVal(nHashCle);
}

void CGestVar::SetVariable(int i, CGeneriqueObjet* pcl, bool bReference) {
  if (i < 0 || i >= m_nNbVariable) return;
  if ((m_pnFlags[i] & kFLAG_REFERENCE) != 0 && m_ppclVariable[i] != nullptr) m_ppclVariable[i]->vRelease();
  m_ppclVariable[i] = pcl;
  // The name table follows: it would otherwise answer the object given
  // back above.
  if (m_pclHash != nullptr && m_ppszCle != nullptr && m_ppszCle[i] != nullptr) {
    m_pclHash->xbDeleteElement(m_ppszCle[i], nullptr, nullptr);
    if (pcl != nullptr) m_pclHash->xAddElement(const_cast<wchar_t*>(m_ppszCle[i]), pcl);
  }
  m_pnFlags[i] = (m_pnFlags[i] & ~kFLAG_REFERENCE) | (bReference && pcl != nullptr ? kFLAG_REFERENCE : 0);
  if (bReference && pcl != nullptr) {
    __PerdGarde();
    pcl->vAddRef();
  }
}

bool CGestVar::__bErreurCode(CVM* pclVM, int nLieu) {
  ErreurCode(pclVM != nullptr ? pclVM->pclGetErreur() : nullptr, nLieu);
  return false;
}

bool CGestVar::s_bDisposition(int nNbVariable, int nNbSection, u32 nTailleZone, u32 nDebutZone, int nNbParametre,
                              STDispositionBloc& st) {
  // The counts and sizes come from the code: a packed part larger than the
  // zone, more mutexes than variables, or counts no treatment can have are
  // a damaged code.
  if (nNbVariable < 0 || nNbParametre < 0 || nNbSection < 0 || nNbVariable > kNB_MAX || nNbParametre > kNB_MAX ||
      nNbSection > nNbVariable || nDebutZone > nTailleZone || nTailleZone > kTAILLE_ZONE_MAX) {
    return false;
  }
  const u64 nV = static_cast<u64>(nNbVariable);
  const u64 nP = static_cast<u64>(nNbParametre);
  st.nNbVariable = nNbVariable;
  st.nNbParametre = nNbParametre;
  st.nNbSection = nNbSection;
  st.nTailleZone = nTailleZone;
  st.nDebutZone = nDebutZone;
  st.nOffVariable = nArrondi(nTailleZone, kALIGNEMENT);
  st.nOffFlags = st.nOffVariable + 8 * nV;
  st.nOffRecu = nArrondi(st.nOffFlags + 4 * nV, 8);
  st.nOffNonPasse = st.nOffRecu + 8 * nP;
  st.nOffNom = nArrondi(st.nOffNonPasse + 4 * nV, 8);
  st.nOffCle = st.nOffNom + 8 * nV;
  st.nOffObjet = nArrondi(st.nOffCle + 8 * nV, kALIGNEMENT);
  st.nOffSection = st.nOffObjet + kTAILLE_OBJET * nV;
  st.nTaille = st.nOffSection + sizeof(CInfoEx) * static_cast<u64>(nNbSection);
  return true;
}

bool CGestVar::bStartDeclare(int nNbVariable, int nNbSection, u32 nTailleZone, u32 nDebutZone, int nNbParametre,
                             CVM* pclVM, IAllocator* piAllocateur) {
  STDispositionBloc st;
  if (!s_bDisposition(nNbVariable, nNbSection, nTailleZone, nDebutZone, nNbParametre, st)) {
    return __bErreurCode(pclVM, kLIEU_ZONE);
  }
  return bStartDeclare(st, nullptr, pclVM, piAllocateur);
}

[[gnu::always_inline]] bool CGestVar::bStartDeclare(const STDispositionBloc& st, const wchar_t* const* ppszNoms,
                                                   CVM* pclVM, IAllocator* piAllocateur) {
  return __bStartDeclareBloc(st, ppszNoms, pclVM, piAllocateur, 0);
}

[[gnu::always_inline]] bool CGestVar::__bStartDeclareBloc(const STDispositionBloc& st, const wchar_t* const* ppszNoms,
                                                          CVM* pclVM, IAllocator* piAllocateur, u32 nTailleImage) {
  // No variable and no parameter: nothing to lay out.
  if (st.nNbVariable == 0 && st.nNbParametre == 0) return true;
  if (m_pbyBloc != nullptr) Libere();
  const u64 nTaille = st.nTaille;
  const u64 nBesoin = nTailleImage != 0 ? nArrondi(nTaille, kALIGNEMENT) + nTailleImage : nTaille;
  m_piAllocateur = piAllocateur != nullptr ? piAllocateur : IAllocator::s_piGetAllocateurRecycle();
  // The block kept from the last declaration when it fits (the objects it
  // may hold are destroyed: this declaration lays it out afresh).
  u8* pby = nullptr;
  u64 nCapacite = nBesoin;
  if (m_pbyBlocGarde != nullptr) {
    if (m_piAllocateurGarde == m_piAllocateur && m_nCapaciteBlocGarde >= nBesoin) {
      if (m_nNbObjetsGardes != 0) __OublieObjetsGardes();
      pby = m_pbyBlocGarde;
      nCapacite = m_nCapaciteBlocGarde;
      m_pbyBlocGarde = nullptr;
      m_nCapaciteBlocGarde = 0;
    } else {
      LibereBlocGarde();
    }
  }
  if (pby == nullptr) pby = static_cast<u8*>(m_piAllocateur->vAllocate(static_cast<unsigned long>(nBesoin)));
  if (pby == nullptr) {
    if (pclVM != nullptr) pclVM->pclGetErreur()->SetUserError(&gstMyModuleInfo0, ERR_VM_MEMOIRE_OPERATION);
    return false;
  }
  if (ppszNoms != nullptr) {
    // The name tables from their image, the rest zeroed.
    const auto nNom = static_cast<std::size_t>(st.nOffObjet - st.nOffNom);
    const auto nImage = static_cast<std::size_t>(16 * static_cast<u64>(st.nNbVariable));
    GestVarZero(pby, static_cast<std::size_t>(st.nOffNom));
    GestVarCopie(pby + st.nOffNom, ppszNoms, nImage);
    if (nNom > nImage) std::memset(pby + st.nOffNom + nImage, 0, nNom - nImage);
  } else {
    std::memset(pby, 0, static_cast<std::size_t>(st.nOffObjet));
  }
  m_pbyBloc = pby;
  m_nTailleBloc = static_cast<u32>(nTaille);
  m_nCapaciteBloc = static_cast<u32>(nCapacite);
  m_nNbVariable = st.nNbVariable;
  m_nNbParametre = st.nNbParametre;
  m_nNbSection = st.nNbSection;
  m_nTailleZone = st.nTailleZone;
  m_nCurseurZone = m_nCurseurInitial = st.nDebutZone;
  m_nNbConstruit = 0;
  m_bCopie = false;
  m_nSeriePlan = 0;
  m_nTailleImage = nTailleImage;
  m_nSerieDisposition = 0;
  m_ppclVariable = reinterpret_cast<CGeneriqueObjet**>(pby + st.nOffVariable);
  m_pnFlags = reinterpret_cast<u32*>(pby + st.nOffFlags);
  m_ppclRecu = reinterpret_cast<CGeneriqueObjet**>(pby + st.nOffRecu);
  m_pnNonPasse = reinterpret_cast<u32*>(pby + st.nOffNonPasse);
  m_ppszNom = reinterpret_cast<const wchar_t**>(pby + st.nOffNom);
  m_ppszCle = reinterpret_cast<const wchar_t**>(pby + st.nOffCle);
  m_pbyObjets = pby + st.nOffObjet;
  m_pclSections = reinterpret_cast<CInfoEx*>(pby + st.nOffSection);
  for (int i = 0; i < st.nNbSection; ++i) new (m_pclSections + i) CInfoEx();
  m_pclCurseurSection = st.nNbSection > 0 ? m_pclSections : nullptr;
  m_dwFlagsVus = 0;
  m_nEtat = ETAT_DECLARATION;
  return true;
}

void* CGestVar::_pGetZoneMemoireParametre(unsigned long n) {
  if (m_pbyBloc == nullptr || u64{m_nCurseurZone} + n > m_nTailleZone) return nullptr;
  void* p = m_pbyBloc + m_nCurseurZone;
  // The cursor stays on an 8-byte boundary (the sizes the zone was counted
  // with are rounded so): the next value may hold a pointer.
  m_nCurseurZone = static_cast<u32>(std::min<u64>(m_nTailleZone, (u64{m_nCurseurZone} + n + 7) & ~u64{7}));
  return p;
}

void* CGestVar::__pGetMemoireParametre(const CDescVariable* pclDesc, unsigned long n) {
  // A parameter described without the parameter flags has its place in the
  // packed part, when its value fits there.
  if (pclDesc->bCompacte() && n <= pclDesc->m_nTaille &&
      u64{pclDesc->m_nOffsetCompact} + pclDesc->m_nTaille <= m_nCurseurInitial) {
    return m_pbyBloc + pclDesc->m_nOffsetCompact;
  }
  return _pGetZoneMemoireParametre(n);
}

CVariable* CGestVar::_pclGetNextVariable(signed char bSpecial, unsigned int nOption, CInstanceElement* pclInstance) {
  if (static_cast<int>(m_nNbConstruit) >= m_nNbVariable) return nullptr;
  void* p = m_pbyObjets + kTAILLE_OBJET * m_nNbConstruit;
  ++m_nNbConstruit;
  const CTypeCommun clSansType;
  const unsigned int nFlags = CVariable::kFLAGS_TEMPORAIRE | nOption;
  CVariable* pcl;
  if (bSpecial != 0) {
    pcl = new (p) CVariableSpecialMem(nFlags, clSansType, nullptr, nullptr, nullptr);
  } else {
    pcl = new (p) CVariableMem(nFlags, clSansType, nullptr, nullptr, nullptr);
  }
  if (pclInstance != nullptr) pcl->SetElement(pclInstance);
  return pcl;
}

[[gnu::always_inline]] CVariable* CGestVar::__pclNouvelleVariable(bool bSpecial, const CTypeCommun& clType, void* pMemoire,
                                           const CListeAttributCommun* pclAttributs, CInfoEx* pclSection) {
  // Made at once with its memory, type, attributes and mutex.
  if (static_cast<int>(m_nNbConstruit) >= m_nNbVariable) return nullptr;
  void* p = m_pbyObjets + kTAILLE_OBJET * m_nNbConstruit;
  ++m_nNbConstruit;
  if (bSpecial) return new (p) CVariableSpecialMem(CVariable::kFLAGS_TEMPORAIRE, clType, pMemoire, pclSection, pclAttributs);
  return new (p) CVariableMem(CVariable::kFLAGS_TEMPORAIRE, clType, pMemoire, pclSection, pclAttributs);
}

void CGestVar::__SetNom(int i, const CDescVariable* pclDesc) {
  const wchar_t* pszNom = pclDesc->m_pszNom != nullptr ? pclDesc->m_pszNom : L"";
  // A manager that outlives the code (globals, collections) and a
  // description without its standard form keep copies.
  if (m_pclHash == nullptr && pclDesc->m_pszNomStandard != nullptr) {
    m_ppszNom[i] = pszNom;
    m_ppszCle[i] = pclDesc->m_pszNomStandard;
    return;
  }
  if ((m_pnFlags[i] & kFLAG_NOM_PROPRE) != 0) {
    std::free(const_cast<wchar_t*>(m_ppszNom[i]));
    std::free(const_cast<wchar_t*>(m_ppszCle[i]));
  }
  wchar_t* pszCle = pclDesc->m_pszNomStandard != nullptr ? pszCopie(pclDesc->m_pszNomStandard)
                                                          : pszCopie(CNomStandardPile(pszNom).pszGetNomStandard());
  wchar_t* pszNomCopie = pszCopie(pszNom);
  if (pszCle == nullptr || pszNomCopie == nullptr) throw std::bad_alloc();
  m_ppszNom[i] = pszNomCopie;
  m_ppszCle[i] = pszCle;
  m_pnFlags[i] |= kFLAG_NOM_PROPRE;
  m_dwFlagsVus |= kFLAG_NOM_PROPRE;
  __PerdGarde();
}

const wchar_t* CGestVar::pszGetNom(int i) const {
  return i >= 0 && i < m_nNbVariable && m_ppszNom[i] != nullptr ? m_ppszNom[i] : L"";
}

CGeneriqueObjet* CGestVar::piGetVarNom(const CNomStandard& clNom, CVM* pclVM) const {
  for (auto it = m_tabDynamique.rbegin(); it != m_tabDynamique.rend(); ++it) {
    if (CGeneriqueObjet* pcl = (*it)->piGetVarNom(clNom)) return pcl;
  }
  const wchar_t* pszCle = clNom.pszGetNomStandard();
  if (pszCle == nullptr) return nullptr;
  if (m_pclHash != nullptr) {
    void* pValeur = nullptr;
    if (m_pclHash->bGetElement(pszCle, &pValeur, nullptr) && pValeur != nullptr) {
      auto* pcl = static_cast<CGeneriqueObjet*>(pValeur);
      pcl->vAddRef();
      return pcl;
    }
  }
  for (int i = 0; i < m_nNbVariable; ++i) {
    CGeneriqueObjet* pcl = m_ppclVariable[i];
    if (pcl == nullptr || m_ppszCle[i] == nullptr || std::wcscmp(m_ppszCle[i], pszCle) != 0) continue;
    if (pcl->veVerifieDisponibilite(pclVM, nullptr) != 0) continue;
    pcl->vAddRef();
    return pcl;
  }
  return nullptr;
}

CGeneriqueObjet* CGestVar::pclGetVariable(const CGeneriqueObjet* pcl) const {
  if (pcl == nullptr || m_bCopie) return nullptr;
  const auto* p = reinterpret_cast<const u8*>(pcl);
  if (m_pbyObjets == nullptr || p < m_pbyObjets || p >= m_pbyObjets + kTAILLE_OBJET * m_nNbConstruit) return nullptr;
  if ((p - m_pbyObjets) % static_cast<std::ptrdiff_t>(kTAILLE_OBJET) != 0) return nullptr;
  return const_cast<CGeneriqueObjet*>(pcl);
}

void CGestVar::StartDeclareDynamique(int nNb, u32 nTailleZone) {
  __PerdGarde();
  m_pclDynamiqueEnCours = std::make_unique<CGestDynVar>();
  m_pclDynamiqueEnCours->DebutDeclaration(nNb, nTailleZone);
  m_nEtat = ETAT_DECLARATION_DYNAMIQUE;
}

bool CGestVar::bDeclareVarDynamique(const CDescVariable* pclDesc, CInstanceElement* pclInstance, CVM* pclVM) {
  if (m_pclDynamiqueEnCours == nullptr) return false;
  return m_pclDynamiqueEnCours->bDeclareVariable(pclDesc, pclInstance, pclVM,
                                                 pclVM != nullptr ? pclVM->pclGetErreur() : nullptr);
}

void CGestVar::EndDeclareDynamique() {
  if (m_pclDynamiqueEnCours != nullptr) m_tabDynamique.push_back(std::move(m_pclDynamiqueEnCours));
  m_nEtat = ETAT_DECLARE;
}

// ---- Blocks declared at run time ---------------------------------------------------------

CGestDynVar::~CGestDynVar() {
  Termine(nullptr);
  std::free(m_pbyBloc);
}

void CGestDynVar::DebutDeclaration(int nNb, unsigned long nTailleZone) {
  Termine(nullptr);
  std::free(m_pbyBloc);
  m_pbyBloc = nullptr;
  m_nCapacite = 0;
  m_nTailleZone = 0;
  m_ppclVariable = nullptr;
  m_ppszCle = nullptr;
  m_pbyObjets = nullptr;
  m_nNbDeclare = 0;
  m_nCurseur = 0;
  m_nTailleBloc = 0;
  // The counts come from the code: none that a code cannot give.
  if (nNb <= 0 || nNb > kNB_MAX || nTailleZone > kTAILLE_ZONE_MAX) return;
  const u64 n = static_cast<u64>(nNb);
  const u64 nOffVariable = nArrondi(nTailleZone, CGestVar::kALIGNEMENT);
  const u64 nOffCle = nOffVariable + sizeof(CGeneriqueObjet*) * n;
  const u64 nOffObjet = nArrondi(nOffCle + sizeof(wchar_t*) * n, CGestVar::kALIGNEMENT);
  const u64 nTaille = nOffObjet + kTAILLE_OBJET * n;
  auto* pby = static_cast<u8*>(std::malloc(static_cast<std::size_t>(nTaille)));
  if (pby == nullptr) return;
  std::memset(pby, 0, static_cast<std::size_t>(nOffObjet));
  m_pbyBloc = pby;
  m_nCapacite = nNb;
  m_nTailleZone = static_cast<u32>(nTailleZone);
  m_ppclVariable = reinterpret_cast<CGeneriqueObjet**>(pby + nOffVariable);
  m_ppszCle = reinterpret_cast<wchar_t**>(pby + nOffCle);
  m_pbyObjets = pby + nOffObjet;
  m_nTailleBloc = static_cast<u32>(nTaille);
}

u8* CGestDynVar::__pbyGetZoneMemoire(unsigned long n) {
  if (m_pbyBloc == nullptr || u64{m_nCurseur} + n > m_nTailleZone) return nullptr;
  u8* p = m_pbyBloc + m_nCurseur;
  m_nCurseur += static_cast<u32>(n);
  return p;
}

CVariable* CGestDynVar::__pclCreeVariable(unsigned short wType, CInstanceElement* pclInstance) {
  if (m_pbyObjets == nullptr || m_nNbDeclare >= m_nCapacite) return nullptr;
  void* p = m_pbyObjets + kTAILLE_OBJET * static_cast<u64>(m_nNbDeclare);
  const CTypeCommun clSansType;
  CVariable* pcl;
  if (CVariable::s_bTypeSpecial(static_cast<u16>(wType & 0xFF))) {
    pcl = new (p) CVariableSpecialMem(CVariable::kFLAGS_TEMPORAIRE, clSansType, nullptr, nullptr, nullptr);
  } else {
    pcl = new (p) CVariableMem(CVariable::kFLAGS_TEMPORAIRE, clSansType, nullptr, nullptr, nullptr);
  }
  if (pclInstance != nullptr) pcl->SetElement(pclInstance);
  return pcl;
}

bool CGestDynVar::bDeclareVariable(const CDescVariable* pclDesc, CInstanceElement* pclInstance, CVM* pclVM,
                                   CXError* pclErreur) {
  if (m_nNbDeclare >= m_nCapacite || m_pbyBloc == nullptr) {
    ErreurCode(pclErreur, kLIEU_ZONE_DYNAMIQUE);
    return false;
  }
  // The copy of the lookup key first: the object counts only once it is
  // complete.
  const wchar_t* pszNom = pclDesc->m_pszNom != nullptr ? pclDesc->m_pszNom : L"";
  wchar_t* pszCle = pclDesc->m_pszNomStandard != nullptr ? pszCopie(pclDesc->m_pszNomStandard)
                                                         : pszCopie(CNomStandardPile(pszNom).pszGetNomStandard());
  if (pszCle == nullptr) throw std::bad_alloc();
  u8* pbyMemoire = __pbyGetZoneMemoire(pclDesc->m_nTaille);
  if (pbyMemoire == nullptr) {
    std::free(pszCle);
    ErreurCode(pclErreur, kLIEU_ZONE_DYNAMIQUE);
    return false;
  }
  CVariable* pclVariable = __pclCreeVariable(pclDesc->m_wType, pclInstance);
  pclVariable->SetMemoire(pbyMemoire);
  pclVariable->SetType(pclDesc->m_clType);
  pclVariable->SetAttributs(pclDesc->m_pclAttributs.get());
  pclVariable->SetNom(pszNom);
  m_ppszCle[m_nNbDeclare] = pszCle;
  m_ppclVariable[m_nNbDeclare] = pclVariable;
  ++m_nNbDeclare;
  // The memory is initialised for the main machine when none is given; a
  // failure leaves the object counted, to be ended with the others.
  CVM* pclMachine = pclVM;
  if (pclMachine == nullptr && gpclGlobalInfo != nullptr) pclMachine = gpclGlobalInfo->m_pclVMProjet;
  if (!pclVariable->bInitMemoire(pclMachine)) {
    if (pclErreur != nullptr && pclMachine != nullptr && pclErreur != pclMachine->pclGetErreur()) {
      pclErreur->Copy(*pclMachine->pclGetErreur());
    }
    return false;
  }
  return true;
}

CGeneriqueObjet* CGestDynVar::piGetVarNom(const CNomStandard& clNom) const {
  const wchar_t* pszCle = clNom.pszGetNomStandard();
  if (pszCle == nullptr) return nullptr;
  for (int i = 0; i < m_nNbDeclare; ++i) {
    if (std::wcscmp(m_ppszCle[i], pszCle) == 0) {
      m_ppclVariable[i]->vAddRef();
      return m_ppclVariable[i];
    }
  }
  return nullptr;
}

void CGestDynVar::Termine(CVM* pclVM) {
  const int n = m_nNbDeclare;
  m_nNbDeclare = 0;
  for (int i = 0; i < n; ++i) {
    auto* pcl = static_cast<CVariable*>(m_ppclVariable[i]);
    m_ppclVariable[i] = nullptr;
    pcl->TermVar(pclVM);
    pcl->vRelease();  // the last release destroys it in place
    std::free(m_ppszCle[i]);
    m_ppszCle[i] = nullptr;
  }
}

// ---- Declaration of one variable ---------------------------------------------------------

int CGestVar::__eDeclareVarCourte(const CDescVariable* pclDesc, int nIndice, CSLevel* pParam, CVM* pclVM,
                                  CGeneriqueObjet*& pclResultat) {
  if (nIndice < 0 || nIndice >= m_nNbVariable || m_pbyBloc == nullptr || m_bCopie || m_pclHash != nullptr ||
      pclDesc->m_pszNomStandard == nullptr) {
    return -1;
  }
  // The names as __SetNom gives them (the general path, if it follows,
  // gives the same).
  m_ppszNom[nIndice] = pclDesc->m_pszNom != nullptr ? pclDesc->m_pszNom : L"";
  m_ppszCle[nIndice] = pclDesc->m_pszNomStandard;
  const u16 wDeclare = static_cast<u16>(pclDesc->m_wType & 0xFEFF);
  CVariable* pclVariable = nullptr;
  if (pParam == nullptr) {
    if (!pclDesc->bCompacte() || pclDesc->m_pclAttributs != nullptr ||
        u64{pclDesc->m_nOffsetCompact} + pclDesc->m_nTaille > m_nTailleZone) {
      return -1;
    }
    pclVariable = __pclNouvelleVariable(
        (pclDesc->m_dwFlags & CDescVariable::kFLAG_SPECIAL) != 0 || CVariable::s_bTypeSpecial(wDeclare),
        pclDesc->m_clType, m_pbyBloc + pclDesc->m_nOffsetCompact, nullptr, nullptr);
    if (pclVariable == nullptr) return -1;
    if ((pclDesc->m_dwFlags & CDescVariable::kFLAG_INIT_MEMOIRE) != 0 && !pclVariable->bInitMemoire(pclVM)) return 0;
  } else {
    // A plain number slot (no null flag, not a value object, not one that
    // designates another or holds several types) for a number type.
    const u16 wSource = pParam->wGetType();
    if (wSource > 0xFF || wSource == CSLevel::kTYPE_OBJET || wSource == CSLevel::kTYPE_MULTI_TYPE ||
        wSource == kTYPE_NIVEAU_INDIRECT || wDeclare == kTYPE_PARAM || nTailleIdentite(wDeclare) == 0) {
      return -1;
    }
    // (__eParametreNombre changes nothing when it declines.)
    const int eNombre = __eParametreNombre(pclDesc, pParam, pclVM, &pclVariable);
    if (eNombre <= 0) return eNombre == 0 ? -1 : 0;
    pclVariable->AjouteFlags(CVariable::kETAT_PARAMETRE);
    m_pnFlags[nIndice] |= kFLAG_RECU;
  }
  pclVariable->SetNomPartage(m_ppszNom[nIndice]);
  m_ppclVariable[nIndice] = pclVariable;
  pclResultat = pclVariable;
  return 1;
}

int CGestVar::eDeclarePlanDirect(const CPlanDeclaration& clPlan, int n, int M, CSLevel* pclSommet, CVM* pclVM,
                                 u8* pbyOptionnel, std::size_t nOptionnel) {
  if (!clPlan.bDirect() || n < clPlan.nGetNbParametreDirect()) return -1;
  const std::vector<CPlanDeclaration::STEntree>& tabEntree = clPlan.tabGetEntree();
  // The slots checked before anything is laid out.
  if (!bParametresDirects(tabEntree.data(), tabEntree.data() + tabEntree.size(), n, pclSommet)) return -1;
  // The declaration this plan's last one left kept, its objects as made.
  if (m_nSerieDisposition == clPlan.nGetSerie()) {
    __DeclarePlanRepris(clPlan, tabEntree, n, M, pclSommet, pbyOptionnel, nOptionnel);
    return 1;
  }
  return __eDeclarePlanNeuf(clPlan, tabEntree, n, M, pclSommet, pclVM, pbyOptionnel, nOptionnel);
}

int CGestVar::__eDeclarePlanNeuf(const CPlanDeclaration& clPlan, const std::vector<CPlanDeclaration::STEntree>& tabEntree,
                                 int n, int M, CSLevel* pclSommet, CVM* pclVM, u8* pbyOptionnel, std::size_t nOptionnel) {
  // Each object made; when the plan's objects may be kept, a copy of them
  // as made (their image) follows the block's layout, for the end to
  // compare them with.
  const STDispositionBloc& stDisposition = clPlan.stGetDisposition();
  const int L = static_cast<int>(tabEntree.size());
  // (Nothing else the manager holds may stop the end from keeping them:
  // every writer of such a thing gives the mark up, see __PerdGarde.)
  bool bGardables = clPlan.bObjetsGardables() && m_bGardeBloc && m_pclHash == nullptr && m_tabAjoute.empty() &&
                    m_tabDynamique.empty() && m_pclDynamiqueEnCours == nullptr;
  const u32 nTailleImage = bGardables ? static_cast<u32>(kTAILLE_OBJET * static_cast<u64>(L)) : 0;
  if (!__bStartDeclareBloc(stDisposition, clPlan.ppszGetNoms(), pclVM, nullptr, nTailleImage)) return 0;
  // (A block larger than a kept one may be goes back at the end.)
  bGardables = bGardables && m_nCapaciteBloc <= kTAILLE_BLOC_GARDE + nTailleImage;
  // (The objects' places zeroed first: the bytes no member covers are then
  // known ones, in the objects and in their image.)
  if (bGardables) std::memset(m_pbyObjets, 0, nTailleImage);
  // What the general road makes of each, in its order: one object a local,
  // built in the block's order.
  CVariable* pclVariable = reinterpret_cast<CVariable*>(m_pbyObjets);
  for (int i = 0; i < L; ++i, pclVariable = reinterpret_cast<CVariable*>(reinterpret_cast<u8*>(pclVariable) + kTAILLE_OBJET)) {
    const CPlanDeclaration::STEntree& st = tabEntree[static_cast<std::size_t>(i)];
    const CDescVariable* pclDesc = st.pclDesc;
    if (st.eGenre == CPlanDeclaration::GENRE_LOCALE) {
      void* pMemoire = m_pbyBloc + pclDesc->m_nOffsetCompact;
      const CListeAttributCommun* pclAttributs = pclDesc->m_pclAttributs.get();
      if (st.bSpecial) {
        new (pclVariable) CVariableSpecialMem(CVariable::kFLAGS_TEMPORAIRE, pclDesc->m_clType, pMemoire, nullptr, pclAttributs);
      } else {
        new (pclVariable) CVariableMem(CVariable::kFLAGS_TEMPORAIRE, pclDesc->m_clType, pMemoire, nullptr, pclAttributs);
      }
    } else {
      const int p = st.nParametre;
      if (p >= M && static_cast<std::size_t>(p - M) < nOptionnel) pbyOptionnel[p - M] = 0;
      u8* pMemoire = m_pbyBloc + st.nOffsetParametre;
      if (st.eGenre == CPlanDeclaration::GENRE_CHAINE) {
        // (The special form when its type or description asks for it, as
        // the general road makes it.)
        if (st.bSpecial) {
          new (pclVariable) CVariableSpecialMem(kFLAGS_PARAMETRE_DIRECT, pclDesc->m_clType, pMemoire, nullptr,
                                                pclDesc->m_pclAttributs.get());
        } else {
          new (pclVariable) CVariableMem(kFLAGS_PARAMETRE_DIRECT, pclDesc->m_clType, pMemoire, nullptr,
                                         pclDesc->m_pclAttributs.get());
        }
        gestvar::PrendChaineDirecte(pclSommet - (n - p + 1), pMemoire);
      } else {
        new (pclVariable) CVariableMem(kFLAGS_PARAMETRE_DIRECT, pclDesc->m_clType, pMemoire, nullptr,
                                       pclDesc->m_pclAttributs.get());
        CopieParametreDirect(st, pclSommet - (n - p + 1), pMemoire);
      }
      m_pnFlags[i] |= kFLAG_RECU;
      m_ppclRecu[p] = pclVariable;
    }
    pclVariable->SetNomPartage(pclDesc->m_pszNom);
    m_ppclVariable[i] = pclVariable;
  }
  m_nNbConstruit = static_cast<u32>(L);
  if (bGardables) {
    m_nSeriePlan = clPlan.nGetSerie();
    m_bChaines = clPlan.bChaines();
    m_nOffImage = static_cast<u32>(nArrondi(stDisposition.nTaille, kALIGNEMENT));
    std::memcpy(m_pbyBloc + m_nOffImage, m_pbyObjets, nTailleImage);
    // What keeping the block with its objects gives the kept block's
    // members, given now (the layout left no kept block): the end that
    // keeps it then sets the block alone, and the declarations that take
    // it back leave them (see m_pbyBlocGarde).
    m_piAllocateurGarde = m_piAllocateur;
    m_nSerieObjetsGardes = m_nSeriePlan;
    m_nCapaciteBlocGarde = m_nCapaciteBloc;
    m_nOffObjetsGardes = static_cast<u32>(m_pbyObjets - m_pbyBloc);
    m_nNbObjetsGardes = m_nNbConstruit;
  }
  return 1;
}

bool CGestVar::bRepriseDeclarationChaines(const CPlanDeclaration& clPlan, CSLevel* pclSommet,
                                          STLocaleEntier4* pstLocale) {
  return __bRepriseDeclarationPlan<true>(clPlan, pclSommet, pstLocale);
}

void CGestVar::__RendChaines() {
  // (The objects as the plan made them: their types and places are its.)
  for (u32 i = 0; i < m_nNbConstruit; ++i) {
    const auto* pclVariable = reinterpret_cast<const CVariable*>(m_pbyObjets + kTAILLE_OBJET * i);
    const CTypeCommun& clType = pclVariable->clGetType();
    const u16 w = clType.wGetTypeMasque();
    if ((w != 16 && w != 19) || clType.dwGetExtra() != 0) continue;
    u8* pby = pclVariable->pbyGetMemoire();
    void* pBloc = nullptr;
    std::memcpy(&pBloc, pby, sizeof pBloc);
    std::memset(pby, 0, sizeof pBloc);
    strblock::Libere(pBloc);
  }
}

[[gnu::always_inline]] void CGestVar::__DeclarePlanRepris(const CPlanDeclaration& clPlan,
                                   const std::vector<CPlanDeclaration::STEntree>& tabEntree, int n, int M,
                                   CSLevel* pclSommet, u8* pbyOptionnel, std::size_t nOptionnel) {
  // The block back from the kept one, its layout as this plan made it (the
  // table pointers were left in place), its zone and tables zeroed and its
  // names laid again as bStartDeclare does.
  const STDispositionBloc& st = clPlan.stGetDisposition();
  u8* pby = __pbyRepriseBlocGarde(st);
  const auto nImageNom = static_cast<std::size_t>(16 * static_cast<u64>(st.nNbVariable));
  GestVarZero(pby, static_cast<std::size_t>(st.nOffNom));
  GestVarCopie(pby + st.nOffNom, clPlan.ppszGetNoms(), nImageNom);
  m_nNbSection = 0;
  m_pclCurseurSection = nullptr;
  m_bCopie = false;
  // Each object as made but for its flags, which become a new one's.
  const int L = static_cast<int>(tabEntree.size());
  CVariable* pclVariable = reinterpret_cast<CVariable*>(m_pbyObjets);
  for (int i = 0; i < L; ++i, pclVariable = reinterpret_cast<CVariable*>(reinterpret_cast<u8*>(pclVariable) + kTAILLE_OBJET)) {
    const CPlanDeclaration::STEntree& stEntree = tabEntree[static_cast<std::size_t>(i)];
    if (stEntree.eGenre == CPlanDeclaration::GENRE_LOCALE) {
      pclVariable->SetFlagsEtat(CVariable::kFLAGS_TEMPORAIRE);
    } else {
      const int p = stEntree.nParametre;
      if (p >= M && static_cast<std::size_t>(p - M) < nOptionnel) pbyOptionnel[p - M] = 0;
      pclVariable->SetFlagsEtat(kFLAGS_PARAMETRE_DIRECT);
      if (stEntree.eGenre == CPlanDeclaration::GENRE_CHAINE) {
        gestvar::PrendChaineDirecte(pclSommet - (n - p + 1), pby + stEntree.nOffsetParametre);
      } else {
        CopieParametreDirect(stEntree, pclSommet - (n - p + 1), pby + stEntree.nOffsetParametre);
      }
      m_pnFlags[i] |= kFLAG_RECU;
      m_ppclRecu[p] = pclVariable;
    }
    m_ppclVariable[i] = pclVariable;
  }
  m_nNbConstruit = static_cast<u32>(L);
  m_nSeriePlan = clPlan.nGetSerie();
  m_bChaines = clPlan.bChaines();
  m_nTailleImage = static_cast<u32>(kTAILLE_OBJET * static_cast<u64>(L));
  m_nEtat = ETAT_DECLARATION;
}

bool CGestVar::bDeclarePlan(const CPlanDeclaration& clPlan, int n, int M, CSLevel* pclSommet, CVM* pclVM,
                            unsigned int nOption, u8* pbyOptionnel, std::size_t nOptionnel, CGestVar* pclParent) {
  const std::vector<CPlanDeclaration::STEntree>& tabEntree = clPlan.tabGetEntree();
  const int e = eDeclarePlanDirect(clPlan, n, M, pclSommet, pclVM, pbyOptionnel, nOptionnel);
  if (e >= 0) return e > 0;
  if (!bStartDeclare(clPlan.stGetDisposition(), clPlan.ppszGetNoms(), pclVM)) return false;
  CInfoEx* pclCurseurSection = pclGetPremiereSection();
  const int L = static_cast<int>(tabEntree.size());
  for (int i = 0; i < L; ++i) {
    const CPlanDeclaration::STEntree& st = tabEntree[static_cast<std::size_t>(i)];
    const CDescVariable* pclDesc = st.pclDesc;
    if (st.eGenre == CPlanDeclaration::GENRE_PARENT) {
      // An undescribed local is the parent frame's.
      if (pclParent != nullptr && i < pclParent->nGetNbVariable()) SetVariable(i, pclParent->pclGetVariable(i), true);
      continue;
    }
    const int p = st.nParametre;
    CSLevel* pclNiveau = nullptr;
    if (p >= 0 && p < n) {
      CSLevel* pcl = pclSommet - (n - p + 1);
      if ((pcl->wGetType() & 0xFEFF) != 0) {
        pclNiveau = pcl;
        if (p >= M && static_cast<std::size_t>(p - M) < nOptionnel) pbyOptionnel[p - M] = 0;
      } else if (p < M) {
        pclVM->pclGetErreur()->SetUserError(&gstMyModuleInfo0, ERR_VM_PARAMETRE_ABSENT, p + 1);
        return false;
      }
    }
    CGeneriqueObjet* pclResultat = nullptr;
    if (st.eGenre == CPlanDeclaration::GENRE_LOCALE && static_cast<u32>(i) < static_cast<u32>(m_nNbVariable)) {
      // A local at its packed place, with its description's attributes and
      // no mutex (the plan checked the place against the zone it laid out).
      CVariable* pclVariable = __pclNouvelleVariable(st.bSpecial, pclDesc->m_clType,
                                                     m_pbyBloc + pclDesc->m_nOffsetCompact,
                                                     pclDesc->m_pclAttributs.get(), nullptr);
      if (pclVariable != nullptr) {
        if (st.bInitMemoire && !pclVariable->bInitMemoire(pclVM)) return false;
        pclVariable->SetNomPartage(pclDesc->m_pszNom);
        m_ppclVariable[i] = pclVariable;
        continue;
      }
    } else if (st.eGenre == CPlanDeclaration::GENRE_PARAMETRE && pclNiveau != nullptr &&
               static_cast<u32>(i) < static_cast<u32>(m_nNbVariable)) {
      // A typed number given a number the conversion takes as it stands:
      // what __eDeclareVarCourte and __eParametreNombre make of it, with
      // what they check of the description checked once.
      const u16 wSource = pclNiveau->wGetType();
      const u16 wDeclare = static_cast<u16>(pclDesc->m_wType & 0xFEFF);
      alignas(8) u8 tabValeur[16];
      if (wSource <= 0xFF && wSource != CSLevel::kTYPE_OBJET && wSource != CSLevel::kTYPE_MULTI_TYPE &&
          wSource != kTYPE_NIVEAU_INDIRECT && bConversionImmediate(pclNiveau->pbyGetValeur(), wSource, tabValeur, wDeclare)) {
        void* pMemoire = st.nOffsetParametre >= 0 ? m_pbyBloc + st.nOffsetParametre
                                                  : _pGetZoneMemoireParametre(pclDesc->m_nTaille);
        CVariable* pclVariable =
            pMemoire != nullptr ? __pclNouvelleVariable(false, pclDesc->m_clType, pMemoire, pclDesc->m_pclAttributs.get())
                                : nullptr;
        if (pclVariable == nullptr) {
          __bErreurCode(pclVM, pMemoire == nullptr ? kLIEU_ZONE_PARAMETRE : kLIEU_INDICE);
          pclVM->pclGetErreur()->AddUserMessageFirst(&gstMyModuleInfo0, kMSG_PARAMETRE_DECLARATION, p + 1);
          return false;
        }
        pclVariable->AjouteFlags(CVariable::kETAT_INITIALISE | CVariable::kETAT_DISPONIBLE | CVariable::kETAT_PARAMETRE);
        const int nTaille = nTailleIdentite(wDeclare);
        if (nTaille == 4) std::memcpy(pMemoire, tabValeur, 4);
        else if (nTaille == 8) std::memcpy(pMemoire, tabValeur, 8);
        else std::memcpy(pMemoire, tabValeur, static_cast<std::size_t>(nTaille));
        m_pnFlags[i] |= kFLAG_RECU;
        pclVariable->SetNomPartage(pclDesc->m_pszNom);
        m_ppclVariable[i] = pclVariable;
        if (static_cast<u32>(p) < static_cast<u32>(m_nNbParametre)) m_ppclRecu[p] = pclVariable;
        continue;
      }
    }
    // Any other: the declaration from the description.
    if (!bDeclareVarNouveau(pclDesc, i, pclNiveau, pclVM, nOption, 0, nullptr, pclCurseurSection, &pclResultat)) {
      if (pclNiveau != nullptr) pclVM->pclGetErreur()->AddUserMessageFirst(&gstMyModuleInfo0, kMSG_PARAMETRE_DECLARATION, p + 1);
      return false;
    }
    if (p >= 0) SetParametreRecu(p, pclResultat);
  }
  return true;
}

bool CGestVar::bDeclareVarNouveau(const CDescVariable* pclDesc, int nIndice, CSLevel* pParam, CVM* pclVM,
                                  unsigned int nOption, unsigned int nOptionVariable, CInstanceElement* pclInstance,
                                  CInfoEx*& pCurseurSection, CGeneriqueObjet** ppclVariable) {
  if (nOptionVariable == 0 && pclInstance == nullptr) {
    CGeneriqueObjet* pclVariable = nullptr;
    const int e = __eDeclareVarCourte(pclDesc, nIndice, pParam, pclVM, pclVariable);
    if (e >= 0) {
      if (ppclVariable != nullptr) *ppclVariable = e > 0 ? pclVariable : nullptr;
      return e > 0;
    }
  }
  return __bDeclareVarGeneral(pclDesc, nIndice, pParam, pclVM, nOption, nOptionVariable, pclInstance, pCurseurSection,
                              ppclVariable);
}

bool CGestVar::__bDeclareVarGeneral(const CDescVariable* pclDesc, int nIndice, CSLevel* pParam, CVM* pclVM,
                                    unsigned int nOption, unsigned int nOptionVariable, CInstanceElement* pclInstance,
                                    CInfoEx*& pCurseurSection, CGeneriqueObjet** ppclVariable) {
  if (ppclVariable != nullptr) *ppclVariable = nullptr;
  if (nIndice < 0 || nIndice >= m_nNbVariable || m_pbyBloc == nullptr || m_bCopie) {
    return __bErreurCode(pclVM, kLIEU_INDICE);
  }
  CXError* pclErreur = pclVM != nullptr ? pclVM->pclGetErreur() : nullptr;
  __SetNom(nIndice, pclDesc);
  const u16 wDeclare = static_cast<u16>(pclDesc->m_wType & 0xFEFF);
  const bool bReference = (pclDesc->m_dwFlags & CDescVariable::kFLAG_REFERENCE) != 0;
  const bool bSpecial = (pclDesc->m_dwFlags & CDescVariable::kFLAG_SPECIAL) != 0;
  const bool bSansType = wDeclare == kTYPE_PARAM;
  const CListeAttributCommun* pclAttributs = pclDesc->m_pclAttributs.get();
  CVariable* pclVariable = nullptr;
  if (pParam == nullptr) {
    CInfoEx* pclSection = nullptr;
    void* pMemoire = nullptr;
    if (pclDesc->bCompacte()) {
      // A local: its value at its fixed place of the packed part.
      if (u64{pclDesc->m_nOffsetCompact} + pclDesc->m_nTaille > m_nTailleZone) return __bErreurCode(pclVM, kLIEU_ZONE);
      pMemoire = m_pbyBloc + pclDesc->m_nOffsetCompact;
      if (pclAttributs != nullptr && pclAttributs->pclCherche(kATTRIBUT_SECTION) != nullptr) {
        // The cursor must designate one of the block's mutexes.
        if (pCurseurSection == nullptr || pCurseurSection < m_pclSections ||
            pCurseurSection >= m_pclSections + m_nNbSection) {
          return __bErreurCode(pclVM, kLIEU_SECTION);
        }
        pclSection = pCurseurSection++;
      }
    } else {
      // A parameter not passed: an untyped one waits for its default.
      if (bSansType) return true;
      pMemoire = _pGetZoneMemoireParametre(pclDesc->m_nTaille);
      if (pMemoire == nullptr) return __bErreurCode(pclVM, kLIEU_ZONE_PARAMETRE);
    }
    pclVariable = __pclNouvelleVariable(bSpecial || CVariable::s_bTypeSpecial(wDeclare), pclDesc->m_clType, pMemoire,
                                      pclAttributs, pclSection);
    if (pclVariable == nullptr) return __bErreurCode(pclVM, kLIEU_INDICE);
    if ((pclDesc->m_dwFlags & CDescVariable::kFLAG_INIT_MEMOIRE) != 0 && !pclVariable->bInitMemoire(pclVM)) return false;
  } else {
    if (pParam->wGetTypeMasque() == CSLevel::kTYPE_MULTI_TYPE) pParam->EmpileValeurMultiTypeParType(pclDesc->m_clType, pclVM);
    if (pParam->wGetType() == CSLevel::kTYPE_OBJET && pParam->pGetPointeur() != nullptr) {
      // The caller passed one of its variables (or another value object).
      auto* O = static_cast<CGeneriqueObjet*>(pParam->pGetPointeur());
      // O's value replaces it in the slot (the slot's reference on O goes).
      auto Empile = [&](int nFlags) {
        CSLevel clValeur;
        if (!O->vbEmpile(&clValeur, pclVM, pclErreur, nFlags)) return false;
        ViderNiveau(pParam, pclVM);
        pParam->Take(&clValeur);
        return true;
      };
      bool bCopie = !bReference;
      if (bReference && (nOption & kOPTION_THREAD) != 0) {
        // The parameters of a treatment that starts a thread: the values,
        // taken as a caller's local would be.
        if (!Empile(0)) return false;
        if (bSansType) {
          pclVariable = __pclInitParametreSansType(pclDesc, pParam, false, pclVM);
        } else {
          const int nOperation = __eTypeParametreCompatiblePile(pclDesc->m_clType, false, pParam, nOption, pclVM);
          if (nOperation == 0) return false;
          pclVariable = __pclInitParametreAvecType(pclDesc, pParam, nOperation, pclVM);
        }
      } else if (bReference) {
        // A caller's variable received by reference stands for the
        // parameter itself when its type suits the declared one.
        const int e = bSansType ? 0 : __eTypeParametreCompatibleVariable(pclDesc->m_clType, O, pclVM, pclErreur);
        if (e == 1) return false;
        if (e == 0) {
          if (!bSansType && pclAttributs != nullptr && pclAttributs->pclCherche(kATTRIBUT_ELEMENT_IHM) != nullptr) {
            CInstanceClasse* pclInstance = nullptr;
            const int eInstance = O->veGetInstance(pclInstance, pclVM, pclErreur);
            if (eInstance == kINSTANCE_DETRUITE) return false;
            if (eInstance == kINSTANCE_VIVANTE && pclInstance != nullptr) {
              CInstanceElement* pclSource = pclVM != nullptr ? pclVM->pclGetInstanceElement() : nullptr;
              if (!pclInstance->bAssocieElementIHM(pclSource, pclErreur)) return false;
              m_pnFlags[nIndice] |= kFLAG_ELEMENT_IHM;
              m_dwFlagsVus |= kFLAG_ELEMENT_IHM;
              __PerdGarde();
            }
          }
          m_ppclVariable[nIndice] = O;
          m_pnFlags[nIndice] |= kFLAG_RECU;
          if (ppclVariable != nullptr) *ppclVariable = O;
          return true;
        }
        bCopie = true;  // 2: a local copy, as by value
      }
      if (bCopie) {
        if (bSansType) {
          if (!Empile(0)) return false;
          pclVariable = __pclInitParametreSansType(pclDesc, pParam, true, pclVM);
        } else if (__bElementQBPourObjetNatif(pclDesc->m_clType, O)) {
          // A database element given to a native object of the database
          // classes is taken as the object it is.
          pclVariable = __pclInitParametreAvecType(pclDesc, pParam, kOP_AFFECTE, pclVM);
        } else if (wDeclare == kTYPE_CHAMP) {
          if (!Empile(kEMPILE_CHAMP)) return false;
          pclVariable = __pclInitParametreAvecType(pclDesc, pParam, kOP_REFERENCE, pclVM);
        } else {
          if (!Empile(0)) return false;
          const int nOperation =
              __eTypeParametreCompatiblePile(pclDesc->m_clType, true, pParam, nOption | kOPTION_COPIE_FORCEE, pclVM);
          if (nOperation == 0) return false;
          pclVariable = __pclInitParametreAvecType(pclDesc, pParam, nOperation, pclVM);
        }
      }
    } else if ((pParam->wGetType() & 0x100) != 0 && pParam->wGetType() != CSLevel::kTYPE_OBJET) {
      // The caller passed Null: the declared variable (a dynamic value for
      // an untyped one) with the given-null-or-default flag, no value.
      CTypeCommun clType;
      clType.Copy(pclDesc->m_clType);
      u32 nTaille = pclDesc->m_nTaille;
      if (bSansType) {
        clType = CTypeCommun(kTYPE_ANY);
        nTaille = static_cast<u32>(sizeof(CAny));
      }
      void* pMemoire = __pGetMemoireParametre(pclDesc, nTaille);
      if (pMemoire == nullptr) return __bErreurCode(pclVM, kLIEU_ZONE_PARAMETRE);
      pclVariable = __pclNouvelleVariable(bSansType || bSpecial || CVariable::s_bTypeSpecial(wDeclare), clType, pMemoire,
                                        pclAttributs);
      if (pclVariable == nullptr) return __bErreurCode(pclVM, kLIEU_INDICE);
      if ((bSansType || (pclDesc->m_dwFlags & CDescVariable::kFLAG_INIT_MEMOIRE) != 0) &&
          !pclVariable->bInitMemoire(pclVM)) {
        return false;
      }
      // A procedure, or a reference to an instance, holds its empty form.
      if (!bSansType && (wDeclare == kTYPE_PROCEDURE || wDeclare == CTypeCommun::kTYPE_INSTANCE_DYN ||
                         wDeclare == kTYPE_OBJ_PTR) &&
          pclVariable->nInitVariable(0, nullptr, pclVM) != CVariable::INIT_FAIT) {
        return false;
      }
      pclVariable->vSetValeurDefaut();
    } else if (!bSansType) {
      const int eNombre = __eParametreNombre(pclDesc, pParam, pclVM, &pclVariable);
      if (eNombre < 0) return false;
      if (eNombre == 0) {
        const int nOperation = pParam->wGetType() == CSLevel::kTYPE_OBJET
                                   ? kOP_AFFECTE
                                   : __eTypeParametreCompatiblePile(pclDesc->m_clType, !bReference, pParam,
                                                                    nOption | kOPTION_COPIE_FORCEE, pclVM);
        if (nOperation == 0) return false;
        pclVariable = __pclInitParametreAvecType(pclDesc, pParam, nOperation, pclVM);
      }
    } else if (pParam->wGetTypeMasque() == CSLevel::kTYPE_TABLEAU_ANY) {
      // An array of dynamic values given to an untyped parameter: a value
      // object over a copy of it is the parameter, and the slot now refers
      // to that object.
      auto* pclValeur = new CValeurAny();
      if (!pclValeur->bAffecteValeurInitiale(pParam, kMODE_VALEUR_INITIALE, pclVM, pclErreur)) {
        pclValeur->vRelease();
        return false;
      }
      ViderNiveau(pParam, pclVM);
      pParam->SetTypeSimple(CSLevel::kTYPE_OBJET, true);
      pParam->SetPointeur(pclValeur);
      pclValeur->vAddRef();  // one for the slot, one for the table
      m_ppclVariable[nIndice] = pclValeur;
      m_pnFlags[nIndice] |= kFLAG_RECU | kFLAG_REFERENCE;
      __PerdGarde();
      if (ppclVariable != nullptr) *ppclVariable = pclValeur;
      return true;
    } else {
      pclVariable = __pclInitParametreSansType(pclDesc, pParam, !bReference, pclVM);
    }
    if (pclVariable == nullptr) return false;
  }
  pclVariable->SetNomPartage(m_ppszNom[nIndice]);
  if (nOptionVariable != 0) pclVariable->AjouteFlags(nOptionVariable);
  if (pclInstance != nullptr) pclVariable->SetElement(pclInstance);
  if (pParam != nullptr) {
    pclVariable->AjouteFlags(CVariable::kETAT_PARAMETRE);
    m_pnFlags[nIndice] |= kFLAG_RECU;
  }
  m_ppclVariable[nIndice] = pclVariable;
  if (m_pclHash != nullptr) m_pclHash->xAddElement(const_cast<wchar_t*>(m_ppszCle[nIndice]), pclVariable);
  if (ppclVariable != nullptr) *ppclVariable = pclVariable;
  return true;
}

bool CGestVar::__bElementQBPourObjetNatif(const CTypeCommun& clDeclare, CGeneriqueObjet* O) {
  if ((clDeclare.wGetTypeMasque() & 0xFF) != kTYPE_DINO || O->eGetType() != CGeneriqueObjet::TYPE_ELEMENT_QB) return false;
  const auto* pclClasse = dynamic_cast<const CClasseDINO*>(clDeclare.pclGetTypeStructure());
  if (pclClasse == nullptr || pclClasse->nGetComposante() != kDINO_QB || pclClasse->nGetClasse() != kDINO_QB) return false;
  const int eGenre = static_cast<CElementQB*>(O)->eGetGenre();
  return eGenre == CElementQB::kGENRE_FICHIER || eGenre == CElementQB::kGENRE_REQUETE || eGenre == CElementQB::kGENRE_VUE;
}

CSLevel* CGestVar::__pclPrepareIndirection(CVariable* pclVariable, CSLevel* pParam, CVM* pclVM) {
  // A slot that designates another slot: the variable writes back there
  // when it ends, and takes its value from a copy of it now.
  if (pParam->wGetTypeMasque() != kTYPE_NIVEAU_INDIRECT) return pParam;
  auto* pclCible = static_cast<CSLevel*>(pParam->pGetPointeur());
  if (pclCible == nullptr) return pParam;
  if (pclVariable != nullptr) pclVariable->SetNiveauRetour(pclCible);
  ViderNiveau(pParam, pclVM);
  pParam->Copie(pclCible);
  return pParam;
}

CVariable* CGestVar::__pclInitParametreAvecType(const CDescVariable* pclDesc, CSLevel* pParam, int nOperation,
                                                CVM* pclVM) {
  CXError* pclErreur = pclVM != nullptr ? pclVM->pclGetErreur() : nullptr;
  const u16 wDeclare = static_cast<u16>(pclDesc->m_wType & 0xFEFF);
  void* pMemoire = __pGetMemoireParametre(pclDesc, pclDesc->m_nTaille);
  if (pMemoire == nullptr) {
    __bErreurCode(pclVM, kLIEU_ZONE_PARAMETRE);
    return nullptr;
  }
  // Taking an element by reference is an operation of the special kinds.
  const bool bSpecial = (pclDesc->m_dwFlags & CDescVariable::kFLAG_SPECIAL) != 0 || CVariable::s_bTypeSpecial(wDeclare) ||
                        nOperation == kOP_REFERENCE;
  CVariable* pclVariable = __pclNouvelleVariable(bSpecial, pclDesc->m_clType, pMemoire, pclDesc->m_pclAttributs.get());
  if (pclVariable == nullptr) {
    __bErreurCode(pclVM, kLIEU_INDICE);
    return nullptr;
  }
  if ((pclDesc->m_dwFlags & CDescVariable::kFLAG_INIT_MEMOIRE) != 0 && !pclVariable->bInitMemoire(pclVM)) return nullptr;
  if (pclVariable->nInitVariable(kINIT_PARAMETRE, nullptr, pclVM) == CVariable::INIT_ECHEC) return nullptr;
  __pclPrepareIndirection(pclVariable, pParam, pclVM);
  const bool b = bPrendValeur(pclVariable, nOperation, pParam, pclVM, pclErreur);
  // A warning-level failure keeps the variable.
  if (!b && (pclErreur == nullptr || pclErreur->eGetErrorLevel() != CXError::ERRORLEVEL_2)) return nullptr;
  return pclVariable;
}

int CGestVar::__eParametreNombre(const CDescVariable* pclDesc, CSLevel* pParam, CVM* pclVM, CVariable** ppclVariable) {
  // What the general path makes of it: the declared type accepts any simple
  // value, the variable is a plain one (no special form; its memory and its
  // element need no initialisation, whatever its attributes), and the
  // assignment copies the value as the conversion routine would.
  const u16 wDeclare = static_cast<u16>(pclDesc->m_wType & 0xFEFF);
  const int nTaille = nTailleIdentite(wDeclare);
  if (nTaille == 0 || pclDesc->m_clType.wGetTypeMasque() != wDeclare ||
      (pclDesc->m_dwFlags & (CDescVariable::kFLAG_SPECIAL | CDescVariable::kFLAG_INIT_MEMOIRE)) != 0) {
    return 0;
  }
  // (A slot of the null flag, a slot that designates another, a value
  // object: the general path.)
  const u16 wSource = pParam->wGetType();
  alignas(8) u8 tabValeur[16];
  if (wSource > 0xFF || !bConversionImmediate(pParam->pbyGetValeur(), wSource, tabValeur, wDeclare)) return 0;
  void* pMemoire = __pGetMemoireParametre(pclDesc, pclDesc->m_nTaille);
  if (pMemoire == nullptr) {
    __bErreurCode(pclVM, kLIEU_ZONE_PARAMETRE);
    return -1;
  }
  CVariable* pclVariable = __pclNouvelleVariable(false, pclDesc->m_clType, pMemoire, pclDesc->m_pclAttributs.get());
  if (pclVariable == nullptr) {
    __bErreurCode(pclVM, kLIEU_INDICE);
    return -1;
  }
  pclVariable->AjouteFlags(CVariable::kETAT_INITIALISE | CVariable::kETAT_DISPONIBLE);
  // (The common widths by fixed copies, the others by the general one.)
  if (nTaille == 4) std::memcpy(pMemoire, tabValeur, 4);
  else if (nTaille == 8) std::memcpy(pMemoire, tabValeur, 8);
  else std::memcpy(pMemoire, tabValeur, static_cast<std::size_t>(nTaille));
  *ppclVariable = pclVariable;
  return 1;
}

CVariable* CGestVar::__pclInitParametreSansType(const CDescVariable* pclDesc, CSLevel* pParam, bool bLocal, CVM* pclVM) {
  CXError* pclErreur = pclVM != nullptr ? pclVM->pclGetErreur() : nullptr;
  CSLevel* pclCible = pParam->wGetTypeMasque() == kTYPE_NIVEAU_INDIRECT ? static_cast<CSLevel*>(pParam->pGetPointeur())
                                                                      : nullptr;
  __pclPrepareIndirection(nullptr, pParam, pclVM);
  // The variable's type follows the value passed.
  CTypeCommun clType;
  clType.Copy(pParam->clGetType());
  const u16 s = static_cast<u16>(clType.wGetType() & 0xFEFF);
  clType.SetType(s);
  int nOperation = kOP_AFFECTE;
  bool bSpecial = true;
  // 37: bound to its class with SetObjet (a local) or SetObjetDynamique.
  CBaseTypeStructure* pclClasseInstance = nullptr;
  switch (s) {
    case kTYPE_AUTOMATION: clType = CTypeCommun(kTYPE_AUT_DYN); break;
    case kTYPE_STRUCTURE: {
      CBaseTypeStructure* pcl = pParam->clGetType().pclGetTypeStructure();
      clType = CTypeCommun(CTypeCommun::kTYPE_STRUCTURE_DYN);
      clType.SetTypeStructure(pcl);
      break;
    }
    case kTYPE_INSTANCE: {
      pclClasseInstance = pParam->clGetType().pclGetTypeStructure();
      if (pclClasseInstance == nullptr) {
        // The class of the instance itself, written into the slot's type.
        auto* pclInstance = static_cast<CInstanceClasse*>(pParam->pGetPointeur());
        pclClasseInstance = pclInstance != nullptr ? pclInstance->pclGetClasse() : nullptr;
        if (pclClasseInstance != nullptr) pParam->clGetType().SetTypeStructure(pclClasseInstance);
        if (pclClasseInstance != nullptr) clType.SetTypeStructure(pclClasseInstance);
      }
      break;
    }
    case kTYPE_ASSOCIATIF: {
      // The variable gets a description of its own.
      const auto* pclSource = static_cast<const CAssociatifCommun*>(pParam->clGetType().pclGetTypeStructure());
      if (pclSource != nullptr) {
        auto* pcl = new CAssociatifCommun();
        pcl->Duplique(pclSource);
        clType.SetTypeStructure(pcl);
      }
      nOperation = bLocal ? kOP_COPIE_FORCEE : kOP_REFERENCE;
      break;
    }
    case kTYPE_OBJET_NET: clType = CTypeCommun(kTYPE_OBJET_NET_DYN); break;
    case kTYPE_DINO:
      // A caller's native object stays of its class.
      if (!bLocal) clType.SetType(kTYPE_DINO_DYN);
      break;
    case kTYPE_CONTENEUR: nOperation = bLocal ? kOP_COPIE_FORCEE : kOP_REFERENCE; break;
    case kTYPE_ENUMERATION: break;
    case kTYPE_OBJET_WINRT: clType = CTypeCommun(kTYPE_OBJET_WINRT_DYN); break;
    case kTYPE_CHAMP:
      bSpecial = CVariable::s_bTypeSpecial(s);
      nOperation = kOP_REFERENCE;
      break;
    case kTYPE_TABLEAU_DYNAMIQUE: {
      const auto* pclSource = static_cast<const CKLCommunArray*>(pParam->clGetType().pclGetTypeStructure());
      if (pclSource != nullptr) {
        auto* pcl = new CObjetTableau(CObjetTableau::ARRAY_EXPLICITE);
        pcl->Duplique(pclSource);
        clType.SetTypeStructure(pcl);
      }
      nOperation = bLocal ? kOP_COPIE_FORCEE : kOP_AFFECTE;
      break;
    }
    case CTypeCommun::kTYPE_STRUCTURE_DYN: break;
    default: bSpecial = CVariable::s_bTypeSpecial(s); break;
  }
  // Taking an element by reference is an operation of the special kinds.
  if (nOperation == kOP_REFERENCE) bSpecial = true;
  const int nTailleType = clType.nGetSize();
  const u32 nTaille = static_cast<u32>(nTailleType > 0 ? nTailleType : 0);
  void* pMemoire = __pGetMemoireParametre(pclDesc, nTaille);
  if (pMemoire == nullptr) {
    __bErreurCode(pclVM, kLIEU_ZONE_PARAMETRE);
    return nullptr;
  }
  CVariable* pclVariable = __pclNouvelleVariable(bSpecial, clType, pMemoire, pclDesc->m_pclAttributs.get());
  if (pclVariable == nullptr) {
    __bErreurCode(pclVM, kLIEU_INDICE);
    return nullptr;
  }
  if (pclCible != nullptr) pclVariable->SetNiveauRetour(pclCible);
  if (s == kTYPE_INSTANCE) {
    if (bLocal) {
      pclVariable->SetObjet(pclClasseInstance != nullptr ? pclClasseInstance : clType.pclGetTypeStructure(), pMemoire);
    } else {
      pclVariable->SetObjetDynamique(pclClasseInstance != nullptr ? pclClasseInstance : clType.pclGetTypeStructure(),
                                     pMemoire);
    }
  }
  pclVariable->AjouteFlags(CVariable::kETAT_TYPE_INITIAL);
  if (!pclVariable->bInitMemoire(pclVM)) return nullptr;
  if (pclVariable->nInitVariable(kINIT_PARAMETRE, nullptr, pclVM) == CVariable::INIT_ECHEC) return nullptr;
  const bool b = bPrendValeur(pclVariable, nOperation, pParam, pclVM, pclErreur);
  if (!b && (pclErreur == nullptr || pclErreur->eGetErrorLevel() != CXError::ERRORLEVEL_2)) return nullptr;
  return pclVariable;
}

int CGestVar::__eTypeParametreCompatiblePile(const CTypeCommun& clDeclare, bool bLocal, CSLevel* pParam,
                                             unsigned int nOption, CVM* pclVM) {
  CXError* pclErreur = pclVM != nullptr ? pclVM->pclGetErreur() : nullptr;
  // A slot that designates another is read through its target.
  CSLevel* pclLu = pParam;
  if (pParam->wGetTypeMasque() == kTYPE_NIVEAU_INDIRECT && pParam->pGetPointeur() != nullptr) {
    pclLu = static_cast<CSLevel*>(pParam->pGetPointeur());
  }
  const u16 d = static_cast<u16>(clDeclare.wGetType() & 0xFEFF);
  const u16 s = static_cast<u16>(pclLu->wGetType() & 0xFEFF);
  // The commonest call: a simple base type below the dynamic value (none
  // of the kinds below) given a simple value.
  if (d >= 1 && d < kTYPE_ANY && bSimple(s)) return kOP_AFFECTE;
  const u16 sBase = static_cast<u16>(s & 0xFF);
  CBaseTypeStructure* pclD = clDeclare.pclGetTypeStructure();
  CBaseTypeStructure* pclS = pclLu->clGetType().pclGetTypeStructure();
  auto refuse = [&]() {
    if (pclErreur != nullptr) CConversionInvalide(pclLu, clDeclare).RemplitErreur(pclErreur, EUEL{kCONVERSION_PILE});
    return 0;
  };
  auto classe = [](CBaseTypeStructure* p) { return dynamic_cast<CKLCommunClass*>(p); };
  auto accepte = [&](bool b) { return b ? kOP_AFFECTE : refuse(); };
  auto identique = [&](CBaseTypeStructure* a, CBaseTypeStructure* b) {
    return a == b || CTypeCommun::s_bStructureIdentique(classe(a), classe(b));
  };
  switch (d) {
    case kTYPE_ANY: return accepte(bSimple(s));
    case kTYPE_STRUCTURE:
    case CTypeCommun::kTYPE_STRUCTURE_DYN:
      if (s == CTypeCommun::kTYPE_STRUCTURE_DYN) {
        return accepte(pclS == nullptr || identique(pclD, pclS));
      }
      if (s == kTYPE_STRUCTURE) return accepte(identique(pclD, pclS));
      return accepte(s == CSLevel::kTYPE_TABLEAU_ANY && d == kTYPE_STRUCTURE);
    case kTYPE_INSTANCE:
      if (s == CSLevel::kTYPE_TABLEAU_ANY) return kOP_AFFECTE;
      return accepte(s == kTYPE_INSTANCE && identique(pclD, pclS));
    case kTYPE_PROCEDURE: return accepte(s == 16 || s == 19 || s == kTYPE_PROCEDURE);
    case kTYPE_ASSOCIATIF: {
      if (s != kTYPE_ASSOCIATIF) break;
      const auto* pclAD = static_cast<const CAssociatifCommun*>(pclD);
      const auto* pclAS = static_cast<const CAssociatifCommun*>(pclS);
      if (pclAS == nullptr || pclAD == nullptr || CAssociatifCommun::s_bIdentique(pclAD, pclAS)) {
        return bLocal ? kOP_AFFECTE : kOP_REFERENCE;
      }
      if ((nOption & kOPTION_COPIE_FORCEE) != 0) return kOP_COPIE_FORCEE;
      break;
    }
    case kTYPE_POLICE: return accepte(s == kTYPE_POLICE);
    case kTYPE_DINO:
    case kTYPE_DINO_DYN: return accepte(sBase == kTYPE_DINO && bMemeClasseDINO(pclD, pclS));
    case kTYPE_CONTENEUR: {
      if (s != kTYPE_CONTENEUR) return refuse();
      const auto* pclCD = static_cast<const CConteneurCommun*>(pclD);
      const auto* pclCS = static_cast<const CConteneurCommun*>(pclS);
      if (pclCS == nullptr || pclCD == nullptr || CConteneurCommun::s_bIdentique(pclCD, pclCS)) {
        return bLocal ? kOP_AFFECTE : kOP_REFERENCE;
      }
      return refuse();
    }
    case kTYPE_ENUMERATION: {
      if (s == kTYPE_ENUMERATION) return kOP_AFFECTE;
      if (s == kTYPE_I4) {
        // An integer, for an enumeration whose description has its integer
        // flag.
        const auto* pclEnum = dynamic_cast<const CEnumerationExecCommun*>(
            static_cast<const CEnumerationCombinaisonExec*>(clDeclare.pGetExtra()));
        return accepte(pclEnum != nullptr && pclEnum->bEntierAccepte());
      }
      if ((bChaineAnsi(sBase) || bChaineUnicode(sBase) || sBase == 16) && (nOption & kOPTION_PAR_NOM) != 0) {
        // A text given for an enumeration: the value of that name.
        const auto* pclEnum = dynamic_cast<const CEnumerationExecCommun*>(
            static_cast<const CEnumerationCombinaisonExec*>(clDeclare.pGetExtra()));
        CXYString<wchar_t> clTexte;
        if (pclEnum == nullptr || !pclLu->bGetStringConversion(clTexte, 0, nullptr, pclErreur)) return 0;
        CValeurEnumerationExec* pclValeur =
            pclEnum->pclDepuisChaine(clTexte.pszGet(), CEnumerationExecCommun::ODC_AUCUNE, nullptr, pclErreur);
        if (pclValeur == nullptr) return 0;
        ViderNiveau(pParam, pclVM);
        pParam->SetTypeSimple(kTYPE_ENUMERATION, false);
        pParam->clGetType().SetExtraPointeur(pclEnum);
        pParam->SetPointeur(pclValeur);
        return kOP_AFFECTE;
      }
      return refuse();
    }
    case kTYPE_COMBINAISON: {
      if (s == kTYPE_I4 || s == kTYPE_COMBINAISON) return kOP_AFFECTE;
      if ((bChaineAnsi(sBase) || bChaineUnicode(sBase)) && (nOption & kOPTION_PAR_NOM) != 0) {
        const auto* pclCombinaison = dynamic_cast<const CCombinaisonExecCommun*>(
            static_cast<const CEnumerationCombinaisonExec*>(clDeclare.pGetExtra()));
        CXYString<wchar_t> clTexte;
        if (pclCombinaison == nullptr || !pclLu->bGetStringConversion(clTexte, 0, nullptr, pclErreur)) return 0;
        CObjetCombinaison* pclValeur = pclCombinaison->pclDepuisChaine(clTexte, 0, pclErreur);
        if (pclValeur == nullptr) return 0;
        ViderNiveau(pParam, pclVM);
        pParam->SetTypeSimple(kTYPE_COMBINAISON, true);
        pParam->clGetType().SetExtraPointeur(pclCombinaison);
        pParam->SetPointeur(pclValeur);  // the one reference the lookup gave
        return kOP_AFFECTE;
      }
      return refuse();
    }
    case kTYPE_CHAMP: return s == kTYPE_CHAMP ? kOP_REFERENCE : refuse();
    case 150:
    case 151: return accepte(s == d);
    case kTYPE_TABLEAU_DYNAMIQUE: {
      if (s == CSLevel::kTYPE_TABLEAU_ANY) return kOP_AFFECTE;
      if (s != kTYPE_TABLEAU_DYNAMIQUE) return refuse();
      const int R = bLocal ? kOP_COPIE_FORCEE : kOP_AFFECTE;
      const auto* pclTD = static_cast<const CKLCommunArray*>(pclD);
      const auto* pclTS = static_cast<const CKLCommunArray*>(pclS);
      if (pclTD == nullptr || pclTS == nullptr || pclTD->nGetNbDim() == 0) return R;
      if (!CTypeCommun::s_bIdentique(pclTD->clGetTypeElement(), pclTS->clGetTypeElement())) {
        if ((nOption & kOPTION_COPIE_FORCEE) != 0) return kOP_COPIE_FORCEE;
        if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_TABLEAU_TYPE_ELEMENT);
        return 0;
      }
      return CObjetTableau::s_bDimensionsCompatibles(*pclTD, *pclTS, pclErreur) ? R : 0;
    }
    case CTypeCommun::kTYPE_INSTANCE_DYN: {
      if (s != kTYPE_INSTANCE) return refuse();
      CKLCommunClass* pclDeclaree = classe(pclD);
      CKLCommunClass* pclSlot = classe(pclS);
      if (pclSlot == nullptr || pclDeclaree == nullptr || pclSlot->nEstAncetre(pclDeclaree) != 0) return kOP_AFFECTE;
      if (bLocal) {
        auto* pclInstance = static_cast<CInstanceClasse*>(pclLu->pGetPointeur());
        CKLCommunClass* pclPropre = pclInstance != nullptr ? pclInstance->pclGetClasse() : nullptr;
        if (pclPropre != nullptr && pclPropre->nEstAncetre(pclDeclaree) != 0) return kOP_AFFECTE;
      }
      return refuse();
    }
    case kTYPE_OBJET_NET_DYN: return accepte(s == kTYPE_OBJET_NET);
    case kTYPE_OBJET_WINRT_DYN: return accepte(s == kTYPE_OBJET_WINRT);
    case kTYPE_OBJ_PTR: return accepte(s == kTYPE_INSTANCE);
    default:
      if (bSimple(d)) return accepte(bSimple(s) || sBase == kTYPE_ENUMERATION || sBase == kTYPE_COMBINAISON);
      // The other kinds (arrays, composites...) take a value of their own
      // type.
      return accepte(s == d);
  }
  // An associative array that does not suit.
  if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_ASSOCIATIF_DESCRIPTION);
  return 0;
}

int CGestVar::__eTypeParametreCompatibleVariable(const CTypeCommun& clDeclare, CGeneriqueObjet* O, CVM* pclVM,
                                                 CXError* pclErreur) {
  const int nGenre = O->eGetType();
  if (nGenre == 17 || nGenre == 29) return 0;
  const u16 d = static_cast<u16>(clDeclare.wGetType() & 0xFEFF);
  CTypeCommun clTypeO;
  O->vRemplitType(clTypeO, pclVM);
  const u16 v = static_cast<u16>(O->vwGetFullType(pclVM) & 0xFEFF);
  const u16 vBase = static_cast<u16>(v & 0xFF);
  const u16 dBase = static_cast<u16>(d & 0xFF);
  auto classe = [](CBaseTypeStructure* p) { return dynamic_cast<CKLCommunClass*>(p); };
  CKLCommunClass* pclDeclaree = classe(clDeclare.pclGetTypeStructure());
  CKLCommunClass* pclClasseO = classe(clTypeO.pclGetTypeStructure());
  auto descend = [&]() { return pclClasseO != nullptr && pclDeclaree != nullptr && pclClasseO->nEstAncetre(pclDeclaree) != 0; };
  switch (d) {
    case kTYPE_I4:
    case kTYPE_UIX:
      if (bEntier(v)) return 0;
      break;
    case kTYPE_STRUCTURE:
    case CTypeCommun::kTYPE_STRUCTURE_DYN:
      if (v == CTypeCommun::kTYPE_STRUCTURE_DYN) return 0;
      if (v == kTYPE_STRUCTURE && (clTypeO.pclGetTypeStructure() == clDeclare.pclGetTypeStructure() ||
                                   CTypeCommun::s_bStructureIdentique(pclDeclaree, pclClasseO))) {
        return 0;
      }
      break;
    case kTYPE_INSTANCE:
      if (v == kTYPE_OBJ_PTR && (pclClasseO == nullptr || pclClasseO == pclDeclaree)) return 0;
      if (v == CTypeCommun::kTYPE_INSTANCE_DYN && pclClasseO == pclDeclaree) return 0;
      if (v == kTYPE_INSTANCE && descend()) return 0;
      break;
    case CTypeCommun::kTYPE_INSTANCE_DYN: {
      if (v == kTYPE_ANY) {
        signed char bNull = 0;
        if (O->vbIsNull(bNull, pclVM, nullptr) && bNull != 0) return 0;
      }
      if ((v == kTYPE_INSTANCE || v == CTypeCommun::kTYPE_INSTANCE_DYN) && descend()) return 0;
      if (v == kTYPE_OBJ_PTR && (pclClasseO == nullptr || descend())) return 0;
      break;
    }
    case kTYPE_PROCEDURE: return v == kTYPE_PROCEDURE ? 0 : 2;
    case kTYPE_ASSOCIATIF:
      if (v == kTYPE_ASSOCIATIF) {
        const STObjetDerriere<CObjetAssociatif> st = O->vpclGetTableauAssoc(pclVM, pclErreur);
        if (st.nStatut == 2) return 1;
        if (st.pclObjet == nullptr) return 0;
        return st.pclObjet->bVerifieDescription(static_cast<const CAssociatifCommun*>(clDeclare.pclGetTypeStructure()),
                                                pclErreur)
                   ? 0
                   : 1;
      }
      break;
    case kTYPE_CONTENEUR:
      if (v == kTYPE_CONTENEUR) {
        CObjetConteneur* pcl = O->vpclGetConteneurBase(pclVM, pclErreur);
        if (pcl == nullptr) return 0;
        return pcl->bVerifieDescription(static_cast<const CConteneurCommun*>(clDeclare.pclGetTypeStructure()), pclErreur)
                   ? 0
                   : 1;
      }
      break;
    case kTYPE_TABLEAU_DYNAMIQUE:
      if (v == kTYPE_TABLEAU_DYNAMIQUE) {
        const STObjetDerriere<CObjetTableau> st = O->vpclGetTableau(pclVM, pclErreur);
        if (st.nStatut == 2) return 1;
        if (st.pclObjet == nullptr) return 0;
        const auto* pclDescription = static_cast<const CKLCommunArray*>(clDeclare.pclGetTypeStructure());
        if (pclDescription == nullptr) return 0;
        return st.pclObjet->bVerifieDescription(*pclDescription, pclErreur) ? 0 : 1;
      }
      break;
    case kTYPE_DINO:
    case kTYPE_DINO_DYN:
      if (vBase == kTYPE_DINO && bMemeClasseDINO(clDeclare.pclGetTypeStructure(), clTypeO.pclGetTypeStructure())) return 0;
      break;
    case kTYPE_DATEA:
    case kTYPE_TIMEA: {
      if (v == d) return 0;
      const u16 wLarge = d == kTYPE_DATEA ? kTYPE_DATEW : kTYPE_TIMEW;
      // A dynamic value holding a wide date or time is converted in place.
      if (v == wLarge && nGenre == CGeneriqueObjet::TYPE_PARAMETRE_ANY) {
        auto* pclAny = reinterpret_cast<CAny*>(O->vpbyGetAdresseReelle());
        if (pclAny != nullptr && pclAny->__nCastTo(d, nullptr, 0) == 0) return 0;
      }
      break;
    }
    case kTYPE_CHAMP:
      switch (O->veGetTypeObjetIHM()) {
        case 1: return 0;
        case 2: return 2;
        default: return 1;  // without an error
      }
    case kTYPE_OBJET_NET_DYN:
      if (vBase == kTYPE_OBJET_NET) return 0;
      break;
    case kTYPE_OBJET_WINRT_DYN:
      if (vBase == kTYPE_OBJET_WINRT) return 0;
      break;
    case kTYPE_OBJ_PTR:
      if (vBase == kTYPE_INSTANCE) return 0;
      break;
    default: break;
  }
  if (bChaineAnsi(dBase) && bChaineAnsi(vBase)) return 0;
  if (bChaineUnicode(dBase) && bChaineUnicode(vBase)) return 0;
  if (v == d) return 0;
  if (pclErreur != nullptr) CConversionInvalide(clTypeO, clDeclare).RemplitErreur(pclErreur, EUEL{kCONVERSION_VARIABLE});
  return 1;
}

bool CGestVar::bValeurParamDefaut(int nIndice, CSLevel* pValeur, CVM* pclVM) {
  if (nIndice < 0 || nIndice >= m_nNbVariable) return __bErreurCode(pclVM, kLIEU_INDICE);
  CXError* pclErreur = pclVM != nullptr ? pclVM->pclGetErreur() : nullptr;
  if (m_ppclVariable[nIndice] == nullptr) {
    // An untyped parameter not passed: a variable of the value's type.
    CTypeCommun clType(kTYPE_ANY);
    u32 nTaille = static_cast<u32>(sizeof(CAny));
    bool bSpecial = true;
    if (pValeur != nullptr) {
      clType.Copy(pValeur->clGetType());
      clType.SetType(static_cast<u16>(clType.wGetType() & 0xFEFF));
      const int n = clType.nGetSize();
      nTaille = static_cast<u32>(n > 0 ? n : 0);
      bSpecial = CVariable::s_bTypeSpecial(clType.wGetType());
    }
    void* pMemoire = _pGetZoneMemoireParametre(nTaille);
    if (pMemoire == nullptr) return __bErreurCode(pclVM, kLIEU_ZONE_PARAMETRE);
    CVariable* pclVariable = __pclNouvelleVariable(bSpecial, clType, pMemoire, nullptr);
    if (pclVariable == nullptr) return __bErreurCode(pclVM, kLIEU_INDICE);
    pclVariable->SetNomPartage(pszGetNom(nIndice));
    if (!pclVariable->bInitMemoire(pclVM) || pclVariable->nInitVariable(0, nullptr, pclVM) == CVariable::INIT_ECHEC) {
      return false;
    }
    m_ppclVariable[nIndice] = pclVariable;
    if (m_pclHash != nullptr && m_ppszCle[nIndice] != nullptr) {
      m_pclHash->xAddElement(const_cast<wchar_t*>(m_ppszCle[nIndice]), pclVariable);
    }
  }
  CGeneriqueObjet* pcl = m_ppclVariable[nIndice];
  if (pclGetVariable(pcl) != nullptr) {
    auto* pclVariable = static_cast<CVariable*>(pcl);
    pclVariable->vSetValeurDefaut();
    if (pclVariable->nInitVariable(0, nullptr, pclVM) == CVariable::INIT_ECHEC) return false;
  }
  if (pValeur == nullptr) {
    const u16 w = static_cast<u16>(pcl->vwGetFullType(pclVM) & 0xFEFF);
    if (w == kTYPE_STRUCTURE || w == kTYPE_CHAMP) return true;
    CSLevel clVide;
    return pcl->vbAffecte(&clVide, pclVM, pclErreur, 0);
  }
  return pcl->vbAffecte(pValeur, pclVM, pclErreur, 0);
}

// ---- End, release, copy, dump ----------------------------------------------------------

void CGestVar::Termine(CVM* pclVM) {
  if (m_nEtat == ETAT_TERMINE) return;
  // A manager that declared nothing (its variables, if any, were given to
  // it) has nothing of its own to end.
  if (m_nEtat == ETAT_CONSTRUIT) {
    m_nEtat = ETAT_TERMINE;
    return;
  }
  // (Its objects end here: none is kept.)
  m_nSeriePlan = 0;
  // Instances associated with the running element's interface are
  // dissociated from it.
  CInstanceElement* pclSource = pclVM != nullptr ? pclVM->pclGetInstanceElement() : nullptr;
  for (int i = 0; i < m_nNbVariable && !m_bCopie; ++i) {
    if ((m_pnFlags[i] & kFLAG_ELEMENT_IHM) == 0 || m_ppclVariable[i] == nullptr) continue;
    m_pnFlags[i] &= ~kFLAG_ELEMENT_IHM;
    CInstanceClasse* pclInstance = nullptr;
    if (m_ppclVariable[i]->veGetInstance(pclInstance, pclVM, nullptr) == kINSTANCE_VIVANTE && pclInstance != nullptr &&
        pclSource != nullptr) {
      pclInstance->DissocieElementIHM(pclSource);
    }
  }
  // Then the blocks declared at run time, the newest first.
  if (!m_tabDynamique.empty()) {
    for (auto it = m_tabDynamique.rbegin(); it != m_tabDynamique.rend(); ++it) (*it)->Termine(pclVM);
    m_tabDynamique.clear();
  }
  if (m_pclDynamiqueEnCours != nullptr) m_pclDynamiqueEnCours.reset();
  if (!m_bCopie) __TermineVariablesPropres(pclVM);
  if (m_pclHash != nullptr) m_pclHash->DeleteAll(0);
  for (int i = 0; i < m_nNbVariable; ++i) m_ppclVariable[i] = nullptr;
  m_nEtat = ETAT_TERMINE;
}

[[gnu::always_inline]] void CGestVar::__TermineVariablesPropres(CVM* pclVM) {
  for (int i = 0; i < m_nNbVariable; ++i) {
    if ((m_pnFlags[i] & kFLAG_REFERENCE) != 0 && m_ppclVariable[i] != nullptr) {
      m_ppclVariable[i]->vRelease();
      m_ppclVariable[i] = nullptr;
      m_pnFlags[i] &= ~kFLAG_REFERENCE;
    }
  }
  // Each variable object of the block is ended, then its reference
  // dropped (the last release destroys it in place).
  for (u32 k = 0; k < m_nNbConstruit; ++k) {
    auto* pcl = reinterpret_cast<CVariable*>(m_pbyObjets + kTAILLE_OBJET * k);
    // The manager's reference the only one, and an end that would only
    // change flags: the object goes at once (its last release would
    // destroy it there).
    if (pcl->bFinSansEffet() && pcl->nGetCompteur() == 1) {
      pcl->~CVariable();
      continue;
    }
    pcl->TermVar(pclVM);
    pcl->vRelease();
  }
  m_nNbConstruit = 0;
}

[[gnu::always_inline]] inline bool CGestVar::__bTerminable() const {
  // The common manager only: its own declared variables over its block,
  // none of them associated with an interface element, named by copies or
  // holding a mutex, nothing added, no name table, no dynamic block.
  return (m_nEtat == ETAT_DECLARATION || m_nEtat == ETAT_DECLARE) && m_pbyBloc != nullptr && !m_bCopie &&
         m_pclHash == nullptr && m_nNbSection == 0 && (m_dwFlagsVus & (kFLAG_ELEMENT_IHM | kFLAG_NOM_PROPRE)) == 0 &&
         m_tabAjoute.empty() && m_tabDynamique.empty() && m_pclDynamiqueEnCours == nullptr;
}

bool CGestVar::bTermineEnGardant() { return bTermineEnGardantEnLigne(); }

bool CGestVar::bTermineEtLibere(CVM* pclVM) {
  if (!__bTerminable()) return false;
  // Objects a direct plan made, found as they were made: kept with the
  // block for the next call.
  if (m_nSeriePlan != 0 && __bGardeObjets()) return true;
  // Termine's steps, in its order.
  __TermineVariablesPropres(pclVM);
  m_nSeriePlan = 0;
  m_nEtat = ETAT_TERMINE;
  // What the end of a variable may have given the manager goes as Libere
  // gives it back.
  if (!m_tabAjoute.empty() || !m_tabDynamique.empty() || m_pclDynamiqueEnCours != nullptr || m_pclHash != nullptr) {
    for (int i = 0; i < m_nNbVariable; ++i) m_ppclVariable[i] = nullptr;
    Libere();
    return true;
  }
  // (The table of variables goes with the block, which the next
  // declaration zeroes: nothing reads it in between.)
  // Then Libere's steps: the block kept or given back.
  __RendBloc();
  __Vide();
  m_nEtat = ETAT_TERMINE;
  return true;
}

void CGestVar::__OublieObjetsGardes() {
  for (u32 k = 0; k < m_nNbObjetsGardes; ++k) {
    reinterpret_cast<CVariable*>(m_pbyBlocGarde + m_nOffObjetsGardes + kTAILLE_OBJET * k)->~CVariable();
  }
  m_nNbObjetsGardes = 0;
  m_nSerieObjetsGardes = 0;
  m_nSerieDisposition = 0;
}

[[gnu::always_inline]] void CGestVar::__RendBloc() {
  if (m_bGardeBloc && m_pbyBlocGarde == nullptr && m_nCapaciteBloc <= kTAILLE_BLOC_GARDE + m_nTailleImage) {
    m_pbyBlocGarde = m_pbyBloc;
    m_nCapaciteBlocGarde = m_nCapaciteBloc;
    m_piAllocateurGarde = m_piAllocateur;
    m_nNbObjetsGardes = 0;  // its objects ended
  } else {
    m_piAllocateur->vRelease(m_pbyBloc);
  }
}

[[gnu::always_inline]] void CGestVar::__Vide() {
  m_pnNonPasse = nullptr;
  m_ppclRecu = nullptr;
  m_nNbVariable = 0;
  m_pbyObjets = nullptr;
  m_pclSections = nullptr;
  m_nTailleZone = 0;
  m_pbyBloc = nullptr;
  m_nTailleBloc = 0;
  m_nCapaciteBloc = 0;
  m_ppszNom = nullptr;
  m_ppszCle = nullptr;
  m_ppclVariable = nullptr;
  m_pnFlags = nullptr;
  m_nNbConstruit = 0;
  m_nCurseurZone = m_nCurseurInitial = 0;
  m_nNbParametre = 0;
  m_nNbSection = 0;
  m_pclCurseurSection = nullptr;
  m_bCopie = false;
  m_nSeriePlan = 0;
  m_nTailleImage = 0;
  m_nSerieDisposition = 0;
}

void CGestVar::__Libere() {
  if (m_nEtat >= ETAT_DECLARATION) Termine(nullptr);
  if (!m_tabAjoute.empty()) {
    std::vector<CGeneriqueObjet*> tab;
    tab.swap(m_tabAjoute);
    for (CGeneriqueObjet* pcl : tab) pcl->vRelease();
  }
  m_tabDynamique.clear();
  if (m_pclDynamiqueEnCours != nullptr) m_pclDynamiqueEnCours.reset();
  if (m_pbyBloc != nullptr) {
    for (int i = 0; i < m_nNbVariable; ++i) {
      if ((m_pnFlags[i] & kFLAG_NOM_PROPRE) == 0) continue;
      std::free(const_cast<wchar_t*>(m_ppszNom[i]));
      std::free(const_cast<wchar_t*>(m_ppszCle[i]));
    }
    for (int i = 0; i < m_nNbSection; ++i) m_pclSections[i].~CInfoEx();
    __RendBloc();
  }
  if (m_pclHash != nullptr) m_pclHash->DeleteAll(0);
  __Vide();
  if (m_nEtat != ETAT_CONSTRUIT) m_nEtat = ETAT_TERMINE;
}

void CGestVar::LibereBlocGarde() {
  // (Without a kept block its members describe the block in use, for the
  // end that may keep it: they stay.)
  if (m_pbyBlocGarde == nullptr) return;
  if (m_nNbObjetsGardes != 0) __OublieObjetsGardes();
  m_piAllocateurGarde->vRelease(m_pbyBlocGarde);
  m_pbyBlocGarde = nullptr;
  m_nCapaciteBlocGarde = 0;
  m_piAllocateurGarde = nullptr;
}

bool CGestVar::_bInitialiseCopie(const CGestVar* pclAutre, CVM* pclVM) {
  if (pclAutre == nullptr || pclAutre->m_nNbVariable == 0) return true;
  if (!bStartDeclare(pclAutre->m_nNbVariable, 0, pclAutre->m_nTailleZone, pclAutre->m_nTailleZone, 0, pclVM)) return false;
  for (int i = 0; i < m_nNbVariable; ++i) {
    m_ppszNom[i] = pclAutre->m_ppszNom[i];
    m_ppszCle[i] = pclAutre->m_ppszCle[i];
    m_ppclVariable[i] = pclAutre->m_ppclVariable[i];
    if (m_pclHash != nullptr && m_ppszCle[i] != nullptr && m_ppclVariable[i] != nullptr) {
      m_pclHash->xAddElement(const_cast<wchar_t*>(m_ppszCle[i]), m_ppclVariable[i]);
    }
  }
  m_bCopie = true;
  m_nEtat = ETAT_DECLARE;
  return true;
}

int CGestVar::eSauveDumpDebogage(CDumpBuffer& clBuffer, IGestType*) {
  int e = 0;
  const unsigned int nSection = clBuffer.nDebutSection();
  {
    const unsigned int n = clBuffer.nDebutSection();
    // (Without a block, its sizes are none.)
    const bool bBloc = m_pbyBloc != nullptr;
    clBuffer << static_cast<u32>(m_nNbVariable) << static_cast<u32>(m_nNbConstruit) << (bBloc ? m_nTailleZone : 0u)
             << (bBloc ? m_nCurseurInitial : 0u) << (bBloc ? m_nTailleBloc : 0u);
    clBuffer.FinSection(n);
  }
  for (u32 k = 0; k < m_nNbConstruit && !m_bCopie && e == 0; ++k) {
    const unsigned int n = clBuffer.nDebutSection();
    auto* pcl = reinterpret_cast<CVariable*>(m_pbyObjets + kTAILLE_OBJET * k);
    // The value's place as an offset inside the block.
    clBuffer.bSauveOffsetObjet(pcl->pbyGetMemoire(), m_pbyBloc, m_nTailleBloc);
    clBuffer << static_cast<u32>(pcl->veGetTypeObjetVariable());
    e = pcl->veSauveDumpDebogage(clBuffer);
    if (e == 0) clBuffer.SauveDeclarationObjet(pcl);
    clBuffer.FinSection(n);
  }
  for (int i = 0; i < m_nNbVariable && e == 0; ++i) {
    const unsigned int n = clBuffer.nDebutSection();
    clBuffer.SauveUtilisationObjet(m_ppclVariable[i]);
    CTString clNom;
    clNom.Set(pszGetNom(i));
    clBuffer << clNom;
    clBuffer.FinSection(n);
  }
  clBuffer.FinSection(nSection);
  return e;
}


}  // namespace vj
