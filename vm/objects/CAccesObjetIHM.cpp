// The access to interface objects: the value operations, the property
// calls, the sub-elements, the event tables and the static checks.
#include "vm/objects/CAccesObjetIHM.h"

#include <cwchar>
#include <iterator>

#include "include/CNomStandard.h"
#include "include/IObjetAPCodeETA.h"
#include "include/IObjetAPCodeOBJ.h"
#include "include/IObjetBase.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/strings/CTString.h"
#include "util/strings/CXYString.h"
#include "util/strings/StringLocale.h"
#include "util/strings/StringMap.h"
#include "vm/Source/CConversionInvalide.h"
#include "vm/Source/CIndiceSubElem.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/components/CGestComposante.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CAccesEtat.h"
#include "vm/objects/CAccesFenetre.h"
#include "vm/objects/CGeneriqueAccesPropriete.h"
#include "vm/objects/CObjetSurchargeTraitementChamp.h"
#include "vm/objects/CProprieteChamp.h"
#include "vm/startup/CMainVM.h"
#include "vm/types/CMemoireKL.h"
#include "vm/types/CompteMT.h"
#include "vm/variables/CInfoVariable.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

// Where a property unknown to the registry is reported as a new feature.
constexpr int kLIEU_PROPRIETE_RECENTE = 130;
constexpr int kLIEU_REFERENCE = 134;
// Also stands in as the type of a property that has no description.
constexpr u16 kTYPE_ANY = 31;
// A slot of this type assigned to a kTYPE_ANY property makes the object itself be asked for the
// property's real type.
constexpr u16 kTYPE_MULTI_TYPE = 140;

// ---- Event tables ----------------------------------------------------------------------------------------

#define VJ_CODES_CHAMP(ACC, CLG, CLI, LAC, LIA, MOD)                                                   \
  {L"ACC", 17, ACC}, {L"AFF", 21, 21}, {L"CLD", 30, 30}, {L"CLG", 18, CLG}, {L"CLI", 18, CLI},          \
      {L"DBL", 31, 31}, {L"DEB", 22, 22}, {L"ENL", 19, 19}, {L"ENT", 15, 15}, {L"FIN", 25, 25},         \
      {L"INI", 14, 14}, {L"LAC", 23, LAC}, {L"LEN", 19, 19}, {L"LIA", 24, LIA}, {L"LSO", 20, 20},       \
      {L"MOD", 17, MOD}, {L"PRE", 24, 24}, {L"SOR", 16, 16}, {L"SUI", 23, 23}, {L"VIS", 21, 21}

// The row with an empty code cannot be found by s_dwChercheIdTraitement, whose codes have exactly
// three characters; it serves only the translation by number in s_dwAjusteIdTraitement.
constexpr STCodeExt pstTabCodeFenetre[] = {
    {L"FEF", 2, 2}, {L"INF", 0, 0}, {L"MOD", 13, 13}, {L"PEF", 12, 12}, {L"PRF", 11, 11}, {L"", 14, 34},
};
// The tables built from this macro share their codes and the first number of each row; only the
// last number changes. ACC, for example, is 17, 17 here and 17, 28 in pstTabCodePotentiometre.
constexpr STCodeExt pstTabCodeChamp[] = {VJ_CODES_CHAMP(17, 18, 18, 23, 24, 17)};
constexpr STCodeExt pstTabCodeChampSpin[] = {VJ_CODES_CHAMP(17, 18, 18, 26, 27, 17)};
constexpr STCodeExt pstTabCodePotentiometre[] = {VJ_CODES_CHAMP(28, 18, 18, 23, 24, 28)};
constexpr STCodeExt pstTabCodeChampTV[] = {VJ_CODES_CHAMP(17, 18, 18, 23, 24, 33)};
constexpr STCodeExt pstTabCodeChampOnglet[] = {VJ_CODES_CHAMP(17, 17, 17, 23, 24, 17)};
constexpr STCodeExt pstTabCodeChampMenu[] = {{L"CLG", 18, 32}, {L"CLI", 18, 32}, {L"INI", 14, 14}};
constexpr STCodeExt pstTabCodeChampCalendrier[] = {VJ_CODES_CHAMP(17, 18, 18, 23, 24, 17), {L"", 33, 120}};
constexpr STCodeExt pstTabCodeChampTreeMap[] = {VJ_CODES_CHAMP(17, 18, 18, 23, 24, 17), {L"", 33, 129}};
constexpr STCodeExt pstTabCodeChampOrganigramme[] = {VJ_CODES_CHAMP(17, 18, 18, 23, 24, 17), {L"", 33, 160}};
constexpr STCodeExt pstTabCodeEtat[] = {{L"APL", 15, 15}, {L"FIL", 16, 16}, {L"SOR", 2, 2}};
// AVI and CAL are two codes for the same number, 12.
constexpr STCodeExt pstTabCodeChampEtat[] = {{L"INI", 14, 14}, {L"API", 13, 13}, {L"AVI", 12, 12}, {L"CAL", 12, 12}};

#undef VJ_CODES_CHAMP

template <std::size_t N>
u32 nTable(const STCodeExt (&tab)[N], const STCodeExt*& pstTable, int& nNb, u32 nFamille) {
  // N comes from the array type, so the count follows the table when rows are added. Returning the
  // family lets the caller pick table, count and family in one statement.
  pstTable = tab;
  nNb = static_cast<int>(N);
  return nFamille;
}

// The standard form (upper case, no accents) of the first three characters.
bool bCodeStandard(const wchar_t* psz, wchar_t (&sz)[4]) {
  // Three characters are read from psz below, so a shorter text is refused first. Longer ones are
  // accepted and cut: "Début" gives "DEB".
  if (psz == nullptr || std::wcslen(psz) < 3) return false;
  // Starting empty makes the final length test fail if the mapping writes nothing.
  sz[0] = 0;
  STR_nMapStringEx(STRMAP_STANDARD, sz, 4, psz, 3);
  // Only three characters are mapped, without the end of the text, so the terminator is set here
  // before wcslen reads the buffer.
  sz[3] = 0;
  return std::wcslen(sz) == 3;
}

// The holder of one reference for a scope.
struct STObjetTenu {
  CGeneriqueObjet* pcl;
  ~STObjetTenu() {
    if (pcl != nullptr) pcl->vRelease();
  }
};

void ErreurElementAbsent(CXError* pclErreur, const wchar_t* pszNom, IObjetAPCode* piObjet) {
  if (pclErreur == nullptr) return;
  // A missing name becomes an empty text, so the message is not given a null argument.
  pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_ELEMENT_ABSENT, pszNom != nullptr ? pszNom : L"",
                          piObjet != nullptr && piObjet->vpszGetNom() != nullptr ? piObjet->vpszGetNom() : L"");
}

void ErreurSansElement(CXError* pclErreur) {
  if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_SOUS_ELEMENT);
}

}  // namespace

// Indexed by property family, with -1 for a family that has no default property: windows (3) use
// property 1 and reports (4) property 0.
const int CAccesObjetIHM::ms_nTabProprieteDefaut[kNB_FAMILLEPROP] = {-1, -1, -1, 1, 0, 1, -1, -1, -1};
// The property of each family that stands for a treatment; vbEmpile pushes an object for it
// instead of reading a value. The size must stay that of the default table, as both are read with
// the same bound.
const int CAccesObjetIHM::ms_nTabProprieteTraitement[kNB_FAMILLEPROP] = {-1, -1, -1, 254, 93, -1, -1, -1, -1};

int CAccesObjetIHM::s_nGetProprieteDefaut(int nFamille) noexcept {
  // A family out of range answers -1, like one without a default, and does not read past the
  // table.
  return nFamille >= 0 && nFamille < kNB_FAMILLEPROP ? ms_nTabProprieteDefaut[nFamille] : -1;
}

int CAccesObjetIHM::s_nGetProprieteTraitement(int nFamille) noexcept {
  return nFamille >= 0 && nFamille < kNB_FAMILLEPROP ? ms_nTabProprieteTraitement[nFamille] : -1;
}

// ---- Life ----------------------------------------------------------------------------------------------------

CAccesObjetIHM::CAccesObjetIHM(IObjetAPCode* piObjet, IObjetAPCode::EFamilleObjAPCode eFamille,
                               eFAMILLEPROP eFamillePropriete)
    : m_piObjet(piObjet), m_eFamille(eFamille), m_eFamillePropriete(eFamillePropriete) {}

CAccesObjetIHM::CAccesObjetIHM(const CAccesObjetIHM& cl)
    : CObjetAvecProprieteStandard(cl),
      m_piObjet(cl.m_piObjet),
      m_eFamille(cl.m_eFamille),
      m_eFamillePropriete(cl.m_eFamillePropriete),
      m_clNom(cl.m_clNom) {
  // A copy shares the interface object, and each copy's destructor releases once, so it needs a
  // reference of its own. The other constructor adds none: it takes over the caller's.
  if (m_piObjet != nullptr) m_piObjet->vAddRef();
}

CAccesObjetIHM::~CAccesObjetIHM() {
  if (m_piObjet != nullptr) m_piObjet->vRelease();
}

// A held reference is not enough: the interface object may still exist in memory and no longer be
// alive.
bool CAccesObjetIHM::bValide() const { return m_piObjet != nullptr && m_piObjet->vbVivant(); }

int CAccesObjetIHM::_nGetProprieteValeur() const noexcept {
  // Without a selected property, operations on the object act on its default one: reading a window
  // control reads property 1.
  return m_nPropriete != kPROPRIETE_AUCUNE ? m_nPropriete : s_nGetProprieteDefaut(m_eFamillePropriete);
}

CCommonProperty* CAccesObjetIHM::_pclGetDescription(int nPropriete) const {
  // May be null for a property unknown to the registry; vbAffecte and __vbEmpile both handle that
  // case.
  return CGestComposante::s_clGet().pclGetPropriete(m_eFamillePropriete, nPropriete);
}

// ---- Property calls ----------------------------------------------------------------------------------------

bool CAccesObjetIHM::_bLitPropriete(int nPropriete, CAny& clValeur, CVM* pclVM, CXError* pclErreur,
                                    bool bMachineSeule) {
  CProprieteChamp clAppel(m_piObjet, nPropriete, _pclGetDescription(nPropriete), &clValeur, pclErreur);
  // bMachineSeule forces the static call even when a machine is given, so the read does not go
  // through that machine's own getter.
  const int n = pclVM != nullptr && !bMachineSeule ? pclVM->veAppelleGetterProprieteChamp(clAppel)
                                                   : CVM::s_eAppelleGetterProprieteChamp(clAppel);
  return CProprieteChamp::s_bSucces(n);
}

bool CAccesObjetIHM::_bEcritPropriete(int nPropriete, const CAny& clValeur, CVM* pclVM, CXError* pclErreur) {
  // The call object takes a pointer it could write through, so it works on a copy and the caller's
  // value stays as it was.
  CAny clCopie(clValeur);
  CProprieteChamp clAppel(m_piObjet, nPropriete, _pclGetDescription(nPropriete), &clCopie, pclErreur);
  const int n = pclVM != nullptr ? pclVM->veAppelleSetterProprieteChamp(clAppel)
                                 : CVM::s_eAppelleSetterProprieteChamp(clAppel);
  return CProprieteChamp::s_bSucces(n);
}

// ---- Value operations ------------------------------------------------------------------------------------------

unsigned short CAccesObjetIHM::vwGetFullType(CVM* pclVM) {
  const int n = _nGetProprieteValeur();
  // The registry's answer costs no read. Only when it is 0, for no known type, is the property
  // read and the type of its value used.
  const unsigned short w = _s_wGetTypeProprieteStandard(m_eFamillePropriete, n, pclVM);
  if (w != 0) return w;
  CAny clValeur;
  // The error is dropped on purpose here: a failed read just answers type 0.
  if (!_bLitPropriete(n, clValeur, pclVM, nullptr, true)) return 0;
  return clValeur.nGetTypeCode();
}

u16 CAccesObjetIHM::_vnGetTypeProprieteAffectation(const CCommonProperty* pclDescription, u16 wTypeValeur) {
  const u16 w = pclDescription->clGetType().wGetTypeMasque();
  if (w == kTYPE_ANY && wTypeValeur == kTYPE_MULTI_TYPE && m_piObjet != nullptr) {
    // The property accepts any type, so the object may know a closer one. An answer of 0 means it
    // does not, and the declared type stands.
    const u16 wReel = m_piObjet->vwGetTypeReelPropriete(pclDescription->nGetPropriete());
    if (wReel != 0) return wReel;
  }
  return w;
}

bool CAccesObjetIHM::vbAffecte(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int) {
  const int n = _nGetProprieteValeur();
  const CCommonProperty* pclDescription = _pclGetDescription(n);
  if (pclDescription == nullptr) {
    // Code compiled for a machine that knows more properties.
    CMainVM::RemplitErreurCPLRecente(pclErreur, CMainVM::CPL_NOUVELLE_FONCTIONNALITE,
                                     pclVM != nullptr ? static_cast<int>(pclVM->nGetVersionCode()) : 0,
                                     kLIEU_PROPRIETE_RECENTE);
    return false;
  }
  // The target type depends on both the property and the type now in the slot, so it must be
  // worked out before the value is taken from the slot.
  const u16 wType = _vnGetTypeProprieteAffectation(pclDescription, pclNiveau->wGetTypeMasque());
  CAny clValeur;
  // A value that cannot be converted stops here, before the setter runs, so the property keeps its
  // old value.
  if (!pclNiveau->bGetValeurProprieteAny(clValeur, wType, pclVM, pclErreur)) return false;
  return _bEcritPropriete(n, clValeur, pclVM, pclErreur);
}

bool CAccesObjetIHM::vbEmpile(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) {
  // The object itself is pushed only if no property is selected and the flags hold all the bits of
  // kEMPILE_OBJET; otherwise a value is pushed.
  if (m_nPropriete == kPROPRIETE_AUCUNE && (nFlags & kEMPILE_OBJET) == kEMPILE_OBJET) {
    // The slot will hold this object as its own value, so it gets its own reference. The cast
    // below fixes the stored address as that of the CGeneriqueObjet part.
    vAddRef();
    pclNiveau->SetTypeSimple(CTypeCommun::kTYPE_OBJET, true);
    pclNiveau->SetPointeur(static_cast<CGeneriqueObjet*>(this));
    return true;
  }
  const int n = _nGetProprieteValeur();
  // The -1 test matters: a family with neither a default nor a treatment property has -1 for both,
  // and they would otherwise match.
  if (n != -1 && n == s_nGetProprieteTraitement(m_eFamillePropriete)) {
    // Asked before the object is created, so a refusal leaves the slot untouched and nothing to
    // free.
    if (pclVM != nullptr && pclVM->vbInterditModificationDynamiqueIHM(pclErreur)) return false;
    auto* pcl = new CObjetSurchargeTraitementChamp(m_piObjet, n);
    pclNiveau->SetTypeSimple(CTypeCommun::kTYPE_OBJET, true);
    pclNiveau->SetPointeur(static_cast<CGeneriqueObjet*>(pcl));
    return true;
  }
  return __vbEmpile(n, pclNiveau, pclVM, pclErreur);
}

bool CAccesObjetIHM::__vbEmpile(int nPropriete, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  // General path: the value is read whole, then converted into the slot. CAccesCommunFenetre
  // replaces it with a direct read into the slot.
  CAny clValeur;
  if (!_bLitPropriete(nPropriete, clValeur, pclVM, pclErreur)) return false;
  const CCommonProperty* pclDescription = _pclGetDescription(nPropriete);
  // Without a description there is no declared type to convert to, so the value is stored as
  // kTYPE_ANY.
  const u16 wType = pclDescription != nullptr ? pclDescription->clGetType().wGetTypeMasque() : kTYPE_ANY;
  return pclNiveau->bSetValeurProprieteAny(clValeur, wType, pclVM, pclErreur);
}

bool CAccesObjetIHM::__bIncrementeDecremente(bool bIncremente, CVM* pclVM, CXError* pclErreur) {
  // Fixed once, so the read and the write below act on the same property.
  const int n = _nGetProprieteValeur();
  CAny clValeur;
  if (!_bLitPropriete(n, clValeur, pclVM, pclErreur)) return false;
  // Changes the local value in place: a property holding 41 is read, becomes 42 here and is
  // written back at the end. A non-zero code means that this kind of value cannot be stepped.
  const int nCode = bIncremente ? clValeur.pclGetKind()->nIncremente() : clValeur.pclGetKind()->nDecremente();
  if (nCode != 0) {
    if (pclErreur != nullptr) {
      pclErreur->SetUserError(&gstMyModuleInfo0, bIncremente ? ERR_VM_INCREMENTE : ERR_VM_DECREMENTE);
      pclErreur->AddDebugMessagePrintf(bIncremente ? L"Incrementation d'une propriete d'un champ OBJ (%d)"
                                                   : L"Decrementation d'une propriete d'un champ OBJ (%d)",
                                       static_cast<int>(clValeur.nGetTypeCode()));
    }
    // Leaves before the write, so the property is unchanged.
    return false;
  }
  return _bEcritPropriete(n, clValeur, pclVM, pclErreur);
}

bool CAccesObjetIHM::vbIncremente(CVM* pclVM, CXError* pclErreur) {
  return __bIncrementeDecremente(true, pclVM, pclErreur);
}
bool CAccesObjetIHM::vbDecremente(CVM* pclVM, CXError* pclErreur) {
  return __bIncrementeDecremente(false, pclVM, pclErreur);
}

bool CAccesObjetIHM::vbIsNull(signed char& bNull, CVM* pclVM, CXError* pclErreur) {
  bNull = 0;
  CSLevel cl;
  // If the value cannot be pushed, bNull stays 0. The function returns true in both cases, so its
  // result does not tell of a failed read.
  if (vbEmpile(&cl, pclVM, pclErreur, 0)) bNull = cl.clGetType().bNull() ? 1 : 0;
  // Runs after a failed push as well, since the local slot may already hold something to release.
  cl.PurgeEtVide(pclVM);
  return true;
}

bool CAccesObjetIHM::vbGetObjetIHM(CAccesObjetIHM*& pclObjet) {
  // Once a property is selected, this stands for a value and no longer for the control, so no
  // object is given.
  if (m_nPropriete != kPROPRIETE_AUCUNE) return false;
  // The reference handed out is the receiver's to release; s_bReference moves such a reference
  // into its cell.
  vAddRef();
  pclObjet = this;
  return true;
}

int CAccesObjetIHM::veGetTypeObjetIHM() { return m_nPropriete == kPROPRIETE_AUCUNE ? 2 : 0; }

IObjetAPCode* CAccesObjetIHM::vpiGetObjetAPCode(CVM*, CXError*) {
  if (m_nPropriete != kPROPRIETE_AUCUNE || m_piObjet == nullptr) return nullptr;
  m_piObjet->vAddRef();
  return m_piObjet;
}

CVM* CAccesObjetIHM::vpclGetVM() {
  IVM* pi = m_piObjet != nullptr ? m_piObjet->vpiGetVM() : nullptr;
  // This downcast relies on the IVM of an interface object being a CVM.
  return pi != nullptr ? static_cast<CVM*>(pi) : nullptr;
}

// No object answers -1 because 0 is a real kind: __s_dwGetTableTraitementChamp takes it as the
// report itself.
int CAccesObjetIHM::vnGetTypeChamp() { return m_piObjet != nullptr ? m_piObjet->vnGetTypeChamp() : -1; }

bool CAccesObjetIHM::vbImplementeInterfaceGenerique(unsigned int) {
  // The interface number is not looked at, so true does not promise that this particular interface
  // exists.
  return m_nPropriete == kPROPRIETE_AUCUNE && m_eFamille < 3;
}

bool CAccesObjetIHM::vbGetInterfaceGenerique(unsigned int nInterface, IInterfaceObjetBase*& pi, CVM*, CXError*) {
  // The result is true even when nothing is found; callers must test pi.
  pi = m_piObjet != nullptr ? m_piObjet->vpiGetInterfaceGenerique(nInterface) : nullptr;
  return true;
}

IObjetBase* CAccesObjetIHM::vpiGetIObjetBase(CVM*, CXError*) {
  return m_piObjet != nullptr ? m_piObjet->vpiGetObjetBase() : nullptr;
}

CGeneriqueAccesPropriete* CAccesObjetIHM::vpclConstruitPropriete(const CNomStandard& clNom,
                                                                 EOperateurPropriete eOperateur, CVM*,
                                                                 CXError* pclErreur) {
  return CGeneriqueAccesPropriete::s_pclConstruitPropriete(clNom, eOperateur, m_eFamillePropriete, pclErreur);
}

bool CAccesObjetIHM::bValeurAfficheeVide(CVM*, CXError* pclErreur) {
  CAny clValeur;
  // Reads by the static call, with no machine. A failed read answers false, the same as a value
  // that is not empty.
  if (!_bLitPropriete(kPROPRIETE_VALEUR_AFFICHEE, clValeur, nullptr, pclErreur, true)) return false;
  switch (clValeur.nGetTypeCode()) {
    case 16: case 20: case 81: case 110: {
      // Null is tested before the conversion, so a null text counts as empty.
      if (clValeur.bEstNull()) return true;
      CXYString<wchar_t> s;
      // A text that cannot be extracted counts as not empty.
      return clValeur.__nFillString(&s, nullptr) == 0 && s.bEstVide();
    }
    default:
      // Other types are not empty whatever their value: an integer 0 is still something to show.
      return false;
  }
}

// ---- Sub-elements ------------------------------------------------------------------------------------------------

CGeneriqueObjet* CAccesObjetIHM::vpclGetSousElementNom(const CNomStandard& clNom, CVM*, CXError* pclErreur) {
  // Mode 1 tries the plain name first and widens the search only when that finds nothing.
  IObjetAPCode* pi = m_piObjet != nullptr ? s_piGetChamp(m_piObjet, clNom.pszGetNom(), 1) : nullptr;
  CGeneriqueObjet* pcl = pi != nullptr ? s_pclCreeObjetSansAddRef(pi) : nullptr;
  // Covers both a name that was not found and a child for which no access object exists, such as a
  // graph.
  if (pcl == nullptr) ErreurElementAbsent(pclErreur, clNom.pszGetNom(), m_piObjet);
  return pcl;
}

CGeneriqueObjet* CAccesObjetIHM::vpclGetSousElementIndice(CIndiceSubElem& clIndices, CVM* pclVM,
                                                          CXError* pclErreur) {
  // With a property selected, the index goes to the common base's handling; otherwise it picks a
  // child of the object, by a walk that trees and indexed columns replace.
  if (m_nPropriete != kPROPRIETE_AUCUNE) {
    return CObjetAvecProprieteStandard::vpclGetSousElementIndice(clIndices, pclVM, pclErreur);
  }
  return _vpiGetSousElementIndice(clIndices, pclVM, pclErreur);
}

CGeneriqueObjet* CAccesObjetIHM::_vpiGetSousElementIndice(CIndiceSubElem& clIndices, CVM* pclVM,
                                                          CXError* pclErreur) {
  return _s_piGetSousElement(m_piObjet, clIndices, pclVM, pclErreur);
}

CGeneriqueObjet* CAccesObjetIHM::_s_piSuiteIndices(CGeneriqueObjet* pclElement, CIndiceSubElem& clIndices,
                                                   CVM* pclVM, CXError* pclErreur) {
  // On the last index the element is the answer and goes back with its reference; a null element
  // passes through.
  if (pclElement == nullptr || clIndices.nGetNb() <= 1) return pclElement;
  // Here the element is only a step on the way: the holder releases it after the nested call, also
  // when that call fails.
  const STObjetTenu cl{pclElement};
  // Must precede the nested call, or the same index would be used again. For [2][5], element 2 is
  // found first and then asked for [5] alone.
  clIndices.SupprimeDimension(1);
  return pclElement->vpclGetSousElementIndice(clIndices, pclVM, pclErreur);
}

CGeneriqueObjet* CAccesObjetIHM::_s_piGetSousElement(IObjetAPCode* piObjet, CIndiceSubElem& clIndices, CVM* pclVM,
                                                     CXError* pclErreur) {
  if (piObjet == nullptr || clIndices.bVide()) {
    ErreurSansElement(pclErreur);
    return nullptr;
  }
  CGeneriqueObjet* pcl = nullptr;
  // The object decides how it is indexed: by a value of any type, by an integer giving a base
  // object, or by an integer giving an interface object.
  switch (piObjet->veGetIndexation()) {
    case IObjetAPCode::INDEXATION_VALEUR: {
      CAny clIndice;
      // Returns at once, so that the general error at the end does not replace what the index
      // reader reported in pclErreur.
      if (!clIndices.bGetIndiceAny(clIndice, pclVM, pclErreur)) return nullptr;
      IObjetBase* pi = piObjet->vpiGetSousElementValeur(clIndice);
      pcl = pi != nullptr ? CVM::s_pclGetCGeneriqueObjetPourIObjetBase(pi) : nullptr;
      // The value object is made from pi without using up its reference, so it is released here.
      // In the INDEXATION_OBJET case the reference passes to the access object instead.
      if (pi != nullptr) pi->vRelease();
      break;
    }
    case IObjetAPCode::INDEXATION_ENTIER: {
      int n = 0;
      if (!clIndices.bGetIndiceEntier(0, n, pclVM, pclErreur)) return nullptr;
      IObjetBase* pi = piObjet->vpiGetSousElement(n);
      pcl = pi != nullptr ? CVM::s_pclGetCGeneriqueObjetPourIObjetBase(pi) : nullptr;
      if (pi != nullptr) pi->vRelease();
      break;
    }
    case IObjetAPCode::INDEXATION_OBJET: {
      int n = 0;
      if (!clIndices.bGetIndiceEntier(0, n, pclVM, pclErreur)) return nullptr;
      IObjetAPCode* pi = piObjet->vpiGetSousObjet(n);
      pcl = pi != nullptr ? s_pclCreeObjetSansAddRef(pi) : nullptr;
      break;
    }
    default:
      // An object that cannot be indexed leaves pcl null and gets the same error as a missing
      // element.
      break;
  }
  if (pcl == nullptr) {
    ErreurSansElement(pclErreur);
    return nullptr;
  }
  return _s_piSuiteIndices(pcl, clIndices, pclVM, pclErreur);
}

// ---- Static operations -------------------------------------------------------------------------------------------

CAccesObjetIHM* CAccesObjetIHM::s_pclCreeObjetSansAddRef(IObjetAPCode* piObjet) {
  if (piObjet == nullptr) return nullptr;
  // The caller's reference is used up on every path, so callers must not release piObjet
  // afterwards, even when null comes back.
  switch (piObjet->veGetFamille()) {
    case IObjetAPCode::FAMILLE_FENETRE:
      return CAccesCommunFenetre::s_pclCreeObjetFenetreFromIObjetAPCode(piObjet);
    case IObjetAPCode::FAMILLE_ETAT:
      return CAccesCommunEtat::s_pclCreeObjetEtatFromIObjetAPCode(piObjet);
    default:
      // Graphs have their own values; no access object stands for them.
      piObjet->vRelease();
      return nullptr;
  }
}

CAccesObjetIHM::EValidite CAccesObjetIHM::s_eVerifieValidite(const CAccesObjetIHM* pclObjet,
                                                             const CInfoVariable* pclInfo, CXError* pclErreur) {
  if (pclObjet != nullptr && pclObjet->bValide()) return VALIDITE_OK;
  // Two errors are told apart below: a null pointer is an absent object, and one that fails
  // bValide an invalid object. The full name is built only when there is an error to fill.
  if (pclErreur != nullptr) {
    CTString clNom;
    CInfoVariable::s_ConstruitNomComplet(pclInfo, &clNom);
    CVM::s_RemplitErreurObjetDynamique(
        pclErreur, pclObjet == nullptr ? ERR_VM_OBJET_DYNAMIQUE_ABSENT : ERR_VM_OBJET_DYNAMIQUE_INVALIDE,
        clNom.pszGet());
  }
  return VALIDITE_INVALIDE;
}

bool CAccesObjetIHM::s_bAffecte(unsigned char* pbyCellule, CSLevel* pclNiveau, CVM* pclVM,
                                const CInfoVariable* pclInfo, CXError* pclErreur, int nFlags) {
  auto* pcl = static_cast<CAccesObjetIHM*>(CMemoireKL::s_pLitPointeur(pbyCellule));
  // A cell can hold null or an object that is gone, so this must come before the call through pcl.
  if (s_eVerifieValidite(pcl, pclInfo, pclErreur) != VALIDITE_OK) return false;
  return pcl->vbAffecte(pclNiveau, pclVM, pclErreur, nFlags);
}

bool CAccesObjetIHM::s_bReference(unsigned char* pbyCellule, CSLevel* pclNiveau, CXError* pclErreur) {
  CAccesObjetIHM* pclNouveau = nullptr;
  const bool bObjet = pclNiveau->bGetObjetIHM(pclNouveau);
  if (!bObjet || pclNouveau == nullptr) {
    // An object may have been handed out although the call failed; its reference is given back so
    // that it does not leak.
    if (pclNouveau != nullptr) pclNouveau->vRelease();
    // A null value is accepted and empties the cell; any other value without an object is a
    // conversion error, and the cell keeps its content.
    if (!pclNiveau->clGetType().bNull()) {
      CConversionInvalide(pclNiveau->clGetType(), CTypeCommun::TypeTYPE_CHAMP)
          .RemplitErreur(pclErreur, kLIEU_REFERENCE);
      return false;
    }
    pclNouveau = nullptr;
  }
  auto* pclAncien = static_cast<CAccesObjetIHM*>(CMemoireKL::s_pLitPointeur(pbyCellule));
  // The cell takes over the reference obtained from the slot, so none is added. The old object is
  // released only afterwards: its destruction then cannot find itself in the cell, and assigning
  // an object to its own cell does not destroy it.
  CMemoireKL::s_EcritPointeur(pbyCellule, pclNouveau);
  if (pclAncien != nullptr) pclAncien->vRelease();
  return true;
}

IObjetAPCode* CAccesObjetIHM::s_piGetChamp(IObjetAPCode* piObjet, const wchar_t* pszNom, int nMode) {
  if (piObjet == nullptr) return nullptr;
  switch (nMode) {
    case 0:
      return piObjet->vpiGetFils(pszNom, IObjetAPCode::kCHERCHE_NOM);
    case 1: {
      IObjetAPCode* pi = piObjet->vpiGetFils(pszNom, IObjetAPCode::kCHERCHE_NOM);
      // An exact name wins over the wider search, which runs only if there was no match.
      return pi != nullptr ? pi : piObjet->vpiGetFils(pszNom, IObjetAPCode::kCHERCHE_ETENDU);
    }
    case 2:
      return piObjet->vpiGetFils(pszNom, IObjetAPCode::kCHERCHE_TOUT);
    default:
      return nullptr;
  }
}

u32 CAccesObjetIHM::__s_dwGetTableTraitementChamp(IObjetAPCode* piObjet, const STCodeExt*& pstTable, int& nNb) {
  pstTable = nullptr;
  nNb = 0;
  // Family 1 with an empty table is the answer for no object and for families without a table;
  // callers loop over zero rows.
  if (piObjet == nullptr) return 1;
  const int nGenre = piObjet->vnGetTypeChamp();
  switch (piObjet->veGetFamille()) {
    case IObjetAPCode::FAMILLE_FENETRE:
      switch (nGenre) {
        case 1: return nTable(pstTabCodeFenetre, pstTable, nNb, 0);
        case 11: return nTable(pstTabCodeChampSpin, pstTable, nNb, 0);
        case 12: case 13: return nTable(pstTabCodePotentiometre, pstTable, nNb, 0);
        case 16: return nTable(pstTabCodeChampOnglet, pstTable, nNb, 0);
        case 19: return nTable(pstTabCodeChampTV, pstTable, nNb, 0);
        case 47: return nTable(pstTabCodeChampCalendrier, pstTable, nNb, 0);
        case 55: return nTable(pstTabCodeChampMenu, pstTable, nNb, 0);
        case 74: return nTable(pstTabCodeChampTreeMap, pstTable, nNb, 0);
        case 86: return nTable(pstTabCodeChampOrganigramme, pstTable, nNb, 0);
        // Kinds without a table of their own share the common one; family 0 marks window objects.
        default: return nTable(pstTabCodeChamp, pstTable, nNb, 0);
      }
    case IObjetAPCode::FAMILLE_ETAT:
      // Kind 0 is the report itself, other kinds its controls; both belong to family 5.
      return nGenre == 0 ? nTable(pstTabCodeEtat, pstTable, nNb, 5) : nTable(pstTabCodeChampEtat, pstTable, nNb, 5);
    default:
      return 1;
  }
}

u32 CAccesObjetIHM::s_dwChercheIdTraitement(IObjetAPCode* piObjet, const wchar_t* pszCode) {
  wchar_t szCode[4];
  // A code too short or not reducible to three standard characters answers -1, the same as one
  // that no row holds.
  if (!bCodeStandard(pszCode, szCode)) return static_cast<u32>(-1);
  const STCodeExt* pstTable = nullptr;
  int nNb = 0;
  const u32 nFamille = __s_dwGetTableTraitementChamp(piObjet, pstTable, nNb);
  for (int i = 0; i < nNb; ++i) {
    // The id has the family in its high half and the number in its low half: INI on a report
    // control is 14 | 5 << 16, which is 0x5000E, and on a window control simply 14.
    if (std::wcscmp(pstTable[i].pszCode, szCode) == 0) return pstTable[i].nGenre | nFamille << 16;
  }
  return static_cast<u32>(-1);
}

u32 CAccesObjetIHM::s_dwAjusteIdTraitement(IObjetAPCode* piObjet, u32 nNumero) {
  // Numbers whose high half is already 1 are returned as they are, before any table is chosen.
  if (nNumero >> 16 == 1) return nNumero;
  const STCodeExt* pstTable = nullptr;
  int nNb = 0;
  const u32 nFamille = __s_dwGetTableTraitementChamp(piObjet, pstTable, nNb);
  for (int i = 0; i < nNb; ++i) {
    // Several rows can share a number, as ENL and LEN do with 19; the first in table order wins,
    // so the order of the rows matters.
    if (pstTable[i].nGenerique == nNumero) return pstTable[i].nGenre | nFamille << 16;
  }
  // With no matching row, the low half is kept and the high half replaced by the object's family:
  // 40 on a report gives 0x50028, and 0x5000E on a window control gives 14.
  return (nNumero & 0xFFFF) | nFamille << 16;
}

}  // namespace vj
