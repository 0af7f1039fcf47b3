// Instruction handlers of the value stack and of variables: locals by
// index (general and typed forms), variables through a reference slot,
// constants, and the moves of slots. Also what every instruction file
// shares: the reports of an instruction and the access to a local.
#include <cstring>
#include <typeinfo>
#include <vector>

#include "include/IDecimal.h"
#include "include/IVMFactory.h"
#include "util/strings/CKLBIN.h"
#include "util/strings/StrBlock.h"
#include "util/strings/CXYString.h"
#include "util/values/CMoney.h"
#include "vm/Source/CVM.h"
#include "vm/arrays/CObjetAssociatif.h"
#include "vm/Source/InstructionOutils.h"
#include "vm/Source/VMstack.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CGeneriqueObjet.h"
#include "vm/startup/CMainVM.h"
#include "vm/types/CMemoireKL.h"
#include "vm/types/NomType.h"
#include "vm/variables/CInstanceClasse.h"
#include "vm/variables/CVariable.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

using namespace instruction;

namespace {

// The source slot's value converted to wType into the destination slot (its
// former content ended; the same slot converts in place) through the slot's
// own conversion; false with the error, the destination then empty.
bool bConvertitNiveauVers(CSLevel* pclSource, CSLevel* pclDestination, u16 wType, CVM* pclVM, CXError* pclErreur) {
  if (pclDestination != pclSource) {
    if (pclDestination->bProprietaire()) pclDestination->Purge(pclVM);
    pclDestination->__Vide();
    pclDestination->Copie(pclSource);
  }
  if (pclDestination->bConvertit(wType, pclVM, pclErreur)) return true;
  if (pclDestination != pclSource) pclDestination->PurgeEtVide(pclVM);
  return false;
}
constexpr int kLIEU_LOCALE_ABSENTE = 0x1A01;  // internal place: a local index outside the frame
constexpr u16 kTYPE_REFERENCE = CTypeCommun::kTYPE_OBJET;

// The variable a reference slot designates. Damaged code may leave any
// other slot there: that slot is emptied (its value released) and the
// damage thrown (XCodeHorsLimite).
CGeneriqueObjet* pclObjetReference(CSLevel* pcl, CVM* pclVM) {
  if (pcl->wGetType() == kTYPE_REFERENCE && pcl->pGetPointeur() != nullptr) [[likely]] {
    return static_cast<CGeneriqueObjet*>(pcl->pGetPointeur());
  }
  pcl->PurgeEtVide(pclVM);
  const CCodeExec* pclFrame = pclVM->pclGetCodeExec();
  throw XCodeHorsLimite(pclFrame->m_pbyCode - pclFrame->m_pclTraitement->pbyGetCode(),
                        XCodeHorsLimite::kLIEU_REFERENCE_ATTENDUE);
}

// Whether a constant of this type may carry any bytes: the simple values,
// whose value area holds no address. Another type's constant holds none
// but the empty (null) one.
bool bConstanteSimple(u16 wType) {
  switch (wType & 0xFEFF) {
    case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 10: case 11: case 12:
    case 14: case 15: case 17: case 24: case 25: case 26: case 27: case 81: case 128: case 129: case 150: case 151:
      return true;
    default:
      return false;
  }
}
}  // namespace

// ---- Shared by the instruction files ---------------------------------------

bool CVM::__bSignaleCodeTropRecent(int nLieu) {
  const int nVersion = m_pclCodeExec != nullptr ? static_cast<int>(m_pclCodeExec->m_pclTraitement->nGetVersionCode()) : 0;
  CMainVM::RemplitErreurCPLRecente(&m_clErreur, CMainVM::CPL_NOUVELLE_FONCTIONNALITE, nVersion, nLieu);
  return __bSignaleErreurNiveau3();
}

bool CVM::__bSignaleErreurNiveau3() {
  if (m_clErreur.eGetErrorLevel() == CXError::ERRORLEVEL_2) m_clErreur.SetErrorLevel(CXError::ERRORLEVEL_3);
  return __bErreurExecution(&m_clErreur);
}

void CVM::__RemplitErreurPasReference(const CSLevel* pclNiveau) {
  CTString clNom;
  RemplitNomTypeKL(&clNom, pclNiveau->clGetType(), pclNiveau->pbyGetValeur(), LANGUE_AUCUNE, NCAU_AUCUN);
  m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_NON_CONVERTIBLE, clNom.pszGet());
}

CGeneriqueObjet* CVM::__pclGetVariableLocaleAutre(unsigned int i) {
  // The index comes from the code: a local the frame does not have is a
  // damaged code, never a read outside the table.
  if (m_pclCodeExec == nullptr || i >= static_cast<unsigned int>(m_pclCodeExec->nGetNbVariableLocale()) ||
      m_pclCodeExec->pclGetVariableLocale(static_cast<int>(i)) == nullptr) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_MODULE_INVALIDE);
    m_clErreur.AddDebugMessagePrintf(L"UEL = %d", kLIEU_LOCALE_ABSENTE);
    m_clErreur.AddDebugMessagePrintf(L"%u", i);
    __bSignaleErreurNiveau3();
    return nullptr;
  }
  return m_pclCodeExec->pclGetVariableLocale(static_cast<int>(i));
}

namespace {

// The typed forms work on the value memory of a plain variable whose type
// they know: a 4-byte integer, a real, a currency, a string. Any other
// local (damaged code, or an object that stands for the local) takes the
// general form instead: its bytes are no value of that type.
enum ETypeLocale { LOCALE_ENTIER4, LOCALE_R8, LOCALE_CY, LOCALE_STRW, LOCALE_STRA };
unsigned char* pbyMemoireTypee(CGeneriqueObjet* pcl, ETypeLocale e) {
  if (pcl->eGetType() != CGeneriqueObjet::TYPE_VARIABLE) return nullptr;
  auto* pclVariable = static_cast<CVariable*>(pcl);
  const u16 w = pclVariable->clGetType().wGetTypeMasque();
  bool b = false;
  switch (e) {
    case LOCALE_ENTIER4: b = w == 8 || w == 4 || w == 1; break;
    case LOCALE_R8: b = w == 12; break;
    case LOCALE_CY: b = w == 10; break;
    case LOCALE_STRW: b = w == 16; break;
    case LOCALE_STRA: b = w == 19; break;
  }
  return b ? pclVariable->pbyGetMemoire() : nullptr;
}

}  // namespace

namespace {

// The memory of a local of the special kinds as pbyChaineLocaleDirecte
// takes it, holding a string of type w (16 wide, 19 8-bit) of no fixed
// size; null for any other.
unsigned char* pbyChaineLocaleDe(CGeneriqueObjet* pcl, u16 w) {
  const std::type_info* pType = &typeid(*pcl);
  if (pType != &typeid(CVariableSpecial) && pType != &typeid(CVariableSpecialMem)) return nullptr;
  auto* pclVariable = static_cast<CVariableSpecial*>(pcl);
  const CTypeCommun& clType = pclVariable->clGetType();
  if (!pclVariable->bValeurDirecte() || clType.wGetTypeMasque() != w || clType.dwGetExtra() != 0) return nullptr;
  return pclVariable->pbyGetMemoire();
}

// The same for a local holding either string type, which goes into w.
unsigned char* pbyChaineLocaleAW(CGeneriqueObjet* pcl, u16& w) {
  const std::type_info* pType = &typeid(*pcl);
  if (pType != &typeid(CVariableSpecial) && pType != &typeid(CVariableSpecialMem)) return nullptr;
  auto* pclVariable = static_cast<CVariableSpecial*>(pcl);
  const CTypeCommun& clType = pclVariable->clGetType();
  w = clType.wGetTypeMasque();
  if (!pclVariable->bValeurDirecte() || (w != 16 && w != 19) || clType.dwGetExtra() != 0) return nullptr;
  return pclVariable->pbyGetMemoire();
}

// bDeplaceChaineLocaleAW for a slot of string type w (16 or 19) and a local
// holding a string of that type: the assignment of one string kind to the
// same kind shares the slot's block for the local and releases the local's
// old one (nothing converted), the pop releases the slot's reference.
bool bDeplaceChaineDe(CGeneriqueObjet* pcl, CSLevel* pclNiveau, u16 w) {
  if (pclNiveau->clGetType().dwGetExtra() != 0) return false;
  unsigned char* pby = pbyChaineLocaleDe(pcl, w);
  if (pby == nullptr) return false;
  instruction::DeplaceChaineDansLocale(pby, pclNiveau);
  return true;
}

}  // namespace

void instruction::DeplaceChaineDansLocale(unsigned char* pby, CSLevel* pclNiveau) {
  void* pNouveau = pclNiveau->pGetPointeur();
  if (pclNiveau->bProprietaire()) pclNiveau->SetPointeur(nullptr);
  else strblock::Partage(pNouveau);
  void* pAncien = CMemoireKL::s_pLitPointeur(pby);
  CMemoireKL::s_EcritPointeur(pby, pNouveau);
  strblock::Libere(pAncien);
  pclNiveau->__Vide();
}

unsigned char* instruction::pbyChaineLocaleDirecte(CGeneriqueObjet* pcl) { return pbyChaineLocaleDe(pcl, 16); }

instruction::STChaineLocale instruction::stChaineLocaleAWDirecte(CGeneriqueObjet* pcl) {
  u16 w = 0;
  unsigned char* const pby = pbyChaineLocaleAW(pcl, w);
  return {pby, w};
}

bool instruction::bDeplaceChaineLocaleAW(CGeneriqueObjet* pcl, CSLevel* pclNiveau, u16 w) {
  return bDeplaceChaineDe(pcl, pclNiveau, w);
}

void CVM::__EmpileLocaleGenerale(CGeneriqueObjet* pcl) {
  CSLevel* pclNiveau = m_pclSommetPile;
  pclNiveau->SetTypeSimple(0, false);
  const bool b = pcl->vbEmpile(pclNiveau, this, &m_clErreur, 0);
  ++m_pclSommetPile;
  if (!b) __bErreurExecution(&m_clErreur);
}

// ---- Locals by index ----------------------------------------------------------

namespace {
// A variable of the machine's own kinds whose push reads its memory alone
// (no mutex, no property), holding a container it pushes by reference: the
// push runs no code and changes nothing but the stack.
bool bConteneurDirect(const CGeneriqueObjet* pcl, const CSLevel* pclNiveau) {
  const std::type_info* p = &typeid(*pcl);
  if (p != &typeid(CVariableSpecialMem) && p != &typeid(CVariableSpecial)) return false;
  const u16 w = pclNiveau->wGetTypeMasque();
  return (w == 62 || w == CTypeCommun::kTYPE_TABLEAU_DYN) && static_cast<const CVariable*>(pcl)->bValeurDirecte();
}
// A variable of those kinds holding an associative array, its push its
// memory's alone.
bool bAssociatifDirect(const CGeneriqueObjet* pcl) {
  const std::type_info* p = &typeid(*pcl);
  if (p != &typeid(CVariableSpecialMem) && p != &typeid(CVariableSpecial)) return false;
  const auto* pclVariable = static_cast<const CVariable*>(pcl);
  return pclVariable->clGetType().wGetTypeMasque() == 62 && pclVariable->bValeurDirecte();
}
}  // namespace

bool instruction::bPousseAssociatifDirect(CGeneriqueObjet* pcl, CSLevel* pclNiveau) {
  if (!bAssociatifDirect(pcl)) return false;
  void* pTableau = CMemoireKL::s_pLitPointeur(static_cast<CVariable*>(pcl)->pbyGetMemoire());
  if (pTableau != nullptr) static_cast<CObjetAssociatif*>(pTableau)->AddRef();
  pclNiveau->SetTypeSimple(62, true);
  pclNiveau->SetPointeur(pTableau);
  return true;
}

void CVM::Inst_PushVarLoc() {
  CGeneriqueObjet* pcl = __pclGetVariableLocale(nLitMot(m_pclCodeExec));
  if (pcl == nullptr) return;
  CSLevel* pclNiveau = m_pclSommetPile;
  // An associative array pushed as the variable's push makes it: the slot
  // owns one reference more.
  if (instruction::bPousseAssociatifDirect(pcl, pclNiveau)) {
    ++m_pclSommetPile;
    __ProuveSansEffet();
    return;
  }
  // A string local, wide or 8-bit: its shared string pushed with one holder
  // more, as its push makes it (without the push's call; a built-in's text
  // argument, among others). Nothing but the slot changed, as when the run
  // loop pushes a wide one itself: the run's steps stay.
  u16 wChaine = 0;
  if (unsigned char* const pbyChaine = pbyChaineLocaleAW(pcl, wChaine)) {
    pclNiveau->RemplitPartage(wChaine, CMemoireKL::s_pLitPointeur(pbyChaine));
    ++m_pclSommetPile;
    __ProuveSansEffet();
    return;
  }
  pclNiveau->SetTypeSimple(0, false);
  const bool b = pcl->vbEmpile(pclNiveau, this, &m_clErreur, 0);
  ++m_pclSommetPile;
  if (!b) {
    __bErreurExecution(&m_clErreur);
    return;
  }
  if (bConteneurDirect(pcl, pclNiveau)) __ProuveSansEffet();
}

void CVM::Inst_StoVarLoc() {
  CGeneriqueObjet* pcl = __pclGetVariableLocale(nLitMot(m_pclCodeExec));
  if (pcl == nullptr) return;
  // A string of the stack, wide or 8-bit (not null), into a local of its
  // own kind: its block moves (a built-in's text result, among others).
  if (m_pclSommetPile > m_pclDebutPile) {
    CSLevel* pclSommet = m_pclSommetPile - 1;
    const u16 w = pclSommet->wGetTypeMasque();
    if ((w == 16 || pclSommet->wGetType() == 19) && bDeplaceChaineDe(pcl, pclSommet, w)) {
      --m_pclSommetPile;
      // (The local's value alone changed, as when the run loop moves a
      // wide one itself: the run's steps stay.)
      __ProuveSansEffet();
      return;
    }
  }
  if (!pcl->vbAffecte(m_pclSommetPile - 1, this, &m_clErreur, 0) && !__bErreurExecution(&m_clErreur)) return;
  bDepileNiveau(1);
}

void CVM::Inst_MoveVarLoc() {
  const u16 s = nLitMot(m_pclCodeExec);
  const u16 d = nLitMot(m_pclCodeExec);
  CGeneriqueObjet* pclSource = __pclGetVariableLocale(s);
  if (pclSource == nullptr) return;
  CGeneriqueObjet* pclCible = __pclGetVariableLocale(d);
  if (pclCible == nullptr) return;
  CSLevel* pclNiveau = m_pclSommetPile;
  pclNiveau->SetTypeSimple(0, false);
  const bool b = pclSource->vbEmpile(pclNiveau, this, &m_clErreur, 0);
  ++m_pclSommetPile;
  if (!b && !__bErreurExecution(&m_clErreur)) return;
  if (!pclCible->vbAffecte(m_pclSommetPile - 1, this, &m_clErreur, 0) && !__bErreurExecution(&m_clErreur)) return;
  bDepileNiveau(1);
}

void CVM::Inst_IncVarLoc() {
  CGeneriqueObjet* pcl = __pclGetVariableLocale(nLitMot(m_pclCodeExec));
  if (pcl != nullptr && !pcl->vbIncremente(this, &m_clErreur)) __bErreurExecution(&m_clErreur);
}

void CVM::Inst_DecVarLoc() {
  CGeneriqueObjet* pcl = __pclGetVariableLocale(nLitMot(m_pclCodeExec));
  if (pcl != nullptr && !pcl->vbDecremente(this, &m_clErreur)) __bErreurExecution(&m_clErreur);
}

void CVM::Inst_C16_FindVarLoc() {
  CGeneriqueObjet* pcl = __pclGetVariableLocale(nLitMot(m_pclCodeExec));
  if (pcl == nullptr) return;
  pcl->vAddRef();
  CSLevel* pclNiveau = m_pclSommetPile++;
  pclNiveau->SetTypeSimple(kTYPE_REFERENCE, true);
  pclNiveau->SetPointeur(pcl);
}

void CVM::Inst_FindVarLoc() {
  nLitDMot(m_pclCodeExec);
  Inst_C16_FindVarLoc();
}

void CVM::Inst_PushVarLocI4() {
  CGeneriqueObjet* pcl = __pclGetVariableLocale(nLitMot(m_pclCodeExec));
  if (pcl == nullptr) return;
  const unsigned char* pby = pbyMemoireTypee(pcl, LOCALE_ENTIER4);
  if (pby == nullptr) [[unlikely]] return __EmpileLocaleGenerale(pcl);
  i32 n;
  std::memcpy(&n, pby, sizeof n);
  CSLevel* pclNiveau = m_pclSommetPile++;
  pclNiveau->SetTypeSimple(8, false);
  pclNiveau->Ecrit<i32>(n);
  __ProuveSansEffet();
}

void CVM::Inst_PushVarLocR8() {
  CGeneriqueObjet* pcl = __pclGetVariableLocale(nLitMot(m_pclCodeExec));
  if (pcl == nullptr) return;
  const unsigned char* pby = pbyMemoireTypee(pcl, LOCALE_R8);
  if (pby == nullptr) [[unlikely]] return __EmpileLocaleGenerale(pcl);
  double r;
  std::memcpy(&r, pby, sizeof r);
  CSLevel* pclNiveau = m_pclSommetPile++;
  pclNiveau->SetTypeSimple(12, false);
  pclNiveau->Ecrit<double>(r);
}

void CVM::Inst_PushVarLocCY() {
  CGeneriqueObjet* pcl = __pclGetVariableLocale(nLitMot(m_pclCodeExec));
  if (pcl == nullptr) return;
  const unsigned char* pby = pbyMemoireTypee(pcl, LOCALE_CY);
  if (pby == nullptr) [[unlikely]] return __EmpileLocaleGenerale(pcl);
  CSLevel* pclNiveau = m_pclSommetPile++;
  pclNiveau->SetTypeSimple(10, false);
  std::memcpy(pclNiveau->pbyGetValeur(), pby, 10);
}

namespace {
template <typename T>
void AjouteEnPlace(unsigned char* pby, T nDelta) {
  T v;
  std::memcpy(&v, pby, sizeof v);
  if constexpr (std::is_integral_v<T>) {
    // Wraps on 32 bits, as the language's integer locals do.
    v = static_cast<T>(static_cast<u32>(v) + static_cast<u32>(nDelta));
  } else {
    v += nDelta;
  }
  std::memcpy(pby, &v, sizeof v);
}
}  // namespace

void CVM::Inst_IncVarLocI4() {
  CGeneriqueObjet* pcl = __pclGetVariableLocale(nLitMot(m_pclCodeExec));
  if (pcl == nullptr) return;
  if (unsigned char* pby = pbyMemoireTypee(pcl, LOCALE_ENTIER4)) [[likely]] return AjouteEnPlace<i32>(pby, 1);
  if (!pcl->vbIncremente(this, &m_clErreur)) __bErreurExecution(&m_clErreur);
}
void CVM::Inst_DecVarLocI4() {
  CGeneriqueObjet* pcl = __pclGetVariableLocale(nLitMot(m_pclCodeExec));
  if (pcl == nullptr) return;
  if (unsigned char* pby = pbyMemoireTypee(pcl, LOCALE_ENTIER4)) [[likely]] return AjouteEnPlace<i32>(pby, -1);
  if (!pcl->vbDecremente(this, &m_clErreur)) __bErreurExecution(&m_clErreur);
}
void CVM::Inst_IncVarLocR8() {
  CGeneriqueObjet* pcl = __pclGetVariableLocale(nLitMot(m_pclCodeExec));
  if (pcl == nullptr) return;
  if (unsigned char* pby = pbyMemoireTypee(pcl, LOCALE_R8)) [[likely]] return AjouteEnPlace<double>(pby, 1.0);
  if (!pcl->vbIncremente(this, &m_clErreur)) __bErreurExecution(&m_clErreur);
}
void CVM::Inst_DecVarLocR8() {
  CGeneriqueObjet* pcl = __pclGetVariableLocale(nLitMot(m_pclCodeExec));
  if (pcl == nullptr) return;
  if (unsigned char* pby = pbyMemoireTypee(pcl, LOCALE_R8)) [[likely]] return AjouteEnPlace<double>(pby, -1.0);
  if (!pcl->vbDecremente(this, &m_clErreur)) __bErreurExecution(&m_clErreur);
}
// One unit of currency; the result (an overflow) is not looked at.
void CVM::Inst_IncVarLocCY() {
  CGeneriqueObjet* pcl = __pclGetVariableLocale(nLitMot(m_pclCodeExec));
  if (pcl == nullptr) return;
  if (unsigned char* pby = pbyMemoireTypee(pcl, LOCALE_CY)) [[likely]] {
    (void)bIncrementeMonetaire(reinterpret_cast<CMoney*>(pby));
    return;
  }
  if (!pcl->vbIncremente(this, &m_clErreur)) __bErreurExecution(&m_clErreur);
}
void CVM::Inst_DecVarLocCY() {
  CGeneriqueObjet* pcl = __pclGetVariableLocale(nLitMot(m_pclCodeExec));
  if (pcl == nullptr) return;
  if (unsigned char* pby = pbyMemoireTypee(pcl, LOCALE_CY)) [[likely]] {
    (void)bDecrementeMonetaire(reinterpret_cast<CMoney*>(pby));
    return;
  }
  if (!pcl->vbDecremente(this, &m_clErreur)) __bErreurExecution(&m_clErreur);
}

namespace {
// Pushes the string of a string local: the fixed-length characters up to
// their zero as a new string, else the shared string with one reference
// more (an empty slot value when it has none).
template <typename T>
void EmpileChaineLocale(CSLevel* pclNiveau, CGeneriqueObjet* pcl, u16 wType) {
  CVariable* pclVariable = static_cast<CVariable*>(pcl);
  const u32 nFixe = pclVariable->clGetType().dwGetExtra();
  void* p = nullptr;
  if (nFixe != 0) {
    const T* psz = reinterpret_cast<const T*>(pclVariable->pbyGetMemoire());
    u32 n = 0;
    while (n < nFixe && psz[n] != 0) ++n;
    CXYString<T> cl;
    if (n > 0) cl.nAffecteConversion(psz, static_cast<int>(n));
    p = cl.pszGetBuffer();
    strblock::Partage(p);
  } else {
    std::memcpy(&p, pclVariable->pbyGetMemoire(), sizeof p);
    strblock::Partage(p);
  }
  pclNiveau->SetTypeSimple(wType, true);
  pclNiveau->SetPointeur(p);
}
}  // namespace

void CVM::Inst_PushVarLocSTRW() {
  CGeneriqueObjet* pcl = __pclGetVariableLocale(nLitMot(m_pclCodeExec));
  if (pcl == nullptr) return;
  if (pbyMemoireTypee(pcl, LOCALE_STRW) == nullptr) [[unlikely]] return __EmpileLocaleGenerale(pcl);
  EmpileChaineLocale<wchar_t>(m_pclSommetPile++, pcl, 16);
}
void CVM::Inst_PushVarLocSTRA() {
  CGeneriqueObjet* pcl = __pclGetVariableLocale(nLitMot(m_pclCodeExec));
  if (pcl == nullptr) return;
  if (pbyMemoireTypee(pcl, LOCALE_STRA) == nullptr) [[unlikely]] return __EmpileLocaleGenerale(pcl);
  EmpileChaineLocale<char>(m_pclSommetPile++, pcl, 19);
}
void CVM::Inst_PushVarLocSTRX() { Inst_PushVarLocSTRA(); }

// ---- Variables through a reference slot ------------------------------------

void CVM::Inst_PushVar() {
  CSLevel* pclNiveau = m_pclSommetPile - 1;
  CGeneriqueObjet* pcl = pclObjetReference(pclNiveau, this);
  pclNiveau->__Vide();
  const bool b = pcl->vbEmpile(pclNiveau, this, &m_clErreur, 0);
  pcl->vRelease();
  if (!b) {
    pclNiveau->SetTypeSimple(0, false);
    __bSignaleErreurNiveau3();
  }
}

void CVM::Inst_StoVar() {
  CSLevel* pclReference = --m_pclSommetPile;
  CGeneriqueObjet* pcl = pclObjetReference(pclReference, this);
  pclReference->__Vide();
  const bool b = pcl->vbAffecte(m_pclSommetPile - 1, this, &m_clErreur, 0);
  pcl->vRelease();
  if (!b && !__bErreurExecution(&m_clErreur)) return;
  bDepileNiveau(1);
}

void CVM::Inst_IncVar() {
  CSLevel* pclReference = --m_pclSommetPile;
  CGeneriqueObjet* pcl = pclObjetReference(pclReference, this);
  pclReference->__Vide();
  const bool b = pcl->vbIncremente(this, &m_clErreur);
  pcl->vRelease();
  if (!b) __bErreurExecution(&m_clErreur);
}

void CVM::Inst_DecVar() {
  CSLevel* pclReference = --m_pclSommetPile;
  CGeneriqueObjet* pcl = pclObjetReference(pclReference, this);
  pclReference->__Vide();
  const bool b = pcl->vbDecremente(this, &m_clErreur);
  pcl->vRelease();
  if (!b) __bErreurExecution(&m_clErreur);
}

// value, reference: the reference is popped; the object takes the value
// (vbIncrementeValeur / vbDecrementeValeur, or, for the typed additions,
// the value converted to I4 or R8 and added); the value goes only when the
// error routine lets execution go on.
void CVM::__ModifieVarVal(int eOperation) {
  CSLevel* pclReference = m_pclSommetPile - 1;
  if (nGetNbNiveaux() < 2 || pclReference->wGetType() != kTYPE_REFERENCE || pclReference->pGetPointeur() == nullptr) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_MODULE_INVALIDE);
    __bSignaleErreurNiveau3();
    return;
  }
  --m_pclSommetPile;
  CGeneriqueObjet* pcl = pclObjetReference(pclReference, this);
  pclReference->__Vide();
  CSLevel* pclValeur = m_pclSommetPile - 1;
  bool b = true;
  switch (eOperation) {
    case MODIFIE_AJOUTE_I4:
    case MODIFIE_AJOUTE_R8:
      b = bConvertitNiveauVers(pclValeur, pclValeur, eOperation == MODIFIE_AJOUTE_I4 ? 8 : 12, this, &m_clErreur);
      if (!b) break;
      // A variable adds the number itself; another value object adds the
      // slot's value.
      if (pcl->eGetType() == CGeneriqueObjet::TYPE_VARIABLE) {
        auto* pclVariable = static_cast<CVariable*>(pcl);
        b = eOperation == MODIFIE_AJOUTE_I4 ? pclVariable->bAdd(pclValeur->Lit<i32>(), &m_clErreur)
                                            : pclVariable->bAdd(pclValeur->Lit<double>(), &m_clErreur);
      } else {
        b = pcl->vbIncrementeValeur(pclValeur, this, &m_clErreur);
      }
      break;
    default:
      if (pclValeur->wGetTypeMasque() == CSLevel::kTYPE_MULTI_TYPE) pclValeur->EmpileValeurMultiType(this);
      b = eOperation == MODIFIE_INCREMENTE ? pcl->vbIncrementeValeur(pclValeur, this, &m_clErreur)
                                           : pcl->vbDecrementeValeur(pclValeur, this, &m_clErreur);
      break;
  }
  pcl->vRelease();
  if (!b && !__bErreurExecution(&m_clErreur)) return;
  bDepileNiveau(1);
}

void CVM::Inst_IncVarVal() { __ModifieVarVal(MODIFIE_INCREMENTE); }
void CVM::Inst_DecVarVal() { __ModifieVarVal(MODIFIE_DECREMENTE); }
void CVM::Inst_AddVarI4() { __ModifieVarVal(MODIFIE_AJOUTE_I4); }
void CVM::Inst_AddVarR8() { __ModifieVarVal(MODIFIE_AJOUTE_R8); }

void CVM::Inst_Swap() {
  CSLevel* pclB = m_pclSommetPile - 1;
  CSLevel* pclA = pclB - 1;
  if (pclA->wGetType() != kTYPE_REFERENCE || pclB->wGetType() != kTYPE_REFERENCE) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_MODULE_INVALIDE);
    __bSignaleErreurNiveau3();
    return;
  }
  auto* pclObjetA = pclObjetReference(pclA, this);
  auto* pclObjetB = pclObjetReference(pclB, this);
  // Native objects, procedures and class instances held by plain variables
  // are exchanged directly; the references stay on the stack as they came.
  if (pclObjetA->eGetType() == CGeneriqueObjet::TYPE_VARIABLE && pclObjetB->eGetType() == CGeneriqueObjet::TYPE_VARIABLE) {
    auto* pclVarA = static_cast<CVariable*>(pclObjetA);
    auto* pclVarB = static_cast<CVariable*>(pclObjetB);
    const u16 wA = static_cast<u16>(pclObjetA->vwGetFullType(this) & 0xFEFF);
    const u16 wB = static_cast<u16>(pclObjetB->vwGetFullType(this) & 0xFEFF);
    if (wA == 111 && wB == 111 && pclVarA->clGetType().dwGetExtra() == pclVarB->clGetType().dwGetExtra()) {
      unsigned char* pbyA = pclVarA->vpbyGetAdresseReelle(this, &m_clErreur);
      if (pbyA == nullptr && !__bErreurExecution(&m_clErreur)) return;
      unsigned char* pbyB = pclVarB->vpbyGetAdresseReelle(this, &m_clErreur);
      if (pbyB == nullptr && !__bErreurExecution(&m_clErreur)) return;
      if (pbyA != nullptr && pbyB != nullptr &&
          !bEchangeObjetDINO(CMemoireKL::s_pLitPointeur(pbyA), CMemoireKL::s_pLitPointeur(pbyB), &m_clErreur)) {
        __bErreurExecution(&m_clErreur);
      }
      return;
    }
    int nTaille = 0;
    if (wA == 61 && wB == 61 && pclVarA->clGetType().nGetSize() == pclVarB->clGetType().nGetSize()) {
      nTaille = pclVarA->clGetType().nGetSize();
    } else if (wA == 37 && wB == 37 && pclVarA->clGetType().dwGetExtra() == pclVarB->clGetType().dwGetExtra()) {
      nTaille = 12;  // the three 32-bit words of an instance value
    }
    if (nTaille > 0) {
      unsigned char* pbyA = pclVarA->vpbyGetAdresseReelle(this, &m_clErreur);
      unsigned char* pbyB = pclVarB->vpbyGetAdresseReelle(this, &m_clErreur);
      if ((pbyA == nullptr || pbyB == nullptr) && !__bErreurExecution(&m_clErreur)) return;
      if (pbyA != nullptr && pbyB != nullptr) {
        std::vector<unsigned char> tab(static_cast<std::size_t>(nTaille));
        std::memcpy(tab.data(), pbyA, tab.size());
        std::memcpy(pbyA, pbyB, tab.size());
        std::memcpy(pbyB, tab.data(), tab.size());
      }
      return;
    }
  }
  // Through the values: B's into A's slot, A's into B's, then each assigned
  // from the other's.
  pclA->__Vide();
  pclB->__Vide();
  bool b = pclObjetB->vbEmpile(pclA, this, &m_clErreur, 4);
  b = pclObjetA->vbEmpile(pclB, this, &m_clErreur, 4) && b;
  b = b && pclObjetB->vbAffecte(pclB, this, &m_clErreur, 0);
  b = b && pclObjetA->vbAffecte(pclA, this, &m_clErreur, 0);
  bDepileNiveau(2);
  pclObjetA->vRelease();
  pclObjetB->vRelease();
  if (!b) __bErreurExecution(&m_clErreur);
}

void CVM::Inst_GetAdr() {
  CSLevel* pcl = m_pclSommetPile - 1;
  unsigned char* pby = nullptr;
  bool b = false;
  if (pcl->wGetTypeMasque() == 37) {
    pby = CInstanceClasse::s_byOperateurAdresse(static_cast<CInstanceClasse*>(pcl->pGetPointeur()));
    b = true;
  } else if (pcl->wGetType() == kTYPE_REFERENCE) {
    CGeneriqueObjet* pclObjet = pclObjetReference(pcl, this);
    b = pclObjet->vbGetAdresse(pby, this, &m_clErreur);
    pcl->__Vide();
    pclObjet->vRelease();
    // An object without an address that says nothing: never an empty report.
    if (!b && m_clErreur.nGetUserErrorCode() == 0) m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_MODULE_INVALIDE);
  } else {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_MODULE_INVALIDE);
  }
  if (!b) {
    bDepileNiveau(1);
    __bSignaleErreurNiveau3();
    return;
  }
  if (pcl->bProprietaire()) pcl->Purge(this);
  pcl->SetTypeSimple(14, false);
  pcl->SetPointeur(pby);
}

// ---- Declarations --------------------------------------------------------------

namespace {
constexpr int kLIEU_INITVAR = 44;  // a declaration code the machine does not know
}  // namespace

void CVM::Inst_InitVar() {
  const u8 c = nLitOctet(m_pclCodeExec);
  // Codes 129 and above address a variable of the running element by
  // number, the others a local; the low seven bits say what is done.
  const u8 nCode = static_cast<u8>(c & 0x7F);
  static constexpr unsigned int kFLAGS[] = {0, 0, 2, 32, 24, 44, 4};
  unsigned int nFlags = 0;
  if (nCode >= 1 && nCode <= 6) {
    nFlags = kFLAGS[nCode];
  } else if (nCode == 34) {
    nFlags = 2;
  } else {
    __bSignaleCodeTropRecent(kLIEU_INITVAR);
    return;
  }
  const u16 n = nLitMot(m_pclCodeExec);
  const u32 nSyntaxe = nCode == 34 ? nLitDMot(m_pclCodeExec) : 0xFFFFFFFFu;
  const bool bNiveau = nCode == 4 || nCode == 5;
  CSLevel* pclNiveau = bNiveau ? m_pclSommetPile - 1 : nullptr;
  CVariable* pclVariable = nullptr;
  if ((c & 0x80) != 0) {
    pclVariable = __pclInitialiseVariable(n, nFlags, pclNiveau);
  } else if (CGeneriqueObjet* pcl = __pclGetVariableLocale(n)) {
    if (pcl->eGetType() != CGeneriqueObjet::TYPE_VARIABLE) {
      m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_MODULE_INVALIDE);  // a local that is not a variable
    } else if (static_cast<CVariable*>(pcl)->nInitVariable(nFlags, pclNiveau, this) != CVariable::INIT_ECHEC) {
      pclVariable = static_cast<CVariable*>(pcl);
    }
  } else {
    // The missing local is reported; the operands of the code are read.
    if (nCode == 3) nLitOctet(m_pclCodeExec);
    if (bNiveau) bDepileNiveau(1);
    return;
  }
  // A failed initialisation stops the statement (level 2 raised to 3).
  if (pclVariable == nullptr && m_clErreur.eGetErrorLevel() == CXError::ERRORLEVEL_2) {
    m_clErreur.SetErrorLevel(CXError::ERRORLEVEL_3);
  }
  switch (nCode) {
    case 2:
    case 34:
      __ConstruitInstance(pclVariable, nSyntaxe);
      return;
    case 3:
      __AlloueTableau(pclVariable);
      return;
    case 4:
    case 5: {
      bool b = pclVariable != nullptr;
      if (b && nCode == 4) b = pclVariable->vbAffecte(pclNiveau, this, &m_clErreur, 0);
      if (b && nCode == 5) b = pclVariable->vbReferenceElement(pclNiveau, this, &m_clErreur);
      bDepileNiveau(1);
      if (!b) __bSignaleErreurNiveau3();
      return;
    }
    default:
      if (pclVariable == nullptr) __bSignaleErreurNiveau3();
      return;
  }
}

void CVM::Inst_TermVar() {
  if (CGeneriqueObjet* pcl = __pclGetVariableLocale(nLitMot(m_pclCodeExec))) CVariable::s_TermVar(pcl, this);
}

// ---- Constants and moves of slots ----------------------------------------

void CVM::Inst_PushVoid() {
  CSLevel* pcl = m_pclSommetPile++;
  pcl->clGetType().__Oublie();
  pcl->SetProprietaire(false);
}

void CVM::Inst_PushInt() {
  const u32 n = nLitDMot(m_pclCodeExec);
  CSLevel* pcl = m_pclSommetPile++;
  pcl->SetTypeSimple(8, false);
  pcl->Ecrit<u32>(n);
}

namespace {
constexpr int kLIEU_PUSHVALEX = 42;  // a form of constant the machine does not know
constexpr int kTAILLE_DECIMAL_PSB = 18;
}  // namespace

void CVM::Inst_PushValEx() {
  const u16 wType = nLitMot(m_pclCodeExec);
  const u16 nForme = nLitMot(m_pclCodeExec);
  if (nForme == 1 || nForme == 2) {
    // Damaged code must not make an address of its bytes.
    const u8* pby = m_pclCodeExec->m_pbyCode;
    const std::size_t n = nForme == 1 ? 10 : 8;
    if (!bConstanteSimple(wType) && static_cast<std::ptrdiff_t>(n) <= m_pclCodeExec->m_pbyFinCode - pby) {
      for (std::size_t i = 0; i < n; ++i) {
        if (pby[i] != 0) {
          throw XCodeHorsLimite(pby - m_pclCodeExec->m_pclTraitement->pbyGetCode(),
                                XCodeHorsLimite::kLIEU_CONSTANTE_ADRESSE);
        }
      }
    }
  }
  switch (nForme) {
    case 1: {
      const u8* pby = pbyLitOctets(m_pclCodeExec, 10);
      CSLevel* pcl = m_pclSommetPile++;
      pcl->SetTypeSimple(wType, false);
      std::memcpy(pcl->pbyGetValeur(), pby, 10);
      return;
    }
    case 2: {
      const u8* pby = pbyLitOctets(m_pclCodeExec, 8);
      CSLevel* pcl = m_pclSommetPile++;
      pcl->SetTypeSimple(wType, false);
      std::memcpy(pcl->pbyGetValeur(), pby, 8);
      return;
    }
    case 0:
      break;
    default:
      __bSignaleCodeTropRecent(kLIEU_PUSHVALEX);
      return;
  }
  switch (wType) {
    case 13: {
      const u8* pby = pbyLitOctets(m_pclCodeExec, kTAILLE_DECIMAL_PSB);
      IDecimal* pi = gpiVMFactory != nullptr ? gpiVMFactory->piCreeDecimal(nullptr) : nullptr;
      if (pi == nullptr) {
        m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_MEMOIRE_OPERATION);
        __bSignaleErreurNiveau3();
        return;
      }
      pi->SetPSB(pby);
      CSLevel* pcl = m_pclSommetPile++;
      pcl->SetTypeSimple(13, true);
      pcl->SetPointeur(pi);
      return;
    }
    case 28: {
      const u32 n = nLitDMot(m_pclCodeExec);
      const u8* pby = pbyLitOctets(m_pclCodeExec, n);
      CKLBIN cl(pby, static_cast<int>(n));
      // (A copy the allocator refuses pushes nothing, as the one-byte
      // strings below.)
      if (n > 0 && cl.bEstVide()) [[unlikely]] {
        m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_MEMOIRE_OPERATION);
        __bSignaleErreurNiveau3();
        return;
      }
      CSLevel* pcl = m_pclSommetPile++;
      pcl->SetTypeSimple(28, true);
      strblock::Partage(const_cast<unsigned char*>(cl.pbyGet()));
      pcl->SetPointeur(cl.pbyGet());
      return;
    }
    case 51:
    case 52: {
      // One byte: 255 with the block's flags word at 1, or 0.
      CXYString<char> cl;
      const char c = wType == 51 ? static_cast<char>(0xFF) : '\0';
      if (cl.nAffecteConversion(&c, 1) != 0) {
        m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_MEMOIRE_OPERATION);
        __bSignaleErreurNiveau3();
        return;
      }
      void* p = cl.pszGetBuffer();
      if (wType == 51 && p != nullptr) strblock::Header(p)->dwFlags = 1;
      strblock::Partage(p);
      CSLevel* pcl = m_pclSommetPile++;
      pcl->SetTypeSimple(19, true);
      pcl->SetPointeur(p);
      return;
    }
    default:
      __bSignaleCodeTropRecent(kLIEU_PUSHVALEX);
      return;
  }
}

namespace {
// Where a failed push of an older constant is reported from (the debug
// line "%s, %d").
constexpr const wchar_t* kSOURCE_C09_PUSHVAL = L"Instruction";
constexpr int kLIGNE_C09_PUSHVAL = 3067;
// A constant of older code whose type cannot be taken from code bytes.
constexpr int kLIEU_CONSTANTE_ANCIENNE = 0x1A02;

// The 20-byte operand of C10_PushValDirect: a stack slot of older code.
//   offset  size  field
//   0       10    value, first part (the value area's bytes 0-9)
//   10      2     type word (the slot's type)
//   12      6     value, second part (the value area's bytes 10-15)
//   18      2     not read (the older slot's owner flag)
constexpr int kTAILLE_NIVEAU_ANCIEN = 20;
constexpr int kOFFSET_NIVEAU_ANCIEN_TYPE = 10;
constexpr int kOFFSET_NIVEAU_ANCIEN_SUITE = 12;
constexpr int kTAILLE_NIVEAU_ANCIEN_DEBUT = 10;
constexpr int kTAILLE_NIVEAU_ANCIEN_SUITE = 6;
constexpr int kTAILLE_NIVEAU_ANCIEN_VALEUR = kTAILLE_NIVEAU_ANCIEN_DEBUT + kTAILLE_NIVEAU_ANCIEN_SUITE;
}  // namespace

// Word T, then the value in the size the type table gives for the low byte
// of T. Only values held in place are taken from the code: a type whose
// value would be a pointer or an object is refused as damaged code.
void CVM::Inst_C09_PushVal() {
  const u16 wType = nLitMot(m_pclCodeExec);
  const u8* pbyValeur =
      pbyLitOctets(m_pclCodeExec, static_cast<std::size_t>(CTypeCommun::s_nGetTailleTable(wType)));
  if ((wType & 0xFF) != 0 && !CTypeCommun::s_bValeurEnPlace(wType)) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_MODULE_INVALIDE);
    m_clErreur.AddDebugMessagePrintf(L"UEL = %d", kLIEU_CONSTANTE_ANCIENNE);
    __bSignaleErreurNiveau3();
    return;
  }
  if (!bPush(pbyValeur, wType, &m_clErreur, nullptr)) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_LIMITE_EXECUTION);
    m_clErreur.AddDebugMessagePrintf(L"%s, %d", kSOURCE_C09_PUSHVAL, kLIGNE_C09_PUSHVAL);
    __bSignaleErreurNiveau3();
  }
}

// The two value parts go to the value area of a new top slot as they stand,
// owner flag clear. The slot's type is the older slot's type word; only the
// types whose value is held in place within the 16 bytes are taken (anything
// else would give a slot whose type does not match its value).
void CVM::Inst_C10_PushValDirect() {
  const u8* pby = pbyLitOctets(m_pclCodeExec, kTAILLE_NIVEAU_ANCIEN);
  u16 wType = 0;
  std::memcpy(&wType, pby + kOFFSET_NIVEAU_ANCIEN_TYPE, sizeof wType);
  const u16 wBase = static_cast<u16>(wType & CTypeCommun::kMASQUE_NULL);  // the null flag may stay
  if (wBase != 0 && (wBase > 0xFF || !CTypeCommun::s_bValeurEnPlace(wBase) ||
                     CTypeCommun::s_nGetTailleTable(wBase) > kTAILLE_NIVEAU_ANCIEN_VALEUR)) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_MODULE_INVALIDE);
    m_clErreur.AddDebugMessagePrintf(L"UEL = %d", kLIEU_CONSTANTE_ANCIENNE);
    __bSignaleErreurNiveau3();
    return;
  }
  CSLevel* pcl = m_pclSommetPile++;
  pcl->SetTypeSimple(wType, false);
  std::memcpy(pcl->pbyGetValeur(), pby, kTAILLE_NIVEAU_ANCIEN_DEBUT);
  std::memcpy(pcl->pbyGetValeur() + kTAILLE_NIVEAU_ANCIEN_DEBUT, pby + kOFFSET_NIVEAU_ANCIEN_SUITE,
              kTAILLE_NIVEAU_ANCIEN_SUITE);
}

void CVM::Inst_Pop() { bDepileNiveau(1); }

void CVM::Inst_Duplique() {
  const u8 n = nLitOctet(m_pclCodeExec);
  VerifieNiveauxPile(this, static_cast<u64>(n) + 1);
  CSLevel* pclSource = m_pclSommetPile - 1 - n;
  CSLevel* pcl = m_pclSommetPile++;
  pcl->clGetType().__Oublie();
  pcl->Copie(pclSource);
}

void CVM::Inst_ReservePile() {
  const u8 n = nLitOctet(m_pclCodeExec);
  // Room first: the reserve above the limit does not bound n. The slots are
  // made empty, so that nothing they held before is taken for a value.
  if (__bAgranditPileNiveau(n)) {
    __bSignaleErreurNiveau3();
    return;
  }
  for (u8 i = 0; i < n; ++i) {
    CSLevel* pcl = m_pclSommetPile++;
    pcl->clGetType().__Oublie();
    pcl->SetProprietaire(false);
  }
}

void CVM::Inst_DepileVersNiveau() {
  const u8 n = nLitOctet(m_pclCodeExec);
  VerifieNiveauxPile(this, static_cast<u64>(n) + 1);
  CSLevel* pclSommet = m_pclSommetPile - 1;
  // The value replaced, or the value left above the top when n is 0, is
  // given up: a slot above the top is written over by the next push, which
  // would lose what it owns.
  if (n != 0) {
    CSLevel* pclCible = pclSommet - n;
    if (pclCible->bProprietaire()) pclCible->Purge(this);
    pclCible->__Vide();
    pclCible->Take(pclSommet);
  } else {
    if (pclSommet->bProprietaire()) pclSommet->Purge(this);
    pclSommet->__Vide();
  }
  --m_pclSommetPile;
}

void CVM::Inst_StopInst() {
  const u8 k = nLitOctet(m_pclCodeExec);
  if (k == 2) {
    bDepileNiveau(1);
  } else if (k == 1) {
    pbyLitOctets(m_pclCodeExec, 4);
  }
}

// The slot converted must be on the stack: damaged code that names one
// below the base would convert a guard slot.
void CVM::Inst_ConvSL0() {
  VerifieNiveauxPile(this, 1);
  __ConvertitNiveau(m_pclSommetPile - 1);
}

void CVM::Inst_C15_ConvSL1() {
  VerifieNiveauxPile(this, 2);
  __ConvertitNiveau(m_pclSommetPile - 2);
}

CVariable* CVM::__pclInitVarLocC14(bool bSignale, bool* pbAbsente) {
  CGeneriqueObjet* pcl = __pclGetVariableLocale(nLitMot(m_pclCodeExec));
  if (pbAbsente != nullptr) *pbAbsente = pcl == nullptr;
  if (pcl == nullptr) return nullptr;  // reported
  CVariable* pclVariable = nullptr;
  if (pcl->eGetType() != CGeneriqueObjet::TYPE_VARIABLE) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_MODULE_INVALIDE);
  } else if (static_cast<CVariable*>(pcl)->nInitVariable(0, nullptr, this) != CVariable::INIT_ECHEC) {
    pclVariable = static_cast<CVariable*>(pcl);
  }
  if (pclVariable == nullptr && bSignale) __bSignaleErreurNiveau3();
  return pclVariable;
}

CVariable* CVM::__pclInitVarFenC14(bool bSignale) {
  CVariable* pclVariable = __pclInitialiseVariable(nLitMot(m_pclCodeExec), 0, nullptr);
  if (pclVariable == nullptr && bSignale) __bSignaleErreurNiveau3();
  return pclVariable;
}

void CVM::Inst_C14_InitVarLoc() { __pclInitVarLocC14(true); }
void CVM::Inst_C14_InitVarFen() { __pclInitVarFenC14(true); }

// The constructor and array forms report through their routine, which
// reports the initialisation's error when it gave no variable (a missing
// local has been reported already).
void CVM::Inst_C14_ConstrVarLoc() {
  bool bAbsente = false;
  CVariable* pclVariable = __pclInitVarLocC14(false, &bAbsente);
  if (!bAbsente) __ConstruitInstance(pclVariable, 0xFFFFFFFFu);
}
void CVM::Inst_C14_ConstrVarFen() { __ConstruitInstance(__pclInitVarFenC14(false), 0xFFFFFFFFu); }
void CVM::Inst_C14_TabVarLoc() {
  bool bAbsente = false;
  CVariable* pclVariable = __pclInitVarLocC14(false, &bAbsente);
  if (bAbsente) {
    nLitOctet(m_pclCodeExec);  // the dimension count, still read
    return;
  }
  __AlloueTableau(pclVariable);
}
void CVM::Inst_C14_TabVarFen() { __AlloueTableau(__pclInitVarFenC14(false)); }

void CVM::__ConvertitNiveau(CSLevel* pclNiveau) {
  u16 wType = nLitMot(m_pclCodeExec);
  const u8 nBase = static_cast<u8>(wType & 0xFF);
  if (nBase == 31 || nBase == 73) return;
  // A native text (a C string that the conversion allocates) has no form
  // that a slot owns: the slot takes the machine's own string of that kind.
  if (const u16 wNatif = s_wTypeChaineNatif(nBase); wNatif != nBase) {
    wType = static_cast<u16>((wType & 0xFF00) | wNatif);
  }
  // Into the free slot above the top, which then takes the slot's place.
  // (A full stack converts in place.)
  CSLevel* pclTemporaire = !__bHorsFin(m_pclSommetPile) ? m_pclSommetPile : pclNiveau;
  if (pclTemporaire != pclNiveau) pclTemporaire->__Vide();
  if (!bConvertitNiveauVers(pclNiveau, pclTemporaire, wType, this, &m_clErreur)) {
    __bSignaleErreurNiveau3();
    return;
  }
  if (pclTemporaire != pclNiveau) __RemplaceNiveauPileTemporaire(pclNiveau, pclTemporaire);
}

}  // namespace vj
